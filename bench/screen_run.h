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
// Five runs of 300 frames; the median, the fastest and the spread are shown.
void TimeFrames(benchmark::internal::Benchmark* b);
