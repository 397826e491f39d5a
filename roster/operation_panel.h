// A character's battle settings panel: operation mode, item use and target
// policy, shown over a battle or from a division's commands.
#pragma once

// Hover codes of the panel.
constexpr int kPanelModeButton = 20;  // 20..25: the modes 0..5
constexpr int kPanelItemUse = 30;
constexpr int kPanelTargetPolicy = 31;

// 1 when the character may be put in the manual mode: the quest mode, a
// division led by its country's sovereign, every member manual, or its leader.
int IsManualModeOffered(int character);
// The mode's short name ("操作" .. "特殊"), "" for values without one.
const char* OperationModeName(int mode);
// Draws the panel at (x, y) and the hovered entry's help at (helpX, helpY);
// returns the hovered entry's code, 0 for none.
int DrawOperationModePanel(int character, int x, int y, int helpX, int helpY);
