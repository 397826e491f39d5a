// The status tables of both sides and the lists orders are picked from: a
// fighter's arts, a fighter's equipment and the division's items.
#include <algorithm>
#include <cstring>

#include "battle/art_rules.h"
#include "battle/battle_ai.h"
#include "battle/battle_flow.h"
#include "battle/battle_menus.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "battle/menu_kit.h"
#include "battle/persuasion.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/lists.h"
#include "roster/masked_numbers.h"
#include "roster/operation_panel.h"
#include "roster/panels.h"

namespace {

// Small-font text in the given colour, used for the state tags, the row marks and the mode labels.
void SmallText(int x, int y, const char* text, int r, int g, int b) {
  DrawColoredText(x, y, text, r, g, b, SmallFont);
}

// White normal-font text, used for headers, slashes and list labels.
void Label(int x, int y, const char* text) {
  DrawColoredText(x, y, text, 255, 255, 255, NormalFont);
}

// A label cut off at `right`, so that a long name never runs into the next
// column. The clip area in force is kept inside and put back.
void LabelWithin(int x, int y, int right, const char* text) {
  // The clip becomes the overlap of the current area and [x, right], so an area already tighter
  // than the column still holds.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GetClipArea(&x1, &y1, &x2, &y2);
  SetClipArea(std::max(x1, x), y1, std::min(x2, right), y2);
  Label(x, y, text);
  SetClipArea(x1, y1, x2, y2);
}

// The operation mode's label in the command column.
const char* CommandColumnMode(int mode) {
  switch (mode) {
    case 0:
      return "手動：";
    case 1:
      return "自由：";
    case 2:
      return "全力：";
    case 3:
      return "節約：";
    case 4:
      return "守勢：";
    case 5:
      return "防御：";
    case 10:
      return "不定：";
    default:
      // Modes 6 to 9 and 11 to 14 get no label; every mode from 15 up shares one.
      return mode >= 15 ? "特殊：" : "";
  }
}

// What a manual fighter will do, as the command column shows it.
const char* OrderText(int unit) {
  // Defend and item orders have their own texts; any other command is read as an art, and an
  // invalid art id shows the name of art entry 0.
  const BattleUnit& u = BattleUnits[unit];
  if (u.Command == kCommandDefend) return "防御";
  if (u.Command == kCommandItem) {
    // An item slot out of range shows nothing; an invalid item id falls back to item name 0.
    if (u.ArtOrSlot < 0 || u.ArtOrSlot >= kCharacterUsedItemSlots) return "";
    return ItemNames[IsItemId(CharacterEquipmentSets[u.Character].Slots[u.ArtOrSlot].ItemId)
                         ? CharacterEquipmentSets[u.Character].Slots[u.ArtOrSlot].ItemId
                         : 0]
        .Text;
  }
  return ArtNames[IsArtId(u.ArtOrSlot) ? u.ArtOrSlot : 0].Text;
}

// Draws one tag per nonzero stat modifier: the up tag in blue for a positive value, the down tag
// in red for a negative one. x moves on only after a drawn tag, so the shown tags pack to the
// left; Hit and Spd take 23 pixels for their longer text.
void DrawStateTags(int x, int y, const BattleUnit& u) {
  struct Tag {
    int value;
    const char* up;
    const char* down;
    int step;
  } tags[] = {{u.AtMod, "At+", "At-", 20},
              {u.DfMod, "Df+", "Df-", 20},
              {u.HitMod, "Hit+", "Hit-", 23},
              {u.SpdMod, "Spd+", "Spd-", 23},
              {u.HpMod, "Hp+", "Hp-", 20}};
  for (int k = 0; k < 5; k++) {
    const Tag& t = tags[k];
    if (t.value == 0) continue;
    if (t.value > 0) {
      SmallText(x, y, t.up, 155, 155, 255);
    } else if (k == 0) {
      SmallText(x, y, t.down, 205, 105, 105);
    } else {
      SmallText(x, y, t.down, 205, 155, 155);
    }
    x += t.step;
  }
}

// The unit standing for a side: unit 1 for side 0, kFirstDefenderUnit for any other.
int SideLeader(int side) { return side == 0 ? 1 : kFirstDefenderUnit; }

}  // namespace

