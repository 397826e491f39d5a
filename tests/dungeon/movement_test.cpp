/*
 * Tests the dungeon movement rules with seeded random rolls: finding hidden stairs, noticing
 * hidden objects, revival and regeneration on waits, steps and stairs, and teleports. Tests with
 * random outcomes use RollsOf to replay the same rolls the code under test will draw, and derive
 * the expected result from them seed by seed. Most tests share the DungeonTest fixture's division,
 * floor and recorded speeches and notices. The helpers below the upkeep test build small hand-made
 * floors and count the visit flags that moves set.
 */
#include "dungeon/movement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "frame/frame_loop.h"
#include "model/character.h"
#include "roster/roster_rules.h"
#include "tests/dungeon/dungeon_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Seed count for the statistical tests; the hidden-object test uses a third of it (202 seeds).
constexpr int kSeeds = 606;
// Index into the first dimension of DungeonVisitFlags that moves mark, used as it stands.
constexpr int kDungeonVisitRowOfSeven = 7;

// The first n rolls of RollRandom (max) after seeding.
std::vector<int> RollsOf(uint32_t seed, int n, int max) {
  // Draws the rolls first, then reseeds with the same seed, so the code called next starts from
  // the very rolls returned here.
  FixRandomSeeds(seed);
  std::vector<int> rolls;
  for (int i = 0; i < n; i++) rolls.push_back(RollRandom(max));
  FixRandomSeeds(seed);
  return rolls;
}

class MovementTest : public DungeonTest {};

