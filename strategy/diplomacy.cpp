/*
 * Carries out the four kinds of negotiation between countries and runs the player's diplomacy
 * screen for them. RunDiplomacyScreen fills a NegotiationRequest through ChooseGift and
 * ChooseNegotiationTarget and shows the forecast from TestNegotiation. On the decision it hands
 * the request to ExecuteNegotiation, which dispatches to the gift, alliance, surrender or break
 * handler. TestNegotiation has no random part and scores only from the shared Countries and
 * Relations tables, so the forecast holds except where the player is the addressed country and
 * answers a question instead. The handlers change Relations[From][To] and, apart from an accepted
 * surrender, which annexes instead, call SyncCountryRelation for the pair.
 */
#include "strategy/diplomacy.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "frame/ui/window.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "story/speech.h"
#include "strategy/country_screens.h"
#include "strategy/end_of_round.h"
#include "strategy/movement.h"
#include "strategy/screen_kit.h"

namespace {

constexpr int kMaxFriendship = 150;
constexpr int kNeighbourRange = 480;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// A country id of 0 or below never counts as the player, even when PlayerCountry holds 0.
int IsPlayer(int country) { return country > 0 && country == ScenarioState.PlayerCountry; }

// Widened to 64 bits because the alliance test multiplies it by 500.
int64_t Size(int country) {
  return static_cast<int64_t>(Countries[country].CastleCount) + Countries[country].TownCount;
}

int Friendship(int from, int to) { return Relations[from][to].Friendship; }

const char* NameOf(int country) { return CountryNames[country].Text; }

// The country's sovereign says his line of the situation in a bubble.
void SovereignSays(int country, int situation) {
  int sovereign = Countries[country].Sovereign;
  // A country without a valid sovereign character says nothing, and no bubble is added.
  if (!IsCharacterId(sovereign)) return;
  char line[kSpeechTextSize];
  const int style = ComposeSituationLine(line, sovereign, situation);
  const int slot = AddSpeechBubble(line, sovereign, -1, -1, 0, 0);
  SetSpeechBubble(line, style, slot);
  ShowSpeechBubbles();
  ClearSpeechBubbles(-1);
}

// A question after a sovereign's line: one frame of the scene alone first, so
// the question's frozen backdrop holds no closed bubble.
int AskAfterSpeech(const char* question) {
  if (BeginFrame(0, 5)) {
    DrawSceneBackground();
    EndFrame();
  }
  return AskYesNo(question);
}

// Animates friendship moving from start by delta on a 0..150 scale, in a greenish tint for a gain
// or zero and a reddish one for a loss.
void Gauge(int start, int delta) {
  if (delta >= 0)
    AnimateValueChange(start, kMaxFriendship, delta, 155, 255, 155);
  else
    AnimateValueChange(start, kMaxFriendship, delta, 255, 155, 155);
}

// Joins up to four pieces into one aide message, and the empty defaults let callers pass two or
// three. Each join is bounded, so an over-long message is cut at kSpeechTextSize.
void Aide(const char* a, const char* b, const char* c = "", const char* d = "") {
  char text[kSpeechTextSize];
  CopyTextBounded(text, sizeof text, a);
  JoinTextBounded(text, sizeof text, kJoinWorkLong, text, b);
  JoinTextBounded(text, sizeof text, kJoinWorkLong, text, c);
  JoinTextBounded(text, sizeof text, kJoinWorkLong, text, d);
  ShowAideMessage(text, 0);
}

void Notice(const char* a, const char* b) {
  char text[kSpeechTextSize];
  CopyTextBounded(text, sizeof text, a);
  JoinTextBounded(text, sizeof text, kJoinWorkLong, text, b);
  ShowNotice(text);
}

// A situation chosen by the friendship: below 40, 40 to 99, 100 or more.
int ByFriendship(int f, int low, int middle, int high) {
  // A high of 0 means the kind has no high line, so friendship of 100 or more falls back to
  // middle. For example, f 120 with (9, 10, 0) gives 10.
  return f < 40 ? low : (f < 100 || high == 0 ? middle : high);
}

// 1 when any base of a lies within range of any base of b, measured by GetCellDistance; bases with
// no cell are skipped on both sides.
int HasBaseWithin(int a, int b, int range) {
  for (int x = 1; x <= kMaxBaseId; x++) {
    if (Bases[x].Owner != a || Bases[x].Cell <= 0) continue;
    for (int y = 1; y <= kMaxBaseId; y++) {
      if (Bases[y].Owner != b || Bases[y].Cell <= 0) continue;
      if (GetCellDistance(Bases[x].Cell, Bases[y].Cell) <= range) return 1;
    }
  }
  return 0;
}

// The storehouse record named by an item gift, or null when the gift is gold, the slot is outside
// 0..kStorehouseUsedSlots-1 or the slot holds no valid item id. The pointer refers into
// Storehouses, so it is only good until that slot is cleared.
const ItemRecord* GiftItem(const NegotiationRequest& r) {
  if (r.GiftKind != 1 || r.GiftSlot < 0 || r.GiftSlot >= kStorehouseUsedSlots) return nullptr;
  const ItemRecord& item = Storehouses[r.From].Slots[r.GiftSlot];
  return IsItemId(item.ItemId) ? &item : nullptr;
}

// Friendship of 0 or below scores 0. Otherwise, with f 60, prestige 400 and gold 500 the score is
// 1000 + 100 + 500 = 1600, which clears the 1000 bar in TestNegotiation.
int64_t GiftScore(const NegotiationRequest& r, int f) {
  if (f <= 0) return 0;
  int64_t score = static_cast<int64_t>(f - 50) * 100 + Countries[r.From].Prestige / 4;
  if (f <= 24)
    score -= 3000;
  else if (f <= 49)
    score -= 1500;
  if (r.GiftKind == 0) {
    score += r.GiftGold;
  } else if (const ItemRecord* item = GiftItem(r)) {
    int price = ItemDefinitions[item->ItemId].Price;
    // An item counts half its price, and an item priced under 1000 halves the whole score,
    // friendship part included. For example, price 800, f 60 and prestige 0 give (1000 + 400) / 2
    // = 700.
    score += price / 2;
    if (price < 1000) score /= 2;
  }
  return score;
}

// For example, a proposer with 4 castles and towns, prestige 800, infamy 0 and f 80 scores 2000 +
// 200 + 3000 = 5200. A partner of size 3 and prestige 400 sets 1500 + 1000 + 100 = 2600, so the
// alliance passes. Below f 75 that bar would be 7800. With f of 0 or below the score stays 0.
int TestAlliance(const NegotiationRequest& r, int f) {
  const Country& p = Countries[r.From];
  const Country& q = Countries[r.To];
  int64_t score = 0;
  if (f > 0) {
    score = Size(r.From) * 500 + p.Prestige / 4 - static_cast<int64_t>(p.Infamy) * 10 +
            static_cast<int64_t>(f - 50) * 100;
    if (f <= 24)
      score -= 5000;
    else if (f <= 49)
      score -= 3000;
  }
  int64_t threshold = Size(r.To) * 500 + 1000 + q.Prestige / 4;
  if (f < 75) threshold *= 3;
  // Against a country that targets the proposer, or from an infamous one,
  // no score is enough (a large proposer's score could pass a fixed bar).
  if (q.WarTarget == r.From || p.Infamy >= 1000) return 0;
  return score > threshold;
}

// Besides beating the bar, the demander needs twice the target's prestige, at least 30 castles and
// towns and five times the target's, more than three times its characters and divisions, and a
// base within kNeighbourRange of one of the target's. The demander's StoryCountry must not be 1,
// and the player's country never passes as target.
int TestSurrender(const NegotiationRequest& r, int f) {
  const Country& p = Countries[r.From];
  const Country& q = Countries[r.To];
  int64_t score = static_cast<int64_t>(p.Prestige) + static_cast<int64_t>(p.CastleCount) * 1000 +
                  static_cast<int64_t>(p.TownCount) * 500 +
                  static_cast<int64_t>(p.CharacterCount) * 100 + static_cast<int64_t>(f - 50) * 25;
  int64_t threshold =
      static_cast<int64_t>(q.Prestige) + 10000 + static_cast<int64_t>(q.CastleCount) * 1500 +
      static_cast<int64_t>(q.TownCount) * 1000 + static_cast<int64_t>(q.CharacterCount) * 200;
  if (IsCharacterId(q.Sovereign)) {
    const CharacterProfile& s = CharacterProfiles[q.Sovereign];
    threshold += static_cast<int64_t>(s.Pride) * 250 + static_cast<int64_t>(s.Karma) * 50;
  }
  // A target with 3 or more castles and towns has its bar cut to 3%, so a bar of 20000 becomes
  // 600.
  if (Size(r.To) >= 3) threshold = threshold * 3 / 100;
  return score > threshold && p.Prestige >= static_cast<int64_t>(q.Prestige) * 2 &&
         Size(r.From) >= 30 && Size(r.From) >= Size(r.To) * 5 &&
         p.CharacterCount > static_cast<int64_t>(q.CharacterCount) * 3 &&
         p.DivisionCount > static_cast<int64_t>(q.DivisionCount) * 3 && p.StoryCountry != 1 &&
         !IsPlayer(r.To) && HasBaseWithin(r.From, r.To, kNeighbourRange);
}

// Both ids must be valid and distinct, and both countries must still have a sovereign above 0.
int ValidParties(const NegotiationRequest& r) {
  return IsCountryId(r.From) && IsCountryId(r.To) && r.From != r.To &&
         Countries[r.From].Sovereign > 0 && Countries[r.To].Sovereign > 0;
}

void BreakAlliance(NegotiationRequest* r) {
  int breaker = r->From, other = r->To;
  int f = Friendship(breaker, other);
  // Friendship above 30 falls to exactly 30, so 80 gives d = -50. Friendship of 30 or less is left
  // unchanged.
  int d = f > 30 ? 30 - f : 0;
  if (IsPlayer(breaker)) {
    Aide(NameOf(other), "との同盟を破棄しました。");
    if (d < 0) Gauge(f, d);
    // A break by the player costs 500 prestige and 100 infamy on top of the 100 prestige every
    // breaker loses below. That later cut floors at 0, so a prestige pushed negative here ends at
    // 0.
    Countries[breaker].Prestige -= 500;
    Countries[breaker].Infamy += 100;
  } else if (IsPlayer(other)) {
    Sound(15);
    char text[kSpeechTextSize];
    CopyTextBounded(text, sizeof text, NameOf(breaker));
    JoinTextBounded(text, sizeof text, kJoinWorkLong, text, "が我が国との同盟を破棄してきました！");
    ShowAideMessage(text, 1);
    if (d < 0) Gauge(f, d);
  } else {
    Aide(NameOf(breaker), "は", NameOf(other), "との同盟を破棄しました。");
  }
  // Only Relations[breaker][other] is written here, before SyncCountryRelation is called for the
  // pair.
  Relations[breaker][other].Status = 0;
  Relations[breaker][other].Friendship += d;
  Countries[breaker].Prestige =
      Countries[breaker].Prestige > 100 ? Countries[breaker].Prestige - 100 : 0;
  SyncCountryRelation(breaker, other);
  if (IsPlayer(breaker) || IsPlayer(other)) BuildMapImages();
  r->To = 0;
  // This runs after the status is cleared, using the saved ids. Each side's field divisions leave
  // the 3 x 3 blocks around the other side's bases.
  SeparateDivisionsFromBases(breaker, other);
}

}  // namespace

