// Notices, dialogs, menus, the number pad, text entry, the progress window
// and the colour dialog, driven by scripted input on the headless backend.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/ui/color_dialog.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "ui_fixture.h"

namespace {

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi();
  }
  // A fresh backend and input state for the next case.
  void Fresh() {
    ResetHeadlessBackend();
    ResetInputState();
    ClearHeadlessSoundLog();
    QuitFlag = 0;
  }
  // Runs the script from the next frame on. The window closes when it has
  // run out, so a dialog that missed its input ends with QuitFlag set.
  void Play(const std::string& text) {
    SetHeadlessKeepOpen(0);
    SetHeadlessScript(Script(text));
  }
  int TextWidth(const char* text) {
    return MeasureTextWidth(text, static_cast<int>(std::strlen(text)), NormalFont);
  }
};

// ---------------------------------------------------------------- notices

TEST_F(DialogTest, NoticesCloseAfter200FramesWithoutInput) {
  std::vector<std::function<void()>> notices = {
      [] { ShowNotice("セーブしました"); },
      [] { ShowTextNotice("一行目@n二行目"); },
      [] { ShowSceneNotice("一行目@n二行目"); },
  };
  for (auto& notice : notices) {
    ResetHeadlessBackend();
    SetHeadlessKeepOpen(1);
    FrameTick = GetTickCount();
    int images = CountLiveImages();
    notice();
    EXPECT_EQ(GetHeadlessFrameCount(), 200);
    EXPECT_EQ(CountLiveImages(), images);
    EXPECT_EQ(QuitFlag, 0);
  }
}

TEST_F(DialogTest, NoticeClosesOnClickOrEnter) {
  struct Case {
    const char* script;
    int frames;
  } cases[] = {
      {"frames 3\nclick 10 10\n", 4},
      {"frames 2\nrclick 10 10\n", 3},
      {"hold Enter 5\n", 1},  // held while it opens: closes on its first frame
      // Space is not read: it closes on the Enter frame.
      {"frames 5\nkey Space\nframes 2\nkey Enter\n", 9},
  };
  for (const Case& c : cases) {
    Fresh();
    Play(c.script);
    ShowNotice("ファイルがありません");
    EXPECT_EQ(GetHeadlessFrameCount(), c.frames) << c.script;
  }
}

TEST_F(DialogTest, NoticeShowsItsWindowOverTheFrozenScreen) {
  ClearBackBuffer(0x203040);
  Play("frames 1\nclick 5 5\n");
  ShowNotice("あいう");
  EXPECT_EQ(QuitFlag, 0);
  int t = TextWidth("あいう");
  int x = (750 - t) / 2;
  EXPECT_EQ(ShownPixelAt(x, 275), kFrameColour);
  EXPECT_EQ(ShownPixelAt(x + t + 49, 324), kFrameColour);
  EXPECT_EQ(ShownPixelAt(x + 20, 310), kFillColour);
  EXPECT_EQ(ShownPixelAt(x - 1, 275), 0x203040u);  // the frozen copy around it
  EXPECT_EQ(ShownPixelAt(400, 100), 0x203040u);
}

// Every dialog answers "nothing" and deletes its frozen copy when the
// window closes under it.
TEST_F(DialogTest, ClosedWindowEndsEveryDialogWithoutLeaks) {
  struct Case {
    const char* name;
    std::function<int()> run;
  } cases[] = {
      {"notice",
       [] {
         ShowNotice("x");
         return 0;
       }},
      {"text notice",
       [] {
         ShowTextNotice("あ");
         return 0;
       }},
      {"yes/no", [] { return AskYesNo("はい？"); }},
      {"choice", [] { return AskChoice("題", "一", "二", "三"); }},
      {"value",
       [] {
         AnimateValueChange(10, 100, 50, 255, 0, 0);
         return 0;
       }},
      {"menu", [] { return RunPopupMenu("一", "二"); }},
      {"long menu", [] { return RunLongPopupMenu("一", "二"); }},
      {"pad", [] { return InputNumber(5, 100); }},
      {"colour",
       [] {
         RunWindowColorDialog();
         return 0;
       }},
  };
  for (const Case& c : cases) {
    ResetHeadlessBackend();
    SetHeadlessKeepOpen(0);
    QuitFlag = 0;
    ResetInputState();
    Play("frames 2\n");
    int images = CountLiveImages();
    EXPECT_EQ(c.run(), 0) << c.name;
    EXPECT_EQ(QuitFlag, 1) << c.name;
    EXPECT_EQ(CountLiveImages(), images) << c.name;
    EXPECT_LE(GetHeadlessFrameCount(), 2) << c.name;
  }
  QuitFlag = 0;
}

