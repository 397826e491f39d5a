/*
 * Handles choosing a destination base for a character, moving a character there, and dismissing a
 * character. ChooseDestinationBase lists every map-placed base owned by the current country, marks
 * the character's present base as held, points the mouse at the character (or the sovereign) and
 * runs the base chooser. MoveCharacterToBase keeps the per-base counters in step through CountMove
 * and carries the character's whole division along. DismissCharacter disbands a division the
 * character leads, then deletes or detaches the character and recounts the country's resources.
 */
#include "roster/personnel.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/menu.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/base_pickers.h"
#include "roster/roster_rules.h"

namespace {

constexpr int kDismissalStatistic = 5;

// The source count is lowered only while above zero, so it never goes negative; an invalid id on
// either side, such as base 0, is skipped.
void CountMove(int32_t Base::*count, int from, int to) {
  if (IsBaseId(from) && Bases[from].*count > 0) Bases[from].*count -= 1;
  if (IsBaseId(to)) Bases[to].*count += 1;
}

}  // namespace

int ChooseDestinationBase(int character) {
  static ListEntry entries[kBaseTableCapacity];
  static int32_t marks[kMapCellRows];
  std::memset(entries, 0, sizeof entries);
  std::memset(marks, 0, sizeof marks);
  int acting = CurrentCountry;
  int held = IsCharacterId(character) ? CharacterStates[character].Base : 0;
  int n = 0;
  for (int b = 1; b <= kMaxBaseId && n < kBaseTableCapacity; b++) {
    const Base& base = Bases[b];
    if (base.Cell <= 0 || !IsMapCell(base.Cell) || base.Owner != acting || !IsCountryId(acting)) {
      continue;
    }
    entries[n][0] = b;
    if (b == held) entries[n][2] = 1;
    marks[base.Cell] = b == held ? kMarkHeld : kMarkPickable;
    n++;
  }
  int sovereign = IsCountryId(acting) ? Countries[acting].Sovereign : 0;
  int from = IsCharacterId(character) ? character : sovereign;
  if (IsCharacterId(from)) PointMouseAtCell(CharacterStates[from].Cell, 1);
  ListState state{};
  state.Words[4] = 1;
  return RunBaseChooser(entries, marks, &state, 1);
}

void MoveCharacterToBase(int character, int base) {
  if (!IsCharacterId(character) || !IsBaseId(base) || !IsMapCell(Bases[base].Cell)) return;
  CharacterState& s = CharacterStates[character];
  // The old base is kept because every counter move below needs it after s.Base is overwritten.
  int old = s.Base;
  CountMove(&Base::CharacterCount, old, base);
  CountMove(&Base::HomeCharacterCount, old, base);
  s.Base = base;
  s.Cell = Bases[base].Cell;
  int d = s.Division;
  if (!IsDivisionId(d)) {
    // Only a character outside any division counts as free at a base.
    CountMove(&Base::FreeCharacterCount, old, base);
    return;
  }
  Division& v = Divisions[d];
  v.Cell = Bases[base].Cell;
  v.HomeBase = base;
  CountMove(&Base::DivisionCount, old, base);
  CountMove(&Base::HomeDivisionCount, old, base);
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    int m = v.Members[slot];
    // Members already at the base, and the mover, are skipped so their base counts are not moved
    // twice.
    if (!IsCharacterId(m) || m == character || CharacterStates[m].Base == base) continue;
    CountMove(&Base::CharacterCount, CharacterStates[m].Base, base);
    CountMove(&Base::HomeCharacterCount, CharacterStates[m].Base, base);
    CharacterStates[m].Base = base;
    CharacterStates[m].Cell = Bases[base].Cell;
  }
}

void DismissCharacter(int character) {
  if (!IsCharacterId(character)) return;
  CharacterState& s = CharacterStates[character];
  // Only counted when the player's country id is positive.
  if (s.Country == ScenarioState.PlayerCountry && s.Country > 0) {
    ScenarioState.PlayStatistics[kDismissalStatistic]++;
  }
  int d = s.Division;
  int leads = IsDivisionId(d) && Divisions[d].Members[0] == character;
  if (leads) DisbandDivision(d);
  if (CharacterProfiles[character].Kind == 3) {
    DeleteCharacter(character);
  } else {
    // Read again, since the disband above may have changed s.Division.
    d = s.Division;
    if (IsDivisionId(d) && IsMemberSlot(s.DivisionSlot) &&
        Divisions[d].Members[s.DivisionSlot] == character) {
      Divisions[d].Members[s.DivisionSlot] = 0;
    }
    s.Division = 0;
    s.DivisionSlot = 0;
    // The country is saved before it is cleared.
    s.FormerCountry = s.Country;
    s.Country = 0;
  }
  RecountCountryResources(1);
}
