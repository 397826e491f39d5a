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

// One frame: the device state, then UpdateInput, then the test.
struct PressCase {
  const char* name;
  int isKey;  // 1 Enter in slot 3, 0 the left button
  int mode;
  std::vector<int> down;  // device state per frame
  std::vector<int> want;  // answer per frame
};

TEST_F(InputTest, PressSemantics) {
  const PressCase cases[] = {
      {"click held, once", 0, 1, {1, 1, 1, 0, 1}, {1, 0, 0, 0, 1}},
      {"click held, every frame", 0, 0, {1, 1, 1, 0, 1}, {1, 1, 1, 0, 1}},
      // A counted click blocks its button for the next frame even when
      // released at once; pressed again before a released frame it stays blocked.
      {"click released at once", 0, 1, {1, 0, 1, 0, 1}, {1, 0, 0, 0, 1}},
      {"key held, once", 1, 1, {1, 1, 1, 0, 1}, {1, 0, 0, 0, 1}},
      {"key held, every frame", 1, 0, {1, 1, 0, 1}, {1, 1, 0, 1}},
      // A key released at once is free again on the next frame.
      {"key released at once", 1, 1, {1, 0, 1, 0, 1}, {1, 0, 1, 0, 1}},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetInputState();
    SetHeadlessKey(kKeyEnter, 0);
    SetHeadlessMouse(100, 100, 0);
    UpdateInput();
    for (size_t f = 0; f < c.down.size(); ++f) {
      if (c.isKey) {
        SetHeadlessKey(kKeyEnter, c.down[f]);
      } else {
        SetHeadlessMouse(100, 100, c.down[f] ? kMouseLeft : 0);
      }
      UpdateInput();
      int got = c.isKey ? WasKeyPressed(kSlotEnter, c.mode) : WasMouseClicked(0, c.mode);
      EXPECT_EQ(got, c.want[f]) << "frame " << f;
    }
  }
}

TEST_F(InputTest, BlockTakesEffectFromTheNextFrame) {
  SetHeadlessMouse(10, 10, kMouseRight);
  SetHeadlessKey(kKeySpace, 1);
  UpdateInput();
  EXPECT_EQ(WasMouseClicked(1, kClickOnce), 1);
  EXPECT_EQ(WasMouseClicked(1, kClickOnce), 1);  // same frame: still counts
  EXPECT_EQ(WasKeyPressed(kSlotSpace, 1), 1);
  EXPECT_EQ(WasKeyPressed(kSlotSpace, 1), 1);
  EXPECT_EQ(WasMouseClicked(0, kClickOnce), 0);  // the other button is not down
  UpdateInput();
  EXPECT_EQ(WasMouseClicked(1, kClickOnce), 0);
  EXPECT_EQ(WasKeyPressed(kSlotSpace, 1), 0);
  EXPECT_EQ(WasMouseClicked(1, kClickHeld), 1);  // held tests still see it
  EXPECT_EQ(WasKeyPressed(kSlotSpace, 0), 1);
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
