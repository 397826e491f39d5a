/*
 * Runs the personnel steps of CurrentCountry: reorganising characters into a higher type,
 * recruiting uniques and dismissing the weakest characters. Each step is gated by GetNetIncome,
 * which is Income minus Upkeep. Each loop rechecks the gate on every pass, so it stops as soon as
 * income crosses its threshold.
 */
#include "roster/personnel.h"

#include <cstdint>

#include "com/com_turn.h"
#include "com/economy.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/lists.h"
#include "strategy/organise.h"
#include "strategy/recruit.h"

namespace {

// Promotions go on while net income is at least 3000, recruiting needs at least 20000, and
// dismissals go on while it is below 5000.
constexpr int kPromoteIncome = 3000;
constexpr int kRecruitIncome = 20000;
constexpr int kDismissIncome = 5000;
constexpr int kCharacterPlaces = 1900;

// The first next type the common can be reorganised into now; 0 none.
int PickNextCommonType(int country, int character) {
  // The candidates are the current template's Upgrades, tried in order; the first that passes
  // every test wins.
  const CommonTemplate& current = CommonTemplateOf(CharacterProfiles[character].PersonalId);
  for (int next : current.Upgrades) {
    if (!IsTemplateId(next)) continue;
    const CommonTemplate& t = CommonTemplates[next];
    // A candidate must raise BaseLevel, and Fund must cover a quarter of its Cost: Cost 1000 needs
    // Fund of at least 250.
    if (t.BaseLevel <= current.BaseLevel || t.Cost / 4 > Countries[country].Fund) continue;
    // Also tests the five technology levels the type needs.
    if (CanOrganiseClass(country, next) == 1) return next;
  }
  return 0;
}

int HasRoom(int country) {
  return Countries[country].CharacterCount < Countries[country].CharacterCap;
}

// A country other than the player's recruits only while the player's room
// is smaller than the places left in the world.
int LeavesPlayerRoom(int country) {
  int player = ScenarioState.PlayerCountry;
  // The player itself, or a scenario without a valid player, is never held back.
  if (country == player || !IsCountryId(player)) return 1;
  int room = Countries[player].CharacterCap - Countries[player].CharacterCount;
  // With cap 100 and count 90 the room is 10. At 1880 active characters 20 places are left and
  // recruiting goes on; at 1895 only 5 are left and it stops.
  return room < kCharacterPlaces - ScenarioState.ActiveCharacterCount;
}

// The lowest sum is dismissed first; 64 bits keep the five-stat sum from overflowing.
int64_t Weakness(const CharacterState& s) {
  return static_cast<int64_t>(s.Str) + s.Vit + s.Dex + s.Mag + s.Com;
}

}  // namespace

int64_t GetNetIncome(int country) {
  if (!IsCountryId(country)) return 0;
  return static_cast<int64_t>(Countries[country].Income) - Countries[country].Upkeep;
}

void PromoteComCommonCharacters(int base) {
  int country = CurrentCountry;
  // A country with no castles reorganises no one.
  if (!IsCountryId(country) || Countries[country].CastleCount <= 0) return;
  for (int id = 1; id <= kMaxCharacterId && GetNetIncome(country) >= kPromoteIncome; id++) {
    const CharacterState& s = CharacterStates[id];
    if (CharacterProfiles[id].Kind != 3 || s.Country != country || s.Status != 1) continue;
    // A base of 0 takes characters at every base.
    if (base != 0 && s.Base != base) continue;
    int next = PickNextCommonType(country, id);
    if (next != 0) ReorganiseCommon(country, id, next);
  }
}

void RecruitComUniques() {
  int country = CurrentCountry;
  // Scenarios numbered below 3 recruit no uniques.
  if (!IsCountryId(country) || ScenarioState.ScenarioNumber < 3) return;
  if (!HasRoom(country) || GetNetIncome(country) < kRecruitIncome || !LeavesPlayerRoom(country))
    return;
  static ListEntry rows[kCharacterListCapacity];
  BuildRecruitList(country, rows);
  // The list ends at the first row whose column 0 is not a character id.
  for (int i = 0; i < kCharacterListCapacity && IsCharacterId(rows[i][0]); i++) {
    if (!HasRoom(country) || GetNetIncome(country) < kRecruitIncome) break;
    int id = rows[i][0];
    if (rows[i][3] > Countries[country].Fund) continue;
    if (CharacterProfiles[id].RequiredPrestige > Countries[country].Prestige) continue;
    // Each row that passes is recruited only on a roll below 500 out of 10000.
    if (RollRandom(10000) < 500) RecruitUnique(country, id, 0);
  }
}

void DismissWeakestCharacter(int mode, int count) {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  // Each pass dismisses at most one character, so up to count characters go in all.
  for (int n = 0; n < count && GetNetIncome(country) < kDismissIncome; n++) {
    int best = 0;
    int64_t bestSum = 0;
    for (int id = 1; id <= kMaxCharacterId; id++) {
      const CharacterState& s = CharacterStates[id];
      if (s.Country != country || s.Status != 1) continue;
      // Mode 0 spares the sovereign and undismissable characters; mode 1 takes only Kind 3.
      if (mode == 0 && (id == Countries[country].Sovereign || s.Undismissable == 1)) continue;
      if (mode == 1 && CharacterProfiles[id].Kind != 3) continue;
      int64_t sum = Weakness(s);
      // On equal sums the lower id is kept.
      if (best == 0 || sum < bestSum) {
        best = id;
        bestSum = sum;
      }
    }
    if (best != 0) DismissCharacter(best);
  }
}

void DismissComCharacters() {
  if (GetNetIncome(CurrentCountry) >= kDismissIncome) return;
  // Up to 20 of any kind go first, then up to 40 of Kind 3, while income stays below 5000.
  DismissWeakestCharacter(0, 20);
  DismissWeakestCharacter(1, 40);
}