// ---------------------------------------------------------------- yes / no

TEST_F(DialogTest, AskYesNoAnswers) {
  const char* text = "セーブしますか？";
  int x = (750 - TextWidth(text)) / 2;
  std::string yes = "click " + std::to_string(x + 30) + " 316\n";
  std::string no = "click " + std::to_string(x + 85) + " 316\n";
  struct Case {
    std::string script;
    int answer;
    std::vector<int> sounds;
  } cases[] = {
      {"frames 2\nkey Enter\n", 1, {}},
      {"frames 2\nkey Space\n", 0, {}},
      {"rclick 700 50\n", 0, {1}},
      {yes, 1, {32}},
      {no, 0, {32}},
      // A click on neither choice does nothing.
      {"click 700 50\nframes 2\nkey Enter\n", 1, {}},
  };
  for (const Case& c : cases) {
    Fresh();
    Play(c.script);
    int images = CountLiveImages();
    EXPECT_EQ(AskYesNo(text), c.answer) << c.script;
    EXPECT_EQ(QuitFlag, 0) << c.script;
    EXPECT_EQ(PlayedEffects(), c.sounds) << c.script;
    EXPECT_EQ(CountLiveImages(), images) << c.script;
  }
}

TEST_F(DialogTest, AskYesNoPutsThePointerBetweenTheChoices) {
  const char* text = "よろしいですか？";
  int x = (750 - TextWidth(text)) / 2;
  Play("key Enter\n");
  AskYesNo(text);
  int px = 0, py = 0;
  GetMousePosition(&px, &py);
  EXPECT_EQ(px, x + 55);
  EXPECT_EQ(py, 315);

  Settings.MouseMoveOff = 1;
  Fresh();
  SetHeadlessMouse(3, 4, 0);
  Play("frames 1\nkey Enter\n");
  AskYesNo(text);
  GetMousePosition(&px, &py);
  EXPECT_EQ(px, 3);
  EXPECT_EQ(py, 4);
}

// ---------------------------------------------------------------- choice

TEST_F(DialogTest, AskChoiceRowsSkipAbsentEntries) {
  // Title and three options: rows at y + 45, + 70, + 95.
  int width = 14 * (static_cast<int>(std::strlen("戦闘開始（マニュアル）")) / 2) + 50;
  int height = 25 + 30 + 75;
  int x = (800 - width) / 2, y = (544 - height) / 2;
  struct Case {
    std::string script;
    int answer;
    std::vector<int> sounds;
  } cases[] = {
      {"click " + std::to_string(x + 25) + " " + std::to_string(y + 100) + "\n", 3, {32}},
      {"click " + std::to_string(x + 25) + " " + std::to_string(y + 50) + "\n", 1, {32}},
      // Elsewhere: a left click is ignored, a right click answers 0 silently.
      {"click 5 5\nrclick 5 5\n", 0, {}},
      // A right click on an option cancels with the cancel sound.
      {"rclick " + std::to_string(x + 25) + " " + std::to_string(y + 75) + "\n", 0, {1}},
  };
  for (const Case& c : cases) {
    Fresh();
    Play(c.script);
    EXPECT_EQ(AskChoice("戦闘", "戦闘開始（マニュアル）", "戦闘開始（オート）", "撤退"), c.answer)
        << c.script;
    EXPECT_EQ(QuitFlag, 0) << c.script;
    EXPECT_EQ(PlayedEffects(), c.sounds) << c.script;
  }

  // One option, no title: a window 50 high with the option 15 below its top.
  int w1 = 14 * 2 + 50;
  int x1 = (800 - w1) / 2, y1 = (544 - 50) / 2;
  Fresh();
  ClearBackBuffer(0);
  Play("frames 1\nclick " + std::to_string(x1 + 22) + " " + std::to_string(y1 + 17) + "\n");
  EXPECT_EQ(AskChoice("0", "はい", "0", "0"), 1);
  EXPECT_EQ(ShownPixelAt(x1, y1), kFrameColour);
  EXPECT_EQ(ShownPixelAt(x1, y1 + 49), kFrameColour);
  EXPECT_EQ(ShownPixelAt(x1, y1 + 50), 0u);
}

