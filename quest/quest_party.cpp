#include "quest/quest_party.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/country_ops.h"
#include "model/exploration_state.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "quest/quest_hooks.h"
#include "quest/quest_return.h"
#include "quest/quest_town.h"
#include "roster/character_detail.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "roster/role_fitness.h"
#include "roster/roster_rules.h"

namespace {

// Hover codes of the forming screen.
constexpr int kRowName = 1;     // 1..5
constexpr int kRowChange = 11;  // 11..15
constexpr int kRowClear = 21;   // 21..25
constexpr int kDecide = 30;

int RowY(int row) { return row == 0 ? 20 : 25 + 20 * row; }

void LoadFaces(int party) {
  if (QuestHooks.LoadDivisionFaces != nullptr) QuestHooks.LoadDivisionFaces(party);
}

int IsDrafted(const int draft[kPartyDraftEntries], int character) {
  for (int e = 0; e < kPartyDraftEntries; e++) {
    if (draft[e] == character) return 1;
  }
  return 0;
}

const char* FormationHelp(int code, int hasLeader) {
  if (code >= kRowName && code < kRowName + kPartyDraftEntries) return "キャラの情報を確認します。";
  if (code >= kRowChange && code < kRowChange + kPartyDraftEntries)
    return "パーティのキャラを変更します。";
  if (code >= kRowClear && code < kRowClear + kPartyDraftEntries) return "パーティから外します。";
  if (code == kDecide) return "パーティを作成します。";
  return hasLeader ? nullptr : "パーティリーダーを設定してください。";
}

// The forming screen's window; the hovered code, else 0.
int DrawFormation(const int draft[kPartyDraftEntries]) {
  DrawSceneBackground();
  DrawQuestFooter();
  DrawWindowFrame(5, 5, 255, 135, -1);
  DrawTextItem(20, 20, "L", -1);
  const int hasLeader = IsCharacterId(draft[0]);
  int hover = 0;
  for (int r = 0; r < kPartyDraftEntries; r++) {
    const int y = RowY(r);
    const int c = draft[r];
    if (IsCharacterId(c)) {
      if (DrawTextItem(30, y, CharacterNames[c].Text, 0)) hover = kRowName + r;
    } else {
      DrawTextItem(30, y, "----", 1);
    }
    const int changeGrey = r > 0 && !hasLeader;
    if (DrawTextItem(175, y, "変更", changeGrey ? 1 : 0) && !changeGrey) hover = kRowChange + r;
    const int clearGrey = r == 0 ? !hasLeader : !IsCharacterId(c);
    if (DrawTextItem(215, y, "解除", clearGrey ? 1 : 0) && !clearGrey) hover = kRowClear + r;
  }
  if (DrawLabelBox("決定", 5, 140, 80, hasLeader ? 0 : 1) && hasLeader) hover = kDecide;
  const char* help = FormationHelp(hover, hasLeader);
  if (help != nullptr) DrawHelpBox(help, 5, 290);
  return hover;
}

int CountFreeQuestStoreSlots(int country) {
  int free = 0;
  for (int s = 0; s < kQuestStorehouseSlots; s++) free += Storehouses[country].Slots[s].ItemId == 0;
  return free;
}

}  // namespace

void RunPartyCommandMenu(int party) {
  if (SceneId == kSceneReturnToTitle) return;
  RunDivisionCommandMenu(party);
}

int PickFormationMember(int entry, int draft[kPartyDraftEntries]) {
  if (entry < 0 || entry >= kPartyDraftEntries) return 0;
  static ListEntry rows[kCharacterListCapacity];
  std::memset(rows, 0, sizeof rows);
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
    const CharacterState& s = CharacterStates[c];
    const int kind = CharacterProfiles[c].Kind;
    if (s.Status != 1 || s.Country != CurrentCountry || s.Division >= 1) continue;
    if (kind != 1 && kind != 2) continue;
    rows[n][0] = c;
    rows[n][1] = IsDrafted(draft, c);
    n++;
  }
  if (Settings.MouseMoveOff != 1) MoveMouse(10, 30);
  ListState state{};
  state.Words[3] = 0;
  state.Words[2] = 14;
  SortCharacterList(rows, &state);
  state.Words[2] = 13;
  SortCharacterList(rows, &state);
  state.Words[2] = 30;
  state.Words[4] = IsCharacterId(draft[0]) ? CharacterStates[draft[0]].Base : 0;
  SortCharacterList(rows, &state);
  const int chosen = RunCharacterListScreen(rows, &state);
  if (!IsCharacterId(chosen) || IsDrafted(draft, chosen)) return 0;
  draft[entry] = chosen;
  return chosen;
}

int CreateParty(const int draft[kPartyDraftEntries]) {
  const int leader = draft[0];
  if (!IsCharacterId(leader)) return 0;
  const int party = FindFreeDivisionSlot();
  if (party < 1) {
    PlaySoundEffect(kSoundRefuse, 0, Settings.SoundOff);
    ShowNotice("これ以上パーティを作る事はできません。");
    return 0;
  }
  const CharacterState& head = CharacterStates[leader];
  Division& d = Divisions[party];
  for (int slot = 0; slot < kPartyDraftEntries; slot++) {
    const int c = draft[slot];
    if (!IsCharacterId(c)) continue;
    d.Members[slot] = c;
    CharacterState& s = CharacterStates[c];
    s.Division = party;
    s.DivisionSlot = slot;
    s.Position = slot + 1;
    s.Cell = head.Cell;
    s.Base = head.Base;
  }
  d.Country = head.Country;
  d.HomeBase = head.Base;
  d.Cell = IsBaseId(head.Base) ? Bases[head.Base].Cell : 0;
  d.Status = kDivisionInBase;
  PlaySoundEffect(10, 0, Settings.SoundOff);
  CharacterStates[leader].Position = IsFitForDivisionRole(leader, kRoleFront) ? 1 : 6;
  RecountCountryResources(1);
  if (ScenarioState.OperatedParty == 0 ||
      AskYesNo("現在の操作パーティをこのパーティにしますか？")) {
    ScenarioState.OperatedParty = party;
    LoadFaces(party);
  }
  return party;
}

