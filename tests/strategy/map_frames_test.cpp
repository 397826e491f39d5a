// The map views' frames over a small synthetic world, through a run of
// changes that every cache of the views must follow: time of day, scroll,
// a cell's tile, dimming, the depth setting, the world map's mode and a
// rebuilt overview. The digests were taken from the plain drawing code (no
// caches, each tile tinted as it is drawn); a frame that differs names the
// step. Each step is also drawn again after the caches are dropped, which
// must give the same frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "strategy/movement.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// An image of w x h with a pattern; with holes, every seventh pixel is black
// (transparent), as the overlay tiles have.
int MakePatternImage(int w, int h, uint32_t salt, bool holes) {
  int img = CreateBlankImage(w, h, 0);
  uint32_t* px = GetImagePixels(img);
  for (int i = 0; i < w * h; ++i) {
    uint32_t v = (static_cast<uint32_t>(i) * 2654435761u + salt * 40503u) >> 8 & 0xFFFFFF;
    px[i] = holes && i % 7 == 0 ? 0 : (v | 0x010101);
  }
  return img;
}

uint64_t ScreenHash() {
  const uint32_t* px = GetBackBufferPixels();
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    h ^= px[i];
    h *= 1099511628211ull;
  }
  return h;
}

// What a frame changes besides the screen, put back to draw it again.
struct AnimationState {
  int32_t tileStep, pulseStep;
  std::vector<int32_t> cellSteps;
  std::vector<std::pair<int32_t, int32_t>> divisionPlaces;

  static AnimationState Take() {
    AnimationState s{TileAnimStep, PulseStep, {}, {}};
    for (const MapCell& c : MapCells) s.cellSteps.push_back(c.AnimStep);
    for (const Division& d : Divisions) s.divisionPlaces.push_back({d.ScreenX, d.ScreenY});
    return s;
  }
  void Restore() const {
    TileAnimStep = tileStep;
    PulseStep = pulseStep;
    for (int i = 0; i < kMapCellCount; ++i) MapCells[i].AnimStep = cellSteps[i];
    for (size_t d = 0; d < divisionPlaces.size(); ++d) {
      Divisions[d].ScreenX = divisionPlaces[d].first;
      Divisions[d].ScreenY = divisionPlaces[d].second;
    }
  }
};

class MapFramesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless();
    ResetWorldForTest();
    std::fill(std::begin(ReachMap), std::end(ReachMap), 0);
    SetTransparentColor(0, 0, 0);
    MapTileImage = MakePatternImage(800, 640, 1, true);
    UiSheetImage = MakePatternImage(32, 864, 2, true);
    for (int g = 0; g < 4; ++g) GradeImages[g] = MakePatternImage(400, 105, 3 + g, false);
    for (int n = 0; n < 100; ++n) FaceIconImages[n] = MakePatternImage(32, 32, 10 + n, true);
    for (int cell = 0; cell < kMapCellCount; ++cell) {
      MapCell& c = MapCells[cell];
      c.X = 32 * (cell % 125);
      c.Y = 32 * (cell / 125);
      c.Terrain = 1;
      c.Tiles[0] = (cell * 7) % 60;
      c.Tiles[1] = cell % 5 == 0 ? 150 + cell % 3 : 0;
      c.Tiles[3] = cell % 11 == 0 ? 84 : 0;  // animated water
    }
    ScenarioState.PlayerCountry = 1;
    ScenarioState.TurnPhase = 1;
    for (int c = 1; c <= 3; ++c) Countries[c].Sovereign = c;
    Relations[1][2].Status = Relations[2][1].Status = 1;
    // Bases every few cells near the start of the view; divisions beside them.
    int base = 0;
    for (int row = 3; row < 40; row += 4) {
      for (int column = 3; column < 60; column += 7) {
        int cell = row * kMapColumns + column;
        ++base;
        Bases[base].Cell = cell;
        Bases[base].Owner = base % 4;
        MapCells[cell].Base = base;
        MapCells[cell].Terrain = base % 3 == 0 ? 15 : (base % 3 == 1 ? 8 : 10);
        int d = base;
        Divisions[d].Members[0] = d;
        Divisions[d].Country = 1 + d % 3;
        Divisions[d].Status = 2;
        Divisions[d].Acted = d % 3;
        Divisions[d].Cell = cell + 1;
        MapCells[cell + 1].Division = d;
        CharacterProfiles[d].FaceNumber = 1 + d % 100;
        CharacterStates[d].Division = d;
        CharacterStates[d].Status = 1;
        Country& owner = Countries[Bases[base].Owner];
        if (Bases[base].Owner != 0 && MapCells[cell].Terrain == 8) owner.TownCount++;
        if (Bases[base].Owner != 0 && MapCells[cell].Terrain == 10) owner.CastleCount++;
        ReachMap[cell + 2] = 1 + d % 2;
      }
    }
    // The platform was reset: earlier overview handles are gone, never to be deleted.
    WorldOverviewImageExists = MiniMapImageExists = 0;
    BuildMapImages();
    SelectDrawTarget(kBackBuffer);
    MapViewMode = 0;
    Settings.MapDepthView = 0;
    MapScrollX = 64;
    MapScrollY = 32;
    TileAnimStep = PulseStep = 0;
    MapDimmed = 0;
    MousePosition[0] = 150;
    MousePosition[1] = 140;
  }

  void TearDown() override {
    MapTileImage = UiSheetImage = -1;
    for (int& g : GradeImages) g = -1;
    MapScrollX = MapScrollY = 0;
    MapViewMode = 0;
    Settings = {};
    HeadlessTest::TearDown();
  }

  // One frame of the current view, as the strategy background draws it.
  static void DrawView() {
    if (MapViewMode == 1) {
      DrawWorldMap(-1, 0, WorldMapDisplayMode);
    } else if (Settings.MapDepthView == 1) {
      DepthPickBlocked = 0;
      DrawDepthMap();
    } else {
      DrawFlatMap();
    }
    DrawMiniMap(-1, -1);
  }
};

