/*
 * Checks the screen transitions on the headless backend: for each kind, an out-half that covers a
 * frozen screen and an in-half that uncovers the live quest-town scene, plus the dungeon fall.
 * Prepare builds a fresh platform whose window stays open for a set number of frames, paints the
 * frozen screen into the back buffer and installs the fade images. A half therefore stops after
 * presenting frame N-1 of a window opened for N frames, and the tests probe that last presented
 * picture or count its black rows, columns or blocks. The digest test instead hooks every
 * presented frame and compares 32-bit hashes against a stored table indexed by kind, half and
 * frame.
 */
#include "frame/transitions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dungeon/dungeon_fall.h"
#include "frame/draw.h"
#include "frame_fixture.h"
#include "model/world_tables.h"
#include "platform/backend.h"
#include "quest/quest_town.h"
#include "ui_fixture.h"

namespace {

// Channels 0..255 as read back from a presented 0xRRGGBB pixel, so probes can compare colours with
// a tolerance.
struct Rgb {
  int r, g, b;
};
constexpr Rgb kFrozen{200, 160, 120};  // the screen an out-half covers
constexpr Rgb kLive{180, 140, 100};    // the scene an in-half uncovers
constexpr Rgb kBlack{0, 0, 0};

// Subtracts one shade from every channel, flooring each at 0 after clamping the shade to 0..255.
// For example, Darkened(kFrozen, 117) gives {83, 43, 3} and Darkened(kLive, 143) gives {37, 0, 0}.
Rgb Darkened(Rgb c, int s) {
  if (s < 0) s = 0;
  if (s > 255) s = 255;
  auto d = [s](int v) { return v - s < 0 ? 0 : v - s; };
  return {d(c.r), d(c.g), d(c.b)};
}

// Reads the presented frame as row-major 0xRRGGBB and ignores the top byte; x and y must lie on
// the screen because nothing checks them.
Rgb PresentedAt(int x, int y) {
  uint32_t p = GetPresentedPixels()[y * kScreenWidth + x];
  return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
          static_cast<int>(p & 255)};
}

// A pixel counts as black only when all three colour channels are zero; the top byte is not looked
// at.
bool IsBlack(int x, int y) {
  Rgb c = PresentedAt(x, y);
  return c.r == 0 && c.g == 0 && c.b == 0;
}

// Draws the fill into the new image and then points drawing back at the back buffer, so later
// drawing reaches the screen; the caller keeps the returned handle.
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
    // Shutting down and resetting before every start lets each case begin from frame count 0 with
    // none of the previous case's images or script.
    ShutdownPlatform();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    // With 0 frames no script is set and StartHeadless gets 1; the tests that call Prepare(0) rely
    // on this to play whole halves.
    if (frames > 0) SetHeadlessScript(Script("frames " + std::to_string(frames) + "\n"));
    StartHeadless(frames > 0 ? 0 : 1);
    // Only backdrop slot 0 holds a picture, and -1 marks slot 1 as unused.
    QuestTownBackdrops[0] = FilledImage(8, 8, kLive);
    QuestTownBackdrops[1] = -1;
    // Fade image 0 becomes white with a black centre over x 50..149 and y 38..111. The iris
    // in-half case at frame 10 counts on three white rows lying above and below that centre.
    FadeImages[0] = FilledImage(200, 150, {255, 255, 255});
    SelectDrawTarget(FadeImages[0]);
    DrawRectangle(50, 38, 150, 112, MakeColor(0, 0, 0), 1);
    SelectDrawTarget(kBackBuffer);
    FadeImages[1] = FilledImage(200, 150, {255, 255, 255});
    BackgroundMode = 4;
    SelectDrawTarget(kBackBuffer);
    // This fill is the frozen screen, the picture that every out-half starts from.
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColor(kFrozen.r, kFrozen.g, kFrozen.b), 1);
  }
};

// A tolerance of one per channel allows for rounding when a half scales or blends pixels.
void ExpectColour(Rgb got, Rgb want) {
  EXPECT_NEAR(got.r, want.r, 1);
  EXPECT_NEAR(got.g, want.g, 1);
  EXPECT_NEAR(got.b, want.b, 1);
}

// Samples every seventh pixel in both directions and expects the whole screen to show the live
// colour with no transition running.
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
  // The position to sample and the colour expected there.
  int x, y;
  Rgb want;
};

