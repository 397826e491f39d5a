/*
 * Checks the drawn-battle steps that pose, move and label fighters: ready poses, start-of-round
 * glows and labels, walking home after actions, cover steps, counters, victory lines, division
 * items and a turn that waits on an animation. Most tests build a six-fighter field with its
 * bodies at home, then check the effect pool directly, through a headless present hook that sees
 * each shown frame, or through BattleActionHook after each action. Tests that loop over cases call
 * SetUp and TearDown for each case and call SetUp once more at the end, so the fixture's own
 * TearDown finds a world to tear down. Every hook is set back to null after its call.
 */
#include "battle/drawn_steps.h"

#include <set>
#include <utility>
#include <vector>

#include "battle/battle_drawn.h"
#include "battle/battle_flow.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/number_popups.h"
#include "effects/position_steps.h"
#include "effects/unit_body.h"
#include "frame/main_loop.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "tests/battle/battle_fixture.h"
#include "tests/battle/drawn_fixture.h"

namespace {

// Battle units and the characters placed on them, pair by pair: units 1 to 3 belong to division 1
// and units 7 to 9 to division 2.
constexpr int kUnits[] = {1, 2, 3, 7, 8, 9};
constexpr int kCharacters[] = {1, 2, 3, 9, 10, 11};

// Adds a drawn-field builder and body lookups to the fixture with an empty effect pool and the
// whole field in view.
class DrawnStepsTest : public DrawnFieldTest {
 protected:
  // The usual two divisions on a drawn field: every fighter's body at home.
  void DrawnField() {
    // The field is drawn (BackgroundMode 2, Auto 0), so the steps under test show frames and
    // records.
    MakeTwoDivisions();
    BattleState.AttackerDivision = 1;
    BattleState.DefenderDivision = 2;
    BattleState.Auto = 0;
    BackgroundMode = 2;
    // Homes are numbered 1 to 3 on each side, from k % 3 + 1. Every body gets a width of 30.
    for (int k = 0; k < 6; k++) {
      Place(kUnits[k], kCharacters[k], kUnits[k] < 7 ? 1 : 2);
      ASSERT_NE(CreateUnitBody(kUnits[k], 0, 0), kNoEffect);
      SetBodyHome(kUnits[k], k % 3 + 1);
      BodyWidth(Body(kUnits[k])) = 30;
    }
  }
  // Reaches a unit's body through its SpriteEffect index, which is valid only once CreateUnitBody
  // has run for that unit.
  static Effect& Body(int unit) { return Effects[BattleUnits[unit].SpriteEffect]; }
  // Counts the live records that have the id, across the whole pool.
  static int CountRecords(int id) {
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == id;
    return n;
  }
};

// Each case rebuilds the world, places character 2 on unit 2 and sets only the fields of the case
// before reading ReadyPose. Hp is given as a percent of MaxHp: 25 gives pose 4 while 26 keeps the
// sword's 12, so a quarter or less changes the pose. Poison, stun, paralysis and being down
// override both the command and the weapon in the cases shown.
TEST_F(DrawnStepsTest, ReadyPoseByCommandWeaponAndState) {
  constexpr int kArt = 40;
  struct Case {
    const char* name;
    int command, weaponKind, attackType, weaponItem, carried, initiative;
    int hp, poison, stun, paralysis, down;
    int pose;
  } cases[] = {
      {"sword", 0, 1, 0, kSword, 0, 50, 100, 0, 0, 0, 0, 12},
      {"axe (type 4)", 0, 1, 0, kAxe, 0, 50, 100, 0, 0, 0, 0, 12},
      {"staff (type 7)", 0, 1, 0, kStaff, 0, 50, 100, 0, 0, 0, 0, 12},
      {"bow (type 5)", 0, 5, 0, kBow, 0, 50, 100, 0, 0, 0, 0, 8},
      {"no weapon", 0, 1, 0, 0, 0, 50, 100, 0, 0, 0, 0, 2},
      {"art without weapon", 0, 0, 1, kSword, 0, 50, 100, 0, 0, 0, 0, 2},
      {"art of attack type 35", 0, 0, 35, kSword, 0, 50, 100, 0, 0, 0, 0, 6},
      {"item command", kCommandItem, 0, 0, kSword, 0, 50, 100, 0, 0, 0, 0, 2},
      {"done for the round", 0, 1, 0, kSword, 0, kNoFurtherAction, 100, 0, 0, 0, 0, 1},
      {"defend", kCommandDefend, 1, 0, kSword, 0, 50, 100, 0, 0, 0, 0, 18},
      {"defend with a shield", kCommandDefend, 1, 0, kSword, kShield, 50, 100, 0, 0, 0, 0, 20},
      {"defend, done for the round", kCommandDefend, 1, 0, kSword, 0, kNoFurtherAction, 100, 0, 0,
       0, 0, 18},
      {"a quarter of Hp", 0, 1, 0, kSword, 0, 50, 25, 0, 0, 0, 0, 4},
      {"just above a quarter", 0, 1, 0, kSword, 0, 50, 26, 0, 0, 0, 0, 12},
      {"poisoned", kCommandDefend, 1, 0, kSword, 0, 50, 100, 2, 0, 0, 0, 4},
      {"stunned", 0, 1, 0, kSword, 0, 50, 100, 0, 1, 0, 0, 4},
      {"paralysed and poisoned", 0, 1, 0, kSword, 0, 50, 100, 2, 0, 1, 0, 5},
      {"down and paralysed", 0, 1, 0, kSword, 0, 50, 0, 0, 0, 1, 1, 7},
  };
  // The pose of a spear, a gun and the two other weapon types by item type.
  struct TypeCase {
    int type, pose;
  } types[] = {{2, 12}, {3, 20}, {6, 8}, {8, 2}, {9, 2}};
  // Item id 30 is registered with each item type in turn to read the pose for that type.
  constexpr int kOther = 30;
  // Each case starts from a fresh SetUp and ends with TearDown, so nothing carries over between
  // cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    MakeTwoDivisions();
    Place(2, 2, 1);
    AddArt(kArt, 1, c.weaponKind, 0);
    ArtDefinitions[kArt].AttackType = c.attackType;
    BattleUnit& u = BattleUnits[2];
    u.Command = c.command;
    // The item command reads slot 1, where a potion is given just below; any other command reads
    // the art id.
    u.ArtOrSlot = c.command == kCommandItem ? 1 : kArt;
    Give(2, 1, kPotion);
    // Nothing is given to slot 3, so pointing the weapon slot at it leaves the fighter with no
    // weapon.
    if (c.weaponItem == 0) {
      u.WeaponSlot = 3;  // an empty slot
    } else {
      Give(2, 0, c.weaponItem);
    }
    u.CarriedItem = c.carried;
    u.Initiative = c.initiative;
    // For example, with hp 25 the state holds a quarter of MaxHp.
    CharacterStates[2].Hp = c.hp * CharacterStates[2].MaxHp / 100;
    u.Poison = c.poison;
    u.Stun = c.stun;
    u.Paralysis = c.paralysis;
    u.Down = c.down;
    EXPECT_EQ(ReadyPose(2), c.pose);
    TearDown();
  }
  for (const TypeCase& t : types) {
    SCOPED_TRACE(t.type);
    SetUp();
    MakeTwoDivisions();
    Place(2, 2, 1);
    AddItem(kOther, t.type, 5, 0);
    Give(2, 0, kOther);
    AddArt(kArt, 1, 1, 0);
    BattleUnits[2].ArtOrSlot = kArt;
    BattleUnits[2].Initiative = 50;
    EXPECT_EQ(ReadyPose(2), t.pose);
    TearDown();
  }
  // Set up once more, so the fixture's TearDown after the test has a world to tear down.
  SetUp();
}