// ---------------------------------------------------------------- value gauge

TEST_F(DialogTest, AnimateValueChangeRunsTwentyFiveFrames) {
  struct Case {
    int start, max, delta;
    std::vector<int> sounds;
  } cases[] = {
      {50, 100, 0, {}},
      {10, 100, 40, {0, 0, 0, 0, 0, 0, 0}},  // frames 0, 3, ..., 18
      {90, 100, -60, {17, 17, 17, 17, 17, 17, 17}},
      // Fund-sized values: hundredths need 64 bits.
      {1000000000, 2000000000, 500000000, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Fresh();
    SetHeadlessKeepOpen(1);
    int images = CountLiveImages();
    AnimateValueChange(c.start, c.max, c.delta, 255, 200, 0);
    EXPECT_EQ(GetHeadlessFrameCount(), 25) << c.delta;
    EXPECT_EQ(PlayedEffects(), c.sounds) << c.delta;
    EXPECT_EQ(CountLiveImages(), images);
  }
  Fresh();
  Play("frames 3\nkey Enter\n");
  AnimateValueChange(0, 100, 100, 255, 200, 0);
  EXPECT_EQ(GetHeadlessFrameCount(), 4);
  EXPECT_EQ(QuitFlag, 0);
}

// ---------------------------------------------------------------- pop-up menus

TEST_F(DialogTest, PopupMenuAnswersTheEntrysPosition) {
  const char* e1 = "移動";
  const char* e3 = "占領する";
  int width = std::max(50, TextWidth(e3));
  int height = 15 + 20 * 2;
  int x = 400 - (width + 40) / 2;
  int y = 300 - (height + 10) / 2 + 10;
  struct Case {
    std::string script;
    int answer;
    std::vector<int> sounds;
  } cases[] = {
      // The second row holds entry 3, as entry 2 is absent.
      {"click " + std::to_string(x + 20) + " " + std::to_string(y + 40) + "\n", 3, {32}},
      {"click " + std::to_string(x + 20) + " " + std::to_string(y + 20) + "\n", 1, {32}},
      {"click 5 5\nframes 2\nrclick 5 5\n", 0, {1}},
  };
  for (const Case& c : cases) {
    Fresh();
    PlacePointer(400, 300);
    Play(c.script);
    EXPECT_EQ(RunPopupMenu(e1, "0", e3), c.answer) << c.script;
    EXPECT_EQ(QuitFlag, 0) << c.script;
    EXPECT_EQ(PlayedEffects(), c.sounds) << c.script;
  }
}

TEST_F(DialogTest, PopupMenuIsPushedInsideTheScreen) {
  const char* entries[20];
  for (auto& e : entries) e = "0";
  entries[0] = "一番目";
  entries[19] = "二十番目";
  int width = std::max(50, TextWidth("二十番目"));
  int height = 15 + 40;
  int x = 760 - width, y = 590 - height;
  PlacePointer(799, 599);
  Play("click " + std::to_string(x + 16) + " " + std::to_string(y + 36) + "\n");
  EXPECT_EQ(RunPopupMenuEntries(entries, 20), 20);
  EXPECT_EQ(ShownPixelAt(x + width + 39, y + height + 9), kFrameColour);
  EXPECT_EQ(ShownPixelAt(x - 1, y), 0u);
}

TEST_F(DialogTest, LongPopupMenuOfThirtyEntries) {
  std::vector<std::string> names;
  const char* entries[30];
  for (int i = 0; i < 30; i++) {
    names.push_back("項目" + std::to_string(i + 1));
    entries[i] = names.back().c_str();
  }
  for (int i = 0; i < 30; i++) entries[i] = names[i].c_str();
  for (int i : {1, 4, 9, 14, 20}) entries[i] = "0";  // 25 present
  int width = 50;
  for (const char* e : entries) {
    if (std::strcmp(e, "0") != 0) width = std::max(width, TextWidth(e));
  }
  int height = 15 + 20 * 25;
  int x = 400 - (width + 20) / 2, y = 300 - height / 2;
  // The last row is entry 30.
  PlacePointer(400, 300);
  int hours = PlayClock.Seconds;
  Play("frames 30\nclick " + std::to_string(x + 12) + " " + std::to_string(y + 10 + 24 * 20 + 5) +
       "\n");
  EXPECT_EQ(RunLongPopupMenuEntries(entries, 30), 30);
  EXPECT_EQ(PlayClock.Seconds, hours);  // its frames do not advance the clocks
  EXPECT_EQ(ShownPixelAt(x, y), kFrameColour);
}

// ---------------------------------------------------------------- number pad

struct PadCase {
  int initial, max;
  std::string script;
  int answer;
};

class NumberPadTest : public DialogTest {
 protected:
  // The pad opens at the pointer (300, 300): its corner is (230, 275).
  static constexpr int kX = 230, kY = 275;
  // A counted click blocks its button until a frame sees it released
  // after the block has taken effect: two quiet frames after each click.
  static std::string ClickAt(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\n";
  }
  int Run(const PadCase& c) {
    Fresh();
    PlacePointer(300, 300);
    Play(c.script);
    int answer = InputNumber(c.initial, c.max);
    EXPECT_EQ(QuitFlag, 0) << c.script;
    return answer;
  }
};

TEST_F(NumberPadTest, TypingAndButtons) {
  const std::string decide = ClickAt(kX + 75, kY + 185);
  const std::string abort = ClickAt(kX + 115, kY + 185);
  const std::string back = ClickAt(kX + 35, kY + 185);
  const std::string clear = ClickAt(kX + 35, kY + 205);
  const std::string maxButton = ClickAt(kX + 75, kY + 205);
  const std::string zero = ClickAt(kX + 65, kY + 145);
  const std::string sign = ClickAt(kX + 95, kY + 145);
  PadCase cases[] = {
      // A seventh digit is not kept.
      {0, 9999999, "key 1\nkey 2\nkey 3\nkey 4\nkey 5\nkey 6\nkey 7\nkey Enter\n", 123456},
      {0, 500, "key 9\nkey 9\nkey 9\nframes 1\n" + decide, 500},
      {0, 500, "key 9\nkey 9\nkey 9\nkey Enter\n", 500},
      {0, 100, ClickAt(kX + 35, kY + 85) + ClickAt(kX + 65, kY + 85) + decide, 12},
      {0, 100, ClickAt(kX + 35, kY + 145) + decide, 9},
      {0, 100, zero + "key 0\nkey Enter\n", 0},
      {3, 100, zero + decide, 30},
      {0, 100, "key 7\nkey Backspace\nkey Enter\n", 0},
      {0, 100, "key 7\nkey 8\nkey Backspace\nkey Enter\n", 7},
      {0, 100, "key 7\nkey 8\n" + back + decide, 7},
      {42, 100, "key 5\n" + abort, 42},
      {42, 10000, "key 5\nkey 6\nrclick 10 10\n", 4256},  // digits append
      {42, 100, clear + "key Enter\n", 0},
      {42, 100, maxButton, 100},
      {-5, 100, "key Enter\n", -5},
      {-5, 100, "key 3\n" + decide, -53},
      {-5, 100, sign + decide, 5},
      {5, 100, "key Minus\nkey Enter\n", -5},
  };
  for (const PadCase& c : cases) {
    EXPECT_EQ(Run(c), c.answer) << c.initial << " " << c.max << "\n" << c.script;
  }
}

TEST_F(NumberPadTest, SliderAndArrows) {
  PadCase cases[] = {
      // Knob at percent = pointer x - pad x - 35.
      {0, 200, ClickAt(kX + 35 + 50, kY + 60) + "key Enter\n", 100},
      {0, 200, ClickAt(kX + 143, kY + 60) + "key Enter\n", 200},  // beyond the end
      {0, 200, ClickAt(kX + 31, kY + 60) + "key Enter\n", 0},
      {100, 200, ClickAt(kX + 152, kY + 52) + "key Enter\n", 102},  // right arrow
      {100, 200, ClickAt(kX + 16, kY + 52) + "key Enter\n", 98},    // left arrow
      // The knob follows every button, "戻す" too; the Backspace key leaves
      // it, so the right arrow steps on from where it stood.
      {0, 100,
       "key 7\nkey 8\n" + ClickAt(kX + 35, kY + 185) + ClickAt(kX + 152, kY + 52) + "key Enter\n",
       8},
      {0, 100, "key 7\nkey 8\nkey Backspace\n" + ClickAt(kX + 152, kY + 52) + "key Enter\n", 79},
      {0, 100,
       ClickAt(kX + 35 + 50, kY + 60) + ClickAt(kX + 35, kY + 205) + ClickAt(kX + 152, kY + 52) +
           "key Enter\n",
       2},  // "消去": 0 sits at 1 %
      // Fund-sized maximum: max times percent needs 64 bits.
      {0, 2000000000, ClickAt(kX + 35 + 50, kY + 60) + "key Enter\n", 1000000000},
  };
  for (const PadCase& c : cases) {
    EXPECT_EQ(Run(c), c.answer) << c.script;
  }
}

TEST_F(NumberPadTest, SoundsOfDecideAndCancel) {
  Run({0, 100, "key 4\nkey Enter\n", 4});
  EXPECT_EQ(PlayedEffects(), (std::vector<int>{32, 32}));
  Run({0, 100, "key 4\nrclick 5 5\n", 4});
  EXPECT_EQ(PlayedEffects(), (std::vector<int>{32, 1}));
}

TEST_F(NumberPadTest, ShowsMinusAndPlusForNegativeValues) {
  // The "-" left of the value and the sign button's label, as last shown.
  auto minusPixels = [] {
    int bright = 0;
    for (int y = kY + 20; y < kY + 40; y++) {
      for (int x = kX + 20; x < kX + 30; x++) bright += ShownPixelAt(x, y) > 0x808080;
    }
    return bright;
  };
  auto signButton = [] {
    std::vector<uint32_t> px;
    for (int y = kY + 140; y < kY + 160; y++) {
      for (int x = kX + 90; x < kX + 110; x++) px.push_back(ShownPixelAt(x, y));
    }
    return px;
  };
  ASSERT_EQ(Run({-5, 100, "frames 2\nkey Enter\n", -5}), -5);
  int negativeMinus = minusPixels();
  std::vector<uint32_t> plus = signButton();
  ASSERT_EQ(Run({5, 100, "frames 2\nkey Enter\n", 5}), 5);
  EXPECT_GT(negativeMinus, 0);
  EXPECT_EQ(minusPixels(), 0);
  EXPECT_NE(signButton(), plus);
}

// ---------------------------------------------------------------- text entry

TEST_F(DialogTest, InputTextReturnsShiftJisWithinItsLimit) {
  char name[32];
  std::memset(name, 'Z', sizeof name);
  name[0] = 0;
  PlacePointer(300, 300);
  // Scripts are UTF-8; this file's literals are Shift-JIS.
  Play("frames 1\ntype " + SjisToUtf8("勇者ああああ") + "\nkey Enter\n");
  EXPECT_EQ(InputText(name, 8), 1);
  EXPECT_STREQ(name, "勇者ああ");
  EXPECT_EQ(static_cast<unsigned char>(name[0]), 0x97u);  // Shift-JIS, not UTF-8

  // A limit above the field is held to the field: 31 bytes and the terminator.
  struct {
    char field[32];
    char guard[8];
  } g;
  std::memset(&g, 'G', sizeof g);
  g.field[0] = 0;
  Fresh();
  Play("frames 1\ntype " + SjisToUtf8("ああああああああああああああああああああ") +
       "\nkey Enter\n");
  EXPECT_EQ(InputText(g.field, 60), 1);
  EXPECT_EQ(std::strlen(g.field), 30u);
  for (char c : g.guard) EXPECT_EQ(c, 'G');

  // Cancelled: the buffer stays, and no Enter is held.
  std::strcpy(name, "元の名");
  Fresh();
  Play("frames 1\ntype " + SjisToUtf8("新") + "\nrclick 5 5\n");
  EXPECT_EQ(InputText(name, 16), 0);
  EXPECT_STREQ(name, "元の名");
}

// ---------------------------------------------------------------- progress

TEST_F(DialogTest, ProgressRedrawsByItsThrottle) {
  ProgressState = {0, 7, 1, 1, 1, 0};
  std::vector<int> frames;
  for (int i = 0; i < 7; i++) {
    ShowProgress("セーブ中", 0);
    frames.push_back(GetHeadlessFrameCount());
  }
  // Redrawn on every second step (the first included), and on the last.
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3, 3, 4}));
  EXPECT_EQ(ProgressState.Step, 7);
  ShowProgress("セーブ中", 1);
  EXPECT_EQ(GetHeadlessFrameCount(), 5);
  EXPECT_EQ(ProgressState.Step, 7);
  // Dots counted 0, 1, 2, 3, 0 over the five redraws.
  EXPECT_STREQ(ProgressText, "セーブ中");
  EXPECT_EQ(ProgressState.Dots, 1);
  ShowProgress("セーブ中", 1);
  EXPECT_STREQ(ProgressText, "セーブ中・");
}

