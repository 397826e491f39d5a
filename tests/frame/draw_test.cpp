// The drawing kit: arithmetic, bounded strings, blend types, text items,
// text boxes and gauges, checked on the headless back buffer.
#include "frame/draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frame/ui/test_screen.h"
#include "frame/ui/window.h"
#include "ui_fixture.h"

namespace {

// ---------------------------------------------------------------- arithmetic

TEST(DrawArithmetic, ComputePercent) {
  struct Case {
    int max, value, expected;
  } cases[] = {
      {200, 1, 1},
      {3, 2, 67},
      {0, 5, 999},
      {7, 7, 100},
      {0, 0, 100},
      {100, 0, 1},
      {10, 100, 999},
      {10, 99, 990},
      // Fund-sized values: 100 times the value does not fit in 32 bits.
      {2000000000, 1500000000, 75},
      {2000000000, 2000000000, 100},
      {1000000000, 1999999999, 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputePercent(c.max, c.value), c.expected) << c.max << " " << c.value;
  }
}

// The percentage worked out directly agrees with its definition, the least p
// of 1..999 with max * p >= 100 * value, around every edge: negative and zero
// maxima and values, exact multiples and the 999 ceiling.
TEST(DrawArithmetic, ComputePercentMatchesItsDefinition) {
  auto defined = [](int max, int value) {
    if (value == max) return 100;
    for (int p = 1; p <= 999; p++) {
      if (int64_t{max} * p >= int64_t{100} * value) return p;
    }
    return 999;
  };
  const int maxima[] = {-2000000000, -301, -7, -1, 0, 1, 2, 3, 7, 99, 100, 101, 997, 2000000000};
  for (int max : maxima) {
    for (int value = -1200; value <= 1200; value++) {
      ASSERT_EQ(ComputePercent(max, value), defined(max, value)) << max << " " << value;
    }
    for (int value : {INT32_MIN, -2000000000, 1999999999, 2000000000, INT32_MAX}) {
      ASSERT_EQ(ComputePercent(max, value), defined(max, value)) << max << " " << value;
    }
  }
}

TEST(DrawArithmetic, WrappedCounters) {
  EXPECT_EQ(IncrementWrapped(4, 4), 0);
  EXPECT_EQ(IncrementWrapped(3, 4), 4);
  EXPECT_EQ(DecrementWrapped(0, 4), 4);
  EXPECT_EQ(DecrementWrapped(4, 4), 3);
  EXPECT_EQ(AddWrapped(350, 360, 20), 10);
  EXPECT_EQ(AddWrapped(340, 360, 20), 360);
  EXPECT_EQ(AddWrapped(10, 360, 0), 10);
}

// ---------------------------------------------------------------- strings

// A destination followed by guard bytes that must stay untouched.
struct Guarded {
  char text[32];
  char guard[16];
};

TEST(DrawStrings, JoinsStayInsideWorkAreaAndDestination) {
  Guarded g;
  std::memset(&g, 'G', sizeof g);
  // 30 one-byte characters and then "あ" (2 bytes): the 2-byte character
  // would need bytes 30 and 31, leaving no room for the terminator.
  std::string thirty(30, 'a');
  JoinText(g.text, thirty.c_str(), "あ");
  EXPECT_EQ(std::string(g.text), thirty);
  for (char c : g.guard) EXPECT_EQ(c, 'G');

  // 29 bytes: "あ" fits exactly, with the terminator in byte 31.
  std::string twentyNine(29, 'b');
  JoinText(g.text, twentyNine.c_str(), "あい");
  EXPECT_EQ(std::string(g.text), twentyNine + "あ");

  // A smaller destination bounds the result too.
  char small[6];
  JoinText(small, "ab", "いう");
  EXPECT_EQ(std::string(small), "abい");

  // The long work area keeps 259 bytes.
  char big[400];
  std::string two(200, 'c');
  JoinTextLong(big, two.c_str(), two.c_str());
  EXPECT_EQ(std::strlen(big), 259u);
  JoinTextMedium(big, two.c_str(), "x");
  EXPECT_EQ(std::strlen(big), 131u);
  JoinTextSmall(big, two.c_str(), "x");
  EXPECT_EQ(std::strlen(big), 67u);
}

TEST(DrawStrings, DestinationMayBeASource) {
  char name[32] = "剣";
  JoinText(name, name, "士");
  EXPECT_STREQ(name, "剣士");
  JoinText(name, "大", name);
  EXPECT_STREQ(name, "大剣士");
  JoinTextNumber(name, name, -42);
  EXPECT_STREQ(name, "大剣士-42");
  char line[300] = "turn ";
  JoinTextNumberLong(line, line, 999);
  EXPECT_STREQ(line, "turn 999");
  JoinTextNumberMedium(line, "fund ", 2147483647);
  EXPECT_STREQ(line, "fund 2147483647");
}

TEST(DrawStrings, OddLengthTextIsNotWalkedPastItsTerminator) {
  // A lead byte with nothing after it, in a heap block of exactly two bytes
  // so that a read past the terminator is caught by the address sanitizer.
  std::unique_ptr<char[]> odd(new char[2]);
  odd[0] = static_cast<char>(0x82);
  odd[1] = 0;
  EXPECT_EQ(SjisCharLength(odd.get()), 1);
  char out[32];
  JoinText(out, "x", odd.get());
  EXPECT_EQ(std::strlen(out), 2u);
  CopyText(out, odd.get());
  EXPECT_EQ(std::strlen(out), 1u);
  char tiny[2];
  CopyText(tiny, "あ");  // no room for a whole character
  EXPECT_STREQ(tiny, "");
}

TEST(DrawStrings, ContainsTextAtEvenOffsets) {
  char name[32] = {0};
  std::memcpy(name, "0123456789ABCDEF", 16);
  EXPECT_EQ(ContainsText("ABCD", name), 1);  // offset 10
  EXPECT_EQ(ContainsText("CDEF", name), 0);  // offset 12 reaches byte 16
  EXPECT_EQ(ContainsText("1234", name), 0);  // odd offset
  EXPECT_EQ(ContainsText("0123", name), 1);
  EXPECT_EQ(ContainsText("", name), 0);
  char sword[32] = "ロングソード";
  EXPECT_EQ(ContainsText("ソード", sword), 1);
  EXPECT_EQ(ContainsText("斧", sword), 0);
}

// ---------------------------------------------------------------- blend types

class DrawPixelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi();
  }
};

