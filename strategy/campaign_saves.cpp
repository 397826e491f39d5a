/*
 * Saves and loads a campaign slot around the slot-table writer and reader, keeping the scene,
 * background, map view, scroll and turn progress in ScenarioState. WriteCampaignSave copies
 * ScenarioState before changing it so that a failed write can roll back the stamp, the scene words
 * and the counter. ReadCampaignSave checks the slot, reads its tables, then rebuilds character and
 * country state before it restores the saved scene. Both reset turn progress and then set its step
 * from SavedProgress.
 */
#include "strategy/campaign_saves.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "effects/map_effects.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/system_files.h"
#include "model/world_tables.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "strategy/turn_scheduler.h"

// A counter read from a save stops at the top of its word.
static void CountUp(int32_t& counter) {
  // The increment saturates: a counter already at INT32_MAX stays there instead of wrapping
  // negative.
  if (counter < INT32_MAX) counter++;
}

int WriteCampaignSave(int index) {
  // An out-of-range slot returns 0 at once, with no progress display, notice or file write.
  if (index < 0 || index >= kSaveSlotCount) return 0;
  struct ScenarioState before = ScenarioState;
  FillSlotHeader();

  ScenarioState.SaveStamp = 100;
  ScenarioState.SavedSceneId = SceneId;
  ScenarioState.SavedBackgroundMode = BackgroundMode;
  ScenarioState.SavedMapViewMode = MapViewMode;
  ScenarioState.SavedMapScrollX = MapScrollX;
  ScenarioState.SavedMapScrollY = MapScrollY;
  // The current step is kept here because the lines below reuse ProgressState for the save's
  // progress display.
  ScenarioState.SavedProgress = ProgressState.Step;
  CountUp(ScenarioState.PlayStatistics[4]);

  RecordObtainedItems(CurrentCountry);

  ProgressState.Step = 0;
  ProgressState.Total = 7;
  ProgressState.Countdown = 1;
  ProgressState.Reload = 1;
  ProgressState.Decrement = 1;
  ShowProgress("セーブ中", 0);

  // Nonzero means the slot's tables were written; it is also the return value and chooses the
  // notice.
  int ok = WriteSlotTables(index);
  if (!ok) {
    ScenarioState = before;  // the saves counter counts only saves that were made
  } else {
    // The slot is saved; a system file that fails is reported on its own.
    WriteFileOrNotify("savedata\\save7\\kan.dat", &Settings, sizeof Settings);
    SaveSystemRecords();
  }

  ShowProgress("セーブ中", 0);
  ResetTurnProgress();
  ProgressState.Step = ScenarioState.SavedProgress;
  RunSceneFrames(0);
  ShowNotice(ok ? "セーブ完了" : "セーブに失敗しました");
  return ok;
}

// Words of the loaded state that choose scenes and views are kept in range.
static void RestoreSavedScene() {
  int scene = ScenarioState.SavedSceneId;
  // Only scenes 1, 2 and 21 are accepted. Any other saved value, such as 7, opens scene 1.
  SceneId = (scene == 1 || scene == 2 || scene == 21) ? scene : 1;
  int background = ScenarioState.SavedBackgroundMode;
  // Backgrounds 0..4 are kept and anything else becomes 1. Any view mode other than 1 becomes 0.
  BackgroundMode = (background >= 0 && background <= 4) ? background : 1;
  MapViewMode = ScenarioState.SavedMapViewMode == 1 ? 1 : 0;
  MapScrollX = ScenarioState.SavedMapScrollX;
  MapScrollY = ScenarioState.SavedMapScrollY;
  // The scroll is copied unchecked and then limited by ClampMapScroll.
  ClampMapScroll();
}

int ReadCampaignSave(int index) {
  // No state has been changed yet on this path, so only the sound and the notice naming the
  // damaged file are needed.
  if (!CheckSlotBeforeLoad(index)) {
    PlaySoundEffect(0, 1, Settings.SoundOff);
    ShowBrokenSetNotice(DamagedSlotFile(index), "このデータは壊れているためロードできません");
    return 0;
  }

  // The fade happens before the read, so a read failure must bring the music and the transition
  // back itself.
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  if (!ReadSlotTables(index)) {
    // The set breaks the world's rules: nothing of it was kept.
    PlayContextMusic(kMusicSituation, 0);
    PlayTransitionIn();
    PlaySoundEffect(0, 1, Settings.SoundOff);
    ShowNotice("このデータは壊れているためロードできません");
    return 0;
  }

  // Derived character and country values are rebuilt from the loaded tables before the player's
  // country is chosen.
  RelocateAllCharacters();
  RecalculateAllCharacters(0);
  RecountCountryResources(1);

  // An invalid player country becomes 0. A face is loaded only for a country above 0 with a valid
  // sovereign.
  CurrentCountry = IsCountryId(ScenarioState.PlayerCountry) ? ScenarioState.PlayerCountry : 0;
  if (CurrentCountry > 0 && IsCharacterId(Countries[CurrentCountry].Sovereign)) {
    LoadCharacterFace(Countries[CurrentCountry].Sovereign, 50, 0);
  }

  RestoreSavedScene();

  // The load counter is raised and ScenarioState is written back to the slot's adata01 file.
  CountUp(ScenarioState.PlayStatistics[7]);
  char path[64];
  BuildSlotFilePath(path, index, "adata01");
  WriteFileOrNotify(path, &ScenarioState, sizeof ScenarioState);
  ResetTurnProgress();
  ProgressState.Step = ScenarioState.SavedProgress;

  BuildMapImages();

  // Exploration is resumed only for background 3. If that fails, the first 20 exploration entries
  // are cleared and the map scene is used, so the ambient effects below start.
  if (BackgroundMode == 3 && !ResumeSavedExploration()) {
    // A damaged exploration resumes on the map.
    std::memset(ExplorationState, 0, 20 * sizeof ExplorationState[0]);
    ScenarioState.InDungeon = 0;
    SceneId = 1;
    BackgroundMode = 1;
  }
  if (BackgroundMode == 1) StartMapAmbientEffects();

  PlayContextMusic(kMusicSituation, 0);
  PlayTransitionIn();
  return 1;
}
