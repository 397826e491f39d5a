// The information panels drawn for the entry under the pointer and the
// division screens opened from the map.
#pragma once

// The bottom status panel of the turn; always 0.
int DrawTurnStatusPanel(int unused);
// x, y of -1, -1 put a panel on the side away from the pointer.
void DrawBasePanel(int base, int x, int y);
void DrawDivisionMemberList(int division, int x, int y, int mode);
void RunDivisionCommandMenu(int division);
// The country panel: name, sovereign, resources and strength.
void DrawCountryPanel(int country, int x, int y);

struct ItemName;
struct ItemRecord;
// The panel of one item (name, type, level, price, attack, defence, weight).
void DrawItemPanel(const ItemName* name, const ItemRecord* item, int x, int y);
// The 22 material names with the country's stock.
void DrawMaterialStockPanel(int country, int x, int y);
