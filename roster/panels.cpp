/*
 * Draws the roster's information windows for turns, countries, materials, relations, bases, items,
 * skills, arts, classes, common types, formation costs and division members. Each reads the shared
 * game tables and draws into a window frame at a given point, or, for -1 coordinates, at a point
 * chosen from the pointer's position. The lookup helpers turn out-of-range ids into empty text, so
 * a panel can be drawn for any id. RunDivisionCommandMenu is the one interactive part. It loops
 * frames drawing the division's member and item panels, shows help for the hovered code, and on a
 * click dispatches to the member, item and move commands.
 */
#include "roster/panels.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/character_detail.h"
#include "roster/division_formation.h"
#include "roster/division_items.h"
#include "roster/division_menu.h"
#include "roster/face_slots.h"
#include "roster/masked_numbers.h"
#include "roster/roster_rules.h"

namespace {

const char* CharacterNameOf(int c) { return IsCharacterId(c) ? CharacterNames[c].Text : ""; }
const char* CountryNameOf(int c) { return IsCountryId(c) ? CountryNames[c].Text : ""; }
const char* SkillNameOf(int s) { return IsSkillId(s) ? SkillNames[s].Text : ""; }
const char* ClassNameOf(int k) { return IsClassId(k) ? ClassNames[k].Text : ""; }
const char* MaterialNameOf(int m) {
  return m >= 1 && m < kMaterialNameCount ? MaterialNames[m].Text : "";
}
const char* ArtNameOf(int a) { return IsArtId(a) ? ArtNames[a].Text : ""; }

void Label(int x, int y, const char* text) { DrawTextItem(x, y, text, -1); }
void Number(int x, int y, int n) { DrawNumberItem(x, y, n, -1); }
void Small(int x, int y, const char* text) {
  DrawColoredText(x, y, text, 255, 255, 255, SmallFont);
}

// A 20 by 20 icon of ItemIconImages.
void Icon(int entry, int x, int y, double scale) {
  // Only icon entries 0 to 21 are drawn; a missing image (handle 0 or below) draws nothing.
  if (entry < 0 || entry >= 22 || ItemIconImages[entry] <= 0) return;
  DrawImageRotated(2, x, y, 255, ItemIconImages[entry], 0, 0.0, scale);
}

// The 28 by 28 item icon with its shadow and frame.
void ItemIcon(int item, int x, int y) {
  // The picture is drawn twice, a shadow one pixel down-right and then the picture itself, and the
  // frame image 0 goes on top at 1.2 scale. Icons of 250 and above skip the picture but still get
  // the frame.
  int icon = ItemDefinitionOf(item).Icon;
  if (icon > 0 && icon < 250 && WeaponImages[icon] > 0) {
    DrawImageRotated(6, x + 1, y + 1, 255, WeaponImages[icon], 0, 0.0, 1.0);
    DrawImageRotated(2, x, y, 255, WeaponImages[icon], 0, 0.0, 1.0);
  }
  if (WeaponImages[0] > 0) DrawImageRotated(4, x, y, 220, WeaponImages[0], 0, 0.0, 1.2);
}

void Row(int x, int y, const char* label, const char* value, int labelX, int colonX, int valueX) {
  Label(x + labelX, y, label);
  Label(x + colonX, y, ":");
  Label(x + valueX, y, value);
}

}  // namespace

// ---------------------------------------------------------------- placement

void PlaceCountryPanel(int mx, int my, int* x, int* y) {
  // -1 asks for placement opposite the pointer. A pointer left of x 400 puts the panel at x 480,
  // else at 5; likewise, a pointer above y 300 puts it at y 420.
  if (*x == -1) *x = mx < 400 ? 480 : 5;
  if (*y == -1) *y = my < 300 ? 420 : 5;
}

void PlaceBasePanel(int base, int mx, int my, int* x, int* y) {
  int cell = IsBaseId(base) ? Bases[base].Cell : 0;
  // Terrain 15 counts as an entrance, whose shorter panel gets y 494 instead of 454.
  int entrance = IsMapCell(cell) && MapCells[cell].Terrain == 15;
  // Unlike the country panel, a negative pointer coordinate counts as outside the left or top half
  // here.
  if (*x == -1) *x = mx >= 0 && mx <= 399 ? 465 : 5;
  if (*y == -1) *y = my >= 0 && my <= 299 ? (entrance ? 494 : 454) : 5;
}

void FormatExtraEffect(char (&out)[64], int kind, int hit, int amount) {
  // Kind 0, negative kinds and kinds past the name table print only name 0, with no bracket.
  int k = kind > 0 && kind < kExKindNameCount ? kind : 0;
  if (kind <= 0 || k == 0) {
    CopyText(out, ExKindNames[0].Text);
    return;
  }
  JoinTextSmall(out, ExKindNames[k].Text, "(");
  // Kinds 11 to 17 leave out the hit part, and kind 9 leaves out the amount. With hit 50 and
  // amount 20: kind 3 gives name(H 50/A 20), kind 12 name(A 20) and kind 9 name(H 50).
  if (k < 11 || k > 17) {
    JoinTextSmall(out, out, "H ");
    char number[16];
    JoinTextNumber(number, "", hit);
    JoinTextSmall(out, out, number);
    if (k != 9) JoinTextSmall(out, out, "/");
  }
  if (k == 9) {
    JoinTextSmall(out, out, ")");
    return;
  }
  char number[16];
  JoinTextNumber(number, "A ", amount);
  JoinTextSmall(out, out, number);
  JoinTextSmall(out, out, ")");
}