// Mode 0 is the plain table; any other mode adds the command column from x+490, hence the wider
// frame.
int StatusTableWidth(int mode) { return mode == 0 ? 500 : 645; }

// Part 0 measures the row marks and the joined state tags, any other part the command column's
// mode labels; the widths returned are discarded.
void MeasureStatusTableTexts(int part) {
  auto measure = [](const char* text) {
    MeasureTextWidth(text, static_cast<int>(strlen(text)), SmallFont);
  };
  if (part == 0) {
    measure("BF");
    measure("At+At-Df+Df-Hit+Hit-Spd+Spd-Hp+Hp-");
  } else {
    for (int mode : {0, 1, 2, 3, 4, 5, 10, 15}) measure(CommandColumnMode(mode));
  }
}

// Draws one side's table: the item and persuasion markers beside it, the frame and headers, then a
// row for each valid division member. It returns 0 in every case; an invalid division leaves only
// the headers.
int DrawBattleStatusTable(int x, int y, int side, int mode) {
  const int width = StatusTableWidth(mode);
  // A -1 picks the side's default place. For side 0 the right edge stays at 795 in both modes
  // (295+500 and 150+645); side 1 sits at x=5 and, below, at y=455.
  if (x == -1) x = side == 0 ? (mode == 0 ? 295 : 150) : 5;
  if (y == -1) y = side == 0 ? 5 : 455;
  // Markers go 25 pixels left of the attacker's table and 5 pixels right of the defender's.
  const int markerX = side == 0 ? x - 25 : x + width + 5;
  int markerY = y + 5;
  const int itemUsed = side == 0 ? BattleState.AttackerItemUsed : BattleState.DefenderItemUsed;
  // The division-item icon shows only while the side has not used its item, and pushes the
  // persuasion icon 25 pixels down so the two stack.
  if (itemUsed == 0) {
    if (ItemIconImages[5] > 0)
      DrawImageStretched(2, markerX, markerY, 255, ItemIconImages[5], 0, 20, 20, 0);
    markerY += 25;
  }
  // Each icon is drawn only when its image handle is positive.
  if (CanPersuade(side) == 1 && ItemIconImages[19] > 0) {
    DrawImageStretched(2, markerX, markerY, 255, ItemIconImages[19], 0, 20, 20, 0);
  }
  DrawWindowFrame(x, y, width, 140, -1);
  const int hy = y + 15;
  Label(x + 15, hy, "Member");
  Label(x + 135, hy, "Lv");
  Label(x + 155, hy, "Hp");
  Label(x + 230, hy, "Ap");
  Label(x + 305, hy, "Life");
  Label(x + 345, hy, "Sp");
  Label(x + 385, hy, "State");
  if (mode != 0) Label(x + 490, hy, "行動");

  const int division = side == 0 ? BattleState.AttackerDivision : BattleState.DefenderDivision;
  if (!IsDivisionId(division)) return 0;
  for (int i = 0; i < kDivisionMembers; i++) {
    const int c = Divisions[division].Members[i];
    // Member i is unit i+1 on side 0 and unit i+7 on side 1; rows are placed by i, so an empty
    // member leaves a gap.
    const int unit = i + 1 + (side == 0 ? 0 : 6);
    if (!IsCharacterId(c)) continue;
    const BattleUnit& u = BattleUnits[unit];
    const CharacterState& s = CharacterStates[c];
    const int ly = y + 35 + 15 * i;
    SmallText(x + 13, ly + 2, u.Row == 1 ? "B" : "F", 255, 255, 255);
    LabelWithin(x + 20, ly, x + 133, CharacterNames[c].Text);
    DrawColoredNumber(x + 135, ly, s.Level, 255, 255, 255, NormalFont);
    // Each value keeps 3 pixels before what follows it (narrower digits
    // where the font's would not).
    DrawMaskedNumberFitted(c, s.Hp, x + 155, ly, 185 - 155 - 3, 255, 255, 255);
    Label(x + 185, ly, "/");
    DrawMaskedNumberFitted(c, s.MaxHp, x + 195, ly, 230 - 195 - 3, 255, 255, 255);
    DrawMaskedNumberFitted(c, s.Ap, x + 230, ly, 260 - 230 - 3, 255, 255, 255);
    Label(x + 260, ly, "/");
    DrawMaskedNumberFitted(c, s.MaxAp, x + 270, ly, 305 - 270 - 3, 255, 255, 255);
    DrawColoredNumber(x + 310, ly, s.Life, 255, 255, 255, NormalFont);
    DrawColoredNumber(x + 345, ly, u.Sp, 255, 255, 255, NormalFont);
    DrawStateTags(x + 385, y + 37 + 15 * i, u);
    // The command column shows only in the wider table and only while the unit at this index still
    // holds this member.
    if (mode == 0 || u.Character != c) continue;
    const int opMode = CharacterProfiles[c].OperationMode;
    SmallText(x + 490, ly + 2, CommandColumnMode(opMode), 255, 255, 255);
    // Manual fighters (mode 0) show their order; every other mode shows Auto.
    Label(x + 520, ly, opMode == 0 ? OrderText(unit) : "Auto");
  }
  return 0;
}

