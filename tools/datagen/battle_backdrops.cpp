// The battle backdrops gdata/ha/hai00..hai13: one 420 x 213 scene for each
// kind of place a battle is fought in, drawn from the master palette.
#include <cstdio>
#include <random>
#include <string>

#include "tools/datagen/assets.h"
#include "tools/datagen/canvas.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/palette.h"

namespace datagen {
namespace {

// WriteBattleBackdrops rejects any canvas smaller than 420 x 213, so these sizes are what every
// file must reach.
constexpr int kBackdropWidth = 420;
constexpr int kBackdropHeight = 213;
constexpr int kBackdropCount = 14;

// What a scene is made of: open sky or a cave roof, a horizon, the ground.
struct Scene {
  // Cave scenes get stalactites, side pillars and scattered stones, then return before the
  // per-scene switch and the ground tufts.
  bool cave;
  uint32_t skyTop, skyBottom;
  // The row where the sky gradient ends and the ground begins. With 110, the sky fills rows 0..109
  // and the ground the remaining 103 rows.
  int horizon;
  uint32_t groundFar, groundNear;
  uint32_t accent;  // hills, trees, rocks or walls
};

// The index is the backdrop number n, which is used both in the file name hai%02d and as the case
// label in DrawBackdrop's switch, so the order here decides both.
constexpr Scene kScenes[kBackdropCount] = {
    {false, pal::Sea, pal::Foam, 110, pal::Moss, pal::Forest, pal::GrassLight},        // plains
    {true, pal::Ink, pal::StoneDark, 95, pal::StoneDark, pal::Stone, pal::Stone},      // cave
    {false, pal::Shallow, pal::Foam, 105, pal::Forest, pal::ForestDark, pal::Forest},  // forest
    {false, pal::Slate, pal::SlateLight, 125, pal::Stone, pal::StoneDark,
     pal::StoneLight},                                                                 // mountains
    {false, pal::Sea, pal::Foam, 105, pal::Moss, pal::Forest, pal::Shallow},           // river
    {false, pal::Slate, pal::Foam, 100, pal::Sand, pal::SandDark, pal::Stone},         // walls
    {false, pal::Sea, pal::Foam, 112, pal::SandDark, pal::Brown, pal::Crimson},        // town
    {false, pal::Shallow, pal::Foam, 100, pal::Sand, pal::SandDark, pal::Sea},         // shore
    {true, pal::NightDeep, pal::Slate, 100, pal::Slate, pal::Night, pal::SlateLight},  // crypt
    {true, pal::Ink, pal::Crimson, 100, pal::BrownDark, pal::Crimson, pal::Lava},      // lava
    {true, pal::Night, pal::Foam, 100, pal::Foam, pal::SlateLight, pal::Snow},         // ice
    {true, pal::NightDeep, pal::Violet, 100, pal::Night, pal::Slate, pal::VioletLight},  // ruins
    {false, pal::NightDeep, pal::Violet, 115, pal::ForestDark, pal::Ink, pal::Forest},  // dark wood
    {true, pal::Ink, pal::BrownDark, 95, pal::Brown, pal::BrownDark, pal::SandDark},  // earth cave
};

// For size 34, the trunk is 4 wide and 17 tall. The crown, of radius 17, is centred 17 + 11 = 28
// above the base. A smaller darker circle up-left of centre shades it.
void DrawTree(Canvas& c, int x, int base, int size, uint32_t crown) {
  c.FillRect(x - 2, base - size / 2, 4, size / 2, pal::BrownDark);
  c.FillCircle(x, base - size / 2 - size / 3, size / 2, crown);
  c.FillCircle(x - size / 4, base - size / 2 - size / 5, size / 3, Mix(crown, pal::Ink, 60));
}

// A triangle w wide and h tall, with its right part shaded darker. The snow cap covers the top
// quarter of the height and spans w/4.
void DrawPeak(Canvas& c, int x, int base, int w, int h, uint32_t rock, bool snow) {
  c.FillPolygon({x - w / 2, base, x, base - h, x + w / 2, base}, rock);
  c.FillPolygon({x, base - h, x + w / 2, base, x + w / 5, base}, Mix(rock, pal::Ink, 70));
  if (snow)
    c.FillPolygon({x - w / 8, base - h * 3 / 4, x, base - h, x + w / 8, base - h * 3 / 4},
                  pal::Snow);
}

Canvas DrawBackdrop(int n) {
  const Scene& s = kScenes[n];
  Canvas c(kBackdropWidth, kBackdropHeight, pal::Ink);
  // A fixed seed of 1000 + n makes each backdrop come out identical on every run.
  std::mt19937 rng(1000 + n);
  c.VGradient(0, 0, kBackdropWidth, s.horizon, s.skyTop, s.skyBottom, 12);
  c.VGradient(0, s.horizon, kBackdropWidth, kBackdropHeight - s.horizon, s.groundFar, s.groundNear,
              10);
  if (s.cave) {
    // The roof hangs in stalactites; pillars of rock stand at the sides.
    for (int x = 0; x < kBackdropWidth; x += 14 + int(rng() % 10)) {
      int len = 12 + int(rng() % 40);
      c.FillPolygon({x, 0, x + 7, len, x + 14, 0}, Mix(s.accent, pal::Ink, 120));
    }
    c.FillRect(0, 0, 26, s.horizon + 20, Mix(s.accent, pal::Ink, 150));
    c.FillRect(kBackdropWidth - 26, 0, 26, s.horizon + 20, Mix(s.accent, pal::Ink, 150));
    for (int k = 0; k < 18; ++k) {
      // Stones fall in rows horizon+10 to horizon+99. For horizon 95 that reaches 194, inside the
      // 213-row canvas.
      int x = int(rng() % kBackdropWidth), y = s.horizon + 10 + int(rng() % 90);
      c.FillEllipse(x, y, 4 + int(rng() % 6), 2 + int(rng() % 3), s.accent);
    }
    return c;
  }
  switch (n) {
    case 2:
    case 12:
      // A back row of small trees every 18 px near the horizon sits behind a front row of larger,
      // darker trees every 52 px, each shifted right by 0..19 px.
      for (int x = 6; x < kBackdropWidth; x += 18) DrawTree(c, x, s.horizon + 4, 34, s.accent);
      for (int x = 0; x < kBackdropWidth; x += 52)
        DrawTree(c, x + int(rng() % 20), s.horizon + 30, 52, Mix(s.accent, pal::Ink, 40));
      break;
    case 3:
      // x runs up to width + 40, so the last peaks sit partly off the canvas and cover the right
      // edge.
      for (int x = 20; x < kBackdropWidth + 40; x += 70)
        DrawPeak(c, x, s.horizon, 110, 70 + int(rng() % 30), s.accent, true);
      break;
    case 4:
      // The river widens from 60 px at the horizon to 210 px at the bottom edge, with a light
      // streak inside.
      c.FillPolygon({180, s.horizon, 240, s.horizon, 320, kBackdropHeight, 110, kBackdropHeight},
                    s.accent);
      c.FillPolygon(
          {200, s.horizon + 20, 214, s.horizon + 20, 230, s.horizon + 60, 212, s.horizon + 60},
          pal::Foam);
      break;
    case 5:
      // A 50-row wall is topped by 14-px merlons every 24 px, with mortar lines every 10 rows.
      c.FillRect(0, s.horizon - 50, kBackdropWidth, 50, s.accent);
      for (int x = 0; x < kBackdropWidth; x += 24) c.FillRect(x, s.horizon - 62, 14, 12, s.accent);
      for (int y = s.horizon - 44; y < s.horizon; y += 10)
        c.Line(0, y, kBackdropWidth, y, pal::StoneDark);
      break;
    case 6:
      for (int x = 10; x < kBackdropWidth; x += 60) {
        c.FillRect(x, s.horizon - 30, 44, 30, pal::Parchment);
        c.FillPolygon({x - 4, s.horizon - 30, x + 22, s.horizon - 52, x + 48, s.horizon - 30},
                      s.accent);
        c.FillRect(x + 18, s.horizon - 16, 8, 16, pal::BrownDark);
      }
      break;
    case 7:
      c.FillRect(0, s.horizon - 8, kBackdropWidth, 8, s.accent);
      for (int x = 0; x < kBackdropWidth; x += 30)
        c.Line(x, s.horizon - 4, x + 12, s.horizon - 4, pal::Foam);
      break;
    default:
      // Among the open-air scenes, only the plains (0) reach this case. It draws low hills as 90 x
      // 26 ellipses every 120 px.
      for (int x = 0; x < kBackdropWidth + 60; x += 120)
        c.FillEllipse(x, s.horizon + 6, 90, 26, s.accent);
      break;
  }
  // Tufts or pebbles over the ground.
  for (int k = 0; k < 40; ++k) {
    // y ranges from horizon+12 to the last row. With horizon 110, that is rows 122..212.
    int x = int(rng() % kBackdropWidth),
        y = s.horizon + 12 + int(rng() % (kBackdropHeight - s.horizon - 12));
    c.Line(x, y, x + 2, y - 3, Mix(s.groundNear, pal::Ivory, 50));
  }
  return c;
}

}  // namespace
}  // namespace datagen

int WriteBattleBackdrops(const std::string& out) {
  using namespace datagen;
  if (!MakeFolders(out + "/gdata/ha")) return 1;
  for (int n = 0; n < kBackdropCount; ++n) {
    char path[40];
    std::snprintf(path, sizeof path, "/gdata/ha/hai%02d.bmp", n);
    Canvas picture = DrawBackdrop(n);
    // Returns at the first failure with a message on stderr; files already written stay in place.
    if (picture.Width() < 420 || picture.Height() < 213 || !SaveBmp(picture, out + path)) {
      std::fprintf(stderr, "gdata/ha/hai%02d.bmp: cannot write a 420 x 213 backdrop\n", n);
      return 1;
    }
  }
  return 0;
}
