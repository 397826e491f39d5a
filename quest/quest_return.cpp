/*
 * Starts and ends the operated party's exploration of the quest cave, and handles music and
 * encounters when the party moves between floors. RunExplorationStart offers two starts: from the
 * entrance, or from the relay point stored in event flags 9 and 10. StartPartyExploration writes
 * the party and the cave into ExplorationState before any map load, because the load hook reads
 * them from there. Mode 0 stops at the dungeon-entry scene with only the rooms loaded; mode 1 also
 * loads the full map at the relay floor and room and enters the dungeon scene. ReturnPartyToTown
 * restores the members and the town state. UpdateDungeonFloorMusic changes the track at band edges
 * and renews encounters on every third call.
 */
#include "quest/quest_return.h"

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "model/country_ops.h"
#include "model/exploration_state.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_hooks.h"
#include "quest/quest_party.h"
#include "quest/quest_tavern.h"
#include "quest/quest_town.h"
#include "roster/roster_rules.h"

namespace {

// Each member holding this skill adds 2 to the party's Rp on entry: the base is 5, so two holders
// give 9.
constexpr int kSkillRecovery = 86;  // 2 more Rp on entry
constexpr int kRelayFloorFlag = 9, kRelayRoomFlag = 10;
// A relay point is valid for floor 0..19 and room 1..195; flag 10 at 0 means there is no relay,
// even with a valid floor.
constexpr int kCaveFloors = 20, kCaveRooms = 196;

// Any other non-zero hover from the screen is taken as a member card and opened.
enum ExplorationCode { kFromEntrance = 1, kFromRelay = 2 };

constexpr QuestMenuEntry kExplorationEntries[] = {
    {kFromEntrance, "探索開始", 190, 375, "探索を開始します。"},
    {kFromRelay, "中継地点", 295, 375, "中継地点から開始します。"},
};

int ExplorationEntryGreyed(int code) { return code == kFromRelay && !HasRelayPoint(); }

int QuestTownCell() {
  const int cell = Bases[kQuestTownBase].Cell;
  // Gives 0 when the town base's cell is not a map cell.
  return IsMapCell(cell) ? cell : 0;
}

void RenewCaveEncounters() {
  if (QuestHooks.RenewDungeonEncounters != nullptr) QuestHooks.RenewDungeonEncounters(kQuestCave);
}

int LoadCaveMap(int mapOnly) {
  // Returns 0 without loading anything when the hook is unset.
  return QuestHooks.LoadDungeonMap != nullptr ? QuestHooks.LoadDungeonMap(mapOnly) : 0;
}

}  // namespace

int HasRelayPoint() {
  const int floor = EventFlags[kRelayFloorFlag], room = EventFlags[kRelayRoomFlag];
  return floor >= 0 && floor < kCaveFloors && room >= 1 && room < kCaveRooms;
}

void RunExplorationStart() {
  MoveMouse(215, 395);
  // Starting moves SceneId away from the quest town, so the loop ends after a start.
  while (SceneId == kSceneQuestTown && QuitFlag == 0 && BeginFrame(0, 5)) {
    int hover = DrawQuestScreenBase();
    hover = DrawQuestMenu(kExplorationEntries,
                          sizeof kExplorationEntries / sizeof kExplorationEntries[0],
                          ExplorationEntryGreyed, hover);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(kSoundCancel, 0, Settings.SoundOff);
      return;
    }
    // Hover 0 means nothing is under the pointer.
    if (!WasMouseClicked(0, kClickOnce) || hover == 0) continue;
    PlaySoundEffect(kSoundDecide, 0, Settings.SoundOff);
    const int x = MousePosition[0], y = MousePosition[1];
    if (hover == kFromEntrance) {
      StartPartyExploration(0);
    } else if (hover == kFromRelay) {
      PlaySoundEffect(38, 0, Settings.SoundOff);
      StartPartyExploration(1);
    } else {
      OpenQuestMemberCard(hover, 0);
    }
    MoveMouse(x, y);
  }
}

