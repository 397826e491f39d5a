// The editor's face picker, colour list and colour sliders.
#include <algorithm>
#include <cstdlib>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "quest/character_editor.h"
#include "roster/face_slots.h"

namespace {

// Faces fill columns of 14 from top to bottom: offered face i sits in column i / 14 and row i %
// 14, so face 15 is drawn at x 20 + 70 = 90, y 20 + 40 = 60.
constexpr int kPickerColumn = 14;
// Names of colour entries 0..13 in list order; list row i edits entry i.
constexpr const char* kColourLabels[kFaceColourEntries] = {
    "髪色",   "肌色",   "瞳色",   "他色１", "他色２", "他色３", "他色４",
    "他色５", "他色６", "他色７", "他色８", "他色９", "眉色",   "白目",
};
constexpr const char* kComponentLabels[3] = {"Ｒ　", "Ｇ　", "Ｂ　"};

// Sheets 0..75 are offered except 48, 50 and 52, which leaves the 73 the picker shows; negative
// sheets and sheets from 76 up are refused.
int IsOfferedSheet(int sheet) {
  if (sheet < 0 || sheet >= 80) return 0;
  return sheet != 48 && sheet != 50 && sheet != 52 && sheet < 76;
}

// The pointer jump is skipped when the MouseMoveOff setting is non-zero.
void MovePointerIfAllowed(int x, int y) {
  if (Settings.MouseMoveOff == 0) MoveMouse(x, y);
}

// Image 1 of the sheet at (x, y) and image 0 beside it, over shadows; lit
// adds both again.
void DrawPickerFace(const int* images, int x, int y, int lit) {
  // When k is 0, image 1 is drawn at x; when k is 1, image 0 is drawn 32 pixels to the right. An
  // image id of 0 or below is skipped, so one half may stay empty.
  for (int k = 0; k < 2; k++) {
    const int image = images[1 - k];
    if (image <= 0) continue;
    const int ix = x + 32 * k;
    DrawImagePart(6, ix + 1, y + 1, 0, 0, kFaceImageWidth, kFaceImageHeight, 255, image, 0);
    DrawImagePart(2, ix, y, 0, 0, kFaceImageWidth, kFaceImageHeight, 255, image, 0);
    if (lit) DrawImagePart(5, ix, y, 0, 0, kFaceImageWidth, kFaceImageHeight, 200, image, 0);
  }
}

// The portrait of face slot 60 at double size, its unscaled top-left at (x, y).
void DrawDoublePortrait(int x, int y) {
  // Nothing is drawn unless slot 60 is marked loaded with 1 and holds a positive image 1; the
  // shadow pass sits one pixel down and to the right.
  if (FaceSlotLoaded[kEditorFaceSlot] != 1) return;
  const int image = FaceSlots[kEditorFaceSlot][1];
  if (image <= 0) return;
  DrawImagePartStretched(6, x + 1, y + 1, 0, 0, kFaceImageWidth, kFaceImageHeight, 255, image, 0,
                         2 * kFaceImageWidth, 2 * kFaceImageHeight, 1);
  DrawImagePartStretched(2, x, y, 0, 0, kFaceImageWidth, kFaceImageHeight, 255, image, 0,
                         2 * kFaceImageWidth, 2 * kFaceImageHeight, 1);
}

// The floor is 1, not 0: a slider dragged to x 146 gives -10 and is stored as 1, and a typed 300
// is stored as 255.
int Clamp255(int v) { return std::clamp(v, 1, 255); }

// k 0, 1 and 2 give Red, Green and Blue; the step from Red counts on the three fields lying next
// to each other in that order.
int32_t* Component(FacePaletteEntry& e, int k) { return &e.Red + k; }

}  // namespace

// sheets needs room for every offered face; they are written in rising sheet order, which is the
// order the picker shows.
int ListOfferedFaces(int* sheets) {
  int n = 0;
  for (int sheet = 0; sheet < kFaceSheetCount; sheet++)
    if (IsOfferedSheet(sheet)) sheets[n++] = sheet;
  return n;
}

int FacePickerX(int i) { return 20 + 70 * (i / kPickerColumn); }
int FacePickerY(int i) { return 20 + 40 * (i % kPickerColumn); }