struct Step {
  const char* name;
  std::function<void()> change;
};

TEST_F(MapFramesTest, EveryChangeShowsOnTheNextFrameAsTheRecordedFrame) {
  const int visible = 2 * kMapColumns + 4;  // a cell on screen in both views
  const Step steps[] = {
      {"flat, evening", [] { ScenarioState.TimeOfDay = 3; }},
      {"flat, the next frame", [] {}},
      {"flat, night", [] { ScenarioState.TimeOfDay = 12; }},
      {"flat, scrolled right", [] { MapScrollX += 32; }},
      {"flat, a cell's ground changed", [=] { MapCells[visible].Tiles[0] = 33; }},
      {"flat, an overlay added", [=] { MapCells[visible + 1].Tiles[2] = 151; }},
      {"flat, dimmed", [] { MapDimmed = 1; }},
      {"flat, the tile sheet repainted",
       [] {
         MapDimmed = 0;
         uint32_t* px = GetImagePixels(MapTileImage);
         for (int i = 0; i < 800 * 64; ++i) px[i] ^= 0x00FF00;
       }},
      {"flat, morning",
       [] {
         MapDimmed = 0;
         ScenarioState.TimeOfDay = 7;
       }},
      {"depth, morning", [] { Settings.MapDepthView = 1; }},
      {"depth, the next frame", [] {}},
      {"depth, night", [] { ScenarioState.TimeOfDay = 12; }},
      {"depth, later at night", [] { ScenarioState.TimeOfDay = 13; }},
      {"depth, the night sky repainted",
       [] {
         uint32_t* px = GetImagePixels(GradeImages[1]);
         for (int i = 0; i < 400 * 60; ++i) px[i] ^= 0x3030FF;
       }},
      {"depth, scrolled down", [] { MapScrollY += 64; }},
      {"depth, a cell's ground changed", [=] { MapCells[visible + 3 * kMapColumns].Tiles[0] = 5; }},
      {"depth, no lighting", [] { ScenarioState.TimeOfDay = 99; }},
      {"depth, pointer moved",
       [] {
         MousePosition[0] = 420;
         MousePosition[1] = 300;
       }},
      {"depth, dimmed", [] { MapDimmed = 1; }},
      {"world, mode 0",
       [] {
         MapDimmed = 0;
         MapViewMode = 1;
       }},
      {"world, mode 2", [] { WorldMapDisplayMode = 2; }},
      {"world, overview rebuilt",
       [] {
         for (int cell = 0; cell < 2000; ++cell) MapCells[cell].Tiles[0] = 40;
         BuildMapImages();
         SelectDrawTarget(kBackBuffer);
       }},
      {"world, evening", [] { ScenarioState.TimeOfDay = 2; }},
      {"world, overview repainted",
       [] {
         SelectDrawTarget(WorldOverviewImage);
         DrawRectangle(100, 100, 300, 200, MakeColor(200, 30, 30), 1);
         SelectDrawTarget(kBackBuffer);
       }},
      {"flat again",
       [] {
         MapViewMode = 0;
         Settings.MapDepthView = 0;
       }},
      {"depth again", [] { Settings.MapDepthView = 1; }},
  };
  std::vector<uint64_t> got;
  for (const Step& s : steps) {
    s.change();
    AnimationState before = AnimationState::Take();
    DrawView();
    got.push_back(ScreenHash());
    // The same frame drawn from nothing.
    AnimationState after = AnimationState::Take();
    before.Restore();
    ResetMapDrawCaches();
    DrawView();
    EXPECT_EQ(ScreenHash(), got.back()) << s.name << ": drawn again from nothing";
    after.Restore();
  }
  if (std::getenv("TARNVEIL_PRINT_FRAME_DIGESTS")) {
    for (uint64_t d : got) std::printf("      0x%016llxull,\n", static_cast<unsigned long long>(d));
  }
  const uint64_t recorded[] = {
      0x08b1efd12fe35e43ull, 0xf5833b83d9e3ee50ull, 0x592df5dd087bf313ull, 0xb8bbb1fe59646c94ull,
      0xb4b18cb740fa63ddull, 0x10a847519f04b5ecull, 0x88ed0db3b8d41716ull, 0x7730b02416d82223ull,
      0xac16327fcf8865eeull, 0x657a2b918d0d4070ull, 0x473264210835d386ull, 0x28fe6c6fe890befcull,
      0xe9cad719735dc769ull, 0xb2a8f6cd798deb43ull, 0xc52876e4cb68e143ull, 0xf3232011ceda7c3dull,
      0xc7f6b62a4e2d6151ull, 0xebd685866259b9c4ull, 0xb6f2e36fb1fac4a6ull, 0x7e16121d1b71ed68ull,
      0x0cd85b30928ddeefull, 0xa263ccb5bb775d09ull, 0xa263ccb5bb775d09ull, 0x499bdf7d55cf8c5aull,
      0xc12ef371edccc7d1ull, 0xd9d3396553563671ull,
  };
  ASSERT_EQ(got.size(), std::size(recorded));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], recorded[i]) << steps[i].name;
  EXPECT_WORLD_VALID();
}

}  // namespace

