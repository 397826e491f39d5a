// Test screens of the drawing kit, for the headless tool.
#pragma once

// Text in the five fonts, the seven blend types, frames, gauges and items.
// Runs until a click or Enter (or until the window closes).
void RunDrawingTestScreen();