TEST_F(DrawPixelTest, EachBlendTypeOnASmallImage) {
  // 2 x 1: a coloured pixel and a black one, over a grey background.
  int image = CreateDrawableImage(2, 1);
  SelectDrawTarget(image);
  DrawPixel(0, 0, MakeColor(200, 100, 50));
  DrawPixel(1, 0, 0);
  SelectDrawTarget(kBackBuffer);
  struct Case {
    int type, alpha;
    uint32_t colour, black;
  } cases[] = {
      {0, 128, 0xC86432, 0x000000},                                // alpha ignored, black drawn
      {1, 0, 0x646464, 0x646464},                                  // alpha below 1 draws nothing
      {1, 300, 0xC86432, 0x000000}, {2, 128, 0xC86432, 0x646464},  // black transparent
      {3, 128, 0x96644A, 0x313131},  // (src * 128 + dst * 127) / 255, rounded down
      {4, 128, 0x96644A, 0x646464}, {5, 255, 0xFFC896, 0x646464},  // additive, saturating
      {5, 51, 0x8C786E, 0x646464},  {6, 255, 0x000032, 0x646464},  // subtractive
  };
  for (const Case& c : cases) {
    ClearBackBuffer(0x646464);
    DrawImagePart(c.type, 10, 10, 0, 0, 2, 1, c.alpha, image, 0);
    EXPECT_EQ(PixelAt(10, 10), c.colour) << "type " << c.type << " alpha " << c.alpha;
    EXPECT_EQ(PixelAt(11, 10), c.black) << "type " << c.type << " alpha " << c.alpha;
    // The mode is back to none: a rectangle covers what is under it.
    DrawRectangle(0, 0, 2, 2, 0x123456, 1);
    EXPECT_EQ(PixelAt(0, 0), 0x123456u) << "type " << c.type;
  }
}

