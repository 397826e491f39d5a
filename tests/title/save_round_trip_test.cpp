// A campaign played from the title, saved from the map's system menu, taken
// back to the title and loaded from its list, against a run that never saved.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/division_battle.h"
#include "com/com_turn.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "model/master_data.h"
#include "model/save_files.h"
#include "story/world_events.h"
#include "strategy/map_screen.h"
#include "strategy/movement.h"
#include "strategy/turn_scheduler.h"
#include "tests/model/save_world_support.h"
#include "tests/support/phase_notice.h"
#include "tests/support/world_invariants.h"
#include "title/title_scene.h"
#include "title_game_fixture.h"

namespace {

constexpr int kRoundsBeforeSave = 2;
constexpr int kRoundsAfterSave = 3;
constexpr int kSlotIndex = 2;  // "Data 3"
constexpr uint32_t kResumeSeed = 4242u;
constexpr int kScenarioStateFile = 0;  // index in a TableSnapshot

// Frames the script keeps the window open for when nothing else is queued;
// a screen that waits longer than this closes the window and ends the run.
const std::string kPad = "frames 3000\n";

// The player's turn ends at once: Enter, then yes to the question.
const std::string kEndTurn = "frames 1\nkey Enter\nframes 1\nkey Enter\n";

// A right click opens the menu (the map's system menu or the dungeon's camp
// menu, its column at menuX): "セーブ" into slot 3, "タイトルへ", then the
// title's second entry and slot 3 of its load list.
std::string SaveThenLoadFromTitle(int menuX) {
  const std::string save = "click " + std::to_string(menuX) + " 25\n";    // セーブ
  const std::string title = "click " + std::to_string(menuX) + " 160\n";  // タイトルへ
  return "rclick 400 300\nframes 3\n" + save +
         "frames 3\n"
         "click 300 266\n"  // slot 3's row
         "frames 2\n"
         "key Enter\n"  // yes
         "frames 20\n"
         "rclick 300 266\n"  // leave the slot screen
         "frames 3\n" +
         title +
         "frames 2\n"
         "key Enter\n"      // yes: scene 50
         "frames 150\n"     // fade out, the title intro runs out
         "click 400 360\n"  // the menu's second entry: the load list
         "frames 3\n"
         "click 300 266\n"  // slot 3
         "frames 2\n"
         "key Enter\n";  // yes
}

struct SceneWords {
  int Scene, Country, Background, View, ScrollX, ScrollY, Phase, Pass, Turn;
  bool operator==(const SceneWords&) const = default;
};

SceneWords CurrentScene() {
  return {SceneId,
          CurrentCountry,
          BackgroundMode,
          MapViewMode,
          MapScrollX,
          MapScrollY,
          ScenarioState.TurnPhase,
          ScenarioState.PhasePassCount,
          ScenarioState.TotalTurn};
}

std::ostream& operator<<(std::ostream& out, const SceneWords& s) {
  return out << "scene " << s.Scene << " country " << s.Country << " background " << s.Background
             << " view " << s.View << " scroll " << s.ScrollX << "," << s.ScrollY << " phase "
             << s.Phase << " pass " << s.Pass << " turn " << s.Turn;
}

// One run from the title: kRoundsBeforeSave rounds, then at the player's
// first turn of the next round either the save and load or nothing, then
// kRoundsAfterSave more rounds.
struct RoundTrip {
  int Saving = 0;
  int Rounds = 0;
  int TitleRuns = 0;
  int AtSavePoint = 0;
  int Resumed = 0;
  int Loaded = 0;
  int InvariantErrors = 0;
  std::vector<std::string> Notices;
  TableSnapshot SavePoint;    // the world as the save turn began (run without a save)
  TableSnapshot Saved;        // the world as the save ended
  std::string SavedFileDiff;  // tables whose slot file differs from the world saved
  SceneWords SavedScene{};
  SaveSlotHeader HeadersAtTitle[kSaveSlotCount]{};
  TableSnapshot AfterLoad;
  SceneWords LoadedScene{};
  std::string LoadBroken;  // invariants after the load
  TableSnapshot Final;
};
RoundTrip Trip;

void SetScript(const std::string& text) { SetHeadlessScript(Script(text + kPad)); }

// Both runs continue from the same random state at the same turn: the save,
// the title and the load run screens whose effects may draw numbers that a
// run without them does not.
void ResumePlay() {
  Trip.Resumed = 1;
  FixRandomSeeds(kResumeSeed);
}

// Names of the tables in which two snapshots differ.
std::string DiffSnapshots(const TableSnapshot& a, const TableSnapshot& b) {
  if (a.size() != b.size()) return "(a snapshot is missing)";
  std::string out;
  for (size_t f = 0; f < a.size(); f++) {
    if (a[f] != b[f]) out += std::string(CampaignSaveFiles[f + 1].Name) + " ";
  }
  return out;
}

// Each base flag's animation step (MapCell.AnimStep) moves on with every
// frame the map is drawn, and the save and the load draw frames around
// their files: the step is left out of every comparison.
void ClearFlagSteps(TableSnapshot& s) {
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    if (CampaignSaveFiles[f].Table != MapCells) continue;
    std::vector<unsigned char>& cells = s[f - 1];
    for (size_t c = 0; c + sizeof(MapCell) <= cells.size(); c += sizeof(MapCell)) {
      std::memset(&cells[c + offsetof(MapCell, AnimStep)], 0, sizeof(int32_t));
    }
  }
}

