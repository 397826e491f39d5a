// The turn scheduler.
#pragma once

void ScheduleNextTurn();  // scene 2: one step per call