void ComposeItemPanelName(char (&out)[64], const char* name, const ItemRecord* item) {
  CopyText(out, name != nullptr ? name : "");
  // Only consumable items get their remaining uses appended, as in name(3).
  if (item == nullptr || ItemDefinitionOf(item->ItemId).Consumable != 1) return;
  char uses[16];
  JoinTextNumber(uses, "(", item->Uses);
  JoinTextSmall(out, out, uses);
  JoinTextSmall(out, out, ")");
}

// Levels 0, 1 and 99 or more hide the Lv field.
int ShowsItemLevel(int level) { return level >= 2 && level <= 98; }

int CompareValueColour(int isWeight, int now, int then) {
  // The result is 0 for unchanged, 2 for better and 1 for worse, and for weight a smaller
  // candidate is better. Now 10 and then 8 give 2 for Wt but 1 for At.
  if (then == now) return 0;
  int better = isWeight ? then < now : then > now;
  return better ? 2 : 1;
}

void FormationNeed(int type, int (&need)[32]) {
  // need is cleared first, so an invalid type leaves all zeros.
  for (int& n : need) n = 0;
  if (!IsTemplateId(type)) return;
  for (int i = 0; i < 4; i++) {
    int item = CommonTemplates[type].Equipment[i];
    if (!IsItemId(item)) continue;
    const ItemDefinition& def = ItemDefinitions[item];
    for (int m = 0; m < 3; m++) {
      int material = def.Materials[m];
      // Materials outside 1 to 29 are ignored. Example: two equipment items each listing 3 of
      // material 5 give need[5] = 6.
      if (material > 0 && material < 30) need[material] += def.MaterialCounts[m];
    }
  }
}

// ---------------------------------------------------------------- panels

int DrawTurnStatusPanel(int unused) {
  (void)unused;
  DrawWindowFrame(0, 544, 337, 56, -1);
  DrawWindowFrame(462, 544, 338, 56, -1);
  static const char* const kPhases[3] = {"Strategy", "Tactics", "Quest"};
  // Phases run 0 to 2. The turn total shown is 1 for strategy and quest, 5 for tactics and 0
  // otherwise, and PhasePassCount is shown one-based.
  int phase = ScenarioState.TurnPhase;
  if (phase >= 0 && phase <= 2) DrawColoredText(15, 561, kPhases[phase], 255, 255, 255, HugeFont);
  Label(175, 557, "Turn");
  Number(250, 557, ScenarioState.PhasePassCount + 1);
  Label(270, 557, "/");
  Number(280, 557, phase == 0 || phase == 2 ? 1 : (phase == 1 ? 5 : 0));
  Label(175, 574, "TotalTurn");
  Number(250, 574, ScenarioState.TotalTurn);
  int country = CurrentCountry;
  if (IsCountryId(country)) {
    Label(527, 557, CountryNames[country].Text);
    Icon(9, 527, 571, 0.8);
    Number(552, 574, Countries[country].Prestige);
    Icon(15, 612, 571, 0.8);
    Number(637, 574, Countries[country].Fund);
  }
  // The portrait from face slot 50 is drawn only when loaded, with the same one-pixel shadow as
  // item icons.
  int portrait = FaceSlotLoaded[50] == 1 ? FaceSlots[50][1] : 0;
  if (portrait > 0) {
    DrawImageRotated(6, 483, 555, 255, portrait, 0, 0.0, 1.0);
    DrawImageRotated(2, 482, 554, 255, portrait, 0, 0.0, 1.0);
  }
  return 0;
}

void DrawCountryPanel(int country, int x, int y) {
  if (!IsCountryId(country)) return;
  // Coordinates of -1 are replaced through PlaceCountryPanel before the frame is drawn.
  PlaceCountryPanel(MousePosition[0], MousePosition[1], &x, &y);
  const Country& c = Countries[country];
  DrawWindowFrame(x, y, 315, 175, -1);
  Row(x, y + 15, "Name", CountryNames[country].Text, 15, 80, 90);
  Row(x, y + 30, "Sovereign", CharacterNameOf(c.Sovereign), 15, 80, 90);
  Icon(9, x + 15, y + 50, 1.0);
  Number(x + 45, y + 53, c.Prestige);
  Icon(11, x + 105, y + 50, 1.0);
  Number(x + 135, y + 53, c.CastleCount);
  Icon(10, x + 195, y + 50, 1.0);
  Number(x + 225, y + 53, c.TownCount);
  Icon(15, x + 15, y + 80, 1.0);
  Number(x + 45, y + 83, c.Fund);
  Icon(16, x + 105, y + 80, 1.0);
  Icon(17, x + 195, y + 80, 1.0);
  // Income and upkeep both turn red (255, 155, 155) when income is below upkeep.
  int g = c.Income < c.Upkeep ? 155 : 255;
  DrawColoredNumber(x + 135, y + 83, c.Income, 255, g, g, NormalFont);
  DrawColoredNumber(x + 225, y + 83, c.Upkeep, 255, g, g, NormalFont);
  Icon(7, x + 15, y + 110, 1.0);
  Number(x + 45, y + 113, c.CharacterCount);
  Label(x + 75, y + 113, "/");
  Number(x + 85, y + 113, c.CharacterCap);
  Icon(8, x + 135, y + 110, 1.0);
  Number(x + 170, y + 113, c.DivisionCount);
  Label(x + 195, y + 113, "/");
  Number(x + 202, y + 113, c.DivisionCap);
  static const int kIconX[5] = {15, 75, 135, 195, 250};
  static const int kValueX[5] = {50, 110, 170, 225, 280};
  // The five tech levels use icons 1 to 5, with value x positions taken per column from kValueX.
  for (int i = 0; i < 5; i++) {
    Icon(1 + i, x + kIconX[i], y + 140, 1.0);
    Number(x + kValueX[i], y + 143, c.TechLevels[i]);
  }
}

