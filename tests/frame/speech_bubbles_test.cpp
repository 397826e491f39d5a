// Speech bubbles on the headless backend: the bubble table, the layout of
// bubble texts, the pop-in, the frame pieces by tail and the show loops.
#include "frame/ui/speech_bubbles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

// Frame piece colours: after blend type 4 at alpha 180 over black each keeps
// only its own channels, so a pixel tells which piece drew it.
constexpr uint32_t kBubbleFill = 0x808080;
constexpr uint32_t kPlainPiece = 0x0000FF;
constexpr uint32_t kNotchPiece = 0xFF0000;  // left half of the tail notch
constexpr uint32_t kSideTail = 0x00FF00;
constexpr uint32_t kPortraitColour = 0xE0C040;

// Channel extraction from a 0xRRGGBB value.
int Red(uint32_t p) { return (p >> 16) & 255; }
int Green(uint32_t p) { return (p >> 8) & 255; }
int Blue(uint32_t p) { return p & 255; }
// Loose thresholds still recognise the notch colour after blending dims it.
bool IsNotch(uint32_t p) { return Red(p) > 100 && Green(p) < 40 && Blue(p) < 40; }
bool IsSideTail(uint32_t p) { return Green(p) > 100 && Red(p) < 40 && Blue(p) < 40; }
// Text pixels: neutral greys darker than the blended fill.
bool IsText(uint32_t p) {
  return Red(p) == Green(p) && Green(p) == Blue(p) && Red(p) > 0 && Red(p) < 0x5A;
}
// Masks off the top byte, so only colour counts.
bool NotBlack(uint32_t p) { return (p & 0xFFFFFF) != 0; }

// Grows the box to the extremes of every matching back-buffer pixel; with no match it keeps Box's
// default, which tests read as Empty() or an x2 of -1.
Box BoundsWhere(const std::function<bool(uint32_t)>& test) {
  Box b;
  const uint32_t* px = GetBackBufferPixels();
  for (int y = 0; y < 600; y++) {
    for (int x = 0; x < 800; x++) {
      if (!test(px[y * 800 + x] & 0xFFFFFF)) continue;
      if (x < b.x1) b.x1 = x;
      if (y < b.y1) b.y1 = y;
      if (x > b.x2) b.x2 = x;
      if (y > b.y2) b.y2 = y;
    }
  }
  return b;
}

// Counts pixels of exactly this colour, ignoring the top byte.
int CountWhere(const uint32_t* px, uint32_t colour) {
  int n = 0;
  for (int i = 0; i < 800 * 600; i++) n += (px[i] & 0xFFFFFF) == colour;
  return n;
}
int CountText(const uint32_t* px) {
  int n = 0;
  for (int i = 0; i < 800 * 600; i++) n += IsText(px[i] & 0xFFFFFF);
  return n;
}

// Copies the pixels, so later drawing leaves the snapshot unchanged.
std::vector<uint32_t> BackBuffer() {
  const uint32_t* px = GetBackBufferPixels();
  return std::vector<uint32_t>(px, px + 800 * 600);
}
// The presented image is what the last finished frame showed, not the back buffer being drawn.
std::vector<uint32_t> ShownScreen() {
  const uint32_t* px = GetPresentedPixels();
  return std::vector<uint32_t>(px, px + 800 * 600);
}

// Only speakers 7 and 8 have names; any other speaker's name is nullptr, and the code tests below
// show such names insert nothing.
const char* FakeName(int speaker) {
  switch (speaker) {
    case 7:
      return "ABCDEFGH";  // four units
    case 8:
      return "リーゼ";  // three units
    default:
      return nullptr;
  }
}

struct FaceCall {
  int speaker, slot, variant;
};
// Every load and free the code under test requests through the hooks, in order.
std::vector<FaceCall> LoadCalls;
std::vector<int> FreeCalls;
// One slot more than the bubble table: index kSpeechBubbleCount is the portrait message box's
// slot.
int FaceImages[kSpeechBubbleCount + 1];

void FakeLoad(int speaker, int slot, int variant) { LoadCalls.push_back({speaker, slot, variant}); }
void FakeFree(int slot) { FreeCalls.push_back(slot); }
// Out-of-range slots answer -1, the same as a slot without a portrait.
int FakePortrait(int slot) {
  return slot >= 0 && slot <= kSpeechBubbleCount ? FaceImages[slot] : -1;
}

class SpeechBubbleTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi();
    // Frame image 2 is the plain fill, 3 the 75 by 75 piece sheet marked with notch and side-tail
    // colours, 4 a plain 109 by 109 sheet.
    WindowFrameImages[2] = MakeSolidImage(75, 75, kBubbleFill);
    int pieces = MakeSolidImage(75, 75, kPlainPiece);
    SelectDrawTarget(pieces);
    // Notch marks in the top and bottom rows around x 33, side-tail marks in the left and right
    // columns from y 30.
    for (int y : {0, 61}) DrawRectangle(33, y, 38, y + 14, kNotchPiece, 1);
    for (int x : {0, 61}) DrawRectangle(x, 30, x + 14, 61, kSideTail, 1);
    SelectDrawTarget(kBackBuffer);
    WindowFrameImages[3] = pieces;
    WindowFrameImages[4] = MakeSolidImage(109, 109, kPlainPiece);
    // The hooks are globals, so they are saved here and restored in TearDown.
    saved_ = {SpeakerNameHook, LoadSpeakerFaceHook, FreeSpeakerFaceHook, SpeakerPortraitHook};
    SpeakerNameHook = FakeName;
    LoadSpeakerFaceHook = FakeLoad;
    FreeSpeakerFaceHook = FakeFree;
    SpeakerPortraitHook = FakePortrait;
    for (int& image : FaceImages) image = -1;
    // -1 clears every slot; the call logs are emptied after it, so tests see only their own loads
    // and frees.
    ClearSpeechBubbles(-1);
    LoadCalls.clear();
    FreeCalls.clear();
    // Layout expectations below are multiples of this unit width.
    unit_ = MeasureUnitWidth(NormalFont);
    ASSERT_GE(unit_, 8);
  }
  void TearDown() override {
    // Clearing before restoring the hooks sends these frees to the fakes rather than the real
    // hooks.
    ClearSpeechBubbles(-1);
    SpeakerNameHook = saved_.name;
    LoadSpeakerFaceHook = saved_.load;
    FreeSpeakerFaceHook = saved_.free;
    SpeakerPortraitHook = saved_.portrait;
    UiTest::TearDown();
  }
  // Runs a show loop with a script; the window closes when it has run out.
  void Play(const std::string& text) {
    // Fresh backend and input, no pending quit, and keep-open 0 so the window closes when the
    // script runs out; FrameTick is set to now so frame pacing starts from the current tick.
    ResetHeadlessBackend();
    ResetInputState();
    QuitFlag = 0;
    SetHeadlessKeepOpen(0);
    SetHeadlessScript(Script(text));
    FrameTick = GetTickCount();
  }
  struct Saved {
    const char* (*name)(int);
    void (*load)(int, int, int);
    void (*free)(int);
    int (*portrait)(int);
  } saved_{};
  // Unit width of NormalFont, measured in SetUp.
  int unit_ = 0;
};

// ---------------------------------------------------------------- the table

TEST_F(SpeechBubbleTest, AddTakesTheFirstFreeSlotAndLoadsItsFace) {
  // The last argument is the face variant; each add loads the face for its speaker into its own
  // slot.
  EXPECT_EQ(AddSpeechBubble("あ", 8, 100, 150, 0, 2), 0);
  EXPECT_EQ(AddSpeechBubble("い", 7, 700, 300, 1, 0), 1);
  // Clearing slot 0 frees its face once and makes slot 0 the first free one again.
  ClearSpeechBubbles(0);
  EXPECT_EQ(AddSpeechBubble("う", 8, -1, -1, 0, 3), 0);
  ASSERT_EQ(LoadCalls.size(), 3u);
  EXPECT_EQ(LoadCalls[1].speaker, 7);
  EXPECT_EQ(LoadCalls[1].slot, 1);
  EXPECT_EQ(LoadCalls[2].slot, 0);
  EXPECT_EQ(LoadCalls[2].variant, 3);
  EXPECT_EQ(FreeCalls, std::vector<int>{0});
  const SpeechBubble& b = SpeechBubbles[1];
  EXPECT_EQ(b.Speaker, 7);
  EXPECT_EQ(b.X, 700);
  EXPECT_EQ(b.Y, 300);
  EXPECT_EQ(b.Side, 1);
  // A new bubble starts with PopStep, Front and Style summing to zero.
  EXPECT_EQ(b.PopStep + b.Front + b.Style, 0);
  EXPECT_STREQ(SpeechBubbleTexts[0], "う");

  SpeechBubbles[1].PopStep = 4;
  // Sets the text of slot 1 with style 1; it also resets PopStep to 0 and sets Front to 1.
  SetSpeechBubble("えお", 1, 1);
  EXPECT_STREQ(SpeechBubbleTexts[1], "えお");
  EXPECT_EQ(SpeechBubbles[1].PopStep, 0);
  EXPECT_EQ(SpeechBubbles[1].Front, 1);
  EXPECT_EQ(SpeechBubbles[1].Style, 1);
  // Slot 10 and slot -1 are outside the table and are ignored.
  SetSpeechBubble("x", 0, 10);  // out of range: nothing
  SetSpeechBubble("x", 0, -1);

  FreeCalls.clear();
  ClearSpeechBubbles(-1);
  // Clearing all frees every slot, not just the two in use.
  EXPECT_EQ(FreeCalls.size(), static_cast<size_t>(kSpeechBubbleCount));
  for (int s = 0; s < kSpeechBubbleCount; s++) {
    EXPECT_EQ(SpeechBubbles[s].Speaker, 0) << s;
    EXPECT_EQ(SpeechBubbleTexts[s][0], 0) << s;
  }
}