void DrawBattleStatusTables(int side) {
  // The table of `side` gets the command column (mode 1), the other side's the plain one.
  for (int s = 0; s <= 1; s++) DrawBattleStatusTable(-1, -1, s, s == side ? 1 : 0);
}

// Usable only when the fighter has a character, the item and art ids are valid, a consumable has
// uses left, Ap covers the art's cost, the level requirement holds, Sp covers the art's Sp cost
// and the art's Usage is neither 1 nor 3; otherwise greyed. The ids are checked before the
// definition lookups that need them.
int BattleItemState(int unit, const ItemRecord& item) {
  const int c = UnitCharacter(unit);
  if (c == 0 || !IsItemId(item.ItemId) || !IsArtId(item.Art)) return kItemGreyed;
  const ArtDefinition& a = ArtDefinitionOf(item.Art);
  if (ItemDefinitionOf(item.ItemId).Consumable == 1 && item.Uses < 1) return kItemGreyed;
  if (ComputeArtApCost(c, item.Art) > CharacterStates[c].Ap) return kItemGreyed;
  if (!MeetsArtLevelRequirement(c, item.Art)) return kItemGreyed;
  if (BattleUnits[unit].Sp < a.SpCost) return kItemGreyed;
  if (a.Usage == 1 || a.Usage == 3) return kItemGreyed;
  return kItemUsable;
}

