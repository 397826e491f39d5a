#include "frame/transitions.h"

#include <cstring>
#include <vector>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "platform/platform.h"

int32_t TransitionKind = 0;

namespace {

constexpr int kStripCount = 160;
constexpr int kStripWidth = 5;
constexpr int kBlockColumns = 200;
constexpr int kBlockCount = 30000;
constexpr int kBlocksPerFrame = 1500;
constexpr int kLineDraws = 1000;
constexpr int kBlockDraws = 30000;

uint32_t White() { return MakeColor(255, 255, 255); }
uint32_t Black() { return MakeColor(0, 0, 0); }

void Darken(int x, int y, int w, int h, int s) { DrawBlendedBox(x, y, w, h, White(), 0, 3, s); }
void DarkenScreen(int s) { Darken(0, 0, kScreenWidth, kScreenHeight, s); }
void BlackBox(int x, int y, int w, int h) { DrawBlendedBox(x, y, w, h, Black(), 0, 0, 255); }

// The 20 frames of a half: draw(f) per frame between the pacing and the
// cursor. The frozen copy of an out-half is made first and deleted on every
// way out, a closed window included.
// gBehind's shares follow the frames of a half.
bool (*gBehind)(int n) = nullptr;
int gBehindDone = 0;

void RunBehind(int n) {
  if (gBehind != nullptr && !gBehind(n)) gBehind = nullptr;
}

template <typename Draw>
void RunHalf(int frozen, Draw draw) {
  int copy = -1;
  if (frozen) copy = CreateFrozenScreen();
  for (int f = 0; f < kTransitionFrames; ++f) {
    if (!BeginFrame(kFrameSkipInput | kFrameKeepFont, 5)) break;
    draw(f, copy);
    EndFrame();
    RunBehind(gBehindDone++);
  }
  if (copy != -1) DeleteImage(copy);
}

// Marks of the dissolves: each frame marks quota new lines or blocks, by
// random draws first and then the first unmarked in order.
class Marks {
 public:
  explicit Marks(int count) : marked_(count, 0) {}
  void MarkFrame(int quota, int draws) {
    const int count = static_cast<int>(marked_.size());
    int added = 0;
    for (int d = 0; d < draws && added < quota; ++d) {
      int r = StdRand() % count;
      if (!marked_[r]) {
        marked_[r] = 1;
        ++added;
      }
    }
    for (int r = 0; r < count && added < quota; ++r) {
      if (!marked_[r]) {
        marked_[r] = 1;
        ++added;
      }
    }
  }
  bool operator[](int i) const { return marked_[i] != 0; }
  int size() const { return static_cast<int>(marked_.size()); }

 private:
  std::vector<char> marked_;
};

void StripRect(int direction, int k, int* x, int* y, int* w, int* h) {
  *x = 0;
  *y = 0;
  *w = kScreenWidth;
  *h = kScreenHeight;
  switch (direction) {
    case 0:
      *x = kStripWidth * k;
      *w = kStripWidth;
      break;
    case 1:
      *x = kScreenWidth - kStripWidth - kStripWidth * k;
      *w = kStripWidth;
      break;
    case 2:
      *y = kStripWidth * k;
      *h = kStripWidth;
      break;
    default:
      *y = kScreenHeight - kStripWidth - kStripWidth * k;
      *h = kStripWidth;
      break;
  }
}

// A strip's darkening on frame f: the front moves ten strips a frame.
int StripAmount(int k, int f, int in) {
  const int s = (10 * f - k) * 6;
  const int a = in ? 255 - s : s;
  return a < 0 ? 0 : a > 255 ? 255 : a;
}

// Strips across the screen (directions 2 and 3) are whole rows, one box
// each; upright strips (0 and 1) darken every row once by a per-column mask.
void DrawStrips(int direction, int f, int in) {
  if (direction >= 2) {
    for (int k = 0; k < kStripCount; ++k) {
      int x, y, w, h;
      StripRect(direction, k, &x, &y, &w, &h);
      Darken(x, y, w, h, StripAmount(k, f, in));
    }
    return;
  }
  uint8_t amounts[kScreenWidth];
  for (int k = 0; k < kStripCount; ++k) {
    int x, y, w, h;
    StripRect(direction, k, &x, &y, &w, &h);
    std::memset(amounts + x, StripAmount(k, f, in), w);
  }
  DarkenRowsByColumn(0, kScreenHeight, amounts);
}

// A dissolve half over count pieces: each frame marks quota more (random
// draws first) and covers every piece not yet shown: the marked ones going
// out, the unmarked ones coming in.
template <typename Cover>
void Dissolve(int in, int count, int quota, int draws, Cover cover) {
  Marks marks(count);
  RunHalf(!in, [&](int, int copy) {
    if (in)
      DrawSceneBackground();
    else
      DrawFrozenScreen(copy);
    marks.MarkFrame(quota, draws);
    cover([&](int i) { return marks[i] != static_cast<bool>(in); });
  });
}

// Rows are darkened one box each; columns by one per-column mask.
void DissolveLines(int columns, int in) {
  const int count = columns ? kScreenWidth : kScreenHeight;
  Dissolve(in, count, count / kTransitionFrames, kLineDraws, [columns](auto covered) {
    if (!columns) {
      for (int y = 0; y < kScreenHeight; ++y) {
        if (covered(y)) Darken(0, y, kScreenWidth, 1, 255);
      }
      return;
    }
    uint8_t amounts[kScreenWidth];
    for (int x = 0; x < kScreenWidth; ++x) amounts[x] = covered(x) ? 255 : 0;
    DarkenRowsByColumn(0, kScreenHeight, amounts);
  });
}

// Blocks row by row of blocks: the covered ones turn black (darkened by
// 255) through a per-column mask of their four rows.
void DissolveBlocks(int in) {
  Dissolve(in, kBlockCount, kBlocksPerFrame, kBlockDraws, [](auto covered) {
    constexpr int kBlockRows = kBlockCount / kBlockColumns;
    uint8_t amounts[kScreenWidth];
    for (int row = 0; row < kBlockRows; ++row) {
      for (int c = 0; c < kBlockColumns; ++c) {
        std::memset(amounts + c * 4, covered(row * kBlockColumns + c) ? 255 : 0, 4);
      }
      DarkenRowsByColumn(row * 4, row * 4 + 4, amounts);
    }
  });
}

double IrisScale(int f) {
  if (f <= 4) return (1000 - 40 * f) / 100.0;
  if (f <= 9) return (1000 - 50 * f) / 100.0;
  if (f <= 16) return (1000 - 60 * f) / 100.0;
  return f == 17 ? 0.2 : 0.1;
}

}  // namespace

