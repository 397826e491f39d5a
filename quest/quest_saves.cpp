/*
 * Writes and reads the quest mode's save, and puts the game back into the saved scene.
 * SaveQuestGame stores the scene, map view and scroll in ScenarioState, writes the slot tables,
 * then writes the settings, the system record and the registry records of created characters,
 * showing progress between steps. LoadQuestGame checks the save and reads the tables. It then
 * recalculates every character, reloads the linked ones from the registry, and RestoreQuestScene
 * repairs the country, party and scene.
 */
#include "quest/quest_saves.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/exploration_state.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/system_files.h"
#include "model/world_tables.h"
#include "quest/quest_hooks.h"
#include "quest/quest_town.h"
#include "story/registration.h"

namespace {

// Registry slots (200..279) of the created characters in play, marked.
void CollectLinkedSlots(bool (&linked)[kRegisteredSlotCount]) {
  // Cleared first, so a slot stays unmarked unless a created character (kind 1 or 2) is found in
  // it. A registry answer outside the first..last entry range marks nothing.
  for (bool& l : linked) l = false;
  for (int c = 1; c <= kMaxCharacterId; c++) {
    const int kind = CharacterProfiles[c].Kind;
    if (kind != 1 && kind != 2) continue;
    const int slot = FindRegistryEntry(c);
    if (slot >= kFirstRegisteredEntry && slot <= kLastRegisteredEntry)
      linked[slot - kFirstRegisteredEntry] = true;
  }
}

// Each linked created character takes its registry slot again, keeping the
// level, Hp and Ap of the save.
void RefreshLinkedCharacters() {
  for (int c = 1; c <= kMaxCharacterId; c++) {
    const int kind = CharacterProfiles[c].Kind;
    if (kind != 1 && kind != 2) continue;
    const int slot = FindRegistryEntry(c);
    if (slot == 0) continue;
    CharacterState& s = CharacterStates[c];
    // Level is put back before RecalculateCharacter so that the derived values follow the saved
    // level. Hp and Ap are written after it, so the saved values are the ones that remain.
    const int level = s.Level, hp = s.Hp, ap = s.Ap;
    LoadCharacterFromRegistry(slot, c, 2);
    s.Level = level;
    RecalculateCharacter(c, 0);
    s.Hp = hp;
    s.Ap = ap;
  }
}

// The saved scene, kept to the town and the dungeon; a dungeon save whose
// exploration cannot resume comes back in the town.
void RestoreQuestScene() {
  const int player = ScenarioState.PlayerCountry;
  // An unknown player country falls back to country 1. The operated party drops to 0 when it is
  // not a division, has no valid first member, or belongs to another country.
  CurrentCountry = IsCountryId(player) ? player : 1;
  ScenarioState.PlayerCountry = CurrentCountry;
  const int party = ScenarioState.OperatedParty;
  if (!IsDivisionId(party) || !IsCharacterId(Divisions[party].Members[0]) ||
      Divisions[party].Country != CurrentCountry)
    ScenarioState.OperatedParty = 0;

  // Only a saved dungeon scene comes back as itself; any other scene returns as the town. Any map
  // view mode other than 1 returns as 0.
  SceneId = ScenarioState.SavedSceneId == kSceneDungeon ? kSceneDungeon : kSceneQuestTown;
  BackgroundMode = SceneId == kSceneDungeon ? kBackgroundDungeon : kBackgroundQuestTown;
  MapViewMode = ScenarioState.SavedMapViewMode == 1 ? 1 : 0;
  MapScrollX = ScenarioState.SavedMapScrollX;
  MapScrollY = ScenarioState.SavedMapScrollY;
  ClampMapScroll();

  if (SceneId == kSceneDungeon) {
    const int division = ExplorationState[kExplorationExploringDivision];
    const bool guildParty = IsDivisionId(division) && Divisions[division].Country == CurrentCountry;
    // The dungeon resumes only for a division of the current country, and only when the resume
    // hook exists and reports success. In that case the town's backdrops and faces are not loaded
    // here.
    if (guildParty && QuestHooks.ResumeExploration != nullptr && QuestHooks.ResumeExploration())
      return;
    std::memset(ExplorationState, 0, sizeof ExplorationState);
    ScenarioState.InDungeon = 0;
    SceneId = kSceneQuestTown;
    BackgroundMode = kBackgroundQuestTown;
  }
  LoadQuestTownBackdrops();
  if (ScenarioState.OperatedParty > 0 && QuestHooks.LoadDivisionFaces != nullptr)
    QuestHooks.LoadDivisionFaces(ScenarioState.OperatedParty);
}

}  // namespace

int IsQuestSaveLoadable() { return IsQuestSlotValid(); }

int SaveQuestGame() {
  FillSlotHeader();
  ScenarioState.SavedSceneId = SceneId;
  ScenarioState.SavedBackgroundMode = BackgroundMode;
  ScenarioState.SavedMapViewMode = MapViewMode;
  ScenarioState.SavedMapScrollX = MapScrollX;
  ScenarioState.SavedMapScrollY = MapScrollY;
  // SavedProgress takes Step before Step is reset below for the save's progress display.
  ScenarioState.SavedProgress = ProgressState.Step;

  RecordObtainedItems(CurrentCountry);

  ProgressState.Step = 0;
  ProgressState.Total = 47;
  ProgressState.Countdown = 1;
  ProgressState.Reload = 1;
  ProgressState.Decrement = 1;

  const int ok = WriteQuestSlotTables();
  if (ok) {
    WriteFileOrNotify("savedata\\save7\\kan.dat", &Settings, sizeof Settings);
    ShowProgress("セーブ中", 0);
    SystemRecord.QuestSaveExists = 1;
    SaveSystemRecords();
    RefreshAllRegisteredCharacters();
    bool linked[kRegisteredSlotCount];
    CollectLinkedSlots(linked);
    for (int i = 0; i < kRegisteredSlotCount; i++) {
      // Only the slots of created characters found by CollectLinkedSlots are written, numbered
      // from 1, so the slot kFirstRegisteredEntry goes out as 1. ShowProgress runs on every second
      // slot.
      if (linked[i]) WriteRegisteredCharacter(i + 1, RegistryRecordsOf(kFirstRegisteredEntry + i));
      if (i % 2 == 0) ShowProgress("セーブ中", 0);
    }
  }
  RunSceneFrames(0);
  ShowNotice(ok ? "セーブ完了" : "セーブに失敗しました");
  return ok;
}

int LoadQuestGame() {
  if (!IsQuestSaveLoadable()) {
    PlaySoundEffect(0, 1, Settings.SoundOff);
    // A failed check while the system record still says a save exists means the save is damaged;
    // otherwise there is none.
    if (SystemRecord.QuestSaveExists == 1) {
      ShowBrokenSetNotice(DamagedQuestSaveFile(), "このデータは壊れているためロードできません");
    } else {
      ShowNotice("セーブデータがありません");
    }
    return 0;
  }
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  if (!ReadQuestSlotTables()) {
    // The set breaks the world's rules: nothing of it was kept.
    PlayContextMusic(kMusicSituation, 0);
    PlayTransitionIn();
    PlaySoundEffect(0, 1, Settings.SoundOff);
    ShowNotice("このデータは壊れているためロードできません");
    return 0;
  }
  // All characters are recalculated before the linked ones reload from the registry, and the scene
  // is restored last.
  RecalculateAllCharacters(0);
  RefreshLinkedCharacters();
  RestoreQuestScene();
  PlayContextMusic(kMusicSituation, 0);
  PlayTransitionIn();
  return 1;
}
