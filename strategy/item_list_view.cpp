/*
 * Draws one row of an item list (weapon icon at 60 %, name tinted by state, hover box and
 * underline), draws the 20 x 20 item-kind icons, and reads and applies page turns from the left
 * and right slot keys. Page changes wrap from one end of the range to the other.
 */
#include "strategy/item_list_view.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/record_ids.h"

void DrawItemKindIcon(int icon, int x, int y) {
  // Draws only for indexes 0..21 whose image handle is not negative; any other index draws
  // nothing.
  if (icon >= 0 && icon < 22 && ItemIconImages[icon] >= 0) {
    DrawImagePart(4, x, y, 0, 0, 20, 20, 255, ItemIconImages[icon], 0);
  }
}

int DrawItemListEntry(int item, const char* name, int state, int x, int y, int hoverWidth) {
  int icon = ItemDefinitionOf(item).Icon;
  // An icon of 0 or 250 and above draws no weapon image, but the name is still drawn.
  if (icon > 0 && icon < 250 && WeaponImages[icon] >= 0) {
    DrawImageRotated(4, x, y + 2, 255, WeaponImages[icon], 0, 0.0, 0.6);
  }
  // State 1 never counts as hovered, so grey entries get no highlight box and report 0. The hit
  // box is 15 pixels tall, from y + 7 to y + 22.
  int hovered = state != 1 && MousePosition[0] >= x + 25 && MousePosition[0] <= x + 25 + hoverWidth &&
                MousePosition[1] >= y + 7 && MousePosition[1] <= y + 22;
  if (hovered) DrawBlendedBox(x + 25, y + 7, hoverWidth, 15, 0xFFFFFF, 0, 2, 60);
  int r = 255, g = 255, b = 255;
  if (state == 1) r = g = b = 155;
  if (state == 2) g = b = 155;
  DrawColoredText(x + 25, y + 7, name, r, g, b, NormalFont);
  // State 0 gets a solid one-pixel underline. State 2 gets a dashed red one, with 3-pixel dashes
  // every 6 pixels; a hoverWidth of 20 puts dashes at dx 0, 6, 12 and 18.
  if (state == 0) DrawBlendedBox(x + 25, y + 21, hoverWidth, 1, 0xFFFFFF, 0, 0, 0);
  if (state == 2) {
    for (int dx = 0; dx < hoverWidth; dx += 6) DrawBlendedBox(x + 25 + dx, y + 21, 3, 1, 0xFF9B9B, 0, 0, 0);
  }
  return hovered;
}

int ReadPageKeys() {
  if (WasKeyPressed(kSlotLeft, 1)) return -1;
  if (WasKeyPressed(kSlotRight, 1)) return 1;
  return 0;
}

int TurnPage(int page, int last, int step) {
  // With last 0 or below, every call answers page 0. A step past either end lands on the other
  // end: with last 3, page 0 and step -1 give 3, and page 3 and step 1 give 0.
  if (last <= 0) return 0;
  page += step;
  if (page < 0) page = last;
  if (page > last) page = 0;
  return page;
}