TEST_F(SpeechBubbleTest, AnEleventhBubbleIsRefusedAndChangesNothing) {
  for (int s = 0; s < kSpeechBubbleCount; s++) ASSERT_EQ(AddSpeechBubble("あ", 8, s, s, 0, 0), s);
  LoadCalls.clear();
  // Snapshot of the full table, so the refused add can be shown to change no byte of it.
  std::vector<SpeechBubble> before(SpeechBubbles, SpeechBubbles + kSpeechBubbleCount);
  EXPECT_EQ(AddSpeechBubble("い", 7, 1, 1, 0, 0), -1);
  EXPECT_TRUE(LoadCalls.empty());
  for (int s = 0; s < kSpeechBubbleCount; s++) {
    EXPECT_EQ(std::memcmp(&before[s], &SpeechBubbles[s], sizeof(SpeechBubble)), 0) << s;
    EXPECT_STREQ(SpeechBubbleTexts[s], "あ") << s;
  }
}

TEST_F(SpeechBubbleTest, LongTextsAreCutAtAWholeCharacter) {
  struct Case {
    std::string text;
    size_t kept;
  } cases[] = {
      {std::string(300, 'a'), 255},
      {std::string(254, 'a') + "あ", 254},  // the 2-byte character would end at 256
      {std::string(253, 'a') + "あ", 255},
      {"", 0},
  };
  // The text buffer keeps at most 255 bytes and never splits a two-byte character: 254 'a' plus
  // one would end at byte 256, so the character is dropped and 254 remain; after 253 'a' it fits,
  // ending at 255.
  for (const Case& c : cases) {
    int slot = AddSpeechBubble(c.text.c_str(), 8, 0, 0, 0, 0);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(std::strlen(SpeechBubbleTexts[slot]), c.kept) << c.text.size();
    EXPECT_EQ(c.text.compare(0, c.kept, SpeechBubbleTexts[slot]), 0);
    // SetSpeechBubble applies the same cut.
    SetSpeechBubble(c.text.c_str(), 0, slot);
    EXPECT_EQ(std::strlen(SpeechBubbleTexts[slot]), c.kept) << c.text.size();
    ClearSpeechBubbles(-1);
  }
}

// ---------------------------------------------------------------- layout