// Points are bought one at a time. Each point costs 1, plus 1 for every step the current
// friendship (f plus points so far) is below (the first five steps) or at or above (the last
// seven). From f 60 a point costs 1, so budget 10 buys 10. From f 45 a point costs 2, so budget 10
// buys 5. From f 100 a point costs 4. Buying stops at 100 points, and a budget of 0 or less buys
// none.
int CountFriendshipPoints(int budget, int f) {
  static const int kSteps[12][2] = {{10, -1}, {20, -1}, {30, -1}, {40, -1}, {50, -1}, {75, 1},
                                    {90, 1},  {100, 1}, {110, 1}, {120, 1}, {130, 1}, {140, 1}};
  int points = 0;
  while (budget > 0 && points < 100) {
    int now = f + points;
    int cost = 1;
    for (const auto& step : kSteps) {
      if (step[1] < 0 ? now < step[0] : now >= step[0]) cost++;
    }
    budget -= cost;
    points++;
  }
  return points;
}

// A gift passes either on a score above 1000 or on friendship of 100 or more, whatever is given.
// Kinds outside the four fail.
int TestNegotiation(const NegotiationRequest& r) {
  if (!ValidParties(r)) return 0;
  int f = Friendship(r.From, r.To);
  switch (r.Kind) {
    case kNegotiateGift:
      return GiftScore(r, f) > 1000 || f >= 100;
    case kNegotiateAlliance:
      return TestAlliance(r, f);
    case kNegotiateSurrender:
      return TestSurrender(r, f);
    case kNegotiateBreak:
      return 1;
    default:
      return 0;
  }
}

