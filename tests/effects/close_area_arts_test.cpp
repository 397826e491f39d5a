// Close-combat and area arts in the art harness: every slot applied once on
// its frame, the whirl giving back the actor's height and facing, the
// gathering point of big bodies, the falling pairs by side and the drain's
// two passes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "art_timeline.h"
#include "effects/arts/area_burst_arts.h"
#include "effects/arts/art_parts.h"
#include "effects/arts/close_combat_arts.h"
#include "effects/arts/drain_arts.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "model/character.h"
#include "model/master_data.h"

namespace {

// CloseAreaArtsTest adds helpers to ArtTimelineTest. They check slot tables with a unit's position
// emptied, collect the records one art run makes, and run the other records for the rest of a
// frame.
class CloseAreaArtsTest : public ArtTimelineTest {
 protected:
  // The table's slots through CheckSlotTable with unit 12's place empty; the
  // actor's glow off after each run.
  template <typename SlotTimer>
  void CheckSlots(int kind, const std::vector<SlotOutcome>& outcomes, int hits, int range,
                  SlotTimer slotTimer, int release, int end, int holdAt) {
    // Clearing the character empties unit 12's position while the table is checked. It is restored
    // afterward, so later tests see all twelve units.
    BattleUnits[12].Character = 0;
    CheckSlotTable(kind, outcomes, hits, range, slotTimer, release, end, holdAt,
                   [&] { EXPECT_EQ(BodyGlow(Effects[BodyOf(2)]), 0); });
    BattleUnits[12].Character = kFirstCharacter + 12;
  }
  // Sprites made by one run of the art's routine at its current timer.
  std::vector<int> MadeByArt(int index) {
    // A free record is recorded as -1. A record counts as made when it is active and its Stamp
    // differs from this snapshot, so a slot that was freed and then reused also counts.
    std::vector<int> was(kEffectCount);
    for (int i = 0; i < kEffectCount; i++) was[i] = Effects[i].Id != 0 ? Effects[i].Stamp : -1;
    RunArtOnly(index);
    std::vector<int> made;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id != 0 && Effects[i].Stamp != was[i]) made.push_back(i);
    }
    return made;
  }
  // Runs every record but the art's for the rest of the frame.
  void RunRestOfFrame(int index, int id) {
    // The art's HoldMark is set to 2 for the frame. The old mark is restored only if the record
    // still holds the art's id, so a freed or reused record is left as the frame left it.
    const int hold = Effects[index].HoldMark;
    Effects[index].HoldMark = 2;
    RunFrame();
    if (Effects[index].Id == id) Effects[index].HoldMark = hold;
  }
  static std::vector<SlotOutcome> SixSlotTable() {
    std::vector<SlotOutcome> single;
    // Six slots on unit 8, giving state 1 on slots 0, 2 and 5, 0 on slot 1, -1 on slot 3 and 2 on
    // slot 4.
    for (int s = 0; s < 6; s++) single.push_back({8, s, s == 1 ? 0 : s == 3 ? -1 : s == 4 ? 2 : 1});
    return single;
  }
};

TEST_F(CloseAreaArtsTest, TheFlurryAndTheWhirlLandSixStrikesOnTheirFrames) {
  // Kind 215 lands slot s on timer 119 + s (119 to 124), while kind 216 lands it on 107 + 3s (107,
  // 110, ... 122). Each is held at its second slot's timer.
  CheckSlots(
      215, SixSlotTable(), 6, 0, [](int s) { return 119 + s; }, 129, 134, 121);
  CheckSlots(
      216, SixSlotTable(), 6, 0, [](int s) { return 107 + 3 * s; }, 127, 132, 110);
  EXPECT_WORLD_VALID();
}

TEST_F(CloseAreaArtsTest, TheBlowTheSmashAndTheBurstHitSlotZero) {
  CheckSlotZeroKind({225, 0, 117, 127, 132});
  CheckSlotZeroKind({228, 1, 148, 170, 175});
  CheckSlotZeroKind({229, 1, 8, 28, 33});
  EXPECT_WORLD_VALID();
}

