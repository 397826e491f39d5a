#include "model/scripted_arts.h"

namespace {

// Arts of modes 19/20, 21 and 22 by step; -1 defends.
constexpr int kScripts[3][kLastScriptStep + 1] = {
    {194, 9, 199, 202, 176, 180, 201, 202, 2, 199, 179, -1},
    {194, 194, 2, 199, 176, 199, 202, 203, 201, -1, 200, -1},
    {200, 201, 176, 199, 2, 203, 202, 105, 201, -1, 26, 206}};

}  // namespace

int ScriptedArt(int mode, int step) {
  if (mode < 19 || mode > 22 || step < 0 || step > kLastScriptStep) return 0;
  return kScripts[mode <= 20 ? 0 : mode - 20][step];
}

int ScriptedPhases(int mode, int phases[4]) {
  int n = 0;
  if (mode == 19) phases[n++] = 19;
  // Mode 20 turns into 21 below 90 % Hp, and 21 into 22 below 60 %.
  if (mode == 20) phases[n++] = 20;
  if (mode == 20 || mode == 21) phases[n++] = 21;
  if (mode >= 20 && mode <= 22) phases[n++] = 22;
  return n;
}