TableSnapshot WorldSnapshot() {
  TableSnapshot s = SnapshotSlotTables();
  ClearFlagSteps(s);
  return s;
}

// Tables whose file in slot 3 differs from the world saved.
std::string SlotFilesDiff(const TableSnapshot& saved) {
  TableSnapshot files;
  for (int f = 1; f < kCampaignSaveFileCount; f++) {
    char path[64];
    BuildSlotFilePath(path, kSlotIndex, CampaignSaveFiles[f].Name);
    files.emplace_back(CampaignSaveFiles[f].Bytes);
    if (!ReadTableFile(path, files.back().data(), CampaignSaveFiles[f].Bytes)) files.back().clear();
  }
  ClearFlagSteps(files);
  return DiffSnapshots(files, saved);
}

void RecordNotice(const char* text) {
  Trip.Notices.push_back(text);
  if (std::string(text) != "セーブ完了") return;
  // The end of the save: what it wrote, and that the files hold it.
  Trip.Saved = WorldSnapshot();
  Trip.SavedScene = CurrentScene();
  Trip.SavedFileDiff = SlotFilesDiff(Trip.Saved);
}

void PlayTurn() {
  if (CurrentCountry != ScenarioState.PlayerCountry) {
    RunComCountryTurn();
    return;
  }
  if (ScenarioState.TotalTurn == 1 + kRoundsBeforeSave && !Trip.AtSavePoint) {
    Trip.AtSavePoint = 1;
    if (Trip.Saving) {
      SetScript("frames 2\n" + SaveThenLoadFromTitle(125));
      RunPlayerMapTurn();
      return;
    }
    Trip.SavePoint = WorldSnapshot();
    ResumePlay();
  } else if (Trip.AtSavePoint && !Trip.Resumed) {
    ResumePlay();  // the first turn after the load
  }
  SetScript(kEndTurn);
  RunPlayerMapTurn();
}

void ScheduleTurn() {
  SetScript(NextTurnOpensWithPhaseNotice() ? "key Enter\n" : "");
  int turn = ScenarioState.TotalTurn;
  ScheduleNextTurn();
  if (ScenarioState.TotalTurn == turn) return;
  Trip.Rounds++;
  std::string broken = CheckWorldInvariants();
  if (!broken.empty()) {
    Trip.InvariantErrors++;
    ADD_FAILURE() << "round " << turn << ":\n" << broken;
  }
  if (Trip.Rounds == kRoundsBeforeSave + kRoundsAfterSave) {
    Trip.Final = WorldSnapshot();
    QuitFlag = 1;
  }
}

