// Diplomacy: gifts, alliances, surrender demands and the breaking of an
// alliance, for the player's screen and the computer's turn alike.
#pragma once

#include <cstdint>

// Kinds of NegotiationRequest.
enum NegotiationKind {
  kNegotiateGift = 0,
  kNegotiateAlliance = 1,
  kNegotiateSurrender = 2,
  kNegotiateBreak = 3
};

struct NegotiationRequest {
  int32_t Kind;      // a NegotiationKind
  int32_t GiftKind;  // 0 gold, 1 an item of the proposer's storehouse
  int32_t GiftGold;  // 0..10000, at most the proposer's fund
  int32_t GiftSlot;  // storehouse slot of the item, -1 none
  int32_t From;      // the proposing country
  int32_t To;        // the country addressed, 0 none chosen yet
};
static_assert(sizeof(NegotiationRequest) == 24);

// The player's diplomacy screen of one kind for CurrentCountry.
void RunDiplomacyScreen(int kind);
// The country list of possible partners; the chosen country or 0.
int ChooseNegotiationTarget(int kind);
// 1 when the request would succeed; no random part, so the aide's forecast
// is exact. Breaking has no test (1).
int TestNegotiation(const NegotiationRequest& request);
// The aide's forecast of a gift, alliance or surrender demand.
void ShowNegotiationEstimate(const NegotiationRequest& request);
// Carries the request out with its messages; the gift is reset and the
// partner cleared as each kind asks.
void ExecuteNegotiation(NegotiationRequest* request);
void OfferGift(NegotiationRequest* request);
void ProposeAlliance(NegotiationRequest* request);
void DemandSurrender(NegotiationRequest* request);
void AcceptSurrender(int demander, int surrendering);

// Moves the field divisions of each side off the 3 x 3 blocks around the
// other side's bases.
void SeparateDivisionsFromBases(int a, int b);
void PushDivisionsFromBases(int country, int other);
// zone: one flag per map cell. The division moves to the nearest free land
// cell outside it (ties to the lower index), or stays when there is none.
void MoveDivisionOutOfZone(int division, const uint8_t* zone);

// The friendship points a budget buys from friendship f (at most 100).
int CountFriendshipPoints(int budget, int f);
