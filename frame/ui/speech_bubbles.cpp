/*
 * Lays out and draws speech bubbles with portraits and name plates. TextWalk walks bubble text in
 * two-byte units, wrapping at a units-per-line count, breaking at "@n" and inserting names for
 * "@k", "@d" and "@w". Measure runs the same walk to size a bubble before DrawBubbleText draws the
 * frame and, from pop step 3, the text. A fixed table of slots holds queued bubbles:
 * AddSpeechBubble fills the first slot whose Speaker is 0, ShowSpeechBubbles draws them in a modal
 * loop and ClearSpeechBubbles empties them. Names and portraits come only through the hooks.
 */
#include "frame/ui/speech_bubbles.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/ui/window.h"
#include "platform/platform.h"

// Unset hooks leave names empty and portraits undrawn, and no face is loaded or freed.
const char* (*SpeakerNameHook)(int speaker) = nullptr;
void (*LoadSpeakerFaceHook)(int speaker, int faceSlot, int faceVariant) = nullptr;
void (*FreeSpeakerFaceHook)(int faceSlot) = nullptr;
int (*SpeakerPortraitHook)(int faceSlot) = nullptr;

// A slot is free while its Speaker is 0; its text lives in the matching row of SpeechBubbleTexts.
SpeechBubble SpeechBubbles[kSpeechBubbleCount];
char SpeechBubbleTexts[kSpeechBubbleCount][kSpeechTextBytes];

namespace {

// The walk reads at most this many bytes of a text, wherever its terminator is.
const int kMaxTextBytes = 640;
// Grey level of bubble text and alpha of the bubble frame.
const int kTextGrey = 35;
const int kFrameAlpha = 180;

// Codes are "@" and a letter, and they are found only at even offsets because the walk steps two
// bytes at a time.
bool IsCode(const char* u, char letter) { return u[0] == '@' && u[1] == letter; }

// A unit equal to the wide-space literal takes a column but adds no width when measuring; a lone
// final byte never matches.
bool IsWideSpace(const char* u) { return u[1] != 0 && std::memcmp(u, "　", 2) == 0; }

bool ValidSlot(int slot) { return slot >= 0 && slot < kSpeechBubbleCount; }

// A character's name cut at 30 bytes; empty for 0 or an unknown id.
void NameOf(int character, char (&out)[kBubbleNameBytes + 1]) {
  out[0] = 0;
  if (character == 0 || SpeakerNameHook == nullptr) return;
  const char* name = SpeakerNameHook(character);
  if (name != nullptr) CopyText(out, name);
}

// Walks a bubble text as laid out: every shown unit with its line and column
// (emit(bytes, line, column, countsWidth)), and every "@n" (newLine()).
// plainCodes 1 counts the codes as plain units and inserts nothing.
struct TextWalk {
  // speaker fills "@k", second "@d" and word "@w"; unitsPerLine is how many units a line holds
  // before the next one wraps.
  int speaker = 0;
  int second = 0;
  const char* word = "";
  int unitsPerLine = 40;
  int plainCodes = 0;