void ShowNegotiationEstimate(const NegotiationRequest& r) {
  // Breaks get no forecast, and neither does a request with no partner or a gift with no gold and
  // no slot (-1).
  if (r.Kind < kNegotiateGift || r.Kind > kNegotiateSurrender || r.To <= 0) return;
  if (r.Kind == kNegotiateGift && r.GiftGold <= 0 && r.GiftSlot == -1) return;
  if (TestNegotiation(r) == 1)
    ShowAideMessage("この交渉は必ずや成功するでしょう。", 0);
  else
    ShowAideMessage("恐らく不成功に終わるでしょう。@nどうかお止めください。", 0);
}

// Gold leaves the giver's fund, or the item leaves its storehouse, only on acceptance. The
// friendship budget is gold / 100 or item price / 200.
void OfferGift(NegotiationRequest* r) {
  int from = r->From, to = r->To;
  Country& p = Countries[from];
  const ItemRecord* item = GiftItem(*r);
  // Nothing to give: a gold gift beyond the fund or a slot without an item.
  if (r->GiftKind == 0 ? r->GiftGold <= 0 || r->GiftGold > p.Fund : item == nullptr) return;
  int accepted = TestNegotiation(*r);
  if (IsPlayer(to)) {
    Sound(16);
    SovereignSays(from, 11);
    char question[kSpeechTextSize];
    CopyTextBounded(question, sizeof question, NameOf(from));
    JoinTextBounded(question, sizeof question, kJoinWorkLong, question,
                    "から進物を受け取りますか？");
    // When the player is addressed, the answer replaces the test result, so the player may take a
    // gift the test would refuse.
    accepted = AskAfterSpeech(question);
  }
  int f = Friendship(from, to);
  int involved = IsPlayer(from) || IsPlayer(to);
  if (accepted) {
    int budget = 0;
    if (r->GiftKind == 0) {
      p.Fund -= r->GiftGold;
      Countries[to].Fund += r->GiftGold;
      if (IsPlayer(to)) {
        char amount[kSpeechTextSize];
        JoinTextNumberBounded(amount, sizeof amount, kJoinWorkNumberLong, "金", r->GiftGold);
        Notice(amount, "を貰いました。");
      }
      budget = r->GiftGold / 100;
    } else {
      // The name and record are copied before ClearItem empties the slot that item points into.
      ItemName name = StorehouseItemNames[from].Names[r->GiftSlot];
      ItemRecord given = *item;
      int price = ItemDefinitions[given.ItemId].Price;
      // When AddItemToStorehouse returns a negative value, the receiver gets price / 200 in gold
      // instead of the item.
      if (AddItemToStorehouse(to, &name, &given) < 0) Countries[to].Fund += price / 200;
      ClearItem(&StorehouseItemNames[from].Names[r->GiftSlot],
                &Storehouses[from].Slots[r->GiftSlot]);
      if (IsPlayer(to)) {
        // The extra zeroed byte ends the text even when the name fills all of ItemName.
        char text[sizeof(ItemName) + 1] = {};
        std::memcpy(text, name.Text, sizeof(ItemName));
        Notice(text, "を貰いました。");
      }
      budget = price / 200;
    }
    // For example, 1000 gold gives budget 10, which buys 10 points from friendship 60.
    int points = CountFriendshipPoints(budget, f);
    if (IsPlayer(from)) {
      Sound(9);
      SovereignSays(to, ByFriendship(f, 6, 7, 8));
    }
    if (involved) Gauge(f, points);
    Relations[from][to].Friendship += points;
    // Negotiated makes the target list grey this pair for further gifts and alliances until
    // BookCountry clears it at the end of the round.
    Relations[from][to].Negotiated = 1;
  } else {
    if (IsPlayer(from)) {
      Sound(15);
      SovereignSays(to, ByFriendship(f, 9, 10, 0));
      ShowNotice("受け取ってもらえませんでした・・・。");
    }
    // A refusal costs 5 friendship whether or not the player takes part; only the gauge depends on
    // that.
    if (involved) Gauge(f, -5);
    Relations[from][to].Friendship -= 5;
  }
  SyncCountryRelation(from, to);
}

