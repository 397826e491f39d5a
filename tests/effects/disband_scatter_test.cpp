// The burst on the map when a division the player sees is disbanded.
#include <map>
#include <vector>

#include "effect_fixture.h"
#include "frame/scenario_state.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Player and rival country ids and the one cell every test division stands on; SetUp gives that
// cell the screen position 640, 480.
constexpr int kPlayer = 2;
constexpr int kRival = 5;
constexpr int kCell = 1234;

// Every generic sprite record as it was when it first ran.
std::map<int, Effect> gFirstSeen;
// Copies each pool index's record the first time it runs, before UpdateGenericSprite changes it,
// so the tests read the values the spawner set. SetUp installs it as routine 1, and the fixture
// restores the routine table afterwards.
void RecordingSprite(Effect& e) {
  if (!gFirstSeen.count(CurrentEffectIndex)) gFirstSeen[CurrentEffectIndex] = e;
  UpdateGenericSprite(e);
}

class DisbandScatterTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    // The sound file is written before StartUi and loaded after it, then the log is cleared, so
    // PlayedEffects lists only the sounds the disband plays.
    WriteGameFile("se/se019.wav", ShortWav());
    StartUi();
    LoadSoundEffect(19);
    ClearHeadlessSoundLog();
    MakeEffectImages();
    ResetWorldForTest();
    ScenarioState.PlayerCountry = kPlayer;
    CurrentCountry = kPlayer;
    BackgroundMode = 1;
    MapViewMode = 0;
    Settings.MapDepthView = 0;
    MakeBase(1, 101, kPlayer);
    MakeBase(2, 102, kRival);
    MapCells[kCell].X = 640;
    MapCells[kCell].Y = 480;
    gFirstSeen.clear();
    EffectRoutines[1] = RecordingSprite;
  }
  void TearDown() override {
    ResetWorldForTest();
    EffectTest::TearDown();
  }
  // Sets the link in both directions, base to cell and cell to base, and gives the cell terrain 8.
  static void MakeBase(int b, int cell, int owner) {
    Bases[b].Cell = cell;
    Bases[b].Owner = owner;
    Countries[owner].Sovereign = 500 + owner;  // a ruler nobody here meets
    MapCells[cell].Terrain = 8;
    MapCells[cell].Base = b;
  }
  // A division of two members of the country standing on kCell.
  static void MakeDivisionOnMap(int d, int country, int base, int firstCharacter) {
    // Characters firstCharacter and firstCharacter + 1 fill slots 0 and 1. Each is linked to the
    // division, the base and kCell; then the division and the cell are linked, and the resources
    // are recounted.
    for (int slot = 0; slot < 2; slot++) {
      int c = firstCharacter + slot;
      CharacterProfiles[c].PersonalId = 1000 + c;
      CharacterStates[c].Status = 2;
      CharacterStates[c].Country = country;
      CharacterStates[c].Base = base;
      CharacterStates[c].Cell = kCell;
      CharacterStates[c].Life = 2;
      CharacterStates[c].Division = d;
      CharacterStates[c].DivisionSlot = slot;
      Divisions[d].Members[slot] = c;
    }
    Divisions[d].Country = country;
    Divisions[d].HomeBase = base;
    Divisions[d].Status = 2;
    Divisions[d].Cell = kCell;
    MapCells[kCell].Division = d;
    RecountCountryResources(0);
  }
};

TEST_F(DisbandScatterTest, PlayersDivisionBurstsAndTheSceneWaits) {
  MakeDivisionOnMap(4, kPlayer, 1, 11);
  int before = GetHeadlessFrameCount();
  DisbandDivision(4);
  int frames = GetHeadlessFrameCount() - before;

  // 21 records are expected: one flash with Image 0 and twenty particles with Image 1.
  ASSERT_EQ(gFirstSeen.size(), 21u);
  int longest = 0, flashes = 0;
  for (auto& [index, e] : gFirstSeen) {
    EXPECT_EQ(e.Layer, 2) << index;
    EXPECT_EQ(e.WaitClass, 2) << index;
    EXPECT_EQ(e.PositionMode, 1) << index;
    EXPECT_EQ(e.Blend, 5) << index;
    EXPECT_EQ(e.Tint, 5) << index;
    if (e.Image == 0) {
      flashes++;
      EXPECT_EQ(e.Duration, 8);
      EXPECT_EQ(e.StartSound, 19);
      // The flash is drawn 4 pixels up and left of the cell's 640, 480.
      EXPECT_EQ(e.X, 636);
      EXPECT_EQ(e.Y, 476);
    } else {
      EXPECT_EQ(e.Image, 1) << index;
      EXPECT_GE(e.Duration, 6) << index;
      EXPECT_LE(e.Duration, 11) << index;
      EXPECT_GE(e.ScaleX, 10) << index;
      EXPECT_LE(e.ScaleX, 20) << index;
      EXPECT_EQ(e.EndFade, 1) << index;
      EXPECT_EQ(e.StartFade, 1) << index;
      // Speed 8..13 along a diamond: |vx| + |vy| is at most 90 x 13 / 100.
      int step = std::abs(e.VelocityX) + std::abs(e.VelocityY);
      // Per the comment above, 90 x 13 / 100 rounds down to 11; 5 is the lowest step the test
      // accepts.
      EXPECT_GE(step, 5) << index;
      EXPECT_LE(step, 11) << index;
    }
    if (e.Duration > longest) longest = e.Duration;
  }
  EXPECT_EQ(flashes, 1);
  // The disband scene lasts exactly as many frames as the longest record, so a longer or shorter
  // wait fails this check.
  EXPECT_EQ(frames, longest);  // the scene ran exactly until the last record ended
  EXPECT_EQ(CountActive(), 0);
  EXPECT_EQ(PlayedEffects(), std::vector<int>{19});
  // The cell no longer holds the division, and both members are back at status 1 on base 1's cell
  // 101.
  EXPECT_EQ(MapCells[kCell].Division, 0);
  for (int c : {11, 12}) {
    EXPECT_EQ(CharacterStates[c].Status, 1) << c;
    EXPECT_EQ(CharacterStates[c].Cell, 101) << c;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(DisbandScatterTest, UnseenDivisionsEndWithoutEffectOrFrame) {
  // In the rival's case the disband runs no frame at all. The player's division seen on the
  // overview map, or under another background, still takes one frame but spawns no record.
  struct Case {
    const char* name;
    int country, base, background, viewMode, expectRecords, expectFrames;
  } cases[] = {
      {"a COM division", kRival, 2, 1, 0, 0, 0},
      {"the player's, on the overview map", kPlayer, 1, 1, 1, 0, 1},
      {"the player's, under another scene", kPlayer, 1, 0, 0, 0, 1},
  };
  // Every case reuses division 6 with characters 20 and 21. MakeDivisionOnMap sets their links
  // again on each pass, and gFirstSeen is cleared so the counts belong to this case alone.
  for (const Case& c : cases) {
    gFirstSeen.clear();
    BackgroundMode = c.background;
    MapViewMode = c.viewMode;
    MakeDivisionOnMap(6, c.country, c.base, 20);
    int before = GetHeadlessFrameCount();
    DisbandDivision(6);
    EXPECT_EQ(static_cast<int>(gFirstSeen.size()), c.expectRecords) << c.name;
    EXPECT_EQ(GetHeadlessFrameCount() - before, c.expectFrames) << c.name;
    EXPECT_EQ(CountActive(), 0) << c.name;
    EXPECT_EQ(MapCells[kCell].Division, 0) << c.name;
    EXPECT_WORLD_VALID();
  }
}

}  // namespace
