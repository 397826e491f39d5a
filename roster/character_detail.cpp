/*
 * Shows one character in panels and lets the player edit equipped skills and equipment and run
 * commands on it. RunCharacterDetailScreen fills the shared DetailScreen state through
 * OpenDetailScreenState, which builds the acquired-skill list, the pager and the slot locks. Each
 * frame DrawDetailPanels draws every panel and reduces the pointer to one hover code, and the loop
 * acts on that code after a click. Clicking a free equipped-skill slot enters skill mode. In skill
 * mode the acquired list marks skills already equipped, and the next acquired-skill click fills
 * the slot. Commands that change the character rebuild the state so the locks and lists match it
 * again.
 */
#include "roster/character_detail.h"

#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/class_change.h"
#include "roster/equipment_rules.h"
#include "roster/face_slots.h"
#include "roster/masked_numbers.h"
#include "roster/panels.h"
#include "roster/placement.h"

// The reorganise box is active only when this hook is set and returns nonzero. The class hook,
// when unset, leaves a click on it doing no more than rebuilding the state.
int (*CanReorganiseCommonHook)(int character) = nullptr;
void (*ChooseReorganisationClassHook)(int character) = nullptr;

namespace {

constexpr int kCommonKind = 3;

// Half-open box: x1 and y1 inside, x2 and y2 outside.
int PointerIn(int x1, int y1, int x2, int y2) {
  return MousePosition[0] >= x1 && MousePosition[0] < x2 && MousePosition[1] >= y1 &&
         MousePosition[1] < y2;
}

void Label(int x, int y, const char* text) {
  DrawColoredText(x, y, text, 255, 255, 255, NormalFont);
}

void Number(int x, int y, int n) { DrawColoredNumber(x, y, n, 255, 255, 255, NormalFont); }

// "(n)" after a value.
void Bracketed(int x, int y, int n) {
  char text[24];
  std::snprintf(text, sizeof text, "(%d)", n);
  Label(x, y, text);
}

// An invalid id reads row 0 of the name table.
const char* NameOf(const NameText* table, int id, int valid) { return table[valid ? id : 0].Text; }

// The name of division d's leader, or "" when it has none.
const char* LeaderName(int division) {
  if (!IsDivisionId(division)) return "";
  const int leader = Divisions[division].Members[0];
  return IsCharacterId(leader) ? CharacterNames[leader].Text : "";
}

void DivisionLine(int x, int y, int division) {
  if (!IsDivisionId(division) || !IsCharacterId(Divisions[division].Members[0])) return;
  char text[48];
  std::snprintf(text, sizeof text, "%s師団", LeaderName(division));
  Label(x, y, text);
}

// The place after "Status": two lines at y and y + 15.
void DrawPlace(int character, int x, int y) {
  const CharacterState& s = CharacterStates[character];
  // An invalid cell reads cell 0. Statuses other than 1..4 draw nothing.
  const int cell = IsMapCell(s.Cell) ? s.Cell : 0;
  switch (s.Status) {
    case 1:
    case 4:
      Label(x, y, s.Status == 1 ? "待機" : "療養");
      Label(x + 30, y, ":");
      Label(x + 40, y, NameOf(BaseNames, s.Base, IsBaseId(s.Base)));
      // Only status 1 shows the division on the second line.
      if (s.Status == 1) DivisionLine(x, y + 15, s.Division);
      break;
    case 2: {
      Label(x, y, "出撃");
      Label(x + 30, y, ":");
      DivisionLine(x + 40, y, s.Division);
      Label(x, y + 15, "x");
      Number(x + 10, y + 15, MapCells[cell].X / 32);
      Label(x + 50, y + 15, "y");
      Number(x + 60, y + 15, MapCells[cell].Y / 32);
      break;
    }
    case 3: {
      const int base = MapCells[cell].Base;
      Label(x, y, "探索");
      Label(x + 30, y, ":");
      Label(x + 40, y, NameOf(BaseNames, base, IsBaseId(base)));
      DivisionLine(x, y + 15, s.Division);
      break;
    }
    default:
      break;
  }
}

// The base level standards count from: 1, or a Common's template's.
int StandardBaseLevel(int character) {
  const CharacterProfile& p = CharacterProfiles[character];
  if (p.Kind != kCommonKind) return 1;
  const int level = CommonTemplateOf(p.PersonalId).BaseLevel;
  return level > 0 ? level : 1;
}

// Row style of a skill or equipment slot (DrawTextItem styles).
int SlotStyle(int lock, int editable) {
  // Locked and class-fixed slots always use style 2. Free slots use style 0 only when editable.
  if (lock == kSlotLocked || lock == kSlotClassFixed) return 2;
  return editable ? 0 : 2;
}

const char* const kHelpTexts[] = {
    "装備スキルやアイテムを選択すると変更が出来ます。",
    "他の拠点へ移動させます。",
    "別クラスへ変更します。",
    "自勢力から除外します。",
    "召還したキャラを消去します。",
};

}  // namespace