// ShowReadyPoses(2) leaves the acting unit 2 as it was, in pose 33 at angle 45. Every other body
// gets its ready pose at angle 0: 18 for unit 8, which defends, 7 for unit 9, which is down, and
// 12 for the rest.
TEST_F(DrawnStepsTest, EveryWaitingFighterTakesItsReadyPoseButTheActor) {
  DrawnField();
  for (int unit : kUnits) {
    BodyPose(Body(unit)) = 33;
    Body(unit).Angle = 45;
    BattleUnits[unit].Initiative = 50;
    BattleUnits[unit].ArtOrSlot = 1;  // a sword art
  }
  BattleUnits[8].Command = kCommandDefend;
  BattleUnits[9].Down = 1;
  // Unit 2 is the one passed in, so it is the one left untouched.
  ShowReadyPoses(2);
  EXPECT_EQ(BodyPose(Body(2)), 33);
  EXPECT_EQ(Body(2).Angle, 45);
  for (int unit : {1, 3, 7}) {
    EXPECT_EQ(BodyPose(Body(unit)), 12) << unit;
    EXPECT_EQ(Body(unit).Angle, 0) << unit;
  }
  EXPECT_EQ(BodyPose(Body(8)), 18);
  EXPECT_EQ(BodyPose(Body(9)), 7);
  // An automatic battle leaves the bodies alone.
  BattleState.Auto = 1;
  BodyPose(Body(1)) = 33;
  ShowReadyPoses(2);
  EXPECT_EQ(BodyPose(Body(1)), 33);
}