int RunPartyFormation() {
  int draft[kPartyDraftEntries] = {};
  if (Settings.MouseMoveOff != 1) MoveMouse(25, 25);
  if (FindFreeDivisionSlot() < 1) {
    PlaySoundEffect(kSoundRefuse, 0, Settings.SoundOff);
    ShowNotice("これ以上パーティを作る事はできません。");
  }
  while (QuitFlag == 0 && BeginFrame(0, 5)) {
    const int hover = DrawFormation(draft);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(kSoundCancel, 0, Settings.SoundOff);
      return 0;
    }
    if (!WasMouseClicked(0, kClickOnce) || hover == 0) continue;
    PlaySoundEffect(kSoundDecide, 0, Settings.SoundOff);
    const int x = MousePosition[0], y = MousePosition[1];
    if (hover >= kRowName && hover < kRowName + kPartyDraftEntries) {
      RunCharacterDetailScreen(draft[hover - kRowName], 0);
    } else if (hover >= kRowChange && hover < kRowChange + kPartyDraftEntries) {
      PickFormationMember(hover - kRowChange, draft);
    } else if (hover == kRowClear) {
      for (int& e : draft) e = 0;
    } else if (hover > kRowClear && hover < kRowClear + kPartyDraftEntries) {
      draft[hover - kRowClear] = 0;
    } else if (hover == kDecide) {
      if (CreateParty(draft) > 0) return 1;
    }
    if (Settings.MouseMoveOff != 1) MoveMouse(x, y);
  }
  return 0;
}

void DisbandParty(int party) {
  if (!IsDivisionId(party)) return;
  Division& d = Divisions[party];
  const int guild = IsCountryId(d.Country) ? d.Country : CurrentCountry;
  if (!IsCountryId(guild)) return;
  ItemRecord* items = DivisionItemSets[party].Slots;
  ItemName* names = DivisionItemNameSets[party].Names;
  int held = 0;
  for (int s = 0; s < kDivisionUsedItemSlots; s++) held += items[s].ItemId > 0;
  if (held > CountFreeQuestStoreSlots(guild)) {
    ShowNotice("倉庫のアイテムがいっぱいです。パーティのアイテムを処分して下さい。");
    return;
  }
  int next = 0;
  for (int s = 0; s < kQuestStorehouseSlots; s++) {
    if (Storehouses[guild].Slots[s].ItemId != 0) continue;
    while (next < kDivisionUsedItemSlots && items[next].ItemId <= 0) next++;
    if (next >= kDivisionUsedItemSlots) break;
    StorehouseItemNames[guild].Names[s] = names[next];
    std::memcpy(&Storehouses[guild].Slots[s], &items[next], kItemRecordCopiedBytes);
    ClearItem(&names[next], &items[next]);
  }
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int c = d.Members[slot];
    d.Members[slot] = 0;
    if (!IsCharacterId(c)) continue;
    CharacterStates[c].Division = 0;
    CharacterStates[c].DivisionSlot = 0;
  }
  d.Status = kDivisionFree;
  ScenarioState.OperatedParty = 0;
  RecountCountryResources(1);
}

void ChangeOperatedParty() {
  const int old = ScenarioState.OperatedParty;
  static ListEntry rows[kDivisionListCapacity];
  std::memset(rows, 0, sizeof rows);
  int n = 0;
  for (int p = 1; p <= kMaxDivisionId && n < kDivisionListCapacity - 1; p++) {
    if (Divisions[p].Members[0] <= 0 || (old > 0 && p == old)) continue;
    rows[n++][0] = p;
  }
  MoveMouse(30, 40);
  ListState state{};
  state.Words[2] = 13;
  state.Words[3] = 1;
  SortDivisionList(rows, &state);
  const int chosen = RunDivisionListScreen(rows, &state);
  if (!IsDivisionId(chosen) || !IsCharacterId(Divisions[chosen].Members[0])) return;
  ScenarioState.OperatedParty = chosen;
  LoadFaces(chosen);
  const int oldStatus = IsDivisionId(old) ? Divisions[old].Status : 0;
  const Division& d = Divisions[chosen];
  if (d.Status == oldStatus && d.Status != kDivisionInDungeon) return;
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  if (d.Status == kDivisionInDungeon) {
    ReleaseQuestTownBackdrops();
    ScenarioState.UnlimitedSteps = 1;
    CurrentFloor = d.Floor;
    ExplorationState[kExplorationExploringDivision] = chosen;
    ExplorationState[kExplorationCurrentDungeon] = kQuestCave;
    ExplorationState[kExplorationDungeonMapCell] = d.Cell;
    if (QuestHooks.LoadDungeonMap != nullptr) QuestHooks.LoadDungeonMap(0);
    if (QuestHooks.CenterDungeonCamera != nullptr) QuestHooks.CenterDungeonCamera(d.FloorCell);
    SceneId = kSceneDungeon;
    BackgroundMode = kBackgroundDungeon;
  } else {
    ScenarioState.InDungeon = 0;
    if (QuestHooks.ReleaseDungeonTileset != nullptr) QuestHooks.ReleaseDungeonTileset();
    LoadQuestTownBackdrops();
    SceneId = kSceneQuestTown;
    BackgroundMode = kBackgroundQuestTown;
  }
  PlayContextMusic(kMusicSituation, 0);
  PlayTransitionIn();
}