void StartPartyExploration(int mode) {
  const int party = ScenarioState.OperatedParty;
  // Needs a valid operated division with a character in leader slot 0; mode 1 also needs a valid
  // relay point, and otherwise nothing changes.
  if (!IsDivisionId(party) || !IsCharacterId(Divisions[party].Members[0])) return;
  if (mode == 1 && !HasRelayPoint()) return;
  Division& d = Divisions[party];
  const int cell = QuestTownCell();
  // The exploring division and the dungeon are written before LoadCaveMap because the loader reads
  // the dungeon from ExplorationState; the rooms are loaded before the encounters are renewed on
  // them.
  ExplorationState[kExplorationExploringDivision] = party;
  SceneId = kSceneDungeonEntry;
  ExplorationState[kExplorationCurrentDungeon] = kQuestCave;
  LoadCaveMap(1);
  RenewCaveEncounters();
  d.Rp = 5;
  for (int m : d.Members) {
    if (!IsCharacterId(m)) continue;
    CharacterStates[m].Status = 3;
    if (CountCharacterSkill(m, kSkillRecovery) > 0) d.Rp += 2;
  }
  // Only the relay start fades out here; the entrance start leaves the scene at dungeon entry with
  // no transition.
  if (mode == 1) {
    PlayTransitionOut();
    FadeOutMusic(0, 0);
  }
  Bases[kQuestTownBase].DungeonId = kQuestCave;
  d.Cell = cell;
  ScenarioState.UnlimitedSteps = 1;
  d.Status = kDivisionInDungeon;
  if (mode == 1) {
    // The floor and room are set before the full load so that the map and the camera open on the
    // relay floor and room.
    CurrentFloor = d.Floor = EventFlags[kRelayFloorFlag];
    d.FloorCell = EventFlags[kRelayRoomFlag];
    ExplorationState[kExplorationDungeonMapCell] = cell;
    LoadCaveMap(0);
    if (QuestHooks.CenterDungeonCamera != nullptr) QuestHooks.CenterDungeonCamera(d.FloorCell);
    SceneId = kSceneDungeon;
    BackgroundMode = kBackgroundDungeon;
  }
  RecountCountryResources(1);
  if (mode == 1) {
    PlayContextMusic(kMusicSituation, 0);
    PlayTransitionIn();
  }
}

void ReturnPartyToTown() {
  // Read before the first 20 exploration entries are cleared below, since that clearing erases it.
  const int party = ExplorationState[kExplorationExploringDivision];
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  if (QuestHooks.ClearAllEffects != nullptr) QuestHooks.ClearAllEffects();
  if (QuestHooks.ReleaseDungeonTileset != nullptr) QuestHooks.ReleaseDungeonTileset();
  // A defeated party empties the current country's fund.
  if (IsDivisionId(party) && IsDivisionDefeated(party) && IsCountryId(CurrentCountry))
    Countries[CurrentCountry].Fund = 0;
  if (IsDivisionId(party)) {
    for (int m : Divisions[party].Members) {
      if (!IsCharacterId(m)) continue;
      CharacterState& s = CharacterStates[m];
      // Every member comes back with status 1, full Hp and Ap, and Life 2.
      s.Status = 1;
      s.Hp = s.MaxHp;
      s.Ap = s.MaxAp;
      s.Life = 2;
    }
  }
  for (int i = 0; i < 20; i++) ExplorationState[i] = 0;
  ScenarioState.InDungeon = 0;
  LoadQuestTownBackdrops();
  SceneId = kSceneQuestTown;
  BackgroundMode = kBackgroundQuestTown;
  if (IsDivisionId(party)) {
    Division& d = Divisions[party];
    d.Status = kDivisionInBase;
    d.Floor = 0;
    d.FloorCell = 0;
    d.Cell = QuestTownCell();
    d.HomeBase = kQuestTownBase;
  }
  RecountCountryResources(1);
  PlayContextMusic(kMusicSituation, 0);
  PlayTransitionIn();
}

void UpdateDungeonFloorMusic() {
  const int floor = CurrentFloor;
  // These are the last floor of each five-floor band and the first floor of the next; on them the
  // track changes only when the chosen one differs from the one playing.
  const bool bandEdge = floor == 4 || floor == 5 || floor == 9 || floor == 10 || floor == 14 ||
                        floor == 15 || floor == 19;
  if (bandEdge && ChooseContextTrack(kMusicSituation) != MusicState.CurrentTrack) {
    FadeOutMusic(0, 0);
    LoadCaveMap(0);
    PlayContextMusic(kMusicSituation, 0);
  }
  int& count = ExplorationState[kExplorationFloorChangeCount];
  // Counts 1, 2, 0 and repeats, so every third call renews the encounters; a return to town clears
  // the count, so the third call after that renews.
  count = count >= 2 ? 0 : count + 1;
  if (count == 0) RenewCaveEncounters();
}
