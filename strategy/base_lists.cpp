/*
 * Builds and runs the lists of one base. The row builders fill arrays of list rows from the global
 * division and character tables, with the id in word 0 and a grey flag in word 1, and end each
 * array with an all-zero row. The Show functions loop through list screen, chosen entry's screen
 * and a rebuilt list until nothing is chosen.
 */
#include "strategy/base_lists.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/character_detail.h"
#include "roster/panels.h"

// A division is listed only when it is standing by in the base, on the base's cell and homed
// there. At most kDivisionRows - 3 rows are written before the zero end row.
int BuildBaseDivisionRows(int base, int32_t (*rows)[kListRowWords], int mode) {
  int n = 0;
  if (IsBaseId(base)) {
    for (int d = 1; d <= kMaxDivisionId && n < kDivisionRows - 3; d++) {
      const Division& v = Divisions[d];
      if (v.Status != kDivisionInBase || v.Cell != Bases[base].Cell || v.HomeBase != base) continue;
      std::memset(rows[n], 0, sizeof rows[n]);
      rows[n][0] = d;
      // Word 1 greys a row only in mode 1, and only when the division has acted.
      rows[n][1] = mode == 1 && v.Acted > 0 ? 1 : 0;
      n++;
    }
  }
  // The end row is written even for a bad base id, which gives an empty list.
  std::memset(rows[n], 0, sizeof rows[n]);
  return n;
}

int BuildBaseCharacterRows(int base, int32_t (*rows)[kListRowWords]) {
  int n = 0;
  if (IsBaseId(base)) {
    // The uniques first, then the commons.
    for (int pass = 0; pass < 2; pass++) {
      // Stopping at kCharacterListCapacity - 1 rows leaves room for the zero end row.
      for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
        const CharacterState& s = CharacterStates[c];
        if (s.Country <= 0 || s.Cell != Bases[base].Cell || s.Base != base) continue;
        // Characters of kind 3 are taken only in the second pass.
        if ((CharacterProfiles[c].Kind == 3) != (pass == 1)) continue;
        std::memset(rows[n], 0, sizeof rows[n]);
        rows[n][0] = c;
        n++;
      }
    }
  }
  std::memset(rows[n], 0, sizeof rows[n]);
  return n;
}

namespace {

// Runs a list until nothing is chosen: the chosen entry's screen, then the
// list again with fresh rows; the pointer goes back where it was at the end.
template <typename Build, typename Run, typename Open>
void RunBaseListLoop(int startX, int startY, Build build, Run run, Open open) {
  // The pointer's position on entry is where it is put back once the loop ends.
  int backX = MousePosition[0], backY = MousePosition[1];
  if (Settings.MouseMoveOff != 1) MoveMouse(startX, startY);
  ListState state{};
  for (;;) {
    build();
    int chosen = run(&state);
    // A choice below 1, or a quit, ends the loop before any screen opens.
    if (chosen < 1 || QuitFlag == 1) break;
    int x = MousePosition[0], y = MousePosition[1];
    open(chosen);
    if (Settings.MouseMoveOff != 1) MoveMouse(x, y);
    if (QuitFlag == 1) break;
    Sleep(30);
  }
  MoveMouse(backX, backY);
}

}  // namespace

void ShowBaseDivisionList(int base) {
  // The rows are static, so they persist between calls, but they are rebuilt before every showing.
  static ListEntry rows[kDivisionRows];
  RunBaseListLoop(
      30, 40, [&] { BuildBaseDivisionRows(base, rows, 0); },
      [&](ListState* state) { return RunDivisionListScreen(rows, state); },
      [](int division) { RunDivisionCommandMenu(division); });
}

void ShowBaseCharacterList(int base) {
  static ListEntry rows[kCharacterListCapacity + 2];
  RunBaseListLoop(
      10, 30, [&] { BuildBaseCharacterRows(base, rows); },
      [&](ListState* state) { return RunCharacterListScreen(rows, state); },
      [](int character) { RunCharacterDetailScreen(character, 0); });
}
