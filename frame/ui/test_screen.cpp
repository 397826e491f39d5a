/*
 * Two interactive test screens for the drawing kit. RunDrawingTestScreen builds a small sample
 * image and then redraws fonts, text items, gauges and that sample in seven blend types on every
 * frame of its BeginFrame/EndFrame loop, until a click or Enter; it deletes the sample when the
 * loop ends. RunDialogTestScreens chains the dialogs and repaints a shared backdrop into the back
 * buffer before each one, so each dialog opens over the answers collected so far. Every step
 * returns as soon as QuitFlag is set.
 */
#include "frame/ui/test_screen.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/ui/color_dialog.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "platform/platform.h"

namespace {

// A 48 x 48 sample: a warm square with a black (transparent) hole and a
// white ring, so every blend type shows what it does with black.
int CreateSampleImage() {
  // Returns -1 when no image can be made; the caller only deletes an image that is not -1.
  int image = CreateDrawableImage(48, 48);
  if (image == -1) return -1;
  // Drawing goes into the sample until the target is switched back to the back buffer at the end;
  // without that switch the screen's drawing would land in the image.
  SelectDrawTarget(image);
  DrawRectangle(0, 0, 48, 48, MakeColor(220, 120, 40), 1);
  DrawRectangle(4, 4, 44, 44, MakeColor(250, 240, 200), 0);
  DrawRectangle(16, 16, 32, 32, MakeColor(0, 0, 0), 1);
  DrawRectangle(0, 0, 48, 12, MakeColor(60, 90, 200), 1);
  SelectDrawTarget(kBackBuffer);
  return image;
}

// Twenty bands 30 pixels high cover 600 rows. level runs from 20 to 172, and each colour channel
// is a fraction of it, e.g. i = 19 gives level 172 and colour (57, 86, 172).
void DrawBackdrop() {
  for (int i = 0; i < 20; i++) {
    int level = 20 + i * 8;
    DrawBlendedBox(0, i * 30, 800, 30, MakeColor(level / 3, level / 2, level), 0, 0, 255);
  }
  // DrawBlendedBox leaves a blend mode set, so it is turned off here; otherwise later draws would
  // blend too.
  SetDrawBlendMode(kBlendNone, 255);
}

// The answers of the dialog test screens, shown on their backdrop.
struct DialogAnswers {
  // -1 marks a question not answered yet; DrawAnswer shows a grey dash for any negative value.
  int yesNo = -1;
  int choice = -1;
  int menu = -1;
  int longMenu = -1;
  int number = -1;
};

void DrawAnswer(int x, int y, const char* label, int answer) {
  DrawColoredText(x, y, label, 200, 200, 200, NormalFont);
  if (answer >= 0) {
    DrawColoredNumber(x + 150, y, answer, 255, 255, 255, NormalFont);
  } else {
    DrawColoredText(x + 150, y, "－", 150, 150, 150, NormalFont);
  }
}

// Draws the backdrop into the back buffer, so the next dialog freezes it.
void DrawDialogBackdrop(const DialogAnswers& a) {
  // Everything is painted into the back buffer, and the dialog opened next freezes that picture as
  // its background.
  SelectDrawTarget(kBackBuffer);
  CurrentFont = NormalFont;
  DrawBackdrop();
  DrawWindowFrame(40, 40, 720, 130, 255);
  DrawColoredText(60, 56, "窓の確認　Dialogs", 255, 230, 150, NormalFont);
  DrawAnswer(60, 86, "はい・いいえ", a.yesNo);
  DrawAnswer(60, 111, "選択", a.choice);
  DrawAnswer(60, 136, "メニュー（２０）", a.menu);
  DrawAnswer(400, 86, "メニュー（３０）", a.longMenu);
  DrawAnswer(400, 111, "数値", a.number);
  char tint[64];
  // Only the red channel of the window colour is shown, joined to the label as text.
  JoinTextNumber(tint, "窓の色　Ｒ", Settings.WindowColor[0]);
  DrawColoredText(400, 136, tint, 200, 200, 200, NormalFont);
  DrawTextBox(-1, 470,
              "鍛冶屋の親方は言った。「この剣は三日で仕上がる。@n"
              "それまで砦の守りを頼むぞ」",
              40, 255, 255, 255, NormalFont);
}

}  // namespace

