// The screen bench's runner, shared by the rows that time a whole program's
// frames.
#pragma once

#include <benchmark/benchmark.h>

#include "frame/main_loop.h"

// Runs the program until the script has brought it to the screen, then times
// its frames, each from one present to the next. A set-up, when given, takes
// the title's place.
void RunScreen(benchmark::State& state, const char* name, const char* script,
               SceneHandler setUp = nullptr);
// Between the two, presents are neither timed nor counted as warm-up: for a
// set-up that presents frames of its own, or works between two presents,
// before the frames meant to be timed. The resume's next present is the
// first one after it.
void HoldScreenTiming();
// The frames let pass before timing starts (TARNVEIL_BENCH_WARMUP, or 10).
int ScreenWarmUpFrames();
void ResumeScreenTiming();
// Five runs of 300 frames; the median, the fastest and the spread are shown.
void TimeFrames(benchmark::internal::Benchmark* b);
