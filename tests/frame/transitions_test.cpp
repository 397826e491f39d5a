#include "frame/transitions.h"

#include <string>
#include <utility>

#include "dungeon/dungeon_fall.h"
#include "frame/draw.h"
#include "frame_fixture.h"
#include "model/world_tables.h"
#include "quest/quest_town.h"
#include "ui_fixture.h"

namespace {

struct Rgb {
  int r, g, b;
};
constexpr Rgb kFrozen{200, 160, 120};  // the screen an out-half covers
constexpr Rgb kLive{180, 140, 100};    // the scene an in-half uncovers
constexpr Rgb kBlack{0, 0, 0};

Rgb Darkened(Rgb c, int s) {
  if (s < 0) s = 0;
  if (s > 255) s = 255;
  auto d = [s](int v) { return v - s < 0 ? 0 : v - s; };
  return {d(c.r), d(c.g), d(c.b)};
}

Rgb PresentedAt(int x, int y) {
  uint32_t p = GetPresentedPixels()[y * kScreenWidth + x];
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
          static_cast<int>(p & 255)};
}

bool IsBlack(int x, int y) {
  Rgb c = PresentedAt(x, y);
  return c.r == 0 && c.g == 0 && c.b == 0;
}

int FilledImage(int w, int h, Rgb c) {
  int image = CreateBlankImage(w, h, 0);
  SelectDrawTarget(image);
  DrawRectangle(0, 0, w, h, MakeColor(c.r, c.g, c.b), 1);
  SelectDrawTarget(kBackBuffer);
  return image;
}

class TransitionTest : public HeadlessTest {
 protected:
  // A fresh platform whose window stays open for frames pumps (0: open),
  // the frozen screen painted, the quest-town scene as the live scene and
  // the fade images: 0 white with a black centre, 1 white.
  void Prepare(int frames) {
    ShutdownPlatform();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    if (frames > 0) SetHeadlessScript(Script("frames " + std::to_string(frames) + "\n"));
    StartHeadless(frames > 0 ? 0 : 1);
    QuestTownBackdrops[0] = FilledImage(8, 8, kLive);
    QuestTownBackdrops[1] = -1;
    FadeImages[0] = FilledImage(200, 150, {255, 255, 255});
    SelectDrawTarget(FadeImages[0]);
    DrawRectangle(50, 38, 150, 112, MakeColor(0, 0, 0), 1);
    SelectDrawTarget(kBackBuffer);
    FadeImages[1] = FilledImage(200, 150, {255, 255, 255});
    BackgroundMode = 4;
    SelectDrawTarget(kBackBuffer);
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColor(kFrozen.r, kFrozen.g, kFrozen.b), 1);
  }
};

void ExpectColour(Rgb got, Rgb want) {
  EXPECT_NEAR(got.r, want.r, 1);
  EXPECT_NEAR(got.g, want.g, 1);
  EXPECT_NEAR(got.b, want.b, 1);
}

TEST_F(TransitionTest, LiveSceneIsPlain) {
  Prepare(0);
  DrawSceneBackground();
  PresentScreen();
  for (int y = 0; y < kScreenHeight; y += 7) {
    for (int x = 0; x < kScreenWidth; x += 7) ExpectColour(PresentedAt(x, y), kLive);
  }
}

// Pixels of a half's frame: x, y and the colour there.
struct Probe {
  int x, y;
  Rgb want;
};

