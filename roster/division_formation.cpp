/*
 * Builds a new division from up to five characters and ten storehouse items picked on a formation
 * screen, and moves a standing division between bases. RunDivisionFormationScreen keeps the choice
 * in two local arrays: members, with entry 0 as the leader, and items, which hold storehouse slot
 * numbers with -1 for none. The member and item choosers, the automatic fill and the registry edit
 * these arrays in place. Only "決定" passes them to CreateDivision, which moves the characters and
 * items into a free division record. Creating and moving both end in RecountCountryResources(1).
 */
#include "roster/division_formation.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/character_detail.h"
#include "roster/division_items.h"
#include "roster/formation_registry.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "roster/personnel.h"
#include "roster/role_fitness.h"

// Returns 0 before changing anything when the leader, his country or his base is invalid, or when
// no record is free. Entries 0..4 get slot i and position i+1, and empty entries (0) are skipped.
// Item row i goes into the division's item slot i and clears its storehouse slot. A row at -1 or
// naming an empty slot is skipped.
int CreateDivision(const int* members, const int* items) {
  int leader = members[0];
  if (!IsCharacterId(leader)) return 0;
  int country = CharacterStates[leader].Country;
  int base = CharacterStates[leader].Base;
  if (!IsCountryId(country) || !IsBaseId(base)) return 0;
  int d = FindFreeDivisionSlot();
  if (d == 0) return 0;
  Division& v = Divisions[d];
  int cell = Bases[base].Cell;
  for (int i = 0; i < 5; i++) {
    int m = members[i];
    if (!IsCharacterId(m)) continue;
    v.Members[i] = m;
    CharacterState& s = CharacterStates[m];
    s.Division = d;
    s.DivisionSlot = i;
    s.Position = i + 1;
    s.Cell = cell;
    s.Base = base;
  }
  for (int i = 0; i < kFormationItems && items != nullptr; i++) {
    int slot = items[i];
    if (slot < 0 || slot >= kStorehouseUsedSlots) continue;
    ItemRecord& from = Storehouses[country].Slots[slot];
    ItemName& name = StorehouseItemNames[country].Names[slot];
    if (from.ItemId <= 0) continue;
    DivisionItemSets[d].Slots[i] = from;
    DivisionItemNameSets[d].Names[i] = name;
    ClearItem(&name, &from);
  }
  v.Country = country;
  v.Cell = Bases[base].Cell;
  v.HomeBase = base;
  v.Status = kDivisionInBase;
  // Sound 10 plays only for the player's own country, and only when the base's Delegation is 0.
  if (CurrentCountry == ScenarioState.PlayerCountry && Bases[base].Delegation == 0)
    PlaySoundEffect(10, 0, Settings.SoundOff);
  // This replaces the position 1 the loop gave the leader. He stays at 1 only when he is fit for
  // the front role; otherwise he goes to 6.
  CharacterStates[leader].Position = IsFitForDivisionRole(leader, kRoleFront) ? 1 : 6;
  RecountCountryResources(1);
  return d;
}

void MoveDivisionToBase(int division, int base) {
  if (!IsDivisionId(division) || !IsBaseId(base)) return;
  Division& v = Divisions[division];
  // A division with nothing in slot 0 is left untouched.
  if (v.Members[0] == 0) return;
  int cell = Bases[base].Cell;
  // Every member slot: a division standing by may hold one in slot 5, who
  // would otherwise stay behind in the old base.
  for (int i = 0; i < kDivisionMembers; i++) {
    int m = v.Members[i];
    if (!IsCharacterId(m)) continue;
    CharacterStates[m].Base = base;
    CharacterStates[m].Cell = cell;
  }
  v.Cell = cell;
  v.HomeBase = base;
  // Every count of both bases (standing, free, home) follows at once.
  RecountCountryResources(1);
}

// While this is null, AutoFormation only fills the item rows.
int (*PickDivisionMembersHook)(int* members, int* items, int mode, int base) = nullptr;

