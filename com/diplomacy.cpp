// The computer's diplomacy: surrender demands, the war target, breaking an
// alliance, alliance proposals and money gifts, all through the player's
// negotiation rules.
#include "strategy/diplomacy.h"

#include <cstring>

#include "com/com_diplomacy.h"
#include "com/com_turn.h"
#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

ComDiplomacyState ComDiplomacy;

namespace {

// Castles and towns are added in 64 bits before SizeOf narrows the sum to int.
int64_t Size(int country) {
  return static_cast<int64_t>(Countries[country].CastleCount) + Countries[country].TownCount;
}

int SizeOf(int country) { return static_cast<int>(Size(country)); }

// c's size as a percentage of the acting country's.
int SizeAgainstActing(int c) { return ComputePercent(SizeOf(CurrentCountry), SizeOf(c)); }

int Friendship(int c) { return Relations[CurrentCountry][c].Friendship; }
int Allied(int c) { return Relations[CurrentCountry][c].Status == 1; }

// Neighbour is filled by RunComDiplomacy, so this test only holds after that fill; a country with
// no sovereign never counts.
int IsCandidate(int c) {
  return c != CurrentCountry && Countries[c].Sovereign > 0 && ComDiplomacy.Neighbour[c] == 1;
}

// The sender is always CurrentCountry; the fourth field is -1 for a gift and 0 for every other
// kind.
NegotiationRequest Request(int kind, int to, int gold) {
  return NegotiationRequest{kind, 0, gold, kind == kNegotiateGift ? -1 : 0, CurrentCountry, to};
}

// The first gold gift from 1000 to 10000 that leaves 5000 and would be
// accepted is sent; 1 when one was.
int SendMoneyGift(int c) {
  for (int gold = 1000; gold <= 10000; gold += 1000) {
    // Example: with a fund of 8500, the amounts 1000, 2000 and 3000 are tried; 4000 exceeds 8500 -
    // 5000 and ends the search. A fund below 6000 sends nothing.
    if (gold > Countries[CurrentCountry].Fund - 5000) return 0;
    NegotiationRequest r = Request(kNegotiateGift, c, gold);
    if (TestNegotiation(r) > 0) {
      ExecuteNegotiation(&r);
      return 1;
    }
  }
  return 0;
}

// Lowest friendship first; on equal friendship the higher (weaker: 1) or
// lower (stronger: 0) strength ratio; the first candidate otherwise stays.
int Replaces(int c, int best, int lowestFriendship, int preferWeaker) {
  if (best == 0) return 1;
  int f = Friendship(c), bf = Friendship(best);
  // With lowestFriendship 1 a lower friendship wins, with 0 a higher one.
  if (lowestFriendship ? f < bf : f > bf) return 1;
  if (f != bf) return 0;
  // The comparison is strict, so with equal friendship and equal ratio the earlier country keeps
  // its place.
  return preferWeaker ? ComDiplomacy.Ratio[c] > ComDiplomacy.Ratio[best]
                      : ComDiplomacy.Ratio[c] < ComDiplomacy.Ratio[best];
}

}  // namespace

// An invalid base id gives 0, and own bases with no cell are skipped. Range is the value set by
// the last RunComDiplomacy.
int IsNearOwnTerritory(int base) {
  if (!IsBaseId(base)) return 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Owner != CurrentCountry || Bases[b].Cell <= 0) continue;
    if (GetCellDistance(Bases[b].Cell, Bases[base].Cell) <= ComDiplomacy.Range) return 1;
  }
  return 0;
}

void DemandComSurrenders() {
  for (int c = 1; c <= kMaxCountryId; c++) {
    if (!IsCandidate(c)) continue;
    NegotiationRequest r = Request(kNegotiateSurrender, c, 0);
    // Each candidate is tested on its own, and every demand that tests above 0 is carried out.
    if (TestNegotiation(r) > 0) ExecuteNegotiation(&r);
  }
}