TEST_F(TransitionTest, HalvesFrameByFrame) {
  struct Case {
    int kind, out, frame;
    std::vector<Probe> probes;
  };
  const Rgb c = kFrozen, l = kLive;
  const std::vector<Case> cases = {
      {0, 1, 0, {{10, 10, c}, {700, 500, c}}},
      {0, 1, 9, {{10, 10, Darkened(c, 117)}, {700, 500, Darkened(c, 117)}}},
      {0, 1, 19, {{10, 10, kBlack}, {700, 500, kBlack}}},
      {0, 0, 0, {{10, 10, kBlack}, {700, 500, kBlack}}},
      {0, 0, 9, {{10, 10, Darkened(l, 143)}}},
      {0, 0, 19, {{10, 10, Darkened(l, 13)}, {799, 599, Darkened(l, 13)}}},
      // Wipes: strip 0 black, strip 85 darkened by 30, strip 90 untouched at frame 9.
      {1, 1, 0, {{0, 300, c}, {400, 300, c}}},
      {1, 1, 9, {{2, 300, kBlack}, {427, 300, Darkened(c, 30)}, {452, 300, c}}},
      {1, 1, 19, {{2, 300, kBlack}, {797, 300, kBlack}}},
      {2, 1, 9, {{797, 300, kBlack}, {372, 300, Darkened(c, 30)}, {347, 300, c}}},
      {3, 1, 9, {{300, 2, kBlack}, {300, 427, Darkened(c, 30)}, {300, 452, c}}},
      {4, 1, 9, {{300, 597, kBlack}, {300, 172, Darkened(c, 30)}, {300, 147, c}}},
      {4, 1, 19, {{300, 2, kBlack}, {300, 597, kBlack}}},
      {1, 0, 0, {{2, 300, kBlack}, {797, 300, kBlack}}},
      {1, 0, 9, {{2, 300, l}, {427, 300, Darkened(l, 225)}, {452, 300, kBlack}}},
      {1, 0, 19, {{2, 300, l}, {797, 300, Darkened(l, 69)}}},
      {2, 0, 9, {{797, 300, l}, {372, 300, Darkened(l, 225)}, {347, 300, kBlack}}},
      {3, 0, 9, {{300, 2, l}, {300, 427, Darkened(l, 225)}, {300, 452, kBlack}}},
      {4, 0, 19, {{300, 597, l}, {300, 2, l}}},  // strips past 119 are off the screen
      {4, 0, 9, {{300, 597, l}, {300, 172, Darkened(l, 225)}, {300, 147, kBlack}}},
      // Iris: the fade image's black centre leaves the middle alone.
      {8, 1, 0, {{2, 2, c}, {400, 300, c}, {797, 597, c}}},
      {8, 1, 19, {{2, 2, kBlack}, {400, 300, kBlack}}},
      {8, 0, 0, {{2, 2, kBlack}, {400, 300, kBlack}}},
      {8, 0, 9, {{2, 300, kBlack}, {400, 300, l}}},
      {8, 0, 19, {{2, 2, l}, {400, 300, l}, {797, 597, l}}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE("kind " + std::to_string(t.kind) + (t.out ? " out" : " in") + " frame " +
                 std::to_string(t.frame));
    Prepare(t.frame + 1);
    PlayTransitionHalf(t.kind, t.out);
    EXPECT_EQ(QuitFlag, t.frame + 1 < kTransitionFrames ? 1 : 0);
    for (const Probe& p : t.probes) {
      SCOPED_TRACE("at " + std::to_string(p.x) + "," + std::to_string(p.y));
      ExpectColour(PresentedAt(p.x, p.y), p.want);
    }
  }
}

TEST_F(TransitionTest, IrisOutDarkensTheEdgesFirst) {
  Prepare(10);
  PlayTransitionHalf(8, 1);
  Rgb corner = PresentedAt(5, 5);
  ExpectColour(PresentedAt(400, 300), kFrozen);
  EXPECT_LT(corner.r, kFrozen.r - 100);
}

// Dissolves: black lines or blocks counted on frames 0, 9 and 19.
TEST_F(TransitionTest, DissolvesCoverAtTheirQuota) {
  struct Case {
    int kind, out, frame, black;
  };
  const Case cases[] = {
      {5, 1, 0, 30},
      {5, 1, 9, 300},
      {5, 1, 19, 600},
      {5, 0, 0, 570},
      {5, 0, 9, 300},
      {5, 0, 19, 0},
      {6, 1, 0, 40},
      {6, 1, 9, 400},
      {6, 1, 19, 800},
      {6, 0, 0, 760},
      {6, 0, 19, 0},
      {7, 1, 0, 1500},
      {7, 1, 9, 15000},
      {7, 1, 19, 30000},
      {7, 0, 0, 28500},
      {7, 0, 9, 15000},
      {7, 0, 19, 0},
      // Frame 10: eleven frames' quotas.
      {5, 1, 10, 330},
      {5, 0, 10, 270},
      {6, 1, 10, 440},
      {6, 0, 10, 360},
      {7, 1, 10, 16500},
      {7, 0, 10, 13500},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE("kind " + std::to_string(t.kind) + (t.out ? " out" : " in") + " frame " +
                 std::to_string(t.frame));
    Prepare(t.frame + 1);
    PlayTransitionHalf(t.kind, t.out);
    int black = 0, lit = 0;
    if (t.kind == 5) {
      for (int y = 0; y < kScreenHeight; ++y) {
        black += IsBlack(3, y) && IsBlack(777, y);
        lit += !IsBlack(3, y) && !IsBlack(777, y);
      }
      EXPECT_EQ(black + lit, kScreenHeight);  // whole rows, never part of one
    } else if (t.kind == 6) {
      for (int x = 0; x < kScreenWidth; ++x) {
        black += IsBlack(x, 3) && IsBlack(x, 577);
        lit += !IsBlack(x, 3) && !IsBlack(x, 577);
      }
      EXPECT_EQ(black + lit, kScreenWidth);
    } else {
      for (int b = 0; b < 30000; ++b) {
        int x = (b % 200) * 4, y = (b / 200) * 4;
        black += IsBlack(x, y) && IsBlack(x + 3, y + 3);
        lit += !IsBlack(x, y) && !IsBlack(x + 3, y + 3);
      }
      EXPECT_EQ(black + lit, 30000);
    }
    EXPECT_EQ(black, t.black);
  }
}

TEST_F(TransitionTest, FadeOffDrawsAndWaitsNothing) {
  Prepare(0);
  Settings.FadeOff = 1;
  TransitionKind = 4;
  uint32_t start = GetTickCount();
  int frames = GetHeadlessFrameCount();
  PlayTransitionOut();
  PlayTransitionIn();
  EXPECT_EQ(GetHeadlessFrameCount(), frames);
  EXPECT_LT(GetTickCount() - start, 40u);
  EXPECT_EQ(TransitionKind, 4);
}

TEST_F(TransitionTest, OutPicksAKindAndInPlaysIt) {
  Prepare(0);
  TransitionKind = 0;
  uint32_t start = GetTickCount();
  PlayTransitionOut();
  EXPECT_GE(TransitionKind, 0);
  EXPECT_LT(TransitionKind, kTransitionKinds);
  EXPECT_EQ(GetHeadlessFrameCount(), kTransitionFrames);
  for (int y = 0; y < kScreenHeight; y += 11) EXPECT_TRUE(IsBlack(y, y)) << y;
  uint32_t mid = GetTickCount();
  PlayTransitionIn();
  EXPECT_EQ(GetHeadlessFrameCount(), 2 * kTransitionFrames);
  EXPECT_GE(GetTickCount() - mid, 300u + 19 * kFrameInterval);
  EXPECT_GE(mid - start, 19 * kFrameInterval);
}

TEST_F(TransitionTest, NoOutBeforeFadesFromBlack) {
  Prepare(1);
  TransitionKind = 0;  // as at start-up
  PlayTransitionIn();
  ExpectColour(PresentedAt(10, 10), kBlack);
  ExpectColour(PresentedAt(790, 590), kBlack);
  Prepare(20);
  PlayTransitionIn();
  ExpectColour(PresentedAt(10, 10), Darkened(kLive, 13));
}

TEST_F(TransitionTest, ClosedWindowQuitsAndFreesTheCopy) {
  for (int kind = 0; kind < kTransitionKinds; ++kind) {
    SCOPED_TRACE(kind);
    Prepare(3);
    const int live = CountLiveImages();
    PlayTransitionHalf(kind, 1);
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(GetHeadlessFrameCount(), 3);
    EXPECT_EQ(CountLiveImages(), live);
  }
}

// Every kind's two halves on frames 0, 10 and 19, by the darkening each
// frame gives: the fade 13 a frame; a strip k of the wipes (10 f - k) x 6;
// the iris by its scale (out) or the part of the fade image stretched (in).
TEST_F(TransitionTest, EveryKindOnFramesZeroTenAndNineteen) {
  const Rgb c = kFrozen, l = kLive, k = kBlack;
  struct Case {
    int kind, out, frame;
    std::vector<Probe> probes;
  };
  std::vector<Case> cases = {
      {0, 1, 0, {{10, 10, c}}},
      {0, 1, 10, {{10, 10, Darkened(c, 130)}, {790, 590, Darkened(c, 130)}}},
      {0, 1, 19, {{400, 300, Darkened(c, 247)}}},
      {0, 0, 0, {{400, 300, k}}},
      {0, 0, 10, {{10, 10, Darkened(l, 130)}, {790, 590, Darkened(l, 130)}}},
      {0, 0, 19, {{400, 300, Darkened(l, 13)}}},
      {8, 1, 0, {{2, 2, c}, {400, 300, c}}},
      {8, 1, 10, {{2, 2, k}, {100, 300, k}, {400, 300, c}}},
      {8, 1, 19, {{2, 2, k}, {400, 300, k}, {797, 597, k}}},
      {8, 0, 0, {{2, 2, k}, {400, 300, k}}},
      // The part 100 by 80 from (50, 35): three white rows above and below
      // the black centre, stretched 7.5 times.
      {8, 0, 10, {{400, 5, k}, {400, 595, k}, {400, 300, l}, {2, 300, l}}},
      {8, 0, 19, {{2, 2, l}, {400, 300, l}, {797, 597, l}}},
  };
  // Wipes: a point in strip k of direction d (the strip's middle line).
  auto at = [](int d, int strip, int across) {
    const int along = 5 * strip + 2;
    switch (d) {
      case 0:
        return std::pair<int, int>{along, across};
      case 1:
        return std::pair<int, int>{797 - 5 * strip, across};
      case 2:
        return std::pair<int, int>{across, along};
      default:
        return std::pair<int, int>{across, 597 - 5 * strip};
    }
  };
  for (int kind = 1; kind <= 4; ++kind) {
    const int d = kind - 1;
    auto probe = [&](int strip, Rgb want) {
      auto [x, y] = at(d, strip, 300);
      return Probe{x, y, want};
    };
    const int last = d < 2 ? 159 : 119;  // the last strip on the screen
    cases.push_back({kind, 1, 0, {probe(0, c), probe(last, c)}});
    cases.push_back({kind, 1, 10, {probe(0, k), probe(95, Darkened(c, 30)), probe(110, c)}});
    cases.push_back({kind, 1, 19, {probe(0, k), probe(100, k), probe(last, k)}});
    cases.push_back({kind, 0, 0, {probe(0, k), probe(last, k)}});
    cases.push_back({kind, 0, 10, {probe(0, l), probe(95, Darkened(l, 225)), probe(110, k)}});
    if (d < 2) {
      cases.push_back(
          {kind, 0, 19, {probe(0, l), probe(150, Darkened(l, 15)), probe(159, Darkened(l, 69))}});
    } else {
      cases.push_back({kind, 0, 19, {probe(0, l), probe(119, l)}});
    }
  }
  for (const Case& t : cases) {
    SCOPED_TRACE("kind " + std::to_string(t.kind) + (t.out ? " out" : " in") + " frame " +
                 std::to_string(t.frame));
    Prepare(t.frame + 1);
    PlayTransitionHalf(t.kind, t.out);
    EXPECT_EQ(GetHeadlessFrameCount(), t.frame + 1);
    for (const Probe& p : t.probes) {
      SCOPED_TRACE("at " + std::to_string(p.x) + "," + std::to_string(p.y));
      ExpectColour(PresentedAt(p.x, p.y), p.want);
    }
  }
}

TEST_F(TransitionTest, ClosedWindowEndsAnInHalfAtOnce) {
  for (int kind = 0; kind < kTransitionKinds; ++kind) {
    SCOPED_TRACE(kind);
    Prepare(10);
    const int live = CountLiveImages();
    PlayTransitionHalf(kind, 0);
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(GetHeadlessFrameCount(), 10);
    EXPECT_EQ(CountLiveImages(), live);
  }
}

// ---------------------------------------------------------------- the fall

class DungeonFallTest : public TransitionTest {
 protected:
  void PrepareFall(int frames, int room) {
    Prepare(frames);
    for (auto& d : Divisions) d = Division{};
    Divisions[1].Members[0] = 1;
    Divisions[1].FloorCell = room;
    ExplorationState[kExplorationExploringDivision] = 1;
    DungeonCamera[0] = DungeonCamera[1] = 0;
    FadeImages[2] = FilledImage(200, 150, {0, 0, 0});
    BackgroundMode = 3;
    WriteGameFile("se/se012.wav", ShortWav());
    LoadSoundEffect(12);
    ClearHeadlessSoundLog();
  }
};

TEST_F(DungeonFallTest, IconFallsThirtyPixelsAFrame) {
  struct Case {
    int room, depth, f, x, y;
  };
  const Case cases[] = {
      {0, 0, 0, 96, 74},
      {0, 0, 1, 96, 104},
      {0, 0, 10, 96, 374},
      {13, 0, 5, 13 * 224 + 96, 224},
      {15, 0, 2, 224 + 96, 224 + 134},
      {0, 1, 0, 96, -106},
      {0, 1, 4, 96, 14},
      {195, 0, 0, 13 * 224 + 96, 13 * 224 + 74},
  };
  for (const Case& c : cases) {
    Settings.MapDepthView = c.depth;
    int x = 0, y = 0;
    ASSERT_EQ(DungeonFallIconPosition(c.room, c.f, &x, &y), 1) << c.room;
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  DungeonCamera[0] = 50;
  DungeonCamera[1] = 20;
  Settings.MapDepthView = 0;
  int x = 0, y = 0;
  DungeonFallIconPosition(1, 3, &x, &y);
  EXPECT_EQ(x, 224 - 50 + 96);
  EXPECT_EQ(y, 90 - 20 + 74);
  for (int room : {-1, 196, 1000, -5}) EXPECT_EQ(DungeonFallIconPosition(room, 0, &x, &y), 0);
  DungeonCamera[0] = DungeonCamera[1] = 0;
}

TEST_F(DungeonFallTest, ViewSlidesUpAndEndsBlack) {
  PrepareFall(0, -1);
  ASSERT_NE(SoundEffectHandles[12], -1);
  PlayDungeonFallTransition();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(GetHeadlessFrameCount(), kDungeonFallFrames);
  for (int y = 0; y < kScreenHeight; y += 13) {
    for (int x = 0; x < kScreenWidth; x += 13) ASSERT_TRUE(IsBlack(x, y)) << x << "," << y;
  }
  const std::string play = "play " + std::to_string(SoundEffectHandles[12]) + " once";
  int plays = 0;
  for (const std::string& line : GetHeadlessSoundLog()) plays += line == play;
  EXPECT_EQ(plays, 1) << "sound 12 once";
}

TEST_F(DungeonFallTest, ClosedWindowQuitsAndFreesTheCopy) {
  PrepareFall(4, 3);
  const int live = CountLiveImages();
  PlayDungeonFallTransition();
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(GetHeadlessFrameCount(), 4);
  EXPECT_EQ(CountLiveImages(), live);
}

}  // namespace
