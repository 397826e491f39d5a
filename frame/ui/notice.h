// Notices and simple dialogs: modal loops over a frozen copy of the screen
// (or the live scene), closed by the player.
#pragma once

// One line over a frozen copy; closes on a click, Enter or after 200 frames.
void ShowNotice(const char* text);
// "<file>.datが壊れています" when a file is named, else `otherwise`.
void ShowBrokenSetNotice(const char* file, const char* otherwise);
// Test hook: when set, ShowNotice hands the text to it instead of showing it.
extern void (*NoticeHook)(const char* text);
// A wrapped text box ("@n" new line) over a frozen copy; same closing rules.
void ShowTextNotice(const char* text);
// Test hook: when set, ShowTextNotice hands the text to it instead.
extern void (*TextNoticeHook)(const char* text);
// The same box over the live scene, so effects keep running under it.
void ShowSceneNotice(const char* text);
// 1 yes ("はい", Enter), 0 no ("いいえ", Space, a right click).
int AskYesNo(const char* text);
// Test hook: when set, AskYesNo hands the text to it and answers what it returns.
extern int (*AskYesNoHook)(const char* text);
// 1 to 3 for the option clicked, 0 when cancelled. "0" marks an absent
// title or option.
int AskChoice(const char* title, const char* option1, const char* option2, const char* option3);
// Test hook: when set, AskChoice answers what it returns for the first two options.
extern int (*AskChoiceHook)(const char* option1, const char* option2);
// A gauge moving from start to start + delta over 20 frames; display only.
void AnimateValueChange(int start, int max, int delta, int r, int g, int b);