// Each start-skill glow (a stretched growing sprite in layer 2) as first shown.
std::vector<Effect> gGlows;
// Runs on each shown frame and copies each record with id 1, layer 2, scale curve 10 and timer 1.
// A glow is thus taken on the frame its timer reads 1.
void RecordGlows(const uint32_t*) {
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& g = Effects[i];
    if (g.Id != 1 || g.Layer != 2 || g.ScaleCurve != 10 || g.Timer != 1) continue;
    gGlows.push_back(g);
  }
}

// StartBattleRound with start skills on character 2 is expected to show at most one glow. The glow
// takes the tint of the skill applied last, and the cases bear out the order at, df, hit, spd, hp
// whatever the equipped slots. For example {137, 139} gives spd's 20 although df sits in slot 0.
// There is no glow with only 4 Ap, none without a start skill, and none in an automatic battle.
TEST_F(DrawnStepsTest, StartSkillGlowIsTintedByTheLastSkillApplied) {
  struct Case {
    const char* name;
    std::vector<int> skills;
    int ap, autoBattle;
    int tint;  // 0: no glow
  } cases[] = {
      {"at only", {136}, 20, 0, 5},
      {"df only", {137}, 20, 0, 15},
      {"hit only", {138}, 20, 0, 10},
      {"spd only", {139}, 20, 0, 20},
      {"hp only", {140}, 20, 0, 25},
      {"at and hit: hit is last", {138, 136}, 20, 0, 10},
      {"all five: hp is last", {140, 139, 138, 137, 136}, 30, 0, 25},
      {"df and spd", {137, 139}, 20, 0, 20},
      {"too little Ap", {136}, 4, 0, 0},
      {"no start skill", {33 + 100}, 20, 0, 0},
      {"automatic battle", {136}, 20, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DrawnField();
    int k = 0;
    // The skills fill the equipped slots from slot 0 in the order of the case.
    for (int s : c.skills) CharacterProfiles[2].EquippedSkills[k++] = s;
    BattleState.Auto = c.autoBattle;
    BattleState.PlayerSide = 2;  // no frames before an automatic round
    CharacterStates[2].Ap = c.ap;
    const int x = Body(2).X, y = Body(2).Y;
    gGlows.clear();
    SetHeadlessPresentHook(RecordGlows);
    StartBattleRound();
    SetHeadlessPresentHook(nullptr);
    // The glow count is taken before the per-glow checks, and only a tint above 0 may give a glow.
    const int glows = static_cast<int>(gGlows.size());
    for (const Effect& g : gGlows) {
      EXPECT_EQ(g.Tint, c.tint);
      EXPECT_EQ(g.X, x - 4);
      EXPECT_EQ(g.Y, y - 2);
      EXPECT_EQ(g.ScaleX, 36);  // 120 percent of a body 30 wide, both ways
      EXPECT_EQ(g.ScaleY, 36);
      EXPECT_EQ(g.ScaleRate, 20);
      EXPECT_EQ(g.DrawKind, 2);
      EXPECT_EQ(g.Blend, 5);
      EXPECT_EQ(g.Alpha, 200);
      EXPECT_EQ(g.Duration, 10);
    }
    EXPECT_EQ(glows, c.tint > 0 ? 1 : 0);
    EXPECT_WORLD_VALID();
    TearDown();
  }
  SetUp();
}

// WalkFightersHome returns 1 when any standing fighter walked. Afterwards units 1, 2, 7 and 8 are
// home, not reacting and facing their side's way. Unit 2 ends standing (pose 1) and coverer 8 ends
// on guard (pose 18) with Covering cleared. Downed unit 9 and still-acting unit 3 stay off home.
// The full display may take up to 40 frames and the simple display (4) at most 2. No step record
// is left behind.
TEST_F(DrawnStepsTest, FightersOffHomeWalkBackAndTheDownedLieDown) {
  struct Case {
    const char* name;
    int animation;
    int maxFrames;
  } cases[] = {{"full display", 0, 40}, {"simple display", 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DrawnField();
    Settings.BattleAnimation = c.animation;
    Body(2).X -= 120;  // walked out to strike
    Body(8).X += 90;   // stepped in to cover, facing the wrong way
    Body(8).Y -= 40;
    Body(8).Mirror = 0;
    BattleUnits[8].Covering = 1;
    Body(9).X += 60;  // fell away from home
    BattleUnits[9].Down = 1;
    Body(3).X += 50;  // still busy with its action: stays
    BattleUnits[3].Acting = 1;
    const int before = GetHeadlessFrameCount();
    EXPECT_EQ(WalkFightersHome(), 1);
    EXPECT_LE(GetHeadlessFrameCount() - before, c.maxFrames);
    for (int unit : {1, 2, 7, 8}) {
      EXPECT_EQ(Body(unit).X, BodyHomeX(Body(unit))) << unit;
      EXPECT_EQ(Body(unit).Y, BodyHomeY(Body(unit))) << unit;
      EXPECT_EQ(BattleUnits[unit].Reacting, 0) << unit;
      EXPECT_EQ(Body(unit).Mirror, unit >= 7 ? 1 : 0) << unit;
    }
    EXPECT_EQ(BodyPose(Body(2)), 1);   // the return step stands it up
    EXPECT_EQ(BodyPose(Body(8)), 18);  // the cover step ends on guard
    EXPECT_EQ(BattleUnits[8].Covering, 0);
    EXPECT_EQ(BodyPose(Body(9)), 7);
    EXPECT_NE(Body(9).X, BodyHomeX(Body(9)));
    EXPECT_NE(Body(3).X, BodyHomeX(Body(3)));
    EXPECT_EQ(CountRecords(kCoverStepEffectId) + CountRecords(kReturnStepEffectId), 0);
    // Nobody off home: nothing walks, no frame shown.
    BattleUnits[3].Acting = 0;
    Body(3).X = BodyHomeX(Body(3));
    const int still = GetHeadlessFrameCount();
    // Once everyone is home, the call returns 0 and shows no frame.
    EXPECT_EQ(WalkFightersHome(), 0);
    EXPECT_EQ(GetHeadlessFrameCount(), still);
    EXPECT_WORLD_VALID();
    TearDown();
  }
  SetUp();
}

// Covering is dropped even when nobody steps: unit 8 is at home and unit 9 is down, so the call
// returns 0 yet clears both flags.
TEST_F(DrawnStepsTest, ACovererAtHomeOrDownStopsCovering) {
  DrawnField();
  BattleUnits[8].Covering = 1;  // never stepped in (simple displays)
  BattleUnits[9].Covering = 1;
  BattleUnits[9].Down = 1;
  Body(9).X += 30;
  EXPECT_EQ(WalkFightersHome(), 0);
  EXPECT_EQ(BattleUnits[8].Covering, 0);
  EXPECT_EQ(BattleUnits[9].Covering, 0);
}

// StartCoverStep(8, 7) under animation settings 0 and 3 moves the coverer 45 from the covered
// unit, toward the side its Mirror gives, at the same Y and in pose 18. Under 4 and 5 the coverer
// stays home. In every case there is no reacting mark and no backdrop shade, and exactly one label
// (image 83) sits at the coverer.
TEST_F(DrawnStepsTest, CoverStepPutsTheCovererBeforeTheCoveredAndKeepsItCovering) {
  struct Case {
    int animation;
    int steps;  // 1 when the coverer steps in
  } cases[] = {{0, 1}, {3, 1}, {4, 0}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    SetUp();
    DrawnField();
    Settings.BattleAnimation = c.animation;
    StartCoverStep(8, 7);
    Effect& covered = Body(7);
    // With Mirror 1 the spot is 45 to the right of the covered unit, otherwise 45 to its left.
    const int x = covered.Mirror == 1 ? covered.X + 45 : covered.X - 45;
    if (c.steps) {
      EXPECT_EQ(Body(8).X, x);
      EXPECT_EQ(Body(8).Y, covered.Y);
      EXPECT_EQ(BodyPose(Body(8)), 18);
    } else {
      EXPECT_EQ(Body(8).X, BodyHomeX(Body(8)));
    }
    EXPECT_EQ(BattleUnits[8].Reacting, 0);
    EXPECT_EQ(BattleState.BackdropShade, 0);
    // The burst and the label of the cover at the coverer.
    int labels = 0;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == 14 && Effects[i].ActingUnit == 8 && Effects[i].Image == 83) labels++;
    }
    EXPECT_EQ(labels, 1);
    TearDown();
  }
  SetUp();
}

