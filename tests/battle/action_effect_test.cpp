/*
 * Tests the line ChooseActionLine picks for each kind of art and action, and checks that a drawn
 * battle applies every landed hit exactly once. The fixture saves the two hit hooks in SetUp and
 * restores them in TearDown, and it clears the effect pool and the log sink, so the spies cannot
 * leak into other tests. The spy hooks add "apply target slot" lines to the same sequence as the
 * battle log. CountByAction splits that sequence at each "act" line so landed and applied hits can
 * be compared per action.
 */
#include "battle/action_effect.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_flow.h"
#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "effects/arts/art_protocol.h"
#include "effects/effect_kit.h"
#include "effects/effect_record.h"
#include "tests/battle/battle_fixture.h"

namespace {

class ActionEffectTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ClearAllEffects();
    savedHooks_[0] = ApplyDamageHitHook;
    savedHooks_[1] = ApplySupportHitHook;
  }
  void TearDown() override {
    ApplyDamageHitHook = savedHooks_[0];
    ApplySupportHitHook = savedHooks_[1];
    BattleLogSink = nullptr;
    ClearAllEffects();
    BattleTest::TearDown();
  }
  // Both hooks have the same signature, so one array holds the two saved pointers.
  void (*savedHooks_[2])(int, int, int) = {};
};

// Each case rebuilds art 30 from a zeroed definition and sets unit 2's target (itself or unit 3),
// command, counter flag and extra-action flag. For example, both counter rows expect 18, although
// their kinds and commands differ.
TEST_F(ActionEffectTest, LineByArtAndActionKind) {
  struct Case {
    const char* name;
    int kind, side, level, rank, spell, scope, selfTarget, command, counter, extra;
    int line;
  } cases[] = {
      {"plain attack", 1, 0, 1, 99, 0, 0, 0, 0, 0, 0, 1},
      {"plain rank at level 2", 1, 0, 2, 99, 0, 0, 0, 0, 0, 0, 3},
      {"light art", 1, 0, 3, 7, 0, 0, 0, 0, 0, 0, 2},
      {"heavy art", 1, 0, 3, 8, 0, 0, 0, 0, 0, 0, 3},
      {"light spell", 1, 0, 3, 2, 1, 0, 0, 0, 0, 0, 4},
      {"heavy spell", 1, 0, 3, 12, 1, 0, 0, 0, 0, 0, 5},
      {"assist on oneself", 2, 1, 1, 0, 0, 0, 1, 0, 0, 0, 11},
      {"assist on oneself, user scope", 2, 1, 1, 0, 0, 5, 1, 0, 0, 0, 11},
      {"assist on an ally", 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 9},
      {"assist on the side", 2, 1, 1, 0, 0, 2, 1, 0, 0, 0, 9},
      {"lowering art", 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"heal oneself", 3, 1, 1, 0, 0, 0, 1, 0, 0, 0, 8},
      {"heal an ally", 3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 6},
      {"heal the other side", 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"summoning", 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"item", 1, 0, 1, 99, 0, 0, 0, kCommandItem, 0, 0, 0},
      {"counter", 1, 0, 3, 8, 0, 0, 0, 0, 1, 0, 18},
      {"counter with an item art", 3, 1, 1, 0, 0, 0, 0, kCommandItem, 1, 0, 18},
      {"follow-up", 1, 0, 1, 99, 0, 0, 0, 0, 0, 1, 19},
      {"joint attack", 1, 0, 1, 99, 0, 0, 0, 0, 0, 3, 1},
  };
  constexpr int kArt = 30;
  constexpr int kActor = 2;
  for (const Case& c : cases) {
    ArtDefinition& a = ArtDefinitions[kArt];
    a = ArtDefinition{};
    a.Kind = c.kind;
    a.Side = c.side;
    a.Level = c.level;
    a.Rank = c.rank;
    a.SpellFlag = c.spell;
    a.Scope = c.scope;
    BattleUnit& u = BattleUnits[kActor];
    u.Character = 2;
    u.Target = c.selfTarget ? kActor : 3;
    u.Command = c.command;
    u.CounterFlag = c.counter;
    u.ExtraAction = c.extra;
    EXPECT_EQ(ChooseActionLine(kActor, kArt), c.line) << c.name;
  }
  // Ap-restoring recovery arts say nothing.
  for (int art : {27, 106, 162, 165, 167}) {
    ArtDefinitions[art] = ArtDefinition{};
    ArtDefinitions[art].Kind = 3;
    ArtDefinitions[art].Side = 1;
    EXPECT_EQ(ChooseActionLine(kActor, art), 0) << art;
  }
}

// The battle log and the hits handed to the rules, in one sequence.
std::vector<std::string> gEvents;
void RecordLine(const char* line) { gEvents.emplace_back(line); }
// The spies record each hit and then call the real apply functions, so the battle continues as it
// would without them.
void SpyDamage(int actor, int target, int slot) {
  char line[40];
  std::snprintf(line, sizeof line, "apply %d %d", target, slot);
  gEvents.emplace_back(line);
  ApplyDamageHit(actor, target, slot);
}
void SpySupport(int actor, int target, int slot) {
  char line[40];
  std::snprintf(line, sizeof line, "apply %d %d", target, slot);
  gEvents.emplace_back(line);
  ApplySupportHit(actor, target, slot);
}

