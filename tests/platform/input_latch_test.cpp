// The backends' input latch: a tap that begins and ends between two pumps
// reads as down for exactly one frame, for keys and both mouse buttons.
#include "platform/input_latch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// The key code every case below checks. kEnter + 1 is checked never to go down.
constexpr int kEnter = 28;

// Events of one pump, then what the frame after it reads.
struct Pump {
  // Applied to the latch after BeginPump. The two fields below are what the latch reports once the
  // events are in.
  std::function<void(InputLatch&)> events;
  int keyDown;  // Enter
  int buttons;
};

struct LatchCase {
  std::string name;
  std::vector<Pump> pumps;
};

TEST(InputLatchTest, PressesSeenInAPumpReadDownForThatFrame) {
  auto none = [](InputLatch&) {};
  auto tapKey = [](InputLatch& in) {
    in.KeyDown(kEnter);
    in.KeyUp(kEnter);
  };
  auto tapLeft = [](InputLatch& in) {
    in.ButtonDown(kMouseLeft);
    in.ButtonUp(kMouseLeft);
  };
  auto tapRight = [](InputLatch& in) {
    in.ButtonDown(kMouseRight);
    in.ButtonUp(kMouseRight);
  };
  LatchCase cases[] = {
      {"key tap", {{tapKey, 1, 0}, {none, 0, 0}}},
      {"left tap", {{tapLeft, 0, kMouseLeft}, {none, 0, 0}}},
      {"right tap", {{tapRight, 0, kMouseRight}, {none, 0, 0}}},
      {"both buttons tapped",
       {{[&](InputLatch& in) {
           tapLeft(in);
           tapRight(in);
         },
         0, kMouseLeft | kMouseRight},
        {none, 0, 0}}},
      {"held key stays down",
       {{[](InputLatch& in) { in.KeyDown(kEnter); }, 1, 0},
        {none, 1, 0},
        {[](InputLatch& in) { in.KeyUp(kEnter); }, 0, 0}}},
      {"held button released in a later pump",
       {{[](InputLatch& in) { in.ButtonDown(kMouseLeft); }, 0, kMouseLeft},
        {none, 0, kMouseLeft},
        {[](InputLatch& in) { in.ButtonUp(kMouseLeft); }, 0, 0}}},
      {"up, then down again in one pump",
       {{[](InputLatch& in) { in.KeyDown(kEnter); }, 1, 0},
        {[](InputLatch& in) {
           // An up and a new down in the same pump leave the key down for this frame and the next.
           in.KeyUp(kEnter);
           in.KeyDown(kEnter);
         },
         1, 0},
        {none, 1, 0}}},
      {"focus lost drops the held and the tapped",
       {{[&](InputLatch& in) {
           in.KeyDown(kEnter);
           tapLeft(in);
           // ReleaseAll clears the held key and also the button tap latched earlier in the same
           // pump, so nothing reads down.
           in.ReleaseAll();
         },
         0, 0},
        {none, 0, 0}}},
  };
  // Each case gets a fresh latch. Every pump begins with BeginPump, then its events, then the
  // reads, as a frame would see them.
  for (const LatchCase& c : cases) {
    InputLatch in;
    for (size_t p = 0; p < c.pumps.size(); p++) {
      in.BeginPump();
      c.pumps[p].events(in);
      EXPECT_EQ(in.IsKeyDown(kEnter), c.pumps[p].keyDown) << c.name << ", pump " << p;
      EXPECT_EQ(in.IsKeyDown(kEnter + 1), 0) << c.name << ", pump " << p;
      EXPECT_EQ(in.Buttons(), c.pumps[p].buttons) << c.name << ", pump " << p;
    }
  }
}

}  // namespace
