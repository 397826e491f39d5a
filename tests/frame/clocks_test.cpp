/*
 * Tests the play clock and music position on the headless backend: TickClocks counts a play second
 * only when the wall-clock second has changed, carries it into minutes and hours with 999-hour
 * caps on the play and total counts, and moves the music position every frame, wrapping at the
 * track length.
 */
#include <string>

#include "frame_fixture.h"

namespace {

class ClockTest : public HeadlessTest {
 protected:
  // Resetting after start-up gives each case a zeroed play clock tied to the current wall-clock
  // second.
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless();
    ResetPlayClock();
  }
};

TEST_F(ClockTest, ResetTakesTheWallClockSecond) {
  Sleep(7000);
  ResetPlayClock();
  EXPECT_EQ(PlayClock.LastSecond, 7);
  EXPECT_EQ(PlayClock.Hours, 0);
  EXPECT_EQ(PlayClock.Seconds, 0);
  EXPECT_EQ(PlayClock.InUse, 1);
}

TEST_F(ClockTest, AdvancesOnlyWhenTheWallClockSecondChanges) {
  // 20 frames of 40 ms reach 800 ms, still second 0; 200 ms more reaches 1000 ms, so the second
  // changes.
  for (int i = 0; i < 20; ++i) {  // 20 frames within one second
    Sleep(40);
    TickClocks();
  }
  EXPECT_EQ(PlayClock.Seconds, 0);
  Sleep(200);
  TickClocks();
  EXPECT_EQ(PlayClock.Seconds, 1);
  EXPECT_EQ(PlayClock.Year, 2000);  // the headless clock starts 2000-01-01
  EXPECT_EQ(PlayClock.Month, 1);
  EXPECT_EQ(PlayClock.Day, 1);
}

TEST_F(ClockTest, BoundariesAndCaps) {
  struct Case {
    const char* name;
    int hours, minutes, seconds, totalHours, totalMinutes;
    int wantHours, wantMinutes, wantSeconds, wantTotalHours, wantTotalMinutes;
  };
  // For example, in "total hours capped" one more total minute after 999:59 wraps the minutes to 0
  // but keeps the hours at 999.
  const Case cases[] = {
      {"plain second", 0, 0, 5, 0, 0, 0, 0, 6, 0, 0},
      {"minute", 0, 10, 59, 0, 3, 0, 11, 0, 0, 4},
      {"hour", 4, 59, 59, 2, 59, 5, 0, 0, 3, 0},
      {"play hours capped", 999, 59, 59, 10, 0, 999, 0, 0, 10, 1},
      {"total hours capped", 1, 0, 59, 999, 59, 1, 1, 0, 999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayClock.Hours = c.hours;
    PlayClock.Minutes = c.minutes;
    PlayClock.Seconds = c.seconds;
    SystemRecord.TotalHours = c.totalHours;
    SystemRecord.TotalMinutes = c.totalMinutes;
    Sleep(1000);
    TickClocks();
    EXPECT_EQ(PlayClock.Hours, c.wantHours);
    EXPECT_EQ(PlayClock.Minutes, c.wantMinutes);
    EXPECT_EQ(PlayClock.Seconds, c.wantSeconds);
    EXPECT_EQ(SystemRecord.TotalHours, c.wantTotalHours);
    EXPECT_EQ(SystemRecord.TotalMinutes, c.wantTotalMinutes);
  }
}

TEST_F(ClockTest, PlayHoursStayAt999WhileMinutesCount) {
  PlayClock.Hours = 999;
  PlayClock.Minutes = 58;
  // 180 seconds from 999:58 pass minutes 59 and 0 to reach minute 1, adding three total minutes.
  for (int i = 0; i < 180; ++i) {
    Sleep(1000);
    TickClocks();
  }
  EXPECT_EQ(PlayClock.Hours, 999);
  EXPECT_EQ(PlayClock.Minutes, 1);
  EXPECT_EQ(SystemRecord.TotalMinutes, 3);
}

TEST_F(ClockTest, MusicPositionWrapsAtTheTrackLength) {
  MusicState.CurrentTrack = 0;  // 1100 units
  MusicState.Position = 0;
  // Each frame adds 40, so 27 frames reach 1080, and the 28th would reach 1120, past 1100, so it
  // wraps to 0.
  for (int i = 0; i < 27; ++i) TickClocks();
  EXPECT_EQ(MusicState.Position, 1080);
  TickClocks();
  EXPECT_EQ(MusicState.Position, 0);

  MusicState.CurrentTrack = 40;  // no such track: wraps every frame
  TickClocks();
  EXPECT_EQ(MusicState.Position, 0);
  MusicState.CurrentTrack = 17;
  TickClocks();
  EXPECT_EQ(MusicState.Position, 40);
}

}  // namespace