void DrawMaterialStockPanel(int country, int x, int y) {
  if (!IsCountryId(country)) return;
  DrawWindowFrame(x, y, 175, 385, -1);
  Icon(18, x + 15, y + 12, 1.0);
  // Materials 1 to kMaterialCount take one 15-pixel line each; material 0 is not listed.
  for (int m = 1; m <= kMaterialCount; m++) {
    int ly = y + 35 + 15 * (m - 1);
    Label(x + 20, ly, MaterialNames[m].Text);
    Number(x + 130, ly, MaterialStocks[country].Amounts[m]);
  }
}

int DrawRelationsPanel(int country, int x, int y, const int32_t* countries, const int32_t* state) {
  DrawWindowFrame(x, y, 230, 505, -1);
  Icon(13, x + 145, y + 12, 1.0);
  Icon(14, x + 185, y + 12, 1.0);
  // state[0] is the page, state[1] the last page, and state[2] equal to 1 draws names as
  // hoverable. With one page the buttons are disabled. The result is 1 for previous, 2 for next
  // and 0 otherwise; the caller does the paging.
  int style = state[1] == 0 ? 1 : 0;
  int hovered = 0;
  if (DrawTextItem(x + 15, y + 475, "前項(←)", style) && style == 0) hovered = 1;
  if (DrawTextItem(x + 90, y + 475, "次項(→)", style) && style == 0) hovered = 2;
  char page[32];
  JoinTextNumber(page, "-", state[0] + 1);
  JoinText(page, page, "-");
  Label(x + 185, y + 475, page);
  for (int r = 0; r < 22; r++) {
    // 22 rows a page run over at most 200 country ids and end at the first id of 0 or below; page
    // 1 starts at index 22.
    int index = state[0] * 22 + r;
    if (index < 0 || index >= 200 || countries[index] <= 0) break;
    int other = countries[index];
    int ry = y + 35 + 20 * r;
    DrawTextItem(x + 20, ry, CountryNameOf(other), state[2] == 1 ? 0 : -1);
    // The name is drawn even when the pair is invalid; relation status and friendship need both
    // ids valid.
    if (!IsCountryId(other) || !IsCountryId(country)) continue;
    const Relation& rel = Relations[country][other];
    if (rel.Status >= 0 && rel.Status < kRelationStatusNameCount) {
      Label(x + 145, ry, RelationStatusNames[rel.Status].Text);
    }
    // A country's own row shows "---" instead of friendship.
    if (other == country) {
      Label(x + 185, ry, "---");
    } else {
      Number(x + 185, ry, rel.Friendship);
    }
  }
  return hovered;
}

void DrawBasePanel(int base, int x, int y) {
  if (!IsBaseId(base)) return;
  const Base& b = Bases[base];
  // Hidden bases draw nothing, and entrances stop after the name line.
  if (b.Hidden == 1) return;
  PlaceBasePanel(base, MousePosition[0], MousePosition[1], &x, &y);
  int entrance = IsMapCell(b.Cell) && MapCells[b.Cell].Terrain == 15;
  DrawWindowFrame(x, y, 330, entrance ? 45 : 90, -1);
  Label(x + 15, y + 15, "Name:");
  Label(x + 55, y + 15, BaseNames[base].Text);
  if (entrance) return;
  Icon(12, x + 165, y + 13, 1.0);
  Label(x + 195, y + 15, CountryNameOf(b.Owner));
  Icon(16, x + 15, y + 35, 1.0);
  Number(x + 45, y + 37, b.Wealth);
  Icon(18, x + 165, y + 35, 1.0);
  Label(x + 195, y + 37, MaterialNameOf(b.Specialties[0]));
  Icon(7, x + 15, y + 55, 1.0);
  Number(x + 45, y + 57, b.CharacterCount);
  Icon(8, x + 115, y + 55, 1.0);
  Number(x + 145, y + 57, b.DivisionCount);
  Icon(21, x + 215, y + 55, 1.0);
  static const char* const kDelegation[3] = {"手動", "防衛", "攻勢"};
  // A delegation outside 0 to 2 leaves the field empty.
  if (b.Delegation >= 0 && b.Delegation <= 2) Label(x + 245, y + 57, kDelegation[b.Delegation]);
}