TEST_F(DrawPixelTest, PartsMirroredStretchedAndRotated) {
  int image = CreateDrawableImage(4, 2);
  SelectDrawTarget(image);
  DrawRectangle(0, 0, 2, 2, 0xFF0000, 1);
  DrawRectangle(2, 0, 4, 2, 0x00FF00, 1);
  SelectDrawTarget(kBackBuffer);

  ClearBackBuffer(0);
  DrawImagePart(0, 0, 0, 0, 0, 4, 2, 255, image, 1);
  EXPECT_EQ(PixelAt(0, 0), 0x00FF00u);
  EXPECT_EQ(PixelAt(3, 0), 0xFF0000u);

  // Stretched to 8 x 4, centred on the unscaled rectangle at (20, 20).
  ClearBackBuffer(0);
  DrawImageStretched(0, 20, 20, 255, image, 0, 8, 4, 1);
  Box b = BoundsNotEqual(0);
  EXPECT_EQ(b.x1, 18);
  EXPECT_EQ(b.y1, 19);
  EXPECT_EQ(b.x2, 25);
  EXPECT_EQ(b.y2, 22);
  EXPECT_EQ(PixelAt(18, 19), 0xFF0000u);
  EXPECT_EQ(PixelAt(25, 22), 0x00FF00u);

  // Flipped both ways: green comes first.
  ClearBackBuffer(0);
  DrawImagePartStretched(0, 40, 40, 0, 0, 4, 2, 255, image, 3, 8, 4, 0);
  EXPECT_EQ(PixelAt(40, 40), 0x00FF00u);
  EXPECT_EQ(PixelAt(47, 43), 0xFF0000u);

  // Rotated by 180 degrees about its centre: the halves swap places.
  ClearBackBuffer(0);
  DrawImagePartRotated(0, 60, 60, 0, 0, 4, 2, 255, image, 0, 180.0, 1.0);
  EXPECT_EQ(PixelAt(60, 60), 0x00FF00u);
  EXPECT_EQ(PixelAt(63, 61), 0xFF0000u);
  // -180 and 540 degrees are the same turn.
  ClearBackBuffer(0);
  DrawImageRotated(0, 60, 60, 255, image, 0, -180.0, 1.0);
  EXPECT_EQ(PixelAt(60, 60), 0x00FF00u);

  // Nothing at all off the screen, for a failed image, or while quitting.
  int before = CountLiveImages();
  ClearBackBuffer(0);
  DrawImagePartStretched(0, -10, 0, 0, 0, 4, 2, 255, image, 0, 8, 4, 0);
  DrawImagePart(0, 801, 0, 0, 0, 4, 2, 255, image, 0);
  DrawImagePart(0, 0, 0, 0, 0, 4, 2, 255, -1, 0);
  QuitFlag = 1;
  DrawImagePartRotated(0, 0, 0, 0, 0, 4, 2, 255, image, 0, 0, 1.0);
  QuitFlag = 0;
  EXPECT_TRUE(BoundsNotEqual(0).Empty());
  EXPECT_EQ(CountLiveImages(), before);  // sub-images are deleted again
}

