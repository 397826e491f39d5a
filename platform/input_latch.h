// Keys and mouse buttons as the backends report them. A press that starts
// and ends between two pumps still reads as down until the next pump, so a
// quick tap is never lost between frames.
#pragma once

#include <cstring>

class InputLatch {
 public:
  // Start of a pump: presses already shown for a frame are let go.
  void BeginPump() {
    std::memset(latchedKeys_, 0, sizeof latchedKeys_);
    latchedButtons_ = 0;
  }

  void KeyDown(int code) {
    heldKeys_[code & 255] = 1;
    latchedKeys_[code & 255] = 1;
  }
  void KeyUp(int code) { heldKeys_[code & 255] = 0; }
  void ButtonDown(int bits) {
    heldButtons_ |= bits;
    latchedButtons_ |= bits;
  }
  void ButtonUp(int bits) { heldButtons_ &= ~bits; }

  // Focus lost: nothing counts as held any more.
  void ReleaseAll() {
    std::memset(heldKeys_, 0, sizeof heldKeys_);
    heldButtons_ = 0;
    BeginPump();
  }

  int IsKeyDown(int code) const {
    return (heldKeys_[code & 255] | latchedKeys_[code & 255]) ? 1 : 0;
  }
  int Buttons() const { return heldButtons_ | latchedButtons_; }

 private:
  unsigned char heldKeys_[256] = {};
  unsigned char latchedKeys_[256] = {};
  int heldButtons_ = 0;
  int latchedButtons_ = 0;
};
