#include "quest/quest_tavern.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_hooks.h"
#include "roster/character_detail.h"
#include "roster/roster_rules.h"
#include "story/registration.h"

namespace {

constexpr int kGreyed = 1;
constexpr int kListView = 1;  // class, level, Hp, Ap, the six stats, Life and cost

int IsCreatedKind(int character) {
  const int kind = CharacterProfiles[character].Kind;
  return kind == 1 || kind == 2;
}

void ClearList(ListEntry* list) {
  std::memset(list, 0, sizeof(ListEntry) * kCharacterListCapacity);
}

// Shows the list sorted, from the pointer at (10, 30); the chosen character,
// or 0 or less when the player left.
int ShowList(ListEntry* list, ListState* view) {
  MoveMouse(10, 30);
  view->Words[3] = kListView;
  SortCharacterList(list, view);
  return RunCharacterListScreen(list, view);
}

void ReloadPartyFaces(int party) {
  if (QuestHooks.LoadDivisionFaces != nullptr) QuestHooks.LoadDivisionFaces(party);
}

// Disbands a party whose leader leaves; 0 when it could not be disbanded.
int DisbandQuestParty(int party) {
  DisbandDivision(party);
  if (ScenarioState.OperatedParty == party) ScenarioState.OperatedParty = 0;
  RecountCountryResources(1);
  return Divisions[party].Members[0] == 0;
}

}  // namespace

int IsCreatedCharacterInPlay(int character) {
  return IsCharacterId(character) && CharacterStates[character].Status > 0 &&
         IsCreatedKind(character);
}

int CountCreatedCharacters() {
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId; c++)
    n += CharacterProfiles[c].PersonalId > 0 && IsCreatedKind(c);
  return n;
}

void BuildCreatedCharacterList(ListEntry* list, int mode) {
  ClearList(list);
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
    if (!IsCreatedCharacterInPlay(c)) continue;
    list[n][0] = c;
    if (mode == kCreatedListRegister && FindRegistryEntry(c) > 0) list[n][1] = kGreyed;
    n++;
  }
}

void BuildPartyMemberList(int party, int mode, ListEntry* list) {
  ClearList(list);
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
    if (!IsCreatedCharacterInPlay(c)) continue;
    const int division = CharacterStates[c].Division;
    if (mode == kPartyMemberRemove && (division != party || party <= 0)) continue;
    list[n][0] = c;
    if (mode == kPartyMemberAdd && division > 0) list[n][1] = kGreyed;
    n++;
  }
}

int PlaceCreatedCharacter(int workSlot) {
  if (!IsCharacterId(workSlot)) return 0;
  const int id = FindFreeCharacterSlot();
  if (!IsCharacterId(id) || id == workSlot) return 0;
  CopyCharacter(id, workSlot);
  CharacterState& s = CharacterStates[id];
  s.Status = 1;
  s.Country = kQuestGuild;
  s.Cell = kQuestTownCell;
  s.Base = kQuestTownBase;
  s.Life = 2;
  s.Division = 0;
  s.DivisionSlot = 0;
  s.Position = 0;
  RecountCountryResources(1);
  return id;
}

int AddPartyMember(int party, int character) {
  if (!IsDivisionId(party) || !IsCharacterId(character)) return 0;
  Division& d = Divisions[party];
  int slot = -1;
  for (int j = 0; j < 5 && slot < 0; j++)
    if (d.Members[j] == 0) slot = j;
  if (slot < 0) return 0;
  CharacterState& s = CharacterStates[character];
  s.Division = party;
  s.DivisionSlot = slot;
  s.Position = 0;
  d.Members[slot] = character;
  AssignMemberPosition(party, character);
  RecountCountryResources(1);
  ReloadPartyFaces(party);
  return 1;
}

int RemovePartyMember(int party, int character) {
  if (!IsDivisionId(party) || !IsCharacterId(character)) return 0;
  CharacterState& s = CharacterStates[character];
  const int slot = s.DivisionSlot;
  if (s.Division != party || slot <= 0 || slot >= kDivisionMembers ||
      Divisions[party].Members[slot] != character)
    return 0;
  s.Division = 0;
  s.DivisionSlot = 0;
  s.Position = 0;
  Divisions[party].Members[slot] = 0;
  ResetDivisionPositions(party);
  RecountCountryResources(1);
  ReloadPartyFaces(party);
  return 1;
}

int AddOrRemovePartyMember(int party, int mode) {
  static ListEntry list[kCharacterListCapacity];
  ListState view{};
  for (;;) {
    BuildPartyMemberList(party, mode, list);
    const int c = ShowList(list, &view);
    if (c < 1 || !IsCharacterId(c)) return 0;
    if (mode == kPartyMemberAdd) return AddPartyMember(party, c) ? c : 0;
    if (CharacterStates[c].DivisionSlot > 0) return RemovePartyMember(party, c) ? c : 0;
    const int x = MousePosition[0], y = MousePosition[1];
    if (AskYesNo("パーティ解散になりますがよろしいですか？")) {
      DisbandQuestParty(party);
      ReloadPartyFaces(party);
      return c;
    }
    MoveMouse(x, y);
    Sleep(30);
    if (QuitFlag != 0) return 0;
  }
}

int RunCreatedCharacterList(int mode) {
  static ListEntry list[kCharacterListCapacity];
  ListState view{};
  for (;;) {
    BuildCreatedCharacterList(list, mode);
    const int c = ShowList(list, &view);
    if (c < 1 || !IsCharacterId(c)) return c < 1 ? c : 0;
    const int x = MousePosition[0], y = MousePosition[1];
    switch (mode) {
      case kCreatedListEdit:
        // TODO(stub): the character editor's edit mode lands next.
        RunCharacterDetailScreen(c, 1);
        break;
      case kCreatedListRegister:
        if (ChooseRegistrySlot(c, 1) == 1) {
          CharacterProfiles[c].Kind = 2;
          RecountCountryResources(1);
        }
        break;
      default:
        RunCharacterDetailScreen(c, 1);
        break;
    }
    MoveMouse(x, y);
    if (QuitFlag != 0) return 0;
    Sleep(30);
  }
}

void RunTavern() {}