// Each case is one half at one frame, checked at a few probe points. The comment on the later
// every-kind test gives the darkening rules; for example, the fade out-half at frame 9 darkens by
// 13 x 9 = 117. A wipe strip k is darkened by (10 f - k) x 6, so at frame 9 strip 85 gets 30, and
// the in-half uses 255 minus that, giving 225.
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
  // Every case reuses one fresh platform, so an earlier case cannot leave its frames or quit state
  // behind.
  for (const Case& t : cases) {
    SCOPED_TRACE("kind " + std::to_string(t.kind) + (t.out ? " out" : " in") + " frame " +
                 std::to_string(t.frame));
    // A window open for frame + 1 frames closes right after the half presents the frame under
    // test.
    Prepare(t.frame + 1);
    PlayTransitionHalf(t.kind, t.out);
    // The quit flag is expected only when the window closed before the half's last frame. For
    // example, frame 9 gives a 10-frame window, and since 10 is less than kTransitionFrames the
    // flag is set.
    EXPECT_EQ(QuitFlag, t.frame + 1 < kTransitionFrames ? 1 : 0);
    for (const Probe& p : t.probes) {
      SCOPED_TRACE("at " + std::to_string(p.x) + "," + std::to_string(p.y));
      ExpectColour(PresentedAt(p.x, p.y), p.want);
    }
  }
}

// At frame 9 of the iris out-half the corner is already far darker than the frozen colour, while
// the middle, under the fade image's black centre, still shows it.
TEST_F(TransitionTest, IrisOutDarkensTheEdgesFirst) {
  Prepare(10);
  PlayTransitionHalf(8, 1);
  Rgb corner = PresentedAt(5, 5);
  ExpectColour(PresentedAt(400, 300), kFrozen);
  EXPECT_LT(corner.r, kFrozen.r - 100);
}

// Dissolves: black lines or blocks counted on frames 0, 9 and 19.
TEST_F(TransitionTest, DissolvesCoverAtTheirQuota) {
  // black is the expected number of black rows (kind 5), columns (kind 6) or 4 by 4 blocks (kind
  // 7) when the half stops.
  struct Case {
    int kind, out, frame, black;
  };
  // The quotas are 30 rows, 40 columns or 1500 blocks per frame, and an in-half starts from full
  // cover minus one quota. For example, rows at frame 0 give 600 - 30 = 570.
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
  // Each case gets a fresh platform whose window closes right after the frame under test.
  for (const Case& t : cases) {
    SCOPED_TRACE("kind " + std::to_string(t.kind) + (t.out ? " out" : " in") + " frame " +
                 std::to_string(t.frame));
    Prepare(t.frame + 1);
    PlayTransitionHalf(t.kind, t.out);
    int black = 0, lit = 0;
    // A row counts only when pixels near both of its ends agree. Requiring the black and lit
    // totals to add up to the height means a partly blackened row fails the test.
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
      // The screen is read as 200 by 150 blocks of 4 by 4, and each block is judged by two
      // opposite corners.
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

// With fades off, both halves present no frame and return within 40 ticks, and the chosen kind
// stays as it was.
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

// The out-half picks its kind and presents all of its frames, leaving the screen black along the
// sampled diagonal. The in-half then presents the same number of frames and takes at least 300
// ticks beyond 19 frame intervals.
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
  // The out-half's 20 frames have 19 gaps between them, hence the lower bound of 19 intervals.
  EXPECT_GE(mid - start, 19 * kFrameInterval);
}

// With kind 0 and no out-half played, an in-half stopped at frame 0 shows black, and one played to
// its last frame shows the live scene darkened by 13.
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

// For each kind, an out-half cut short after 3 frames sets the quit flag, presents no more frames
// and leaves as many live images as there were before it started.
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
  // k here is plain black, which is a different k from the strip numbers used in the comment
  // above.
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
    // Strips are 5 pixels wide, and +2 puts the probe on the middle line of a strip. Reversed
    // directions count from 797 or 597, the middle of the last strip on that side.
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
  // Kinds 1 to 4 are the wipes, with the directions 0 to 3 that the at lambda understands.
  for (int kind = 1; kind <= 4; ++kind) {
    const int d = kind - 1;
    auto probe = [&](int strip, Rgb want) {
      auto [x, y] = at(d, strip, 300);
      return Probe{x, y, want};
    };
    // 800 / 5 gives 160 strips across and 600 / 5 gives 120 strips down.
    const int last = d < 2 ? 159 : 119;  // the last strip on the screen
    cases.push_back({kind, 1, 0, {probe(0, c), probe(last, c)}});
    // At frame 10, strip 95 is darkened by (100 - 95) x 6 = 30, and strip 110 gets a negative
    // amount and so is left as it was.
    cases.push_back({kind, 1, 10, {probe(0, k), probe(95, Darkened(c, 30)), probe(110, c)}});
    cases.push_back({kind, 1, 19, {probe(0, k), probe(100, k), probe(last, k)}});
    cases.push_back({kind, 0, 0, {probe(0, k), probe(last, k)}});
    cases.push_back({kind, 0, 10, {probe(0, l), probe(95, Darkened(l, 225)), probe(110, k)}});
    // At frame 19 the last horizontal strip is only partly revealed, at 255 - (190 - 159) x 6 =
    // 69. Every vertical strip up to 119 has (190 - 119) x 6 of at least 255 and so shows the live
    // scene.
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
    // Every half presents exactly frame + 1 frames before the closed window stops it.
    EXPECT_EQ(GetHeadlessFrameCount(), t.frame + 1);
    for (const Probe& p : t.probes) {
      SCOPED_TRACE("at " + std::to_string(p.x) + "," + std::to_string(p.y));
      ExpectColour(PresentedAt(p.x, p.y), p.want);
    }
  }
}