// Frames on which actor 2's victory line (wait class 2) was up.
int gVictoryPopups;
// Returns at the first matching record, so gVictoryPopups counts frames, not records.
void CountVictoryPopups(const uint32_t*) {
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& e = Effects[i];
    if (e.Id == 167 && e.Param2 == kVictoryLine && e.ActingUnit == 2 && e.WaitClass == 2) {
      gVictoryPopups++;
      return;
    }
  }
}

// Labels (record, image) and bursts (record) seen at unit 8 while a round starts.
std::set<std::pair<int, int>> gLabelsAt8;
std::set<int> gBurstsAt8;
// Keyed by record index, so a label or burst seen over many frames is counted once.
void SeeStartLabels(const uint32_t*) {
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& e = Effects[i];
    if (e.ActingUnit != 8) continue;
    if (e.Id == kLabelPopupEffectId) gLabelsAt8.insert({i, e.Image});
    if (e.Id == kStanceAuraEffectId) gBurstsAt8.insert(i);
  }
}

// A drawn round start shows the roll that came up: image 88 over a fighter
// acting first (skill 33), 90 over one evading the round (skill 36).
TEST_F(DrawnStepsTest, RoundStartLabelsTheSkillRollsThatCameUp) {
  // A pinned roll of 24 brings the skill up and 25 does not; skill 35 never shows a label. A label
  // comes with one stance burst at unit 8.
  struct Case {
    int skill, roll, image;
  } cases[] = {{33, 24, 88}, {33, 25, 0}, {36, 24, 90}, {36, 25, 0}, {35, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skill << " roll " << c.roll);
    SetUp();
    DrawnField();
    // Every fighter acts once a round, with side 0 for units 1 to 3 and side 1 for units 7 to 9.
    for (int k = 0; k < 6; k++) {
      BattleUnits[kUnits[k]].ActionsPerRound = 1;
      BattleUnits[kUnits[k]].Side = kUnits[k] < 7 ? 0 : 1;
    }
    BattleState.Round = 2;
    CharacterProfiles[10].EquippedSkills[0] = c.skill;
    gLabelsAt8.clear();
    gBurstsAt8.clear();
    SetHeadlessPresentHook(SeeStartLabels);
    // Every random draw inside the round start returns the pinned value.
    PinRandomValue(c.roll);
    StartBattleRound();
    // A value of -1 releases the pin, so the next case starts with ordinary random values.
    PinRandomValue(-1);
    SetHeadlessPresentHook(nullptr);
    ASSERT_LE(gLabelsAt8.size(), 1u);
    EXPECT_EQ(gLabelsAt8.empty() ? 0 : gLabelsAt8.begin()->second, c.image);
    EXPECT_EQ(gBurstsAt8.size(), c.image ? 1u : 0u);
    TearDown();
  }
  SetUp();
}

