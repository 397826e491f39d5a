#include <string>
#include <vector>

#include "frame_fixture.h"

namespace {

class InputTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless();
  }
};

// The watched inputs of the tables below.
enum Input { kLeft, kRight, kEnter, kSpace };

void SetInputDown(Input in, int down) {
  switch (in) {
    case kLeft:
      SetHeadlessMouse(100, 100, down ? kMouseLeft : 0);
      break;
    case kRight:
      SetHeadlessMouse(100, 100, down ? kMouseRight : 0);
      break;
    case kEnter:
      SetHeadlessKey(kKeyEnter, down);
      break;
    case kSpace:
      SetHeadlessKey(kKeySpace, down);
      break;
  }
}

int TestInput(Input in, int mode) {
  switch (in) {
    case kLeft:
      return WasMouseClicked(0, mode);
    case kRight:
      return WasMouseClicked(1, mode);
    case kEnter:
      return WasKeyPressed(kSlotEnter, mode);
    default:
      return WasKeyPressed(kSlotSpace, mode);
  }
}

const char* const kInputNames[] = {"left", "right", "Enter", "Space"};

// One frame: the device state, then UpdateInput, then the test, then the same
// test again in the same frame (a second mode-1 test never counts the press).
struct PressCase {
  const char* name;
  int buttons;  // 1: the left and right buttons, 0: Enter and Space
  int mode;
  std::vector<int> down;  // device state per frame
  std::vector<int> want;  // answer of the first test per frame
};

TEST_F(InputTest, PressSemantics) {
  const PressCase cases[] = {
      {"click held, once", 1, 1, {1, 1, 1, 0, 1}, {1, 0, 0, 0, 1}},
      {"click held, every frame", 1, 0, {1, 1, 1, 0, 1}, {1, 1, 1, 0, 1}},
      // A counted click blocks its button for the next frame even when
      // released at once; pressed again before a released frame it stays blocked.
      {"click released at once", 1, 1, {1, 0, 1, 0, 1}, {1, 0, 0, 0, 1}},
      {"key held, once", 0, 1, {1, 1, 1, 0, 1}, {1, 0, 0, 0, 1}},
      {"key held, every frame", 0, 0, {1, 1, 0, 1}, {1, 1, 0, 1}},
      // A key released at once is free again on the next frame.
      {"key released at once", 0, 1, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}},
  };
  for (const PressCase& c : cases) {
    for (Input in :
         c.buttons ? std::vector<Input>{kLeft, kRight} : std::vector<Input>{kEnter, kSpace}) {
      SCOPED_TRACE(std::string(c.name) + ", " + kInputNames[in]);
      ResetInputState();
      SetInputDown(in, 0);
      UpdateInput();
      for (size_t f = 0; f < c.down.size(); ++f) {
        SetInputDown(in, c.down[f]);
        UpdateInput();
        EXPECT_EQ(TestInput(in, c.mode), c.want[f]) << "frame " << f;
        EXPECT_EQ(TestInput(in, c.mode), c.mode == 1 ? 0 : c.want[f]) << "frame " << f << ", again";
      }
    }
  }
}

// Tests of one input in one frame, in order: a press counted in mode 1 is not
// counted again by a mode-1 test before the next UpdateInput; mode 0 still
// sees the input held; a test in mode 0 arms nothing.
struct SameFrameCase {
  const char* name;
  std::vector<int> modes;
  std::vector<int> want;
};

TEST_F(InputTest, OnePressCountsOnceInAFrame) {
  const SameFrameCase cases[] = {
      {"once, once, once", {1, 1, 1}, {1, 0, 0}},
      {"held, held, once, once", {0, 0, 1, 1}, {1, 1, 1, 0}},
      {"once, held, once", {1, 0, 1}, {1, 1, 0}},
  };
  for (Input in : {kLeft, kRight, kEnter, kSpace}) {
    for (const SameFrameCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + kInputNames[in]);
      ResetInputState();
      SetInputDown(in, 1);
      UpdateInput();
      for (size_t t = 0; t < c.modes.size(); ++t)
        EXPECT_EQ(TestInput(in, c.modes[t]), c.want[t]) << "test " << t;
      // The next frame, still down: blocked in mode 1, seen in mode 0.
      UpdateInput();
      EXPECT_EQ(TestInput(in, 1), 0);
      EXPECT_EQ(TestInput(in, 0), 1);
      // Released, then pressed again: counted once more.
      SetInputDown(in, 0);
      UpdateInput();
      EXPECT_EQ(TestInput(in, 1), 0);
      SetInputDown(in, 1);
      UpdateInput();
      EXPECT_EQ(TestInput(in, 1), 1);
      EXPECT_EQ(TestInput(in, 1), 0);
    }
  }
}