namespace {

// Empty member rows show the name of item record 0 as their placeholder.
const char* NameOf(int c) { return IsCharacterId(c) ? CharacterNames[c].Text : ItemNames[0].Text; }
int IsCommon(int c) { return IsCharacterId(c) && CharacterProfiles[c].Kind == 3; }

// Ids of the items rows 0..7 of the automatic formation take.
struct AutoRow {
  int Ids[4];
};
// Rows 0..2, rows 3..4 and rows 6..7 share their lists. Zeros only pad a list and never match,
// because the fill requires want > 0.
constexpr AutoRow kAutoRows[8] = {
    {{10, 27, 37, 108}},  {{10, 27, 37, 108}}, {{10, 27, 37, 108}}, {{21, 36, 107, 109}},
    {{21, 36, 107, 109}}, {{19, 38, 0, 0}},    {{20, 39, 0, 0}},    {{20, 39, 0, 0}},
};

int IsSlotChosen(const int* items, int slot) {
  for (int r = 0; r < kFormationItems; r++) {
    if (items[r] == slot) return 1;
  }
  return 0;
}

// Hover codes of the formation screen.
constexpr int kFormName = 1;     // 1..5
constexpr int kFormChange = 11;  // 11..15
constexpr int kFormRemove = 21;  // 21..25
constexpr int kFormItem = 31;    // 31..40
constexpr int kFormCreate = 50;
constexpr int kFormAuto = 51;
constexpr int kFormRegister = 52;
constexpr int kFormTakeBack = 53;

// With nothing hovered, the prompt to set a leader shows only until entry 0 is filled. Item rows
// have no help text.
const char* FormationHelp(int code, int hasLeader) {
  if (code == 0) return hasLeader ? nullptr : "師団長を設定してください。";
  if (code >= kFormName && code < kFormName + 5) return "師団員の情報を確認します。";
  if (code >= kFormChange && code < kFormChange + 5) return "師団員を変更します。";
  if (code >= kFormRemove && code < kFormRemove + 5) return "師団から外します。";
  if (code == kFormCreate) return "師団を作成します。";
  if (code == kFormAuto) return "師団員とアイテムを自動で決めます。";
  if (code == kFormRegister) return "現在の師団内容を登録します。";
  if (code == kFormTakeBack) return "登録している師団内容を元に師団員とアイテムを設定します。";
  return nullptr;
}

// Returns the code of the last control under the mouse, or 0. Row 0 stands apart at y 20, and rows
// 1..4 follow 20 apart from y 45. An item row whose value is not a storehouse slot shows item 0's
// icon and name.
int DrawFormation(const int* members, const int* items) {
  int hovered = 0;
  const int leader = IsCharacterId(members[0]);
  DrawWindowFrame(5, 5, 255, 135, -1);
  DrawTextItem(20, 20, "L", -1);
  static const int kRowY[5] = {20, 45, 65, 85, 105};
  for (int i = 0; i < 5; i++) {
    const int c = members[i];
    const int y = kRowY[i];
    if (IsCharacterId(c)) {
      if (DrawTextItem(30, y, NameOf(c), 0)) hovered = kFormName + i;
    } else {
      DrawTextItem(30, y, NameOf(0), 1);
    }
    // Rows 1..4 are drawn greyed while there is no leader. Row 0 never is.
    if (DrawTextItem(175, y, "変更", i > 0 && !leader ? 1 : 0)) hovered = kFormChange + i;
    if (DrawTextItem(215, y, "解除", IsCharacterId(c) ? 0 : 1)) hovered = kFormRemove + i;
  }
  if (DrawLabelBox("決定", 5, 140, 80, leader ? 0 : 1)) hovered = kFormCreate;
  if (DrawLabelBox("自動", 90, 140, 80, 0)) hovered = kFormAuto;
  if (DrawLabelBox("この師団内容を登録", 5, 185, 155, 0)) hovered = kFormRegister;
  if (DrawLabelBox("登録師団から選択", 5, 230, 155, 0)) hovered = kFormTakeBack;
  DrawWindowFrame(260, 5, 190, 245, -1);
  DrawTextItem(275, 20, "Item", -1);
  const int country = CurrentCountry;
  for (int r = 0; r < kFormationItems; r++) {
    const int ry = 40 + 20 * r;
    const int slot = items[r];
    const int valid = IsCountryId(country) && slot >= 0 && slot < kStorehouseUsedSlots;
    const int item = valid ? Storehouses[country].Slots[slot].ItemId : 0;
    DrawSmallItemIcon(item, 270, ry - 6);
    const char* name = valid ? StorehouseItemNames[country].Names[slot].Text : ItemNames[0].Text;
    if (DrawTextItem(295, ry, name, 0)) hovered = kFormItem + r;
  }
  const char* help = FormationHelp(hovered, leader);
  if (help != nullptr) DrawHelpBox(help, 5, 290);
  return hovered;
}

}  // namespace