// CheckVictoryLine(2) shows actor 2's line only when every unit on the other side (7, 8, 9) is
// down and speech is on. While the line shows the zoom drops to 50 percent; otherwise it stays at
// 100. Downed attackers do not count toward the line.
TEST_F(DrawnStepsTest, VictoryLineOnlyWhenTheOtherSideHasNobodyStanding) {
  struct Case {
    const char* name;
    std::vector<int> down;
    int speechOff;
    int line;
  } cases[] = {
      {"all defenders down", {7, 8, 9}, 0, 1},
      {"one defender standing", {7, 9}, 0, 0},
      {"attackers down do not count", {1, 2, 3, 7, 8}, 0, 0},
      {"speech off", {7, 8, 9}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DrawnField();
    Settings.SpeechOff = c.speechOff;
    for (int unit : c.down) BattleUnits[unit].Down = 1;
    gVictoryPopups = 0;
    SetHeadlessPresentHook(CountVictoryPopups);
    // The present hook counts the frames on which the line was up while this call ran.
    CheckVictoryLine(2);
    SetHeadlessPresentHook(nullptr);
    const int popups = gVictoryPopups;
    EXPECT_EQ(popups > 0, c.line == 1);
    EXPECT_EQ(BattleState.ZoomPercent, c.line ? 50 : 100);
    TearDown();
  }
  SetUp();
}

}  // namespace

namespace {

// Frames on which a coverer was stepping in, and actions after which a
// standing fighter was left off home, reacting or covering.
int gCoverFrames;
int gCoverBackFrames;  // ... and stepping back, still covering
int gOffHome;
int gActions;
// Counts the frame once, for the first cover-step record found: Param1 0 counts as stepping in,
// any other value as stepping back.
void CountCoverFrames(const uint32_t*) {
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id != kCoverStepEffectId) continue;
    (Effects[i].Param1 == 0 ? gCoverFrames : gCoverBackFrames)++;
    return;
  }
}
// Action hook: after each action it counts every standing unit with a body that is off home, still
// reacting or still covering.
void CheckEveryoneHome(int) {
  gActions++;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    Effect* body = BattleUnitBody(unit);
    const BattleUnit& u = BattleUnits[unit];
    if (body == nullptr || u.Down != 0) continue;
    if (body->X != BodyHomeX(*body) || body->Y != BodyHomeY(*body) || u.Reacting != 0 ||
        u.Covering != 0) {
      gOffHome++;
    }
  }
}

