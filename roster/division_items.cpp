#include "roster/division_items.h"

#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/window.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/lists.h"

int DrawDivisionItemsPanel(int division, int x, int y, int mode) {
  DrawWindowFrame(x, y, 190, 245, -1);
  DrawColoredText(x + 15, y + 15, "Item", 255, 255, 255, NormalFont);
  DrawWindowFrame(x, y + 245, 120, 45, -1);
  if (!IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  int hovered = 0;
  for (int slot = 0; slot < kDivisionUsedItemSlots; slot++) {
    const int ry = y + 35 + 20 * slot;
    const int item = DivisionItemSets[division].Slots[slot].ItemId;
    DrawSmallItemIcon(item, x + 10, ry - 6);
    int style = 2;
    if (mode == kItemsPanelOwnMenu) style = item <= 0 && d.Status != 1 ? 1 : 0;
    if (mode == kItemsPanelHandOver) style = item <= 0 ? 1 : 0;
    if (DrawTextItem(x + 35, ry, DivisionItemNameSets[division].Names[slot].Text, style))
      hovered = slot + 1;
  }
  if (DrawTextItem(x + 15, y + 260, "金", mode == kItemsPanelHandOver ? 0 : -1))
    hovered = kItemsPanelGold;
  const int country = CurrentCountry;
  const int gold =
      ScenarioState.QuestMode == 1 && IsCountryId(country) ? Countries[country].Fund : d.Gold;
  DrawColoredNumber(x + 45, y + 260, gold, 255, 255, 255, NormalFont);
  return hovered;
}
