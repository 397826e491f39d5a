/*
 * Appends entries to the ending history, each stamped with the scenario's total turn.
 */
#include "frame/chronicle.h"

#include "frame/scenario_state.h"

ChronicleEntry Chronicle[kChronicleRows];

void AppendChronicleEntry(int kind, int subject) {
  // Takes the first free row of the 1000 shown; when all are used, row 1000 is overwritten each
  // time.
  int row = kChronicleShownRows;
  for (int i = 0; i < kChronicleShownRows; ++i) {
    if (Chronicle[i].Kind == 0) {
      row = i;
      break;
    }
  }
  ChronicleEntry& e = Chronicle[row];
  e = ChronicleEntry{};
  e.Kind = kind;
  e.Turn = ScenarioState.TotalTurn;
  e.Subject = subject;
}
