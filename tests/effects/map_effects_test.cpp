// The effects of the strategy map, the dungeon and the title: placement,
// the placed effects' life cycle, the rift flash and markers, the party's
// cry, the dungeon drift and the clouds.
#include "effects/map_effects.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "effect_fixture.h"
#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/exploration_state.h"
#include "model/world_tables.h"
#include "platform/kept_pool.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// The cell is row 40, column 50. On the 32-pixel grid below that is X 1600 and Y 1280, which is
// where the expected 50 * 32 - 4 and 40 * 32 - 4 come from.
constexpr int kDivision = 4;
constexpr int kCell = 40 * kMapColumns + 50;  // well inside the field

// Fixture that lays out a map grid, puts division 4 on a known cell and room, sets a dungeon
// camera of (100, 30) and daytime. It unloads the non-resident sounds and images before and after
// each test, so every load flag a test checks starts at 0.
class MapEffectsTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    StartUi();
    ResetWorldForTest();
    MakeEffectImages();
    // Cells are row-major, kMapColumns to a row, each 32 pixels apart on both axes.
    for (int cell = 0; cell < kMapCellCount; cell++) {
      MapCells[cell].X = cell % kMapColumns * 32;
      MapCells[cell].Y = cell / kMapColumns * 32;
    }
    Divisions[kDivision].Cell = kCell;
    // Floor cell 5 is room 5 of row 0 in the dungeon placement cases.
    Divisions[kDivision].FloorCell = 5;
    ExplorationState[kExplorationExploringDivision] = kDivision;
    DungeonCamera[0] = 100;
    DungeonCamera[1] = 30;
    BackgroundMode = kBackgroundStrategyMap;
    MapViewMode = 0;
    Settings.MapDepthView = 0;
    ScenarioState.TimeOfDay = 4;
    MapDimmed = 0;
    // Sounds and images the effects load are left unloaded between tests.
    for (int n = kResidentSoundCount; n < kSoundEffectCount; n++) UnloadSoundEffect(n);
    for (int n = kResidentEffectImageCount; n < kEffectImageCount; n++) UnloadEffectImage(n);
  }
  // Resets the dimming and exploration state the tests change, then unloads what the effects
  // loaded, before the base teardown.
  void TearDown() override {
    MapDimmed = 0;
    ExplorationState[kExplorationExploringDivision] = 0;
    ExplorationState[kExplorationCurrentDungeon] = 0;
    for (int n = kResidentSoundCount; n < kSoundEffectCount; n++) UnloadSoundEffect(n);
    for (int n = kResidentEffectImageCount; n < kEffectImageCount; n++) UnloadEffectImage(n);
    EffectTest::TearDown();
  }

  // One frame of the dungeon's passes (the map runs 1, 3, 0, 2).
  static void RunFrame() {
    // Layer 4 runs after the dungeon's four passes as well.
    for (int layer : {1, 3, 0, 2, 4}) RunEffectLayer(layer);
  }

  // Takes a record from AllocateEffect(0). It aims the record at the division for both units, and
  // uses wait class 2 so the tests can watch the record run until it frees.
  static int StartPlaced(int id, int param1, int layer = 1) {
    int i = AllocateEffect(0);
    Effects[i].Id = id;
    Effects[i].Layer = layer;
    Effects[i].WaitClass = 2;
    Effects[i].ActingUnit = kDivision;
    Effects[i].TargetUnit = kDivision;
    Effects[i].Param1 = param1;
    return i;
  }

  // Sprites (id 1 and the icon 153) active now.
  static std::vector<const Effect*> Sprites() {
    std::vector<const Effect*> out;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == 1 || Effects[i].Id == kMapIconFadeEffectId) out.push_back(&Effects[i]);
    }
    return out;
  }
};

