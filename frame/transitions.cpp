#include "frame/transitions.h"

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
template <typename Draw>
void RunHalf(int frozen, Draw draw) {
  int copy = -1;
  if (frozen) copy = CreateFrozenScreen();
  for (int f = 0; f < kTransitionFrames; ++f) {
    if (!BeginFrame(kFrameSkipInput | kFrameKeepFont, 5)) break;
    draw(f, copy);
    EndFrame();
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

void DrawStrips(int direction, int f, int in) {
  for (int k = 0; k < kStripCount; ++k) {
    int x, y, w, h;
    StripRect(direction, k, &x, &y, &w, &h);
    int s = (10 * f - k) * 6;
    Darken(x, y, w, h, in ? 255 - s : s);
  }
}

void LineRect(int columns, int i, int* x, int* y, int* w, int* h) {
  *x = columns ? i : 0;
  *y = columns ? 0 : i;
  *w = columns ? 1 : kScreenWidth;
  *h = columns ? kScreenHeight : 1;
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
    for (int i = 0; i < count; ++i) {
      if (marks[i] != static_cast<bool>(in)) cover(i);
    }
  });
}

void DissolveLines(int columns, int in) {
  const int count = columns ? kScreenWidth : kScreenHeight;
  Dissolve(in, count, count / kTransitionFrames, kLineDraws, [columns](int i) {
    int x, y, w, h;
    LineRect(columns, i, &x, &y, &w, &h);
    Darken(x, y, w, h, 255);
  });
}

void DissolveBlocks(int in) {
  Dissolve(in, kBlockCount, kBlocksPerFrame, kBlockDraws,
           [](int b) { BlackBox((b % kBlockColumns) * 4, (b / kBlockColumns) * 4, 4, 4); });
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

void PlayTransitionOut() {
  if (Settings.FadeOff == 1) return;
  TransitionKind = (StdRand() % 900) / 100;
  PlayTransitionHalf(TransitionKind, 1);
}

void PlayTransitionIn() {
  if (Settings.FadeOff == 1) return;
  Sleep(300);
  PlayTransitionHalf(TransitionKind, 0);
}