TEST_F(SpeechBubbleTest, PopInGrowsAboutTheMiddleAndShowsTheTextFromStepThree) {
  const int u = unit_;
  // One line of three units plus a unit of margin on each side: 5u wide, 3u tall.
  const int w = 5 * u, h = 3 * u;  // three units on one line
  const int x = 300, y = 200;
  struct Case {
    int style, step, wPercent, hPercent;
  } cases[] = {
      {0, 0, 30, 50},   {0, 1, 60, 70},   {0, 2, 80, 90}, {0, 3, 100, 100},
      {0, 4, 100, 100}, {1, 2, 110, 110}, {1, 0, 30, 50}, {1, 3, 100, 100},
  };
  for (const Case& c : cases) {
    ClearBackBuffer(kBackColour);
    DrawBubbleText(0, 0, "あいう", x, y, 0, c.style, 40, c.step, "");
    // With u = 16, w = 80 and h = 48; step 0 gives 24 by 24 with its top at 200 + 12.
    int dw = w * c.wPercent / 100, dh = h * c.hPercent / 100;
    Box b = BoundsWhere(NotBlack);
    // The left edge stays at x while the height grows around the vertical middle; style 1
    // overshoots to 110% at step 2.
    EXPECT_EQ(b.x1, x) << c.style << " " << c.step;
    EXPECT_EQ(b.x2 - b.x1 + 1, dw) << c.style << " " << c.step;
    EXPECT_EQ(b.y1, y + (h - dh) / 2) << c.style << " " << c.step;
    EXPECT_EQ(b.y2 - b.y1 + 1, dh) << c.style << " " << c.step;
    int text = CountText(GetBackBufferPixels());
    // Text pixels appear only from step 3.
    if (c.step >= 3) {
      EXPECT_GT(text, 10) << c.style << " " << c.step;
    } else {
      EXPECT_EQ(text, 0) << c.style << " " << c.step;
    }
  }
  // Every unit shows, the last of the widest line included.
  for (const char* other : {"かいう", "あかう", "あいか"}) {
    ClearBackBuffer(kBackColour);
    DrawBubbleText(0, 0, "あいう", x, y, 0, 0, 40, 4, "");
    std::vector<uint32_t> shown = BackBuffer();
    ClearBackBuffer(kBackColour);
    DrawBubbleText(0, 0, other, x, y, 0, 0, 40, 4, "");
    EXPECT_FALSE(shown == BackBuffer()) << other;
  }
}

TEST_F(SpeechBubbleTest, PlacementByTail) {
  const int u = unit_;
  // Four units plus margins: 6u wide, 3u tall.
  const int w = 6 * u, h = 3 * u;  // four units
  const int x = 400, y = 250;
  struct Case {
    // Expected top-left per tail; with u = 16 (w 96, h 48), tail 2 gives 400 - 37 = 363 and 250 -
    // 48 = 202.
    int tail, left, top;
  } cases[] = {
      {0, x, y},
      {1, x - w, y},
      {2, x - (w / 3 + 5), y - h},
      {3, x + w / 3 - w + 8, y - h},
      {4, x - (w / 3 + 5), y + h},
      {5, x + w / 3 - w + 14, y + h},
  };
  for (const Case& c : cases) {
    ClearBackBuffer(kBackColour);
    DrawBubbleText(0, 0, "あいうえ", x, y, c.tail, 0, 40, 4, "");
    // Every non-black pixel belongs to the bubble, so the bounds are its box.
    Box b = BoundsWhere(NotBlack);
    EXPECT_EQ(b.x1, c.left) << c.tail;
    EXPECT_EQ(b.y1, c.top) << c.tail;
    EXPECT_EQ(b.x2 - b.x1 + 1, w) << c.tail;
    EXPECT_EQ(b.y2 - b.y1 + 1, h) << c.tail;
  }
}

TEST_F(SpeechBubbleTest, CodesInsertNamesAndWordsOrNothing) {
  struct Case {
    const char* text;
    int speaker, second;
    const char* word;
    const char* same;  // the plain text drawn alike (speaker 0)
  } cases[] = {
      {"@kです", 0, 0, "", "です"},
      {"@dです", 8, 0, "", "です"},
      {"@kです", 8, 0, "", "リーゼです"},
      {"あ@dの", 0, 7, "", "あABCDEFGHの"},
      {"@wを使う", 0, 0, "炎の矢", "炎の矢を使う"},
      {"@n@k", 8, 0, "", "@nリーゼ"},
  };
  // The plain text is drawn first as the reference, and it must show some text.
  for (const Case& c : cases) {
    ClearBackBuffer(kBackColour);
    DrawBubbleText(0, 0, c.same, 300, 300, 0, 0, 40, 4, "");
    std::vector<uint32_t> expected = BackBuffer();
    EXPECT_GT(CountText(expected.data()), 10) << c.same;
    ClearBackBuffer(kBackColour);
    // @k inserts the speaker's name, @d the second speaker's, @w the given word; unnamed speakers
    // and an empty word insert nothing, and the result must match the reference pixel for pixel.
    DrawBubbleText(c.speaker, c.second, c.text, 300, 300, 0, 0, 40, 4, c.word);
    EXPECT_TRUE(BackBuffer() == expected) << c.text << " / " << c.same;
  }
  // A text of codes that insert nothing draws nothing at all.
  for (const char* text : {"", "@k", "@d", "@k@d@n", "@w"}) {
    ClearBackBuffer(kBackColour);
    DrawBubbleText(0, 0, text, 300, 300, 0, 0, 40, 4, "");
    EXPECT_TRUE(BoundsWhere(NotBlack).Empty()) << text;
  }
}