void ProposeAlliance(NegotiationRequest* r) {
  int from = r->From, to = r->To;
  // Acceptance sets Status 1 and Negotiated, and refusal costs 10 friendship. In both cases r->To
  // is cleared at the end.
  int accepted = TestNegotiation(*r);
  if (IsPlayer(to)) {
    Sound(16);
    SovereignSays(from, 17);
    char question[kSpeechTextSize];
    CopyTextBounded(question, sizeof question, NameOf(from));
    JoinTextBounded(question, sizeof question, kJoinWorkLong, question, "と同盟を結びますか？");
    accepted = AskAfterSpeech(question);
  }
  int f = Friendship(from, to);
  int involved = IsPlayer(from) || IsPlayer(to);
  if (accepted) {
    if (IsPlayer(from)) {
      Sound(9);
      SovereignSays(to, ByFriendship(f, 12, 13, 14));
      Notice(NameOf(to), "と同盟を結びました。");
    } else if (IsPlayer(to)) {
      Notice(NameOf(from), "と同盟を結びました。");
    } else {
      Aide(NameOf(from), "と", NameOf(to), "が同盟を結びました。");
    }
    Relations[from][to].Status = 1;
    Relations[from][to].Negotiated = 1;
    SyncCountryRelation(from, to);
    if (involved) BuildMapImages();
  } else {
    if (IsPlayer(from)) {
      Sound(15);
      SovereignSays(to, ByFriendship(f, 15, 16, 0));
      ShowNotice("断られました・・・。");
    }
    if (involved) Gauge(f, -10);
    Relations[from][to].Friendship -= 10;
    SyncCountryRelation(from, to);
  }
  r->To = 0;
}