TEST_F(DrawPixelTest, BlendedBoxKeepsItsMode) {
  ClearBackBuffer(0x101010);
  DrawBlendedBox(5, 5, 10, 10, MakeColor(100, 100, 100), 0, 2, 255);
  EXPECT_EQ(PixelAt(5, 5), 0x747474u);
  EXPECT_EQ(PixelAt(14, 14), 0x747474u);
  EXPECT_EQ(PixelAt(15, 15), 0x101010u);
  // Still additive.
  DrawRectangle(5, 5, 6, 6, MakeColor(100, 100, 100), 1);
  EXPECT_EQ(PixelAt(5, 5), 0xD8D8D8u);
  // Outline only.
  ClearBackBuffer(0);
  DrawBlendedBox(20, 20, 10, 10, 0xFFFFFF, 1, 0, 0);
  EXPECT_EQ(PixelAt(20, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(29, 29), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(25, 25), 0u);
}

// ---------------------------------------------------------------- text

TEST_F(DrawPixelTest, UnitWidthIsTheWidthOfA) {
  EXPECT_EQ(MeasureUnitWidth(NormalFont), 14);
  EXPECT_EQ(MeasureUnitWidth(LargeFont), 20);
  EXPECT_EQ(MeasureTextWidth("あいう", 6, NormalFont), 3 * MeasureUnitWidth(NormalFont));
}

TEST_F(DrawPixelTest, TextItemHoverStylesAndGreys) {
  PlacePointer(105, 105);
  struct Case {
    int style;
    int hovered;
  } cases[] = {{0, 1}, {2, 1}, {1, 0}, {3, 0}, {-1, 0}};
  for (const Case& c : cases) {
    ClearBackBuffer(0);
    EXPECT_EQ(DrawTextItem(100, 100, "はい", c.style), c.hovered) << "style " << c.style;
    // A hovered item lights its whole box additively.
    int lit = 1;
    for (int y = 100; y < 114; y++) {
      for (int x = 100; x < 128; x++) lit = lit && PixelAt(x, y) != 0;
    }
    EXPECT_EQ(lit, c.hovered) << "style " << c.style;
  }

  // The box of a narrow text is still 10 pixels wide: right edge excluded.
  PlacePointer(109, 100);
  EXPECT_EQ(DrawTextItem(100, 100, ".", 0), 1);
  PlacePointer(110, 100);
  EXPECT_EQ(DrawTextItem(100, 100, ".", 0), 0);
  PlacePointer(100, 114);
  EXPECT_EQ(DrawTextItem(100, 100, ".", 0), 0);

  // Not hovered: a link is underlined at y + 13 in its grey, a field draws
  // light grey text with dots, greyed text stays at 180.
  PlacePointer(0, 0);
  ClearBackBuffer(0);
  DrawTextItem(100, 100, "はい", 0);
  EXPECT_EQ(PixelAt(100, 113), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(127, 113), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(128, 113), 0u);
  ClearBackBuffer(0);
  DrawTextItem(100, 200, "はい", 2);
  EXPECT_EQ(PixelAt(100, 214), 0xD7D7D7u);  // dotted line below the text
  EXPECT_EQ(PixelAt(106, 214), 0u);
  EXPECT_EQ(PixelAt(107, 214), 0xD7D7D7u);
  ClearBackBuffer(0);
  DrawTextItem(100, 300, "はい", 1);
  Box b = BoundsNotEqual(0);
  ASSERT_FALSE(b.Empty());
  uint32_t brightest = 0;
  for (int y = b.y1; y <= b.y2; y++) {
    for (int x = b.x1; x <= b.x2; x++) brightest = std::max(brightest, PixelAt(x, y) & 255);
  }
  EXPECT_EQ(brightest, 180u);
}

TEST_F(DrawPixelTest, NumberItemAtKnownPosition) {
  PlacePointer(0, 0);
  ClearBackBuffer(0);
  EXPECT_EQ(DrawNumberItem(300, 200, 12345, 0), 0);
  int width = MeasureTextWidth("12345", 5, NormalFont);
  Box b = BoundsNotEqual(0);
  EXPECT_GE(b.x1, 300);
  EXPECT_LE(b.x2, 300 + width);
  EXPECT_GE(b.y1, 200);
  EXPECT_EQ(b.y2, 213);  // the underline
  EXPECT_EQ(PixelAt(300, 213), 0xFFFFFFu);

  PlacePointer(302, 205);
  ClearBackBuffer(0);
  EXPECT_EQ(DrawNumberItem(300, 200, 7, 0), 1);  // narrow, but a 10-pixel box
  EXPECT_EQ(DrawNumberItem(300, 200, 7, -1), 0);
  EXPECT_EQ(DrawNumberItem(300, 200, 7, 1), 0);
  ClearBackBuffer(0);
  DrawNumberItem(300, 200, 888, 1);  // disabled: grey 150, no underline
  uint32_t brightest = 0;
  for (int y = 195; y < 220; y++) {
    for (int x = 295; x < 340; x++) brightest = std::max(brightest, PixelAt(x, y) & 255);
  }
  // Anti-aliased grey 150: nothing brighter, and no white underline.
  EXPECT_LE(brightest, 150u);
  EXPECT_GE(brightest, 130u);
}

// ---------------------------------------------------------------- text box

TEST_F(DrawPixelTest, TextBoxSizesAndCentres) {
  std::string sixty;
  for (int i = 0; i < 60; i++) sixty += "あ";
  struct Case {
    std::string text;
    int x, y;
    int left, top, width, height;
  } cases[] = {
      // 60 units wrap after 50; the "@n" adds a third line.
      {sixty + "@n", -1, -1, 31, 232, 738, 80},
      // One unit: 14 + 38 wide; full-width spaces take a place but no width.
      {"　　あ", -1, -1, 374, 246, 52, 52},
      // Placed: two lines move the box up by half a unit.
      {"あい@nう", 100, 100, 100, 93, 66, 66},
  };
  for (const Case& c : cases) {
    ClearBackBuffer(0);
    DrawTextBox(c.x, c.y, c.text.c_str(), 50, 255, 255, 255, NormalFont);
    Box b = BoundsNotEqual(0);
    EXPECT_EQ(b.x1, c.left) << c.text;
    EXPECT_EQ(b.y1, c.top) << c.text;
    EXPECT_EQ(b.x2 - b.x1 + 1, c.width) << c.text;
    EXPECT_EQ(b.y2 - b.y1 + 1, c.height) << c.text;
  }
}

TEST_F(DrawPixelTest, TextBoxDrawsNothingForEmptyText) {
  for (const char* text : {"", "@n", "@n　　@n", "　"}) {
    ClearBackBuffer(0);
    DrawTextBox(-1, -1, text, 50, 255, 255, 255, NormalFont);
    EXPECT_TRUE(BoundsNotEqual(0).Empty()) << text;
  }
}

TEST_F(DrawPixelTest, TextBoxKeepsEveryLineInsideTheFrame) {
  // A full line followed by "@n": the next text starts on the second line,
  // not the third, so it stays inside the window.
  std::string text;
  for (int i = 0; i < 10; i++) text += "あ";
  text += "@nい";
  ClearBackBuffer(0);
  DrawTextBox(-1, -1, text.c_str(), 10, 255, 255, 255, NormalFont);
  Box b = BoundsNotEqual(0);
  ASSERT_FALSE(b.Empty());
  // Text is the only white; the frame's bottom border is 14 high.
  for (int y = b.y2 - 13; y <= b.y2 + 20 && y < 600; y++) {
    for (int x = b.x1; x <= b.x2; x++) ASSERT_NE(PixelAt(x, y), 0xFFFFFFu) << x << "," << y;
  }
  // An odd-length text ends at its last whole byte.
  std::unique_ptr<char[]> odd(new char[4]);
  std::memcpy(odd.get(), "あ", 2);
  odd[2] = 'x';
  odd[3] = 0;
  ClearBackBuffer(0);
  DrawTextBox(-1, -1, odd.get(), 10, 255, 255, 255, NormalFont);
  EXPECT_FALSE(BoundsNotEqual(0).Empty());
}

// ---------------------------------------------------------------- gauges and frames

TEST_F(DrawPixelTest, GaugeFillRoundsUpToTheNextPercent) {
  struct Case {
    int w, value, max;
    int filledTo;  // last filled column from x + 2, -1 for none
  } cases[] = {
      {700, 1, 1000, 4},     // 1 percent: fill 7, drawn 3 wide
      {200, 500, 1000, 97},  // fill 100, drawn 96 wide
      {200, 0, 1000, -1},    {200, -5, 1000, -1},
      {200, 995, 1000, 197},  // no percent below 100 reaches it: the whole width
  };
  for (const Case& c : cases) {
    ClearBackBuffer(0);
    DrawGauge(0, 100, c.w, 20, 255, 40, 80, 160, 1, c.value, c.max);
    Box b = BoundsNotEqual(0);
    if (c.filledTo < 0) {
      EXPECT_TRUE(b.Empty()) << c.value;
      continue;
    }
    EXPECT_EQ(b.x1, 2) << c.value;
    EXPECT_EQ(b.x2, c.filledTo) << c.value;
    EXPECT_EQ(b.y1, 102);
    EXPECT_EQ(b.y2, 117);
    EXPECT_EQ(PixelAt(2, 102), MakeColor(40, 80, 160));  // tinted white
  }
}

TEST_F(DrawPixelTest, GaugeStyleZeroHasTrackAndFrame) {
  ClearBackBuffer(0);
  DrawGauge(100, 100, 200, 30, 255, 255, 0, 0, 0, 1, 2);
  EXPECT_EQ(PixelAt(100, 100), kFrameColour);  // corner
  EXPECT_EQ(PixelAt(200, 101), kFrameColour);  // top edge
  EXPECT_EQ(PixelAt(299, 129), kFrameColour);  // far corner
  EXPECT_EQ(PixelAt(150, 115), 0xFF3232u);     // track at 50, fill added in red
  EXPECT_EQ(PixelAt(250, 115), 0x323232u);     // empty track
}

TEST_F(DrawPixelTest, WindowFrameTintAndAlpha) {
  Settings.WindowColor[0] = 255;
  Settings.WindowColor[1] = 0;
  Settings.WindowColor[2] = 255;
  ClearBackBuffer(0);
  DrawWindowFrame(100, 100, 200, 100, 255);
  EXPECT_EQ(PixelAt(100, 100), 0xC00020u);  // frame tinted: green gone
  EXPECT_EQ(PixelAt(299, 199), 0xC00020u);
  EXPECT_EQ(PixelAt(200, 150), 0x100040u);  // fill
  EXPECT_EQ(PixelAt(300, 200), 0u);
  // alpha -1 takes the settings' transparency; 0 draws nothing.
  Settings.WindowAlpha = 0;
  ClearBackBuffer(0);
  DrawWindowFrame(100, 100, 200, 100, -1);
  EXPECT_TRUE(BoundsNotEqual(0).Empty());
  // The variant has no fill and no tint.
  ClearBackBuffer(0);
  DrawFrameVariant(100, 100, 200, 100, 255, 2);
  EXPECT_EQ(PixelAt(100, 100), kFrameColour);
  EXPECT_EQ(PixelAt(200, 150), 0u);
}

TEST_F(DrawPixelTest, HelpBoxMovesLeftAtTheRightEdge) {
  ClearBackBuffer(0);
  DrawHelpBox("長い説明の文です", 700, 100);
  int width = MeasureTextWidth("長い説明の文です", 16, NormalFont);
  Box b = BoundsNotEqual(0);
  EXPECT_EQ(b.x1, 770 - width);
  EXPECT_EQ(b.x2, 799);
  EXPECT_EQ(b.y2 - b.y1 + 1, 60);
}

}  // namespace

namespace {

TEST_F(DrawPixelTest, DrawingTestScreenRunsUntilAClick) {
  SetHeadlessKeepOpen(0);
  SetHeadlessScript(Script("frames 2\nclick 5 5\n"));
  int images = CountLiveImages();
  RunDrawingTestScreen();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(GetHeadlessFrameCount(), 3);
  EXPECT_EQ(CountLiveImages(), images);  // its sample image is deleted
  // The fonts' sample lines are drawn: the first line holds white text.
  int white = 0;
  for (int x = 130; x < 400; x++) white += ShownPixelAt(x, 57) == 0xFFFFFFu;
  EXPECT_GT(white, 0);
  const char* dir = std::getenv("TARNVEIL_SHOT_DIR");
  if (dir != nullptr) {
    std::string path = std::string(dir) + "/draw_test_screen.png";
    WritePng(path.c_str(), GetPresentedPixels(), 800, 600);
  }
}

}  // namespace
