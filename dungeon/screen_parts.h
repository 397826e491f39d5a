// The dungeon screen's furniture: the bar, the party panel, the choice of a
// member, a member's speech, the camp menu and the frame pump.
#pragma once

void DrawDungeonBar();
// The floor label of the bar: "B" (when shown) at BX, the number at
// NumberX and "F" at FX, all at y 563.
struct FloorLabel {
  int ShowB, BX, Number, NumberX, FX;
};
FloorLabel DungeonFloorLabel(int floor, int questMode);
// Loads the division's six members' faces into face slots 20..25.
int LoadDivisionFaces(int division);
// Draws the member boxes (side 0 left, others right; x is not read) and
// answers 100 + slot of the box under the pointer, else hover; hover -1
// tests no box. greyDowned 1 darkens downed members, who take no hover.
int DrawDivisionPanel(int division, int x, int side, int hover, int greyDowned);
// The member the player clicks, -1 when he leaves with a right click.
int ChooseDungeonMember(const char* prompt, int greyDowned);
// The member's situation line beside his box until the player reacts.
void ShowPartySpeech(int character, int situation);
// Test hook: when set, ShowPartySpeech hands its arguments to it instead.
extern void (*PartySpeechHook)(int character, int situation);
// Set by the game at start-up: the save and load screen (mode 0 save, 1
// load; 1 when a game was loaded) and the settings screen of the camp menu.
extern int (*RunSaveLoadScreenHook)(int mode);
extern void (*RunSettingsScreenHook)();
void RunCampMenu();  // the right click's menu of the dungeon screen
// The mini-map, the bar and the party panel (no hover) over the scene.
void DrawDungeonOverlay();
// A label box whose whole area answers the pointer; 1 when hovered.
int DrawDungeonButton(const char* text, int x, int y, int greyed);