DetailScreenState DetailScreen;

// ---------------------------------------------------------------- rules

void BuildSkillLists(int character, int32_t* skillLocks, ListEntry* acquired, SkillPager* pager) {
  std::memset(acquired, 0, sizeof(ListEntry) * kAcquiredListCapacity);
  *pager = SkillPager{};
  // Outside skill mode, unmarked acquired skills are drawn in this style.
  pager->UnmarkedStyle = 2;
  // An invalid character leaves an empty list and a zeroed pager.
  if (!IsCharacterId(character)) return;
  int count = 0;
  // Acquired skills are listed in id order up to the list's capacity.
  for (int skill = 1; skill < kSkillUsedWords && count < kAcquiredListCapacity; skill++) {
    if (CharacterSkillSets[character].Acquired[skill] > 0) acquired[count++][0] = skill;
  }
  pager->LastPage = count > 0 ? (count - 1) / kAcquiredPerPage : 0;
  const CharacterProfile& p = CharacterProfiles[character];
  const ClassDefinition& cls = ClassDefinitionOf(CharacterStates[character].Class);
  for (int k = 0; k < 6; k++) {
    // A slot is class-fixed when the class defines a skill for it and the character has that same
    // skill equipped there.
    skillLocks[k] = cls.ClassSkills[k] > 0 && cls.ClassSkills[k] == p.EquippedSkills[k]
                        ? kSlotClassFixed
                        : kSlotFree;
    // A character whose status is not 1 has all six skill slots locked.
    if (CharacterStates[character].Status != 1) skillLocks[k] = kSlotLocked;
  }
}

void MarkEquippedSkills(int character, ListEntry* acquired) {
  // Word 1 = 1 marks each acquired skill equipped in any of the six slots. The walk stops at the
  // first empty row.
  for (int i = 0; i < kAcquiredListCapacity && acquired[i][0] != 0; i++) {
    acquired[i][1] = 0;
    for (int k = 0; k < 6 && IsCharacterId(character); k++) {
      if (CharacterProfiles[character].EquippedSkills[k] == acquired[i][0]) acquired[i][1] = 1;
    }
  }
}

void OpenDetailScreenState(int character, DetailScreenState* state) {
  // The page survives the memset only when it is still within the new last page; otherwise it
  // stays 0.
  const int page = state->Pager.Page;
  std::memset(state, 0, sizeof *state);
  if (!IsCharacterId(character)) return;
  BuildSkillLists(character, state->SkillLocks, state->Acquired, &state->Pager);
  if (page <= state->Pager.LastPage) state->Pager.Page = page;
  const CharacterProfile& p = CharacterProfiles[character];
  const CharacterState& s = CharacterStates[character];
  // A Common has all skills locked and every equipment slot its template fills locked.
  if (p.Kind == kCommonKind) {
    const CommonTemplate& t = CommonTemplateOf(p.PersonalId);
    for (int e = 0; e < 4; e++) {
      if (t.Equipment[e] > 0) state->EquipmentLocks[e] = kSlotLocked;
    }
    for (int k = 0; k < 6; k++) state->SkillLocks[k] = kSlotLocked;
  }
  for (int e = 0; e < 4; e++) {
    if (CharacterEquipmentSets[character].Slots[e].Locked == 1)
      state->EquipmentLocks[e] = kSlotLocked;
  }
  // Editable needs the player's country and a nonzero status. Foreign covers created Kinds 1 and 2
  // whose creator install ids differ from this install's.
  state->Editable = s.Country == ScenarioState.PlayerCountry && s.Status != 0;
  state->Foreign =
      (p.Kind == 1 || p.Kind == 2) && (p.CreatorInstallIdA != SystemRecord.InstallIdA ||
                                       p.CreatorInstallIdB != SystemRecord.InstallIdB);
  if (!state->Editable || state->Foreign) {
    for (int32_t& lock : state->SkillLocks) lock = kSlotLocked;
    for (int32_t& lock : state->EquipmentLocks) lock = kSlotLocked;
  }
}

