// Automatic battles of random small divisions: one to six fighters a side
// with weapons, spells, area arts, healing, assists, revival and potions.
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "platform/platform.h"
#include "tests/battle/battle_fixture.h"

namespace {

// Weapons whose attack art is the art of their kind.
constexpr int kSpellStaff = 30, kAreaStaff = 31, kHealRod = 32, kAssistRod = 33, kReviveRod = 34,
              kDrainSword = 35, kPoisonAxe = 36;
constexpr int kSpell = 60, kAreaArt = 61, kHealArt = 62, kReviveArt = 16, kRaiseArt = 10,
              kLowerArt = 22;

// Counters shared by the loop and the two callbacks; the log sink lambda captures nothing, so it
// and WatchAction can reach this record only through the global g_watch.
struct Watch {
  // actions and broken add up over all 60 seeds, and hitLines counts every log line that starts
  // with "hit ".
  int actions = 0, broken = 0, hitLines = 0;
  // Standing fighters per side after the latest action, indexed by UnitSideOf; after the battle
  // these two counts decide which result the test expects.
  int standing[2] = {};
  // Unit numbers of this battle's potion carriers, computed as side * 6 + k + 1, so side 0 fills
  // units 1..6 and side 1 units 7..12.
  std::vector<int> potionUsers;
  // Kept across every seed, so an art used in any one battle is enough for the final checks.
  std::set<int> arts;  // of the act lines
  int itemActions = 0;
};
Watch g_watch;

// Installed as BattleActionHook: each call counts one action, adds what CountFightersOutOfRange
// reports to broken, recounts the standing fighters and reissues potion commands.
void WatchAction(int) {
  Watch& w = g_watch;
  w.actions++;
  w.broken += CountFightersOutOfRange();
  // Zeroed before the recount so the counts describe only the state at this call, not a sum over
  // calls.
  w.standing[0] = w.standing[1] = 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (IsOccupiedUnit(unit) && BattleUnits[unit].Down == 0) w.standing[UnitSideOf(unit)]++;
  }
  // Potion carriers drink while they have one; the command stays for their next turn.
  for (int unit : w.potionUsers) {
    BattleUnit& u = BattleUnits[unit];
    // The command is set only while slot 1, where MakeFighter put the potion, still holds kPotion.
    if (CharacterEquipmentSets[u.Character].Slots[1].ItemId == kPotion) {
      u.Command = kCommandItem;
      u.ArtOrSlot = 1;
    }
  }
}

class SeededBattlesTest : public BattleTest {
 protected:
  // Every weapon made here gets type, attack art and GrowthCount 20 the same way; only the id,
  // type and art differ.
  static void Weapon(int id, int type, int art) {
    AddItem(id, type, 8, 0);
    ItemDefinitions[id].Art = art;
    ItemTemplates[id].GrowthCount = 20;
  }
  // Rate 100 and Reach 2 are the same for every art; AttackType is 1 only for kind 1, which here
  // means the spell and the area art.
  static void Art(int id, int kind, int scope, int side, int formula, int power, int ap) {
    AddArt(id, kind, 0, ap);
    ArtDefinition& a = ArtDefinitions[id];
    a.Scope = scope;
    a.Side = side;
    a.Formula = formula;
    a.Rate = 100;
    a.Power = power;
    a.Reach = 2;
    a.AttackType = kind == 1 ? 1 : 0;
  }