// PlaceMapEffect returns 1 on the strategy map, where it also scrolls the map onto the division.
// It returns 0 for the dungeon and other scenes, and -1 for a division that is zero or past the
// table. Worked values: the flat field gives (1596, 1276). The flat dungeon gives 5 * 224 - 100 +
// 96 = 1116 and -30 + 74 = 44. The depth dungeon moves Y to -136. A return of -1 or another scene
// leaves (7, 9) unchanged.
TEST_F(MapEffectsTest, PlacementByViewAndScene) {
  struct Case {
    const char* name;
    int background, depth, target;
    int mode;  // answer
    bool checkDepth;
    int x, y;  // expected when not read from the projection
  } cases[] = {
      {"flat field view", kBackgroundStrategyMap, 0, kDivision, 1, false, 50 * 32 - 4, 40 * 32 - 4},
      {"depth view", kBackgroundStrategyMap, 1, kDivision, 1, true, 0, 0},
      {"room 5 of row 0, flat dungeon", kBackgroundDungeon, 0, kDivision, 0, false,
       5 * 224 - 100 + 96, 0 - 30 + 74},
      {"room 5 of row 0, dungeon depth view", kBackgroundDungeon, 1, kDivision, 0, false,
       5 * 224 - 100 + 96, 0 - 30 - 106},
      {"another scene leaves the point", kBackgroundQuestTown, 0, kDivision, 0, false, 7, 9},
      {"no such division on the map", kBackgroundStrategyMap, 0, 0, -1, false, 7, 9},
      {"a division number past the table", kBackgroundStrategyMap, 0, 9999, -1, false, 7, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundMode = c.background;
    Settings.MapDepthView = c.depth;
    // The scroll is zeroed first, so a nonzero scroll afterwards can only come from the placement
    // centring the map.
    MapScrollX = MapScrollY = 0;
    Effect e{};
    e.X = 7;
    e.Y = 9;
    e.TargetUnit = c.target;
    EXPECT_EQ(PlaceMapEffect(e), c.mode);
    if (c.checkDepth) {
      // Projects the cell under the scroll the placement left. The assertion treats -100 as the
      // projection's "outside the block" value.
      ProjectDepthCell(kCell);
      ASSERT_NE(DepthCellX, -100) << "the centred cell is in the depth block";
      EXPECT_EQ(e.X, DepthCellX + MapScrollX + 5);
      EXPECT_EQ(e.Y, DepthCellY + MapScrollY - 15);
    } else {
      EXPECT_EQ(e.X, c.x);
      EXPECT_EQ(e.Y, c.y);
    }
    if (c.mode == 1) {
      EXPECT_NE(MapScrollX, 0) << "the map is centred on the division";
    }
  }
  // A party whose room is not known keeps the view's corner.
  BackgroundMode = kBackgroundDungeon;
  Settings.MapDepthView = 0;
  Divisions[kDivision].FloorCell = -1;
  Effect e{};
  EXPECT_EQ(PlaceMapEffect(e), 0);
  EXPECT_EQ(e.X, -100 + 96);
  EXPECT_EQ(e.Y, -30 + 74);
}

// Each placed effect: its loads on frame 0, its sprites, its end on the jump
// frame, nothing left running, and exactly what it loaded released.
TEST_F(MapEffectsTest, PlacedEffectsLifeCycle) {
  // Each row gives the effect id and its Param1, the scene, the sounds and images it must load on
  // frame 0, the sprites it starts then, and the frame it ends on.
  struct Case {
    int id, param1, background;
    std::vector<int> sounds, images;
    int sprites;  // started on frame 0
    int jump;
  } cases[] = {
      {125, 193, kBackgroundStrategyMap, {65}, {}, 0, 15},
      {126, 121, kBackgroundStrategyMap, {78}, {74, 300}, 6 + 10 + 1, 15},
      {127, 122, kBackgroundStrategyMap, {78}, {137}, 1 + 12, 20},
      {128, 0, kBackgroundDungeon, {53}, {81}, 4 + 1, 10},
      {129, 0, kBackgroundDungeon, {73}, {71, 72}, 6 + 1, 25},
      {130, 1, kBackgroundDungeon, {63}, {74}, 4 + 1, 15},
      {131, 0, kBackgroundDungeon, {110}, {74}, 4 + 1, 20},
      {152, 146, kBackgroundStrategyMap, {69}, {121, 169}, 3 + 8, 28},
      {170, 1, kBackgroundDungeon, {203}, {111}, 5, 40},
      {171, 1, kBackgroundDungeon, {110}, {137}, 1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Zeroing the pool makes the record index and CountActive reflect this case alone.
    std::memset(Effects, 0, sizeof Effects);
    BackgroundMode = c.background;
    const int rec = StartPlaced(c.id, c.param1);
    RunFrame();
    for (int n : c.sounds) EXPECT_EQ(SoundEffectLoaded[n], 1) << "sound " << n;
    for (int n : c.images) EXPECT_EQ(EffectImageLoaded[n], 1) << "image " << n;
    EXPECT_EQ(static_cast<int>(Sprites().size()), c.sprites);
    for (const Effect* s : Sprites()) {
      const bool dungeon = c.background == kBackgroundDungeon;
      // Dungeon sprites use position mode 0, are unit-free and draw on layer 0, except that effect
      // 171 draws on layer 4. Map sprites use position mode 1.
      EXPECT_EQ(s->PositionMode, dungeon ? 0 : 1);
      if (dungeon) {
        EXPECT_EQ(s->UnitFree, 1);
        EXPECT_EQ(s->Layer, c.id == 171 ? 4 : 0);
      }
    }
    // Frame 0 has already run, so frames counts from 1. Ending on jump frame j therefore gives j +
    // 1.
    int frames = 1;
    while (Effects[rec].Id == c.id && frames < 200) {
      RunFrame();
      frames++;
    }
    EXPECT_EQ(frames, c.jump + 1) << "it ends on its jump frame";
    EXPECT_EQ(CountActive(), 0) << "its sprites have ended with it";
    // Every sound and image the effect loaded is unloaded again when it ends.
    for (int n : c.sounds) EXPECT_EQ(SoundEffectLoaded[n], 0) << "sound " << n;
    for (int n : c.images) EXPECT_EQ(EffectImageLoaded[n], 0) << "image " << n;
  }
}

// Image 74 and sound 63 are loaded before the ring trap starts. They are still loaded after its
// record frees, so the effect releases only what it loaded itself.
TEST_F(MapEffectsTest, WhatWasLoadedBeforeStaysLoaded) {
  BackgroundMode = kBackgroundDungeon;
  LoadEffectImage(74);
  LoadSoundEffect(63);
  const int rec = StartPlaced(kRingTrapEffectId, 0);
  for (int f = 0; f < 40 && Effects[rec].Id != 0; f++) RunFrame();
  ASSERT_EQ(Effects[rec].Id, 0);
  EXPECT_EQ(EffectImageLoaded[74], 1);
  EXPECT_EQ(SoundEffectLoaded[63], 1);
}

// At 40 ms a frame, 75 frames are three seconds. A sound that never ends because the clock is
// stopped holds the chime to frame 15 + 75. A short sound on a running clock lets the chime end by
// frame 17. Either way it runs at least 16 frames and frees its sound.
TEST_F(MapEffectsTest, ChimeWaitsForItsSoundAtMostThreeSeconds) {
  WriteGameFile("se/se065.wav", ShortWav());
  struct Case {
    const char* name;
    bool clockRuns;  // the virtual clock moves 40 ms a frame
    int lastFrame;
  } cases[] = {
      {"a sound that never ends", false, 15 + 75},
      {"a tenth of a second", true, 15 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(Effects, 0, sizeof Effects);
    const int rec = StartPlaced(kMapChimeEffectId, 193);
    int frames = 0;
    while (Effects[rec].Id != 0 && frames < 200) {
      RunFrame();
      // Advances the virtual clock so the short sound can finish playing.
      if (c.clockRuns) Sleep(40);
      frames++;
    }
    EXPECT_LE(frames, c.lastFrame + 1);
    EXPECT_GE(frames, 16);
    if (!c.clockRuns) {
      EXPECT_EQ(frames, c.lastFrame + 1);
    }
    EXPECT_EQ(SoundEffectLoaded[65], 0);
  }
}

// Each art picks the emblem image and the tint shared by all 17 sprites. Arts with no entry, 193
// and -5, get emblem 0 and tint 0. The emblem is the sprite with duration 12, on layer 3. The rest
// are 6 rings of image 74 and 10 rays with images 4 to 7.
TEST_F(MapEffectsTest, EmblemAndTintByArt) {
  struct Case {
    int art, emblem, tint;
  } cases[] = {{120, 309, 11}, {121, 300, 5},  {156, 303, 17}, {157, 307, 0},
               {159, 305, 65}, {160, 306, 63}, {193, 0, 0},    {-5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.art);
    std::memset(Effects, 0, sizeof Effects);
    StartPlaced(kMapEmblemEffectId, c.art);
    RunFrame();
    int emblems = 0, rings = 0, rays = 0;
    for (const Effect* s : Sprites()) {
      EXPECT_EQ(s->Tint, c.tint);
      if (s->Duration == 12) {
        emblems++;
        EXPECT_EQ(s->Image, c.emblem);
        EXPECT_EQ(s->Layer, 3);
      } else if (s->Image == 74) {
        rings++;
      } else {
        rays++;
        EXPECT_GE(s->Image, 4);
        EXPECT_LE(s->Image, 7);
      }
    }
    EXPECT_EQ(emblems, 1);
    EXPECT_EQ(rings, 6);
    EXPECT_EQ(rays, 10);
  }
}

// The dimming stays on while either the emblem or the summon is alive, and lifts only after the
// last of them ends. ClearAllEffects also lifts it.
TEST_F(MapEffectsTest, DimmingLastsWhileAnEmblemOrSummonLives) {
  const int emblem = StartPlaced(kMapEmblemEffectId, 120);
  RunFrame();
  EXPECT_EQ(MapDimmed, 1);
  const int summon = StartPlaced(kMapSummonEffectId, 145);
  for (int f = 0; f < 40 && Effects[emblem].Id != 0; f++) RunFrame();
  ASSERT_EQ(Effects[emblem].Id, 0);
  EXPECT_EQ(MapDimmed, 1) << "the summon still runs";
  for (int f = 0; f < 40 && Effects[summon].Id != 0; f++) RunFrame();
  ASSERT_EQ(Effects[summon].Id, 0);
  EXPECT_EQ(MapDimmed, 0);
  // Clearing the pool under a live emblem lifts the dimming too.
  StartPlaced(kMapEmblemEffectId, 120);
  RunFrame();
  ASSERT_EQ(MapDimmed, 1);
  ClearAllEffects();
  EXPECT_EQ(MapDimmed, 0);
}

// The icon's Param1 depends on the art; art 145 and the unknown art 200 both give 0. The icon sits
// at the record's position plus (3, 12) with timer -5. Sparks of image 121 come eight at a time on
// frames 0 to 11. For example, after frame 5 there are 48, and from frame 11 on there are 96.
TEST_F(MapEffectsTest, SummonPlacesIconAndSparksEveryFrame) {
  struct Case {
    int art, icon;
  } cases[] = {{145, 0}, {146, 25}, {147, 6}, {171, 6}, {172, 50}, {200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.art);
    std::memset(Effects, 0, sizeof Effects);
    const int rec = StartPlaced(kMapSummonEffectId, c.art);
    RunEffectLayer(1);
    int icons = 0;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id != kMapIconFadeEffectId) continue;
      icons++;
      EXPECT_EQ(Effects[i].Param1, c.icon);
      EXPECT_EQ(Effects[i].X, Effects[rec].X + 3);
      EXPECT_EQ(Effects[i].Y, Effects[rec].Y + 12);
      EXPECT_EQ(Effects[i].Timer, -5);
    }
    EXPECT_EQ(icons, 1);
    // Eight sparks a frame on frames 0 to 11 only (layer 2 is not run, so
    // every spark started so far is still there).
    auto sparks = [] {
      int n = 0;
      for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == 1 && Effects[i].Image == 121;
      return n;
    };
    EXPECT_EQ(sparks(), 8);
    for (int f = 1; f < 20; f++) {
      RunEffectLayer(1);
      EXPECT_EQ(sparks(), 8 * (f < 12 ? f + 1 : 12)) << "frame " << f;
    }
  }
}

TEST_F(MapEffectsTest, IconFadesInAndOutAndABadIconDrawsNothing) {
  // The solid 20-square image is drawn at (300, 200), so pixel (310, 210) lies inside it, and its
  // low byte measures the fade.
  FaceIconImages[7] = MakeSolidImage(20, 20, 0xF0F0F0);
  struct Case {
    int icon;
    bool drawn;
  } cases[] = {{7, true}, {100, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    std::memset(Effects, 0, sizeof Effects);
    Effect& e = Place(0, kMapIconFadeEffectId, 0);
    e.X = 300;
    e.Y = 200;
    e.Duration = 10;
    e.ScaleX = 100;
    e.Blend = 4;
    e.Alpha = 240;
    e.Param1 = c.icon;
    std::vector<int> levels;
    for (int f = 0; f < 12 && e.Id != 0; f++) {
      // Clearing to black each frame means the pixel shows only this frame's draw.
      ClearBackBuffer(0);
      RunEffectLayer(0);
      levels.push_back(static_cast<int>(PixelAt(310, 210) & 0xFF));
    }
    // The record frees after exactly Duration frames, whether or not its icon can be drawn.
    ASSERT_EQ(levels.size(), 10u) << "it ends when its timer reaches its duration";
    if (!c.drawn) {
      for (int v : levels) EXPECT_EQ(v, 0);
      continue;
    }
    // The level rises over frames 0 to 3, holds from 3 to 6, then falls symmetrically to the
    // frame-0 level by frame 9.
    EXPECT_LT(levels[0], levels[1]);
    EXPECT_LT(levels[1], levels[2]);
    EXPECT_LT(levels[2], levels[3]);
    EXPECT_EQ(levels[3], levels[6]);
    EXPECT_GT(levels[6], levels[7]);
    EXPECT_GT(levels[7], levels[8]);
    EXPECT_GT(levels[8], levels[9]);
    EXPECT_EQ(levels[0], levels[9]);
  }
}

// Timer -40 holds the marker dark for 40 frames. After that it emits two one-frame sprites each
// frame, with blends 5 and 6, placed 4 left of and above the cell's effect point and scaled from
// 60 to 80. The record itself never ends.
TEST_F(MapEffectsTest, RiftMarkerWaitsThenFlickersAndNeverEnds) {
  Effect& m = Place(10, kRiftMarkerEffectId, 1);
  m.ActingUnit = kCell;
  m.ScaleX = 60;
  m.Timer = -40;
  m.WaitClass = 1;
  for (int f = 0; f < 40; f++) {
    RunEffectLayer(1);
    ASSERT_EQ(Sprites().size(), 0u) << "frame " << f;
  }
  for (int f = 0; f < 5; f++) {
    RunEffectLayer(1);
    std::vector<const Effect*> s = Sprites();
    ASSERT_EQ(s.size(), 2u) << "two fresh sprites each frame";
    std::set<int> blends;
    for (const Effect* x : s) {
      blends.insert(x->Blend);
      EXPECT_EQ(x->Duration, 1);
      EXPECT_EQ(x->WaitClass, 1);
      EXPECT_EQ(x->PositionMode, 1);
      EXPECT_EQ(x->X, 50 * 32 - 4 - 4);
      EXPECT_EQ(x->Y, 40 * 32 - 4 - 4);
      EXPECT_GE(x->ScaleX, 60);
      EXPECT_LE(x->ScaleX, 80);
    }
    EXPECT_EQ(blends, (std::set<int>{5, 6}));
    // Running layer 2 ends the one-frame sprites, so the next frame's count of two covers only new
    // ones.
    RunEffectLayer(2);  // the one-frame sprites end
  }
  EXPECT_EQ(m.Id, kRiftMarkerEffectId);
  // The wait check with argument -3 reports done even though a marker with wait class 1 is still
  // running.
  EXPECT_EQ(IsEffectWaitOver(-3), 1) << "nothing waits for a marker";
  // A marker on a cell past the map draws nothing.
  std::memset(Effects, 0, sizeof Effects);
  Effect& bad = Place(10, kRiftMarkerEffectId, 1);
  // kMapCellCount is one past the last cell, and it yields no sprites.
  bad.ActingUnit = kMapCellCount;
  RunEffectLayer(1);
  EXPECT_EQ(Sprites().size(), 0u);
}

// On its first frame the flash scrolls the map exactly as CenterMapOnCell does, loads sounds 103
// and 118, and starts 13 sprites. By frame 15 it has 30 swirls of image 12 with blend 6. It frees
// after 41 frames and unloads both sounds.
TEST_F(MapEffectsTest, RiftFlashCentresShardsSwirlsAndEnds) {
  Effect& f = Place(10, kRiftFlashEffectId, 1);
  f.ActingUnit = kCell;
  f.WaitClass = 2;
  MapScrollX = MapScrollY = 0;
  RunEffectLayer(1);
  // Saves the scroll the flash chose, then recomputes it from zero for comparison.
  const int scrollX = MapScrollX, scrollY = MapScrollY;
  MapScrollX = MapScrollY = 0;
  CenterMapOnCell(kCell);
  EXPECT_EQ(scrollX, MapScrollX) << "centred on the rift's cell";
  EXPECT_EQ(scrollY, MapScrollY);
  EXPECT_NE(scrollX, 0);
  EXPECT_EQ(SoundEffectLoaded[103], 1);
  EXPECT_EQ(SoundEffectLoaded[118], 1);
  EXPECT_EQ(Sprites().size(), 1u + 12u);
  int frames = 1;
  for (; frames < 15; frames++) RunEffectLayer(1);
  RunEffectLayer(1);  // frame 15
  frames++;
  int swirls = 0;
  for (const Effect* s : Sprites()) swirls += s->Image == 12 && s->Blend == 6;
  EXPECT_EQ(swirls, 30);
  while (f.Id != 0 && frames < 100) {
    RunEffectLayer(1);
    frames++;
  }
  EXPECT_EQ(frames, 41);
  EXPECT_EQ(SoundEffectLoaded[103], 0);
  EXPECT_EQ(SoundEffectLoaded[118], 0);
}

// The man, the woman and the nature-1 member play 114, 115 and 116 in slot order. The empty slot
// and the nature-5 member play nothing. Sound 117 was already loaded, so it stays loaded after the
// 21-frame cry. The sounds the cry loaded itself are unloaded.
TEST_F(MapEffectsTest, PartyCryByNatureAndGender) {
  for (int n = 114; n <= 117; n++) {
    char name[32];
    std::snprintf(name, sizeof name, "se/se%03d.wav", n);
    WriteGameFile(name, ShortWav());
  }
  // A man, a woman, a nature-1 member, an empty slot and a nature-5 member.
  const int members[] = {20, 21, 22, 0, 23, 0};
  const int natures[] = {0, 0, 1, 0, 5, 0};
  const int genders[] = {0, 1, 0, 0, 0, 0};
  for (int s = 0; s < kDivisionMembers; s++) {
    Divisions[kDivision].Members[s] = members[s];
    if (members[s] == 0) continue;
    CharacterProfiles[members[s]].Nature = natures[s];
    CharacterProfiles[members[s]].Gender = genders[s];
  }
  LoadSoundEffect(117);  // already loaded: it stays
  BackgroundMode = kBackgroundDungeon;
  const int rec = StartPlaced(kPartyCryEffectId, 1);
  Effects[rec].UnitFree = 1;
  ClearHeadlessSoundLog();
  RunEffectLayer(1);
  EXPECT_EQ(PlayedEffects(), (std::vector<int>{114, 115, 116}));
  int frames = 1;
  while (Effects[rec].Id != 0 && frames < 100) {
    RunEffectLayer(1);
    frames++;
  }
  EXPECT_EQ(frames, 21);
  for (int n : {114, 115, 116}) EXPECT_EQ(SoundEffectLoaded[n], 0) << n;
  EXPECT_EQ(SoundEffectLoaded[117], 1);
  // The sound lookup maps the pair (2, 1) to 117 and (3, 0) to no sound.
  EXPECT_EQ(PartyCrySound(2, 1), 117);
  EXPECT_EQ(PartyCrySound(3, 0), 0);
  // Empties the division's slots so later tests see no members.
  for (int s = 0; s < kDivisionMembers; s++) Divisions[kDivision].Members[s] = 0;
}

// A timer reset to 0 marks a restart. The top case, starting at y 4 and moving -2, restarts after
// 3 frames. The left case, starting at -290 and moving -3, needs 5 frames to pass minus its size
// of 300. At -100 with no motion it never restarts within 8 frames, giving -1.
TEST_F(MapEffectsTest, DriftFadesInAndRestartsAtTheEdges) {
  struct Case {
    const char* name;
    int x, y, scale, vx, vy;
    int framesToRestart;
  } cases[] = {
      // The top edge: as soon as y reaches 0.
      {"up through the top", 400, 4, 300, 0, -2, 3},
      // The left edge: only at minus its size.
      {"out on the left", -290, 300, 300, -3, 0, 5},
      {"not yet on the left", -100, 300, 300, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(Effects, 0, sizeof Effects);
    Effect& d = Place(3, kDungeonDriftEffectId, 2);
    d.Timer = 5;
    d.X = c.x;
    d.Y = c.y;
    d.ScaleX = c.scale;
    d.Alpha = 150;
    d.VelocityX = c.vx;
    d.VelocityY = c.vy;
    int restartedAt = -1;
    for (int f = 0; f < 8 && restartedAt < 0; f++) {
      RunEffectLayer(2);
      if (d.Timer == 0) restartedAt = f + 1;
    }
    EXPECT_EQ(restartedAt, c.framesToRestart);
    if (restartedAt < 0) continue;
    // Back at the bottom or the right edge, drifting up and left again.
    EXPECT_TRUE((d.Y == 600 + d.VelocityY) || (d.X == 800 + d.VelocityX)) << d.X << "," << d.Y;
    // The frame after a restart picks alpha 150 to 200, scale 200 to 400, and a diagonal speed of
    // -1 to -3 on both axes.
    RunEffectLayer(2);  // frame 0: new look and speed
    EXPECT_GE(d.Alpha, 150);
    EXPECT_LE(d.Alpha, 200);
    EXPECT_GE(d.ScaleX, 200);
    EXPECT_LE(d.ScaleX, 400);
    EXPECT_EQ(d.VelocityX, d.VelocityY);
    EXPECT_LE(d.VelocityX, -1);
    EXPECT_GE(d.VelocityX, -3);
  }
}

// Dungeon 4 starts no drift. Dungeon 3 fills records 0 to 9 with drift of wait class 1, and after
// one frame their X positions are not all equal.
TEST_F(MapEffectsTest, NewDriftScattersFromTheCorner) {
  ExplorationState[kExplorationCurrentDungeon] = 4;
  SetDungeonAmbientEffect();
  EXPECT_EQ(CountActive(), 0) << "dungeon 4 has no drift";
  ExplorationState[kExplorationCurrentDungeon] = 3;
  SetDungeonAmbientEffect();
  ASSERT_EQ(CountActive(), 10);
  RunEffectLayer(2);
  std::set<int> xs;
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(Effects[i].Id, kDungeonDriftEffectId);
    EXPECT_EQ(Effects[i].WaitClass, 1);
    xs.insert(Effects[i].X);
  }
  EXPECT_GT(xs.size(), 1u) << "each mote has its own place";
}

// Places a cloud at record 0 on layer 2 at (300, 200), moving 2 pixels a frame. The position mode
// chooses map or title drawing.
class CloudTest : public MapEffectsTest {
 protected:
  // A drifting cloud of image 9 (28 square) drawn 60 by 40.
  static Effect& Cloud(int positionMode) {
    Effect& c = Place(0, kCloudEffectId, 2);
    c.Param1 = 1;
    c.X = 300;
    c.Y = 200;
    c.Image = 9;
    c.ScaleX = 60;
    c.ScaleY = 40;
    c.VelocityX = 2;
    c.Alpha = 100;
    c.Param2 = 100;
    c.Param3 = 30;
    c.PositionMode = positionMode;
    return c;
  }
};

// Twenty frames at 2 pixels each move the cloud from 300 to 260. At night (time 14) the cloud is
// neither drawn nor moved. At twilight the alpha ends at 20. On the title, time 13 leaves both the
// alpha and the motion as by day.
TEST_F(CloudTest, NightTwilightAndTitle) {
  struct Case {
    const char* name;
    int mode, time;
    int alphaAfter;  // after 20 frames
    bool moves, shadow;
  } cases[] = {
      {"day over the map", kCloudOverMap, 4, 100, true, true},
      {"twilight halves it, renewed each frame", kCloudOverMap, 13, 20, true, true},
      {"night: neither drawn nor moved", kCloudOverMap, 14, 100, false, false},
      {"the title ignores the time and casts no shadow", kCloudOnTitle, 13, 100, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(Effects, 0, sizeof Effects);
    ScenarioState.TimeOfDay = c.time;
    Effect& cloud = Cloud(c.mode);
    ClearBackBuffer(0x808080);
    RunEffectLayer(2);
    // The shadow's band below the cloud (the cloud covers y 194..233).
    EXPECT_EQ(PixelAt(320, 250) != 0x808080, c.shadow);
    EXPECT_EQ(PixelAt(310, 210) != 0x808080, c.time < 14) << "the cloud itself";
    for (int f = 1; f < 20; f++) RunEffectLayer(2);
    EXPECT_EQ(cloud.Alpha, c.alphaAfter);
    EXPECT_EQ(cloud.X, c.moves ? 300 - 20 * 2 : 300);
  }
}

// At time 10 the cloud saves 100 in EndFade and halves its alpha to 50. Times 0 to 3 then restore
// 25, 50, 75 and 100 of the saved alpha.
TEST_F(CloudTest, DawnRestoresTheAlphaSavedAtNightfall) {
  Effect& cloud = Cloud(kCloudOverMap);
  ScenarioState.TimeOfDay = 10;
  RunEffectLayer(2);
  EXPECT_EQ(cloud.EndFade, 100);
  EXPECT_EQ(cloud.Alpha, 50);
  for (int time : {0, 1, 2, 3}) {
    ScenarioState.TimeOfDay = time;
    RunEffectLayer(2);
    EXPECT_EQ(cloud.Alpha, 100 * 25 * (time + 1) / 100) << time;
  }
}

// At X -58 the first frame marks the cloud as gone (Param1 2). The next frame brings it back at
// 800 minus its new speed, with timer 0 and alpha 20. It also picks image 9 or 10, a Param2 of 80
// to 120 and a speed of 1 to 5.
TEST_F(CloudTest, LeavingOnTheLeftReentersAtTheRightEdge) {
  Effect& cloud = Cloud(kCloudOverMap);
  cloud.X = -58;
  cloud.Alpha = 90;
  cloud.Timer = 5;  // fading out when it leaves
  RunEffectLayer(2);
  EXPECT_EQ(cloud.Param1, 2);
  RunEffectLayer(2);
  EXPECT_EQ(cloud.Param1, 1);
  EXPECT_EQ(cloud.X, 800 - cloud.VelocityX);
  EXPECT_EQ(cloud.Timer, 0);
  EXPECT_EQ(cloud.Alpha, 20) << "fades in anew";
  EXPECT_TRUE(cloud.Image == 9 || cloud.Image == 10);
  EXPECT_GE(cloud.Param2, 80);
  EXPECT_LE(cloud.Param2, 120);
  EXPECT_GE(cloud.VelocityX, 1);
  EXPECT_LE(cloud.VelocityX, 5);
}

// The clouds kept ahead (a cloud a call, as the battle's close does behind
// its out-half) draw nothing and leave the looks' source as it was; the
// clouds' first frame then keeps nothing more and shows what it shows with
// nothing kept ahead, the same looks drawn. In depth and flat, by day and
// at nightfall (the alpha halved).
TEST_F(MapEffectsTest, CloudsKeptAheadDrawNothingAndTheFirstFrameFindsThem) {
  // Each case is a depth setting and a time of day; time 13 is nightfall with the alpha halved.
  struct Case {
    int depth, time;
  } cases[] = {{0, 4}, {1, 4}, {0, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " " + std::to_string(c.time));
    // Images 0 to 12 are remade, so no rows are kept from an earlier case.
    for (int n = 0; n <= 12; n++) DeleteImage(EffectImages[n]);
    MakeEffectImages();  // new images: nothing of theirs kept yet
    Settings.MapDepthView = c.depth;
    ScenarioState.TimeOfDay = c.time;
    const uint32_t look = GetLookRandState();
    ClearBackBuffer(0x808080);
    const size_t rows = plat_ArenaUsed(kArenaStretchedRows);
    // Each call keeps one cloud's rows. It must not move the look random state and must draw
    // nothing, as the grid check below confirms.
    for (int n = 0; n < kAmbientCloudCount; n++) {
      KeepMapCloudAhead(n);
      EXPECT_EQ(GetLookRandState(), look) << n;
    }
    EXPECT_GT(plat_ArenaUsed(kArenaStretchedRows), rows);
    for (int y = 0; y < 600; y += 3) {
      for (int x = 0; x < 800; x += 3) ASSERT_EQ(PixelAt(x, y), 0x808080u) << x << "," << y;
    }
    const size_t keptRows = plat_ArenaUsed(kArenaStretchedRows);
    const size_t keptPrepared = plat_ArenaUsed(kArenaPreparedRows);
    StartMapAmbientEffects();
    RunEffectLayer(2);
    // The first frame finds every kept row, so neither arena grows.
    EXPECT_EQ(plat_ArenaUsed(kArenaStretchedRows), keptRows) << "every cloud's rows found";
    EXPECT_EQ(plat_ArenaUsed(kArenaPreparedRows), keptPrepared);
    const std::vector<uint32_t> shown(GetBackBufferPixels(), GetBackBufferPixels() + 800 * 600);
    const uint32_t after = GetLookRandState();
    EXPECT_NE(after, look) << "the clouds drew their looks";
    // Rewinding the look state and replaying must give the same pixels and the same final state as
    // the first run.
    SetLookRandState(look);
    ClearBackBuffer(0x808080);
    StartMapAmbientEffects();
    RunEffectLayer(2);
    EXPECT_EQ(GetLookRandState(), after);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), GetBackBufferPixels()));
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0x808080u), 800 * 600) << "clouds shown";
  }
}

