// Observation mode of tarnveil-headless: every country plays as a computer
// after the new game's set-up, the world is checked every round and a JSON
// report is written at the end.
#pragma once

#include <string>

struct ObserveOptions {
  bool Observe = false;  // --observe
  bool Armies = false;   // --armies
  int Rounds = 0;        // --rounds N; 0 = no limit
  std::string Report;    // --report FILE ("" = none)
};

// Hooks the scene handlers; call before RunProgram.
void InstallObserver(const ObserveOptions& options);
// Writes the report; the exit code to use (3 when an invariant broke), or
// code when nothing overrides it.
int FinishObserver(int code);
