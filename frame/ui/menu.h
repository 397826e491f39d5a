// Pop-up menus, the number pad, one-line text entry and the progress window.
#pragma once

#include <cstddef>
#include <cstdint>

// Menus open at the pointer. "0" marks an absent entry, which takes no row;
// the answer is the entry's position in the argument list, 0 when cancelled.
int RunPopupMenu(const char* e1, const char* e2 = "0", const char* e3 = "0", const char* e4 = "0",
                 const char* e5 = "0", const char* e6 = "0", const char* e7 = "0",
                 const char* e8 = "0", const char* e9 = "0", const char* e10 = "0",
                 const char* e11 = "0", const char* e12 = "0", const char* e13 = "0",
                 const char* e14 = "0", const char* e15 = "0", const char* e16 = "0",
                 const char* e17 = "0", const char* e18 = "0", const char* e19 = "0",
                 const char* e20 = "0");
int RunLongPopupMenu(const char* e1, const char* e2 = "0", const char* e3 = "0",
                     const char* e4 = "0", const char* e5 = "0", const char* e6 = "0",
                     const char* e7 = "0", const char* e8 = "0", const char* e9 = "0",
                     const char* e10 = "0", const char* e11 = "0", const char* e12 = "0",
                     const char* e13 = "0", const char* e14 = "0", const char* e15 = "0",
                     const char* e16 = "0", const char* e17 = "0", const char* e18 = "0",
                     const char* e19 = "0", const char* e20 = "0", const char* e21 = "0",
                     const char* e22 = "0", const char* e23 = "0", const char* e24 = "0",
                     const char* e25 = "0", const char* e26 = "0", const char* e27 = "0",
                     const char* e28 = "0", const char* e29 = "0", const char* e30 = "0");
// The same over an array of count entries (at most 20 or 30).
int RunPopupMenuEntries(const char* const* entries, int count);
int RunLongPopupMenuEntries(const char* const* entries, int count);

// The number pad: the number entered, from 0 to max, negative when the
// initial value was negative or the sign was switched.
int InputNumber(int initial, int max);

// One-line text entry into buffer (bufferSize bytes, at most maxLength of
// them text). Answers 1 when Enter is still held after the entry.
int InputTextBounded(char* buffer, int bufferSize, int maxLength);
template <size_t N>
int InputText(char (&buffer)[N], int maxLength) {
  return InputTextBounded(buffer, static_cast<int>(N), maxLength);
}

// The progress window's counters, set by its callers before the first call.
struct ProgressState {
  int32_t Step;       // steps done, the gauge's value
  int32_t Total;      // steps in all, the gauge's maximum
  int32_t Countdown;  // redraw throttle
  int32_t Reload;
  int32_t Decrement;
  int32_t Dots;  // 0..3 dots after the text
};
static_assert(sizeof(ProgressState) == 24);
extern struct ProgressState ProgressState;
constexpr int kProgressTextSize = 256;
extern char ProgressText[kProgressTextSize];

// Counts one step and redraws when the throttle allows; force 1 redraws at
// once without counting.
void ShowProgress(const char* text, int force);