// The surrendering country is absorbed whole through AnnexCountry, which reports the annexation
// itself.
void AcceptSurrender(int demander, int surrendering) {
  AnnexCountry(demander, surrendering, kAnnexAbsorbed);
}

void DemandSurrender(NegotiationRequest* r) {
  int from = r->From, to = r->To;
  int f = Friendship(from, to);
  int involved = IsPlayer(from) || IsPlayer(to);
  // No question is put to the player here, because TestSurrender fails for a player target. A
  // player who is the target only sees the refusal gauge.
  if (TestNegotiation(*r)) {
    if (IsPlayer(from)) {
      Sound(9);
      SovereignSays(to, 18);
      Aide(NameOf(to), "を支配下に置きました。");
    } else if (!IsPlayer(to)) {
      Aide(NameOf(to), "は", NameOf(from), "に降りました。");
    }
    AcceptSurrender(from, to);
    if (involved) BuildMapImages();
  } else {
    if (IsPlayer(from)) {
      Sound(15);
      SovereignSays(to, ByFriendship(f, 19, 20, 0));
      ShowNotice("拒絶されました。");
    }
    if (involved) Gauge(f, -20);
    Relations[from][to].Friendship -= 20;
    SyncCountryRelation(from, to);
  }
  r->To = 0;
}

