// One-line notices and simple dialogs.
#pragma once

void ShowNotice(const char* text);  // closes on a click, Enter or after 200 frames
int AskYesNo(const char* text);     // 1 yes, 0 no