  // Reads from the seeded generator, so the area art's scope and hit count, the heal scope and the
  // assist rod's art vary from seed to seed; it runs before any fighter is made.
  void MakeArms(std::mt19937& r) {
    ArmBasicArts();
    Art(kSpell, 1, 0, 0, 4, 10, 2);
    ArtDefinitions[kSpell].ExKind = 13;
    ArtDefinitions[kSpell].ExHit = 40;
    ArtDefinitions[kSpell].ExAmount = 10;
    // Area scope is drawn from 1..4 and HitCount from 1..5 for each seed.
    Art(kAreaArt, 1, 1 + r() % 4, 0, 4, 0, 3);
    ArtDefinitions[kAreaArt].HitCount = 1 + r() % 5;
    Art(kHealArt, 3, r() % 2 ? 0 : 2, 1, 4, 10, 2);
    ArtDefinitions[kHealArt].Hit = 999;
    Art(kPotionArt, 3, 0, 1, 0, 40, 0);
    Art(kReviveArt, 3, 0, 1, 0, 30, 4);
    ArtDefinitions[kReviveArt].OnDowned = 1;
    Art(kRaiseArt, 2, 0, 1, 4, 100, 2);
    Art(kLowerArt, 2, 0, 0, 4, 100, 2);
    for (int art : {kRaiseArt, kLowerArt}) ArtDefinitions[art].Hit = 40;
    Weapon(kSpellStaff, 7, kSpell);
    Weapon(kAreaStaff, 7, kAreaArt);
    Weapon(kHealRod, 7, kHealArt);
    // The assist rod carries the raising art or the lowering art with even odds, so over 60 seeds
    // both can appear among the act lines.
    Weapon(kAssistRod, 7, r() % 2 ? kRaiseArt : kLowerArt);
    Weapon(kReviveRod, 7, kReviveArt);
    Weapon(kDrainSword, 1, 0);
    ItemTemplates[kDrainSword].ExKind = 11;
    ItemTemplates[kDrainSword].ExHit = 60;
    ItemTemplates[kDrainSword].ExAmount = 40;
    Weapon(kPoisonAxe, 4, 0);
    ItemTemplates[kPoisonAxe].ExKind = 1;
    ItemTemplates[kPoisonAxe].ExHit = 60;
    ItemTemplates[kPoisonAxe].ExAmount = 3;
    // Two uses per potion, so a carrier can be ordered to drink on more than one turn.
    ItemTemplates[kPotion].Uses = 2;
  }

  // A fighter of random values and arms; returns 1 when it carries a potion.
  int MakeFighter(std::mt19937& r, int id, int country) {
    // The first fighter of a side has the country's own id and is not added again; the others are
    // added fresh before their profile is overwritten.
    if (id != country) AddCharacter(id, country, 40 + r() % 120, 5 + r() % 10);
    CharacterProfile& p = CharacterProfiles[id];
    p.BaseHp = 40 + r() % 120;
    p.BaseStr = 5 + r() % 15;
    p.BaseMag = 5 + r() % 15;
    p.BaseVit = 5 + r() % 10;
    p.Nature = r() % 6 == 0 ? 2 : 0;
    static const int kArms[] = {kSword,   kBow,       kAxe,       kSpellStaff, kAreaStaff,
                                kHealRod, kAssistRod, kReviveRod, kDrainSword, kPoisonAxe};
    // The weapon goes into slot 0, drawn evenly from the ten arms; a shield goes into slot 2 one
    // time in three, and a potion into slot 1 one time in four.
    Give(id, 0, kArms[r() % 10]);
    if (r() % 3 == 0) Give(id, 2, kShield);
    int potion = r() % 4 == 0;
    if (potion) Give(id, 1, kPotion);
    static const int kSkills[] = {18, 4, 17, 69, 159, 46, 21, 30};
    if (r() % 2) Skills(id, {kSkills[r() % 8]});
    // Recalculated only after all equipment and skills are set, so the derived values include
    // them.
    RecalculateCharacter(id, 1);
    return potion;
  }
};