TEST_F(MovementTest, HiddenStairsAreFoundByTheThresholdOfTheSearcher) {
  struct Case {
    bool skill;
    int mode;
    int threshold;  // a roll of 0..100 not above it finds the stairs
  };
  // A roll of 0..100 has 101 outcomes. Threshold 100 always finds, 70 finds on 71 of them, and 0
  // finds only on a roll of 0: 606 seeds give about 606 * 1 / 101 = 6 finds.
  const Case cases[] = {{false, 0, 100}, {true, 0, 70}, {true, 1, 70}, {false, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("skill " + std::to_string(c.skill) + " mode " + std::to_string(c.mode));
    // Only the first member's first skill slot is set, so the skill is judged on that member.
    CharacterProfiles[Member(0)].EquippedSkills[0] = c.skill ? kSkillStairsSense : 0;
    int found = 0;
    for (uint32_t seed = 1; seed <= kSeeds; seed++) {
      // A find clears StairsHidden, so it is set again before every seed.
      DungeonCells[kFloor][40].StairsHidden = 1;
      speeches_.clear();
      notices_.clear();
      // The single roll SearchHiddenStairs will draw after the reseed inside RollsOf.
      const int roll = RollsOf(seed, 1, 100)[0];
      SearchHiddenStairs(c.mode);
      const bool want = roll <= c.threshold;
      ASSERT_EQ(DungeonCells[kFloor][40].StairsHidden == 0, want) << "seed " << seed;
      ASSERT_EQ(notices_.size(), want ? 1u : 0u);
      if (want) {
        EXPECT_EQ(notices_[0], "隠された階段を発見した！");
        ASSERT_EQ(speeches_.size(), 1u);
        EXPECT_EQ(speeches_[0].character, Member(0));
        EXPECT_EQ(speeches_[0].situation, 29);
      }
      found += want;
    }
    // The share over the seeds follows (threshold + 1) in 101.
    EXPECT_NEAR(found, kSeeds * (c.threshold + 1) / 101.0, kSeeds * 0.06);
  }
}

TEST_F(MovementTest, HiddenObjectsGoToTheFirstStandingMemberWhoNotices) {
  AddMembers(4);
  struct Case {
    const char* what;
    int mode;
    int keenSlot;   // the member with skill 121, -1 none
    int downSlot;   // a downed member, -1 none
    int kind;       // 1 chest, 3 event object
    bool acquired;  // the keen member has acquired the skill already
  };
  // The keen member finds without a roll on a wait. A step gives him 90 and others 20, and a wait
  // without him gives everyone 70. Downed members are skipped.
  const Case cases[] = {
      {"wait, nobody keen", 0, -1, -1, 1, false},
      {"step, nobody keen", 1, -1, -1, 3, false},
      {"wait, keen second member", 0, 1, -1, 1, false},
      {"step, keen first member", 1, 0, -1, 3, false},
      {"wait, first member down", 0, -1, 0, 1, false},
      {"wait, keen member down", 0, 2, 2, 3, false},
      {"wait, keen member has it", 0, 1, -1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int found = 0;
    for (uint32_t seed = 1; seed <= kSeeds / 3; seed++) {
      // Rebuilt each seed; the loop below then clears every member's skill, acquired flag and
      // points for the skill.
      AddMembers(4);
      for (int slot = 0; slot < 4; slot++) {
        CharacterProfiles[Member(slot)].EquippedSkills[0] = slot == c.keenSlot ? kSkillKeenEye : 0;
        CharacterSkillSets[Member(slot)].Acquired[kSkillKeenEye] =
            slot == c.keenSlot && c.acquired ? 1 : 0;
        CharacterSkillPointSets[Member(slot)].Points[kSkillKeenEye] = 0;
      }
      if (c.downSlot >= 0) Down(Member(c.downSlot));
      // The object starts hidden, as the Hidden == 1 check for a seed without a finder requires.
      DungeonObjects[9] = DungeonObject{c.kind, kDungeon, kFloor, 40, 24, 0, 0, 1, {}, {}};
      speeches_.clear();
      // The finder from the rolls: standing members in slot order.
      const std::vector<int> rolls = RollsOf(seed, 6, 100);
      int finder = -1, used = 0;
      for (int slot = 0; slot < 4 && finder < 0; slot++) {
        if (slot == c.downSlot) continue;
        const bool keen = slot == c.keenSlot;
        // A keen standing member on a wait needs no roll, so no roll is used for him.
        if (keen && c.mode == 0) {
          finder = slot;
          break;
        }
        // Example: a step with the keen first member and rolls 95 then 12. Slot 0 fails (95 > 90),
        // and slot 1 finds (12 <= 20) after two rolls.
        const int threshold = c.mode == 1 ? (keen ? 90 : 20) : 70;
        if (rolls[used++] <= threshold) finder = slot;
      }
      // The points are the roll drawn after the finder's rolls, taken with max 3, plus 5, so they
      // fall in 5..8 as the checks below bound.
      const int points = finder >= 0 ? RollsOf(seed, used + 1, 3)[used] + 5 : 0;
      // Reseeds with no draws so NoticeHiddenObject starts from the same rolls the model used.
      RollsOf(seed, 0, 0);
      NoticeHiddenObject(9, c.mode);
      ASSERT_EQ(DungeonObjects[9].Hidden, finder >= 0 ? 0 : 1) << "seed " << seed;
      ASSERT_EQ(speeches_.size(), finder >= 0 ? 1u : 0u) << "seed " << seed;
      if (finder >= 0) {
        EXPECT_EQ(speeches_[0].character, Member(finder));
        EXPECT_EQ(speeches_[0].situation, c.kind == 3 ? 29 : 21);
        found++;
      }
      for (int slot = 0; slot < 4; slot++) {
        // A keen member who has already acquired the skill gains no points even when he finds.
        const bool gains = slot == finder && !(c.acquired && slot == c.keenSlot);
        const int got = CharacterSkillPointSets[Member(slot)].Points[kSkillKeenEye];
        if (gains) {
          EXPECT_EQ(got, points) << "seed " << seed;
          EXPECT_GE(got, 5);
          EXPECT_LE(got, 8);
        } else {
          EXPECT_EQ(got, 0) << "slot " << slot << " seed " << seed;
        }
      }
    }
    // This holds only when the keen member is standing; when he is downed the others roll as
    // usual.
    if (c.mode == 0 && c.keenSlot >= 0 && c.keenSlot != c.downSlot) {
      EXPECT_EQ(found, kSeeds / 3);  // a keen standing member always notices on a wait
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(MovementTest, AWaitWithoutTheSkillNoticesSeventyOneInAHundredAndOne) {
  int found = 0;
  for (uint32_t seed = 1; seed <= kSeeds; seed++) {
    DungeonObjects[9] = DungeonObject{1, kDungeon, kFloor, 40, 24, 0, 0, 1, {}, {}};
    FixRandomSeeds(seed);
    NoticeHiddenObject(9, 0);
    found += DungeonObjects[9].Hidden == 0;
  }
  // Without the skill a wait finds on rolls 0..70: 606 * 71 / 101 is about 426, with a margin of
  // about 30 seeds.
  EXPECT_NEAR(found, kSeeds * 71 / 101.0, kSeeds * 0.05);
}

TEST_F(MovementTest, DownedMembersReviveByNatureAndStandingOnesRegenerateOnWaits) {
  struct Case {
    const char* what;
    int mode, quest, nature, skill, hp, downCount;
    int wantHp, wantAp, wantDownCount;
  };
  // 100 Hp and 200 Ap at most; a downed member starts with 0 Ap, a standing one with 20.
  const Case cases[] = {
      {"step, nature 2, down", 1, 0, 2, 0, 0, 10, 0, 0, 11},
      {"step, nature 3, skill 53", 1, 0, 3, kSkillFastRevival, 0, 10, 0, 0, 21},
      {"wait, nature 2", 0, 0, 2, 0, 0, 10, 0, 0, 16},
      {"wait, nature 2, skill 53", 0, 0, 2, kSkillFastRevival, 0, 10, 0, 0, 26},
      {"wait, other nature stays down", 0, 0, 1, kSkillFastRevival, 0, 10, 0, 0, 10},
      {"wait, revives above 99", 0, 0, 2, 0, 0, 94, 100, 200, 0},
      {"step, stays at 99", 1, 0, 2, 0, 0, 98, 0, 0, 99},
      {"wait, campaign regenerates 1 percent", 0, 0, 0, 0, 60, 0, 61, 22, 0},
      {"wait, skill 79", 0, 0, 0, kSkillRegeneration, 60, 0, 62, 24, 0},
      {"wait, nature 3 regenerates", 0, 0, 3, 0, 60, 0, 81, 62, 0},
      {"wait, capped", 0, 0, 3, kSkillRegeneration, 90, 0, 100, 64, 0},
      {"wait, quest without anything", 0, 1, 0, 0, 60, 0, 60, 20, 0},
      {"wait, quest with skill 79", 0, 1, 0, kSkillRegeneration, 60, 0, 61, 22, 0},
      {"step, no regeneration", 1, 0, 3, kSkillRegeneration, 60, 0, 60, 20, 0},
  };
  // Revival, as the table expects: a downed nature-2 member's DownCount grows by 1 on a step and 6
  // on a wait. The skill adds 10 more, and nature 3 on a step adds 11. Above 99 (94 + 6 = 100) he
  // revives with full Hp and Ap; 98 + 1 = 99 stays down. Regeneration on a campaign wait is 1% of
  // the maximum (60 to 61 Hp, 20 to 22 Ap). The regeneration skill makes it 2%, and nature 3 makes
  // it 21% (60 to 81, 20 to 62), capped at 100 Hp. A quest wait regenerates only with the skill,
  // and a step never does.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddMembers(1);
    const int m = Member(0);
    CharacterProfiles[m].Nature = c.nature;
    CharacterProfiles[m].EquippedSkills[0] = c.skill;
    ScenarioState.QuestMode = c.quest;
    CharacterState& s = CharacterStates[m];
    s.Hp = c.hp;
    s.MaxAp = 200;
    // A downed member (Hp 0) starts with 0 Ap, which is why the revival cases expect Ap 0 while
    // still down.
    s.Ap = c.hp > 0 ? 20 : 0;
    s.DownCount = c.downCount;
    RunStepUpkeep(c.mode);
    EXPECT_EQ(s.Hp, c.wantHp);
    EXPECT_EQ(s.Ap, c.wantAp);
    EXPECT_EQ(s.DownCount, c.wantDownCount);
  }
  // QuestMode is shared state, so it is put back for the tests that follow.
  ScenarioState.QuestMode = 0;
  EXPECT_WORLD_VALID();
}

// Floor 3: rooms 40, 41, 42 in a row, 42 with stairs to floor 6, where room
// 42 opens only upward into room 28; rock elsewhere.
void BuildStairsFloors() {
  // A nonzero WallCode makes a cell a room; StairsTile and StairsFloor link room 42 of floors 3
  // and 6 both ways.
  for (int r : {40, 41, 42}) DungeonCells[3][r].WallCode = 1;
  DungeonCells[3][42].StairsTile = 5;
  DungeonCells[3][42].StairsFloor = 6;
  for (int r : {28, 42}) DungeonCells[6][r].WallCode = 1;
  DungeonCells[6][42].StairsTile = 5;
  DungeonCells[6][42].StairsFloor = 3;
}

// Counts every visit flag in the row over 22 floors and 198 cells; rooms only get a flag when
// entered by a move.
int VisitedRooms() {
  int n = 0;
  for (int f = 0; f < 22; f++)
    for (int r = 0; r < 198; r++) n += DungeonVisitFlags[kDungeonVisitRowOfSeven][f][r];
  return n;
}

TEST_F(MovementTest, MovesCountTurnsSetTheLastDirectionAndMarkEveryRoomEntered) {
  BuildStairsFloors();
  struct Step {
    const char* what;
    void (*act)();
    int floor, room, turn, lastDirection;
  };
  // The steps run in order on shared state and each starts where the last ended. Direction 4 moves
  // one room right (+1), 1 one row up (-14) and 2 one row down (+14). Counted steps and waits add
  // one turn; uncounted steps and stairs do not.
  const Step steps[] = {
      {"counted step right", [] { MoveParty(4, kMoveCounted); }, 3, 41, 2, 4},
      {"uncounted step right", [] { MoveParty(4, kMoveUncounted); }, 3, 42, 2, 4},
      {"stairs down, settle below the exit up", [] { TakeStairs(); }, 6, 42, 2, 2},
      {"wait", [] { RunStepUpkeep(0); }, 6, 42, 3, 2},
      {"counted step up", [] { MoveParty(1, kMoveCounted); }, 6, 28, 4, 1},
      {"uncounted step back down", [] { MoveParty(2, kMoveUncounted); }, 6, 42, 4, 2},
      {"stairs up, settle by the left exit", [] { TakeStairs(); }, 3, 42, 4, 4},
      {"settle in place", [] { MoveParty(0, kMoveSettle); }, 3, 42, 4, 4},
  };
  // After each step the expected floor, room, turn and direction are checked, and the room reached
  // must carry a visit flag.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(CurrentFloor, s.floor);
    EXPECT_EQ(Divisions[kDivision].Floor, s.floor);
    EXPECT_EQ(Divisions[kDivision].FloorCell, s.room);
    EXPECT_EQ(ExplorationState[kExplorationDungeonTurn], s.turn);
    EXPECT_EQ(ExplorationState[kExplorationLastStepDirection], s.lastDirection);
    EXPECT_EQ(DungeonVisitFlags[kDungeonVisitRowOfSeven][s.floor][s.room], 1);
  }
  // 41 and 42 above, 42 and 28 below; the start room was never entered by a move.
  EXPECT_EQ(VisitedRooms(), 4);
  EXPECT_WORLD_VALID();
}

TEST_F(MovementTest, StairsIntoARoomWithoutExitsLeaveTheLastDirectionAtZero) {
  BuildStairsFloors();
  // Room 28 was 42's only exit on floor 6, so the stairs land in a room with no exit to face.
  DungeonCells[6][28].WallCode = 0;  // room 42 below is closed in
  Divisions[kDivision].FloorCell = 42;
  ExplorationState[kExplorationLastStepDirection] = 3;
  TakeStairs();
  EXPECT_EQ(CurrentFloor, 6);
  EXPECT_EQ(ExplorationState[kExplorationLastStepDirection], 0);
}

TEST_F(MovementTest, AStepOffTheFloorLeavesThePartyWhereItIs) {
  struct Case {
    int room, direction, kind;
  };
  // Rows hold 14 rooms, 0..195. Room 5 going up, 190 down, 195 right and 0 left leave the floor.
  // Directions 0 and 7 are not moves, and -1 is no room.
  const Case cases[] = {{5, 1, kMoveCounted},    {5, 1, kMoveUncounted}, {190, 2, kMoveUncounted},
                        {195, 4, kMoveCounted},  {0, 3, kMoveUncounted}, {40, 0, kMoveCounted},
                        {40, 7, kMoveUncounted}, {-1, 4, kMoveCounted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.room) + " dir " + std::to_string(c.direction));
    // The room, turn and direction are set to known values so that an unchanged value proves the
    // step was refused.
    Divisions[kDivision].FloorCell = c.room;
    ExplorationState[kExplorationLastStepDirection] = 2;
    ExplorationState[kExplorationDungeonTurn] = 7;
    MoveParty(c.direction, c.kind);
    EXPECT_EQ(Divisions[kDivision].FloorCell, c.room);
    EXPECT_EQ(ExplorationState[kExplorationDungeonTurn], 7);
    EXPECT_EQ(ExplorationState[kExplorationLastStepDirection], 2);
  }
  EXPECT_EQ(VisitedRooms(), 0);
}

TEST_F(MovementTest, RandomTeleportsKeepOffTheEdgesAndKeepRockAboutHalfTheTime) {
  // Every room of the floor exists except the rock of even rooms.
  for (int r = 0; r < 196; r++) DungeonCells[kFloor][r].WallCode = r % 2 == 1 ? 1 : 0;
  // Odd rooms are open and even rooms are rock, so the parity of the landing room tells which was
  // drawn.
  int rock = 0, open = 0, rowEleven = 0, landed = 0;
  for (uint32_t seed = 1; seed <= 1000; seed++) {
    AddMembers(2);
    Divisions[kDivision].FloorCell = 99;
    FixRandomSeeds(seed);
    // A room of -1 asks for a random teleport.
    TeleportParty(-1);
    const int r = Divisions[kDivision].FloorCell;
    // Landings stay in rooms 28..167, rows 2..11 of the 14.
    ASSERT_GE(r, 28) << "seed " << seed;
    ASSERT_LT(r, 168) << "seed " << seed;
    // Rows 2..10 keep to columns 2..11. Row 11 (154..167) may reach the outer columns, and
    // rowEleven requires that this happens at least once.
    if (r < 154) {
      ASSERT_TRUE(r % 14 >= 2 && r % 14 <= 11) << "room " << r;
    }
    if (r >= 154 && (r % 14 < 2 || r % 14 > 11)) rowEleven++;
    landed++;
    // Landing in rock defeats the division; AddMembers rebuilds the party for the next seed.
    if (r % 2 == 0) {
      rock++;
      EXPECT_EQ(IsDivisionDefeated(kDivision), 1);
    } else {
      open++;
    }
  }
  EXPECT_EQ(landed, 1000);
  EXPECT_GT(rowEleven, 0);
  // Rock rooms are as many as open ones; half of the rock draws are kept.
  EXPECT_NEAR(rock, open / 2.0, open * 0.12);
}

// Filled in by SeeRockEffect so the test can check what the rock death asked the effect layer for.
int rockEffects = 0, rockEffectLayer = -1, rockEffectWait = -1, rockEffectParam = -1;
// Replaces the rock-death effect routine during the test; it counts calls, records the layer, wait
// class and first parameter, and clears Id.
void SeeRockEffect(Effect& e) {
  rockEffects++;
  rockEffectLayer = e.Layer;
  rockEffectWait = e.WaitClass;
  rockEffectParam = e.Param1;
  e.Id = 0;
}

TEST_F(MovementTest, ATeleportIntoRockKillsThePartyAndAWarpOffTheFloorDoesNothing) {
  AddMembers(3);
  Down(Member(1));
  CharacterStates[Member(2)].Life = 5;
  OpenRoom(kFloor, 100);
  // The routine table is global, so the original entry is kept to be put back.
  EffectRoutine before = EffectRoutines[kEffectRockDeath];
  EffectRoutines[kEffectRockDeath] = SeeRockEffect;
  rockEffects = 0;
  struct Case {
    int room;
    int wantRoom;
  };
  // Rooms out of the floor (a warp code 1000 + r) leave the party in 40.
  for (const Case& c : {Case{1040, 40}, Case{196, 40}, Case{-5, 40}, Case{100, 100}}) {
    // Each case starts from room 40 so that an unchanged room shows the teleport was refused.
    Divisions[kDivision].FloorCell = 40;
    TeleportParty(c.room);
    EXPECT_EQ(Divisions[kDivision].FloorCell, c.wantRoom) << c.room;
  }
  // Only the teleport to the opened room 100 marks a visit; the refused ones mark none.
  EXPECT_EQ(VisitedRooms(), 1);
  EXPECT_EQ(IsDivisionDefeated(kDivision), 0);
  EXPECT_TRUE(notices_.empty());
  // Room 77 was never opened, so the party lands in rock.
  TeleportParty(77);  // rock
  // Restored before any assertion below can end the test, so later tests get the original routine.
  EffectRoutines[kEffectRockDeath] = before;
  EXPECT_EQ(Divisions[kDivision].FloorCell, 77);
  EXPECT_EQ(DungeonVisitFlags[kDungeonVisitRowOfSeven][kFloor][77], 0);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], "かべのなかにいる");
  // Every member dies, including the one already downed and the one with Life 5.
  for (int slot = 0; slot < 3; slot++) {
    EXPECT_EQ(CharacterStates[Member(slot)].Hp, 0) << slot;
    EXPECT_EQ(CharacterStates[Member(slot)].Life, 0) << slot;
  }
  EXPECT_EQ(rockEffects, 1);
  EXPECT_EQ(rockEffectLayer, 1);
  EXPECT_EQ(rockEffectWait, 2);
  EXPECT_EQ(rockEffectParam, 1);
  EXPECT_EQ(IsDivisionDefeated(kDivision), 1);
}

}  // namespace