void RunTitle() {
  Trip.TitleRuns++;
  if (Trip.TitleRuns == 2) ReadSlotHeaders(Trip.HeadersAtTitle);
  RunTitleScene();
  if (Trip.TitleRuns == 2) {
    Trip.Loaded = SceneId == 1 && QuitFlag == 0;
    Trip.AfterLoad = WorldSnapshot();
    Trip.LoadedScene = CurrentScene();
    Trip.LoadBroken = CheckWorldInvariants();
  }
}

// The save's own words in the scenario state: where it was made, the save
// and load counters. A run without a save has none of them.
void ClearSaveWords(TableSnapshot& s) {
  struct ScenarioState state;
  ASSERT_EQ(s[kScenarioStateFile].size(), sizeof state);
  std::memcpy(&state, s[kScenarioStateFile].data(), sizeof state);
  state.SaveStamp = 0;
  state.SavedSceneId = state.SavedBackgroundMode = state.SavedMapViewMode = 0;
  state.SavedMapScrollX = state.SavedMapScrollY = state.SavedProgress = 0;
  state.PlayStatistics[4] = state.PlayStatistics[7] = 0;
  std::memcpy(s[kScenarioStateFile].data(), &state, sizeof state);
}

struct ScenarioState StateOf(const TableSnapshot& s) {
  struct ScenarioState state {};
  if (!s.empty()) std::memcpy(&state, s[kScenarioStateFile].data(), sizeof state);
  return state;
}