void DrawItemPanel(const char* name, const ItemRecord* item, int x, int y) {
  if (item == nullptr || item->ItemId == 0) return;
  const ItemDefinition& def = ItemDefinitionOf(item->ItemId);
  DrawWindowFrame(x, y, 370, 125, -1);
  ItemIcon(item->ItemId, x + 327, y + 82);
  // The 専 badge marks items with an exclusive owner or a class restriction; the badge beside it
  // shows 片 for hands 1 and 両 for hands 2.
  if (item->ExclusiveOwner > 0 || def.ClassRestriction > 0) {
    if (WeaponImages[0] > 0) DrawImageRotated(4, x + 317, y + 8, 220, WeaponImages[0], 0, 0.0, 0.6);
    DrawColoredText(x + 324, y + 15, "専", 155, 255, 255, NormalFont);
  }
  if (def.Hands == 1 || def.Hands == 2) {
    if (WeaponImages[0] > 0) DrawImageRotated(4, x + 335, y + 8, 220, WeaponImages[0], 0, 0.0, 0.6);
    DrawColoredText(x + 342, y + 15, def.Hands == 1 ? "片" : "両", 155, 255, 255, NormalFont);
  }
  char shown[64];
  ComposeItemPanelName(shown, name, item);
  Row(x, y + 15, "Name", shown, 15, 45, 55);
  Label(x + 205, y + 15, "type:");
  if (def.Type >= 0 && def.Type < kItemTypeNameCount)
    Label(x + 240, y + 15, ItemTypeNames[def.Type].Text);
  // Grade letters appear only for types 1 to 11, and types 2 and 10 shift the letter to x + 269
  // instead of 258.
  if (def.Type >= 1 && def.Type <= 11 && def.Grade >= 0 && def.Grade <= 3) {
    static const char* const kGrades[4] = {"-", "C", "B", "A"};
    Label(x + (def.Type == 2 || def.Type == 10 ? 269 : 258), y + 15, kGrades[def.Grade]);
  }
  Label(x + 282, y + 15, "Wt:");
  Number(x + 305, y + 15, item->Wt);
  Label(x + 15, y + 30, "Help");
  Label(x + 45, y + 30, ":");
  if (IsItemId(item->ItemId)) Small(x + 55, y + 32, ItemHelpTexts[item->ItemId].Text);
  Row(x, y + 45, "Skil", SkillNameOf(item->Skill), 15, 45, 55);
  Row(x, y + 60, "Arts", ArtNameOf(item->Art), 15, 45, 55);
  char ex[64];
  FormatExtraEffect(ex, item->ExKind, item->ExHit, item->ExAmount);
  Row(x, y + 75, "Ex", ex, 15, 45, 55);
  const char* const kFour[4] = {"At:", "Df:", "MD:", "SD:"};
  const int32_t four[4] = {item->At, item->Df, item->MD, item->SD};
  for (int i = 0; i < 4; i++) {
    Label(x + 15 + 47 * i, y + 95, kFour[i]);
    Number(x + 35 + 47 * i, y + 95, four[i]);
  }
  const char* const kBonus[8] = {"Hp :", "Ap :", "Str:", "Vit:", "Dex:", "Agi:", "Mag:", "Com:"};
  const int32_t bonus[8] = {item->Hp,  item->Ap,  item->Str, item->Vit,
                            item->Dex, item->Agi, item->Mag, item->Com};
  for (int i = 0; i < 8; i++) {
    int column = i % 2, line = i / 2;
    Label(x + 205 + 60 * column, y + 50 + 15 * line, kBonus[i]);
    Number(x + 235 + 60 * column, y + 50 + 15 * line, bonus[i]);
  }
  if (ShowsItemLevel(def.Level)) {
    Label(x + 322, y + 50, "Lv:");
    Number(x + 345, y + 50, def.Level);
  }
}

void DrawItemComparePanel(int x, int y, const ItemRecord* candidate, const ItemRecord* current) {
  if (candidate == nullptr || current == nullptr) return;
  DrawWindowFrame(x, y, 350, 115, 220);
  struct Line {
    const char* label;
    int column, dy;
    // Each line names an ItemRecord field through a pointer to member, so one loop reads both
    // records.
    int32_t ItemRecord::*field;
  };
  static const Line kLines[13] = {
      {"At", 0, 15, &ItemRecord::At},   {"Wt", 1, 15, &ItemRecord::Wt},
      {"Df", 0, 30, &ItemRecord::Df},   {"MD", 1, 30, &ItemRecord::MD},
      {"SD", 2, 30, &ItemRecord::SD},   {"Hp", 0, 50, &ItemRecord::Hp},
      {"Ap", 1, 50, &ItemRecord::Ap},   {"Str", 0, 70, &ItemRecord::Str},
      {"Vit", 1, 70, &ItemRecord::Vit}, {"Dex", 2, 70, &ItemRecord::Dex},
      {"Agi", 0, 85, &ItemRecord::Agi}, {"Mag", 1, 85, &ItemRecord::Mag},
      {"Com", 2, 85, &ItemRecord::Com},
  };
  for (const Line& line : kLines) {
    int cx = x + 110 * line.column, ly = y + line.dy;
    // now is the current item's value and then the candidate's. The candidate's number is coloured
    // (155, 255, 255) for better, (255, 155, 155) for worse, and white when unchanged.
    int now = current->*line.field, then = candidate->*line.field;
    Label(cx + 15, ly, line.label);
    Label(cx + 35, ly, ":");
    Number(cx + 45, ly, now);
    Label(cx + 75, ly, "→");
    // Only Wt is compared as lower-is-better.
    int colour = CompareValueColour(line.field == &ItemRecord::Wt, now, then);
    int r = colour == 2 ? 155 : 255, g = colour == 1 ? 155 : 255, b = g;
    DrawColoredNumber(cx + 90, ly, then, r, g, b, NormalFont);
  }
}