void FadeOutToBlack() {
  RunHalf(1, [](int f, int copy) {
    DrawFrozenScreen(copy);
    DarkenScreen(13 * f);
  });
}

void FadeInFromBlack() {
  RunHalf(0, [](int f, int) {
    DrawSceneBackground();
    DarkenScreen(260 - 13 * f);
  });
}

void WipeOutStrips(int direction) {
  RunHalf(1, [direction](int f, int copy) {
    DrawFrozenScreen(copy);
    DrawStrips(direction, f, 0);
    if (f == kTransitionFrames - 1) BlackBox(0, 0, kScreenWidth, kScreenHeight);
  });
}

void WipeInStrips(int direction) {
  RunHalf(0, [direction](int f, int) {
    DrawSceneBackground();
    DrawStrips(direction, f, 1);
  });
}

void DissolveOutLines(int columns) { DissolveLines(columns ? 1 : 0, 0); }
void DissolveInLines(int columns) { DissolveLines(columns ? 1 : 0, 1); }
void DissolveOutBlocks() { DissolveBlocks(0); }
void DissolveInBlocks() { DissolveBlocks(1); }

void IrisOut() {
  RunHalf(1, [](int f, int copy) {
    if (f == 0) DrawFrozenScreen(copy);
    if (f == kTransitionFrames - 1) {
      DarkenScreen(255);
      return;
    }
    DrawImagePartRotated(6, 300, 225, 0, 0, 200, 150, 150, FadeImages[0], 0, 0, IrisScale(f));
  });
  SetTransparentColor(0, 0, 0);
}

void IrisIn() {
  RunHalf(0, [](int f, int) {
    DrawSceneBackground();
    int w = 200 - 10 * f;
    int h = 150 - 7 * f;
    int image = f < 2 ? FadeImages[1] : FadeImages[0];
    DrawImagePartStretched(6, 0, 0, (200 - w) / 2, (150 - h) / 2, w, h, 255, image, 0, kScreenWidth,
                           kScreenHeight, 0);
  });
}

void PlayTransitionHalf(int kind, int out) {
  switch (kind) {
    case 0:
      out ? FadeOutToBlack() : FadeInFromBlack();
      break;
    case 1:
    case 2:
    case 3:
    case 4:
      out ? WipeOutStrips(kind - 1) : WipeInStrips(kind - 1);
      break;
    case 5:
    case 6:
      out ? DissolveOutLines(kind - 5) : DissolveInLines(kind - 5);
      break;
    case 7:
      out ? DissolveOutBlocks() : DissolveInBlocks();
      break;
    default:
      out ? IrisOut() : IrisIn();
      break;
  }
}

void PlayTransitionOut() { PlayTransitionOutWith(nullptr); }

void PlayTransitionOutWith(bool (*share)(int n)) {
  gBehind = share;
  gBehindDone = 0;
  if (Settings.FadeOff != 1) {
    TransitionKind = (StdRand() % 900) / 100;
    PlayTransitionHalf(TransitionKind, 1);
  }
  while (gBehind != nullptr) RunBehind(gBehindDone++);
}

void PlayTransitionIn() { PlayTransitionInWith(nullptr); }

void PlayTransitionInWith(bool (*share)(int n)) {
  gBehind = share;
  gBehindDone = 0;
  if (Settings.FadeOff != 1) {
    Sleep(300);
    PlayTransitionHalf(TransitionKind, 0);
  }
  while (gBehind != nullptr) RunBehind(gBehindDone++);
}
