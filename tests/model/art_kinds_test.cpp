/*
 * Checks the art-kind rules through case tables walked in loops, with each failure labelled by its
 * case name. ArtKindMismatch returns a reason text for an art that a kind's shape cannot show, and
 * nullptr when it can. ArtKindShowsHits reads the global HitRecords table to decide whether an
 * action's valid slots fit a kind. FindArtKindShape returns nullptr for kinds it does not list.
 */
#include "model/art_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/battle_records.h"

namespace {

// Sets only the kind, scope and hit count of the art. In the cases, kind 1 is an attack or curse,
// 2 an assist or blessing and 3 a recovery, as the case names read.
ArtDefinition Art(int kind, int scope, int hits) {
  ArtDefinition a{};
  a.Kind = kind;
  a.Scope = scope;
  a.HitCount = hits;
  return a;
}

TEST(ArtKindsTest, AKindRefusesTheArtsItCannotShow) {
  // A shape lists the kind number, its reach, the most hits it shows, the hits it always shows and
  // its use. Because upToSix always shows none, any count from 1 to 6 passes it, and 7 is refused.
  const ArtKindShape single{50, kReachTarget, 1, 1, kUseAttack};
  const ArtKindShape pair{37, kReachTarget, 2, 2, kUseAttack};
  const ArtKindShape sweep{48, kReachEveryTarget, 1, 1, kUseAttack};
  const ArtKindShape upToSix{64, kReachEveryTarget, 6, 0, kUseAttack};
  const ArtKindShape heal{15, kReachTarget, 1, 1, kUseSupport};
  const ArtKindShape either{18, kReachTarget, 1, 1, kUseAny};
  struct Case {
    const char* name;
    const ArtKindShape& shape;
    ArtDefinition art;
    const char* why;  // nullptr when the kind shows the art
  };
  // Scopes 0 and 5 fit a single-target kind, while 1 and 3 are refused on it. An every-target kind
  // takes scope 2. A kind's use decides which art kinds pass: attack takes 1, support takes 3, and
  // either takes 1 and 2.
  const Case cases[] = {
      {"one hit on one target", single, Art(1, 0, 1), nullptr},
      {"on the user", single, Art(1, 5, 1), nullptr},
      {"front row on a single kind", single, Art(1, 1, 1), "an area art on a single-target kind"},
      {"random hits on a single kind", single, Art(1, 3, 1), "an area art on a single-target kind"},
      {"two hits on a one-slot kind", single, Art(1, 0, 2), "more hits than the kind shows"},
      {"one hit on a two-slot kind", pair, Art(1, 0, 1), "fewer hits than the kind always shows"},
      {"two hits on a two-slot kind", pair, Art(1, 0, 2), nullptr},
      {"side on an every-target kind", sweep, Art(1, 2, 1), nullptr},
      {"random hits within the slots", upToSix, Art(1, 4, 6), nullptr},
      {"random hits beyond the slots", upToSix, Art(1, 4, 7), "more hits than the kind shows"},
      {"one hit on a kind showing only valid slots", upToSix, Art(1, 0, 1), nullptr},
      {"assist on an attack kind", single, Art(2, 0, 1),
       "an assist or recovery art on an attack kind"},
      {"recovery on an attack kind", single, Art(3, 0, 1),
       "an assist or recovery art on an attack kind"},
      {"recovery on a support kind", heal, Art(3, 0, 1), nullptr},
      {"attack on a support kind", heal, Art(1, 0, 1), "an attack art on a support kind"},
      {"a curse on a kind for either", either, Art(1, 0, 1), nullptr},
      {"a blessing on a kind for either", either, Art(2, 0, 1), nullptr},
  };
  for (const Case& c : cases) {
    const char* why = ArtKindMismatch(c.shape, c.art);
    if (c.why == nullptr) {
      EXPECT_EQ(why, nullptr) << c.name << ": " << why;
    } else {
      // ASSERT stops the test before EXPECT_STREQ would compare a nullptr reason.
      ASSERT_NE(why, nullptr) << c.name;
      EXPECT_STREQ(why, c.why) << c.name;
    }
  }
}

TEST(ArtKindsTest, AnActionWithSlotsTheKindNeverShowsIsRefused) {
  const ArtKindShape pair{37, kReachTarget, 2, 2, kUseAttack};
  const ArtKindShape sweep{48, kReachEveryTarget, 1, 1, kUseAttack};
  struct Slot {
    int unit, slot;
  };
  struct Case {
    const char* name;
    std::initializer_list<Slot> valid;
    int pairShows, sweepShows;
  };
  // Unit 7 is the target. The two-slot pair refuses a valid slot on another unit or past slot 1.
  // The sweep reaches every target, so it refuses only slots past 0. A table with nothing valid
  // passes both.
  const Case cases[] = {
      {"nothing valid", {}, 1, 1},
      {"slot 0 of the target", {{7, 0}}, 1, 1},
      {"slots 0 and 1 of the target", {{7, 0}, {7, 1}}, 1, 0},
      {"slot 0 of two units", {{7, 0}, {8, 0}}, 0, 1},
      {"slot 2 of the target", {{7, 2}}, 0, 0},
      {"the last slot of the last row", {{kHitRecordUnits - 1, kHitRecordSlots - 1}}, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from an all-zero table, so only its own slots are valid.
    std::memset(HitRecords, 0, sizeof HitRecords);
    for (const Slot& s : c.valid) HitRecords[s.unit][s.slot].Valid = 1;
    EXPECT_EQ(ArtKindShowsHits(pair, 7), c.pairShows) << c.name;
    EXPECT_EQ(ArtKindShowsHits(sweep, 7), c.sweepShows) << c.name;
  }
  // HitRecords is global, so it is zeroed again and later tests see no valid slot.
  std::memset(HitRecords, 0, sizeof HitRecords);
}

TEST(ArtKindsTest, UnlistedKindsHaveNoShape) {
  // Negative, zero and large kind numbers all give no shape.
  for (int kind : {-1, 0, 100, 241}) EXPECT_EQ(FindArtKindShape(kind), nullptr) << kind;
}

}  // namespace