// A whole drawn battle with coverers, run under the full display (0) and the simple display (4).
// After every action, no standing fighter may be left off home, reacting or covering. Cover steps
// in and back are both seen under the full display and never under the simple one. At the end
// every live record is expected to carry HoldMark 1.
TEST_F(DrawnStepsTest, DrawnBattleWithCoversEndsWithEveryoneHome) {
  for (int animation : {0, 4}) {
    SCOPED_TRACE(animation);
    SetUp();
    // Sturdy fighters who cover (skill 18) and act first now and then (33);
    // the defenders' leader starts wounded, so the others cover him.
    for (int c : {1, 2, 3, 9, 10, 11}) {
      // All six characters start with 400 Hp, with characters 1 to 3 for the player and 9 to 11
      // for the rival.
      AddCharacter(c, c < 9 ? kPlayer : kRival, 400, 10);
      Skills(c, {18, 33, 136});
    }
    MakeTwoDivisions();
    for (int c : {1, 2, 3, 9, 10, 11}) {
      CharacterProfiles[c].BaseHp = 400;
      RecalculateCharacter(c, 1);
    }
    CharacterStates[9].Hp = 150;
    ArmBasicArts();
    Settings.BattleAnimation = animation;
    Settings.FadeOff = 1;
    gCoverFrames = gCoverBackFrames = gOffHome = gActions = 0;
    BattleActionHook = CheckEveryoneHome;
    SetHeadlessPresentHook(CountCoverFrames);
    // Division 1 attacks division 2, and the result is expected between 1 and 3.
    const int result = RunBattle(1, 2, 0, 0, 0, 1);
    SetHeadlessPresentHook(nullptr);
    BattleActionHook = nullptr;
    EXPECT_GE(result, 1);
    EXPECT_LE(result, 3);
    EXPECT_GT(gActions, 0);
    EXPECT_EQ(gOffHome, 0);
    if (animation < 4) {
      EXPECT_GT(gCoverFrames, 0);
      EXPECT_GT(gCoverBackFrames, 0);
    } else {
      EXPECT_EQ(gCoverFrames + gCoverBackFrames, 0);  // the simple displays never step in
    }
    // Only records with an id above 0 are live and checked.
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id > 0) {
        EXPECT_EQ(Effects[i].HoldMark, 1) << i;
      }
    }
    EXPECT_WORLD_VALID();
    TearDown();
  }
  SetUp();
}

}  // namespace

namespace {

// ChooseNextActor picks unit 8, whose initiative of 500 is above the others' 51 to 59. It keeps
// unit 8's pose but zeroes its angle. Every other body gets the ready pose read beforehand, at
// angle 0: 18 for unit 3, which defends, and 4 for unit 9, which is poisoned.
TEST_F(DrawnStepsTest, ChoosingTheActorPosesTheOthers) {
  DrawnField();
  ArmBasicArts();
  int expected[kLastBattleUnit + 1] = {};
  for (int unit : kUnits) {
    BattleUnit& u = BattleUnits[unit];
    // Initiative and round initiative are set alike, so both readings agree on unit 8.
    u.Initiative = u.RoundInitiative = unit == 8 ? 500 : 50 + unit;
    u.ActionsPerRound = 1;
    u.ArtOrSlot = 1;
    BodyPose(Body(unit)) = 33;
    Body(unit).Angle = 45;
  }
  BattleUnits[3].Command = kCommandDefend;
  BattleUnits[9].Poison = 3;
  for (int unit : kUnits) expected[unit] = ReadyPose(unit);
  // The ready poses were read before the call, while every body still held pose 33.
  EXPECT_EQ(ChooseNextActor(), 8);
  EXPECT_EQ(BodyPose(Body(8)), 33);
  EXPECT_EQ(Body(8).Angle, 0);
  for (int unit : {1, 2, 3, 7, 9}) {
    EXPECT_EQ(BodyPose(Body(unit)), expected[unit]) << unit;
    EXPECT_EQ(Body(unit).Angle, 0) << unit;
  }
  EXPECT_EQ(expected[3], 18);
  EXPECT_EQ(expected[9], 4);
}

// The labels of special moves shown, as (unit, image).
std::vector<std::pair<int, int>> gLabels;
// Takes each label on the frame its timer reads 1, so each label is recorded once.
void RecordLabels(const uint32_t*) {
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& e = Effects[i];
    // Misses (69) and nullified hits (80) are labelled too.
    if (e.Id != 14 || e.Timer != 1 || e.Image == 69 || e.Image == 80) continue;
    gLabels.push_back({e.ActingUnit, e.Image});
  }
}

