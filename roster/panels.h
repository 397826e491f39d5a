// The information panels drawn for the entry under the pointer, and the
// division screens opened from the map.
#pragma once

#include <cstdint>

#include "model/item_record.h"

// The turn status bar at the bottom of the screen; always 0.
int DrawTurnStatusPanel(int unused);
// x, y of -1 put a panel on the side away from the pointer.
void DrawCountryPanel(int country, int x, int y);
void DrawMaterialStockPanel(int country, int x, int y);
// countries: up to 200 ids, 0 ends; state words 0 page, 1 last page, 2 link
// names. 1 when "前項(←)" is under the pointer, 2 "次項(→)", else 0.
int DrawRelationsPanel(int country, int x, int y, const int32_t* countries, const int32_t* state);
void DrawBasePanel(int base, int x, int y);
void DrawItemPanel(const char* name, const ItemRecord* item, int x, int y);
void DrawItemComparePanel(int x, int y, const ItemRecord* candidate, const ItemRecord* current);
void DrawSkillPanel(int character, int skill, int x, int y);
void DrawArtPanel(int art, int x, int y);
void DrawClassPanel(int cls, int x, int y);
// mode 0 shows the face of face slot 60; mode 2 a quarter of the cost.
void DrawCommonTypePanel(int type, int x, int y, int mode);
void DrawFormationCostPanel(int type, int x, int y, int count);
// The members of a division with their values; flag 0 leaves room for the
// base panel when the division stands on a base.
void DrawDivisionMemberList(int division, int x, int y, int flag);
// The letter of a division's map-art effect 1..10; "" for any other value.
const char* MapArtEffectLetter(int effect);
// The modal page of a division: members, items and, for the player's own,
// their commands (in the quest mode no member change, removal or move). 0,
// or 100 when an item took the division off the map or out of the dungeon.
int RunDivisionCommandMenu(int division);
// Set by the game at start-up: the map view keys, read each frame of the
// division command menu.
extern void (*MapViewKeysHook)();

// Where a panel given x or y of -1 stands for the pointer at (mx, my).
void PlaceCountryPanel(int mx, int my, int* x, int* y);
void PlaceBasePanel(int base, int mx, int my, int* x, int* y);
// The extra-effect text of an item or an art, as "name(H h/A a)".
void FormatExtraEffect(char (&out)[64], int kind, int hit, int amount);
// The item panel's name: a consumable's uses follow in brackets.
void ComposeItemPanelName(char (&out)[64], const char* name, const ItemRecord* item);
// "Lv:" shows only for levels 2 to 98.
int ShowsItemLevel(int level);
// The candidate's colour in the comparison: 0 equal (white), 1 worse (red),
// 2 better (cyan); a larger weight is worse, every other larger value better.
int CompareValueColour(int isWeight, int now, int then);
// Materials (1..29) that forming one character of the type needs.
void FormationNeed(int type, int (&need)[32]);