// The frames presented when each share ran.
std::vector<int> gShareFrames;
// The frame count at the start of the half, so each recorded share frame is relative to that half.
int gFramesBeforeShares = 0;
// Checks that shares arrive numbered 0, 1 and 2 in order and records how many frames had been
// presented by then. Returning false on share 2 marks it as the last.
bool RecordShare(int n) {
  EXPECT_EQ(n, static_cast<int>(gShareFrames.size()));
  gShareFrames.push_back(GetHeadlessFrameCount() - gFramesBeforeShares);
  return n < 2;  // three shares
}

// Either half's shares: share n after the half's frame n until one says it
// is the last; with the window closed mid-half or the fades off, what is
// left runs at once after what was drawn.
TEST_F(TransitionTest, SharesRunBehindEitherHalfsFrames) {
  // want lists, for each share, how many frames had been presented when it ran. A windowFrames of
  // 0 keeps the window open for the whole half.
  struct Case {
    const char* name;
    int out, windowFrames, fadeOff;
    std::vector<int> want;
  } cases[] = {
      {"out-half", 1, 0, 0, {1, 2, 3}},
      {"in-half", 0, 0, 0, {1, 2, 3}},
      {"out-half, window closed after two frames", 1, 2, 0, {1, 2, 2}},
      {"in-half, window closed after one frame", 0, 1, 0, {1, 1, 1}},
      {"out-half, fades off", 1, 0, 1, {0, 0, 0}},
      {"in-half, fades off", 0, 0, 1, {0, 0, 0}},
  };
  // With the window closed after two frames, shares 0 and 1 run after frames 1 and 2 and share 2
  // follows at once at 2. With fades off, all three shares run before any frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.windowFrames);
    Settings.FadeOff = c.fadeOff;
    TransitionKind = 0;
    const int live = CountLiveImages();
    gShareFrames.clear();
    gFramesBeforeShares = GetHeadlessFrameCount();
    if (c.out) {
      PlayTransitionOutWith(RecordShare);
    } else {
      PlayTransitionInWith(RecordShare);
    }
    EXPECT_EQ(gShareFrames, c.want);
    // The half must also free any image it made, even when it was cut short.
    EXPECT_EQ(CountLiveImages(), live);
    // The next half runs no share of this one.
    gShareFrames.clear();
    // Cleared because the closed-window cases left the quit flag set, which would otherwise carry
    // into the following half.
    QuitFlag = 0;
    Prepare(0);
    // A plain half started after the shared one must not call RecordShare again.
    PlayTransitionHalf(0, c.out);
    EXPECT_TRUE(gShareFrames.empty());
    // Put back so the next case starts with fades on, unless it turns them off itself.
    Settings.FadeOff = 0;
  }
}