// Per action (from one "act" line to the next): how often each landed hit
// (state 1) was logged and applied. Counts other than 1 are faults.
struct ActionCount {
  // The maps are keyed by (unit, slot).
  std::map<std::pair<int, int>, int> landed, applied;
};
std::vector<ActionCount> CountByAction(const std::vector<std::string>& events) {
  std::vector<ActionCount> actions;
  for (const std::string& e : events) {
    int unit = 0, slot = 0, state = 0;
    // rfind at position 0 tests for a prefix. Hit lines count only when state is 1 and only once
    // an action has begun. An apply line seen before any "act" line opens an action so it is still
    // counted.
    if (e.rfind("act ", 0) == 0) {
      actions.emplace_back();
    } else if (std::sscanf(e.c_str(), "hit %d slot=%d state=%d", &unit, &slot, &state) == 3) {
      if (!actions.empty() && state == 1) actions.back().landed[{unit, slot}]++;
    } else if (std::sscanf(e.c_str(), "apply %d %d", &unit, &slot) == 2) {
      if (actions.empty()) actions.emplace_back();
      actions.back().applied[{unit, slot}]++;
    }
  }
  return actions;
}

// The cases pair an animation setting with a hit count. Each case calls SetUp and TearDown itself
// so it starts from a fresh battle. The SetUp after the loop leaves the fixture set up for the
// framework's own TearDown.
TEST_F(ActionEffectTest, DrawnBattleAppliesEveryLandedHitOnceThroughTheDisplay) {
  struct Case {
    int animation, hits;
  } cases[] = {{0, 1}, {4, 2}, {1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    SetUp();
    MakeTwoDivisions();
    ArmBasicArts();
    ArtDefinitions[1].HitCount = c.hits;
    Settings.FadeOff = 1;
    Settings.BattleAnimation = c.animation;
    gEvents.clear();
    BattleLogSink = RecordLine;
    ApplyDamageHitHook = SpyDamage;
    ApplySupportHitHook = SpySupport;
    int result = RunBattle(1, 2, 0, 0, 0, 1);
    EXPECT_GE(result, 1);
    EXPECT_LE(result, 3);
    std::vector<ActionCount> actions = CountByAction(gEvents);
    int landed = 0, multiSlot = 0;
    // Every landed key must be logged exactly once and applied exactly once, and every applied key
    // must have landed. Keys with a slot above 0 are counted so that multi-hit arts can be checked
    // below.
    for (size_t i = 0; i < actions.size(); i++) {
      for (const auto& [key, n] : actions[i].landed) {
        EXPECT_EQ(n, 1) << "action " << i << " unit " << key.first << " slot " << key.second;
        EXPECT_EQ(actions[i].applied[key], 1)
            << "action " << i << " unit " << key.first << " slot " << key.second;
        landed++;
        multiSlot += key.second > 0;
      }
      for (const auto& [key, n] : actions[i].applied) {
        EXPECT_EQ(actions[i].landed.count(key), 1u)
            << "applied but not landed: action " << i << " unit " << key.first;
      }
    }
    EXPECT_GT(landed, 0);
    // Each action's record is logged with the kind really started: the
    // direct display above setting 3, else the art's own kind or the display.
    int anims = 0, acts = 0;
    for (const std::string& e : gEvents) {
      int unit = 0, art = 0, kind = 0;
      acts += e.rfind("act ", 0) == 0;
      if (std::sscanf(e.c_str(), "anim %d art=%d kind=%d", &unit, &art, &kind) != 3) continue;
      anims++;
      EXPECT_TRUE(IsBattleUnit(unit)) << e;
      // A setting above 3 must log kind 100. Lower settings may log 100 or the art's EffectId.
      if (c.animation > 3) {
        EXPECT_EQ(kind, 100) << e;
      } else {
        EXPECT_TRUE(kind == 100 || kind == ArtDefinitions[art].EffectId) << e;
      }
    }
    EXPECT_GT(anims, 0);
    EXPECT_LE(anims, acts);
    if (c.hits > 1) {
      EXPECT_GT(multiSlot, 0);
    }
    // The art records are gone; only held records may stay.
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id > 0) {
        EXPECT_EQ(Effects[i].HoldMark, 1) << i;
      }
    }
    EXPECT_WORLD_VALID();
    BattleLogSink = nullptr;
    TearDown();
  }
  SetUp();
}

// Unit 7 holds character 9 with two landed hits of 7 preset. Because every effect record is taken
// and held, StartActionEffect returns 0 and applies both hits immediately, in slot order, for a
// loss of 14 Hp.
TEST_F(ActionEffectTest, WithNoFreeRecordTheHitsLandAtOnceAndOnlyOnce) {
  MakeTwoDivisions();
  Place(1, 2, 1);
  Place(7, 9, 2);
  BattleState.Auto = 0;
  ArtDefinitions[1].HitCount = 2;
  for (int slot : {0, 1}) {
    HitRecord& h = HitRecords[7][slot];
    h.Valid = 1;
    h.State = 1;
    h.Art = 1;
    h.Amount = 7;
  }
  const int hpBefore = CharacterStates[9].Hp;
  // Every record of the pool taken (held, so nothing runs them).
  for (int i = 0; i < kEffectCount; i++) {
    Effects[i].Id = 1;
    Effects[i].HoldMark = 1;
  }
  gEvents.clear();
  ApplyDamageHitHook = SpyDamage;
  EXPECT_EQ(StartActionEffect(1, 7, 1, 0), 0);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"apply 7 0", "apply 7 1"}));
  EXPECT_EQ(CharacterStates[9].Hp, hpBefore - 14);
  // The pool is cleared before the world check, since the held records were filled in by hand.
  ClearAllEffects();
  EXPECT_WORLD_VALID();
}

}  // namespace