// For each seed, the result must match the final standing counts; across all seeds, every listed
// art, some item actions and wins for both sides must appear.
TEST_F(SeededBattlesTest, RandomDivisionsFightToTheResultTheirDownsGive) {
  g_watch = Watch();
  int results[4] = {}, battles = 0, hits = 0;
  for (uint32_t seed = 1; seed <= 60; seed++) {
    // SetUp and TearDown are called by hand so each seed starts from a fresh world within one
    // test.
    SetUp();
    std::mt19937 r(seed);
    MakeArms(r);
    // Each side has 1..6 fighters, matching the six unit numbers per side used for potionUsers.
    int sizes[2] = {1 + int(r() % 6), 1 + int(r() % 6)};
    std::vector<int> members[2];
    g_watch.potionUsers.clear();
    for (int side = 0; side < 2; side++) {
      int country = side == 0 ? kPlayer : kRival;
      for (int k = 0; k < sizes[side]; k++) {
        // The leader is the country id; side 0 uses ids 3..7 for the others and side 1 ids 11..15,
        // so the two sides never share an id.
        int id = k == 0 ? country : (side == 0 ? 2 : 10) + k;
        if (MakeFighter(r, id, country)) g_watch.potionUsers.push_back(side * 6 + k + 1);
        members[side].push_back(id);
      }
    }
    // Both divisions start with no members; the loop below fills Members and each member's state.
    AddDivision(1, kPlayer, {}, 2000);
    AddDivision(2, kRival, {}, 2001);
    for (int side = 0; side < 2; side++) {
      Division& d = Divisions[side + 1];
      for (size_t k = 0; k < members[side].size(); k++) {
        int m = members[side][k];
        d.Members[k] = m;
        CharacterState& s = CharacterStates[m];
        s.Division = side + 1;
        s.DivisionSlot = int(k);
        s.Status = 2;
        s.Cell = d.Cell;
        s.Position = int(k) + 1;
      }
    }
    RecountCountryResources(0);
    // Seeding the battle's random streams with the same seed makes a failing battle repeatable on
    // its own.
    FixRandomSeeds(seed);
    // Preset to the full sizes so the expectation still holds if the hook is never called.
    g_watch.standing[0] = sizes[0];
    g_watch.standing[1] = sizes[1];
    BattleLogSink = [](const char* line) {
      int unit, command, art;
      g_watch.hitLines += std::strncmp(line, "hit ", 4) == 0;
      // Only act lines with all three fields add an art and count item commands; every line is
      // still checked for a hit prefix.
      if (std::sscanf(line, "act %d cmd=%d art=%d", &unit, &command, &art) == 3) {
        g_watch.arts.insert(art);
        g_watch.itemActions += command == kCommandItem;
      }
    };
    BattleActionHook = WatchAction;
    int result = RunBattle(1, 2, 0, 1, 0, 1);
    // Cleared so the sink no longer writes into g_watch after this battle.
    BattleLogSink = nullptr;
    ASSERT_GE(result, 1) << seed;
    ASSERT_LE(result, 3) << seed;
    // Side 0 is checked first: standing 0 against 2 expects kDefenderWon, 3 against 0 expects
    // kAttackerWon, and any other pair expects kBattleUndecided.
    int expect = g_watch.standing[0] == 0
                     ? kDefenderWon
                     : (g_watch.standing[1] == 0 ? kAttackerWon : kBattleUndecided);
    EXPECT_EQ(result, expect) << "seed " << seed << ": standing " << g_watch.standing[0]
                              << " against " << g_watch.standing[1];
    // Results lie in 1..3 by the asserts above, so results[0] stays unused.
    results[result]++;
    battles++;
    EXPECT_WORLD_VALID();
    TearDown();
  }
  hits = g_watch.hitLines;
  EXPECT_EQ(battles, 60);
  EXPECT_EQ(g_watch.broken, 0);
  EXPECT_GT(g_watch.actions, 300);
  // Hit lines must outnumber half the actions summed over all battles.
  EXPECT_GT(hits, g_watch.actions / 2) << "most actions land hits";
  for (int art :
       {1, 4, 5, kSpell, kAreaArt, kHealArt, kReviveArt, kPotionArt, kRaiseArt, kLowerArt}) {
    EXPECT_EQ(g_watch.arts.count(art), 1u) << "art " << art << " is used";
  }
  EXPECT_GT(g_watch.itemActions, 0);
  EXPECT_GT(results[kAttackerWon], 0);
  EXPECT_GT(results[kDefenderWon], 0);
}

}  // namespace