int StandardValue(int character, int index) {
  if (!IsCharacterId(character) || index < 0 || index > 7) return 0;
  const CharacterProfile& p = CharacterProfiles[character];
  const int32_t base[8] = {p.BaseHp,  p.BaseAp,  p.BaseStr, p.BaseVit,
                           p.BaseDex, p.BaseAgi, p.BaseMag, p.BaseCom};
  const int32_t growth[8] = {p.GrowthHp,  p.GrowthAp,  p.GrowthStr, p.GrowthVit,
                             p.GrowthDex, p.GrowthAgi, p.GrowthMag, p.GrowthCom};
  const int64_t levels =
      static_cast<int64_t>(CharacterStates[character].Level) - StandardBaseLevel(character);
  // For example, base 100, growth 250, level 11 and base level 1 give 100 + 10 × 250 / 100 = 125.
  // The product is 64-bit and the result is clamped to 32 bits.
  return Clamp32(base[index] + levels * growth[index] / 100);
}

const char* GradeLetter(int grade) {
  static const char* const kLetters[4] = {"-", "C", "B", "A"};
  // Grades are clamped: −1 shows "-" and 5 shows "A".
  return kLetters[grade < 0 ? 0 : (grade > 3 ? 3 : grade)];
}

int AptitudeGrade(int character, int kind) {
  if (kind < 1 || kind > 8) return 0;
  // Kind 8 asks for grade kind 10, kinds 1..7 pass through, and any other kind gives 0.
  return EquipGradeFor(character, kind == 8 ? 10 : kind);
}

// Returns −1 to hide a command, 0 to show it greyed and 1 to make it active.
int DetailCommandState(int character, int command, int restricted, int foreign) {
  if (!IsCharacterId(character)) return -1;
  const CharacterProfile& p = CharacterProfiles[character];
  const CharacterState& s = CharacterStates[character];
  const int standing = s.Status == 1;
  const int strategy = ScenarioState.TurnPhase == 0;
  switch (command) {
    case kDetailMove:
      // Move needs status 1, turn phase 0, and the character not being in a division slot other
      // than 0.
      return standing && strategy && !(IsDivisionId(s.Division) && s.DivisionSlot != 0);
    case kDetailReorganise:
      if (p.Kind != kCommonKind) return -1;
      return standing && CanReorganiseCommonHook != nullptr && CanReorganiseCommonHook(character)
                 ? 1
                 : 0;
    case kDetailClassChange:
      if (p.Kind == kCommonKind) return -1;
      // Class change is hidden for Commons and greyed for foreign characters.
      return standing && !foreign;
    case kDetailDismiss: {
      if (s.Temporary != 0) return -1;
      const int sovereign =
          IsCountryId(CurrentCountry) && Countries[CurrentCountry].Sovereign == character;
      // Dismissal is greyed for CurrentCountry's sovereign, for an undismissable character,
      // outside phase 0, or when restricted is 1.
      return !sovereign && standing && strategy && s.Undismissable != 1 && restricted != 1;
    }
    case kDetailErase:
      if (s.Temporary == 0) return -1;
      return restricted != 1;
    default:
      return -1;
  }
}

// ---------------------------------------------------------------- panels