TEST_F(CloseAreaArtsTest, TheAreaArtsHitEverySlotOfEveryTarget) {
  std::vector<SlotOutcome> four;
  std::vector<SlotOutcome> six;
  for (int s = 0; s < 6; s++) {
    // Units 7, 9 and 12 take one state on every slot, and unit 8 alternates 2 and -1. Unit 10 has
    // a fourth value of 0 only on slot 1, and unit 11 is not in the table.
    for (SlotOutcome o : std::vector<SlotOutcome>{{7, s, 1},
                                                  {8, s, s % 2 == 0 ? 2 : -1},
                                                  {9, s, 0},
                                                  {10, s, 1, s == 1 ? 0 : 1},
                                                  {12, s, 1}}) {
      six.push_back(o);
      // The four-slot table is the first four slots of the six-slot one.
      if (s < 4) four.push_back(o);
    }
  }
  // Kind 226 hits on timers 18, 22, 26 and 30, and kind 227 hits on 50, 52, ... 60, both with
  // range 2.
  CheckSlots(
      226, four, 4, 2, [](int s) { return 18 + 4 * s; }, 40, 45, 22);
  CheckSlots(
      227, six, 6, 2, [](int s) { return 50 + 2 * s; }, 65, 70, 52);
  EXPECT_WORLD_VALID();
}

TEST_F(CloseAreaArtsTest, TheDrainFlashesEachSlotWithOrbsThenAppliesThemInTurn) {
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}, {8, 1, 1}}, 2, 0);
  const int index = Start(227, 2, 8);
  std::map<int, int> orbs, reactions;
  while (Effects[index].Id == 227 && Frame() < 200) {
    // The timer is read before the art runs, so each sprite is counted under the timer that made
    // it.
    const int t = Effects[index].Timer;
    for (int i : MadeByArt(index)) {
      if (Effects[i].Id == kDrainOrbEffectId) orbs[t]++;
      if (Effects[i].Id == kHitReactionEffectId) reactions[t]++;
    }
    RunRestOfFrame(index, 227);
  }
  // Kind 227 flashes its two slots on timers 10 and 15 with 20 orbs each. It applies them on 50
  // and 52, which are its slot timers 50 + 2s.
  EXPECT_EQ(orbs, (std::map<int, int>{{10, 20}, {15, 20}}));
  // A reaction without damage on each flash, a second one with it.
  EXPECT_EQ(reactions, (std::map<int, int>{{10, 1}, {15, 1}, {50, 1}, {52, 1}}));
  ASSERT_EQ(Applied().size(), 2u);
  EXPECT_EQ(Applied()[0].slot, 0);
  EXPECT_EQ(Applied()[1].slot, 1);
  EXPECT_GE(RunUntilBaseline(), 0);
}

TEST_F(CloseAreaArtsTest, TheWhirlGivesBackHeightAndFacingAndFlipsItsFans) {
  Settings.BattleAnimation = 0;
  FillOutcomes(SixSlotTable(), 6, 0);
  const int index = Start(216, 2, 8);
  Effect& body = Effects[BodyOf(2)];
  int arrivedY = 0, arrivedMirror = -1;
  std::set<int> bobbed;
  std::map<int, int> fanMirror;
  while (Effects[index].Id == 216 && Frame() < 300) {
    const int t = Effects[index].Timer;
    // Timer 105 is taken as the arrival: the height and facing that every later cycle must return
    // to.
    if (t == 105) {
      arrivedY = body.Y;
      arrivedMirror = body.Mirror;
    }
    for (int i : MadeByArt(index)) {
      if (Effects[i].Id == 1 && Effects[i].Image == 123 && Effects[i].ScaleX == 150)
        fanMirror[t] = Effects[i].Mirror;
    }
    if (t > 105 && t <= 122 && body.Y != arrivedY) bobbed.insert(t);
    // This is every third timer from 108 to 126, where a cycle ends.
    if (t >= 106 && t <= 126 && (t - 105) % 3 == 0) {
      // Each cycle ends where it began.
      EXPECT_EQ(body.Y, arrivedY) << t;
      EXPECT_EQ(body.Mirror, arrivedMirror) << t;
    }
    RunRestOfFrame(index, 216);
  }
  EXPECT_FALSE(bobbed.empty());
  EXPECT_EQ(body.Y, arrivedY);
  EXPECT_EQ(body.Mirror, arrivedMirror);
  // The fan facing alternates every three timers from 109 onward, while the fans on 105 and 106
  // both face 0.
  EXPECT_EQ(fanMirror, (std::map<int, int>{
                           {105, 0}, {106, 0}, {109, 1}, {112, 0}, {115, 1}, {118, 0}, {121, 1}}));
  EXPECT_EQ(BattleState.BackdropShade, 0);
  EXPECT_GE(RunUntilBaseline(), 0);
}