// The ids are saved first because most handlers clear r->To. The partner is clamped only if it
// still has a sovereign, since an accepted surrender deletes it.
void ExecuteNegotiation(NegotiationRequest* r) {
  if (!ValidParties(*r)) return;
  int from = r->From, to = r->To;
  switch (r->Kind) {
    case kNegotiateGift:
      OfferGift(r);
      break;
    case kNegotiateAlliance:
      ProposeAlliance(r);
      break;
    case kNegotiateSurrender:
      DemandSurrender(r);
      break;
    case kNegotiateBreak:
      BreakAlliance(r);
      break;
    default:
      return;
  }
  // The gift is reset to no gold in slot 0 after every kind.
  r->GiftKind = 0;
  r->GiftGold = 0;
  r->GiftSlot = 0;
  ClampCountryValues(from);
  if (Countries[to].Sovereign > 0) ClampCountryValues(to);
}

void MoveDivisionOutOfZone(int division, const uint8_t* zone) {
  if (!IsDivisionId(division)) return;
  Division& v = Divisions[division];
  if (!IsMapCell(v.Cell)) return;
  int best = 0, bestDistance = 0;
  for (int cell = 1; cell < kMapCellCount; cell++) {
    const MapCell& m = MapCells[cell];
    // Cells in the zone are skipped, and so are cells with no terrain, move cost 99, water, or a
    // division already on them.
    if (zone[cell] || m.Terrain <= 0 || MoveCostMap[cell] == 99 || m.Water != 0 ||
        m.Division != 0) {
      continue;
    }
    int distance = GetCellDistance(v.Cell, cell);
    // Only a strictly nearer cell replaces the best one, so ties keep the lowest index.
    if (best == 0 || distance < bestDistance) best = cell, bestDistance = distance;
  }
  if (best == 0) return;
  // The old cell is cleared only if it still names this division, so another unit's mark is left
  // alone.
  if (MapCells[v.Cell].Division == division) MapCells[v.Cell].Division = 0;
  v.Cell = best;
  MapCells[best].Division = division;
  // The members' cells are moved along with the division.
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    if (IsCharacterId(v.Members[slot])) CharacterStates[v.Members[slot]].Cell = best;
  }
}

void PushDivisionsFromBases(int country, int other) {
  // zone is static and cleared on each call. When other is 0 no base is marked, so nothing moves.
  static uint8_t zone[kMapCellRows];
  std::memset(zone, 0, sizeof zone);
  // MoveDivisionOutOfZone reads MoveCostMap, so the map is rebuilt before any move.
  BuildMoveCostMap(0);
  for (int b = 1; b <= kMaxBaseId && other > 0; b++) {
    if (Bases[b].Owner != other || Bases[b].Cell <= 0) continue;
    for (int dy = -1; dy <= 1; dy++) {
      for (int dx = -1; dx <= 1; dx++) {
        // ClampCellIndex and the bounds test keep the marked index inside zone.
        int cell = ClampCellIndex(Bases[b].Cell + dy * kMapColumns + dx);
        if (cell > 0 && cell < kMapCellRows) zone[cell] = 1;
      }
    }
  }
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    // Only the country's divisions standing on the map in a valid cell are considered.
    if (v.Country != country || v.Status != kDivisionOnMap || !IsMapCell(v.Cell)) continue;
    if (zone[v.Cell]) MoveDivisionOutOfZone(d, zone);
  }
}