void DrawSkillPanel(int character, int skill, int x, int y) {
  if (!IsSkillId(skill)) return;
  const SkillDefinition& s = SkillDefinitions[skill];
  int arts = 0;
  while (arts < 10 && s.Arts[arts] > 0) arts++;
  // Height is 60 with no arts and 80 for one or two, plus 15 for each further pair; 5 arts need
  // three lines, giving 80 + 15 + 15 = 110.
  int height = arts > 0 ? 80 : 60;
  for (int i : {2, 4, 6, 8}) {
    if (i < arts) height += 15;
  }
  DrawWindowFrame(x, y, 375, height, -1);
  Label(x + 15, y + 15, "Name:");
  Label(x + 55, y + 15, SkillNames[skill].Text);
  Label(x + 15, y + 30, "Help:");
  Small(x + 55, y + 32, SkillHelpTexts[skill].Text);
  Label(x + 205, y + 15, "stat:");
  static const char* const kStats[12] = {"--------", "Hp",  "Ap",  "Str", "Vit", "Dex",
                                         "Agi",      "Mag", "Com", "",    "",    "ALL"};
  int stat = s.BonusKind;
  if (stat >= 0 && stat <= 11) Label(x + 240, y + 15, kStats[stat]);
  // For a bonus kind above 0, a sign and the amount follow, and Hp (kind 1) gets a percent sign.
  // Amounts below 1 print "-" followed by the number as stored.
  if (stat > 0) {
    Label(x + 263, y + 15, s.BonusAmount >= 1 ? "+" : "-");
    Number(x + 270, y + 15, s.BonusAmount);
    if (stat == 1) Label(x + 293, y + 15, "%");
  }
  if (arts == 0) return;
  Label(x + 15, y + 50, "Arts:");
  int level = IsCharacterId(character) ? CharacterStates[character].Level : 0;
  for (int i = 0; i < arts; i++) {
    int a = s.Arts[i];
    int ax = x + (i % 2 == 0 ? 55 : 205), ay = y + 50 + 15 * (i / 2);
    // Arts above the character's level are greyed (150); an invalid character counts as level 0.
    int grey = IsArtId(a) && ArtDefinitions[a].Level > level ? 150 : 255;
    DrawColoredText(ax, ay, ArtNameOf(a), grey, grey, grey, NormalFont);
  }
}

void DrawArtPanel(int art, int x, int y) {
  if (!IsArtId(art)) return;
  const ArtDefinition& a = ArtDefinitions[art];
  DrawWindowFrame(x, y, 425, 80, 220);
  Row(x, y + 15, "Name", ArtNames[art].Text, 15, 45, 55);
  Label(x + 245, y + 15, "Ap");
  Label(x + 265, y + 15, ":");
  Number(x + 275, y + 15, a.ApCost);
  Label(x + 310, y + 15, "Sp");
  Label(x + 339, y + 15, ":");
  Number(x + 340, y + 15, a.SpCost);
  Label(x + 365, y + 15, "Lv");
  Label(x + 385, y + 15, ":");
  Number(x + 395, y + 15, a.Level);
  Label(x + 15, y + 30, "Help");
  Label(x + 45, y + 30, ":");
  Small(x + 55, y + 32, ArtHelpTexts[art].Text);
  const char* usage = nullptr;
  int width = 0;
  // Usage picks a label and the width of its backing plate; usage 0 with AlsoCounter uses the
  // combined label, 53 wide. Usages outside 0 to 3 draw no label.
  switch (a.Usage) {
    case 0:
      usage = a.AlsoCounter != 0 ? "使用&反撃" : "戦闘時";
      width = a.AlsoCounter != 0 ? 53 : 38;
      break;
    case 1:
      usage = "非戦闘時";
      width = 48;
      break;
    case 2:
      usage = "常時";
      width = 28;
      break;
    case 3:
      usage = "反撃時";
      width = 38;
      break;
    default:
      break;
  }
  if (usage != nullptr) {
    if (WeaponImages[0] > 0) {
      DrawImageStretched(4, x + 362, y + 31, 220, WeaponImages[0], 0, width, 14, 0);
    }
    DrawColoredText(x + 365, y + 32, usage, 155, 255, 255, SmallFont);
  }
  static const char* const kWeapons[13] = {"無し",   "剣",     "大剣",  "槍",   "斧",
                                           "弓",     "銃",     "杖",    "無し", "無し",
                                           "全武器", "近武器", "遠武器"};
  Label(x + 15, y + 50, "Wpn");
  Label(x + 40, y + 50, ":");
  if (a.WeaponKind >= 0 && a.WeaponKind <= 12) Label(x + 50, y + 50, kWeapons[a.WeaponKind]);
  // Kind 1 labels the power Dmg and kinds 2 and 3 Pwr; other kinds leave out the label but still
  // print the power.
  if (a.Kind >= 1 && a.Kind <= 3) Label(x + 105, y + 50, a.Kind == 1 ? "Dmg" : "Pwr");
  Label(x + 130, y + 50, ":");
  Number(x + 140, y + 50, a.Power);
  Label(x + 175, y + 50, "Hit");
  Label(x + 200, y + 50, ":");
  // Hit 999 is shown as "---".
  if (a.Hit == 999) {
    Label(x + 210, y + 50, "---");
  } else {
    Number(x + 210, y + 50, a.Hit);
  }
  char ex[64];
  FormatExtraEffect(ex, a.ExKind, a.ExHit, a.ExAmount);
  Row(x, y + 50, "Ex", ex, 245, 270, 280);
}