// Bases 1 to 3 lead to dungeons 6, 80 and 83 and get markers. Base 1 is scaled 100 and the others
// 60. Bases with dungeons 84, 5 or 0 get none. The dungeon scene places no markers. Both scenes
// place 10 clouds over the map, all with wait class 1, and reset the dimming.
TEST_F(MapEffectsTest, AmbientStartClearsThePoolAndMarksEveryRift) {
  struct BaseRow {
    int base, dungeon, cell;
  } bases[] = {{1, 6, 100}, {2, 80, 200}, {3, 83, 300}, {4, 84, 400}, {5, 5, 500}, {6, 0, 600}};
  for (const BaseRow& b : bases) {
    Bases[b.base].DungeonId = b.dungeon;
    Bases[b.base].Cell = b.cell;
  }
  struct Case {
    int background;
    std::vector<int> markedCells, scales;
  } cases[] = {
      {kBackgroundStrategyMap, {100, 200, 300}, {100, 60, 60}},
      {kBackgroundDungeon, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    BackgroundMode = c.background;
    // A long-lived sprite at record 500 shows whether the start cleared the pool first.
    Place(500, 1, 1).Duration = 50;
    MapDimmed = 1;
    StartMapAmbientEffects();
    EXPECT_EQ(MapDimmed, 0);
    std::vector<int> cells, scales;
    int clouds = 0;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& e = Effects[i];
      if (e.Id == 0) continue;
      EXPECT_EQ(e.WaitClass, 1);
      if (e.Id == kRiftMarkerEffectId) {
        EXPECT_EQ(e.Layer, 1);
        EXPECT_EQ(e.Timer, 0);
        cells.push_back(e.ActingUnit);
        scales.push_back(e.ScaleX);
      } else {
        EXPECT_EQ(e.Id, kCloudEffectId);
        EXPECT_EQ(e.Layer, 2);
        EXPECT_EQ(e.PositionMode, kCloudOverMap);
        clouds++;
      }
    }
    EXPECT_EQ(cells, c.markedCells);
    EXPECT_EQ(scales, c.scales);
    EXPECT_EQ(clouds, 10);
    EXPECT_EQ(Effects[500].Id, 0) << "the pool was cleared first";
  }
  EXPECT_WORLD_VALID();
}

}  // namespace