void DrawCharacterProfilePanel(int character, int x, int y) {
  DrawWindowFrame(x, y, 230, 150, -1);
  if (!IsCharacterId(character)) return;
  const CharacterProfile& p = CharacterProfiles[character];
  const CharacterState& s = CharacterStates[character];
  const char* labels[6] = {"Name", "Country", "Class", "Age", "Type", "Status"};
  for (int r = 0; r < 6; r++) {
    Label(x + 15, y + 15 + 15 * r, labels[r]);
    Label(x + 70, y + 15 + 15 * r, ":");
  }
  Label(x + 80, y + 15, CharacterNames[character].Text);
  Label(x + 80, y + 30, NameOf(CountryNames, s.Country, IsCountryId(s.Country)));
  Label(x + 80, y + 45, NameOf(ClassNames, s.Class, IsClassId(s.Class)));
  if (p.Kind == kCommonKind) {
    Label(x + 80, y + 60, "---");
  } else if (p.Age == 999) {
    Label(x + 80, y + 60, "???");
  } else {
    Number(x + 80, y + 60, p.Age);
  }
  Label(x + 130, y + 60, p.Gender == 0 ? "♂" : "♀");
  int r = 255, g = 255, b = 255;
  const char* type = "Unique";
  // Kind 1 is drawn green. Kind 2 is blue when made on this install and yellow "Guest" otherwise.
  // Kind 3 is "Common" and every other kind is "Unique", both white.
  if (p.Kind == 1) {
    r = 55, b = 55;
  } else if (p.Kind == 2) {
    const int own = p.CreatorInstallIdA == SystemRecord.InstallIdA &&
                    p.CreatorInstallIdB == SystemRecord.InstallIdB;
    if (own) {
      r = 55, g = 55;
    } else {
      type = "Guest", b = 55;
    }
  } else if (p.Kind == kCommonKind) {
    type = "Common";
  }
  DrawColoredText(x + 80, y + 75, type, r, g, b, NormalFont);
  DrawPlace(character, x + 80, y + 90);
}

void DrawCharacterStatsPanel(int character, int x, int y) {
  DrawWindowFrame(x, y, 265, 130, -1);
  if (!IsCharacterId(character)) return;
  const CharacterProfile& p = CharacterProfiles[character];
  const CharacterState& s = CharacterStates[character];
  Label(x + 15, y + 15, "Lv");
  Number(x + 45, y + 15, s.Level);
  Label(x + 120, y + 15, "Exp");
  Number(x + 160, y + 15, s.Exp);
  const int32_t now[2] = {s.Hp, s.Ap}, max[2] = {s.MaxHp, s.MaxAp};
  for (int i = 0; i < 2; i++) {
    const int ry = y + 30 + 15 * i;
    Label(x + 15, ry, i == 0 ? "Hp" : "Ap");
    DrawMaskedNumber(character, now[i], x + 45, ry, 255, 255, 255, NormalFont);
    Label(x + 90, ry, "/");
    DrawMaskedNumber(character, max[i], x + 102, ry, 255, 255, 255, NormalFont);
    const int standard = StandardValue(character, i);
    // The standard for Hp and Ap is shown only when IsNumberVisible allows it; otherwise a
    // placeholder is drawn.
    if (IsNumberVisible(character, standard))
      Bracketed(x + 150, ry, standard);
    else
      Label(x + 150, ry,
            "("
            "????"
            ")");
  }
  const char* names[6] = {"Str", "Vit", "Dex", "Agi", "Mag", "Com"};
  const int32_t values[6] = {s.Str, s.Vit, s.Dex, s.Agi, s.Mag, s.Com};
  for (int i = 0; i < 6; i++) {
    // Two columns of three rows. For example, i 3 lands at x + 140, y + 75.
    const int cx = x + 15 + 125 * (i % 2), ry = y + 60 + 15 * (i / 2);
    Label(cx, ry, names[i]);
    Number(cx + 35, ry, values[i]);
    // The six stats use standard indexes 2..7.
    Bracketed(cx + 70, ry, StandardValue(character, 2 + i));
  }
  Label(x + 15, y + 105, "Cost");
  Number(x + 50, y + 105, s.Cost);
  Label(x + 95, y + 105, "Karma");
  Number(x + 140, y + 105, p.Karma);
  Label(x + 185, y + 105, "Life");
  Number(x + 220, y + 105, s.Life);
}