namespace {

// Grade 0 or less is "-", 1 is C, 2 is B, and 3 or more is A.
const char* GradeText(int g) { return g < 1 ? "-" : (g == 1 ? "C" : (g == 2 ? "B" : "A")); }

}  // namespace

void DrawClassPanel(int cls, int x, int y) {
  if (!IsClassId(cls)) return;
  const ClassDefinition& k = ClassDefinitions[cls];
  DrawWindowFrame(x, y, 380, 185, -1);
  Row(x, y + 15, "Name", ClassNames[cls].Text, 15, 55, 65);
  Label(x + 15, y + 30, "Help");
  Label(x + 55, y + 30, ":");
  Small(x + 65, y + 32, ClassHelpTexts[cls].Text);
  static const char* const kStats[8] = {"Hp", "Ap", "Str", "Vit", "Dex", "Agi", "Mag", "Com"};
  for (int i = 0; i < 8; i++) {
    int ly = y + 50 + 15 * i;
    Label(x + 15, ly, kStats[i]);
    Label(x + 52, ly, ":");
    Number(x + 60, ly, k.StatMultipliers[i]);
    Label(x + 85, ly, "%");
  }
  Label(x + 110, y + 60, "ClasSkil");
  int line = 0;
  for (int i = 0; i < 6; i++) {
    // Class skills are packed: zero slots are skipped rather than left as gaps.
    if (k.ClassSkills[i] > 0) Label(x + 115, y + 80 + 15 * line++, SkillNameOf(k.ClassSkills[i]));
  }
  static const char* const kAptitudes[8] = {"剣", "大剣", "槍", "斧", "弓", "銃", "杖", "防具"};
  for (int i = 0; i < 8; i++) {
    int ly = y + 50 + 15 * i;
    Label(x + 265, ly, kAptitudes[i]);
    Label(x + 300, ly, ":");
    // The first seven aptitudes read weapon grades and the eighth reads the armour grade.
    Label(x + 310, ly, GradeText(i < 7 ? k.WeaponGrades[i] : k.ArmourGrade));
  }
}

void DrawCommonTypePanel(int type, int x, int y, int mode) {
  if (!IsTemplateId(type)) return;
  const CommonTemplate& t = CommonTemplates[type];
  const ClassDefinition& k = ClassDefinitionOf(t.Class);
  DrawWindowFrame(x, y, 500, 190, -1);
  // Mode 0 shows the two face images of slot 60 in reverse index order, each over a plate cut from
  // the UI sheet.
  if (mode == 0 && FaceSlotLoaded[60] == 1) {
    for (int i = 0; i < 2; i++) {
      int image = FaceSlots[60][1 - i];
      int fx = x + 410 + 32 * i;
      if (UiSheetImage > 0) {
        DrawImagePartStretched(6, fx, y + 35, 0, 608, 32, 32, 120, UiSheetImage, 0, 26, 16, 0);
      }
      if (image > 0) {
        DrawImageRotated(6, fx + 1, y + 16, 255, image, 0, 0.0, 1.0);
        DrawImageRotated(2, fx, y + 15, 255, image, 0, 0.0, 1.0);
      }
    }
  }
  Row(x, y + 15, "Name", CommonTemplateNames[type].Text, 15, 60, 70);
  Label(x + 15, y + 30, "Help");
  Label(x + 60, y + 30, ":");
  Small(x + 70, y + 32, CommonTemplateHelpTexts[type].Text);
  Row(x, y + 45, "Class", ClassNameOf(t.Class), 15, 60, 70);
  static const char* const kStats[8] = {"Hp", "Ap", "Str", "Vit", "Dex", "Agi", "Mag", "Com"};
  static const int kLineY[4] = {85, 105, 120, 135};
  const int32_t base[8] = {t.BaseHp,  t.BaseAp,  t.BaseStr, t.BaseVit,
                           t.BaseDex, t.BaseAgi, t.BaseMag, t.BaseCom};
  for (int i = 0; i < 8; i++) {
    int column = i % 2, ly = y + kLineY[i / 2];
    Label(x + 15 + 85 * column, ly, kStats[i]);
    Label(x + 45 + 85 * column, ly, ":");
    // Shown stats are the base times the class multiplier in percent, computed in 64 bits before
    // Clamp32; base 120 at 150 gives 180.
    Number(x + 55 + 85 * column, ly,
           Clamp32(static_cast<int64_t>(base[i]) * k.StatMultipliers[i] / 100));
  }
  Label(x + 15, y + 155, "Lv");
  Label(x + 45, y + 155, ":");
  Number(x + 55, y + 155, t.BaseLevel);
  Label(x + 100, y + 155, "Cost");
  Label(x + 130, y + 155, ":");
  // Mode 2 shows a quarter of the cost by integer division, so 30 becomes 7.
  Number(x + 140, y + 155, mode == 2 ? t.Cost / 4 : t.Cost);
  Label(x + 185, y + 65, "EqptSkill");
  for (int i = 0; i < 6; i++) Label(x + 190, y + 85 + 15 * i, SkillNameOf(t.Skills[i]));
  Label(x + 345, y + 65, "Equipment");
  for (int i = 0; i < 4; i++) {
    int item = t.Equipment[i];
    // Invalid equipment ids show item name 0.
    Label(x + 350, y + 85 + 20 * i, ItemNames[IsItemId(item) ? item : 0].Text);
  }
}

