// Fonts and text: measuring and drawing Shift-JIS strings, thickness, the
// missing-font path, and the Shift-JIS <-> UTF-8 conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

// A UTF-8 literal as plain chars (plain literals here are Shift-JIS).
#define U8(s) reinterpret_cast<const char*>(u8##s)

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat_ResetRenderer();
    font_ = CreateFontToHandle(nullptr, 14, 0, 2);
    ASSERT_NE(font_, -1) << "the default gothic font file must be installed";
  }
  void TearDown() override { plat_ResetRenderer(); }

  // A black w x h drawable target, selected.
  static int BlackTarget(int w, int h) {
    int t = CreateDrawableImage(w, h);
    SelectDrawTarget(t);
    return t;
  }

  int font_ = -1;
};

int Width(const char* s, int font) {
  return MeasureTextWidth(s, static_cast<int>(std::strlen(s)), font);
}

TEST_F(TextTest, MeasuresFullAndHalfWidthCharacters) {
  const int a = Width("あ", font_);
  EXPECT_EQ(a, 14);  // one em at size 14
  EXPECT_EQ(Width("あい", font_), 2 * a);
  EXPECT_EQ(Width("漢字　", font_), 3 * a);  // kanji and the full-width space
  EXPECT_EQ(Width("ab", font_), a);          // half-width: half an em each
  EXPECT_EQ(Width("ｱｲ", font_), a);          // half-width katakana (1 byte each)
  EXPECT_EQ(Width("", font_), 0);
  EXPECT_EQ(Width("あ\tい\n", font_), 2 * a);  // control characters take no room
  // Only the first byteLength bytes count, and a split character does not.
  EXPECT_EQ(MeasureTextWidth("あい", 2, font_), a);
  EXPECT_EQ(MeasureTextWidth("あい", 3, font_), a);
  EXPECT_EQ(MeasureTextWidth("あい", 0, font_), 0);
  EXPECT_EQ(MeasureTextWidth("あい", -5, font_), 0);
  EXPECT_EQ(MeasureTextWidth("あ", 100, font_), a);  // stops at the terminator
  EXPECT_EQ(GetFontLineHeight(font_), 14);
  int big = CreateFontToHandle("", 20, 2, 2);
  EXPECT_EQ(Width("あ", big), 20);  // emboldening keeps the advance
}

TEST_F(TextTest, DrawsInsideTheMeasuredBoxInTheGivenColour) {
  int t = BlackTarget(40, 30);
  ASSERT_EQ(DrawTextWithFont(5, 6, "あ", 0xFFFFFF, font_), 0);
  const uint32_t* px = GetImagePixels(t);
  int lit = 0, partial = 0;
  uint32_t peak = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      uint32_t v = px[y * 40 + x];
      if (!v) continue;
      ++lit;
      peak = std::max(peak, v & 255);
      if ((v & 255) < 160) ++partial;
      EXPECT_TRUE(x >= 5 && x < 5 + 14 && y >= 6 && y < 6 + 14) << x << "," << y;
      EXPECT_EQ((v >> 16) & 255, v & 255);  // grey levels of white coverage
    }
  }
  EXPECT_GT(lit, 20);
  EXPECT_GE(peak, 200u);  // the strokes come near the full colour
  EXPECT_GT(partial, 0);  // and are anti-aliased at their edges

  // Another colour lands only in its channel.
  int r = BlackTarget(40, 30);
  DrawTextWithFont(5, 6, "あ", 0xFF0000, font_);
  bool anyRed = false;
  for (int i = 0; i < 40 * 30; ++i) {
    EXPECT_EQ(GetImagePixels(r)[i] & 0x00FFFF, 0u);
    anyRed |= GetImagePixels(r)[i] != 0;
  }
  EXPECT_TRUE(anyRed);
}

TEST_F(TextTest, TextKeepsToTheClipAreaAndTheTargetEdges) {
  int t = BlackTarget(30, 20);
  SetClipArea(0, 0, 10, 20);
  DrawTextWithFont(2, 2, "ああ", 0xFFFFFF, font_);
  DrawTextWithFont(-1000000, -5, "あ", 0xFFFFFF, font_);
  DrawTextWithFont(2000000000, 2000000000, "あいう", 0xFFFFFF, font_);
  bool inside = false;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      uint32_t v = GetImagePixels(t)[y * 30 + x];
      if (x >= 10)
        EXPECT_EQ(v, 0u) << x << "," << y;
      else
        inside |= v != 0;
    }
  }
  EXPECT_TRUE(inside);
}

TEST_F(TextTest, ThicknessWidensStrokes) {
  auto ink = [](int font) {
    int t = BlackTarget(40, 40);
    DrawTextWithFont(2, 2, "漢", 0xFFFFFF, font);
    uint64_t sum = 0;
    for (int i = 0; i < 1600; ++i) sum += GetImagePixels(t)[i] & 255;
    DeleteImage(t);
    return sum;
  };
  uint64_t thin = ink(CreateFontToHandle(nullptr, 20, 0, 2));
  uint64_t bold = ink(CreateFontToHandle(nullptr, 20, 2, 2));
  EXPECT_GT(bold, thin + thin / 10);
}

TEST_F(TextTest, SameTextGivesTheSamePixels) {
  auto draw = [this] {
    int t = BlackTarget(200, 40);
    SetDrawBlendMode(kBlendAlpha, 180);
    DrawTextWithFont(3, 3, "テスト文字列ABC123", MakeColor(200, 150, 90), font_);
    SetDrawBlendMode(kBlendNone, 255);
    std::vector<uint32_t> px(GetImagePixels(t), GetImagePixels(t) + 200 * 40);
    DeleteImage(t);
    return px;
  };
  std::vector<uint32_t> first = draw();
  EXPECT_EQ(draw(), first);
  DeleteFontHandle(font_);  // a fresh font renders its glyphs again
  font_ = CreateFontToHandle(nullptr, 14, 0, 2);
  EXPECT_EQ(draw(), first);
}

