#include "com/formation.h"

#include <cstring>

#include "com/com_turn.h"
#include "com/garrisons.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/division_formation.h"
#include "roster/role_fitness.h"
#include "strategy/organise.h"

namespace {

constexpr int kCommonKind = 3;
constexpr int kLeaderSkills[3] = {35, 51, 84};

struct BandList {
  int draw;  // RollRandom(draw) / 100 picks the first band tried
  int count;
  int bands[9];
};
const BandList kBandLists[3] = {
    {899, 9, {2, 3, 4, 5, 6, 7, 9, 10, 11}},
    {699, 7, {0, 3, 7, 8, 9, 10, 11}},
    {599, 6, {1, 2, 4, 5, 6, 7}},
};

int LeaderScore(int id) {
  int score = CharacterStates[id].Com;
  for (int skill : kLeaderSkills) {
    if (CountCharacterSkill(id, skill) > 0) score += 10;
  }
  return score;
}

// Front row for slots 1 and 2, back row for 3 and 4.
int RoleOfSlot(int slot) { return slot <= 2 ? kRoleFront : kRoleBack; }

int IsDefinedType(int id) { return IsTemplateId(id) && CommonTemplates[id].BaseLevel > 0; }

void SetLeaderPosition(int leader) {
  if (IsCharacterId(leader))
    CharacterStates[leader].Position = IsFitForDivisionRole(leader, kRoleFront) ? 1 : 6;
}

}  // namespace

namespace {

// The acting country's free characters standing by (in the base when one is
// given), in id order: the only ones a candidate search looks at.
struct StandbyList {
  int Ids[kMaxCharacterId];
  int Count = 0;
  void Gather(int country, int base) {
    Count = 0;
    for (int id = 1; id <= kMaxCharacterId; id++) {
      const CharacterState& s = CharacterStates[id];
      if (s.Status != 1 || s.Country != country || s.Division != 0) continue;
      if (base > 0 && s.Base != base) continue;
      Ids[Count++] = id;
    }
  }
};

int FindCandidateAmong(const StandbyList& standby, int group, int role, const TakenFlags& taken,
                       const int* members) {
  int country = CurrentCountry;
  int sovereign = Countries[country].Sovereign;
  int leaderCom = IsCharacterId(members[0]) ? CharacterStates[members[0]].Com : 0;
  int best = 0, bestScore = 0;
  int fit[kMaxCharacterId];
  int fits = 0;
  for (int k = 0; k < standby.Count; k++) {
    const int id = standby.Ids[k];
    const CharacterState& s = CharacterStates[id];
    if (taken[id] != 0) continue;
    if ((CharacterProfiles[id].Kind == kCommonKind) != (group == kCandidateCommons)) continue;
    if (role == kRoleLeader) {
      int score = LeaderScore(id);
      if (best == 0 || score > bestScore || (score == bestScore && RollRandom(1000) > 499)) {
        best = id;
        bestScore = score;
      }
      continue;
    }
    if (id == sovereign) continue;
    if (group == kCandidateOthers && (s.Com > leaderCom || s.Com > s.Level * 65 / 100 + 20))
      continue;
    if (IsFitForDivisionRole(id, role)) fit[fits++] = id;
  }
  if (role == kRoleLeader) return best;
  // Nobody qualifies: no draw.
  if (fits == 0) return 0;
  return fit[RollRandom(fits - 1)];
}

StandbyList Standby;

}  // namespace

int FindDivisionCandidate(int group, int role, const TakenFlags& taken, int base,
                          const int* members) {
  if (!IsCountryId(CurrentCountry)) return 0;
  Standby.Gather(CurrentCountry, base);
  return FindCandidateAmong(Standby, group, role, taken, members);
}

int FindBandType(int country, int band) {
  if (band < 0 || band >= kClassBands) return 0;
  int low = band == 11 ? 126 : 10 * band + 1;
  int high = band == 11 ? 126 : 10 * band + 9;
  for (int id = high; id >= low; id -= 2) {
    // A row without a type would make a common of nothing.
    if (IsDefinedType(id) && CanOrganiseClass(country, id) == 1) return id;
  }
  return 0;
}

namespace {

// 0 while a hire leaves its recount to the caller.
int HireRecounts = 1;

// A hire whose recount is left to the caller's next one, which comes before
// anything reads or writes what a recount writes. 0 when nobody was hired.
int HireBeforeRecount(const int* members, int role, int base) {
  HireRecounts = 0;
  const int id = HireCommonForRole(members, role, base);
  HireRecounts = 1;
  return id;
}

// After a hire that left out its recount: 1 when the caller's next recount
// gives what both would, since this one would pin nothing the next counts
// from and tell the player's tables nothing; else the recount is made now,
// where the hire would have made it.
int RecountLeftToNext() {
  if (CurrentCountry != ScenarioState.PlayerCountry && CountInputsInRange()) return 1;
  RecountCountryResources(1);
  return 0;
}

}  // namespace

int CreateCommonOfClassBand(const int* members, int band, int role, int base) {
  (void)members;
  (void)role;
  int country = CurrentCountry;
  int type = FindBandType(country, band);
  if (type == 0) return 0;
  if (RollRandom(1000) > 699) {
    // The upgrade only when the band has it and the country holds its materials.
    int next = type + 1;
    if (IsDefinedType(next) && HasMaterialsForType(country, next)) type = next;
  }
  if (Countries[country].Fund < CommonTemplates[type].Cost) return 0;
  return HireRecounts ? CreateCommons(country, type, base, 1)
                      : CreateCommonsUncounted(country, type, base, 1);
}