// For each kind, an in-half stops with the window after 10 frames, sets the quit flag and leaves
// the live image count as it found it.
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

// ---------------------------------------------------------------- every frame

// Every frame of every half, over pictures in which a misplaced strip,
// line, block or scale shows: the frozen screen and the live scene are
// patterns of their own, the fade images gradients unlike each other. The
// digests were taken from the first transition code, which darkened one box
// per strip, line and block. When a transition changes on purpose, run with
// TARNVEIL_PRINT_FRAME_DIGESTS=1 and paste the new table (per kind, the
// out-half's frames, then the in-half's).
constexpr uint32_t kHalfDigests[kTransitionKinds][2][kTransitionFrames] = {
    {
        {
            0xf8010dbau, 0x6b810175u, 0x18ffc88du, 0x29def435u, 0xfdc13948u,
            0x66dbbaa2u, 0x1bda3c5du, 0xb0114efeu, 0x20412dd8u, 0x84232fb4u,
            0xd3ce1584u, 0x02725bcdu, 0x0b5b7dadu, 0x6dce50acu, 0x9de37825u,
            0x06621ddau, 0x7cada6bdu, 0x6a238f82u, 0x975b934fu, 0x2d111147u,
        },
        {
            0x664a5be0u, 0xf15ee4f7u, 0x9967f5dcu, 0x007c580du, 0xd829832fu,
            0x006bdc43u, 0x2fc3ac6bu, 0x2af58d82u, 0x559360e9u, 0xd08372f4u,
            0x4b7fb443u, 0xf055c556u, 0x0820fed5u, 0x6b995a86u, 0x1ae3f162u,
            0x282344dbu, 0x2ec12b7bu, 0xeabeddefu, 0x27552d8au, 0x0262777bu,
        },
    },
    {
        {
            0xf8010dbau, 0xd141fd8fu, 0x7250997du, 0x25e42f44u, 0x5bdd0cdau,
            0xbb061641u, 0x9fb74470u, 0x384b7e2eu, 0x55b011a6u, 0x9d8b7bdau,
            0x51219d4du, 0xa6119a8fu, 0x54bd4b8cu, 0xde33208bu, 0x4b474923u,
            0xff1bed3au, 0x88b45101u, 0x878e210bu, 0x69a7ccbeu, 0x664a5be0u,
        },
        {
            0x664a5be0u, 0x55a54f3bu, 0x0e54313fu, 0xd2ca2a6bu, 0x4c9bf94au,
            0x0aa31b18u, 0x4a8b3b85u, 0x282c27f8u, 0xbe8516fbu, 0x128f3332u,
            0x1a54f427u, 0x31b11d49u, 0x5b2b2beau, 0x0ac6476cu, 0x55496d5fu,
            0x7c024ad2u, 0x5834fcebu, 0x590cb679u, 0x3728461eu, 0xb7f037dfu,
        },
    },
    {
        {
            0xf8010dbau, 0x3cb1f67eu, 0xef247a89u, 0xbfba65eeu, 0x18c2a57cu,
            0xcd70bf74u, 0xb2076314u, 0xc7f71d8cu, 0x5e21248du, 0xc0cb38dcu,
            0x105c64e4u, 0x55f97561u, 0xe708c616u, 0x495eed50u, 0xd4abd120u,
            0xd0196f49u, 0x2a3c3472u, 0x6b2f4238u, 0xa51778ecu, 0x664a5be0u,
        },
        {
            0x664a5be0u, 0x85ce4fd3u, 0x81e3b432u, 0x98e7071bu, 0x5694cf77u,
            0x8dc390ccu, 0xa65d7309u, 0xa42aa483u, 0x450341e8u, 0x9bbd5abfu,
            0x436bea60u, 0x91087cbfu, 0x19a8c991u, 0x1f80ef39u, 0x0b58e1ffu,
            0x976fd0f2u, 0xcaec5895u, 0x3e14f906u, 0x6a987ae5u, 0x72493d52u,
        },
    },
    {
        {
            0xf8010dbau, 0x21fba8f9u, 0xa418ca33u, 0x6fa616c1u, 0x18bfae34u,
            0xb9775502u, 0x056e3b0eu, 0x24f240a9u, 0xab432eafu, 0x0057de14u,
            0xc1f03afeu, 0x263a189bu, 0x78fcf0a0u, 0x61689621u, 0xc763fb0eu,
            0x9e731b8fu, 0xba687a54u, 0x664a5be0u, 0x664a5be0u, 0x664a5be0u,
        },
        {
            0x664a5be0u, 0xcd2d3444u, 0xab48af60u, 0xf68fc73du, 0x597293efu,
            0x3481843au, 0xfe0ed8d4u, 0xa41af8e6u, 0xbde9aa5bu, 0x1e18bf98u,
            0x4f0a4d95u, 0x0bbee7e1u, 0x0ff633fcu, 0x66c527eeu, 0x40f82b0eu,
            0xdfe4dfc7u, 0x31c8bc29u, 0x61928230u, 0x61928230u, 0x61928230u,
        },
    },
    {
        {
            0xf8010dbau, 0x4f16828au, 0x12fdb065u, 0x4cdc7859u, 0x55a5836bu,
            0x3e1bd3bfu, 0x05f0b67au, 0x76e0f896u, 0xf6ca6f96u, 0x27efd62bu,
            0xa9673c52u, 0x07deb3c3u, 0xa18fa422u, 0xd5f96d07u, 0xffc133b6u,
            0x57cea642u, 0xe7400ae4u, 0x664a5be0u, 0x664a5be0u, 0x664a5be0u,
        },
        {
            0x664a5be0u, 0x2bc35372u, 0xb1bdbfc7u, 0x3b9b34ceu, 0x9c91d689u,
            0xdd77d5cbu, 0x060bcb51u, 0xf5bdce4bu, 0x115c7effu, 0x0d2ccd38u,
            0x39bd6deau, 0xa8d1e560u, 0x39a1c0f9u, 0xb88f87edu, 0x2e0602d3u,
            0x829018beu, 0x53cd57e0u, 0x61928230u, 0x61928230u, 0x61928230u,
        },
    },
    {
        {
            0xdaa839edu, 0x49bf91bfu, 0xd6eea079u, 0xcd49700bu, 0x7f541240u,
            0xce0003feu, 0xfe507970u, 0xdf32d505u, 0x70e92124u, 0xe3c5574du,
            0xe5f42804u, 0x05ea4e66u, 0xedb05f6du, 0xa9496a65u, 0x76b8f841u,
            0x890fe595u, 0x1d1e3ab4u, 0x8fee3e1eu, 0x0c7b3b57u, 0x664a5be0u,
        },
        {
            0xc379648fu, 0x1e4f6b4au, 0x6cee7448u, 0xe3d095e4u, 0xa0f6333cu,
            0x4aa8501bu, 0xfa5d9e20u, 0x9d38aea7u, 0xa9e3acd4u, 0x20d5a8d8u,
            0x2de25bf5u, 0x63e231a1u, 0x78f13f2eu, 0x477e1a42u, 0x12a9d526u,
            0x90568459u, 0xe71b3ce4u, 0x6668e487u, 0x7a9f84e5u, 0x61928230u,
        },
    },
    {
        {
            0x105d0d01u, 0xf121363bu, 0x2a6ff2c1u, 0xcb9abdf2u, 0xf0af85c1u,
            0x8e09222fu, 0xffd773ebu, 0x68fdd3b4u, 0x484c81dau, 0x23d7c176u,
            0x4634738eu, 0x40f69c71u, 0x00cb50f4u, 0x60e50d99u, 0x6e0cba52u,
            0xe0bae754u, 0x8396fc52u, 0xa45905c2u, 0xf5cb4528u, 0x664a5be0u,
        },
        {
            0x043732cau, 0x261be89du, 0xabc208ccu, 0x9f651dbeu, 0x3b90a1e4u,
            0xed573cffu, 0x422b0b05u, 0x05bad61fu, 0xb96427f3u, 0x8e40572du,
            0xc3532d3bu, 0xab082cf4u, 0xed49189bu, 0xb490d9e7u, 0x26774130u,
            0x1acb5843u, 0x0808be1bu, 0x65478ca8u, 0xf1a10779u, 0x61928230u,
        },
    },
    {
        {
            0x8c662454u, 0xf8e220dcu, 0x1ea4ab46u, 0x145e34b1u, 0x8b3ee303u,
            0x77df60ceu, 0x5e75aa37u, 0xcd2f6afdu, 0x98dac40du, 0x8b9d4497u,
            0xca7d3401u, 0x5f77ea11u, 0x4825f61du, 0x8baad07eu, 0x42cb2bc5u,
            0x35dca357u, 0x0ab088fbu, 0x5a8efc31u, 0xd70b1ba2u, 0x664a5be0u,
        },
        {
            0xb3821addu, 0x6bb12dffu, 0x105d31a6u, 0x8e80ecf7u, 0xe7f88169u,
            0xd77f81e5u, 0x6cb1054cu, 0xdcdfd6f2u, 0xafa07dd9u, 0xa9c9c528u,
            0xe763da4du, 0x751ddb21u, 0xe9e5a691u, 0x5d977d05u, 0x02740251u,
            0x747aa095u, 0xe6d73f70u, 0x27aeee6bu, 0x14e301e1u, 0x61928230u,
        },
    },
    {
        {
            0x4b54db9eu, 0x713bd231u, 0x218731acu, 0xb8e9c0eeu, 0x51bf01f4u,
            0xf770d0a2u, 0x35226f63u, 0x5d89369fu, 0x786b3ee4u, 0xa062da64u,
            0xb7b8f61fu, 0xb6488547u, 0x80029d2eu, 0xdd0def2eu, 0x219e944eu,
            0x700b78c2u, 0x2099433fu, 0xd06cf887u, 0xa49188dfu, 0x664a5be0u,
        },
        {
            0x406ae5e4u, 0x6f6fafe1u, 0xb0f6f2e3u, 0x7ed0fb94u, 0x793bfb36u,
            0x60072eb8u, 0xd4c47214u, 0xb6150f8eu, 0x2ea75d26u, 0xdc3c71b2u,
            0x43f856c7u, 0x1714f8ddu, 0xea0a4920u, 0x4a6f4686u, 0x0e5ab69du,
            0x29061502u, 0x653a2670u, 0x48b41ca4u, 0xdaf7403cu, 0x6b507c78u,
        },
    },
};