int BreakComAlliance() {
  int sovereign = Countries[CurrentCountry].Sovereign;
  if (!IsCharacterId(sovereign)) return 0;
  int karma = CharacterProfiles[sovereign].Karma;
  // A sovereign with karma below 30 never breaks an alliance.
  if (karma < 30) return 0;
  int best = 0;
  for (int c = 1; c <= kMaxCountryId; c++) {
    // Example: with karma 40, only allies whose friendship is below 70 and whose relative size is
    // below 150 qualify. The lowest friendship is chosen, and ties go to the higher ratio.
    if (!IsCandidate(c) || !Allied(c) || Friendship(c) >= karma + 30 ||
        SizeAgainstActing(c) >= 150) {
      continue;
    }
    if (Replaces(c, best, 1, 1)) best = c;
  }
  if (best == 0) return 0;
  NegotiationRequest r = Request(kNegotiateBreak, best, 0);
  // The break is executed without TestNegotiation.
  ExecuteNegotiation(&r);
  return best;
}

void SendComGoodwillGift(int c) { SendMoneyGift(c); }

void ProposeComAlliance() {
  int best = 0;
  for (int c = 1; c <= kMaxCountryId; c++) {
    if (!IsCandidate(c) || Allied(c) || c == ComDiplomacy.WarTarget || Friendship(c) < 50 ||
        Countries[c].Infamy >= 300 || SizeAgainstActing(c) < 75) {
      continue;
    }
    if (Replaces(c, best, 0, 0)) best = c;
  }
  if (best == 0) return;
  NegotiationRequest r = Request(kNegotiateAlliance, best, 0);
  // When the proposal would not be accepted, a money gift is tried instead.
  if (TestNegotiation(r) >= 1)
    ExecuteNegotiation(&r);
  else
    SendComGoodwillGift(best);
}

void SendComAllyGifts() {
  for (int c = 1; c <= kMaxCountryId; c++) {
    // Each qualifying ally gets its own gift attempt, so several gifts can go out in one turn.
    if (c == CurrentCountry || Countries[c].Sovereign <= 0 || !Allied(c) || Friendship(c) >= 80 ||
        c == ComDiplomacy.WarTarget || SizeAgainstActing(c) < 80) {
      continue;
    }
    SendMoneyGift(c);
  }
}

void RunComDiplomacy() {
  int scenario = ScenarioState.ScenarioNumber;
  // Scenarios 1 and 2 have no computer diplomacy at all.
  if (scenario == 1 || scenario == 2 || !IsCountryId(CurrentCountry)) return;
  // The whole state is zeroed each run, so neighbours, ratios and the war target from an earlier
  // country never carry over.
  std::memset(&ComDiplomacy, 0, sizeof ComDiplomacy);
  ComDiplomacy.Range = 480;
  for (int b = 1; b <= kMaxBaseId; b++) {
    int owner = Bases[b].Owner;
    // Only bases of other, non-dormant countries mark their owner as a neighbour.
    if (!IsCountryId(owner) || owner == CurrentCountry || Countries[owner].Dormant != 0) continue;
    if (!IsNearOwnTerritory(b)) continue;
    ComDiplomacy.Neighbour[owner] = 1;
    ComDiplomacy.Ratio[owner] = ComputePercent(SizeOf(owner), SizeOf(CurrentCountry));
  }
  DemandComSurrenders();
  int target = 0;
  for (int c = 1; c <= kMaxCountryId; c++) {
    // The war target is the non-allied, non-dormant neighbour with the lowest friendship; ties go
    // to the higher ratio.
    if (!IsCandidate(c) || Countries[c].Dormant != 0 || Allied(c)) continue;
    if (Replaces(c, target, 1, 1)) target = c;
  }
  // With no such country, the partner of a broken alliance, if any, becomes the target.
  if (target == 0) target = BreakComAlliance();
  ComDiplomacy.WarTarget = target;
  Countries[CurrentCountry].WarTarget = target;
  // Alliances and ally gifts are only pursued while there is a war target.
  if (target > 0) {
    ProposeComAlliance();
    SendComAllyGifts();
  }
}