// A candidate is greyed when he is not a character or is already one of the five entries,
// including the entry being replaced. Only slots 1..4 add the Kind 3 leader rule and refuse the
// sovereign of the candidate's country, so the leader slot accepts both.
int IsFormationCandidateGreyed(const int* members, int slot, int character) {
  if (!IsCharacterId(character)) return 1;
  for (int i = 0; i < 5; i++) {
    if (members[i] == character) return 1;
  }
  if (slot >= 1 && slot <= 4) {
    if (IsCommon(members[0]) && !IsCommon(character)) return 1;
    const int country = CharacterStates[character].Country;
    if (IsCountryId(country) && Countries[country].Sovereign == character) return 1;
  }
  return 0;
}

// Candidates have a PersonalId and Status 1, belong to the current country and are in no division.
// At most capacity - 1 rows are filled, so the zeroed last row stays zero.
void ChooseFormationMember(int slot, int* members) {
  if (slot < 0 || slot > 4) return;
  static ListEntry rows[kCharacterListCapacity];
  std::memset(rows, 0, sizeof rows);
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
    const CharacterState& s = CharacterStates[c];
    if (CharacterProfiles[c].PersonalId == 0 || s.Status != 1 || s.Country != CurrentCountry ||
        s.Division != 0)
      continue;
    rows[n][0] = c;
    rows[n][1] = IsFormationCandidateGreyed(members, slot, c);
    n++;
  }
  MoveMouse(10, 30);
  ListState state{};
  // The list is sorted three times in turn, by keys 14, 13 and 30. The last sort gets the leader's
  // base in word 4, or 0 when there is no leader.
  state.Words[2] = 14;
  SortCharacterList(rows, &state);
  state.Words[2] = 13;
  SortCharacterList(rows, &state);
  state.Words[2] = 30;
  state.Words[4] = IsCharacterId(members[0]) ? CharacterStates[members[0]].Base : 0;
  SortCharacterList(rows, &state);
  const int chosen = RunCharacterListScreen(rows, &state);
  // The rule is checked again on the returned character, so choosing a greyed row changes nothing.
  if (IsCharacterId(chosen) && !IsFormationCandidateGreyed(members, slot, chosen))
    members[slot] = chosen;
}

void ChooseFormationItem(int row, int* items) {
  if (row < 0 || row >= kFormationItems) return;
  static ListEntry entries[kItemListCapacity];
  // Every row except this one marks its slot as taken. This row's current item stays choosable,
  // while items held by other rows are greyed.
  ListStorehouseEntries(entries, CurrentCountry, items, kFormationItems, row);
  SortItemListByType(entries);
  MoveMouse(50, 30);
  ListState state{};
  state.Words[5] = 1;
  const int chosen = RunItemListScreen(entries, &state, &ItemNames[0], &ItemTemplates[0]);
  // Word 3 of an entry is the storehouse slot. An entry taken by another row leaves this row as it
  // was, and -2 empties the row to -1.
  if (chosen >= 0 && entries[chosen][1] == 0) items[row] = entries[chosen][3];
  if (chosen == -2) items[row] = -1;
}