  // Answers the index of the last line.
  template <typename Emit, typename NewLine>
  int Run(const char* text, Emit emit, NewLine newLine) const {
    int line = 0, count = 0;
    auto put = [&](const char* u, int counts) {
      if (count >= unitsPerLine) {
        line++;
        count = 0;
      }
      emit(u, line, count, counts);
      count++;
    };
    char inserted[kBubbleNameBytes + 1];
    // Steps two bytes at a time and stops at the terminator or after kMaxTextBytes bytes.
    for (int i = 0; i + 1 < kMaxTextBytes + 1 && text[i] != 0; i += 2) {
      const char* u = text + i;
      if (IsCode(u, 'n')) {
        line++;
        count = 0;
        newLine();
        continue;
      }
      bool name = IsCode(u, 'k') || IsCode(u, 'd') || IsCode(u, 'w');
      if (name && !plainCodes) {
        if (IsCode(u, 'k')) {
          NameOf(speaker, inserted);
        } else if (IsCode(u, 'd')) {
          NameOf(second, inserted);
        } else {
          CopyText(inserted, word != nullptr ? word : "");
        }
        // Inserted names are emitted unit by unit and wrap like text; a name of odd length ends on
        // its lone last byte.
        for (int k = 0; inserted[k] != 0; k += 2) {
          put(inserted + k, 1);
          if (inserted[k + 1] == 0) break;
        }
        continue;
      }
      // A text of odd length ends with a one-byte unit, and the walk stops after it instead of
      // stepping past the terminator.
      put(u, IsWideSpace(u) ? 0 : 1);
      if (u[1] == 0) break;
    }
    return line;
  }
};

struct TextSize {
  int widest = 0;
  int height = 0;
  int newLines = 0;  // "@n" codes
};

// A line's width is unit times its counted units, so wide spaces add none, and height is one unit
// per line. Example: 5 units, "@n", then 2 units with a 16 pixel unit give widest 80, height 32
// and one new line.
TextSize Measure(const TextWalk& walk, const char* text, int unit) {
  TextSize size;
  int lastLine = 0, width = 0;
  int lines = walk.Run(
      text,
      [&](const char*, int line, int, int counts) {
        if (line != lastLine) width = 0;
        lastLine = line;
        if (counts) width += unit;
        if (width > size.widest) size.widest = width;
      },
      [&]() { size.newLines++; });
  size.height = unit * (1 + lines);
  return size;
}

// Pop-in sizes in percent of the full width and height by step.
void PopPercent(int popStep, int style, int* w, int* h) {
  static const int kWidth[3] = {30, 60, 80};
  static const int kHeight[3] = {50, 70, 90};
  *w = 100;
  *h = 100;
  if (popStep < 0) popStep = 0;
  if (popStep >= 3) return;
  *w = kWidth[popStep];
  *h = kHeight[popStep];
  if (popStep == 2 && style == 1) *w = *h = 110;
}

// Nothing is drawn without a hook, with a negative image or when the size query fails. Otherwise
// the portrait is drawn once a pixel right and down with draw type 6, then in place with type 2.
void DrawPortrait(int faceSlot, int x, int y) {
  int image = SpeakerPortraitHook != nullptr ? SpeakerPortraitHook(faceSlot) : -1;
  if (image < 0) return;
  int w = 0, h = 0;
  if (GetImageSize(image, &w, &h) != 0) return;
  DrawImagePart(6, x + 1, y + 1, 0, 0, w, h, 255, image, 0);
  DrawImagePart(2, x, y, 0, 0, w, h, 255, image, 0);
}

void DrawPortraitShadow(int x, int y) {
  DrawImagePartStretched(6, x, y, 0, 608, 32, 32, 120, UiSheetImage, 0, 26, 16, 1);
}

// Blend mode is reset after the dim overlay so later drawing is not blended.
void DrawNamePlate(const char* name, int x, int y, int w, int dimmed) {
  DrawWindowFrame(x, y, w, 45, -1);
  DrawTextItem(x + 15, y + 15, name, -1);
  if (dimmed) DrawBlendedBox(x, y, w, 45, MakeColor(255, 255, 255), 0, 3, 80);
  SetDrawBlendMode(kBlendNone, 255);
}

// Closes on a click of either button, Enter held, or after 200 frames.
int SpeechClosed(int frame) {
  if (WasMouseClicked(0, kClickOnce) || WasMouseClicked(1, kClickOnce)) return 1;
  if (WasKeyPressed(kSlotEnter, 0)) return 1;
  return frame + 1 >= kSpeechShowFrames ? 1 : 0;
}

}  // namespace

// Fills the first free slot and answers its index, or -1 when every slot is taken. The slot is
// zeroed first, so Style, PopStep and Front start at 0 and the bubble is drawn in the dimmed back
// pass. A speaker of 0 leaves the slot looking free.
int AddSpeechBubble(const char* text, int speaker, int x, int y, int side, int faceVariant) {
  for (int slot = 0; slot < kSpeechBubbleCount; slot++) {
    if (SpeechBubbles[slot].Speaker != 0) continue;
    CopyText(SpeechBubbleTexts[slot], text != nullptr ? text : "");
    SpeechBubbles[slot] = SpeechBubble{};
    SpeechBubbles[slot].Speaker = speaker;
    SpeechBubbles[slot].X = x;
    SpeechBubbles[slot].Y = y;
    SpeechBubbles[slot].Side = side;
    if (LoadSpeakerFaceHook != nullptr) LoadSpeakerFaceHook(speaker, slot, faceVariant);
    return slot;
  }
  return -1;
}