TEST_F(CloseAreaArtsTest, TheGatheringPointOfABigBodyCountsThirtyTwoPixels) {
  struct Case {
    int mirror, bonus, down;
    // For example, mirror 1 with bonus 30 and a down of 32 gives x = 300 + 30 - 32 = 298 and y =
    // 200 + 32 - 48 + 8 = 192. The extra 8 is (48 - 32) / 2, added when the width drops from 40 to
    // 32.
    int x, y;  // from a body at (300, 200), 40 wide and 48 high
  } cases[] = {
      {0, 0, 40, 300 + 25 - 40, 200 + 40 - 48},
      {1, 0, 40, 300 + 30 - 40, 200 + 40 - 48},
      {0, 30, 40, 300 + 25 - 32, 200 + 40 - 48 + 8},
      {1, 30, 32, 300 + 30 - 32, 200 + 32 - 48 + 8},
  };
  Effect& body = Effects[BodyOf(3)];
  for (const Case& c : cases) {
    body.X = 300;
    body.Y = 200;
    body.Mirror = c.mirror;
    BodyWidth(body) = 40;
    BodyHeight(body) = 48;
    // The bonus is set as the character's SpriteVariant. With 30 the gathering width is 32 instead
    // of 40.
    CharacterStates[BattleUnits[3].Character].SpriteVariant = c.bonus;
    int x = 0, y = 0;
    ASSERT_TRUE(ArtGatheringPoint(3, c.down, &x, &y));
    EXPECT_EQ(x, c.x) << c.mirror << " " << c.bonus;
    EXPECT_EQ(y, c.y) << c.mirror << " " << c.bonus;
  }
  // The smash gathers its glows there.
  Settings.BattleAnimation = 0;
  FillOutcomes({{8, 0, 1}}, 1, 0);
  const int index = Start(228, 3, 8);
  // The art is run up to timer 105, so the single MadeByArt call below is the smash's glow frame.
  RunUntilTimer(index, 228, 105);
  std::vector<int> glows;
  for (int i : MadeByArt(index)) {
    if (Effects[i].Id == 1 && Effects[i].Image == 1 && Effects[i].Tint == 72) glows.push_back(i);
  }
  ASSERT_EQ(glows.size(), 2u);
  const int width = 32, height = BodyHeight(body);
  // The body still has mirror 1, height 48 and variant 30 from the last case. The glow therefore
  // uses width 32, and its y gains (48 - 32) / 2 = 8.
  EXPECT_EQ(Effects[glows[0]].X, body.X + (body.Mirror == 1 ? 30 : 25) - width);
  EXPECT_EQ(Effects[glows[0]].Y, body.Y + 40 - height + (height - 32) / 2);
  RunUntilFree(index);
  EXPECT_EQ(Applied().size(), 1u);
  EXPECT_GE(RunUntilBaseline(), 0);
}

