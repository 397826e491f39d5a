// The scripted fighters' art steps (operation modes 19..22): the battle runs
// them, the generator names the fighters they make arts reachable for.
#pragma once

constexpr int kLastScriptStep = 11;

// The art of a script step of modes 19..22: the art, -1 defend, 0 none.
int ScriptedArt(int mode, int step);

// The modes a fighter starting in the mode runs through as his Hp falls.
// Returns the count written to phases (at most 4).
int ScriptedPhases(int mode, int phases[4]);
