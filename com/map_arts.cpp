#include "com/map_arts.h"

#include <cstdint>

#include "frame/globals.h"
#include "model/record_ids.h"
#include "strategy/field_actions.h"

namespace {

// Below half Hp, or Ap below half of MaxAp (rounded down).
int NeedsRest(const CharacterState& s) {
  return static_cast<int64_t>(s.Hp) * 100 < static_cast<int64_t>(s.MaxHp) * 50 ||
         s.Ap < s.MaxAp / 2;
}

}  // namespace

int HealMembersWithRp(int division) {
  if (SceneId != 1 || !IsDivisionId(division)) return 0;
  Division& d = Divisions[division];
  int healed = 0;
  for (int slot = 0; slot < kDivisionMembers && d.Rp >= 1; slot++) {
    int m = d.Members[slot];
    if (!IsCharacterId(m)) continue;
    int nature = CharacterProfiles[m].Nature;
    if (nature == 2 || nature == 3 || !NeedsRest(CharacterStates[m])) continue;
    HealMember(division, slot);
    healed = 1;
  }
  return healed;
}

// TODO(stub): members and division items use no arts on the map yet.
int UseMemberArt(int division, int purpose) {
  (void)division;
  (void)purpose;
  return 0;
}
int UseDivisionItemArt(int division, int purpose) {
  (void)division;
  (void)purpose;
  return 0;
}