// Unit 7 counters unit 1's art 60 after a missed hit. One label is expected, image 82 at unit 7.
// The attacker turns from mirror 1 to 0 while the counterer keeps 1.
TEST_F(DrawnStepsTest, ACounterShowsItsBurstAndLabelAndTurnsTheAttacker) {
  constexpr int kArt = 60;
  ArmBasicArts();
  PlacePair(kArt);
  ArtDefinitions[kArt].Counterable = 1;
  Give(2, 0, kSword);
  Give(9, 0, kSword);
  Skills(9, {24, 25});  // weapon counters, sure after a miss
  for (int c : {2, 9}) RecalculateCharacter(c, 1);
  RecountCountryResources(0);
  BattleState.AttackerDivision = 1;
  BattleState.DefenderDivision = 2;
  BattleState.Auto = 0;
  BackgroundMode = 2;
  for (int unit : {1, 7}) {
    ASSERT_NE(CreateUnitBody(unit, 0, 0), kNoEffect);
    SetBodyHome(unit, 1);
  }
  Body(1).Mirror = Body(7).Mirror = 1;  // both facing right
  HitRecords[7][0].Valid = 1;
  HitRecords[7][0].State = 0;  // missed
  gLabels.clear();
  SetHeadlessPresentHook(RecordLabels);
  // TryCounterattack returns 1 when the counter happens; the present hook sees the frames it
  // shows.
  EXPECT_EQ(TryCounterattack(1, 7, kArt, 0), 1);
  SetHeadlessPresentHook(nullptr);
  ASSERT_EQ(gLabels.size(), 1u);
  EXPECT_EQ(gLabels[0].first, 7);
  EXPECT_EQ(gLabels[0].second, 82);
  EXPECT_EQ(Body(1).Mirror, 0);
  EXPECT_EQ(Body(7).Mirror, 1);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// Adds a spawner that also sets Param1 and a runner that repeats a record until it changes its own
// id.
class PositionStepTest : public DrawnStepsTest {
 protected:
  // Layer 1 is used for every record spawned here.
  int Spawn(int id, int unit, int param1, int timer) {
    const int i = AllocateEffect(1);
    Effects[i].Id = id;
    Effects[i].Layer = 1;
    Effects[i].ActingUnit = unit;
    Effects[i].Param1 = param1;
    Effects[i].Timer = timer;
    return i;
  }
  // Runs the record until it ends (at most 200 runs); the number of runs.
  static int RunToEnd(int i) {
    const int id = Effects[i].Id;
    int runs = 0;
    // The 200-run cap stops a record that never ends from hanging the test; the count then reads
    // 200.
    while (Effects[i].Id == id && runs < 200) {
      CurrentEffectIndex = i;
      LoadEffectContext(Effects[i]);
      RunEffect();
      runs++;
    }
    return runs;
  }
};

// Return steps take 5 to 30 runs under the full display and exactly 1 under the simple display. A
// cover step back, starting at timer -1, takes 2 to 10 runs, or exactly 2 under the simple
// display. Both kinds end at home with Reacting 0. Only the cover step clears Covering, and only a
// shown cover step leaves afterimage records (id 5).
TEST_F(PositionStepTest, StepsTakeOneFrameUnderTheSimpleDisplays) {
  struct Case {
    const char* name;
    int id, param1, timer, animation;
    int minRuns, maxRuns;
  } cases[] = {
      {"return, full", kReturnStepEffectId, 0, 0, 0, 5, 30},
      {"return, simple", kReturnStepEffectId, 0, 0, 4, 1, 1},
      {"cover back, full", kCoverStepEffectId, 1, -1, 3, 2, 10},
      {"cover back, simple", kCoverStepEffectId, 1, -1, 5, 2, 2},  // its one frame of delay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DrawnField();
    Settings.BattleAnimation = c.animation;
    Body(8).X -= 100;
    Body(8).Y += 30;
    BattleUnits[8].Covering = 1;
    // Unit 8 starts 100 left and 30 down from home, still covering.
    const int i = Spawn(c.id, 8, c.param1, c.timer);
    const int runs = RunToEnd(i);
    EXPECT_GE(runs, c.minRuns);
    EXPECT_LE(runs, c.maxRuns);
    EXPECT_EQ(Body(8).X, BodyHomeX(Body(8)));
    EXPECT_EQ(Body(8).Y, BodyHomeY(Body(8)));
    EXPECT_EQ(BattleUnits[8].Reacting, 0);
    EXPECT_EQ(BattleUnits[8].Covering, c.id == kCoverStepEffectId ? 0 : 1);
    // Afterimages only where the step is shown.
    EXPECT_EQ(CountRecords(5) > 0, c.id == kCoverStepEffectId && c.animation < 4);
    TearDown();
  }
  SetUp();
}

TEST_F(PositionStepTest, AReturnWaitsForAReactionButMarksTheFighterAtOnce) {
  DrawnField();
  Body(2).X -= 100;
  const int x = Body(2).X;
  const int reaction = Spawn(7, 2, 0, 0);  // a hit reaction still running
  const int step = Spawn(kReturnStepEffectId, 2, 0, 0);
  // One run while the reaction is live marks the fighter as reacting but leaves the timer at 0 and
  // the body where it was.
  CurrentEffectIndex = step;
  LoadEffectContext(Effects[step]);
  RunEffect();
  EXPECT_EQ(BattleUnits[2].Reacting, 1);
  EXPECT_EQ(Effects[step].Timer, 0);
  EXPECT_EQ(Body(2).X, x);
  Effects[reaction].Id = 0;
  EXPECT_GT(RunToEnd(step), 1);
  EXPECT_EQ(Body(2).X, BodyHomeX(Body(2)));
  EXPECT_EQ(BattleUnits[2].Reacting, 0);
}

// On its first run the stance burst shades the backdrop and focuses a unit: unit 2 itself for
// Param1 0, unit 99 for Param1 1. It makes 36 id-1 records, then runs 11 more times and unshades
// the backdrop when it ends.
TEST_F(PositionStepTest, StanceBurstShadesTheBackdropWhileItLasts) {
  struct Case {
    int param1, focus;
  } cases[] = {{0, 2}, {1, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param1);
    SetUp();
    DrawnField();
    const int i = Spawn(kStanceAuraEffectId, 2, c.param1, 0);
    CurrentEffectIndex = i;
    LoadEffectContext(Effects[i]);
    RunEffect();
    EXPECT_EQ(BattleState.BackdropShade, 1);
    EXPECT_EQ(BattleState.FocusedUnit, c.focus);
    // Two glyphs, an inner glyph, three rings and thirty particles.
    EXPECT_EQ(CountRecords(1), 36);
    // The count covers only the runs after the first one above.
    EXPECT_EQ(RunToEnd(i), 11);
    EXPECT_EQ(BattleState.BackdropShade, 0);
    TearDown();
  }
  SetUp();
}

}  // namespace

