// The renderer's pool for kept samples: blocks of an arena never overlap
// one another or another arena's, blocks that do not fit come from the
// heap, a block let go is taken again only when nothing after it is held,
// the pool comes into memory only as far as it holds samples (a step ahead),
// touching it keeps what blocks hold, and sprites kept in small, full arenas
// draw as plain sampling does, presents between them or not.
#include "platform/kept_pool.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

struct Block {
  int arena;
  uint8_t* p;
  size_t bytes;
  uint8_t mark;
};

void Fill(const Block& b) { std::memset(b.p, b.mark, b.bytes); }
bool Holds(const Block& b) {
  return std::all_of(b.p, b.p + b.bytes, [&](uint8_t v) { return v == b.mark; });
}

// Every block still holds its mark and no two share a byte.
void ExpectApart(std::vector<Block> blocks) {
  for (const Block& b : blocks) EXPECT_TRUE(Holds(b)) << int(b.mark);
  std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.p < b.p; });
  for (size_t i = 1; i < blocks.size(); ++i) {
    EXPECT_LE(blocks[i - 1].p + blocks[i - 1].bytes, blocks[i].p)
        << int(blocks[i - 1].mark) << " and " << int(blocks[i].mark);
  }
}

class KeptPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat_ResetRenderer();
    for (int a = 0; a < kArenaCount; ++a) plat_SetArenaBytes(a, 0);
  }
  void TearDown() override {
    plat_ResetRenderer();
    for (int a = 0; a < kArenaCount; ++a) plat_SetArenaBytes(a, 0);
  }
  static void Small(size_t bytes) {
    for (int a = 0; a < kArenaCount; ++a) plat_SetArenaBytes(a, bytes);
  }
};

TEST_F(KeptPoolTest, BlocksNeverOverlapAndWhatDoesNotFitComesFromTheHeap) {
  Small(64 << 10);
  const size_t sizes[] = {1, 63, 64, 65, 1000, 4096, 7, 20000, 12345, 3000, 30000, 50000};
  std::vector<Block> blocks;
  int fromHeap = 0;
  uint8_t mark = 1;
  for (int round = 0; round < 3; ++round) {
    for (size_t bytes : sizes) {
      for (int a = 0; a < kArenaCount; ++a) {
        Block b{a, static_cast<uint8_t*>(plat_ArenaAlloc(a, bytes)), bytes, mark++};
        ASSERT_NE(b.p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b.p) % 64, 0u);
        if (plat_InArena(a, b.p)) {
          for (int other = 0; other < kArenaCount; ++other) {
            if (other != a) {
              EXPECT_FALSE(plat_InArena(other, b.p + bytes - 1));
            }
          }
          EXPECT_TRUE(plat_InArena(a, b.p + bytes - 1));
        } else {
          ++fromHeap;
        }
        EXPECT_LE(plat_ArenaUsed(a), plat_ArenaBytes(a));
        Fill(b);
        blocks.push_back(b);
      }
    }
  }
  EXPECT_GE(fromHeap, 8);  // the arenas filled up
  ExpectApart(blocks);

  // A block let go with later ones still held stays taken; the last one
  // taken is given back and taken again.
  Small(64 << 10);  // held blocks: the pool stays as it is
  plat_ArenaReset(kArenaTurnedParts);
  std::vector<Block> held;
  for (size_t bytes : {3000, 5000, 700}) {
    Block b{kArenaTurnedParts, static_cast<uint8_t*>(plat_ArenaAlloc(kArenaTurnedParts, bytes)),
            bytes, mark++};
    ASSERT_TRUE(plat_InArena(kArenaTurnedParts, b.p));
    Fill(b);
    held.push_back(b);
  }
  const size_t used = plat_ArenaUsed(kArenaTurnedParts);
  plat_ArenaFree(kArenaTurnedParts, held[1].p, held[1].bytes);
  EXPECT_EQ(plat_ArenaUsed(kArenaTurnedParts), used);
  Block again{kArenaTurnedParts, static_cast<uint8_t*>(plat_ArenaAlloc(kArenaTurnedParts, 5000)),
              5000, mark++};
  Fill(again);
  ExpectApart({held[0], held[2], again});
  plat_ArenaFree(kArenaTurnedParts, again.p, again.bytes);
  EXPECT_EQ(plat_ArenaUsed(kArenaTurnedParts), used);
  EXPECT_EQ(plat_ArenaAlloc(kArenaTurnedParts, 5000), again.p);
  plat_ArenaReset(kArenaTurnedParts);
  EXPECT_EQ(plat_ArenaUsed(kArenaTurnedParts), 0u);
  EXPECT_EQ(plat_ArenaAlloc(kArenaTurnedParts, 10), held[0].p);

  for (const Block& b : blocks) {
    if (!plat_InArena(b.arena, b.p)) plat_ArenaFree(b.arena, b.p, b.bytes);
  }
  for (int a = 0; a < kArenaCount; ++a) plat_ArenaReset(a);
}