// Every channel stays nonzero (red 96..223, green 64..254, blue 32..255), so any black in a frame
// can only come from the transition itself.
uint32_t PatternPixel(int x, int y, int salt) {
  const int r = 96 + ((x * 3 + y + salt) & 127);
  const int g = 64 + ((y * 5 + salt * 3) % 191);
  const int b = 32 + ((x ^ y ^ salt) & 223);
  return MakeColor(r, g, b);
}

// Writes the pattern straight into the image's row-major pixels, w per row.
int PatternImage(int w, int h, int salt) {
  int image = CreateBlankImage(w, h, 0);
  uint32_t* px = GetImagePixels(image);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px[y * w + x] = PatternPixel(x, y, salt);
  }
  return image;
}

// Fade image 0 darkens more away from its centre, image 1 more to the right.
int GradientImage(int which) {
  // Each image is 200 by 150 pixels, with v giving its red channel, three quarters of v its green
  // and half of v its blue.
  int image = CreateBlankImage(200, 150, 0);
  uint32_t* px = GetImagePixels(image);
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      // dy is scaled by 4/3 so that the half-height of 75 maps onto the half-width of 100, which
      // makes the distance rings round.
      const int dx = x - 100, dy = (y - 75) * 4 / 3;
      // For image 0, v is 0 at the centre and reaches 255 at a squared distance of 9945; a corner
      // gives 20000 / 39 = 512, which is clamped to 255. For image 1, v runs from 0 at x 0 to 255
      // at x 199.
      const int v = which == 0 ? std::min(255, (dx * dx + dy * dy) / 39) : x * 255 / 199;
      px[y * 200 + x] = MakeColor(v, (v * 3) / 4, v / 2);
    }
  }
  return image;
}

