#include "roster/panels.h"

#include "frame/draw.h"
#include "frame/ui/window.h"
#include "model/item_record.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

// TODO(stub): the status panel lands with the information panels.
int DrawTurnStatusPanel(int unused) {
  (void)unused;
  return 0;
}

// TODO(stub): the base panel lands with the information panels.
void DrawBasePanel(int base, int x, int y) {
  (void)base;
  (void)x;
  (void)y;
}

// TODO(stub): the member panel lands with the information panels.
void DrawDivisionMemberList(int division, int x, int y, int mode) {
  (void)division;
  (void)x;
  (void)y;
  (void)mode;
}

// TODO(stub): the division command menu; closes at once.
void RunDivisionCommandMenu(int division) { (void)division; }
// TODO(stub): the country panel lands with the information panels.
void DrawCountryPanel(int country, int x, int y) {
  (void)country;
  (void)x;
  (void)y;
}

// TODO(stub): the item panel's skill, arts and stat rows land with the
// information panels; name, type, level, price and the main values are shown.
void DrawItemPanel(const ItemName* name, const ItemRecord* item, int x, int y) {
  if (name == nullptr || item == nullptr) return;
  const ItemDefinition& d = ItemDefinitionOf(item->ItemId);
  DrawWindowFrame(x, y, 275, 125, -1);
  DrawTextItem(x + 15, y + 15, name->Text, -1);
  int type = d.Type >= 0 && d.Type < kItemTypeNameCount ? d.Type : 0;
  DrawTextItem(x + 15, y + 35, ItemTypeNames[type].Text, -1);
  DrawTextItem(x + 140, y + 35, "Lv", -1);
  DrawNumberItem(x + 165, y + 35, d.Level, -1);
  DrawTextItem(x + 15, y + 55, "At", -1);
  DrawNumberItem(x + 40, y + 55, item->At, -1);
  DrawTextItem(x + 90, y + 55, "Df", -1);
  DrawNumberItem(x + 115, y + 55, item->Df, -1);
  DrawTextItem(x + 165, y + 55, "Wt", -1);
  DrawNumberItem(x + 190, y + 55, item->Wt, -1);
  DrawTextItem(x + 15, y + 75, "Price", -1);
  DrawNumberItem(x + 70, y + 75, d.Price, -1);
  if (item->Uses > 0) {
    DrawTextItem(x + 140, y + 75, "Use", -1);
    DrawNumberItem(x + 175, y + 75, item->Uses, -1);
  }
  DrawTextItem(x + 15, y + 95, ItemHelpTexts[IsItemId(item->ItemId) ? item->ItemId : 0].Text, -1);
}

void DrawMaterialStockPanel(int country, int x, int y) {
  int c = country >= 0 && country < kCountryRows ? country : 0;
  DrawWindowFrame(x, y, 170, 365, -1);
  for (int m = 1; m <= 22; m++) {
    int row = y + 10 + 15 * (m - 1);
    DrawTextItem(x + 12, row, MaterialNames[m].Text, -1);
    DrawNumberItem(x + 125, row, MaterialStocks[c].Amounts[m], -1);
  }
}