// Pages of [p, p + bytes) in memory.
size_t ResidentPages(const uint8_t* p, size_t bytes) {
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~uintptr_t{4095};
  const size_t pages = (reinterpret_cast<uintptr_t>(p) + bytes - from + 4095) / 4096;
  std::vector<unsigned char> in(pages);
  if (mincore(reinterpret_cast<void*>(from), pages * 4096, in.data()) != 0) return SIZE_MAX;
  return static_cast<size_t>(
      std::count_if(in.begin(), in.end(), [](unsigned char v) { return v & 1; }));
}

uint8_t* ArenaStart(int a) {
  void* p = plat_ArenaAlloc(a, 64);
  plat_ArenaFree(a, p, 64);  // the last block taken: given back at once
  return static_cast<uint8_t*>(p);
}

// Arenas of the given sizes, and where each starts.
void SizeArenas(const size_t (&sizes)[kArenaCount], uint8_t* (&starts)[kArenaCount]) {
  for (int a = 0; a < kArenaCount; ++a) plat_SetArenaBytes(a, sizes[a]);
  for (int a = 0; a < kArenaCount; ++a) starts[a] = ArenaStart(a);
}

// The pool grows with what is kept: an arena holding nothing is never
// touched, however many presents ask; one that holds blocks is touched a
// huge page past them, a slice at a time, never past its own end, and the
// blocks keep what they hold.
TEST_F(KeptPoolTest, EachArenaGrowsAStepPastWhatItHoldsUpToItsSize) {
  constexpr size_t kMiB = size_t{1} << 20;
  // Arenas of whole huge pages, so that one arena's pages never bring in another's.
  const size_t sizes[kArenaCount] = {6 * kMiB, 6 * kMiB, 4 * kMiB, 8 * kMiB};
  uint8_t* starts[kArenaCount];
  SizeArenas(sizes, starts);
  for (int present = 0; present < 10; ++present) EXPECT_EQ(TouchDrawingMemory(2 * kMiB), 0);
  for (int a = 0; a < kArenaCount; ++a) {
    EXPECT_EQ(plat_ArenaTouched(a), 0u) << a;
    EXPECT_EQ(ResidentPages(starts[a], sizes[a]), 0u) << a;
  }

  // Touched to the huge page that holds at least 512 KB past the blocks:
  // arena 0 holds 100 KB, arena 1 1.75 MB (the next page), arena 2 3.75 MB
  // of its 4 (no further than its end), arena 3 nothing.
  struct Held {
    int arena;
    size_t bytes;
    size_t wanted;  // touched once the presents are done
  } held[] = {{0, 100 * 1024, 2 * kMiB}, {1, 1792 * 1024, 4 * kMiB}, {2, 3840 * 1024, 4 * kMiB}};
  std::vector<Block> blocks;
  uint8_t mark = 21;
  for (const Held& h : held) {
    Block b{h.arena, static_cast<uint8_t*>(plat_ArenaAlloc(h.arena, h.bytes)), h.bytes, mark++};
    ASSERT_EQ(b.p, starts[h.arena]);
    Fill(b);
    blocks.push_back(b);
  }
  size_t wantedAll = 0;
  for (const Held& h : held) wantedAll += h.wanted;
  int64_t left = TouchDrawingMemory(0);
  EXPECT_EQ(left, static_cast<int64_t>(wantedAll));
  int presents = 0;
  while (left > 0 && presents < 100) {
    const int64_t now = TouchDrawingMemory(kMiB / 2);
    EXPECT_EQ(now, left - std::min<int64_t>(left, kMiB / 2));
    left = now;
    ++presents;
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(TouchDrawingMemory(-1), 0);
  for (const Held& h : held) {
    SCOPED_TRACE(h.arena);
    EXPECT_EQ(plat_ArenaTouched(h.arena), h.wanted);
    EXPECT_EQ(ResidentPages(starts[h.arena], h.wanted), h.wanted / 4096);
  }
  EXPECT_EQ(plat_ArenaTouched(3), 0u);
  EXPECT_EQ(ResidentPages(starts[3], sizes[3]), 0u);
  ExpectApart(blocks);

  // More held: the arena grows again, up to its end and no further.
  Block more{0, static_cast<uint8_t*>(plat_ArenaAlloc(0, 5 * kMiB)), 5 * kMiB, mark++};
  ASSERT_EQ(more.p, starts[0] + 100 * 1024);
  ASSERT_TRUE(plat_InArena(0, more.p));
  Fill(more);
  blocks.push_back(more);
  EXPECT_EQ(TouchDrawingMemory(-1), 0);
  EXPECT_EQ(plat_ArenaTouched(0), sizes[0]);
  EXPECT_EQ(ResidentPages(starts[0], sizes[0]), sizes[0] / 4096);
  EXPECT_EQ(ResidentPages(starts[3], sizes[3]), 0u);
  ExpectApart(blocks);
  for (int a = 0; a < kArenaCount; ++a) plat_ArenaReset(a);
}

// A start-up touches one kind's memory further ahead now: that arena alone,
// up to the huge page holding the given bytes past its blocks, never past
// its end, none while it holds nothing; the blocks keep what they hold and
// the presents after have nothing left to touch for it.
TEST_F(KeptPoolTest, ATouchAheadBringsInOneKindsNextPagesNow) {
  constexpr size_t kMiB = size_t{1} << 20;
  const size_t sizes[kArenaCount] = {6 * kMiB, 8 * kMiB, 4 * kMiB, 4 * kMiB};
  uint8_t* starts[kArenaCount];
  SizeArenas(sizes, starts);
  TouchDrawingMemoryAhead(kKeptPreparedRows, 3 * kMiB);  // holding nothing
  for (int a = 0; a < kArenaCount; ++a) EXPECT_EQ(plat_ArenaTouched(a), 0u) << a;
  Block rows{kArenaStretchedRows,
             static_cast<uint8_t*>(plat_ArenaAlloc(kArenaStretchedRows, 600 * 1024)), 600 * 1024,
             31};
  Block blended{kArenaPreparedRows,
                static_cast<uint8_t*>(plat_ArenaAlloc(kArenaPreparedRows, 600 * 1024)), 600 * 1024,
                32};
  Fill(rows);
  Fill(blended);
  struct {
    int kind;
    int64_t ahead;
    size_t blended, rows;  // touched after it
  } steps[] = {
      {kKeptPreparedRows, 3 * kMiB, 4 * kMiB, 0},   // 0.6 + 3 MB: the second page
      {kKeptPreparedRows, 1 * kMiB, 4 * kMiB, 0},   // never back
      {kKeptPreparedRows, 20 * kMiB, 8 * kMiB, 0},  // up to its end
      {-1, 20 * kMiB, 8 * kMiB, 0},
      {kArenaCount, 20 * kMiB, 8 * kMiB, 0},
      {kKeptStretchedRows, 0, 8 * kMiB, 0},
      {kKeptStretchedRows, 1, 8 * kMiB, 2 * kMiB},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.kind) + " " + std::to_string(step.ahead));
    TouchDrawingMemoryAhead(step.kind, step.ahead);
    EXPECT_EQ(plat_ArenaTouched(kArenaPreparedRows), step.blended);
    EXPECT_EQ(ResidentPages(starts[kArenaPreparedRows], step.blended), step.blended / 4096);
    EXPECT_EQ(plat_ArenaTouched(kArenaStretchedRows), step.rows);
    EXPECT_EQ(plat_ArenaTouched(kArenaTurnedParts), 0u);
    EXPECT_EQ(ResidentPages(starts[kArenaTurnedParts], sizes[kArenaTurnedParts]), 0u);
  }
  EXPECT_EQ(TouchDrawingMemory(0), 0) << "the presents' step already there";
  ExpectApart({rows, blended});
  for (int a = 0; a < kArenaCount; ++a) plat_ArenaReset(a);
}

