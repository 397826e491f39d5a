// The confrontation set-up: a battle-start scene's two speakers leading
// divisions side by side on the field, ready for the attack set-up's clicks.
#include <cstdio>
#include <cstdlib>

#include "frame/globals.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "story/confrontations.h"
#include "tools/headless/story_steps.h"
#include "tools/headless/test_scenes.h"

namespace {

int gScene = 0;

// Makes the character lead a division standing by in his base: his own,
// with him moved to slot 0, or a new one of him alone. The division, or 0.
int LeadDivision(int c) {
  CharacterState& s = CharacterStates[c];
  int d = s.Division;
  if (IsDivisionId(d) && IsDivisionMember(d, c)) {
    Division& v = Divisions[d];
    int slot = s.DivisionSlot;
    if (slot != 0) {
      int leader = v.Members[0];
      v.Members[0] = c;
      v.Members[slot] = leader;
      CharacterStates[leader].DivisionSlot = slot;
      s.DivisionSlot = 0;
    }
    if (v.Status == kDivisionOnMap) {
      MapCells[v.Cell].Division = 0;
      v.Status = kDivisionInBase;
      v.Cell = IsBaseId(v.HomeBase) ? Bases[v.HomeBase].Cell : s.Cell;
    }
    return v.Status == kDivisionInBase ? d : 0;
  }
  d = FindFreeDivisionSlot();
  if (d == 0 || !IsBaseId(s.Base)) return 0;
  Division& v = Divisions[d];
  v.Members[0] = c;
  v.Country = s.Country;
  v.HomeBase = s.Base;
  v.Cell = Bases[s.Base].Cell;
  v.Status = kDivisionInBase;
  s.Division = d;
  s.DivisionSlot = 0;
  return d;
}

}  // namespace

bool ParseConfrontStep(const char* args) {
  char* end = nullptr;
  long k = std::strtol(args, &end, 10);
  if (end == args || *end != 0 || k < 1 || k > kConfrontationCount) return false;
  gScene = static_cast<int>(k);
  return true;
}

void RunConfrontStep() {
  int scenario = 0, player = 0, pa = 0, pb = 0;
  ConfrontationSetting(gScene, &scenario, &player, &pa, &pb);
  if (!StartStoryGame(scenario, player)) return;
  int a = FindCharacterByPersonalId(pa), b = FindCharacterByPersonalId(pb);
  int da = a > 0 ? LeadDivision(a) : 0, db = b > 0 ? LeadDivision(b) : 0;
  int cell = da > 0 ? FindOpenPlainPair(Divisions[da].Cell) : 0;
  if (da == 0 || db == 0 || cell == 0) {
    std::fprintf(stderr, "confront: scene %d's speakers cannot be placed\n", gScene);
    QuitFlag = 1;
    return;
  }
  PlaceAttackPair(da, db, cell);
  RecountCountryResources(1);
}
