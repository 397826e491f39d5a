// The class change screen.
#pragma once

// The player picks a new class for the character (mode 0 from the detail
// screen).
void RunClassChangeScreen(int character, int mode);