// Starting the platform and presenting frames that keep nothing bring in no
// page of the pool, reserved or not.
TEST_F(KeptPoolTest, FramesThatKeepNothingTouchNoneOfThePool) {
  constexpr size_t kArena = size_t{2} << 20;
  Small(kArena);  // a pool of its own
  uint8_t* starts[kArenaCount];
  for (int a = 0; a < kArenaCount; ++a) starts[a] = ArenaStart(a);
  UseHeadlessBackend();
  ASSERT_EQ(StartPlatform(), 0);
  for (int frame = 0; frame < 40; ++frame) {
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColor(0, 0, 0), 1);
    PresentScreen();
  }
  for (int a = 0; a < kArenaCount; ++a) {
    EXPECT_EQ(plat_ArenaTouched(a), 0u) << a;
    EXPECT_EQ(ResidentPages(starts[a], kArena), 0u) << a;
  }
  ShutdownPlatform();
}

// A stretched sprite kept once, then drawn again while other sprites at new
// widths and strengths fill the small arenas (the rest from the heap) and
// the stores start afresh: every drawing is what plain sampling gives. A
// store letting go of another store's blocks, or a block given out twice,
// changes the sprite's kept rows under it; so does touching them ahead
// between frames, when it changes what blocks hold.
TEST_F(KeptPoolTest, SpritesKeptInFullArenasDrawAsPlainSampling) {
  Small(48 << 10);
  constexpr int kW = 40, kH = 30, kTw = 200, kTh = 120;
  std::vector<uint32_t> px(kW * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      px[y * kW + x] = (x + y) % 7 == 0 ? 0u : 0x0A0B0Cu * (1 + (x * 3 + y) % 9) + 0x010203u * y;
    }
  }
  const int img = CreateBlankImage(kW, kH, 0);
  ASSERT_NE(img, -1);
  std::memcpy(GetImagePixels(img), px.data(), sizeof(uint32_t) * px.size());
  const int t = CreateDrawableImage(kTw, kTh);
  ASSERT_NE(t, -1);
  auto draw = [&](bool shortcuts, int step, bool first) {
    plat_SetRenderShortcuts(shortcuts);
    SelectDrawTarget(t);
    uint32_t* tp = GetImagePixels(t);
    for (int i = 0; i < kTw * kTh; ++i) tp[i] = 0x203040u + static_cast<uint32_t>(i % 97);
    SetDrawBlendMode(kBlendNone, 255);
    if (first) BlitImageStretched(3, 4, 73, 64, img, 1, 0);  // the sprite kept first
    SetDrawBlendMode(kBlendAdd, 1 + step % 250);
    BlitImageStretched(80, 2, 80 + 20 + step % 100, 2 + 40 + step % 70, img, 0, step & 3);
    SetDrawBlendMode(kBlendSub, 255 - step % 200);
    BlitImageStretched(5, 70, 75, 118, img, 0, 0);  // its rows, a new strength
    SetDrawBlendMode(kBlendAlpha, 200);
    BlitImageRotated(150, 80, 0.6 + step * 0.01, 0.0, img, 1, step & 1);
    BlitImageRotated(60, 60, 1.1, 0.3 + step * 0.05, img, 1, 0);
    BlitImageRotated(60, 60, 1.1, 0.3 + step * 0.05, img, 1, 0);  // kept on its second drawing
    SetDrawBlendMode(kBlendNone, 255);
    BlitImageStretched(3, 4, 73, 64, img, 1, 0);
    plat_SetRenderShortcuts(true);
    return std::vector<uint32_t>(tp, tp + kTw * kTh);
  };
  int wrong = 0;
  for (int step = 0; step < 900; ++step) {
    const std::vector<uint32_t> want = draw(false, step, step == 0);
    if (draw(true, step, step == 0) != want) ++wrong;
    TouchDrawingMemory(4096);  // as a present does: the arenas grow between frames
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(plat_ArenaUsed(kArenaStretchedRows) > 0, true);
  DeleteImage(t);
  DeleteImage(img);
}