// Fonts of one file share it, each at its own size: glyphs a font makes
// after others were made or drawn are its own size's, whatever came between.
TEST_F(TextTest, EachFontKeepsItsSizeWithOtherFontsInBetween) {
  auto draw = [](int font, const char* text) {
    int t = BlackTarget(300, 40);
    DrawTextWithFont(3, 3, text, 0xFFFFFF, font);
    std::vector<uint32_t> px(GetImagePixels(t), GetImagePixels(t) + 300 * 40);
    DeleteImage(t);
    return px;
  };
  auto inkRows = [](const std::vector<uint32_t>& px) {
    int top = 40, bottom = -1;
    for (int i = 0; i < 300 * 40; ++i) {
      if (px[i] == 0) continue;
      top = std::min(top, i / 300);
      bottom = std::max(bottom, i / 300);
    }
    return bottom - top + 1;
  };
  const char* text = "漢字テストABC123";
  const std::vector<uint32_t> alone = draw(font_, text);
  plat_ResetRenderer();
  const int big = CreateFontToHandle(nullptr, 25, 1, 2);
  const int small = CreateFontToHandle(nullptr, 14, 0, 2);
  const int tiny = CreateFontToHandle(nullptr, 8, 0, 2);
  ASSERT_NE(big, -1);
  ASSERT_NE(tiny, -1);
  draw(big, "戦");
  const std::vector<uint32_t> between = draw(small, text);
  EXPECT_EQ(between, alone);
  EXPECT_LE(inkRows(between), 14);
  EXPECT_GT(inkRows(draw(big, text)), 20);
  EXPECT_LE(inkRows(draw(tiny, text)), 8);
  DeleteFontHandle(big);  // the others keep the file
  EXPECT_EQ(draw(small, text), alone);
}

TEST_F(TextTest, BadFontsDrawNothing) {
  int t = BlackTarget(20, 20);
  EXPECT_EQ(DrawTextWithFont(0, 0, "あ", 0xFFFFFF, -1), -1);
  EXPECT_EQ(MeasureTextWidth("あ", 2, -1), -1);
  EXPECT_EQ(GetFontLineHeight(12345), -1);
  EXPECT_EQ(DeleteFontHandle(font_), 0);
  EXPECT_EQ(DeleteFontHandle(font_), -1);
  EXPECT_EQ(DrawTextWithFont(0, 0, "あ", 0xFFFFFF, font_), -1);
  EXPECT_EQ(CreateFontToHandle(nullptr, 0, 0, 2), -1);
  plat_SetDefaultFontPath("/nonexistent/font.ttf");
  EXPECT_EQ(CreateFontToHandle(nullptr, 14, 0, 2), -1);
  plat_SetDefaultFontPath(nullptr);
  int again = CreateFontToHandle(nullptr, 14, 0, 2);
  EXPECT_NE(again, -1);
  EXPECT_EQ(DrawTextWithFont(0, 0, nullptr, 0xFFFFFF, again), 0);
  for (int i = 0; i < 400; ++i) EXPECT_EQ(GetImagePixels(t)[i], 0u);
}

TEST_F(TextTest, BrokenShiftJisStillDrawsAndMeasuresSafely) {
  // A lead byte at the end, a lead byte with a bad trail, and a lone 0x80.
  const char cut[] = {'\x82', 0};
  const char badTrail[] = {'\x82', '\x20', 'a', 0};
  const char lone[] = {'\x80', 'a', 0};
  for (const char* s : {cut, badTrail, lone}) {
    EXPECT_GE(Width(s, font_), 0);
    EXPECT_EQ(DrawTextWithFont(0, 0, s, 0xFFFFFF, font_), 0);
  }
  uint32_t code = 0;
  EXPECT_EQ(plat_DecodeSjis("あ", &code), 2);
  EXPECT_EQ(code, 0x3042u);
  EXPECT_EQ(plat_DecodeSjis("ｱ", &code), 1);
  EXPECT_EQ(code, 0xFF71u);
  EXPECT_EQ(plat_DecodeSjis(cut, &code), 1);
  EXPECT_EQ(plat_DecodeSjis("", &code), 0);
}

TEST(TextConversionTest, ShiftJisAndUtf8RoundTrip) {
  struct {
    const char* sjis;
    const char* utf8;
  } cases[] = {
      {"Tarnveil Ver1.05", "Tarnveil Ver1.05"},
      {"ハードモードでプレイしますか？", U8("ハードモードでプレイしますか？")},
      {"ゲーム終了", U8("ゲーム終了")},
      {"ＭＳ ゴシック", U8("ＭＳ ゴシック")},
      {"～①ｱｲｳ", U8("～①ｱｲｳ")},  // CP932's own mappings
      {"", ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(SjisToUtf8(c.sjis), c.utf8);
    EXPECT_EQ(Utf8ToSjis(c.utf8), c.sjis);
  }
  EXPECT_EQ(std::string("あ"), "\x82\xA0");  // this file's literals are Shift-JIS
  // What does not convert becomes '?', and the rest still comes through.
  EXPECT_EQ(Utf8ToSjis("a\xF0\x9F\x98\x80"
                       "b"),
            "a?b");
  const char broken[] = {'a', '\x82', '\x20', 'b', 0};
  EXPECT_EQ(SjisToUtf8(broken), "a? b");
  EXPECT_EQ(SjisToUtf8(nullptr), "");
}

}  // namespace