namespace {

// The potion in division slot 4 is given to unit 2 and lands at once in unit 1's hit record as the
// item used. The leader, unit 1, stands up (pose 1) only in a drawn battle when it is neither
// paralysed nor under condition 3; otherwise its pose stays 33.
TEST_F(DrawnStepsTest, TheLeaderStandsUpAfterHandingOutTheDivisionItem) {
  struct Case {
    const char* name;
    int autoBattle, paralysis, condition3;
    int pose;
  } cases[] = {
      {"drawn", 0, 0, 0, 1},
      {"paralysed", 0, 2, 0, 33},
      {"under condition 3", 0, 0, 1, 33},
      {"automatic", 1, 0, 0, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DrawnField();
    BattleState.Auto = c.autoBattle;
    BattleState.Round = 1;
    DivisionItemSets[1].Slots[4] = ItemTemplates[kPotion];
    DivisionItemNameSets[1].Names[4] = ItemNames[kPotion];
    BattleState.DivisionItemSlot = 4;
    BattleState.DivisionItemTarget = 2;
    RecountCountryResources(0);
    BattleUnits[1].Paralysis = c.paralysis;
    BattleUnits[1].Condition3 = c.condition3;
    BodyPose(Body(1)) = 33;
    // A full pool: the item lands at once, so no display poses the leader.
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id != 0) continue;
      Effects[i].Id = 1;
      Effects[i].Layer = 1;
      Effects[i].HoldMark = 1;
      Effects[i].WaitClass = 1;
    }
    // UseDivisionItemInBattle(0) is expected to return 0 here.
    EXPECT_EQ(UseDivisionItemInBattle(0), 0);
    EXPECT_EQ(HitRecords[1][0].ItemUsed, kPotion);
    EXPECT_EQ(BodyPose(Body(1)), c.pose);
    RecountCountryResources(0);  // as the battle's finish does after a used-up item
    EXPECT_WORLD_VALID();
    TearDown();
  }
  SetUp();
}

// TakeTurn(2) is called while an animation of duration 6 and wait class 2 is running. At least 5
// frames pass and the animation ends. A click or a key pressed during the wait sets MenuRequest to
// 1; with no input it stays 0.
TEST_F(DrawnStepsTest, AClickWhileTheTurnWaitsAsksForTheMenu) {
  struct Case {
    const char* name;
    const char* script;
    int menu;
  } cases[] = {{"untouched", "", 0},
               {"a click", "frames 2\nclick 400 300\n", 1},
               {"a key", "key Enter\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    DrawnField();
    BattleState.Round = 2;
    BattleUnits[2].Command = kCommandDefend;
    // An animation still running: the turn waits for it.
    const int i = SpawnEffectRecord(1, 1, 0);
    Effects[i].Duration = 6;
    Effects[i].WaitClass = 2;
    // The script feeds input to the headless platform frame by frame; the first case feeds none.
    SetHeadlessScript(Script(c.script));
    // Input is reset first, so only this case's script can raise the menu request.
    ResetInputState();
    const int before = GetHeadlessFrameCount();
    TakeTurn(2);
    SetHeadlessScript({});
    // The turn cannot pass before the running animation has had its frames.
    EXPECT_GE(GetHeadlessFrameCount() - before, 5);
    EXPECT_EQ(Effects[i].Id, 0);
    EXPECT_EQ(BattleState.MenuRequest, c.menu);
    TearDown();
  }
  SetUp();
}

}  // namespace