void DrawWeaponAptitudePanel(int character, int x, int y) {
  DrawWindowFrame(x, y, 150, 110, -1);
  static const char* const kKinds[8] = {"剣", "大剣", "槍", "斧", "弓", "銃", "杖", "防具"};
  for (int k = 0; k < 8; k++) {
    // Two columns of four. For example, k 5 lands at x + 85, y + 40.
    const int cx = x + 15 + 70 * (k / 4), ry = y + 20 + 20 * (k % 4);
    Label(cx, ry, kKinds[k]);
    Label(cx + 32, ry, ":");
    Label(cx + 42, ry, GradeLetter(AptitudeGrade(character, k + 1)));
  }
}

void DrawTendencyPanel(int character, int x, int y) {
  DrawWindowFrame(x, y, 150, 90, -1);
  Label(x + 15, y + 15, "Tendency");
  if (!IsCharacterId(character)) return;
  const CharacterProfile& p = CharacterProfiles[character];
  const char* names[3] = {"Attack", "Recovery", "Assist"};
  const int32_t values[3] = {p.AttackTendency, p.RecoveryTendency, p.AssistTendency};
  for (int i = 0; i < 3; i++) {
    Label(x + 15, y + 35 + 15 * i, names[i]);
    Number(x + 90, y + 35 + 15 * i, values[i]);
    Label(x + 120, y + 35 + 15 * i, "%");
  }
}

void DrawCharacterTextPanel(int character, int x, int y, int popIn) {
  const int own =
      IsCharacterId(character) && CharacterStates[character].Country == ScenarioState.PlayerCountry;
  // Other countries' characters get only the 65-wide portrait frame and no text.
  DrawWindowFrame(x, y, own ? 310 : 65, 90, -1);
  if (FaceSlotLoaded[kDetailFaceSlot] && FaceSlots[kDetailFaceSlot][1] > 0)
    DrawImagePart(2, x + 16, y + 27, 0, 0, kFaceImageWidth, kFaceImageHeight, 255,
                  FaceSlots[kDetailFaceSlot][1], 0);
  if (!own) return;
  // Line 0 is read bounded: a field without its terminator ends at 64 bytes.
  char line[sizeof(LineText) + 1];
  // The line field is copied into a buffer one byte longer and terminated there.
  std::memcpy(line, CharacterLineSets[character].Lines[0].Text, sizeof(LineText));
  line[sizeof(LineText)] = '\0';
  // A bubble beside the portrait, its tail towards it, popping in by the step.
  DrawBubbleText(character, 0, line, x + 58, y + 35, 0, CharacterLineFlagSets[character].Flags[0],
                 18, popIn, "");
}

int DrawEquippedSkillsPanel(int character, int x, int y, int editable, int skillMode,
                            const int32_t* skillLocks) {
  DrawWindowFrame(x, y, 184, 140, -1);
  Label(x + 15, y + 15, "EqptSkill");
  if (!IsCharacterId(character)) return 0;
  int hovered = 0;
  for (int k = 0; k < 6; k++) {
    const int skill = CharacterProfiles[character].EquippedSkills[k];
    // A character that is not editable hides its empty slots, while an editable one lists all six.
    // The returned hover is 1-based, with 0 for none.
    if (!editable && skill <= 0) continue;
    const int ry = y + 35 + 15 * k;
    if (skillLocks[k] == kSlotClassFixed) Label(x + 7, ry, "*");
    int style = SlotStyle(skillLocks[k], editable);
    // In skill mode every slot that is not locked is drawn in style 1.
    if (skillMode && skillLocks[k] != kSlotLocked) style = 1;
    if (DrawTextItem(x + 15, ry, NameOf(SkillNames, skill, IsSkillId(skill)), style))
      hovered = k + 1;
  }
  return hovered;
}