void SeparateDivisionsFromBases(int a, int b) {
  PushDivisionsFromBases(a, b);
  PushDivisionsFromBases(b, a);
}

// Lists every other country with a sovereign, greyed by kind. Gift rows are greyed after a
// negotiation this round. Alliance rows are greyed for allies or pairs already negotiated. Break
// rows are greyed for non-allies. Surrender greys none. At most kCountryListRows - 1 rows are
// filled, so the last row stays zeroed, and any choice that is not a country id returns 0.
int ChooseNegotiationTarget(int kind) {
  static int32_t rows[kCountryListRows][kListRowWords];
  std::memset(rows, 0, sizeof rows);
  int acting = CurrentCountry, n = 0;
  for (int c = 1; c <= kMaxCountryId && n < kCountryListRows - 1; c++) {
    if (c == acting || Countries[c].Sovereign <= 0) continue;
    const Relation& rel = Relations[acting][c];
    int grey = 0;
    if (kind == kNegotiateGift) grey = rel.Negotiated == 1;
    if (kind == kNegotiateAlliance) grey = rel.Status == 1 || rel.Negotiated == 1;
    if (kind == kNegotiateBreak) grey = rel.Status != 1;
    rows[n][0] = c;
    rows[n][1] = grey;
    n++;
  }
  ListState state = {};
  SortCountryList(rows, &state);
  MoveMouse(10, 30);
  int chosen = RunCountryListScreen(rows, &state);
  return IsCountryId(chosen) ? chosen : 0;
}

namespace {

void DrawRelationWindow(const NegotiationRequest& r, int y, int* hovered) {
  DrawWindowFrame(5, y, 220, 78, -1);
  // Hovering the target label sets hovered to 2 whenever DrawTextItem returns nonzero.
  if (DrawTextItem(20, y + 12, "対象", 0)) *hovered = 2;
  if (r.To > 0) DrawTextItem(70, y + 12, NameOf(r.To), -1);
  // With no partner, row 0 of the relation table is read, and a status outside the name table
  // shows name 0.
  const Relation& rel = Relations[r.From][IsCountryId(r.To) ? r.To : 0];
  int status = rel.Status >= 0 && rel.Status < kRelationStatusNameCount ? rel.Status : 0;
  if (ItemIconImages[13] > 0) DrawImageRotated(2, 30, y + 52, 255, ItemIconImages[13], 0, 0.0, 1.0);
  if (ItemIconImages[14] > 0)
    DrawImageRotated(2, 130, y + 52, 255, ItemIconImages[14], 0, 0.0, 1.0);
  if (r.To > 0) {
    DrawTextItem(45, y + 45, RelationStatusNames[status].Text, -1);
    DrawNumberItem(145, y + 45, rel.Friendship, -1);
  }
}

void DrawGiftWindow(const NegotiationRequest& r, int* hovered) {
  DrawWindowFrame(5, 5, 220, 45, -1);
  // Hovering the gift label sets hovered to 1.
  if (DrawTextItem(20, 20, "進物", 0)) *hovered = 1;
  DrawTextItem(60, 20, ":", -1);
  if (r.GiftKind == 0) {
    DrawTextItem(75, 20, "金", -1);
    DrawNumberItem(95, 20, r.GiftGold, -1);
  } else if (const ItemRecord* item = GiftItem(r)) {
    (void)item;
    char name[sizeof(ItemName) + 1] = {};
    std::memcpy(name, StorehouseItemNames[r.From].Names[r.GiftSlot].Text, sizeof(ItemName));
    DrawTextItem(75, 20, name, -1);
  } else {
    DrawTextItem(75, 20, "－－－－－－", -1);
  }
}

void ChooseGift(NegotiationRequest* r) {
  int choice = RunPopupMenu("金", "アイテム");
  if (choice == 1) {
    // Gold is kept within 0..10000 and then capped at the fund, or at 0 when the fund is negative.
    // An entry of 8000 with a fund of 5000 gives 5000.
    int gold = InputNumber(r->GiftGold, 10000);
    if (gold < 0) gold = 0;
    if (gold > 10000) gold = 10000;
    if (gold > Countries[r->From].Fund)
      gold = Countries[r->From].Fund < 0 ? 0 : Countries[r->From].Fund;
    r->GiftKind = 0;
    r->GiftGold = gold;
    r->GiftSlot = 0;
  } else if (choice == 2) {
    int slot = RunStorehouseScreen();
    if (slot >= 0 && slot < kStorehouseUsedSlots) {
      r->GiftKind = 1;
      r->GiftSlot = slot;
      r->GiftGold = 0;
    } else if (GiftItem(*r) == nullptr) {
      r->GiftKind = 0;
      r->GiftGold = 0;
      r->GiftSlot = -1;
    }
  } else {
    // Cancelling the menu returns without a forecast.
    return;
  }
  ShowNegotiationEstimate(*r);
}

}  // namespace