// Applies the FNV-1a offset and prime to whole 32-bit pixels, top byte included, rather than to
// single bytes. It then folds the 64-bit state to 32 bits by xoring in its high half.
uint32_t FrameDigest(const uint32_t* px) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
    h ^= px[i];
    h *= 1099511628211ull;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

std::vector<uint32_t> gHalfFrames;
// Installed as the present hook, it adds one digest for every frame the half presents.
void RecordHalfFrame(const uint32_t* px) { gHalfFrames.push_back(FrameDigest(px)); }

// For every kind, this plays the out-half and then the in-half over the pattern pictures. Each
// presented frame's digest is compared with the table, where index 1 - out puts the out-half
// first.
TEST_F(TransitionTest, EveryFrameOfEveryHalfIsTheRecordedPicture) {
  // Any value in this environment variable switches the test to printing, in the table's own
  // layout, and skips every comparison.
  const bool print = std::getenv("TARNVEIL_PRINT_FRAME_DIGESTS") != nullptr;
  for (int kind = 0; kind < kTransitionKinds; ++kind) {
    if (print) std::printf("    {\n");
    for (int out = 1; out >= 0; --out) {
      Prepare(0);
      QuestTownBackdrops[0] = PatternImage(kScreenWidth, kScreenHeight, 41);
      FadeImages[0] = GradientImage(0);
      FadeImages[1] = GradientImage(1);
      const int frozen = PatternImage(kScreenWidth, kScreenHeight, 7);
      SelectDrawTarget(kBackBuffer);
      // The frozen pattern is drawn into the back buffer, where the out-half takes it as the
      // screen to cover.
      DrawImage(0, 0, frozen, 0);
      // The seeds come from the kind alone, so printing and comparing give the same values.
      FixRandomSeeds(1000 + kind);
      ReleaseRandomSeeds();
      gHalfFrames.clear();
      SetHeadlessPresentHook(RecordHalfFrame);
      PlayTransitionHalf(kind, out);
      SetHeadlessPresentHook(nullptr);
      // Stops this kind as soon as a half presents the wrong number of frames, before the digests
      // are indexed.
      ASSERT_EQ(gHalfFrames.size(), static_cast<size_t>(kTransitionFrames));
      if (print) {
        std::printf("        {");
        for (int f = 0; f < kTransitionFrames; ++f) std::printf("0x%08xu, ", gHalfFrames[f]);
        std::printf("},\n");
        continue;
      }
      for (int f = 0; f < kTransitionFrames; ++f) {
        EXPECT_EQ(gHalfFrames[f], kHalfDigests[kind][1 - out][f])
            << "kind " << kind << (out ? " out" : " in") << " frame " << f;
      }
    }
    if (print) std::printf("    },\n");
  }
}