class SaveRoundTripTest : public TitleGameTest {
 protected:
  void SetUp() override {
    TitleGameTest::SetUp();
    if (folder_.empty()) return;
    // Slots 1 and 2 empty, 3 not yet written; the folder's save data as it
    // stands is put back before each run and at the end.
    saves_ = std::filesystem::path(folder_) / "savedata";
    backup_ = std::filesystem::path(folder_ + "-savedata");
    for (int i = 0; i <= kSlotIndex; i++)
      std::filesystem::remove_all(saves_ / ("save" + std::to_string(i)));
    std::filesystem::remove_all(backup_);
    if (std::filesystem::exists(saves_))
      std::filesystem::copy(saves_, backup_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    NoticeHook = nullptr;
    if (!folder_.empty()) {
      RestoreSaves();
      std::filesystem::remove_all(backup_);
    }
    TitleGameTest::TearDown();
  }

  void RestoreSaves() {
    std::filesystem::remove_all(saves_);
    if (std::filesystem::exists(backup_))
      std::filesystem::copy(backup_, saves_, std::filesystem::copy_options::recursive);
  }

  // A new game of scenario 1 from start-up, played as RoundTrip describes.
  // The saves as they stood and the program as at start-up.
  void StartAfresh() {
    RestoreSaves();
    ShutdownPlatform();
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    SetHeadlessSceneProbe(ProbeSceneId);
    FixRandomSeeds(20240101u);
    RestoreSceneHandlers();
  }

  RoundTrip Play(int saving) {
    StartAfresh();
    SceneHandlers[0] = PlayTurn;
    SceneHandlers[1] = ScheduleTurn;
    SceneHandlers[7] = RunTitle;
    Trip = RoundTrip();
    Trip.Saving = saving;
    NoticeHook = RecordNotice;
    // No monster bands: their attacks on the player's divisions would wait
    // for answers the script does not give.
    const auto addMonster = WorldEventHooks.AddMonsterToDivision;
    WorldEventHooks.AddMonsterToDivision = nullptr;
    RunGame(std::string(kToScenarioList) + "click 340 108\nframes 3\nkey Enter\n" + kCloseOpening1 +
            kPad);
    WorldEventHooks.AddMonsterToDivision = addMonster;
    NoticeHook = nullptr;
    RestoreSceneHandlers();
    return Trip;
  }

  std::filesystem::path saves_, backup_;
};

TEST_F(SaveRoundTripTest, SlotThreeLoadedFromTheTitleGivesTheSavedWorldAndTheSameFuture) {
  const RoundTrip saved = Play(1);
  ASSERT_EQ(saved.TitleRuns, 2) << "the game did not go back to the title";
  ASSERT_EQ(saved.Loaded, 1) << "the title did not load slot 3";
  ASSERT_FALSE(saved.Saved.empty()) << "the save did not finish";
  EXPECT_TRUE(saved.SavedFileDiff.empty())
      << "slot files differing from the world: " << saved.SavedFileDiff;

  // The title's list: slots 1 and 2 empty, slot 3 of this installation.
  EXPECT_EQ(saved.HeadersAtTitle[0].InUse, 0);
  EXPECT_EQ(saved.HeadersAtTitle[1].InUse, 0);
  EXPECT_EQ(saved.HeadersAtTitle[kSlotIndex].InUse, 1);

  // Every table as saved, but for the loads counter the load counts up.
  TableSnapshot expected = saved.Saved;
  struct ScenarioState state = StateOf(expected);
  EXPECT_EQ(state.SaveStamp, 100);
  EXPECT_EQ(state.PlayStatistics[4], 1);
  state.PlayStatistics[7]++;
  std::memcpy(expected[kScenarioStateFile].data(), &state, sizeof state);
  EXPECT_EQ(DiffSnapshots(expected, saved.AfterLoad), "");
  EXPECT_EQ(StateOf(saved.AfterLoad).PlayStatistics[7], 1);

  // The same scene: the player's strategy turn of round 3 on the map.
  EXPECT_EQ(saved.LoadedScene, saved.SavedScene);
  EXPECT_EQ(saved.LoadedScene.Scene, 1);
  EXPECT_EQ(saved.LoadedScene.Country, StateOf(saved.Saved).PlayerCountry);
  EXPECT_EQ(saved.LoadedScene.Turn, 1 + kRoundsBeforeSave);
  EXPECT_TRUE(saved.LoadBroken.empty()) << saved.LoadBroken;
  EXPECT_WORLD_VALID();  // and still after the rounds played on
  EXPECT_EQ(saved.Rounds, kRoundsBeforeSave + kRoundsAfterSave);
  EXPECT_EQ(saved.InvariantErrors, 0);
  ASSERT_FALSE(saved.Notices.empty());
  EXPECT_EQ(saved.Notices[0], "セーブ完了");

  const RoundTrip plain = Play(0);
  ASSERT_EQ(plain.TitleRuns, 1);
  ASSERT_EQ(plain.Rounds, kRoundsBeforeSave + kRoundsAfterSave);
  EXPECT_EQ(plain.InvariantErrors, 0);
  // Up to the save the two runs are one; the save's own words aside.
  TableSnapshot savedWorld = saved.Saved, plainWorld = plain.SavePoint;
  ClearSaveWords(savedWorld);
  ClearSaveWords(plainWorld);
  EXPECT_EQ(DiffSnapshots(savedWorld, plainWorld), "");
  // And after it, reseeded alike at the same turn.
  TableSnapshot a = saved.Final, b = plain.Final;
  ClearSaveWords(a);
  ClearSaveWords(b);
  EXPECT_EQ(StateOf(a).TotalTurn, 1 + kRoundsBeforeSave + kRoundsAfterSave);
  EXPECT_EQ(DiffSnapshots(a, b), "");
}

}  // namespace

