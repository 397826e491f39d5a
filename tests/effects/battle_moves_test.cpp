// The battle moves without an art of their own: the persuasion walk, the
// weapon follow-ups, the dissolve and the vanishing of a fallen fighter, and
// the shimmer of a glowing weapon.
#include "effects/arts/battle_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "art_spawn_log.h"
#include "effects/body_reactions.h"
#include "effects/unit_body.h"
#include "effects/weapon_attacks.h"
#include "frame/globals.h"
#include "model/master_data.h"

namespace {

// Fixture over the spawn-log harness: it quiets the battle after the base setup, and it can start
// a fall record by hand the way the battle starts one.
class BattleMovesTest : public ArtSpawnLogTest {
 protected:
  void SetUp() override {
    ArtSpawnLogTest::SetUp();
    Quiet();
  }
  // The fall of unit as the battle starts it (effect 10).
  int StartFall(int unit) {
    // The fall record comes from the shared pool; IsEffectIndex confirms the pool had room before
    // the record's fields are written.
    const int index = SpawnEffectRecord(kDownFallEffectId, 0, 0);
    EXPECT_TRUE(IsEffectIndex(index));
    // Wait class 2 is what the special-fall test later finds still set after the record is handed
    // over to a dissolve or a vanishing.
    Effects[index].WaitClass = 2;
    // The acting unit tells the fall whose body, profile and skills to read.
    Effects[index].ActingUnit = unit;
    return index;
  }
};

// Runs the walk twice, once from the actor's own place and once from ten pixels off its stopping
// point, so both the long walk and the short arrival are checked against the same release and end
// frames.
TEST_F(BattleMovesTest, ThePersuasionWalkReleasesOnFrame105BeforeItsEnd) {
  for (int start : {0, 1}) {  // far away; already in front of the target
    SCOPED_TRACE(start);
    Effect& actor = Effects[BodyOf(2)];
    const Effect& target = Effects[BodyOf(8)];
    // The stopping point is 30 px in front of the target, on the side it faces: a target at x 300
    // with Mirror 1 gives 330, and with Mirror 0 gives 270.
    const int frontX = target.X + (target.Mirror == 1 ? 30 : -30);
    if (start == 1) {
      // The actor already stands one pixel below the target's Y, where the walk will leave it, so
      // only ten pixels of X remain to walk.
      actor.X = frontX + 10;
      actor.Y = target.Y + 1;
    }
    // Starting at frame 0 lets the release frame read as a count of frames from the start.
    Frame() = 0;
    const int index = StartKind(kPersuasionWalkEffectId, 2, 8);
    int released = 0;
    // RunArt runs the record to its end, logs its timers and writes the frame of its release into
    // released.
    std::map<int, int> timerAt = RunArt(index, kPersuasionWalkEffectId, -1, &released);
    EXPECT_EQ(released, 105);
    EXPECT_EQ(actor.X, frontX);
    EXPECT_EQ(actor.Y, target.Y + 1);
    // Pose 19 is the pose the walk leaves the actor in when it stands before the target.
    EXPECT_EQ(BodyPose(actor), 19);
    // It ends five frames after its release; walking from afar takes frames.
    const int last = timerAt.rbegin()->second;
    EXPECT_EQ(last, 110);
    if (start == 1) {
      EXPECT_EQ(timerAt.size(), 11u) << "timer 0 (arriving), then 101-110";
    }
    if (start == 0) {
      EXPECT_GT(timerAt.size(), 20u);
    }
    // Once the walk ends, the actor's Acting flag is cleared, and the walk lands no hit of its
    // own.
    EXPECT_EQ(BattleUnits[2].Acting, 0);
    EXPECT_TRUE(Applied().empty());
  }
}

TEST_F(BattleMovesTest, TheFollowUpsHandTheHitsToTheWeaponsAttack) {
  // These are static so that the captureless lambdas below, which must convert to the hooks'
  // function pointers, can still read and write them.
  static int weaponArt = 0;
  static std::vector<std::pair<int, int>> started;  // art, kind
  // The hooks are saved here and put back after the cases, so later tests see the harness's own
  // hooks.
  auto* savedWeapon = UnitWeaponAttackArtHook;
  auto* savedStarted = ArtEffectStartedHook;
  // The first hook gives the unit's weapon attack art; the second logs each art the follow-up
  // starts, together with its kind.
  UnitWeaponAttackArtHook = [](int) { return weaponArt; };
  ArtEffectStartedHook = [](int, int art, int kind) { started.emplace_back(art, kind); };
  constexpr int kSword = kLoweringArt, kBow = kAttackArt;
  // The sword art is reset to kind 1, and both arts are set to one hit, so each case lands exactly
  // one hit on target 8.
  ArtDefinitions[kSword] = ArtDefinition{};
  ArtDefinitions[kSword].Kind = 1;
  ArtDefinitions[kSword].HitCount = 1;
  ArtDefinitions[kBow].HitCount = 1;
  struct Case {
    const char* name;
    int kind, weapon, weaponKind;
    bool fullPool;
    int followUp;  // kind started (0: none, the hits applied at once)
    int frame;     // harness frame of the follow-up's start
  } cases[] = {
      {"166 sword", kWeaponFollowUpEffectId, kSword, 4, false, 4, 1},
      {"166 bow starts the shot", kWeaponFollowUpEffectId, kBow, 33, false, kShotFollowUpKind, 1},
      {"166 art without a kind", kWeaponFollowUpEffectId, kSword, 0, false, 100, 1},
      {"166 no record", kWeaponFollowUpEffectId, kSword, 4, true, 0, 1},
      {"186 sword", kChargedFollowUpEffectId, kSword, 4, false, 4, 14},
      {"186 bow keeps its own kind", kChargedFollowUpEffectId, kBow, 33, false, 33, 14},
      {"186 no record", kChargedFollowUpEffectId, kSword, 4, true, 0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda runs once per animation setting; above setting 3, every follow-up starts kind 100
    // instead of the weapon's own kind.
    AtEverySetting([&](int setting) {
      // Zeroed and refilled before every run, so Applied and started hold only this run's hits and
      // starts.
      std::memset(HitRecords, 0, sizeof HitRecords);
      Fill(8, 0, kSword, 1);
      Applied().clear();
      started.clear();
      Frame() = 0;
      weaponArt = c.weapon;
      // The weapon art's EffectId picks the follow-up: for 166, kind 33 becomes the shot kind and
      // kind 0 becomes 100; for 186, the kinds pass through unchanged.
      ArtDefinitions[c.weapon].EffectId = c.weaponKind;
      const int index = StartKind(c.kind, 2, 8);
      std::vector<int> taken;
      // Running c.frame frames (1 for 166, 14 for 186) stops just before the follow-up's frame, so
      // the pool can be filled for that one frame alone.
      for (int f = 0; f < c.frame; f++) RunFrame();
      // With every record taken, the follow-up cannot start, so its hit must be applied at once,
      // on that same frame.
      if (c.fullPool) taken = FillPoolTo(kEffectCount);
      RunFrame();
      EXPECT_NE(Effects[index].Id, c.kind) << "it ends on the follow-up's frame";
      // The taken records are freed after the follow-up's frame, so the rest of the run has room.
      for (int i : taken) Effects[i].Id = 0;
      if (c.followUp == 0) {
        EXPECT_TRUE(started.empty());
        ASSERT_EQ(Applied().size(), 1u);
        EXPECT_EQ(Applied()[0].frame, c.frame);
      } else {
        ASSERT_EQ(started.size(), 1u);
        const int want = setting > 3 ? 100 : c.followUp;
        EXPECT_EQ(started[0], std::make_pair(c.weapon, want));
      }
      // Both waits must finish within 300 frames; the checks fail on a negative result.
      EXPECT_GE(RunUntilWaitOver(-2, 300), 0);
      EXPECT_GE(RunUntilBaseline(300), 0);
      // Whether the hit is applied at once or by the started art, exactly one hit reaches target 8
      // and the actor stops acting.
      ASSERT_EQ(Applied().size(), 1u);
      EXPECT_EQ(Applied()[0].target, 8);
      EXPECT_EQ(BattleUnits[2].Acting, 0);
    });
  }
  UnitWeaponAttackArtHook = savedWeapon;
  ArtEffectStartedHook = savedStarted;
  EXPECT_WORLD_VALID();
}

// Each case sets the fallen unit's profile, starts its fall, and checks which record the fall
// becomes, how the backdrop shade moves, and that the body ends invisible.
TEST_F(BattleMovesTest, SpecialFallsFlashTheBackdropAndLeaveTheBodyInvisible) {
  struct Case {
    const char* name;
    int personal, kind, skill;
    int handedTo;  // 0: the ordinary fall
    int frames;    // frames the record runs after the hand-over
  } cases[] = {
      {"skill 56 dissolves", 1000, 3, 56, kRevenantFallEffectId, 120},
      {"57 vanishes", 57, 1, 0, kStoryFallEffectId, 140},
      {"58 with skill 56 vanishes", 58, 2, 56, kStoryFallEffectId, 140},
      {"a common 57 falls", 57, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unit 8's profile decides the hand-over: personal id 57 or 58 with kind 1 or 2 vanishes even
    // with skill 56, skill 56 alone dissolves, and a kind-3 id 57 falls plainly.
    const int unit = 8, ch = BattleUnits[unit].Character;
    CharacterProfiles[ch].PersonalId = c.personal;
    CharacterProfiles[ch].Kind = c.kind;
    CharacterProfiles[ch].EquippedSkills[0] = c.skill;
    Effect& body = Effects[BodyOf(unit)];
    // Starting at full alpha shows that the special falls are what bring it down to 0.
    body.Alpha = 255;
    Frame() = 0;
    const int index = StartFall(unit);
    RunFrame();  // frame 0 of the fall hands the record over
    if (c.handedTo == 0) {
      EXPECT_EQ(Effects[index].Id, kDownFallEffectId);
      EXPECT_GE(RunUntilBaseline(300), 0);
      continue;
    }
    // The record keeps its pool index; only its Id changes to the special fall.
    ASSERT_EQ(Effects[index].Id, c.handedTo);
    EXPECT_EQ(Effects[index].WaitClass, 2);
    std::map<int, int> shade;
    int n = 0;
    while (Effects[index].Id == c.handedTo && n < 300) {
      // The timer is read before the frame runs, so shade[t] is the shade left by the frame that
      // ran timer t.
      const int t = Effects[index].Timer;
      RunFrame();
      n++;
      shade[t] = BattleState.BackdropShade;
      EXPECT_EQ(BattleState.FocusedUnit, unit) << t;
      if (Effects[index].Id == c.handedTo) {
        EXPECT_EQ(Effects[index].WaitClass, 2) << t;
      }
    }
    // That makes 120 frames for the dissolve and 140 for the vanishing.
    EXPECT_EQ(n + 1, c.frames) << "the hand-over frame runs its frame 0";
    // Three white flashes (shade 4 at their height), dark in between.
    for (int f : {4, 24, 44}) EXPECT_EQ(shade[f], 4) << f;
    // Each flash opens at shade 34 one frame into its period; the periods start 20 frames apart,
    // at 1, 21 and 41.
    for (int f : {1, 21, 41}) EXPECT_EQ(shade[f], 34) << f;
    for (int f : {9, 20, 29, 40, 49, 60}) EXPECT_EQ(shade[f], 1) << f;
    if (c.handedTo == kStoryFallEffectId) {
      // The vanishing holds shade 2 from timer 61 until its end, past the point where the dissolve
      // has already stopped.
      for (int f : {61, 100, 138}) EXPECT_EQ(shade[f], 2) << f;
    }
    // Once the record is gone, the shade is back at 0 and the body has neither alpha nor glow.
    EXPECT_EQ(BattleState.BackdropShade, 0);
    EXPECT_EQ(body.Alpha, 0);
    EXPECT_EQ(BodyGlow(body), 0);
    for (int f = 0; f < 10; f++) RunFrame();
    EXPECT_EQ(body.Alpha, 0) << "it stays invisible";
    EXPECT_GE(RunUntilBaseline(100), 0);
  }
  EXPECT_WORLD_VALID();
}

// The unit's weapon is an item whose WeaponSprite sets the glow kind; the pose pattern's
// item-order word decides whether the copies go in front, behind, or nowhere.
TEST_F(BattleMovesTest, AGlowingWeaponShimmersInPosesThatDrawIt) {
  // Item 5 and the pose pattern are borrowed here and restored at the end of the test.
  constexpr int kItem = 5;
  const ItemDefinition savedItem = ItemDefinitions[kItem];
  ItemDefinitions[kItem] = ItemDefinition{};
  ItemDefinitions[kItem].Type = 1;
  ItemDefinitions[kItem].Icon = 1;
  const int unit = 3, ch = BattleUnits[unit].Character;
  BattleUnits[unit].WeaponSlot = 0;
  CharacterEquipmentSets[ch].Slots[0].ItemId = kItem;
  constexpr int kPose = 1;
  // The pose group comes from item type 1, given above, so the pattern edited is the one the
  // body's pose reads.
  const int group = WeaponGroupOfItemType(1);
  const PosePattern savedPose = PosePatterns[group][kPose];
  struct Case {
    const char* name;
    int glow, order;
    int copies;  // one a frame; 0 when the weapon is hidden or has no glow
    int layer, blend, alpha, plain, tint;
  } cases[] = {
      {"in front", 14, 0, 1, 2, 5, 250, 50, 15},
      {"behind the body", 3, 1, 1, 3, 6, 250, 30, 25},
      {"hidden", 14, 2, 0, 0, 0, 0, 0, 0},
      {"no glow", 0, 0, 0, 0, 0, 0, 0, 0},
      {"kind 8 opaque", 8, 0, 1, 2, 0, 60, 60, 0},
      {"kind 9 opaque", 9, 0, 1, 2, 0, 60, 60, 0},
      {"kind 10 opaque", 10, 1, 1, 3, 0, 60, 60, 0},
      {"kind 19 opaque", 19, 0, 1, 2, 0, 60, 60, 0},
      {"kind 20 opaque", 20, 0, 1, 2, 0, 60, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemDefinitions[kItem].WeaponSprite = c.glow;
    // Order 0 draws the weapon in front (layer 2), order 1 behind the body (layer 3), and order 2
    // hides it and makes no copies.
    PosePatterns[group][kPose].Words[kPoseItemOrder] = c.order;
    Effect& body = Effects[BodyOf(unit)];
    BodyPose(body) = kPose;
    // Eight frames is more than a copy's five runs, so the copies found are the ones a steady
    // shimmer keeps alive.
    for (int f = 0; f < 8; f++) RunFrame();
    std::vector<Effect> copies;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == kWeaponCopyEffectId) copies.push_back(Effects[i]);
    }
    // One copy a frame living five runs, growing 2 % a run from the body's
    // scale + 20: the copies behind the body run on the next frame, those in
    // front already in the frame that made them.
    std::vector<int> scales;
    for (const Effect& g : copies) {
      EXPECT_EQ(g.ActingUnit, unit);
      EXPECT_EQ(g.Layer, c.layer);
      EXPECT_EQ(g.Blend, c.blend);
      EXPECT_EQ(g.Alpha, c.alpha);
      EXPECT_EQ(g.Param2, c.plain);
      EXPECT_EQ(g.Tint, c.tint);
      EXPECT_GE(g.X, -1);
      EXPECT_LE(g.X, 1);
      // Each copy's scale is measured against the body's, so a growth of 2 per run shows as 20,
      // 22, 24 and so on.
      scales.push_back(g.ScaleX - body.ScaleX);
    }
    std::sort(scales.begin(), scales.end());
    std::vector<int> want;
    // Behind the body, one copy was made this frame and has not run yet, so it sits at +20; in
    // front, every copy has run, so the list starts at +22.
    if (c.copies)
      want = c.layer == 3 ? std::vector<int>{20, 22, 24, 26, 28} : std::vector<int>{22, 24, 26, 28};
    EXPECT_EQ(scales, want);
    // Removing the glow stops new copies, so the old ones end and the world returns to baseline
    // within 20 frames.
    ItemDefinitions[kItem].WeaponSprite = 0;
    EXPECT_GE(RunUntilBaseline(20), 0);
  }
  PosePatterns[group][kPose] = savedPose;
  ItemDefinitions[kItem] = savedItem;
  // The slot is emptied rather than restored.
  CharacterEquipmentSets[ch].Slots[0].ItemId = 0;
}

}  // namespace