void RunDrawingTestScreen() {
  int sample = CreateSampleImage();
  static const char* const kBlendNames[7] = {"0 なし",         "1 なし", "2 黒抜き", "3 半透明",
                                             "4 半透明黒抜き", "5 加算", "6 減算"};
  // Indexes match kFontNames, so row i shows the font named there.
  const int fonts[5] = {NormalFont, SmallFont, LargeFont, HugeFont, TinyFont};
  static const char* const kFontNames[5] = {"Normal 14", "Small 10", "Large 20", "Huge 25",
                                            "Tiny 8"};
  while (BeginFrame(0, 5)) {
    DrawBackdrop();
    DrawWindowFrame(10, 10, 780, 250, 255);
    DrawColoredText(30, 26, "文字の表示　Fonts", 255, 230, 150, NormalFont);
    int y = 50;
    for (int i = 0; i < 5; i++) {
      DrawColoredText(30, y, kFontNames[i], 200, 200, 200, NormalFont);
      DrawColoredText(130, y, "タルンヴェイルの砦　Tarnveil 0123", 255, 255, 255, fonts[i]);
      // The gap grows by 4 pixels a row so the larger fonts fit: rows start at y = 50, 80, 114,
      // 152 and 194.
      y += 30 + i * 4;
    }
    CurrentFont = NormalFont;
    CurrentTextColour = MakeColor(255, 255, 255);
    DrawTextItem(590, 50, "リンク", 0);
    DrawTextItem(590, 75, "灰色の文字", 1);
    DrawTextItem(590, 100, "入力欄", 2);
    DrawTextItem(590, 125, "灰色の入力欄", 3);
    DrawNumberItem(590, 150, 12345, 0);
    DrawGauge(590, 180, 180, 24, 240, 120, 200, 255, 0, 640, 1000);
    DrawGauge(590, 215, 180, 16, 240, 255, 120, 80, 1, 300, 1000);

    DrawWindowFrame(10, 270, 780, 200, 255);
    DrawColoredText(30, 286, "描画の種類　Blend types", 255, 230, 150, NormalFont);
    // Seven columns 108 pixels apart, from x = 30 to 678. Each column shows the sample plain,
    // stretched to 40 x 60, and rotated by 30 + 20 × type degrees at 0.8 scale.
    for (int type = 0; type < 7; type++) {
      int x = 30 + type * 108;
      DrawImagePart(type, x, 320, 0, 0, 48, 48, 160, sample, 0);
      DrawImageStretched(type, x + 52, 320, 160, sample, 1, 40, 60, 0);
      DrawImagePartRotated(type, x, 390, 0, 0, 48, 48, 160, sample, 0, 30.0 + type * 20, 0.8);
      DrawColoredText(x, 440, kBlendNames[type], 255, 255, 255, SmallFont);
    }
    DrawTextBox(-1, 480, "テキストボックス：５０字で折り返し、@n「＠ｎ」で改行します。", 50, 255,
                255, 255, NormalFont);
    EndFrame();
    // Input is checked after EndFrame, so the last frame is shown in full before the loop ends.
    if (WasMouseClicked(0, kClickOnce) || WasMouseClicked(1, kClickOnce) ||
        WasKeyPressed(kSlotEnter, 1))
      break;
  }
  if (sample != -1) DeleteImage(sample);
}

void RunDialogTestScreens() {
  BackgroundMode = kBackgroundBlack;
  DialogAnswers answers;
  DrawDialogBackdrop(answers);
  ShowNotice("砦の門が開きました。");
  // Each dialog returns when the window closes; the QuitFlag check keeps the next dialog from
  // opening.
  if (QuitFlag != 0) return;

  DrawDialogBackdrop(answers);
  answers.yesNo = AskYesNo("この砦で兵を休ませますか？");
  if (QuitFlag != 0) return;

  DrawDialogBackdrop(answers);
  answers.choice = AskChoice("どこへ向かいますか", "北の山道", "西の森", "東の港");
  if (QuitFlag != 0) return;

  // "0" entries take no row.
  MoveMouse(400, 300);
  answers.menu =
      RunPopupMenu("移動", "攻撃", "0", "待機", "装備", "0", "道具", "編成", "0", "0", "人事",
                   "内政", "外交", "0", "情報", "保存", "読込", "0", "設定", "終了");
  if (QuitFlag != 0) return;

  // The pointer is put back at the screen centre before each menu and the number pad, so each one
  // starts with the pointer in the same place.
  MoveMouse(400, 300);
  answers.longMenu =
      RunLongPopupMenu("長剣", "短剣", "槍", "斧", "弓", "杖", "盾", "0", "兜", "鎧", "籠手", "靴",
                       "指輪", "0", "首飾り", "外套", "薬草", "毒消し", "聖水", "0", "火薬",
                       "鉄鉱石", "銀鉱石", "木材", "石材", "0", "布", "革", "羊皮紙", "地図");
  if (QuitFlag != 0) return;

  MoveMouse(400, 300);
  answers.number = InputNumber(120, 5000);
  if (QuitFlag != 0) return;

  // The last dialog; its result is not stored, and no backdrop is drawn before it.
  RunWindowColorDialog();
}