TEST_F(SpeechBubbleTest, ALongNameWrapsInsideTheName) {
  const int u = unit_;
  // Three units, then the four of the name on a line of four: one unit on the
  // first line, three on the second.
  struct Case {
    const char* text;
    int lines;
    int widest;
  } cases[] = {
      {"あいう@k", 2, 4},
      {"あ@k", 2, 4},
      {"@k", 1, 4},
      {"あいうえおか@k", 3, 4},
  };
  for (const Case& c : cases) {
    ClearBackBuffer(kBackColour);
    // The eighth argument, 4 here, limits a line to four units, so "あいうえおか@k" (6 + 4 units) wraps
    // into lines of 4, 4 and 2: three lines, widest 4.
    DrawBubbleText(7, 0, c.text, 300, 300, 0, 0, 4, 4, "");
    Box b = BoundsWhere(NotBlack);
    // Width and height are the widest line and the line count, each plus two units of margin.
    EXPECT_EQ(b.x2 - b.x1 + 1, (c.widest + 2) * u) << c.text;
    EXPECT_EQ(b.y2 - b.y1 + 1, (c.lines + 2) * u) << c.text;
  }
}

TEST_F(SpeechBubbleTest, NewLinesRaiseTheBubbleByHalfAUnitEach) {
  const int u = unit_;
  for (int breaks = 0; breaks <= 3; breaks++) {
    std::string text = "あ";
    for (int i = 0; i < breaks; i++) text += "@nい";
    ClearBackBuffer(kBackColour);
    DrawBubbleText(0, 0, text.c_str(), 300, 300, 0, 0, 40, 4, "");
    Box b = BoundsWhere(NotBlack);
    // Each @n adds a line of height u and raises the top by u / 2; with u = 16 and three breaks
    // the top is 276 and the height 96.
    EXPECT_EQ(b.y1, 300 - breaks * (u / 2)) << breaks;
    EXPECT_EQ(b.y2 - b.y1 + 1, (breaks + 3) * u) << breaks;
  }
}

// ---------------------------------------------------------------- frame pieces

TEST_F(SpeechBubbleTest, EachTailByPixels) {
  // A 160 x 90 bubble at (100, 100): W 132, t 44, F 79.
  struct Case {
    int tail;
    Box notch;     // the notch's left half, empty for none
    int sideLeft;  // x of the side tail's column, -1 for none
  } cases[] = {
      {0, Box{}, 100},
      {1, Box{}, 246},
      {2, Box{158, 176, 162, 189}, -1},
      {3, Box{197, 176, 201, 189}, -1},  // mirrored: the half on the right
      {4, Box{158, 100, 162, 113}, -1},
      {5, Box{197, 100, 201, 113}, -1},
  };
  for (const Case& c : cases) {
    ClearBackBuffer(kBackColour);
    DrawBubbleFrame(100, 100, 160, 90, 180, c.tail, 0);
    // Whatever the tail, the drawing fills exactly the rectangle 100..259 by 100..189.
    Box all = BoundsWhere(NotBlack);
    EXPECT_EQ(all.x1, 100);
    EXPECT_EQ(all.y1, 100);
    EXPECT_EQ(all.x2, 259);
    EXPECT_EQ(all.y2, 189);
    // Tails 2 and 3 put the notch in the bottom rows 176..189, tails 4 and 5 in the top rows
    // 100..113.
    Box notch = BoundsWhere(IsNotch);
    EXPECT_EQ(notch.x1, c.notch.x1) << c.tail;
    EXPECT_EQ(notch.y1, c.notch.y1) << c.tail;
    EXPECT_EQ(notch.x2, c.notch.x2) << c.tail;
    EXPECT_EQ(notch.y2, c.notch.y2) << c.tail;
    Box side = BoundsWhere(IsSideTail);
    if (c.sideLeft < 0) {
      EXPECT_TRUE(side.Empty()) << c.tail;
    } else {
      // Tail 0 puts the 14-pixel side tail on the left edge (100..113), tail 1 on the right
      // (246..259).
      EXPECT_EQ(side.x1, c.sideLeft) << c.tail;
      EXPECT_EQ(side.x2, c.sideLeft + 13) << c.tail;
      // The side tail stays between the notch rows, never touching top or bottom 14 rows.
      EXPECT_GT(side.y1, 114) << c.tail;
      EXPECT_LT(side.y2, 176) << c.tail;
    }
  }
  // Style 1 has no tail whatever the tail says.
  for (int tail = 0; tail <= 5; tail++) {
    ClearBackBuffer(kBackColour);
    DrawBubbleFrame(100, 100, 160, 90, 180, tail, 1);
    EXPECT_TRUE(BoundsWhere(IsNotch).Empty()) << tail;
    EXPECT_TRUE(BoundsWhere(IsSideTail).Empty()) << tail;
    EXPECT_FALSE(BoundsWhere(NotBlack).Empty()) << tail;
  }
}