// Rows are filled in order, each taking the lowest matching slot. IsSlotChosen sees the rows
// already set in this pass, so two rows never take one slot. Example: with id 10 in slots 3 and 7
// and no rows chosen, row 0 takes 3, row 1 takes 7 and row 2 keeps its old value. A row with no
// match keeps its value.
void FillFormationItemRows(int* items) {
  const int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  for (int r = 0; r < 8; r++) {
    for (int s = 0; s < kStorehouseUsedSlots; s++) {
      const int id = Storehouses[country].Slots[s].ItemId;
      if (id <= 0 || IsSlotChosen(items, s)) continue;
      int fits = 0;
      for (int want : kAutoRows[r].Ids) fits |= want > 0 && want == id;
      if (!fits) continue;
      items[r] = s;
      break;
    }
  }
}

// The hook runs with mode 1 and base 0. The storehouse is compacted before the rows are filled by
// slot number.
void AutoFormation(int* members, int* items) {
  if (PickDivisionMembersHook != nullptr) PickDivisionMembersHook(members, items, 1, 0);
  if (IsCountryId(CurrentCountry)) CompactStorehouse(CurrentCountry);
  FillFormationItemRows(items);
}

void RunDivisionFormationScreen() {
  int members[kFormationMembers] = {};
  int items[kFormationItems];
  for (int& r : items) r = -1;
  MoveMouse(25, 25);
  const int country = CurrentCountry;
  // The screen refuses before any frame when no division record is free, the country is invalid,
  // or its DivisionCount has reached DivisionCap.
  if (FindFreeDivisionSlot() == 0 || !IsCountryId(country) ||
      Countries[country].DivisionCount >= Countries[country].DivisionCap) {
    PlaySoundEffect(0, 0, Settings.SoundOff);
    ShowNotice("これ以上師団を作る事はできません。");
    return;
  }
  // The rows hold storehouse slots: compacted once here, the slots stay put
  // while the screen runs.
  CompactStorehouse(country);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    const int hovered = DrawFormation(members, items);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return;
    }
    // A left click on nothing is ignored. The cursor position is saved so it can return there
    // after a sub-screen.
    if (!WasMouseClicked(0, kClickOnce) || hovered == 0) continue;
    PlayUiSound(kSoundDecide);
    const int backX = MousePosition[0], backY = MousePosition[1];
    if (hovered >= kFormName && hovered < kFormName + 5) {
      RunCharacterDetailScreen(members[hovered - kFormName], 1);
    } else if (hovered >= kFormChange && hovered < kFormChange + 5) {
      ChooseFormationMember(hovered - kFormChange, members);
    } else if (hovered == kFormRemove) {
      for (int i = 0; i < 5; i++) members[i] = 0;
    } else if (hovered > kFormRemove && hovered < kFormRemove + 5) {
      members[hovered - kFormRemove] = 0;
    } else if (hovered >= kFormItem && hovered < kFormItem + kFormationItems) {
      ChooseFormationItem(hovered - kFormItem, items);
    } else if (hovered == kFormCreate) {
      // The screen closes after "決定" whatever CreateDivision returns.
      CreateDivision(members, items);
      return;
    } else if (hovered == kFormAuto) {
      AutoFormation(members, items);
    } else if (hovered == kFormRegister) {
      RunFormationRegistry(members, items, 0);
    } else if (hovered == kFormTakeBack) {
      RunFormationRegistry(members, items, 1);
    }
    if (QuitFlag != 0) return;
    // When MouseMoveOff is 1, the cursor stays where the sub-screen left it.
    if (Settings.MouseMoveOff != 1) MoveMouse(backX, backY);
  }
}

void MoveDivisionCommand(int division) {
  if (!IsDivisionId(division)) return;
  // The destination is chosen for the leader. An invalid pick cancels the move without a sound.
  const int base = ChooseDestinationBase(Divisions[division].Members[0]);
  if (!IsBaseId(base)) return;
  MoveDivisionToBase(division, base);
  if (CurrentCountry == ScenarioState.PlayerCountry) PlaySoundEffect(14, 0, Settings.SoundOff);
}