// Each frame redraws the windows and sets hovered (1 gift, 2 target, 3 decide) before
// ReadMenuClick. A negative click leaves the screen. Decide is greyed when there is no partner,
// when a gold gift is under 1000, or when an item gift is not valid.
void RunDiplomacyScreen(int kind) {
  if (!IsCountryId(CurrentCountry) || kind < kNegotiateGift || kind > kNegotiateBreak) return;
  // The fields are in order Kind, GiftKind, GiftGold, GiftSlot, From, To, so the screen opens with
  // no item slot (-1) and no partner.
  NegotiationRequest r = {kind, 0, 0, -1, CurrentCountry, 0};
  static const char* const kHelp[4] = {
      "", "相手に贈る金、アイテムを設定します。金は１０００以上に設定して下さい。",
      "交渉相手を選択します。", "外交を開始します。"};
  MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    DrawCountryPanel(CurrentCountry, 480, 5);
    int hovered = 0;
    int y = 5;
    if (kind == kNegotiateGift) {
      DrawGiftWindow(r, &hovered);
      y = 50;
    }
    DrawRelationWindow(r, y, &hovered);
    int decideY = y + 78;
    int grey = r.To <= 0 || (kind == kNegotiateGift &&
                             (r.GiftKind == 0 ? r.GiftGold < 1000 : GiftItem(r) == nullptr));
    if (DrawLabelBox("決定", 5, decideY, 80, grey ? 1 : 0) && !grey) hovered = 3;
    if (hovered > 0) DrawHelpBox(kHelp[hovered], 5, decideY + 240);
    EndFrame();
    int click = ReadMenuClick(hovered != 0);
    if (click < 0) return;
    if (click == 0) continue;
    // The mouse is put back after a sub-screen so the next frame's hover matches the clicked
    // place.
    int backX = MousePosition[0], backY = MousePosition[1];
    if (hovered == 1) {
      ChooseGift(&r);
    } else if (hovered == 2) {
      r.To = ChooseNegotiationTarget(kind);
      ShowNegotiationEstimate(r);
    } else if (hovered == 3) {
      int partner = r.To;
      ExecuteNegotiation(&r);
      // A gift partner is cleared when Negotiated reads 1 afterwards, which an accepted gift sets;
      // after a refusal the partner stays for another try.
      if ((kind == kNegotiateGift || kind == kNegotiateAlliance) && IsCountryId(partner) &&
          Relations[CurrentCountry][partner].Negotiated == 1) {
        r.To = 0;
      }
    }
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}