// ---------------------------------------------------------------- panels

TEST_F(SpeechBubbleTest, PanelSizeSidesAndNamePlate) {
  const int u = unit_;
  // A 32 by 36 portrait for face slot 2, the slot passed in the calls below.
  FaceImages[2] = MakeSolidImage(32, 36, kPortraitColour);
  struct Case {
    // x and y of -1 centre the panel across the 800-pixel screen and put its top at 200.
    int x, y, side;
    int left, top;  // expected panel corner
  } cases[] = {
      {100, 150, 0, 100, 150},
      {700, 300, 1, 700 - (3 * u + 2 * u + 60), 300},
      {-1, -1, 0, (800 - (3 * u + 2 * u + 60)) / 2, 200},
  };
  for (const Case& c : cases) {
    ClearBackBuffer(kBackColour);
    DrawSpeechBubble("あいう", 8, c.x, c.y, c.side, 0, 4, 2, 0);
    // Three text units, two margin units and 60 pixels for the portrait; with u = 16 that is 140,
    // so side 1 at x 700 starts at 560.
    const int width = 3 * u + 2 * u + 60;
    // The plate is u times the name's byte count plus two.
    const int plate = u * (6 + 2);  // "リーゼ" is six bytes
    // Pure fill pixels span panel and plate together, inside frame borders of 14 and 15 pixels.
    Box fill = BoundsWhere([](uint32_t p) { return p == kFillColour; });
    EXPECT_EQ(fill.x1, c.left + 14) << c.side;
    EXPECT_EQ(fill.x2, c.left + width - 15) << c.side;
    // The plate under the panel (side 0) or over it, flush right (side 1).
    int plateTop = c.side == 1 ? c.top - 45 : c.top + 100;
    int plateLeft = c.side == 1 ? c.left + width - plate : c.left;
    // The panel is 100 tall and the plate 45; side 1 stacks the plate above the panel, side 0
    // below it.
    EXPECT_EQ(fill.y1, (c.side == 1 ? plateTop : c.top) + 14) << c.side;
    EXPECT_EQ(fill.y2, (c.side == 1 ? c.top + 100 : plateTop + 45) - 15) << c.side;
    // Fill near both ends of the plate, none past its right end.
    EXPECT_EQ(PixelAt(plateLeft + 16, plateTop + 16), kFillColour) << c.side;
    EXPECT_EQ(PixelAt(plateLeft + plate - 16, plateTop + 16), kFillColour) << c.side;
    EXPECT_NE(PixelAt(plateLeft + plate + 16, plateTop + 16), kFillColour) << c.side;
    // The portrait at (x + 15, y + 30) or (x - 50, y + 30).
    int portraitX = c.side == 1 ? c.left + width - 50 : c.left + 15;
    EXPECT_EQ(PixelAt(portraitX + 2, c.top + 32), kPortraitColour) << c.side;
    EXPECT_EQ(PixelAt(portraitX + 31, c.top + 65), kPortraitColour) << c.side;
  }
  // An empty text draws nothing, not even the panel.
  ClearBackBuffer(kBackColour);
  // An empty text draws neither panel nor plate.
  DrawSpeechBubble("", 8, 100, 150, 0, 0, 4, 2, 0);
  EXPECT_TRUE(BoundsWhere(NotBlack).Empty());
  DeleteImage(FaceImages[2]);
}