int DrawEquipmentPanel(int character, int x, int y, const int32_t* equipmentLocks) {
  DrawWindowFrame(x, y, 195, 140, -1);
  Label(x + 15, y + 15, "Equipment");
  if (!IsCharacterId(character)) return 0;
  int hovered = 0;
  for (int e = 0; e < 4; e++) {
    const int ry = y + 35 + 20 * e;
    DrawSmallItemIcon(CharacterEquipmentSets[character].Slots[e].ItemId, x + 12, ry - 6);
    const int style = SlotStyle(equipmentLocks[e], 1);
    // Returns the 1-based hovered slot, or 0 when none is hovered.
    if (DrawTextItem(x + 40, ry, CharacterEquipmentNameSets[character].Names[e].Text, style))
      hovered = e + 1;
  }
  return hovered;
}

int DrawAcquiredSkillsPanel(int character, int x, int y, const ListEntry* acquired,
                            const SkillPager* pager) {
  DrawWindowFrame(x, y, 330, 385, -1);
  Label(x + 15, y + 15, "Acquisition Skill");
  int hovered = 0;
  const int single = pager->LastPage <= 0;
  // The pager arrows report 60 and 61 even when greyed on a single page.
  if (DrawTextItem(x + 185, y + 15, "<<<", single ? 1 : 0)) hovered = 60;
  Number(x + 228, y + 15, pager->Page + 1);
  Label(x + 245, y + 15, "/");
  Number(x + 257, y + 15, pager->LastPage + 1);
  if (DrawTextItem(x + 285, y + 15, ">>>", single ? 1 : 0)) hovered = 61;
  (void)character;
  for (int i = 0; i < kAcquiredPerPage; i++) {
    const int index = pager->Page * kAcquiredPerPage + i;
    if (index < 0 || index >= kAcquiredListCapacity || acquired[index][0] == 0) break;
    const int skill = acquired[index][0];
    // 22 entries to a column, with columns 155 apart.
    const int ex = x + 15 + 155 * (i / 22), ey = y + 35 + 15 * (i % 22);
    const char* name = NameOf(SkillNames, skill, IsSkillId(skill));
    if (acquired[index][1] == 1) {
      // Marked: greyed and dotted, still pointed at for its panel.
      DrawTextItem(ex, ey, name, 3);
      // A marked entry's hover comes from PointerIn over a 140×14 box rather than from
      // DrawTextItem.
      if (PointerIn(ex, ey, ex + 140, ey + 14)) hovered = i + 1;
    } else if (DrawTextItem(ex, ey, name, pager->SkillMode ? 0 : pager->UnmarkedStyle)) {
      hovered = i + 1;
    }
  }
  return hovered;
}

// ---------------------------------------------------------------- screen