TEST_F(DialogTest, ProgressTextIsBounded) {
  std::string longText;
  for (int i = 0; i < 150; i++) longText += "長";  // 300 bytes
  ProgressState = {0, 10, 0, 0, 0, 3};
  ShowProgress(longText.c_str(), 1);
  EXPECT_EQ(std::strlen(ProgressText), 254u);  // whole characters below 256
  EXPECT_EQ(std::string(ProgressText), longText.substr(0, 254));
  // The text may be the work text itself.
  ProgressState.Dots = 1;
  std::strcpy(ProgressText, "計算");
  ShowProgress(ProgressText, 1);
  EXPECT_STREQ(ProgressText, "計算・");
}

TEST_F(DialogTest, ProgressStopsOnAClosedWindow) {
  ResetHeadlessBackend();
  SetHeadlessKeepOpen(0);
  ProgressState = {0, 10, 0, 0, 0, 0};
  ShowProgress("x", 1);
  EXPECT_EQ(QuitFlag, 1);
  QuitFlag = 0;
}

// ---------------------------------------------------------------- colour dialog

TEST_F(DialogTest, ColourDialogRightClickRestoresExactly) {
  Settings.WindowColor[0] = 0;
  Settings.WindowColor[1] = 100;
  Settings.WindowColor[2] = 0;
  Settings.WindowAlpha = 128;
  Play("click 381 30\nframes 2\nclick 106 70\nframes 2\nrclick 500 500\n");
  RunWindowColorDialog();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Settings.WindowColor[0], 0);
  EXPECT_EQ(Settings.WindowColor[1], 100);
  EXPECT_EQ(Settings.WindowColor[2], 0);
  EXPECT_EQ(Settings.WindowAlpha, 128);
  EXPECT_EQ(PlayedEffects(), (std::vector<int>{1}));
}

