/*
 * Starts the kind pages of the throw and flight arts, the follow-up moves, the falls and the
 * weapon glow. Most pages pass their numbers straight to StartArtKindPage; the dark variants use
 * the art base 141 in place of 313, with leading numbers of their own. The two falls each start
 * one lone record through StartFor. The glow page keeps one long weapon copy open while
 * RunGlowPageFrame spawns a fresh copy for each visible fighter every frame.
 */
#include "effects/arts/throw_flight_pages.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/late_art_pages.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/unit_body.h"
#include "model/battle_records.h"

namespace {

constexpr int kThrowArt = 313;
constexpr int kDarkArt = 141;

// A record of kind for unit alone (no target), as the battle starts it.
ArtKindStart StartFor(int kind, int unit, int layer) {
  // Returns {1, 0} once a record is taken and {0, 0} when the pool has none; the record gets
  // WaitClass 2 and the unit as its actor.
  const int index = SpawnEffectRecord(kind, layer, 0);
  if (index == kNoEffect) return {0, 0};
  Effects[index].WaitClass = 2;
  Effects[index].ActingUnit = unit;
  return {1, 0};
}

// Glow kinds shown by fighters 1..12: dark, tinted dark, opaque, additive.
constexpr int kPageGlows[] = {0, 1, 3, 7, 8, 11, 12, 14, 18, 2, 10, 16, 20};

}  // namespace

ArtKindStart StartThrowPage148() {
  return StartArtKindPage(148, 2, 8, kThrowArt, {{8, 1}}, 1, 0, 1);
}
ArtKindStart StartDarkThrowPage148() {
  return StartArtKindPage(148, 9, 3, kDarkArt, {{3, 1}}, 1, 0, 1);
}
ArtKindStart StartFlightPage150() {
  return StartArtKindPage(150, 3, 9, kThrowArt + 1, {{9, 1}}, 1, 0, 1);
}
ArtKindStart StartDarkFlightPage150() {
  return StartArtKindPage(150, 8, 2, kDarkArt + 1, {{2, 1}}, 1, 0, 1);
}
ArtKindStart StartFlightPage151() {
  return StartArtKindPage(151, 2, 8, kThrowArt + 2, {{7, 1}, {8, 1}, {9, 0}, {11, 1}}, 1, 0, 1);
}
ArtKindStart StartDarkFlightPage151() {
  return StartArtKindPage(151, 9, 3, kDarkArt + 2, {{1, 1}, {3, 1}, {5, -1}}, 1, 0, 1);
}
ArtKindStart StartPersuasionPage165() { return StartArtKindPage(165, 2, 8, 0, {}, 0, 0, 1); }
ArtKindStart StartFollowUpPage166() { return StartArtKindPage(166, 2, 8, 151, {{8, 1}}, 1, 0, 1); }
ArtKindStart StartFollowUpPage186() { return StartArtKindPage(186, 9, 3, 155, {{3, 1}}, 1, 0, 1); }
ArtKindStart StartDissolvePage174() { return StartFor(kRevenantFallEffectId, 8, 0); }
ArtKindStart StartVanishPage204() { return StartFor(kStoryFallEffectId, 3, 0); }

ArtKindStart StartGlowPage191() {
  // One long copy keeps the page open while the fighters' copies shimmer.
  Effect* body = ArtBody(BattleUnits[1].SpriteEffect);
  // Uses unit 1's glow kind. It fails with {0, 0} if unit 1 has no body or the pool is full;
  // otherwise the copy lives 60 frames.
  const int index = body != nullptr ? SpawnWeaponCopy(1, *body, kPageGlows[1]) : kNoEffect;
  if (index == kNoEffect) return {0, 0};
  Effects[index].Duration = 60;
  return {1, 0};
}

void RunGlowPageFrame() {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    Effect* body = ArtBody(BattleUnits[u].SpriteEffect);
    // Bodies faded to alpha 0 or below get no copy.
    if (body == nullptr || body->Alpha <= 0) continue;
    SpawnWeaponCopy(u, *body, kPageGlows[u]);
  }
  RunArtFieldFrame();
}