// A base taken while frames are off (the computer's turns in the observer)
// leaves the map pictures as they were until the map is next drawn; that
// frame is the one drawn after building them at once, in both views.
TEST_F(MapFramesTest, MapPicturesOutdatedWhileFramesAreOffAreBuiltForTheNextFrame) {
  for (int view : {0, 1}) {
    SCOPED_TRACE(view == 0 ? "flat map" : "world map");
    MapViewMode = view;
    const int base = 5, before = Bases[base].Owner;
    const int overview = WorldOverviewImage;
    const uint64_t stamp = GetImageStamp(WorldOverviewImage);
    Bases[base].Owner = before % 3 + 1;
    FramelessMode = 1;
    BuildMapImages();
    FramelessMode = 0;
    EXPECT_EQ(WorldOverviewImage, overview);
    EXPECT_EQ(GetImageStamp(WorldOverviewImage), stamp);
    const AnimationState animation = AnimationState::Take();
    DrawView();
    const uint64_t late = ScreenHash();
    EXPECT_NE(GetImageStamp(WorldOverviewImage), stamp);
    animation.Restore();
    BuildMapImages();
    SelectDrawTarget(kBackBuffer);
    DrawView();
    EXPECT_EQ(ScreenHash(), late);
    // The owner's colour is what changed: the old owner's pictures differ.
    Bases[base].Owner = before;
    BuildMapImages();
    SelectDrawTarget(kBackBuffer);
    animation.Restore();
    DrawView();
    EXPECT_NE(ScreenHash(), late);
  }
}

// The depth view makes the water's other pictures ahead, one terrain or
// screen a frame; once made, the water's turns make nothing and show what
// the view drawn from nothing shows on each frame.
TEST_F(MapFramesTest, DepthViewWaterTurnsShowTheLayersMadeAhead) {
  Settings.MapDepthView = 1;
  ScenarioState.TimeOfDay = 7;
  TileAnimStep = 3;  // two frames before the water's first turn
  const AnimationState start = AnimationState::Take();
  constexpr int kFrames = 36;  // more than two rounds of the water's 16 steps
  std::vector<uint64_t> shown;
  std::vector<int> made;
  for (int f = 0; f < kFrames; ++f) {
    const int before = DepthPicturesMade();
    DrawView();
    shown.push_back(ScreenHash());
    made.push_back(DepthPicturesMade() - before);
  }
  // The first frame makes the shown picture's terrain and screen, each
  // next frame one more of the other two pictures' four, then none.
  EXPECT_EQ(made[0], 2);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(made[f], 1) << "frame " << f;
  for (int f = 5; f < kFrames; ++f) EXPECT_EQ(made[f], 0) << "frame " << f;

  start.Restore();
  SetDepthLayersMadeAhead(false);
  for (int f = 0; f < kFrames; ++f) {
    ResetMapDrawCaches();
    DrawView();
    EXPECT_EQ(ScreenHash(), shown[f]) << "frame " << f << ", water step " << (3 + f) % 16;
  }
  SetDepthLayersMadeAhead(true);
  EXPECT_WORLD_VALID();
}