TEST_F(InputTest, ACountedPressLeavesTheOtherInputsAlone) {
  // Both buttons, Enter and Space down in one frame: counting one of them
  // blocks only that one.
  for (Input counted : {kLeft, kRight, kEnter, kSpace}) {
    SCOPED_TRACE(kInputNames[counted]);
    ResetInputState();
    SetHeadlessMouse(10, 10, kMouseLeft | kMouseRight);
    SetHeadlessKey(kKeyEnter, 1);
    SetHeadlessKey(kKeySpace, 1);
    UpdateInput();
    EXPECT_EQ(TestInput(counted, 1), 1);
    for (Input other : {kLeft, kRight, kEnter, kSpace}) {
      EXPECT_EQ(TestInput(other, 1), other == counted ? 0 : 1) << kInputNames[other];
    }
    UpdateInput();
    for (Input other : {kLeft, kRight, kEnter, kSpace}) {
      EXPECT_EQ(TestInput(other, 1), 0) << kInputNames[other];
      EXPECT_EQ(TestInput(other, 0), 1) << kInputNames[other];  // held tests still see it
    }
  }
}

TEST_F(InputTest, ClicksCountOnlyInsideTheScreen) {
  struct Point {
    int x, y, want;
  };
  const Point points[] = {{0, 0, 1},     {799, 599, 1}, {800, 300, 0},
                          {400, 600, 0}, {-1, 10, 0},   {10, -1, 0}};
  for (const Point& p : points) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    ResetInputState();
    SetHeadlessMouse(p.x, p.y, kMouseLeft);
    UpdateInput();
    EXPECT_EQ(WasMouseClicked(0, kClickHeld), p.want);
    EXPECT_EQ(WasMouseClicked(0, kClickOnce), p.want);
  }
}

TEST_F(InputTest, KeyTableAndUnboundSlots) {
  const std::pair<int, int> bound[] = {{0, 42},  {2, 57},  {3, 28},  {7, 203}, {10, 208}, {11, 2},
                                       {19, 10}, {20, 11}, {21, 44}, {25, 14}, {26, 12},  {30, 33}};
  for (auto [slot, code] : bound) EXPECT_EQ(KeySlots[slot].KeyCode, code) << "slot " << slot;
  int boundCount = 0;
  for (const KeySlot& k : KeySlots) boundCount += k.KeyCode != 0;
  EXPECT_EQ(boundCount, 30);
  EXPECT_EQ(KeySlots[6].KeyCode, 0);
  for (int code = 1; code < 256; ++code) SetHeadlessKey(code, 1);
  UpdateInput();
  EXPECT_EQ(WasKeyPressed(6, 0), 0);
  EXPECT_EQ(WasKeyPressed(49, 0), 0);
  EXPECT_EQ(WasKeyPressed(50, 0), 0);  // outside the table
  EXPECT_EQ(WasKeyPressed(-1, 0), 0);
}

TEST_F(InputTest, MoveMouseUnlessForbidden) {
  MoveMouse(120, 130);
  EXPECT_EQ(MousePosition[0], 120);
  EXPECT_EQ(MousePosition[1], 130);
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 130);

  Settings.MouseMoveOff = 1;
  MoveMouse(300, 310);
  EXPECT_EQ(MousePosition[0], 120);
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 120);
}

TEST_F(InputTest, RollRandomStaysInRange) {
  SeedRandomUpTo(1234);
  int seen[4] = {};
  for (int i = 0; i < 400; ++i) {
    int r = RollRandom(3);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 3);
    ++seen[r];
  }
  for (int v : seen) EXPECT_GT(v, 0);
  EXPECT_EQ(RollRandom(0), 0);
}

}  // namespace