// Replaces a slot's text and style, restarts its pop-in and moves it to the front pass. Slots
// outside the table are ignored, and Speaker is not checked.
void SetSpeechBubble(const char* text, int style, int slot) {
  if (!ValidSlot(slot)) return;
  CopyText(SpeechBubbleTexts[slot], text != nullptr ? text : "");
  SpeechBubbles[slot].Style = style;
  SpeechBubbles[slot].PopStep = 0;
  SpeechBubbles[slot].Front = 1;
}

// -1 clears every slot and any other value only that slot; each cleared slot is passed to the
// face-freeing hook.
void ClearSpeechBubbles(int slot) {
  for (int s = 0; s < kSpeechBubbleCount; s++) {
    if (slot != -1 && s != slot) continue;
    SpeechBubbleTexts[s][0] = 0;
    SpeechBubbles[s] = SpeechBubble{};
    if (FreeSpeakerFaceHook != nullptr) FreeSpeakerFaceHook(s);
  }
}

// Each frame makes two passes: Front 0 slots are drawn first and dimmed, then Front 1 slots on
// top. Each draw advances PopStep up to 4, and the step is not reset when the loop ends.
void ShowSpeechBubbles() {
  for (int frame = 0; BeginFrame(0, 5); frame++) {
    DrawSceneBackground();
    for (int front = 0; front <= 1; front++) {
      for (int slot = 0; slot < kSpeechBubbleCount; slot++) {
        SpeechBubble& b = SpeechBubbles[slot];
        // Negative speakers are skipped along with free slots.
        if (b.Speaker <= 0 || (b.Front == 1) != (front == 1)) continue;
        DrawSpeechBubble(SpeechBubbleTexts[slot], b.Speaker, b.X, b.Y, b.Side, b.Style, b.PopStep,
                         slot, front == 0);
        if (b.PopStep < 4) b.PopStep++;
      }
    }
    EndFrame();
    if (SpeechClosed(frame)) break;
  }
}

void ShowSpeechLine(const char* text, int speaker, int style, int faceSlot, int x, int y) {
  for (int frame = 0; BeginFrame(0, 5); frame++) {
    DrawSceneBackground();
    // The pop step follows the frame count up to 4, and this bubble is never dimmed.
    DrawSpeechBubble(text, speaker, x, y, 0, style, frame < 4 ? frame : 4, faceSlot, 0);
    EndFrame();
    if (SpeechClosed(frame)) break;
  }
}

// Measured with plainCodes, so codes count as two plain units and no names are looked up. The box
// is 100 high and the text width plus two units plus 60 wide. x -1 centres it in 800; otherwise
// side 1 takes x as the right edge and other sides as the left. Side 1 puts the portrait right,
// the bubble tail left and the plate above; other sides mirror this with the plate below.
void DrawSpeechBubble(const char* text, int speaker, int x, int y, int side, int style, int popStep,
                      int faceSlot, int dimmed) {
  if (QuitFlag != 0 || text == nullptr) return;
  int unit = MeasureUnitWidth(CurrentFont);
  TextWalk walk;
  walk.plainCodes = 1;
  TextSize size = Measure(walk, text, unit);
  // Nothing is drawn when the widest line is under 14 pixels, as with an empty text.
  if (size.widest < 14) return;

  int width = size.widest + 2 * unit + 60;
  const int height = 100;
  int left = x == -1 ? (800 - width) / 2 : (side == 1 ? x - width : x);
  // y -1 means the default height 200.
  if (y == -1) y = 200;
  int portraitX = side == 1 ? left + width - 50 : left + 15;
  int anchorX = side == 1 ? left + width - 50 : left + 50;

  DrawWindowFrame(left, y, width, height, -1);
  DrawPortraitShadow(portraitX, y + 50);
  DrawPortrait(faceSlot, portraitX, y + 30);
  DrawBubbleText(speaker, 0, text, anchorX, y + 30, side == 1 ? 1 : 0, style, 40, popStep, "");
  if (dimmed) DrawBlendedBox(left, y, width, height, MakeColor(255, 255, 255), 0, 3, 80);
  SetDrawBlendMode(kBlendNone, 255);

  char name[kBubbleNameBytes + 1];
  NameOf(speaker, name);
  // One unit per name byte plus two for the plate's margins.
  int plateWidth = unit * (static_cast<int>(std::strlen(name)) + 2);
  if (side == 1) {
    DrawNamePlate(name, left + width - plateWidth, y - 45, plateWidth, dimmed);
  } else {
    DrawNamePlate(name, left, y + height, plateWidth, dimmed);
  }
}