void RunFacePicker(int character) {
  if (!IsCharacterId(character)) return;
  // Static, so the array outlives the call; all sheets are loaded again on each opening, and every
  // image is deleted and its id set to -1 on the way out.
  static int images[kFaceSheetCount][kFaceSlotImages];
  for (int sheet = 0; sheet < kFaceSheetCount; sheet++)
    LoadImageGrid(FaceSheetPath(sheet).c_str(), kFaceSlotImages, 1, kFaceSlotImages,
                  kFaceImageWidth, kFaceImageHeight, images[sheet], 0);
  int offered[kFaceSheetCount];
  const int count = ListOfferedFaces(offered);
  MovePointerIfAllowed(20, 20);
  while (QuitFlag == 0 && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawWindowFrame(10, 10, 450, 580, -1);
    int hovered = -1;
    const int mx = MousePosition[0], my = MousePosition[1];
    for (int i = 0; i < count; i++) {
      const int x = FacePickerX(i), y = FacePickerY(i);
      // The hover box is 64 by 36 with inclusive edges and covers both halves of a face; only the
      // first face whose box holds the pointer is hovered and lit.
      const int over = mx >= x && mx <= x + 64 && my >= y && my <= y + 36;
      if (over && hovered < 0) hovered = offered[i];
      DrawPickerFace(images[offered[i]], x, y, over && hovered == offered[i]);
    }
    EndFrame();
    // The right click is tested first, so it wins over a left click in the same frame and leaves
    // FaceNumber untouched.
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      break;
    }
    if (WasMouseClicked(0, kClickOnce) && hovered >= 0) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      // The face number is stored one above the sheet, so sheet 0 is face 1; the portrait is
      // rebuilt at once so the editor shows the new face.
      CharacterProfiles[character].FaceNumber = hovered + 1;
      RebuildEditorPortrait(character);
      break;
    }
  }
  // Reached on every way out of the loop, including a quit or a failed frame.
  for (auto& sheet : images) {
    for (int& image : sheet) {
      if (image > 0) DeleteImage(image);
      image = -1;
    }
  }
}

void RandomizeFaceColour(int character, int entry) {
  if (!IsCharacterId(character) || entry < 0 || entry >= kFaceColourEntries) return;
  FacePaletteEntry& e = CharacterFacePalettes[character].Entries[entry];
  e.On = 1;
  // For entry 1, RollRandom(299) divided by 100 picks a row of kSkins; row 0 switches the entry
  // off so the sheet's own skin shows.
  if (entry == 1) {
    const int choice = RollRandom(299) / 100;
    static const int kSkins[3][3] = {{0, 0, 0}, {243, 222, 193}, {223, 190, 170}};
    e.Red = kSkins[choice][0];
    e.Green = kSkins[choice][1];
    e.Blue = kSkins[choice][2];
    e.On = choice == 0 ? 0 : 1;
    return;
  }
  // Entries 2 and 3 draw each component from 30..189 and the others from 30..229; green is then
  // cut to 90% and blue to 80%, and entry 2 loses a further 10% on all three.
  const int range = entry == 2 || entry == 3 ? 160 : 200;
  for (int attempt = 0; attempt < 100; attempt++) {
    e.Red = std::rand() % range + 30;
    e.Green = std::rand() % range + 30;
    e.Blue = std::rand() % range + 30;
    e.Green = e.Green * 90 / 100;
    e.Blue = e.Blue * 80 / 100;
    if (entry == 2) {
      e.Red = e.Red * 90 / 100;
      e.Green = e.Green * 90 / 100;
      e.Blue = e.Blue * 90 / 100;
    }
    // Draws repeat until the sum passes 200, at most 100 times; after that the last draw is kept
    // however dark. With range 200, draws of 100, 100, 100 give 100, 90, 80 (sum 270), so the
    // first attempt stands. For entry 2, draws of 60, 60, 60 give 54, 48, 43 (sum 145), so it
    // draws again.
    if (e.Red + e.Green + e.Blue > 200) break;
  }
}

void RandomizeFaceColours(int character) {
  for (int entry = 0; entry < 12; entry++) RandomizeFaceColour(character, entry);
}