TEST_F(SpeechBubbleTest, DimmedSpeakersStandBehindTheFrontOne) {
  // Two speakers on the same spot: slot 1 is set last and stays in front,
  // though slot 0 would be drawn after it in slot order.
  ASSERT_EQ(AddSpeechBubble("", 8, 200, 150, 0, 0), 0);
  ASSERT_EQ(AddSpeechBubble("", 7, 200, 150, 0, 0), 1);
  SetSpeechBubble("あいうえおかきくけこ", 0, 0);
  SetSpeechBubble("さしす", 0, 1);
  SpeechBubbles[0].Front = 0;
  // Both bubbles are fully popped in, so whole panels are drawn.
  SpeechBubbles[0].PopStep = SpeechBubbles[1].PopStep = 4;
  // Enter after two frames ends the loop with the window still open.
  Play("frames 2\nkey Enter\n");
  ShowSpeechBubbles();
  EXPECT_EQ(QuitFlag, 0);
  std::vector<uint32_t> shown = ShownScreen();

  ClearBackBuffer(kBackColour);
  // The shown frame matches drawing the dimmed slot 0 first and slot 1 over it, and not the
  // reverse order.
  DrawSpeechBubble(SpeechBubbleTexts[0], 8, 200, 150, 0, 0, 4, 0, 1);
  DrawSpeechBubble(SpeechBubbleTexts[1], 7, 200, 150, 0, 0, 4, 1, 0);
  EXPECT_TRUE(shown == BackBuffer());
  ClearBackBuffer(kBackColour);
  DrawSpeechBubble(SpeechBubbleTexts[1], 7, 200, 150, 0, 0, 4, 1, 0);
  DrawSpeechBubble(SpeechBubbleTexts[0], 8, 200, 150, 0, 0, 4, 0, 1);
  EXPECT_FALSE(shown == BackBuffer());
  // The dimmed panel is darker than an undimmed one: a point of its fill
  // beside the front speaker's smaller panel.
  const int right = 200 + 10 * unit_ + 2 * unit_ + 60 - 20;
  EXPECT_NE(shown[170 * 800 + right] & 0xFFFFFF, kFillColour);
  ClearBackBuffer(kBackColour);
  DrawSpeechBubble(SpeechBubbleTexts[0], 8, 200, 150, 0, 0, 4, 0, 0);
  EXPECT_EQ(PixelAt(right, 170), kFillColour);
  // Dimming leaves fewer pixels of the exact fill colour than the same panel undimmed.
  EXPECT_LT(CountWhere(shown.data(), kFillColour), CountWhere(GetBackBufferPixels(), kFillColour));
}

TEST_F(SpeechBubbleTest, ShowingRaisesPopStepsAndClosesAfter200Frames) {
  ASSERT_EQ(AddSpeechBubble("", 8, 100, 150, 0, 0), 0);
  ASSERT_EQ(AddSpeechBubble("", 7, 500, 300, 1, 0), 1);
  SetSpeechBubble("あいう", 0, 0);
  Play("frames 2\nclick 5 5\n");
  ShowSpeechBubbles();
  // The click after two frames ends the loop on frame 3; both bubbles show pop step 3 after three
  // frames.
  EXPECT_EQ(GetHeadlessFrameCount(), 3);
  EXPECT_EQ(SpeechBubbles[0].PopStep, 3);
  EXPECT_EQ(SpeechBubbles[1].PopStep, 3);  // drawn (with an empty text) all the same

  struct Case {
    std::function<void()> show;
  } cases[] = {
      {[] { ShowSpeechBubbles(); }},
      {[] { ShowSpeechLine("@kです", 8, 0, 0, -1, -1); }},
  };
  // With no input and the window kept open, both loops run exactly kSpeechShowFrames frames and
  // return without a quit.
  for (const Case& c : cases) {
    ResetHeadlessBackend();
    ResetInputState();
    SetHeadlessKeepOpen(1);
    FrameTick = GetTickCount();
    c.show();
    EXPECT_EQ(GetHeadlessFrameCount(), kSpeechShowFrames);
    EXPECT_EQ(QuitFlag, 0);
  }
  // However long the loop runs, the pop step stops at 4.
  EXPECT_EQ(SpeechBubbles[0].PopStep, 4);
}

