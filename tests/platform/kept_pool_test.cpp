// The renderer's pool for kept samples: blocks of an arena never overlap
// one another or another arena's, blocks that do not fit come from the
// heap, a block let go is taken again only when nothing after it is held,
// touching the pool keeps what blocks hold, and sprites kept in small,
// full arenas draw as plain sampling does.
#include "platform/kept_pool.h"

#include <gtest/gtest.h>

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

TEST_F(KeptPoolTest, TouchingInSlicesKeepsWhatTakenBlocksHold) {
  Small(3 << 20);  // a pool of its own, nothing touched yet
  std::vector<Block> blocks;
  uint8_t mark = 11;
  for (int a = 0; a < kArenaCount; ++a) {
    for (size_t bytes : {100000, 900000}) {
      Block b{a, static_cast<uint8_t*>(plat_ArenaAlloc(a, bytes)), bytes, mark++};
      ASSERT_TRUE(plat_InArena(a, b.p));
      Fill(b);
      blocks.push_back(b);
    }
  }
  int64_t left = TouchDrawingMemory(0);
  EXPECT_GE(left, int64_t{12} << 20);
  int slices = 0;
  while (left > 0 && slices < 100) {
    const int64_t now = TouchDrawingMemory(1 << 20);
    EXPECT_EQ(now, std::max<int64_t>(0, left - (1 << 20)));
    left = now;
    ++slices;
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(TouchDrawingMemory(-1), 0);
  ExpectApart(blocks);
  for (int a = 0; a < kArenaCount; ++a) plat_ArenaReset(a);
}

// A stretched sprite kept once, then drawn again while other sprites at new
// widths and strengths fill the small arenas (the rest from the heap) and
// the stores start afresh: every drawing is what plain sampling gives. A
// store letting go of another store's blocks, or a block given out twice,
// changes the sprite's kept rows under it.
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
