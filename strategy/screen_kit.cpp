/*
 * Shared drawing and input pieces for the strategy screens' list loops: an item entry with its
 * weapon image, hover box and state colour; page controls; and the reading of clicks after
 * EndFrame. Paged lists keep their page in state word 0 and their last page in word 1.
 * TurnListPage wraps between the two, and ReadListClick combines it with ReadMenuClick, so a
 * screen loop sees only leave, pick or nothing. RunSlideInNotice runs its own frame loop over a
 * frozen copy of the screen and moves the panel's x by a frame counter.
 */
#include "strategy/screen_kit.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "model/record_ids.h"
#include "platform/platform.h"

void DrawItemKindIcon(int icon, int x, int y) {
  // Only icons 0 to 21 with a loaded image (handle 0 or more) are drawn.
  if (icon >= 0 && icon < 22 && ItemIconImages[icon] >= 0) {
    DrawImagePart(4, x, y, 0, 0, 20, 20, 255, ItemIconImages[icon], 0);
  }
}

int DrawItemListEntry(int item, const char* name, int state, int x, int y, int hoverWidth) {
  int icon = ItemDefinitionOf(item).Icon;
  // The weapon image is drawn only for icons 1 to 249 that have a loaded image.
  if (icon > 0 && icon < 250 && WeaponImages[icon] >= 0) {
    DrawImageRotated(4, x, y + 2, 255, WeaponImages[icon], 0, 0.0, 0.6);
  }
  // An entry in state 1 is never hovered, so a greyed entry cannot be picked.
  int hovered = state != 1 && MousePosition[0] >= x + 25 &&
                MousePosition[0] <= x + 25 + hoverWidth && MousePosition[1] >= y + 7 &&
                MousePosition[1] <= y + 22;
  if (hovered) DrawBlendedBox(x + 25, y + 7, hoverWidth, 15, 0xFFFFFF, 0, 2, 60);
  int r = 255, g = 255, b = 255;
  if (state == 1) r = g = b = 155;
  if (state == 2) g = b = 155;
  DrawColoredText(x + 25, y + 7, name, r, g, b, NormalFont);
  // State 0 gets a solid underline and state 2 a dashed one (3 pixels on, 3 off); state 1 gets
  // none.
  if (state == 0) DrawBlendedBox(x + 25, y + 21, hoverWidth, 1, 0xFFFFFF, 0, 0, 0);
  if (state == 2) {
    for (int dx = 0; dx < hoverWidth; dx += 6)
      DrawBlendedBox(x + 25 + dx, y + 21, 3, 1, 0xFF9B9B, 0, 0, 0);
  }
  return hovered;
}

int ReadMenuClick(int hovered) {
  // The right click is read first, so leaving wins over picking in the same frame.
  if (WasMouseClicked(1, 1)) {
    PlaySoundEffect(1, 0, Settings.SoundOff);
    return -1;
  }
  if (!WasMouseClicked(0, 1) || !hovered) return 0;
  PlaySoundEffect(32, 0, Settings.SoundOff);
  return 1;
}

void TurnListPage(int32_t* state, int step) {
  // With step 0 the arrow keys choose the step; Left wins when both keys are pressed.
  if (step == 0) step = WasKeyPressed(kSlotLeft, 1) ? -1 : WasKeyPressed(kSlotRight, 1) ? 1 : 0;
  int page = state[0] + step, last = state[1];
  // The page wraps at both ends. Example with last 2: page 0 with step -1 gives 2, and page 2 with
  // step 1 gives 0. When last is 0 the page stays 0.
  if (last <= 0) page = 0;
  if (page < 0) page = last;
  if (page > last) page = 0;
  state[0] = page;
}

int DrawPageControls(int prevX, int prevY, int nextX, int nextY, int last) {
  int style = last > 0 ? 0 : 1;
  int control = 0;
  // The controls are drawn greyed with one page and then give 0.
  if (DrawTextItem(prevX, prevY, "前項(←)", style) && last > 0) control = -1;
  if (DrawTextItem(nextX, nextY, "次項(→)", style) && last > 0) control = 1;
  return control;
}

int ReadListClick(int32_t* state, int entryHovered, int control) {
  int click = ReadMenuClick(entryHovered || control != 0);
  if (click < 0) return -1;
  // Arrow keys are read only when the frame did not leave. A click on a page control turns the
  // page and answers 0, so only an entry click answers 1.
  TurnListPage(state, 0);
  if (click == 0) return 0;
  if (control != 0) {
    TurnListPage(state, control);
    return 0;
  }
  return 1;
}

int RunSlideInNotice(int startX, int restX, int panelY, int windowY, const char* text,
                     void (*drawPanel)(int id, int x, int y), int id) {
  // A copy of the current screen is drawn behind the panel each frame; it is deleted at the end if
  // it was created.
  int image = CreateFrozenScreen();
  PlaySoundEffect(3, 0, Settings.SoundOff);
  int counter = 0, x = startX, result = 0, staying = 1;
  while (BeginFrame(0, 5)) {
    if (image >= 0) DrawFrozenScreen(image);
    if (counter < 206) DrawBlendedBox(0, 0, 800, 600, 0xFFFFFF, 0, 3, 50);
    drawPanel(id, x, panelY);
    DrawWindowFrame(x, windowY, 370, 45, -1);
    DrawTextItem(x + 15, windowY + 15, text, -1);
    EndFrame();
    // Input is read only while the panel stays. A click sets the counter to 199, so the next step
    // reaches 200 and the slide-out starts.
    if (staying) {
      int left = WasMouseClicked(0, 1), right = WasMouseClicked(1, 1),
          enter = WasKeyPressed(kSlotEnter, 0);
      if (left || right || enter) {
        counter = 199;
        x = restX;
        // A left click alone closes this notice with result 0; a right click or Enter answers 1.
        if (right || enter) result = 1;
      }
    }
    counter++;
    // The slide-in moves 53 pixels on each of frames 1 to 3 and snaps to restX on frame 4. The
    // slide-out moves 100 pixels on each of frames 201 to 205 and jumps to 800 on frame 206, and
    // the loop ends on frame 207.
    if (counter >= 1 && counter <= 3) x += 53;
    if (counter == 4) x = restX;
    if (counter == 200) {
      x = restX;
      staying = 0;
    }
    if (counter >= 201 && counter <= 205) x += 100;
    if (counter == 206) x = 800;
    if (counter > 206) break;
  }
  if (image >= 0) DeleteImage(image);
  return result;
}
