// Test screens of the drawing kit, for the headless tool.
#pragma once

// Text in the five fonts, the seven blend types, frames, gauges and items.
// Runs until a click or Enter (or until the window closes).
void RunDrawingTestScreen();
// The dialogs one after another over a drawn backdrop: a notice, yes/no, a
// choice, the 20- and 30-entry pop-up menus, the number pad and the window
// colour dialog. Each waits for the player; the answers so far show on the
// backdrop's panel.
void RunDialogTestScreens();