int HireCommonForRole(const int* members, int role, int base) {
  int country = CurrentCountry;
  if (!IsCountryId(country) || role < 0 || role > 2) return 0;
  const Country& k = Countries[country];
  if (k.CharacterCount >= k.CharacterCap) return 0;
  int player = ScenarioState.PlayerCountry;
  if (country != player && IsCountryId(player)) {
    // Room kept for the player's own growth.
    int room = Countries[player].CharacterCap - Countries[player].CharacterCount;
    if (room >= 1900 - ScenarioState.ActiveCharacterCount) return 0;
  }
  const BandList& list = kBandLists[role];
  int first = list.bands[RollRandom(list.draw) / 100];
  int id = CreateCommonOfClassBand(members, first, role, base);
  for (int i = 0; i < list.count && id == 0; i++)
    id = CreateCommonOfClassBand(members, list.bands[i], role, base);
  return id;
}

int PickDivisionMembers(int* members, int* items, int mode, int base) {
  static TakenFlags taken;
  std::memset(taken, 0, sizeof taken);
  for (int i = 0; i < kFormationMembers; i++) members[i] = 0;
  for (int i = 0; i < kFormationItems; i++) items[i] = -1;
  if (!IsCountryId(CurrentCountry)) return 0;
  // Those standing by are gathered once: a hire adds only its new common, who
  // is taken at once, and changes no one else's standing.
  Standby.Gather(CurrentCountry, base);
  int leader = FindCandidateAmong(Standby, kCandidateOthers, kRoleLeader, taken, members);
  if (leader == 0)
    leader = FindCandidateAmong(Standby, kCandidateCommons, kRoleLeader, taken, members);
  if (leader == 0 && mode != 1) leader = HireCommonForRole(members, kRoleLeader, base);
  if (!IsCharacterId(leader)) return 0;
  members[0] = leader;
  taken[leader] = 1;
  int recountLeft = 0;
  for (int entry = 1; entry <= 4; entry++) {
    int role = RoleOfSlot(entry);
    int m = FindCandidateAmong(Standby, kCandidateOthers, role, taken, members);
    if (m == 0) m = FindCandidateAmong(Standby, kCandidateCommons, role, taken, members);
    if (m == 0 && mode != 1) {
      // The last hire's recount is left to the division's, which follows
      // with only the members' rows and the division's record written.
      if (entry < 4) {
        m = HireCommonForRole(members, role, base);
      } else if ((m = HireBeforeRecount(members, role, base)) != 0) {
        recountLeft = RecountLeftToNext();
      }
    }
    if (!IsCharacterId(m)) return 0;
    members[entry] = m;
    taken[m] = 1;
  }
  // No free division record: nothing is created and nothing more is formed.
  if (mode != 1 && CreateDivision(members, items) == 0) {
    if (recountLeft) RecountCountryResources(1);  // none was made: the hire's is due
    return 0;
  }
  SetLeaderPosition(leader);
  return 1;
}

void FormComDivisions(int base) {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  if (base > 0) {
    if (!IsBaseId(base)) return;
    int standing = Bases[base].DivisionCount;
    if (standing >= 1 && !IsFrontLineBase(base) && country == ScenarioState.PlayerCountry) return;
    if (standing >= 5) return;
  }
  int members[kFormationMembers];
  int items[kFormationItems];
  for (int tries = 0; tries < 200; tries++) {
    const Country& k = Countries[country];
    if (k.DivisionCount >= k.DivisionCap) break;
    if (FindFreeDivisionSlot() == 0) break;
    if (PickDivisionMembers(members, items, 0, base) == 0) break;
  }
}

void FillDivisionSlot(int division, int slot, int base) {
  if (!IsDivisionId(division) || slot < 1 || slot > 4) return;
  Division& v = Divisions[division];
  if (v.Members[slot] != 0) return;
  int members[kFormationMembers] = {};
  for (int i = 0; i < 5; i++) members[i] = v.Members[i];
  static TakenFlags taken;
  std::memset(taken, 0, sizeof taken);
  int role = RoleOfSlot(slot);
  int c = FindDivisionCandidate(kCandidateCommons, role, taken, base, members);
  if (c == 0) c = FindDivisionCandidate(kCandidateOthers, role, taken, base, members);
  // The hire's recount is left to the one below when it may be.
  if (c == 0 && (c = HireBeforeRecount(members, role, base)) != 0) RecountLeftToNext();
  if (!IsCharacterId(c)) return;
  v.Members[slot] = c;
  CharacterState& s = CharacterStates[c];
  s.Division = division;
  s.DivisionSlot = slot;
  s.Cell = v.Cell;
  s.Base = v.HomeBase;
  s.Position = slot + 1;
  RecountCountryResources(1);
}

void FillComDivisionSlots(int base) {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    if (v.Status != kDivisionInBase || v.Country != country || v.Members[0] == 0) continue;
    if (base > 0 && v.HomeBase != base) continue;
    SetLeaderPosition(v.Members[0]);
    for (int slot = 1; slot <= 4; slot++) {
      if (Divisions[d].Members[slot] == 0) FillDivisionSlot(d, slot, base);
    }
  }
}