TEST_F(SpeechBubbleTest, ASpeechLinePopsInThenHolds) {
  // Frame n of the line shows pop step min(n, 4).
  for (int frames = 1; frames <= 6; frames++) {
    // frames - 1 idle frames, then a click, so the loop ends on frame number frames.
    std::string wait = frames > 1 ? "frames " + std::to_string(frames - 1) + "\n" : "";
    Play(wait + "click 5 5\n");
    ShowSpeechLine("@kです", 8, 0, 0, 100, 150);
    ASSERT_EQ(GetHeadlessFrameCount(), frames);
    std::vector<uint32_t> shown = ShownScreen();
    ClearBackBuffer(kBackColour);
    // The shown frame equals a direct draw at step min(frames - 1, 4); frames 6 gives step 4.
    DrawSpeechBubble("@kです", 8, 100, 150, 0, 0, frames - 1 < 4 ? frames - 1 : 4, 0, 0);
    EXPECT_TRUE(shown == BackBuffer()) << frames;
  }
}

TEST_F(SpeechBubbleTest, PortraitMessageBox) {
  // No portrait in the message box's slot.
  FaceImages[kSpeechBubbleCount] = -1;
  ClearBackBuffer(kBackColour);
  DrawPortraitMessage("あいう", 8, 100, 100, 0, 4);
  // Box fill near its top-left and bottom-right insides.
  EXPECT_EQ(PixelAt(100 + 16, 100 + 16), kFillColour);
  EXPECT_EQ(PixelAt(100 + 294, 100 + 74), kFillColour);
  // The name plate: 14 x 6 + 28 wide under the box.
  EXPECT_EQ(PixelAt(100 + 16, 195 + 16), kFillColour);
  EXPECT_EQ(PixelAt(100 + 14 * 6 + 28 - 16, 195 + 16), kFillColour);
  EXPECT_NE(PixelAt(100 + 14 * 6 + 28 + 16, 195 + 16), kFillColour);
  // The bubble at (145, 122) holds the text: another text of the same
  // length changes it, an empty one leaves no bubble.
  std::vector<uint32_t> first = BackBuffer();
  ClearBackBuffer(kBackColour);
  DrawPortraitMessage("かきく", 8, 100, 100, 0, 4);
  EXPECT_FALSE(BackBuffer() == first);
  ClearBackBuffer(kBackColour);
  DrawPortraitMessage("", 8, 100, 100, 0, 4);
  // With an empty text the point where the bubble stood shows plain box fill.
  EXPECT_NE(PixelAt(150, 130), first[130 * 800 + 150] & 0xFFFFFF);
  EXPECT_EQ(PixelAt(150, 130), kFillColour);
}

}  // namespace

namespace {

// A line longer than the box holds wraps at the box's inner width: the
// bubble and its text stay inside the 310-pixel box, on two lines.
TEST_F(SpeechBubbleTest, PortraitMessageWrapsInsideItsBox) {
  FaceImages[kSpeechBubbleCount] = -1;
  const int unit = MeasureUnitWidth(CurrentFont);
  ASSERT_GT(unit, 0);
  // The units per line respect the constant, and a line with its two margin units, starting 45 in,
  // ends at least 10 pixels inside the box.
  const int units = PortraitMessageUnitsPerLine();
  EXPECT_LE(units, kPortraitMessageUnits);
  EXPECT_LE(45 + (units + 2) * unit, kPortraitMessageWidth - 10);
  ClearBackBuffer(kBackColour);
  // Twenty units, more than a line holds.
  DrawPortraitMessage("あいうえおかきくけこさしすせそたちつてと", 8, 100, 100, 0, 4);
  // Starts at x2 of -1; any non-background pixel in the 40-pixel strip right of the box over rows
  // 90..199 moves it.
  Box outside;
  const uint32_t* px = GetBackBufferPixels();
  for (int y = 90; y < 200; y++) {
    for (int x = 100 + kPortraitMessageWidth; x < 100 + kPortraitMessageWidth + 40; x++) {
      if ((px[y * 800 + x] & 0xFFFFFF) != kBackColour) outside.x2 = x;
    }
  }
  EXPECT_EQ(outside.x2, -1) << "the bubble runs past its box";
  const Box text = BoundsWhere(IsText);
  ASSERT_GE(text.x2, 0);
  // The text ends inside the box's right edge, and a height of at least one unit shows a second
  // line.
  EXPECT_LT(text.x2, 100 + kPortraitMessageWidth - 10);
  EXPECT_GE(text.y2 - text.y1, unit) << "one line only: the text was cut, not wrapped";
}

}  // namespace