namespace {

// A dungeon explored from the title's new game: division 1 goes into dungeon
// 4 at the player's first turn, steps to floor 8 room 92 (turn 3) and either
// saves there from the camp menu, goes back to the title and loads the save
// from the title's list, or does nothing; both then take the same steps,
// back up to floor 9 and into room 76, whose hidden stairs the first wait
// there finds (dungeon 4's monster groups are cleared before the walk).
constexpr int kDungeonCell = 3558;   // base 120, dungeon 4
constexpr int kStepsAfterSave = 14;  // log lines of the steps, stairs and waits

// The entry's two transitions take 40 frames and read no input.
const std::string kToFloorEight =
    "frames 45\nkey Right\nframes 12\nkey Right\nframes 12\nkey Z\nframes 50\n";
// The load's transitions read no input.
const std::string kCampSaveThenLoadFromTitle = SaveThenLoadFromTitle(50) + "frames 50\n";
const std::string kStepsOn =
    "key Left\nframes 12\nkey Enter\nframes 3\nkey Right\nframes 12\nkey Z\nframes 60\n"
    "key Left\nframes 12\nkey Left\nframes 12\nkey Up\nframes 12\nkey Enter\nframes 3\n"
    "key Enter\nframes 3\nkey Enter\nframes 3\nkey Enter\nframes 3\nkey Down\nframes 12\n"
    "key Enter\nframes 3\nkey Enter\nframes 3\n";

struct DungeonTrip {
  int Saving = 0, Entered = 0, TitleRuns = 0, Loaded = 0, Reseed = 0, Resumed = 0;
  std::vector<std::string> Log, Notices;
  TableSnapshot Saved, AfterLoad, Final;
  std::string SavedFileDiff, LoadBroken;
  int Scene = 0, Background = 0, Turn = 0, Floor = -1, Room = -1, CurrentFloorSeen = -1;
  int Camera[2] = {-1, -1};
  int SavedCamera[2] = {-2, -2};
};
DungeonTrip Dive;

void RecordDungeonLog(const char* line) {
  Dive.Log.push_back(line);
  if (std::string(line) == "move kind=2 floor=8 room=92 turn=3" && !Dive.Saving)
    Dive.Reseed = 1;  // at the next frame, where the saving run is loaded
  if (!Dive.Resumed) return;
  if (--Dive.Resumed == 0) {
    Dive.Final = WorldSnapshot();
    QuitFlag = 1;
  }
}

void ReseedAtFrame(const uint32_t*) {
  if (!Dive.Reseed) return;
  Dive.Reseed = 0;
  Dive.Resumed = kStepsAfterSave;
  FixRandomSeeds(kResumeSeed);
}

void RecordDiveNotice(const char* text) {
  Dive.Notices.push_back(text);
  if (std::string(text) != "セーブ完了") return;
  Dive.Saved = WorldSnapshot();
  Dive.SavedCamera[0] = DungeonCamera[0];
  Dive.SavedCamera[1] = DungeonCamera[1];
  Dive.SavedFileDiff = SlotFilesDiff(Dive.Saved);
}

void DivePlayTurn() {
  if (CurrentCountry != ScenarioState.PlayerCountry || Dive.Entered) {
    RunComCountryTurn();
    return;
  }
  Dive.Entered = 1;
  // The trip is about the save, not the fights: no monster group of dungeon
  // 4 stands on the way, whatever the new game's draws placed.
  for (int e = 0; e < kDungeonEncounterRows; e++) {
    if (DungeonEncounters[e].Words[kEncounterDungeon] == 4) ClearEncounter(e);
  }
  ScenarioState.TurnPhase = 1;
  PlaceDivisionOnField(1, kDungeonCell);
  StartDivisionInfiltration(1);
  ScenarioState.TurnPhase = 2;
  Settings.MapDepthView = 0;
  ExplorationState[kExplorationExploringDivision] = 1;
  SceneId = kSceneDungeonEntry;
  SetScript(kToFloorEight + (Dive.Saving ? kCampSaveThenLoadFromTitle : "") + kStepsOn);
}

void DiveTitle() {
  Dive.TitleRuns++;
  // What the loose globals held before is not what the load must give.
  DungeonCamera[0] = DungeonCamera[1] = CurrentFloor = -1;
  RunTitleScene();
  if (Dive.TitleRuns != 2) return;
  Dive.Loaded = SceneId == kSceneDungeon && QuitFlag == 0;
  Dive.AfterLoad = WorldSnapshot();
  Dive.Scene = SceneId;
  Dive.Background = BackgroundMode;
  Dive.Turn = ExplorationState[kExplorationDungeonTurn];
  Dive.Floor = Divisions[1].Floor;
  Dive.Room = Divisions[1].FloorCell;
  Dive.CurrentFloorSeen = CurrentFloor;
  Dive.Camera[0] = DungeonCamera[0];
  Dive.Camera[1] = DungeonCamera[1];
  Dive.LoadBroken = CheckWorldInvariants();
  Dive.Resumed = kStepsAfterSave;
  FixRandomSeeds(kResumeSeed);
}

class DungeonSaveTripTest : public SaveRoundTripTest {
 protected:
  DungeonTrip Explore(int saving) {
    StartAfresh();
    SceneHandlers[0] = DivePlayTurn;
    SceneHandlers[7] = DiveTitle;
    Dive = DungeonTrip();
    Dive.Saving = saving;
    NoticeHook = RecordDiveNotice;
    DungeonLogSink = RecordDungeonLog;
    SetHeadlessPresentHook(ReseedAtFrame);
    RunGame(std::string(kToScenarioList) + "click 340 108\nframes 3\nkey Enter\n" + kCloseOpening1 +
            kPad);
    SetHeadlessPresentHook(nullptr);
    DungeonLogSink = nullptr;
    NoticeHook = nullptr;
    RestoreSceneHandlers();
    return Dive;
  }
};

TEST_F(DungeonSaveTripTest, ACampSaveLoadedFromTheTitleResumesInsideAndGoesOnAsIfNeverSaved) {
  const DungeonTrip saved = Explore(1);
  std::string walked;
  for (const std::string& line : saved.Log) walked += line + "\n";
  ASSERT_FALSE(saved.Saved.empty()) << "the camp menu's save did not finish; the walk:\n" << walked;
  ASSERT_EQ(saved.TitleRuns, 2) << "the game did not go back to the title";
  ASSERT_EQ(saved.Loaded, 1) << "the title did not load slot 3 into the dungeon";
  EXPECT_TRUE(saved.SavedFileDiff.empty())
      << "slot files differing from the world: " << saved.SavedFileDiff;
  ASSERT_FALSE(saved.Notices.empty());
  EXPECT_EQ(saved.Notices[0], "セーブ完了");

  // Inside again, where the save was made, with the tables as saved.
  EXPECT_EQ(saved.Scene, kSceneDungeon);
  EXPECT_EQ(saved.Background, 3);
  EXPECT_EQ(saved.Turn, 3);
  EXPECT_EQ(saved.Floor, 8);
  EXPECT_EQ(saved.Room, 92);
  EXPECT_EQ(saved.CurrentFloorSeen, 8);
  EXPECT_EQ(saved.Camera[0], saved.SavedCamera[0]);
  EXPECT_EQ(saved.Camera[1], saved.SavedCamera[1]);
  TableSnapshot expected = saved.Saved;
  struct ScenarioState state = StateOf(expected);
  EXPECT_EQ(state.SavedSceneId, kSceneDungeon);
  state.PlayStatistics[7]++;
  std::memcpy(expected[kScenarioStateFile].data(), &state, sizeof state);
  EXPECT_EQ(DiffSnapshots(expected, saved.AfterLoad), "");
  EXPECT_TRUE(saved.LoadBroken.empty()) << saved.LoadBroken;
  ASSERT_FALSE(saved.Final.empty()) << "the steps after the load did not all happen";

  const DungeonTrip plain = Explore(0);
  ASSERT_EQ(plain.TitleRuns, 1);
  ASSERT_FALSE(plain.Final.empty()) << "the steps of the run without a save did not all happen";
  // The same walk before and after, the load only between: the hidden
  // stairs of room 76 found at the same wait.
  EXPECT_EQ(saved.Log, plain.Log);
  EXPECT_EQ(std::vector<std::string>(saved.Notices.begin() + 1, saved.Notices.end()),
            plain.Notices);
  TableSnapshot a = saved.Final, b = plain.Final;
  ClearSaveWords(a);
  ClearSaveWords(b);
  EXPECT_EQ(DiffSnapshots(a, b), "");
  EXPECT_WORLD_VALID();
}

}  // namespace