int DrawDetailPanels(int character, DetailScreenState* st, int restricted, int popIn,
                     int tendencyX) {
  const int skillMode = st->Pager.SkillMode;
  int hover = kDetailHoverNone;
  DrawCharacterProfilePanel(character, 5, 5);
  DrawCharacterStatsPanel(character, 235, 25);
  DrawWeaponAptitudePanel(character, 500, 45);
  DrawTendencyPanel(character, tendencyX, 295);
  int row = DrawEquippedSkillsPanel(character, 5, 155, st->Editable, skillMode, st->SkillLocks);
  if (row > 0) hover = kDetailSkillSlot + row - 1;
  row = DrawEquipmentPanel(character, 190, 155, st->EquipmentLocks);
  // Equipment hover is ignored in skill mode.
  if (row > 0 && !skillMode) hover = kDetailEquipSlot + row - 1;
  DrawCharacterTextPanel(character, 5, 295, popIn);
  if (st->Editable && !skillMode) {
    // Each row shows the first of its two commands that is not hidden, then breaks. Row 0 is
    // always Move, row 1 is reorganise for Commons and class change otherwise, and row 2 is
    // dismiss or erase depending on the temporary flag.
    const int commands[3][2] = {{kDetailMove, kDetailMove},
                                {kDetailReorganise, kDetailClassChange},
                                {kDetailDismiss, kDetailErase}};
    static const char* const kLabels[6] = {"", "移動", "クラスチェンジ", "解雇", "消去", "再編成"};
    for (int i = 0; i < 3; i++) {
      for (int command : commands[i]) {
        const int state = DetailCommandState(character, command, restricted, st->Foreign);
        if (state < 0) continue;
        // A greyed box still reports hover; the click handler ignores it only where a command
        // checks its own state.
        if (DrawLabelBox(kLabels[command], 655, 5 + 45 * i, 125, state == 1 ? 0 : 1))
          hover = command;
        break;
      }
    }
  }
  if (skillMode) {
    // Darkens everything drawn so far, then the acquired panel is drawn on top so that only it
    // stays bright.
    DrawBlendedBox(0, 0, 800, 600, 0x000000, 0, 1, 120);
    SetDrawBlendMode(kBlendNone, 255);
  }
  row = DrawAcquiredSkillsPanel(character, 465, 155, st->Acquired, &st->Pager);
  if (row == 60) hover = kDetailPreviousPage;
  if (row == 61) hover = kDetailNextPage;
  // A hovered acquired entry overrides any hover from the panels beneath it.
  if (row >= 1 && row <= kAcquiredPerPage) hover = kDetailAcquired + row - 1;

  // The info box at (5, 385) shows the hovered skill, item, acquired skill or command help.
  if (hover >= kDetailSkillSlot && hover < kDetailSkillSlot + 6) {
    const int skill = CharacterProfiles[character].EquippedSkills[hover - kDetailSkillSlot];
    if (IsSkillId(skill)) DrawSkillPanel(character, skill, 5, 385);
  } else if (hover >= kDetailEquipSlot && hover < kDetailEquipSlot + 4) {
    const int e = hover - kDetailEquipSlot;
    if (CharacterEquipmentSets[character].Slots[e].ItemId > 0)
      DrawItemPanel(CharacterEquipmentNameSets[character].Names[e].Text,
                    &CharacterEquipmentSets[character].Slots[e], 5, 385);
  } else if (hover >= kDetailAcquired && hover < kDetailAcquired + kAcquiredPerPage) {
    const int index = st->Pager.Page * kAcquiredPerPage + hover - kDetailAcquired;
    DrawSkillPanel(character, st->Acquired[index][0], 5, 385);
  } else if (st->Editable && !skillMode && hover <= kDetailErase) {
    DrawHelpBox(kHelpTexts[hover], 5, 385);
  }
  return hover;
}

namespace {

void LeaveSkillMode(DetailScreenState* st, int x, int y) {
  // Clears the marks, leaves skill mode and returns the pointer to where the slot was clicked.
  for (ListEntry& e : st->Acquired) e[1] = 0;
  st->Pager.SkillMode = 0;
  MoveMouse(x, y);
}

}  // namespace

// When set and non-empty, it is drawn in a frame sized to its text width plus 30.
const char* DetailScreenNote = nullptr;

