// The battle's menus: the status tables, the command menu with its orders,
// lists and target choice, the operation-mode dialog, the batch settings and
// the battle settings. Every menu redraws the live battle underneath.
#pragma once

#include <cstdint>

#include "model/item_record.h"

// Status tables: mode 0 narrow (500 wide), 1 and 2 wide (645) with the
// command column; x or y of -1 take the side's place. Returns 0.
int DrawBattleStatusTable(int x, int y, int side, int mode);
// Both sides' tables, the player's side (side) wide.
void DrawBattleStatusTables(int side);
// Measures the status tables' fixed small-font texts, part 0 the letters
// and part 1 the command column's labels: their glyphs (and the font's first
// use in a process, which is dear) then cost the first drawing nothing.
void MeasureStatusTableTexts(int part);
// The width of a table of a mode.
int StatusTableWidth(int mode);

// Item list states.
constexpr int kItemUsable = 0;
constexpr int kItemGreyed = 2;
// Whether the item can be used in battle by the unit's fighter (judged for its
// character, AP, level and SP): kItemUsable or kItemGreyed.
int BattleItemState(int unit, const ItemRecord& item);

// 1 when an art was chosen (command 0 with it), 0 when cancelled.
int RunArtSelectList(int unit);
// 1 when an item of the four equipment slots was chosen (command 2), 0 when cancelled.
int RunUnitItemList(int unit);
// Chooses and uses one division item of the side.
void RunDivisionItemMenu(int side);

// The command menu of the player's side; returns when the fighting starts or
// the battle has been decided.
void RunBattleCommandMenu(int side);
void RunActionSetupMenu(int side);
void RunUnitCommandMenu(int unit);
// 1 when a target was set (or none is needed), 0 when cancelled.
int ChooseCommandTarget(int unit);
// The chosen unit 1..12, 100 when the art takes no chosen target, 0 when cancelled.
int RunTargetSelect(int unit, int art);
constexpr int kTargetFlags = 20;
// flags[v] 0 when unit v may be chosen for the art, else 1.
void MarkSelectableTargets(int unit, int art, int32_t (&flags)[kTargetFlags]);
// 98 names and gauges of all fighters on, 99 off; 1..12 one on, 21..32 one off.
void ShowUnitNameGauges(int code);
// 1 when the side's division item can be used now (the "アイテム" button).
int CanUseDivisionItem(int side);

void RunOperationModeDialog(int unit);
void RunBatchSettingsMenu(int side);
void RunBattleSettingsMenu(int side);
// The batch settings' writing: the mode, item use and target policy for the
// division's members (the leader only when everyone is 1), skipping locked ones.
void ApplyBatchSettings(int division, int everyone, int mode, int itemUse, int policy);

// Test hook: when set, the round flow calls it in place of the command menu.
extern void (*CommandMenuHook)(int side);