// Sizes the text with names inserted, then places the box from the anchor by tail. Tail 0 puts its
// top left at the anchor and 1 its right edge. Tails 2 and 3 put it above, with the notch a third
// from the left or right, and 4 and 5 below. Text is drawn only from pop step 3, one unit per
// call.
void DrawBubbleText(int speaker, int second, const char* text, int x, int y, int tail, int style,
                    int unitsPerLine, int popStep, const char* word) {
  if (QuitFlag != 0 || text == nullptr) return;
  int unit = MeasureUnitWidth(CurrentFont);
  TextWalk walk;
  walk.speaker = speaker;
  walk.second = second;
  walk.word = word != nullptr ? word : "";
  walk.unitsPerLine = unitsPerLine < 1 ? 1 : unitsPerLine;
  TextSize size = Measure(walk, text, unit);
  if (size.widest < 14) return;
  // Raises the box half a unit per "@n": two new lines with a 16 pixel unit lift it 16 pixels.
  y -= size.newLines * (unit / 2);

  int w = size.widest + 2 * unit;
  int h = size.height + 2 * unit;
  int left = x, top = y;
  switch (tail) {
    case 1:
      left = x - w;
      break;
    case 2:
      left = x - (w / 3 + 5);
      top = y - h;
      break;
    case 3:
      left = x + w / 3 - w + 8;
      top = y - h;
      break;
    case 4:
      left = x - (w / 3 + 5);
      top = y + h;
      break;
    case 5:
      left = x + w / 3 - w + 14;
      top = y + h;
      break;
    default:
      break;
  }
  int wPercent = 100, hPercent = 100;
  PopPercent(popStep, style, &wPercent, &hPercent);
  // During pop-in the frame shrinks toward its left edge and is centred in the full height.
  // Example: h 80 at step 0 draws 40 high, starting 20 below the top.
  int drawnW = w * wPercent / 100;
  int drawnH = h * hPercent / 100;
  DrawBubbleFrame(left, top + (h - drawnH) / 2, drawnW, drawnH, kFrameAlpha, tail, style);
  if (popStep < 3) return;

  // Each unit is copied into a terminated two-byte string so only that unit is drawn.
  char one[3] = {0, 0, 0};
  walk.Run(
      text,
      [&](const char* u, int line, int column, int) {
        int px = left + unit + column * unit;
        // The last unit of the widest line ends exactly at the margin.
        if (px + unit > left + w - unit) return;
        one[0] = u[0];
        one[1] = u[1];
        DrawColoredText(px, top + unit + line * unit, one, kTextGrey, kTextGrey, kTextGrey,
                        CurrentFont);
      },
      [&]() {});
}

