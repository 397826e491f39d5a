// The disband burst over the real strategy map of scenario 1.
#include <filesystem>
#include <string>

#include "effect_fixture.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"
#include "title/program.h"

namespace {

// Carries results out of the scene handler, which runs inside RunProgram and has no way to return
// values; the test resets it to defaults before each run.
struct MapBurstLog {
  std::string shot;
  int division = 0;
  int leader = 0;
  int frames = 0;
  // Stays -1 unless the disband branch ran, where it is set to 0 before the live records are
  // counted.
  int activeAfter = -1;
} Burst;

// Stands in for the title: scenario 1's world, the sovereign of country 1
// leads a division on a free cell beside his base; it is disbanded.
void DisbandOnTheMap() {
  // The map and scenario files load and characters are placed and recalculated before the player,
  // time and view are set, so the division below is built into real scenario data.
  LoadMapFiles(1);
  LoadScenarioFiles(1);
  RelocateAllCharacters();
  RecalculateAllCharacters(1);
  ScenarioState.PlayerCountry = 1;
  ScenarioState.ScenarioNumber = 1;
  ScenarioState.TimeOfDay = 4;
  CurrentCountry = 1;
  RecountCountryResources(1);
  BackgroundMode = 1;
  MapViewMode = 0;
  int leader = Countries[1].Sovereign;
  int d = FindFreeDivisionSlot();
  // If the sovereign is not a character, has no valid base, or no free division slot exists,
  // nothing is built; Burst.division then stays 0, and the ASSERT_GT after the run fails.
  if (IsCharacterId(leader) && IsBaseId(CharacterStates[leader].Base) && d > 0) {
    int home = Bases[CharacterStates[leader].Base].Cell;
    int cell = home + 1;
    // Takes the first of these four offsets from the base cell that is on the map and holds no
    // division; if none qualifies, cell keeps its starting value of home + 1.
    for (int step : {1, -1, 125, -125}) {
      if (IsMapCell(home + step) && MapCells[home + step].Division == 0) {
        cell = home + step;
        break;
      }
    }
    // Both directions of each link are written: division to leader and cell, and leader and cell
    // back to the division. Country 1 is then recounted so the world checks at the end see a
    // consistent division.
    Divisions[d].Members[0] = leader;
    Divisions[d].Country = 1;
    Divisions[d].HomeBase = CharacterStates[leader].Base;
    Divisions[d].Status = 2;
    Divisions[d].Cell = cell;
    MapCells[cell].Division = d;
    CharacterStates[leader].Division = d;
    CharacterStates[leader].DivisionSlot = 0;
    CharacterStates[leader].Status = 2;
    CharacterStates[leader].Cell = cell;
    RecountCountryResources(1);
    Burst.division = d;
    Burst.leader = leader;
    // Queues three frames and a screenshot before the disband so they run during its scene, and
    // the shot captures the burst on the field map.
    for (const ScriptCommand& c : Script("frames 3\nshot " + Burst.shot + "\n")) {
      QueueHeadlessCommand(c);
    }
    // DisbandDivision runs its scene frames before returning, so the change in the headless frame
    // counter is the length of the burst.
    int before = GetHeadlessFrameCount();
    DisbandDivision(d);
    Burst.frames = GetHeadlessFrameCount() - before;
    Burst.activeAfter = 0;
    // Counts records with a positive Id left in the pool; the test expects zero once the scene has
    // ended.
    for (int i = 0; i < kEffectCount; i++) Burst.activeAfter += Effects[i].Id > 0;
  }
  // Ends the program loop after this one scene so that RunProgram returns to the test.
  QuitFlag = 1;
}

class DisbandOnMapTest : public EffectTest {};

TEST_F(DisbandOnMapTest, BurstOverTheFieldMapThenTheLeaderStandsBy) {
  std::string folder = GeneratedGameFolder();
  ASSERT_FALSE(folder.empty()) << "the data generator did not run";
  SetGameFolder(folder.c_str());
  Burst = MapBurstLog();
  Burst.shot = ScratchFolder("disband-burst") + "/burst.png";
  std::filesystem::remove(Burst.shot);
  NoticeHook = [](const char*) {};
  // Puts DisbandOnTheMap in the handler slot whose dispatch entry is 51, so the program runs this
  // scene in that slot's place.
  for (int i = 0; i < kSceneHandlerCount; i++) {
    if (SceneDispatchOrder[i] == 51) SceneHandlers[i] = DisbandOnTheMap;
  }
  SetHeadlessKeepOpen(1);
  EXPECT_EQ(RunProgram(), 0);
  NoticeHook = nullptr;
  ASSERT_GT(Burst.division, 0);
  EXPECT_GE(Burst.frames, 8);  // the flash lasts 8 frames, particles 6..11
  EXPECT_LE(Burst.frames, 11);
  EXPECT_EQ(Burst.activeAfter, 0);
  EXPECT_TRUE(std::filesystem::exists(Burst.shot));
  // After the disband, the division's first slot is empty and the leader is back at status 1 with
  // no division.
  EXPECT_EQ(Divisions[Burst.division].Members[0], 0);
  EXPECT_EQ(CharacterStates[Burst.leader].Status, 1);
  EXPECT_EQ(CharacterStates[Burst.leader].Division, 0);
  EXPECT_WORLD_VALID();
}

}  // namespace