void RunFaceColourSliders(int character, int entry) {
  if (!IsCharacterId(character) || entry < 0 || entry >= kFaceColourEntries) return;
  FacePaletteEntry& e = CharacterFacePalettes[character].Entries[entry];
  // The sliders work on a copy clamped to 1..255; the entry itself is written only when a change
  // is made.
  int work[3];
  for (int k = 0; k < 3; k++) work[k] = Clamp255(*Component(e, k));
  Sleep(100);
  MovePointerIfAllowed(20, 20);
  while (QuitFlag == 0 && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawWindowFrame(0, 0, 440, 180, -1);
    DrawDoublePortrait(20, 40);
    int label = -1;
    for (int k = 0; k < 3; k++) {
      const int y = 20 + 40 * k;
      if (DrawTextItem(70, y + 5, kComponentLabels[k], 0)) label = k;
      DrawColoredNumber(110, y + 5, work[k], 255, 255, 255, NormalFont);
      if (BarImage > 0) {
        DrawImagePartStretched(2, 156, y + 13, 0, 28, 114, 6, 255, BarImage, 0, 255, 6, 0);
        DrawImagePart(2, 150 + work[k], y, 0, 0, 16, 28, 255, BarImage, 0);
      }
    }
    const int reset = DrawTextItem(20, 150, "初期化", 0);
    const int automatic = DrawTextItem(100, 150, "自動", 0);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      break;
    }
    // A held button is checked every frame, so dragging along a bar keeps updating the value; the
    // reset and auto items lie left of x 146, so clicking them changes nothing here.
    if (WasMouseClicked(0, kClickHeld)) {
      int changed = 0;
      const int mx = MousePosition[0], my = MousePosition[1];
      if (label >= 0) {
        work[label] = InputNumber(work[label], 255);
        changed = 1;
      } else if (mx >= 146 && mx <= 421) {
        for (int k = 0; k < 3; k++) {
          if (my >= 23 + 40 * k && my <= 43 + 40 * k) {
            work[k] = mx - 156;
            changed = 1;
          }
        }
      }
      for (int& v : work) v = Clamp255(v);
      // Each change goes straight into the palette and turns the entry on; leaving with a right
      // click keeps it, because nothing is restored.
      if (changed) {
        for (int k = 0; k < 3; k++) *Component(e, k) = work[k];
        e.On = 1;
        RebuildEditorPortrait(character);
      }
    }
    if (WasMouseClicked(0, kClickOnce) && (reset || automatic)) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      if (reset) {
        // Off shows the sheet's own colour; the stored numbers stay (the
        // face loader writes the sheet's colour into an entry that is off).
        const FacePaletteEntry kept = e;
        e.On = 0;
        RebuildEditorPortrait(character);
        e = kept;
        e.On = 0;
      } else {
        RandomizeFaceColour(character, entry);
        RebuildEditorPortrait(character);
      }
      // The working copy takes whatever reset or auto left in the entry; auto on entry 1 may have
      // switched the entry off.
      for (int k = 0; k < 3; k++) work[k] = *Component(e, k);
    }
  }
}

void RunFaceColourList(int character) {
  if (!IsCharacterId(character)) return;
  MovePointerIfAllowed(20, 20);
  while (QuitFlag == 0 && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawWindowFrame(0, 0, 200, 350, -1);
    DrawDoublePortrait(130, 30);
    int hovered = -1;
    for (int i = 0; i < kFaceColourEntries; i++) {
      if (DrawTextItem(20, 20 + 20 * i, kColourLabels[i], 0)) hovered = i;
      const FacePaletteEntry& e = CharacterFacePalettes[character].Entries[i];
      // Each swatch is filled from the entry's stored red, green and blue inside a one-pixel dark
      // frame.
      DrawRectangle(79, 17 + 20 * i, 99, 37 + 20 * i, MakeColor(10, 10, 10), 1);
      DrawRectangle(80, 18 + 20 * i, 98, 36 + 20 * i, MakeColor(e.Red, e.Green, e.Blue), 1);
    }
    // The auto item takes index 14, one past the entries, so a single hover value covers both
    // kinds of row.
    if (DrawTextItem(20, 310, "自動", 0)) hovered = kFaceColourEntries;
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, Settings.SoundOff);
      break;
    }
    if (!WasMouseClicked(0, kClickOnce) || hovered < 0) continue;
    PlaySoundEffect(32, 0, Settings.SoundOff);
    const int x = MousePosition[0], y = MousePosition[1];
    if (hovered < kFaceColourEntries) {
      RunFaceColourSliders(character, hovered);
    } else {
      RandomizeFaceColours(character);
      RebuildEditorPortrait(character);
    }
    // The pointer goes back to where the click was, because the sliders move it to (20, 20) when
    // moving is allowed.
    MovePointerIfAllowed(x, y);
  }
}