// Keeping only, a stretched blit keeps its rows (and them prepared for the
// blend) and writes no pixel, nor does any other blit or the image selected;
// the same blit drawn after finds them, keeps nothing more and draws as it
// does without the renderer's shortcuts. A keeping pass that drew, touched the selected image,
// or kept rows the drawing cannot find shows here.
TEST_F(KeptPoolTest, KeepingOnlyKeepsWhatTheStretchWillFindAndDrawsNothing) {
  constexpr int kW = 40, kH = 30;
  constexpr size_t kScreen = size_t{kScreenWidth} * kScreenHeight;
  const int img = CreateBlankImage(kW, kH, 0);
  ASSERT_NE(img, -1);
  uint32_t* ip = GetImagePixels(img);
  for (int i = 0; i < kW * kH; ++i) ip[i] = i % 11 == 0 ? 0u : 0x0B0906u * (1 + i % 13);
  const int other = CreateDrawableImage(16, 16);
  ASSERT_NE(other, -1);
  const bool prepares = __builtin_cpu_supports("avx2");
  struct Case {
    const char* name;
    int mode, param, flip, x, y, w, h;
  } cases[] = {
      {"added, as a cloud's light", kBlendAdd, 20, 0, 300, 200, 77, 52},
      {"taken away and mirrored, as its shadow", kBlendSub, 10, 1, 315, 230, 77, 52},
      {"half off the screen's left", kBlendAdd, 40, 0, -30, 100, 90, 60},
      {"plain and shrunk", kBlendNone, 255, 0, 10, 10, 30, 20},
      {"alpha, upside down", kBlendAlpha, 128, 2, 500, 400, 95, 70},
  };
  uint32_t* back = plat_BackBuffer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < kScreen; ++i) back[i] = 0x203040u + static_cast<uint32_t>(i % 89);
    const std::vector<uint32_t> before(back, back + kScreen);
    const size_t rows = plat_ArenaUsed(kArenaStretchedRows);
    const size_t prepared = plat_ArenaUsed(kArenaPreparedRows);
    const uint64_t stamp = GetImageStamp(other);
    SetKeepOnlyDrawing(1);
    SetDrawBlendMode(c.mode, c.param);
    BlitImageStretched(c.x, c.y, c.x + c.w, c.y + c.h, img, 0, c.flip);
    BlitImageRegion(0, 0, 0, 0, kW, kH, img, 0, 0);
    BlitImageRotated(400, 300, 2.0, 0.5, img, 0, 0);
    DrawRectangle(0, 0, 800, 600, MakeColor(255, 0, 0), 1);
    SelectDrawTarget(other);
    DrawRectangle(0, 0, 16, 16, MakeColor(255, 0, 0), 1);
    SelectDrawTarget(kBackBuffer);
    SetKeepOnlyDrawing(0);
    EXPECT_TRUE(std::equal(back, back + kScreen, before.begin())) << "nothing drawn";
    EXPECT_EQ(GetImageStamp(other), stamp);
    EXPECT_EQ(GetImagePixels(other)[0], 0u);
    EXPECT_GT(plat_ArenaUsed(kArenaStretchedRows), rows);
    const bool blended = c.mode == kBlendAdd || c.mode == kBlendSub;
    if (prepares && blended) {
      EXPECT_GT(plat_ArenaUsed(kArenaPreparedRows), prepared);
    }
    const size_t keptRows = plat_ArenaUsed(kArenaStretchedRows);
    const size_t keptPrepared = plat_ArenaUsed(kArenaPreparedRows);
    BlitImageStretched(c.x, c.y, c.x + c.w, c.y + c.h, img, 0, c.flip);
    EXPECT_EQ(plat_ArenaUsed(kArenaStretchedRows), keptRows) << "found, not kept again";
    EXPECT_EQ(plat_ArenaUsed(kArenaPreparedRows), keptPrepared);
    const std::vector<uint32_t> drawn(back, back + kScreen);
    EXPECT_FALSE(std::equal(back, back + kScreen, before.begin())) << "drawn when not keeping";
    std::copy(before.begin(), before.end(), back);
    plat_SetRenderShortcuts(false);
    BlitImageStretched(c.x, c.y, c.x + c.w, c.y + c.h, img, 0, c.flip);
    plat_SetRenderShortcuts(true);
    EXPECT_TRUE(std::equal(back, back + kScreen, drawn.begin())) << "as drawn without shortcuts";
    SetDrawBlendMode(kBlendNone, 255);
  }
  DeleteImage(other);
  DeleteImage(img);
}

}  // namespace