void DrawFormationCostPanel(int type, int x, int y, int count) {
  if (!IsTemplateId(type)) return;
  int need[32];
  FormationNeed(type, need);
  DrawWindowFrame(x, y, 175, 190, -1);
  Icon(18, x + 15, y + 12, 1.0);
  // An invalid current country falls back to country 0's stocks.
  int country = IsCountryId(CurrentCountry) ? CurrentCountry : 0;
  int line = 0;
  for (int m = 1; m <= 29; m++) {
    // Only materials with a need are listed, packed into consecutive lines.
    if (need[m] <= 0) continue;
    int ly = y + 35 + 15 * line++;
    // The total is need times count in 64 bits, passed to Clamp32. A line turns red when stock is
    // below it, as with need 3 times 4 = 12 against a stock of 10.
    int total = Clamp32(static_cast<int64_t>(need[m]) * count);
    int stock = MaterialStocks[country].Amounts[m];
    int gb = stock < total ? 155 : 255;
    DrawColoredText(x + 20, ly, MaterialNameOf(m), 255, gb, gb, NormalFont);
    DrawColoredText(x + 90, ly, "×", 255, gb, gb, NormalFont);
    DrawColoredNumber(x + 105, ly, total, 255, gb, gb, NormalFont);
    DrawColoredText(x + 125, ly, "(", 255, gb, gb, NormalFont);
    DrawColoredNumber(x + 135, ly, stock, 255, gb, gb, NormalFont);
    DrawColoredText(x + 155, ly, ")", 255, gb, gb, NormalFont);
  }
}

const char* MapArtEffectLetter(int effect) {
  static const char* const kLetters[11] = {"",   "移", "攻", "防", "集", "速",
                                           "避", "反", "連", "魔", "抗"};
  return effect >= 1 && effect <= 10 ? kLetters[effect] : "";
}

void DrawDivisionMemberList(int division, int x, int y, int flag) {
  if (!IsDivisionId(division)) return;
  const Division& d = Divisions[division];
  int mx = MousePosition[0], my = MousePosition[1];
  // For -1 placement, a pointer in the left half puts the list at x 420, else at 5; a pointer in
  // the top half puts it at y 344, else at 5.
  if (x == -1) x = mx < 0 || mx > 399 ? 5 : 420;
  if (y == -1) {
    y = my < 0 || my > 299 ? 5 : 344;
    int onBase = IsMapCell(d.Cell) && d.Cell > 0 && IsBaseId(MapCells[d.Cell].Base);
    // With flag 0 and the division standing on a base's cell, y becomes 100 or 284 instead.
    if (flag == 0 && onBase) y = my >= 300 ? 100 : 284;
  }
  DrawWindowFrame(x, y, 375, 160, -1);
  Label(x + 15, y + 15, "Member");
  Label(x + 145, y + 15, "Lv");
  Label(x + 175, y + 15, "Hp");
  Label(x + 255, y + 15, "Ap");
  Label(x + 335, y + 15, "Life");
  int row = 0;
  // Invalid member ids are skipped and later members move up, so rows have no gaps.
  for (int i = 0; i < kDivisionMembers; i++) {
    int c = d.Members[i];
    if (!IsCharacterId(c)) continue;
    const CharacterState& s = CharacterStates[c];
    int ry = y + 35 + 15 * row++;
    Label(x + 15, ry, CharacterNames[c].Text);
    Number(x + 145, ry, s.Level);
    DrawMaskedNumber(c, s.Hp, x + 175, ry, 255, 255, 255, NormalFont);
    Label(x + 205, ry, "/");
    DrawMaskedNumber(c, s.MaxHp, x + 215, ry, 255, 255, 255, NormalFont);
    DrawMaskedNumber(c, s.Ap, x + 255, ry, 255, 255, 255, NormalFont);
    Label(x + 285, ry, "/");
    DrawMaskedNumber(c, s.MaxAp, x + 295, ry, 255, 255, 255, NormalFont);
    Number(x + 335, ry, s.Life);
  }
  Label(x + 15, y + 130, "Country");
  Label(x + 70, y + 130, ":");
  Label(x + 80, y + 130, CountryNameOf(d.Country));
  // Map art effects 1 to 10 get their letter over icon 0; other positive values show the icon
  // alone.
  if (d.MapArtEffect > 0) {
    Icon(0, x + 270, y + 127, 1.0);
    const char* letter = MapArtEffectLetter(d.MapArtEffect);
    if (letter[0] != 0) DrawColoredText(x + 273, y + 130, letter, 255, 255, 255, NormalFont);
  }
  Label(x + 310, y + 130, "Rp");
  Number(x + 335, y + 130, d.Rp);
}

// When set, this is called once per command menu frame, after EndFrame and before clicks are read.
void (*MapViewKeysHook)() = nullptr;

