// Persuasion: who may be persuaded, the chance, the attempt, the change of
// sides of a fighter and of a persuaded leader's division.
#include "battle/persuasion.h"

#include <string>
#include <vector>

#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "battle/battle_tables.h"
#include "effects/effect_record.h"
#include "effects/unit_body.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/world_tables.h"
#include "tests/battle/battle_fixture.h"

namespace {

constexpr int kMonsters = kMonsterCountry;
constexpr int kBand = 2;  // the monster division
constexpr int kCounterArt = 155;

// Every line the battle log sends through BattleLogSink during a test; SetUp clears it, so each
// test counts only its own lines.
std::vector<std::string> gLog;
void RecordLine(const char* line) { gLog.emplace_back(line); }

// rfind with start position 0 matches only at the beginning of a line, so a prefix such as "act "
// counts action lines and not lines that merely contain those letters.
int CountLines(const std::string& prefix) {
  int n = 0;
  for (const std::string& line : gLog) n += line.rfind(prefix, 0) == 0;
  return n;
}

// The change made to every member of the band.
void ForBand(void (*change)(int character)) {
  for (int c : {20, 21, 22}) change(c);
}

// Each test starts from the same small battle; table-driven tests call SetUp and TearDown
// themselves around every case, so no case sees another's changes.
class PersuasionTest : public BattleTest {
 protected:
  // Division 1 of the player (characters 1, 2, 3 in units 1..3) against the
  // monster band, division 2 (characters 20, 21, 22 in units 7..9).
  void SetUp() override {
    BattleTest::SetUp();
    ArmBasicArts();
    // The counter art gets a fixed definition, so the refusal tests always see the same
    // counterstrike from the band.
    AddArt(kCounterArt, 1, 0, 0);
    ArtDefinitions[kCounterArt].Formula = 1;
    ArtDefinitions[kCounterArt].Rate = 100;
    for (int c : {2, 3}) AddCharacter(c, kPlayer, 300, 10);
    for (int c : {20, 21, 22}) {
      AddCharacter(c, kRival, 100, 10);
      CharacterProfile& p = CharacterProfiles[c];
      // With kind 3, pride 5 and the monster country the band starts persuadable; the first test
      // shows that kind 4, pride 10 or country 198 each rule that out.
      p.Kind = 3;
      p.Pride = 5;
      CharacterStates[c].Country = kMonsters;
      CharacterStates[c].Base = 0;
      // The monster values are nonzero so the tests can check that a persuaded member has them
      // cleared.
      CharacterStates[c].MonsterValues[0] = 10;
      CharacterStates[c].MonsterValues[1] = 200;
    }
    for (int c : {1, 2, 3, 20, 21, 22}) Give(c, 0, kSword);
    AddDivision(1, kPlayer, {1, 2, 3}, 2000);
    AddDivision(kBand, kMonsters, {20, 21, 22}, 2001);
    // The band's 700 gold is what the persuaded-leader test expects to find added to the player's
    // fund.
    Divisions[kBand].HomeBase = 0;
    Divisions[kBand].Gold = 700;
    // The room checks compare the caps with CharacterCount and DivisionCount, so the counts must
    // include the divisions just added.
    RecountCountryResources(0);
    const int chars[6] = {1, 2, 3, 20, 21, 22};
    const int units[6] = {1, 2, 3, 7, 8, 9};
    // Units 1..3 take the player's characters and units 7..9 the band's; k % 3 gives slots 0, 1
    // and 2 inside each division, which puts character 21 in slot 1 of the band.
    for (int k = 0; k < 6; k++) {
      Place(units[k], chars[k], k < 3 ? 1 : kBand);
      BattleUnits[units[k]].MemberSlot = k % 3;
      BattleUnits[units[k]].ActionsPerRound = 1;
      BattleUnits[units[k]].StartHp = CharacterStates[chars[k]].Hp;
    }
    BattleState.AttackerDivision = 1;
    BattleState.DefenderDivision = kBand;
    BattleState.PlayerSide = 0;
    BattleState.Auto = 1;
    BattleState.Round = 1;
    gLog.clear();
    BattleLogSink = RecordLine;
  }
  // Effects, the log sink and the battle tables are cleared, so the next case or test starts
  // without them.
  void TearDown() override {
    ClearAllEffects();
    BattleLogSink = nullptr;
    ClearBattleTables();
    BattleTest::TearDown();
  }
  // A chance of 100 for every negotiator: a high prestige and the
  // persuasion skills.
  static void MakeSureChance() {
    // The chance test's last case shows that prestige 25000 with skills 81 and 89 is already held
    // at 100.
    Countries[kPlayer].Prestige = 25000;
    for (int c : {1, 2, 3}) Skills(c, {81, 89});
  }
  // A chance of 0: the target is far above every negotiator.
  static void MakeNoChance(int target) { CharacterStates[target].Level = 40; }
};

TEST_F(PersuasionTest, OnlyMonsterSideCommonFightersWithRoomArePersuadable) {
  struct Case {
    const char* what;
    void (*change)();
    // Unit 8 holds a common member and unit 7 the leader; the two values differ where a rule
    // touches only one of them.
    int member, leader;  // IsPersuadable of unit 8 and unit 7 by side 0
  } cases[] = {
      {"as set up", [] {}, 1, 1},
      {"country 198", [] { ForBand([](int c) { CharacterStates[c].Country = 198; }); }, 0, 0},
      {"nature 1", [] { ForBand([](int c) { CharacterProfiles[c].Nature = 1; }); }, 0, 0},
      {"kind 4", [] { ForBand([](int c) { CharacterProfiles[c].Kind = 4; }); }, 0, 0},
      {"pride 9", [] { ForBand([](int c) { CharacterProfiles[c].Pride = 9; }); }, 1, 1},
      {"pride 10", [] { ForBand([](int c) { CharacterProfiles[c].Pride = 10; }); }, 0, 0},
      {"down", [] { ForBand([](int c) { CharacterStates[c].Hp = 0; }); }, 0, 0},
      {"no room for a character",
       [] { Countries[kPlayer].CharacterCap = Countries[kPlayer].CharacterCount; }, 0, 0},
      {"no room for a division",
       [] { Countries[kPlayer].DivisionCap = Countries[kPlayer].DivisionCount; }, 1, 0},
      // The leader brings his whole side of three: the cap must be above count + 3.
      {"cap three above the count",
       [] { Countries[kPlayer].CharacterCap = Countries[kPlayer].CharacterCount + 3; }, 1, 0},
      {"cap four above the count",
       [] { Countries[kPlayer].CharacterCap = Countries[kPlayer].CharacterCount + 4; }, 1, 1},
      {"the player's side full",
       [] {
         // This fills units 4..6, leaving side 0 no free unit for a won-over member, while a
         // leader, who is not moved, stays persuadable.
         for (int unit = 4; unit <= 6; unit++) BattleUnits[unit].Character = 1;
       },
       0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.change();
    EXPECT_EQ(IsPersuadable(8, 0), c.member);
    EXPECT_EQ(IsPersuadable(7, 0), c.leader);
    // The side can persuade exactly when either kind of target is open to it.
    EXPECT_EQ(CanPersuade(0), c.member || c.leader);
    // Never an own fighter, never by the side the player does not command.
    EXPECT_EQ(IsPersuadable(2, 0), 0);
    EXPECT_EQ(CanPersuade(1), 0);
    TearDown();
  }
  // A fresh battle for the three blocking flags; each flag is reset before the next one is set, so
  // each check sees only one cause, and the last check shows that nothing else still blocks.
  SetUp();
  BattleState.PlayerSide = 1;
  EXPECT_EQ(CanPersuade(0), 0) << "the attacker's side while the player defends";
  BattleState.PlayerSide = 0;
  BattleState.PersuasionTried = 1;
  EXPECT_EQ(CanPersuade(0), 0) << "tried this round";
  BattleState.PersuasionTried = 0;
  ScenarioState.QuestMode = 1;
  EXPECT_EQ(CanPersuade(0), 0) << "quest mode";
  ScenarioState.QuestMode = 0;
  EXPECT_EQ(CanPersuade(0), 1);
}

TEST_F(PersuasionTest, ChanceTakesEveryTermInOrder) {
  struct Case {
    const char* what;
    int targetUnit, negotiatorKarma, targetKarma, prestige, pride, hp, sameClass;
    int negotiatorLevel, targetLevel, skill81, skill89, allyDown, expected;
  } cases[] = {
      // 2000/200 + 100 - 0 - 5*2 - 10*2 - 100/2 = 30
      {"karma below 51", 8, 50, 50, 7000, 2, 100, 0, 5, 5, 0, 0, 0, 30},
      // -10 + 70 - 10 - 20 - 50 = -20: 0, then +30 for skill 81
      {"karma 80, skill after the clamp", 8, 50, 80, 7000, 2, 100, 0, 5, 5, 1, 0, 0, 30},
      {"karma 80 without skills", 8, 50, 80, 7000, 2, 100, 0, 5, 5, 0, 0, 0, 0},
      // 5000 - 3000 = 2000: +10; |55 - 60| = 5: 10 + 95 - 10 - 20 - 50
      {"karma 60, low prestige", 8, 55, 60, 3000, 2, 100, 0, 5, 5, 0, 0, 0, 25},
      {"same class", 8, 50, 50, 7000, 2, 100, 1, 5, 5, 0, 0, 0, 40},
      // 30 - (2*2 + 10)
      {"the leader", 7, 50, 50, 7000, 2, 100, 0, 5, 5, 0, 0, 0, 16},
      {"skill 89", 8, 50, 50, 7000, 2, 100, 0, 5, 5, 0, 1, 0, 50},
      {"skills 81 and 89", 8, 50, 50, 7000, 2, 100, 0, 5, 5, 1, 1, 0, 80},
      {"five levels above", 8, 50, 50, 7000, 2, 100, 0, 5, 10, 1, 0, 0, 60},
      {"six levels above", 8, 50, 50, 7000, 2, 100, 0, 5, 11, 1, 1, 0, 0},
      // unit 9 down: one ally counted, +10
      {"a downed ally", 8, 50, 50, 7000, 2, 100, 0, 5, 5, 0, 0, 1, 40},
      // h = 31: 31/2 = 15; 10 + 100 - 10 - 20 - 15
      {"hurt target", 8, 50, 50, 7000, 2, 31, 0, 5, 5, 0, 0, 0, 65},
      // -100/200 truncates to 0: 100 - 10 - 20 - 50
      {"prestige a little low", 8, 50, 50, 4900, 2, 100, 0, 5, 5, 0, 0, 0, 20},
      // 100 + 100 - 0 - 10 - 0 (h 1 halves to 0) and skills: kept at 100
      {"above 100", 8, 50, 50, 25000, 0, 1, 0, 5, 5, 1, 1, 1, 100},
  };
  // Cases run without SetUp in between; every field a case varies is written again in each case,
  // so nothing carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CharacterProfiles[2].Karma = c.negotiatorKarma;
    CharacterProfiles[2].Pride = c.pride;
    Countries[kPlayer].Prestige = c.prestige;
    CharacterStates[2].Level = c.negotiatorLevel;
    CharacterStates[2].Class = 1;
    // A 0 in the list stands for a skill the negotiator lacks.
    Skills(2, {c.skill81 ? 81 : 0, c.skill89 ? 89 : 0});
    // All three band members get the same values, so the leader case on unit 7 and the member
    // cases on unit 8 see the same target.
    for (int t : {20, 21, 22}) {
      CharacterProfiles[t].Karma = c.targetKarma;
      CharacterStates[t].MaxHp = 100;
      CharacterStates[t].Hp = c.hp;
      CharacterStates[t].Level = c.targetLevel;
      CharacterStates[t].Class = c.sameClass ? 1 : 2;
    }
    // Unit 9 is on the target's side, so marking it down adds the one downed ally the case counts.
    BattleUnits[9].Down = c.allyDown;
    EXPECT_EQ(ComputePersuasionChance(2, c.targetUnit), c.expected);
  }
}

TEST_F(PersuasionTest, WonOverFighterJoinsTheNegotiatorsDivisionAndFightsForIt) {
  BuildBattleTables();
  MakeSureChance();
  // Marking unit 8's hit rows valid lets the test check that the move clears them.
  for (int k = 0; k < 3; k++) HitRecords[8][k].Valid = 1;  // a stale row
  ClearAllEffects();
  ASSERT_NE(CreateUnitBody(8, 300, 260), kNoEffect);
  // The effect index is kept so the test can check that the same body now belongs to unit 4.
  const int body = BattleUnits[8].SpriteEffect;
  const int count = Countries[kPlayer].CharacterCount;
  // The seeds are fixed so the roll is repeatable, although the chance is already 100.
  FixRandomSeeds(3);
  ASSERT_EQ(AttemptPersuasion(2, 8), 1);
  // Units 1..3 are taken: unit 4, member slot 3.
  EXPECT_EQ(BattleUnits[8].Character, 0);
  EXPECT_EQ(BattleUnits[8].Side, 0);
  EXPECT_EQ(HitRecords[8][0].Valid, 0);
  const BattleUnit& f = BattleUnits[4];
  EXPECT_EQ(f.Character, 21);
  EXPECT_EQ(f.Division, 1);
  EXPECT_EQ(f.MemberSlot, 3);
  EXPECT_EQ(f.Side, 0);
  EXPECT_EQ(f.Persuaded, 1);
  EXPECT_EQ(f.ActionsPerRound, 1) << "the rest of the record came along";
  EXPECT_EQ(BattleUnitBody(4), &Effects[body]) << "the body went with it";
  EXPECT_EQ(BattleUnitBody(8), nullptr);
  // Character 21 moves from slot 1 of the band to slot 3 of division 1, the slot given to unit 4.
  EXPECT_EQ(Divisions[1].Members[3], 21);
  EXPECT_EQ(Divisions[kBand].Members[1], 0);
  const CharacterState& s = CharacterStates[21];
  EXPECT_EQ(s.Country, kPlayer);
  EXPECT_EQ(s.Division, 1);
  EXPECT_EQ(s.DivisionSlot, 3);
  EXPECT_EQ(s.Status, Divisions[1].Status);
  EXPECT_EQ(s.Cell, CharacterStates[2].Cell);
  EXPECT_GE(s.Position, 1) << "placed in the division";
  EXPECT_EQ(f.Row, s.Position < 4 ? 0 : 1);
  for (int w : s.MonsterValues) EXPECT_EQ(w, 0);
  EXPECT_EQ(Countries[kPlayer].CharacterCount, count + 1);
  EXPECT_EQ(BattleState.PersuasionTried, 1);
  // A success uses up the round's attempt just as a refusal does.
  EXPECT_EQ(CanPersuade(0), 0);
  EXPECT_EQ(CountLines("persuade 2 8 chance=100 ok=1"), 1);
  EXPECT_EQ(CountLines("moved 8 to=4 char=21 div=1"), 1);

  // From its next action it strikes its old side.
  BattleUnits[4].Command = kCommandArt;
  BattleUnits[4].ArtOrSlot = 1;
  // The AI and the command check must replace this aim, because unit 2 is now on the same side.
  BattleUnits[4].Target = 2;  // a stale aim at its new ally
  RunBattleAi();
  ValidateCommand(4);
  const int target = ResolveAction(4);
  EXPECT_GE(target, kFirstDefenderUnit) << "aims at the monster side";
  EXPECT_TRUE(IsOccupiedUnit(target));
  // Characters 20 and 22 still stand for the band, so the battle goes on.
  EXPECT_EQ(CheckBattleEnd(), 0);
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

TEST_F(PersuasionTest, RefusalCostsACounterstrikeAndBlocksTheRound) {
  // A chance of 0 makes the refusal certain, whatever the roll.
  MakeNoChance(21);
  // The target gets its own command so the test can check that the counterstrike does not
  // overwrite it.
  BattleUnits[8].Command = kCommandDefend;
  BattleUnits[8].Target = 0;
  BattleUnits[8].ArtOrSlot = 0;
  const int hp = CharacterStates[2].Hp;
  ASSERT_EQ(AttemptPersuasion(2, 8), 0);
  EXPECT_EQ(CountLines("persuade 2 8 chance=0 ok=0"), 1);
  // The counterstrike is logged as an action of unit 8 with the counter art aimed at unit 2.
  EXPECT_EQ(CountLines("act 8 cmd=0 art=155 target=2 extra=2"), 1);
  EXPECT_EQ(HitRecords[2][0].Valid, 1);
  EXPECT_EQ(HitRecords[2][0].Art, kCounterArt);
  EXPECT_LT(CharacterStates[2].Hp, hp) << "the strike landed";
  // The target keeps its own command and nobody changed sides.
  EXPECT_EQ(BattleUnits[8].Command, kCommandDefend);
  EXPECT_EQ(BattleUnits[8].ExtraAction, 0);
  EXPECT_EQ(BattleUnits[8].Character, 21);
  EXPECT_EQ(CharacterStates[21].Country, kMonsters);
  EXPECT_EQ(CanPersuade(0), 0) << "greyed for the rest of the round";
  // Starting a round clears the tried flag.
  StartBattleRound();
  EXPECT_EQ(CanPersuade(0), 1) << "open again next round";
  RecountCountryResources(0);
  EXPECT_WORLD_VALID();
}

TEST_F(PersuasionTest, CounterstrikeMayTakeTheNegotiatorDown) {
  MakeNoChance(21);
  // With 1 hit point any damage from the counterstrike downs the negotiator.
  CharacterStates[2].Hp = 1;
  AttemptPersuasion(2, 8);
  EXPECT_EQ(BattleUnits[2].Down, 1);
  EXPECT_EQ(CharacterStates[2].Hp, 0);
}

TEST_F(PersuasionTest, FullSideLeavesNoPlaceButALeaderStillComesOver) {
  MakeSureChance();
  AddCharacter(4, kPlayer, 300, 10);
  AddCharacter(5, kPlayer, 300, 10);
  AddCharacter(6, kPlayer, 300, 10);
  // Characters 4..6 fill slots 3..5 of division 1 and units 4..6, so neither the division nor side
  // 0 has room for a won-over member.
  for (int k = 3; k < 6; k++) {
    Divisions[1].Members[k] = 4 + k - 3;
    CharacterStates[4 + k - 3].Division = 1;
    CharacterStates[4 + k - 3].DivisionSlot = k;
    Place(k + 1, 4 + k - 3, 1);
  }
  EXPECT_EQ(MoveOverPersuadedUnit(2, 8), 0) << "no free place: nothing moves";
  EXPECT_EQ(BattleUnits[8].Character, 21);
  EXPECT_EQ(CharacterStates[21].Country, kMonsters);
  FixRandomSeeds(3);
  // The leader needs no free place: he is marked persuaded where he stands, and that alone gives
  // the attacker the win.
  ASSERT_EQ(AttemptPersuasion(2, 7), 1);
  EXPECT_EQ(BattleUnits[7].Persuaded, 1);
  EXPECT_EQ(BattleUnits[7].Character, 20) << "a leader stays where he is";
  EXPECT_EQ(BattleState.Result, kAttackerWon);
}

TEST_F(PersuasionTest, PersuadedLeaderEndsTheBattleAndBringsHisDivision) {
  MakeSureChance();
  // The band gets a potion and division 1 starts with no gold, so any loot taken would show in
  // either value.
  ItemRecord& item = DivisionItemSets[kBand].Slots[0];
  item = ItemTemplates[kPotion];
  DivisionItemNameSets[kBand].Names[0] = ItemNames[kPotion];
  Divisions[1].Gold = 0;
  const int fund = Countries[kPlayer].Fund;
  // The counter is static because the hook must be a lambda without captures; it is reset because
  // a static keeps its value across tests.
  static int attempts;
  attempts = 0;
  // The hook runs each time a command menu is offered; only the first call tries the leader, and
  // the count shows whether any further menu was offered.
  CommandMenuHook = [](int) {
    if (attempts++ == 0) AttemptPersuasion(2, 7);
  };
  Settings.FadeOff = 1;
  FixRandomSeeds(3);
  EXPECT_EQ(RunBattle(1, kBand, 0, 0, 0, 1), kAttackerWon);
  EXPECT_EQ(attempts, 1) << "nobody acts after the leader came over";
  EXPECT_EQ(CountLines("act "), 0);
  EXPECT_EQ(CountLines("transfer 2 country=1"), 1);
  const Division& band = Divisions[kBand];
  EXPECT_EQ(band.Country, kPlayer);
  EXPECT_EQ(band.Status, 2) << "stands on its cell as division 1 does";
  EXPECT_EQ(band.Cell, 2001);
  // The band takes the home base of character 1, the base that character 1 also gives its members.
  EXPECT_EQ(band.HomeBase, CharacterStates[1].Base);
  EXPECT_EQ(band.Gold, 0);
  // The band's gold goes into the player's fund, not to division 1.
  EXPECT_EQ(Countries[kPlayer].Fund, fund + 700);
  for (int m : {20, 21, 22}) {
    EXPECT_EQ(CharacterStates[m].Country, kPlayer) << m;
    EXPECT_EQ(CharacterStates[m].Base, CharacterStates[1].Base) << m;
    EXPECT_EQ(CharacterStates[m].MonsterValues[0], 0) << m;
  }
  // No loot: the band's item stays with it, division 1 took no gold.
  EXPECT_EQ(DivisionItemSets[kBand].Slots[0].ItemId, kPotion);
  EXPECT_EQ(Divisions[1].Gold, 0);
  EXPECT_EQ(Countries[kPlayer].DivisionCount, 2);
  EXPECT_WORLD_VALID();
}

TEST_F(PersuasionTest, TransferFollowsThePersuadersPlace) {
  struct Case {
    const char* what;
    int persuaderStatus;
    int status, onMapCell;  // the band after
  } cases[] = {
      {"persuader on the map", 2, 2, 1},
      {"persuader in a base", 1, 1, 0},
      {"persuader exploring", 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Divisions[1].Status = c.persuaderStatus;
    // With HomeBase set to kPlayer, a band sent home ends up on Bases[kPlayer].Cell.
    Divisions[1].HomeBase = kPlayer;
    // The persuaded flag is set directly, so the transfer runs without an attempt or a battle.
    BattleUnits[7].Persuaded = 1;
    TransferPersuadedDivision(1, 7);
    const Division& band = Divisions[kBand];
    EXPECT_EQ(band.Country, kPlayer);
    EXPECT_EQ(band.Status, c.status);
    // The band keeps map cell 2001 only when the persuader stands on the map; a persuader in a
    // base or exploring sends it home with status 1.
    EXPECT_EQ(MapCells[2001].Division == kBand, c.onMapCell == 1);
    if (c.status == 1) {
      EXPECT_EQ(band.Cell, Bases[kPlayer].Cell);
    }
    for (int m : {20, 21, 22}) {
      EXPECT_EQ(CharacterStates[m].Status, c.status) << m;
      EXPECT_EQ(CharacterStates[m].Cell, band.Cell) << m;
    }
    TearDown();
  }
}

}  // namespace