TEST_F(CloseAreaArtsTest, ThePairsFallOnTheTargetSide) {
  Settings.BattleAnimation = 0;
  for (int actor : {2, 9}) {
    SCOPED_TRACE(actor);
    FillOutcomes({{actor <= 6 ? 8 : 3, 0, 1}}, 1, 2);
    // Actor 2 aims at unit 8 and actor 9 at unit 3, so both sides are tested.
    const int index = Start(226, actor, actor <= 6 ? 8 : 3);
    RunUntilTimer(index, 226, 10);
    const std::vector<int> made = MadeByArt(index);
    int shards = 0, glows = 0;
    for (int i : made) {
      const Effect& s = Effects[i];
      if (s.Id != 1 || (s.Image != 177 && s.Image != 178)) continue;
      (s.Image == 177 ? shards : glows)++;
      // The x range is 188 to 368 for actor 2 and 390 to 570 for actor 9. The y range, shifted by
      // 240, is 242 to 382 for both, and every piece falls at 30.
      EXPECT_GE(s.X, actor <= 6 ? 188 : 390);
      EXPECT_LE(s.X, actor <= 6 ? 368 : 570);
      EXPECT_GE(s.Y + 240, 242);
      EXPECT_LE(s.Y + 240, 382);
      EXPECT_EQ(s.VelocityY, 30);
    }
    EXPECT_EQ(shards, 40);
    EXPECT_EQ(glows, 40);
    // The sparks wait with their pair's landing glow and burst from its point.
    int sparks = 0;
    // Each spark waits at least 8 frames and must share its point and timer with a landing glow
    // (image 0, draw kind 2).
    for (int i : made) {
      const Effect& s = Effects[i];
      if (s.Id != 1 || s.Image != 142) continue;
      sparks++;
      EXPECT_LE(s.Timer, -8);
      int landings = 0;
      for (int j : made) {
        const Effect& g = Effects[j];
        landings += g.Id == 1 && g.Image == 0 && g.DrawKind == 2 && g.X == s.X && g.Y == s.Y &&
                    g.Timer == s.Timer;
      }
      EXPECT_GE(landings, 1);
    }
    // 160 sparks in all, four times the 40 pairs.
    EXPECT_EQ(sparks, 160);
    RunUntilFree(index);
    EXPECT_GE(RunUntilBaseline(), 0);
  }
}

TEST_F(CloseAreaArtsTest, WeaponSparksFollowTheWeaponType) {
  struct Case {
    int type;
    int flashSound;  // 0: no flash
  } cases[] = {{1, 54}, {3, 54}, {4, 84}, {7, 85}, {5, 0}, {0, 0}};
  constexpr int kItem = 9;
  // The item definition is saved here and restored after the loop, so other tests see it
  // unchanged.
  const ItemDefinition saved = ItemDefinitions[kItem];
  const int c = BattleUnits[2].Character;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    ActingUnit = 2;
    // The definition is reset first, so only the weapon type differs between cases.
    ItemDefinitions[kItem] = ItemDefinition{};
    ItemDefinitions[kItem].Type = k.type;
    CharacterEquipmentSets[c].Slots[0].ItemId = k.type == 0 ? 0 : kItem;
    BattleUnits[2].WeaponSlot = 0;
    std::vector<int> was(kEffectCount);
    for (int i = 0; i < kEffectCount; i++) was[i] = Effects[i].Id != 0 ? Effects[i].Stamp : -1;
    SpawnWeaponTypeSpark(300, 200, 90);
    std::set<int> sounds;
    int streaks = 0;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == 0 || Effects[i].Stamp == was[i]) continue;
      if (Effects[i].StartSound != 0) {
        sounds.insert(Effects[i].StartSound);
        // Delayed a frame: its frame 0, and its sound, still to come.
        EXPECT_EQ(Effects[i].Timer, -1);
      }
      streaks += Effects[i].Image == 119 && Effects[i].Tint == 76;
    }
    EXPECT_EQ(sounds, k.flashSound ? std::set<int>{k.flashSound} : std::set<int>{});
    // Every case, even one with no weapon, makes exactly one streak (image 119, tint 76).
    EXPECT_EQ(streaks, 1);
    EXPECT_GE(RunUntilBaseline(60), 0);
  }
  ItemDefinitions[kItem] = saved;
  CharacterEquipmentSets[c].Slots[0].ItemId = 0;
}

}  // namespace
