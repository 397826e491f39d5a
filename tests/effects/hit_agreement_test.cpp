// A drawn battle's direct display (kind 100) and an automatic battle's
// ApplyActionInstantly hand the same hits to the battle rules, so the same
// hit records leave the same fighters behind.
#include <gtest/gtest.h>

#include <vector>

#include "art_harness.h"
#include "battle/battle_flow.h"
#include "battle/battle_rules.h"
#include "effects/arts/direct_art_display.h"
#include "frame/settings.h"

namespace {

// These are the fields either path may change. The defaulted == compares all of them, so one
// EXPECT_EQ checks the whole fighter.
struct Outcome {
  int hp, life, gauge, poison, atMod, defeats, timesDowned;
  bool operator==(const Outcome&) const = default;
};

// Lets gtest print a readable Outcome when the two paths or the expectation disagree.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "hp=" << o.hp << " life=" << o.life << " gauge=" << o.gauge << " poison=" << o.poison
            << " atMod=" << o.atMod << " defeats=" << o.defeats << " downed=" << o.timesDowned;
}

class HitAgreementTest : public ArtHarnessTest {
 protected:
  static constexpr int kActor = 2;
  static constexpr int kTarget = 8;
  // Maps a battle unit to its character record by adding kFirstCharacter.
  static int Char(int unit) { return kFirstCharacter + unit; }

  struct Slot {
    // The case names treat state 1 as landed, 0 as missed and −1 as nullified. Condition and value
    // are hand-set on the record whatever the state.
    int state, amount, condition, value;
  };
  struct Case {
    const char* name;
    std::vector<Slot> slots;
    int hp, maxHp, nature, karmaMode, gaugeSkill;
    Outcome want;
  };

  // Rebuilds the same records and fighter before each path, so the automatic and drawn runs start
  // from identical worlds. HitCount follows the slot count, and skill 159 is equipped only when
  // gaugeSkill is set.
  void Prepare(const Case& c) {
    std::memset(HitRecords, 0, sizeof HitRecords);
    ArtDefinitions[kAttackArt].HitCount = static_cast<int>(c.slots.size());
    ArtDefinitions[kAttackArt].KarmaMode = c.karmaMode;
    for (size_t s = 0; s < c.slots.size(); s++) {
      Fill(kTarget, static_cast<int>(s), kAttackArt, c.slots[s].state);
      HitRecord& h = HitRecords[kTarget][s];
      h.Amount = c.slots[s].amount;
      h.Condition1 = c.slots[s].condition;
      h.Condition1Value = c.slots[s].value;
    }
    CharacterState& st = CharacterStates[Char(kTarget)];
    st.MaxHp = c.maxHp;
    st.Hp = c.hp;
    st.Life = 2;
    CharacterProfile& p = CharacterProfiles[Char(kTarget)];
    p.Nature = c.nature;
    p.EquippedSkills[0] = c.gaugeSkill ? 159 : 0;
    p.TimesDowned = 0;
    CharacterProfiles[Char(kActor)].EnemiesDowned = 0;
    BattleUnit& u = BattleUnits[kTarget];
    u.Gauge = u.Poison = u.AtMod = 0;
    // A fighter entering at 0 HP starts downed, which the holy-blow cases need.
    u.Down = c.hp == 0;
  }
  Outcome Read() const {
    const CharacterState& st = CharacterStates[Char(kTarget)];
    const BattleUnit& u = BattleUnits[kTarget];
    return {st.Hp,
            st.Life,
            u.Gauge,
            u.Poison,
            u.AtMod,
            CharacterProfiles[Char(kActor)].EnemiesDowned,
            CharacterProfiles[Char(kTarget)].TimesDowned};
  }
};

TEST_F(HitAgreementTest, DirectDisplayAndInstantApplicationLeaveTheSameFighters) {
  // Both hooks point at the rule functions, so the drawn display reaches the same code the instant
  // path uses.
  ApplyDamageHitHook = ApplyDamageHit;
  ApplySupportHitHook = ApplySupportHit;
  // Hand-made records may carry conditions on a nullified slot; the rules
  // would poison and lower through them if the slot reached them.
  const Case cases[] = {
      {"landed, missed and nullified slots",
       {{1, 30, 0, 0}, {0, 50, 0, 0}, {-1, 0, 0, 0}},
       200,
       200,
       0,
       0,
       0,
       {170, 2, 0, 0, 0, 0, 0}},
      {"a nullified slot with conditions poisons nobody",
       {{-1, 40, 1, 3}, {-1, 0, 4, 2}},
       200,
       200,
       0,
       0,
       0,
       {200, 2, 0, 0, 0, 0, 0}},
      {"a nullified holy blow leaves a downed revenant its Life",
       {{-1, 0, 0, 0}},
       0,
       200,
       2,
       1,
       0,
       {0, 2, 0, 0, 0, 0, 0}},
      {"a landed holy blow takes it", {{1, 0, 0, 0}}, 0, 200, 2, 1, 0, {0, 0, 0, 0, 0, 0, 0}},
      {"a nullified hit fills no gauge of a frail fighter",
       {{-1, 0, 0, 0}},
       9,
       9,
       0,
       0,
       1,
       {9, 2, 0, 0, 0, 0, 0}},
      {"a landed hit that downs is booked once",
       {{1, 150, 0, 0}, {-1, 0, 0, 0}, {1, 80, 0, 0}},
       200,
       200,
       0,
       0,
       0,
       {0, 2, 0, 0, 0, 1, 1}},
  };
  // In the last case, 30 + 150 + 80 exceeds 200, yet the fighter being downed is expected to add
  // exactly one defeat and one down. The holy-blow cases expect Life to drop from 2 to 0 only when
  // the slot lands.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c);
    BattleState.Auto = 1;
    ApplyActionInstantly(kActor, kTarget, kAttackArt);
    const Outcome automatic = Read();

    Prepare(c);
    BattleState.Auto = 0;
    // With Auto off and BattleAnimation 4, the art is expected to start as the direct display
    // record.
    Settings.BattleAnimation = 4;
    const int index = StartArtEffect(kAttackArt, kActor, kTarget);
    ASSERT_TRUE(IsEffectIndex(index));
    ASSERT_EQ(Effects[index].Id, kDirectArtEffectId);
    RunUntilFree(index);
    // RunUntilFree ends with the display record. The 40 extra frames let anything it started
    // finish applying before the fighter is read.
    for (int f = 0; f < 40; f++) RunFrame();
    const Outcome drawn = Read();

    EXPECT_EQ(automatic, c.want);
    EXPECT_EQ(drawn, c.want);
  }
  // Auto is set back to 1 before the world check, so later tests see the same mode.
  BattleState.Auto = 1;
  EXPECT_WORLD_VALID();
}

}  // namespace