// The fighter's arts in pages of ten with their Ap and Sp costs; a click on a usable art sets an
// art command, picks a weapon when the art names a weapon kind, and returns 1. Cancel, a unit
// without a character or the frame loop ending return 0 and leave the command as it was.
int RunArtSelectList(int unit) {
  const int c = UnitCharacter(unit);
  if (c == 0) return 0;
  const int side = UnitMenuSide(unit);
  UsableArtsList list;
  const int count = ListUsableArts(unit, c, list, kArtsInBattle, 0);
  // Index of the last page: 25 arts give 2 (three pages), 10 give 0; with no arts (count-1)/10
  // truncates to 0.
  const int pages = std::max(0, (count - 1) / 10);
  int page = 0;
  const int x = MenuX(side, 570, 5), y = 150;
  MoveMouse(x + 25, 195);
  BattleUnit& u = BattleUnits[unit];
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(side);
    const CharacterState& s = CharacterStates[c];
    DrawWindowFrame(x, y, 225, 220, -1);
    Label(x + 15, y + 15, "AP");
    DrawMaskedNumberFitted(c, s.Ap, x + 45, y + 15, 75 - 45 - 3, 255, 255, 255);
    Label(x + 75, y + 15, "/");
    DrawMaskedNumberFitted(c, s.MaxAp, x + 85, y + 15, 120 - 85 - 3, 255, 255, 255);
    Label(x + 120, y + 15, "SP");
    DrawColoredNumber(x + 140, y + 15, u.Sp, 255, 255, 255, NormalFont);
    Label(x + 170, y + 15, "Cons");
    // The line under the pointer, found by the text item or by its 150x15 box, is the one whose
    // panel shows and that a click picks.
    int hovered = -1;
    for (int k = 0; k < 10; k++) {
      const int i = page * 10 + k;
      if (i >= count) break;
      const UsableArtEntry& e = list[i];
      const int ly = y + 35 + 15 * k;
      const int greyed = e.State == kArtGreyed;
      if (DrawTextItem(x + 15, ly, ArtNames[e.Art].Text, greyed ? 1 : 0) ||
          IsPointerIn(x + 15, ly, 150, 15)) {
        hovered = i;
      }
      // A cost the fighter cannot pay now is drawn pink.
      const int apShort = s.Ap < e.ApCost;
      DrawColoredNumber(x + 170, ly, e.ApCost, 255, apShort ? 155 : 255, apShort ? 155 : 255,
                        NormalFont);
      Label(x + 192, ly, "/");
      const int spCost = ArtDefinitionOf(e.Art).SpCost;
      const int spShort = u.Sp < spCost;
      DrawColoredNumber(x + 202, ly, spCost, 255, spShort ? 155 : 255, spShort ? 155 : 255,
                        NormalFont);
    }
    // With a single page both page buttons are drawn greyed and turn nothing.
    const int pageStyle = pages == 0 ? 1 : 0;
    const int prev = DrawTextItem(x + 15, y + 190, "前項(←)", pageStyle);
    const int next = DrawTextItem(x + 110, y + 190, "次項(→)", pageStyle);
    char number[16];
    // The page label reads -N-, with N counted from 1.
    JoinTextNumber(number, "-", page + 1);
    JoinText(number, number, "-");
    Label(x + 190, y + 190, number);
    if (hovered >= 0) DrawArtPanel(list[hovered].Art, MenuX(side, 360, 5), 375);
    EndFrame();
    const int click = ReadMenuClick();
    if (click == 2) {
      PlayMenuSound(1);
      return 0;
    }
    if (click != 1) continue;
    if (hovered >= 0 && list[hovered].State != kArtGreyed) {
      PlayMenuSound(32);
      const int art = list[hovered].Art;
      u.Command = kCommandArt;
      u.ArtOrSlot = art;
      const int kind = ArtDefinitionOf(art).WeaponKind;
      if (kind > 0) SelectWeaponForArt(unit, art, kind, 0);
      return 1;
    }
    // A click that picks no usable art turns the page instead; turning wraps, so going back from
    // page 0 lands on the last page.
    if (pages > 0 && (prev || next)) {
      PlayMenuSound(32);
      page = prev ? (page == 0 ? pages : page - 1) : (page == pages ? 0 : page + 1);
    }
  }
  return 0;
}