void RunCharacterDetailScreen(int character, int restricted) {
  // Returns at once for an invalid id or a personal id of 0.
  if (!IsCharacterId(character) || CharacterProfiles[character].PersonalId == 0) return;
  RecalculateCharacter(character, 0);
  MoveMouse(400, 200);
  LoadCharacterFace(character, kDetailFaceSlot, 0);
  DetailScreenState& st = DetailScreen;
  // The page is reset before opening, so each visit starts on page 0.
  st.Pager.Page = 0;
  OpenDetailScreenState(character, &st);
  int popIn = 0, skillX = 0, skillY = 0;
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    const int own = CharacterStates[character].Country == ScenarioState.PlayerCountry;
    // The tendency panel sits at x 315 beside the 310-wide text panel of an own character, and at
    // x 70 beside the 65-wide one otherwise.
    const int hover = DrawDetailPanels(character, &st, restricted, popIn, own ? 315 : 70);
    if (DetailScreenNote != nullptr && DetailScreenNote[0] != 0) {
      const int width = MeasureTextWidth(
          DetailScreenNote, static_cast<int>(std::strlen(DetailScreenNote)), NormalFont);
      DrawWindowFrame(kDetailNoteX, kDetailNoteY, width + 30, 45, -1);
      DrawColoredText(kDetailNoteX + 15, kDetailNoteY + 15, DetailScreenNote, 255, 255, 255,
                      NormalFont);
    }
    // popIn counts up to 3 over the first frames for the speech bubble.
    if (popIn < 3) popIn++;
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      // Outside skill mode a right click closes the screen. In skill mode it offers to clear an
      // occupied slot and leaves skill mode either way.
      if (!st.Pager.SkillMode) break;
      const int slot = st.SkillSlot;
      if (CharacterProfiles[character].EquippedSkills[slot] > 0 &&
          AskYesNo("このスキルを外しますか？")) {
        SetEquippedSkill(character, slot, 0);
        RecalculateCharacter(character, 0);
      }
      LeaveSkillMode(&st, skillX, skillY);
      continue;
    }
    if (!WasMouseClicked(0, kClickOnce) || hover == kDetailHoverNone) continue;
    PlayUiSound(kSoundDecide);
    const int clickX = MousePosition[0], clickY = MousePosition[1];
    // The pointer returns to the click point unless the click entered or left skill mode.
    int putBack = 1;
    if (st.Pager.SkillMode) {
      // In skill mode only an acquired entry is acted on here; the pager codes are handled below.
      if (hover >= kDetailAcquired && hover < kDetailAcquired + kAcquiredPerPage) {
        const int index = st.Pager.Page * kAcquiredPerPage + hover - kDetailAcquired;
        SetEquippedSkill(character, st.SkillSlot, st.Acquired[index][0]);
        RecalculateCharacter(character, 0);
        LeaveSkillMode(&st, skillX, skillY);
        putBack = 0;
      }
    } else if (st.Editable) {
      if (hover == kDetailMove) {
        MoveCharacterCommand(character);
      } else if (hover == kDetailClassChange) {
        RunClassChangeScreen(character, 0);
        // Rebuilt because class-fixed slot locks depend on the class.
        OpenDetailScreenState(character, &st);
      } else if (hover == kDetailDismiss) {
        // A nonzero result from RunDismissal closes the screen; otherwise the face is reloaded.
        if (RunDismissal(character)) break;
        LoadCharacterFace(character, kDetailFaceSlot, 0);
      } else if (hover == kDetailErase) {
        if (AskYesNo("このキャラを消去しますか？")) {
          // A leader's division ends with him; none is left leaderless.
          DeleteCharacter(character);
          // After the character is deleted the country's resources are recounted and the screen
          // closes.
          RecountCountryResources(1);
          break;
        }
      } else if (hover == kDetailReorganise) {
        if (ChooseReorganisationClassHook != nullptr) ChooseReorganisationClassHook(character);
        OpenDetailScreenState(character, &st);
        LoadCharacterFace(character, kDetailFaceSlot, 0);
      } else if (hover >= kDetailSkillSlot && hover < kDetailSkillSlot + 6) {
        const int slot = hover - kDetailSkillSlot;
        // Only free slots enter skill mode; class-fixed and locked slots ignore the click.
        if (st.SkillLocks[slot] == kSlotFree) {
          st.Pager.SkillMode = 1;
          st.SkillSlot = slot;
          MarkEquippedSkills(character, st.Acquired);
          skillX = clickX, skillY = clickY;
          // Puts the pointer near the first acquired entry, which is drawn at (480, 190).
          MoveMouse(495, 190);
          putBack = 0;
        }
      } else if (hover >= kDetailEquipSlot && hover < kDetailEquipSlot + 4) {
        const int slot = hover - kDetailEquipSlot;
        if (st.EquipmentLocks[slot] == kSlotFree) ChangeEquipment(character, slot);
      }
    }
    // The pager works both in and out of skill mode.
    if (hover == kDetailPreviousPage)
      st.Pager.Page = DecrementWrapped(st.Pager.Page, st.Pager.LastPage);
    if (hover == kDetailNextPage)
      st.Pager.Page = IncrementWrapped(st.Pager.Page, st.Pager.LastPage);
    if (putBack) MoveMouse(clickX, clickY);
  }
  // The face slot is freed on every exit from the loop.
  FreeFaceSlot(kDetailFaceSlot);
}