// ---------------------------------------------------------------- the fall

class DungeonFallTest : public TransitionTest {
 protected:
  // Sets up a single exploring division, division 1 with member 1, standing on the given floor
  // cell, with the camera at 0,0. It also installs a black fade image 2 and loads sound effect 12
  // from a short wave file. The sound log is cleared last, so that only plays made during the fall
  // are counted.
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

// The icon starts at 96,74 inside its room cell and drops 30 pixels a frame; frame 10, for
// example, gives 74 + 300 = 374. Cells are 224 pixels on a 14 by 14 grid, so room 195 sits at
// column 13, row 13. A depth view of 1 lifts y by 180.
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
  // The camera offset is subtracted from the icon position. Room 1 at frame 3 gives x = 224 - 50 +
  // 96 and y = 90 - 20 + 74.
  DungeonCamera[0] = 50;
  DungeonCamera[1] = 20;
  Settings.MapDepthView = 0;
  int x = 0, y = 0;
  DungeonFallIconPosition(1, 3, &x, &y);
  EXPECT_EQ(x, 224 - 50 + 96);
  EXPECT_EQ(y, 90 - 20 + 74);
  // Rooms outside 0..195 return 0, and nothing is expected of x or y for them.
  for (int room : {-1, 196, 1000, -5}) EXPECT_EQ(DungeonFallIconPosition(room, 0, &x, &y), 0);
  DungeonCamera[0] = DungeonCamera[1] = 0;
}

// Room -1 is used, and the window stays open for the whole fall. The test expects
// kDungeonFallFrames frames, a fully black screen at the end, and exactly one sound log line of
// the form play <handle> once for effect 12.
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

// The window closes after 4 frames: the fall stops there, sets the quit flag and frees any image
// it made.
TEST_F(DungeonFallTest, ClosedWindowQuitsAndFreesTheCopy) {
  PrepareFall(4, 3);
  const int live = CountLiveImages();
  PlayDungeonFallTransition();
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(GetHeadlessFrameCount(), 4);
  EXPECT_EQ(CountLiveImages(), live);
}

}  // namespace
