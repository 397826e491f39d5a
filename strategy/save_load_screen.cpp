/*
 * Runs the slot screen for saving or loading campaign saves. The slot headers are read on entry
 * and read again after a save or a refused load. Each frame draws every slot's stamp and reports
 * the slot under the pointer. In save mode any slot can be picked and is written after a yes; in
 * load mode only used or damaged slots react, and LoadChosenSlot decides whether to refuse, ask or
 * load. A right click leaves, and the pointer goes back to where it was on entry unless a game was
 * loaded or the game is quitting.
 */
#include "strategy/save_load_screen.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/save_files.h"
#include "platform/platform.h"
#include "strategy/campaign_saves.h"

namespace {

// A value below 10 gets a leading "0" and stands 7 pixels to the right.
void DrawTwoDigits(int x, int y, int n) {
  // Example: 7 draws "0" at x and 7 at x + 7, while 12 draws at x, so both line up.
  if (n < 10) {
    DrawTextItem(x, y, "0", -1);
    DrawNumberItem(x + 7, y, n, -1);
  } else {
    DrawNumberItem(x, y, n, -1);
  }
}

}  // namespace

int DrawSlotList(const SaveSlotHeader* headers, int mode) {
  int chosen = 0;
  DrawWindowFrame(235, 177, 330, 245, -1);
  DrawTextItem(495, 192, "PlayTime", -1);
  for (int i = 0; i < kSaveSlotCount; i++) {
    const SaveSlotHeader& h = headers[i];
    // Slot i sits at y = 212 + 25 * i, and the value reported for it is i + 1, with 0 meaning no
    // slot.
    int y = 212 + 25 * i;
    DrawTextItem(250, y, "Data", -1);
    DrawNumberItem(290, y, i + 1, -1);
    // InUse of 1 or more counts as used and shows the save's date, time and play time.
    // kSlotDamaged shows the damaged text. Any other value draws the empty placeholders.
    int used = h.InUse >= 1;
    if (used) {
      DrawNumberItem(320, y, h.Year, -1);
      DrawTextItem(355, y, "/", -1);
      DrawTwoDigits(365, y, h.Month);
      DrawTextItem(385, y, "/", -1);
      DrawTwoDigits(395, y, h.Day);
      DrawTwoDigits(425, y, h.Hour);
      DrawTextItem(445, y, ":", -1);
      DrawTwoDigits(455, y, h.Minute);
      DrawTwoDigits(495, y, h.PlayHours);
      DrawTextItem(515, y, ":", -1);
      DrawTwoDigits(525, y, h.PlayMinutes);
    } else if (h.InUse == kSlotDamaged) {
      DrawTextItem(320, y, "壊れたデータ", -1);
      DrawTextItem(495, y, "--", -1);
      DrawTextItem(515, y, ":", -1);
      DrawTextItem(525, y, "--", -1);
    } else {
      static const struct {
        int X;
        const char* Text;
      } kEmpty[] = {{320, "----"}, {355, "/"},  {365, "--"}, {385, "/"}, {395, "--"}, {425, "--"},
                    {445, ":"},    {455, "--"}, {495, "--"}, {515, ":"}, {525, "--"}};
      for (const auto& e : kEmpty) DrawTextItem(e.X, y, e.Text, -1);
    }
    // A damaged slot can be clicked in the load list, to tell which file.
    if (mode == 1 && !used && h.InUse != kSlotDamaged) continue;
    // Only slots that can be picked get the underline and hover test, so in save mode every slot
    // reacts.
    DrawLineSegment(250, y + 13, 545, y + 13, MakeColor(255, 255, 255));
    if (MousePosition[0] >= 250 && MousePosition[0] <= 545 && MousePosition[1] >= y &&
        MousePosition[1] <= y + 24) {
      DrawBlendedBox(250, y, 295, 15, MakeColor(255, 255, 255), 0, 2, 50);
      // The blend mode is reset after the highlight, so later drawing in the frame is not blended.
      SetDrawBlendMode(kBlendNone, 255);
      chosen = i + 1;
    }
  }
  return chosen;
}

int LoadChosenSlot(SaveSlotHeader* headers, int slot) {
  if (slot < 1 || slot > kSaveSlotCount) return 0;
  // For a damaged slot the file read is still called so that it can refuse, and 0 is returned
  // without asking.
  if (headers[slot - 1].InUse == kSlotDamaged) {
    ReadCampaignSave(slot - 1);  // refused with the damaged file's name
    return 0;
  }
  if (!AskYesNo("このデータをロードしますか？")) return 0;
  if (ReadCampaignSave(slot - 1)) return 1;
  // A slot damaged since the list was read is refused: the list stays.
  ReadSlotHeaders(headers);
  return 0;
}

int RunSaveLoadScreen(int mode) {
  SaveSlotHeader headers[kSaveSlotCount];
  ReadSlotHeaders(headers);
  int backX = MousePosition[0], backY = MousePosition[1];
  // The pointer is moved to the first slot row on entry.
  MoveMouse(265, 207);
  int loaded = 0;
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    int slot = DrawSlotList(headers, mode);
    EndFrame();
    // The right click is tested first, so a frame with both clicks leaves the screen.
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 1, Settings.SoundOff);
      break;
    }
    // A frame does something only when a slot is under the pointer and the left button was
    // clicked.
    if (slot == 0 || !WasMouseClicked(0, kClickOnce)) continue;
    PlaySoundEffect(32, 1, Settings.SoundOff);
    int clickX = MousePosition[0], clickY = MousePosition[1];
    if (mode == 0) {
      if (AskYesNo("ここに現在のデータをセーブしてもよろしいですか？")) {
        WriteCampaignSave(slot - 1);
        // The headers are re-read after a save, so the written slot shows its new stamp.
        ReadSlotHeaders(headers);
      }
    } else if (LoadChosenSlot(headers, slot)) {
      loaded = 1;
      break;
    }
    MoveMouse(clickX, clickY);
  }
  // Quitting or a finished load leaves the pointer where it is.
  if (!loaded && QuitFlag == 0) MoveMouse(backX, backY);
  return loaded;
}