namespace {

// One list of item slots drawn in the fighter's and the division's style;
// answers the slot chosen, -1 when cancelled.
struct ItemListView {
  int unit;  // judged for this fighter
  int side;
  // Item records and their names, read in parallel by slot index.
  const ItemRecord* items;
  const ItemName* names;
  // Slots shown; at most kDivisionUsedItemSlots, the size of the state array in RunItemListView.
  int slots;
  int height;
  // Offset of the first line below the frame top; each further slot sits 20 pixels lower.
  int firstLine;
  // Y of the item panel drawn for the hovered line.
  int panelY;
  // Drawn at the top of the frame when not null.
  const char* title;
};

int RunItemListView(const ItemListView& v) {
  // States are judged once on opening, so the greying stays fixed while the list is up.
  int states[kDivisionUsedItemSlots];
  for (int slot = 0; slot < v.slots; slot++) states[slot] = BattleItemState(v.unit, v.items[slot]);
  const int x = MenuX(v.side, 590, 5), y = 150;
  MoveMouse(MenuX(v.side, 645, 5) + 25, 175);
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(v.side);
    DrawWindowFrame(x, y, 195, v.height, -1);
    if (v.title != nullptr) DrawTextItem(x + 10, y + 8, v.title, -1);
    int hovered = -1;
    for (int slot = 0; slot < v.slots; slot++) {
      const ItemRecord& item = v.items[slot];
      // Empty slots draw nothing but keep their line, since lines are placed by slot index.
      if (!IsItemId(item.ItemId)) continue;
      const int ly = y + v.firstLine + 20 * slot;
      DrawSmallItemIcon(item.ItemId, x + 15, ly - 2);
      if (DrawTextItem(x + 40, ly, v.names[slot].Text, states[slot] == kItemUsable ? 0 : 1) ||
          IsPointerIn(x + 15, ly, 170, 20)) {
        hovered = slot;
      }
    }
    if (hovered >= 0) {
      DrawItemPanel(v.names[hovered].Text, &v.items[hovered], MenuX(v.side, 410, 5), v.panelY);
    }
    EndFrame();
    const int click = ReadMenuClick();
    if (click == 2) {
      PlayMenuSound(1);
      return -1;
    }
    // Only a usable item ends the list; a click elsewhere or on a greyed item keeps it open.
    if (click == 1 && hovered >= 0 && states[hovered] == kItemUsable) {
      PlayMenuSound(32);
      return hovered;
    }
  }
  return -1;
}

}  // namespace

// Lists the character's four equipment slots; a pick sets an item command on that slot with target
// 0 and returns 1, while cancel or a unit without a character returns 0.
int RunUnitItemList(int unit) {
  const int c = UnitCharacter(unit);
  if (c == 0) return 0;
  const ItemListView view{unit,
                          UnitMenuSide(unit),
                          CharacterEquipmentSets[c].Slots,
                          CharacterEquipmentNameSets[c].Names,
                          4,
                          140,
                          28,
                          295,
                          "Equipment"};
  const int slot = RunItemListView(view);
  if (slot < 0) return 0;
  BattleUnit& u = BattleUnits[unit];
  u.Command = kCommandItem;
  u.Target = 0;
  u.ArtOrSlot = slot;
  return 1;
}

// The side's leader picks a division item and then a target, and the item is used at once. Backing
// out of the target choice reopens the item list; cancelling the list or a set quit flag ends the
// menu.
void RunDivisionItemMenu(int side) {
  const int leader = SideLeader(side);
  const int division = BattleUnits[leader].Division;
  if (UnitCharacter(leader) == 0 || !IsDivisionId(division)) return;
  const ItemListView view{leader,
                          side,
                          DivisionItemSets[division].Slots,
                          DivisionItemNameSets[division].Names,
                          kDivisionUsedItemSlots,
                          245,
                          15,
                          400,
                          nullptr};
  for (;;) {
    const int slot = RunItemListView(view);
    if (slot < 0 || QuitFlag) return;
    const int t = RunTargetSelect(leader, DivisionItemSets[division].Slots[slot].Art);
    if (t > 0) {
      BattleState.DivisionItemSlot = slot;
      // A target pick of 100 is stored as target 0.
      BattleState.DivisionItemTarget = t == 100 ? 0 : t;
      SetUnitGlow(leader, 0);
      UseDivisionItemInBattle(side);
      MoveBattleCamera(100, 0, 0, 0);
      return;
    }
    // The camera is put back before the list reopens, as it is after a use.
    MoveBattleCamera(100, 0, 0, 0);
  }
}