// Draws the body stretched 7 pixels inside the box, then 14 pixel corners and stretched edges from
// a frame sheet. Style 1 uses WindowFrameImages[4], with far corners at source offset 95, and has
// no tails. Other styles use WindowFrameImages[3]. They put a 9 pixel notch in the top edge for
// tails 4 and 5 and in the bottom edge for 2 and 3. A taller source strip is used for the left
// side on tail 0 and the right side on tail 1.
void DrawBubbleFrame(int x, int y, int w, int h, int alpha, int tail, int style) {
  if (alpha > 255) alpha = 255;
  const int kType = 4;
  DrawImageStretched(kType, x + 7, y + 7, alpha, WindowFrameImages[2], 0, w - 14, h - 14, 0);
  // piece(src x, src y, src w, src h, dst x, dst y, dst w, dst h, flip)
  auto piece = [&](int image, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh,
                   int flip) {
    DrawImagePartStretched(kType, dx, dy, sx, sy, sw, sh, alpha, image, flip, dw, dh, 0);
  };
  const int c = 14;
  if (style == 1) {
    int image = WindowFrameImages[4];
    const int far = 95;
    piece(image, 0, 0, c, c, x, y, c, c, 0);
    piece(image, far, 0, c, c, x + w - c, y, c, c, 0);
    piece(image, 0, far, c, c, x, y + h - c, c, c, 0);
    piece(image, far, far, c, c, x + w - c, y + h - c, c, c, 0);
    piece(image, c, 0, 83, c, x + c, y, w - 2 * c, c, 0);
    piece(image, c, far, 83, c, x + c, y + h - c, w - 2 * c, c, 0);
    piece(image, 0, c, c, 83, x, y + c, c, h - 2 * c, 0);
    piece(image, far, c, c, 83, x + w - c, y + c, c, h - 2 * c, 0);
    SetDrawBlendMode(kBlendNone, 255);
    return;
  }
  int image = WindowFrameImages[3];
  const int far = 61;
  piece(image, 0, 0, c, c, x, y, c, c, 0);
  piece(image, far, 0, c, c, x + w - c, y, c, c, 0);
  piece(image, 0, far, c, c, x, y + h - c, c, c, 0);
  piece(image, far, far, c, c, x + w - c, y + h - c, c, c, 0);
  // Splits the inner edge width W into t, the 9 pixel notch and F, so t + 9 + F = W. Example: w
  // 134 gives W 106, t 35, F 62.
  const int W = w - 2 * c;
  const int t = W / 3;
  const int F = W - t - 9;
  // A horizontal edge at row sy of the image and dy of the screen: plain, or
  // with the notch a third from the left (notch 1) or from the right (2).
  auto edge = [&](int sy, int dy, int notch) {
    if (notch == 1) {
      piece(image, c, sy, 19, c, x + c, dy, t, c, 0);
      piece(image, 33, sy, 9, c, x + c + t, dy, 9, c, 0);
      piece(image, c, sy, 19, c, x + t + 23, dy, F, c, 0);
    } else if (notch == 2) {
      piece(image, c, sy, 19, c, x + c, dy, F, c, 0);
      // The notch piece is mirrored when it sits a third from the right.
      piece(image, 33, sy, 9, c, x + w - c - t - 9, dy, 9, c, 1);
      piece(image, c, sy, 19, c, x + w - c - t, dy, t, c, 0);
    } else {
      piece(image, c, sy, 19, c, x + c, dy, W, c, 0);
    }
  };
  // A side at column sx: plain, or the full side holding the side tail.
  auto side = [&](int sx, int dx, int tailed) {
    piece(image, sx, c, c, tailed ? 47 : 16, dx, y + c, c, h - 2 * c, 0);
  };
  int topNotch = tail == 4 ? 1 : tail == 5 ? 2 : 0;
  int bottomNotch = tail == 2 ? 1 : tail == 3 ? 2 : 0;
  edge(0, y, topNotch);
  edge(far, y + h - c, bottomNotch);
  side(0, x, tail == 0);
  side(far, x + w - c, tail == 1);
  SetDrawBlendMode(kBlendNone, 255);
}

// The -2 leaves DrawBubbleText's one-unit margin on each side of the text, and 45 is where
// DrawPortraitMessage starts the bubble inside the box. A unit of 0 or less falls back to the full
// count instead of dividing by it.
int PortraitMessageUnitsPerLine() {
  // 18 a line, fewer where the font's units would carry the bubble past the
  // box: it ends 10 pixels inside the box's right edge, inside its frame.
  const int unit = MeasureUnitWidth(CurrentFont);
  if (unit <= 0) return kPortraitMessageUnits;
  const int fit = (kPortraitMessageWidth - 45 - 10) / unit - 2;
  return fit < 1 ? 1 : fit < kPortraitMessageUnits ? fit : kPortraitMessageUnits;
}

// Draws a fixed-width box holding the portrait from kPortraitMessageFaceSlot, the text bubble to
// its right and the name plate below. The plate is 14 pixels per name byte plus 28, whatever the
// font.
void DrawPortraitMessage(const char* text, int speaker, int x, int y, int style, int popStep) {
  if (QuitFlag != 0) return;
  DrawWindowFrame(x, y, kPortraitMessageWidth, 90, -1);
  DrawPortraitShadow(x + 15, y + 45);
  DrawPortrait(kPortraitMessageFaceSlot, x + 15, y + 25);
  DrawBubbleText(speaker, 0, text, x + 45, y + 22, 0, style, PortraitMessageUnitsPerLine(), popStep,
                 "");
  char name[kBubbleNameBytes + 1];
  NameOf(speaker, name);
  DrawNamePlate(name, x, y + 95, 14 * static_cast<int>(std::strlen(name)) + 28, 0);
}