TEST_F(DialogTest, ColourDialogSlidersClampAndDecideKeeps) {
  Settings.WindowColor[0] = 0;
  Settings.WindowColor[1] = 100;
  Settings.WindowColor[2] = 0;
  Settings.WindowAlpha = 128;
  // Red dragged past its right end, green past its left end, then "決定".
  Play("click 381 30\nframes 2\nclick 106 70\nframes 2\nclick 90 140\n");
  RunWindowColorDialog();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Settings.WindowColor[0], 255);
  EXPECT_EQ(Settings.WindowColor[1], 0);
  EXPECT_EQ(Settings.WindowColor[2], 1);  // the working value was raised to 1
  EXPECT_EQ(Settings.WindowAlpha, 128);
  EXPECT_EQ(PlayedEffects(), (std::vector<int>{32}));
}

TEST_F(DialogTest, ColourDialogRandomThenDecideKeepsTheRandomColour) {
  SeedRandomUpTo(77);
  int expected[3];
  for (int& v : expected) v = GetRandomUpTo(255);
  SeedRandomUpTo(77);
  Settings.WindowColor[0] = Settings.WindowColor[1] = Settings.WindowColor[2] = 9;
  Play("click 30 140\nframes 2\nclick 90 140\n");
  RunWindowColorDialog();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Settings.WindowColor[0], expected[0]);
  EXPECT_EQ(Settings.WindowColor[1], expected[1]);
  EXPECT_EQ(Settings.WindowColor[2], expected[2]);
  EXPECT_EQ(PlayedEffects(), (std::vector<int>{32, 32}));
}

TEST_F(DialogTest, ColourDialogRowLabelOpensThePad) {
  Settings.WindowColor[0] = 50;
  Settings.WindowColor[1] = 60;
  Settings.WindowColor[2] = 70;
  Settings.WindowAlpha = 200;
  // Red through the pad, then the transparency through the pad.
  Play(
      "click 30 30\nkey Backspace\nkey Backspace\nkey 1\nkey 2\nkey Enter\nframes 1\n"
      "click 305 140\nkey Backspace\nkey Backspace\nkey 9\nkey Enter\nframes 1\n"
      "click 90 140\n");
  RunWindowColorDialog();
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Settings.WindowColor[0], 12);
  EXPECT_EQ(Settings.WindowColor[1], 60);
  EXPECT_EQ(Settings.WindowColor[2], 70);
  EXPECT_EQ(Settings.WindowAlpha, 29);
}

}  // namespace
