// The screens of the screen bench (bench/screen_bench.cpp), shared with the
// test that checks each script reaches the screen it names.
#pragma once

#include "frame/main_loop.h"

struct BenchScreen {
  const char* name;    // the row's name: BM_Screen/NAME, or BM_SetUpScreen/NAME
  const char* script;  // headless script; timing starts when it has run
  SceneHandler setUp;  // takes the title's place, or nullptr
};

extern const BenchScreen kBenchScreens[];
extern const int kBenchScreenCount;