namespace {

// Item rows and the move button get codes of their own, so one hovered value covers both panels'
// entries.
constexpr int kMenuItemRow = 100;  // 100..109: item slot 0..9
constexpr int kMenuMove = 200;

const char* CommandMenuHelp(int code) {
  if (code >= kMembersName && code <= kMembersName + 5)
    return ScenarioState.QuestMode == 1 ? "キャラの情報を確認します。"
                                        : "師団員の情報を確認します。";
  if (code >= kMembersChange && code <= kMembersChange + 5) return "師団員を変更します。";
  // The remove code itself is the disband entry, and the five codes after it remove single
  // members.
  if (code == kMembersRemove) return "師団を解散します。";
  if (code > kMembersRemove && code <= kMembersRemove + 5) return "師団から外します。";
  if (code >= kMembersControl && code <= kMembersControl + 5)
    return "戦闘時の操作方法を変更します。";
  if (code == kMembersPositions) return "戦闘時の位置を変更します。";
  if (code >= kMenuItemRow && code < kMenuItemRow + 10) return "アイテムの使用等を行います。";
  if (code == kMenuMove) return "師団を他の拠点に移動させます。";
  return nullptr;
}

// Only meaningful for a valid id; every shown caller has checked IsDivisionId first.
int HasLeader(int division) { return IsCharacterId(Divisions[division].Members[0]); }

}  // namespace

int RunDivisionCommandMenu(int division) {
  // Returns 0 at once when returning to the title, and for an invalid division or one without a
  // leader.
  if (SceneId == kSceneReturnToTitle || !IsDivisionId(division) || !HasLeader(division)) return 0;
  MoveMouse(300, 40);
  // Items are compacted before the first frame, so item rows read packed slots.
  CompactDivisionItems(division);
  const Division& d = Divisions[division];
  // own is fixed at opening. Other countries' divisions get a view-only menu with the item panel
  // at x 395, and only the name entries act.
  const int own = d.Country == ScenarioState.PlayerCountry;
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    int hovered = DrawDivisionMembersPanel(division, 5, 5, own);
    const int row = own ? DrawDivisionItemsPanel(division, 525, 5, kItemsPanelOwnMenu)
                        : DrawDivisionItemsPanel(division, 395, 5, kItemsPanelShow);
    // Item panel rows are one-based: row 1 is slot 0, hover code 100.
    if (row >= 1 && row <= kDivisionUsedItemSlots) {
      const ItemRecord& item = DivisionItemSets[division].Slots[row - 1];
      if (item.ItemId > 0)
        DrawItemPanel(DivisionItemNameSets[division].Names[row - 1].Text, &item, 5, 270);
      if (own) hovered = kMenuItemRow + row - 1;
    }
    // Move is offered only for the player's own division in a base outside quest mode, and enabled
    // only in phase 0.
    if (own && d.Status == kDivisionInBase && ScenarioState.QuestMode != 1) {
      const int phase = ScenarioState.TurnPhase;
      if (DrawLabelBox("移動", 715, 5, 80, phase == 0 ? 0 : 1) && phase == 0) hovered = kMenuMove;
    }
    const char* help = CommandMenuHelp(hovered);
    if (help != nullptr) DrawHelpBox(help, 5, 205);
    EndFrame();
    if (MapViewKeysHook != nullptr) MapViewKeysHook();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return 0;
    }
    // Frames without a left click just redraw.
    if (!WasMouseClicked(0, kClickOnce)) continue;
    if (hovered > 0) PlayUiSound(kSoundDecide);
    // The pointer position at the click is restored after the command unless pointer moving is
    // off; a declined disband restores it too.
    const int backX = MousePosition[0], backY = MousePosition[1];
    if (hovered >= kMembersName && hovered <= kMembersName + 5) {
      RunCharacterDetailScreen(d.Members[hovered - kMembersName], 0);
      // The detail screen or a member change may leave the division without a leader, and the menu
      // then closes with 0.
      if (!HasLeader(division)) return 0;
    } else if (own && hovered >= kMembersChange && hovered <= kMembersChange + 5) {
      ChangeDivisionMember(division, hovered - kMembersChange);
    } else if (own && hovered >= kMembersRemove && hovered <= kMembersRemove + 5) {
      if (hovered == kMembersRemove && !AskYesNo("師団を解散します。よろしいですか？")) {
        MoveMouse(backX, backY);
        continue;
      }
      RemoveMemberOrDisband(division, hovered - kMembersRemove);
      if (!HasLeader(division)) return 0;
    } else if (own && hovered >= kMembersControl && hovered <= kMembersControl + 5) {
      ChooseBattleControl(d.Members[hovered - kMembersControl]);
    } else if (own && hovered == kMembersPositions) {
      RunPositionChangeScreen(division);
    } else if (own && hovered >= kMenuItemRow && hovered < kMenuItemRow + 10) {
      // An item use answering 100 closes the menu with 100, its only non-zero result.
      if (UseDivisionItem(division, hovered - kMenuItemRow) == 100) return 100;
    } else if (own && hovered == kMenuMove) {
      MoveDivisionCommand(division);
    }
    // A quit during any command closes the menu.
    if (QuitFlag != 0) return 0;
    if (Settings.MouseMoveOff != 1) MoveMouse(backX, backY);
  }
  return 0;
}
