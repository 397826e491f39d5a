// Battle unit bodies: weapon groups, shadow, looks, name gauge, the selection
// pulse, the state particles and mirrored drawing, on solid fixture sheets.
#include "effects/unit_body.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "effect_fixture.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/master_data.h"
#include "roster/face_slots.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Battle unit slot 1 holds character 5, and both the face-slot sheet and the pose data are keyed
// to these indices. Changing one of them means changing the matching SetUp lines, or the body
// draws from empty slots.
constexpr int kUnit = 1;
constexpr int kHero = 5;
constexpr int kWeapon = 10;
constexpr int kShield = 11;
constexpr int kWeaponPicture = 66;
constexpr int kShieldPicture = 141;
// Used both as the scenario's player country and as the hero's country, so the hero counts as one
// of the player's own units. The gauge cases change the hero's country to 2 to make it an enemy.
constexpr int kPlayer = 1;
constexpr uint32_t kBodyColour = 0xC80000;    // image 0 of the sheet
constexpr uint32_t kFrame0Colour = 0x00C800;  // weapon picture, top frame
constexpr uint32_t kFrame1Colour = 0x0000C8;  // weapon picture, second frame
constexpr uint32_t kGround = 0x606060;
// CreateUnitBody places every body at this point, and the pixel checks measure offsets from it.
// For example, a group-2 body's left edge is expected at 300 + 20 = 320.
constexpr int kX = 300;
constexpr int kY = 200;

// Gives each sheet image its own solid colour, so a check can tell which image was drawn. Image 0
// is the body colour; image 1 gives 0x200000 + 0x40 = 0x200040.
uint32_t SheetColour(int image) {
  return image == 0 ? kBodyColour : 0x200000 * static_cast<uint32_t>(image) + 0x40;
}

// Channel extractors for 0xRRGGBB values: Red(kGround) is 0x60 = 96 and Red(kBodyColour) is 0xC8 =
// 200.
int Red(uint32_t c) { return (c >> 16) & 255; }
int Green(uint32_t c) { return (c >> 8) & 255; }

// Bounding box of the pixels in rows y1..y2 that differ from colour.
Box BoundsInRows(uint32_t colour, int y1, int y2) {
  // The scan covers the full 800-pixel width of the rows asked for. The result comes only from the
  // min/max updates, so the Box must start out such that the first differing pixel sets every
  // edge.
  Box b;
  for (int y = y1; y <= y2; y++) {
    for (int x = 0; x < 800; x++) {
      if (PixelAt(x, y) == colour) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b;
}

// The first x of the row showing colour, 800 when none does.
int LeftmostOf(uint32_t colour, int y) {
  // Callers compare the result to exact x positions, so 800 doubles as "not drawn". It never
  // collides with a real column because the scan stops at 799.
  for (int x = 0; x < 800; x++) {
    if (PixelAt(x, y) == colour) return x;
  }
  return 800;
}

int CountPixels(uint32_t colour) {
  // Counts over the whole 800 x 600 back buffer. The tests use it only as zero or non-zero, to ask
  // whether a colour appears anywhere.
  int n = 0;
  for (int y = 0; y < 600; y++) {
    for (int x = 0; x < 800; x++) n += PixelAt(x, y) == colour;
  }
  return n;
}

// Each test starts from a reset world with one unit, one hero, solid-colour sheets and flat pose
// data. This lets the drawing tests reason in exact pixel positions and colours.
class UnitBodyTest : public EffectTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, then the UI and effect images, and only then the world is
    // reset. After that come the globals this fixture depends on, so the reset cannot wipe them.
    EffectTest::SetUp();
    StartUi();
    MakeEffectImages();
    ResetWorldForTest();
    ScenarioState.PlayerCountry = kPlayer;
    for (int i = 0; i < kFaceSlotImages; i++) {
      // All face-slot images are 32 x 36 solids, so any body image drawn covers a plain rectangle
      // of one known colour.
      FaceSlots[kUnit][i] = MakeSolidImage(32, 36, SheetColour(i));
    }
    FaceSlotLoaded[kUnit] = 1;
    // The shadow's cell of the interface sheet.
    UiSheetImage = CreateDrawableImage(32, 640);
    SelectDrawTarget(UiSheetImage);
    DrawRectangle(0, 0, 32, 640, 0, 1);
    DrawRectangle(0, 608, 32, 640, 0x303030, 1);
    SelectDrawTarget(kBackBuffer);
    // The weapon picture is two 32 x 32 frames stacked vertically, green on top and blue below. A
    // pose's item frame can then be read off from which colour appears.
    WeaponImages[kWeaponPicture] = CreateDrawableImage(32, 64);
    SelectDrawTarget(WeaponImages[kWeaponPicture]);
    DrawRectangle(0, 0, 32, 32, kFrame0Colour, 1);
    DrawRectangle(0, 32, 32, 64, kFrame1Colour, 1);
    SelectDrawTarget(kBackBuffer);
    // A solid yellow 32 x 32 shield; the shield test searches the screen for exactly 0xC8C800.
    WeaponImages[kShieldPicture] = MakeSolidImage(32, 32, 0xC8C800);
    SetPatterns();

    // Hp equals MaxHp at 400, which is above the quarter-Hp line the weak-state particle cases
    // test with 100 and 101.
    CharacterProfiles[kHero].PersonalId = 1000 + kHero;
    CharacterStates[kHero].Country = kPlayer;
    CharacterStates[kHero].MaxHp = 400;
    CharacterStates[kHero].Hp = 400;
    SetFieldText(CharacterNames[kHero].Text, sizeof CharacterNames[kHero].Text, "Ardel");
    ItemDefinitions[kWeapon].Icon = kWeaponPicture;
    // The shield's item type is set to 11 here; in the group test, type 11 maps to group 0.
    ItemDefinitions[kShield].Type = 11;
    ItemDefinitions[kShield].Icon = kShieldPicture;
    // The unit is bound to the hero and uses equipment slot 0, which is where GiveWeapon places
    // the weapon.
    BattleUnits[kUnit].Character = kHero;
    BattleUnits[kUnit].WeaponSlot = 0;
    // Every pixel check compares against this uniform grey, so anything drawn shows up as a
    // difference from kGround.
    ClearBackBuffer(kGround);
  }
  void TearDown() override {
    // Images and sheets are set back to -1 after the world reset, so later tests do not draw this
    // fixture's pictures through leftover globals.
    ResetWorldForTest();
    FaceSlotLoaded[kUnit] = 0;
    for (int& image : FaceSlots[kUnit]) image = -1;
    WeaponImages[kWeaponPicture] = WeaponImages[kShieldPicture] = -1;
    UiSheetImage = -1;
    EffectTest::TearDown();
  }

  // Every pose shows image 0 in the middle, weapons in front at (16, 0)
  // from the top frame, no shield; group 0 hides the weapon; the down
  // pose shows image 8. Each group moves the body by 10 x its number.
  static void SetPatterns() {
    // Every pattern word not written below stays zero. This includes the item frame, the
    // second-item words and the second order, so only the fields set here vary.
    std::memset(PosePatterns, 0, sizeof PosePatterns);
    for (int g = 0; g < kPoseGroups; g++) {
      for (int p = 0; p < kPosesPerGroup; p++) {
        int32_t* w = PosePatterns[g][p].Words;
        w[kPoseImage] = p == kDownPose ? 8 : 0;
        w[kPoseItemX] = 16;
        // Group 0 gets item order 2, which the group test expects to hide the weapon. Every other
        // group gets order 0 and draws it in front.
        w[kPoseItemOrder] = g == 0 ? 2 : 0;
        // The body's x offset grows by 10 per group, so the group chosen can be read from where
        // the body's left edge lands.
        w[kPoseBodyX] = 10 * g;
        w[kPoseSecondOrder] = 0;
      }
    }
  }

  // Type 0 clears the slot's item, so the unit carries no weapon at all. Any other type equips
  // item 10 with that type.
  static void GiveWeapon(int type) {
    ItemDefinitions[kWeapon].Type = type;
    CharacterEquipmentSets[kHero].Slots[0].ItemId = type == 0 ? 0 : kWeapon;
  }

  // The unit's body at (kX, kY), its shadow line far below it.
  static Effect& MakeBody() {
    // Callers that clear Effects before each call get a fresh record each time.
    int index = CreateUnitBody(kUnit, kX, kY);
    EXPECT_NE(index, kNoEffect);
    Effect& e = Effects[index];
    // The shadow line sits 100 below the body, while the body itself is 36 pixels tall. The shadow
    // then lies alone in rows kY+100..kY+140.
    BodyShadowY(e) = kY + 100;
    return e;
  }

  static void RunBody(const Effect& e) {
    // The index is recovered by pointer subtraction, so e must be an element of the Effects array.
    CurrentEffectIndex = static_cast<int>(&e - Effects);
    // The effect context is loaded before RunEffect, so the run sees this body's record.
    LoadEffectContext(e);
    RunEffect();
  }

  // The records alive, as "id:image" sorted, other than bodies.
  static std::string Spawned() {
    std::vector<std::string> found;
    for (int i = 0; i < kEffectCount; i++) {
      const Effect& e = Effects[i];
      // Free records (Id 0 or below) and the body itself are left out, so only what the body
      // spawned is listed.
      if (e.Id <= 0 || e.Id == kBodyEffectId) continue;
      // Only records with Id 1 report their image; all others report 0. An afterimage shows as
      // "5:0", and a spark with image 173 shows as "1:173".
      found.push_back(std::to_string(e.Id) + ":" + std::to_string(e.Id == 1 ? e.Image : 0));
    }
    // This is a plain string sort, and ':' sorts after digits. So "191:0" comes before "1:173",
    // which is the order the aura case expects.
    std::sort(found.begin(), found.end());
    std::string out;
    for (const std::string& s : found) out += (out.empty() ? "" : " ") + s;
    return out;
  }
};

// Each case checks the group mapping directly, then checks it again through drawing: the body's
// horizontal shift and whether the weapon is visible.
TEST_F(UnitBodyTest, WeaponGroupFollowsTheItemType) {
  struct Case {
    int type, group;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {7, 1},  {5, 2},  {3, 3}, {4, 3},
               {6, 4}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {13, 0}};
  // The weapon behind the body, so the body's own left edge shows.
  for (int g = 1; g < kPoseGroups; g++) PosePatterns[g][1].Words[kPoseItemOrder] = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(WeaponGroupOfItemType(c.type), c.group) << c.type;
    GiveWeapon(c.type);
    // The pool is cleared before each MakeBody, so every case draws a new body created with the
    // weapon just given.
    std::memset(Effects, 0, sizeof Effects);
    Effect& e = MakeBody();
    ClearBackBuffer(kGround);
    LoadEffectContext(e);
    DrawUnitBody(e);
    // The body stands 10 pixels further right per group.
    EXPECT_EQ(LeftmostOf(kBodyColour, kY + 20), kX + 10 * c.group) << c.type;
    // Groups 1..4 draw the weapon (types 1..9 with a picture); group 0 hides it.
    bool weaponShown = CountPixels(kFrame0Colour) > 0;
    // For type 0 the slot is empty, so no weapon is drawn either way.
    EXPECT_EQ(weaponShown, c.group != 0) << c.type;
  }
}

TEST_F(UnitBodyTest, BowDrawsTheFrameThePoseGives) {
  // Type 5 maps to group 2, so only group 2's pose 12 gets item frame 1, which selects the lower,
  // blue frame of the weapon picture.
  GiveWeapon(5);
  PosePatterns[2][12].Words[kPoseItemFrame] = 1;
  Effect& e = MakeBody();
  LoadEffectContext(e);
  for (int pose : {1, 12}) {
    ClearBackBuffer(kGround);
    BodyPose(e) = pose;
    DrawUnitBody(e);
    // Pose 1 keeps frame 0 (green only) and pose 12 uses frame 1 (blue only). Both colours are
    // tested each time, so each pose must draw exactly one frame.
    EXPECT_EQ(CountPixels(kFrame0Colour) > 0, pose == 1) << pose;
    EXPECT_EQ(CountPixels(kFrame1Colour) > 0, pose == 12) << pose;
  }
  // A pose outside 0..51 draws as the stand pose.
  ClearBackBuffer(kGround);
  // 52 is the first value past the pose range. The green check shows it falls back to a pose whose
  // item frame is 0.
  BodyPose(e) = 52;
  DrawUnitBody(e);
  EXPECT_GT(CountPixels(kFrame0Colour), 0);
}

TEST_F(UnitBodyTest, ShadowShiftsAwayFromTheFacingInTheDownPose) {
  struct Case {
    int mirror, pose, shadowLeft;
  } cases[] = {{0, 1, kX}, {1, 1, kX + 2}, {0, 7, kX + 7}, {1, 7, kX + 2 - 7}};
  for (const Case& c : cases) {
    std::memset(Effects, 0, sizeof Effects);
    Effect& e = MakeBody();
    e.Mirror = c.mirror;
    BodyPose(e) = c.pose;
    ClearBackBuffer(kGround);
    LoadEffectContext(e);
    DrawUnitBody(e);
    // The 32 x 16 shadow stands centred on the 32 x 32 cell at the shadow line.
    Box shadow = BoundsInRows(kGround, kY + 100, kY + 140);
    ASSERT_FALSE(shadow.Empty()) << c.mirror << " " << c.pose;
    EXPECT_EQ(shadow.x1, c.shadowLeft) << c.mirror << " " << c.pose;
    EXPECT_EQ(shadow.x2 - shadow.x1 + 1, 32);
    // The shadow line is kY + 100 and the 16-high shadow is centred in a 32-high cell, which puts
    // its top 8 pixels lower, at kY + 108.
    EXPECT_EQ(shadow.y1, kY + 108);
    EXPECT_EQ(shadow.y2 - shadow.y1 + 1, 16);
    // A red channel below the ground's 96 shows the shadow darkens the ground rather than just
    // differing from it.
    EXPECT_LT(Red(PixelAt(shadow.x1 + 4, shadow.y1 + 4)), Red(kGround));
  }
}

TEST_F(UnitBodyTest, LooksDimTheBodyAndDropTheGhostsShadow) {
  struct Case {
    const char* name;
    int nature, skill, look, alpha;
  } cases[] = {
      {"plain", 0, 0, 0, 255},
      {"nature 3", 3, 0, 1, 255 * 50 / 100},
      {"skill 66", 0, 66, 1, 255 * 50 / 100},
      {"skill 149", 0, 149, 2, 255 * 75 / 100},
      {"skill 149 over nature 3", 3, 149, 2, 255 * 75 / 100},
  };
  for (const Case& c : cases) {
    CharacterProfiles[kHero].Nature = c.nature;
    CharacterProfiles[kHero].EquippedSkills[0] = c.skill;
    EXPECT_EQ(BodyLook(kHero), c.look) << c.name;
    std::memset(Effects, 0, sizeof Effects);
    Effect& e = MakeBody();
    ClearBackBuffer(kGround);
    LoadEffectContext(e);
    DrawUnitBody(e);
    uint32_t px = PixelAt(kX + 16, kY + 18);
    // Expected red from the alpha blend. For look 1 the alpha is 127, so (200*127 + 96*128)/255 =
    // 37688/255 = 147. The tolerance of 2 allows for the renderer's rounding.
    int expected = (Red(kBodyColour) * c.alpha + Red(kGround) * (255 - c.alpha)) / 255;
    EXPECT_NEAR(Red(px), expected, 2) << c.name;
    // The look's alpha is applied only while drawing, and the record's own Alpha is left at 255.
    EXPECT_EQ(e.Alpha, 255) << c.name;  // restored
    bool shadow = !BoundsInRows(kGround, kY + 100, kY + 140).Empty();
    // Only look 1 loses its shadow; plain and look-2 bodies still cast one.
    EXPECT_EQ(shadow, c.look != 1) << c.name;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(UnitBodyTest, NameAndGaugeShowWhileGaugeFramesCountDown) {
  Effect& e = MakeBody();
  BattleUnits[kUnit].GaugeFrames = 20;
  // The gauge row is 2 pixels above the body's top, which is why the body itself never shows up in
  // that row.
  const int gaugeRow = kY - 2;
  for (int frame = 1; frame <= 21; frame++) {
    ClearBackBuffer(kGround);
    RunBody(e);
    bool shown = !BoundsInRows(kGround, gaugeRow, gaugeRow).Empty();
    // The count drops by one per run, and the run that takes it from 1 to 0 still draws. At frame
    // 20 the gauge shows and ends at 0; at frame 21 it starts at 0 and is not drawn.
    EXPECT_EQ(shown, frame <= 20) << frame;
    EXPECT_EQ(BattleUnits[kUnit].GaugeFrames, std::max(0, 20 - frame)) << frame;
  }
  // Held: drawn and no countdown, but the phase and cycle go on.
  BattleUnits[kUnit].GaugeFrames = 5;
  // HoldMark keeps the gauge drawn without counting down.
  e.HoldMark = 1;
  // Phase 4 and Cycle 14 are the last values of their loops, so one run wraps both to 0. The
  // hidden-body test shows Phase stepping 1 2 3 4 0.
  e.Phase = 4;
  e.Cycle = 14;
  ClearBackBuffer(kGround);
  RunBody(e);
  EXPECT_FALSE(BoundsInRows(kGround, gaugeRow, gaugeRow).Empty());
  EXPECT_EQ(BattleUnits[kUnit].GaugeFrames, 5);
  EXPECT_EQ(e.Phase, 0);
  EXPECT_EQ(e.Cycle, 0);
  // ShowGauges keeps them without a countdown.
  e.HoldMark = 0;
  BattleUnits[kUnit].GaugeFrames = 0;
  // ShowGauges alone draws the gauge even when GaugeFrames is 0, and it leaves the count
  // untouched.
  BodyShowGauges(e) = 1;
  ClearBackBuffer(kGround);
  RunBody(e);
  EXPECT_FALSE(BoundsInRows(kGround, gaugeRow, gaugeRow).Empty());
  EXPECT_EQ(BattleUnits[kUnit].GaugeFrames, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(UnitBodyTest, HiddenMaxHpShowsAFullBarFromAThousandHp) {
  struct Case {
    const char* name;
    int country, hp, maxHp, greenFill;  // fill of the 50-pixel gauge
  } cases[] = {
      {"own, a quarter", kPlayer, 510, 2000, 13},
      {"own, seventy percent", kPlayer, 1410, 2000, 35},
      {"enemy, small MaxHp shown", 2, 460, 900, 26},
      {"enemy, hidden, 1000 Hp or more", 2, 1500, 2000, 50},
      {"enemy, hidden, below 1000", 2, 510, 2000, 25},
      {"enemy, hidden over 9999", 2, 12000, 20000, 50},
  };
  for (const Case& c : cases) {
    CharacterStates[kHero].Country = c.country;
    CharacterStates[kHero].Hp = c.hp;
    CharacterStates[kHero].MaxHp = c.maxHp;
    std::memset(Effects, 0, sizeof Effects);
    Effect& e = MakeBody();
    BodyShowGauges(e) = 1;
    ClearBackBuffer(kGround);
    RunBody(e);
    // The fill is drawn 2 pixels in, 4 narrower than the gauge.
    int red = 0, green = 0;
    for (int x = kX; x < kX + 60; x++) {
      uint32_t px = PixelAt(x, kY - 2);
      // A pixel counts as red or green only when that channel beats the other by more than 40, so
      // grey ground and dark border pixels count as neither.
      red += Red(px) > Green(px) + 40;
      green += Green(px) > Red(px) + 40;
    }
    // The green count is 4 short of the fill because the fill is inset. The red remainder is 50
    // minus the fill; for 13 that gives 9 green and 37 red pixels.
    EXPECT_EQ(green, c.greenFill - 4) << c.name;
    EXPECT_EQ(red, 50 - c.greenFill) << c.name;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(UnitBodyTest, SelectionPulseRisesToCycleSevenAndFallsFromEight) {
  // The pulse climbs by 20 from 10 to 150 at cycle 7, holds 150 at cycle 8, then falls by 20 back
  // to 30 at cycle 14.
  const int expected[15] = {10, 30, 50, 70, 90, 110, 130, 150, 150, 130, 110, 90, 70, 50, 30};
  for (int cycle = 0; cycle <= 14; cycle++) {
    EXPECT_EQ(SelectionPulseAlpha(cycle), expected[cycle]) << cycle;
  }
  // A dark red body, so the additive glow pass can only raise the red channel above 0x50.
  FaceSlots[kUnit][0] = MakeSolidImage(32, 36, 0x500000);
  Effect& e = MakeBody();
  BodyGlow(e) = 1;
  uint32_t shown[15];
  for (int cycle : {0, 6, 7, 8}) {
    e.Cycle = cycle;
    ClearBackBuffer(0);
    RunBody(e);
    shown[cycle] = PixelAt(kX + 16, kY + 18);
    // The glow pass changes Blend and Alpha while it draws, and these checks confirm both are back
    // to their normal values after each run.
    EXPECT_EQ(e.Blend, 4) << cycle;  // the overlay's changes are undone
    EXPECT_EQ(e.Alpha, 255) << cycle;
    EXPECT_EQ(BodyShadowY(e), kY + 100) << cycle;
  }
  // Cycles 7 and 8 share the peak alpha of 150, so the glowing pixel must be identical.
  EXPECT_EQ(shown[7], shown[8]);
  EXPECT_GT(Red(shown[7]), Red(shown[6]));
  EXPECT_GT(Red(shown[6]), Red(shown[0]));
  EXPECT_GT(Red(shown[0]), 0x50);  // the additive pass brightens
  // Without a glow there is no second pass.
  BodyGlow(e) = 0;
  e.Cycle = 7;
  ClearBackBuffer(0);
  RunBody(e);
  // Without a glow, only the plain body is drawn, and the pixel is exactly the sheet colour.
  EXPECT_EQ(PixelAt(kX + 16, kY + 18), 0x500000u);
}

TEST_F(UnitBodyTest, ConditionParticlesByPhaseAndCycle) {
  struct Case {
    const char* name;
    void (*set)();
    int phase, cycle, pose;
    const char* spawned;
  } cases[] = {
      {"poison, phase 0", [] { BattleUnits[kUnit].Poison = 3; }, 0, 1, 1, "1:59"},
      {"poison, phase 1", [] { BattleUnits[kUnit].Poison = 3; }, 1, 1, 1, ""},
      {"poison, phase 4", [] { BattleUnits[kUnit].Poison = 3; }, 4, 1, 1, "1:59"},
      {"paralysis, phase 0", [] { BattleUnits[kUnit].Paralysis = 1; }, 0, 1, 1, "1:60"},
      {"paralysis, phase 2", [] { BattleUnits[kUnit].Paralysis = 1; }, 2, 1, 1, ""},
      {"raised, cycle 0", [] { BattleUnits[kUnit].AtMod = 2; }, 1, 0, 1, "1:162"},
      {"raised, cycle 7", [] { BattleUnits[kUnit].SpdMod = 2; }, 1, 7, 1, ""},
      {"lowered, cycle 7", [] { BattleUnits[kUnit].DfMod = -1; }, 1, 7, 1, "1:162"},
      {"lowered, cycle 0", [] { BattleUnits[kUnit].HitMod = -1; }, 1, 0, 1, ""},
      {"Hp modifier, cycle 2", [] { BattleUnits[kUnit].HpMod = -2; }, 1, 2, 1, "1:111"},
      {"Hp modifier, cycle 3", [] { BattleUnits[kUnit].HpMod = 2; }, 1, 3, 1, ""},
      {"stun, cycle 0", [] { BattleUnits[kUnit].Stun = 1; }, 1, 0, 1, "1:165"},
      {"stun, cycle 9", [] { BattleUnits[kUnit].Stun = 1; }, 1, 9, 1, "1:166"},
      {"stun, cycle 10", [] { BattleUnits[kUnit].Stun = 1; }, 1, 10, 1, "1:167"},
      {"stun, cycle 3", [] { BattleUnits[kUnit].Stun = 1; }, 1, 3, 1, ""},
      {"stun, cycle 11", [] { BattleUnits[kUnit].Stun = 1; }, 1, 11, 1, ""},
      {"weak, cycle 7", [] { CharacterStates[kHero].Hp = 100; }, 1, 7, 4, "1:170"},
      {"weak, cycle 1", [] { CharacterStates[kHero].Hp = 100; }, 1, 1, 4, ""},
      {"weak, standing", [] { CharacterStates[kHero].Hp = 100; }, 1, 0, 1, ""},
      {"above a quarter", [] { CharacterStates[kHero].Hp = 101; }, 1, 0, 4, ""},
      {"weak, acting",
       [] {
         CharacterStates[kHero].Hp = 100;
         BattleUnits[kUnit].Acting = 1;
       },
       1, 0, 4, ""},
      {"weak, skill 56",
       [] {
         CharacterStates[kHero].Hp = 100;
         CharacterProfiles[kHero].EquippedSkills[2] = 56;
       },
       1, 0, 4, ""},
      {"dark, phase 0", [] { CharacterProfiles[kHero].Nature = 4; }, 0, 5, 1, "1:173 5:0"},
      {"dark, phase 3", [] { CharacterProfiles[kHero].Nature = 4; }, 3, 5, 1, "5:0"},
      {"aura 12, phase 0", [] { ItemDefinitions[kWeapon].WeaponSprite = 12; }, 0, 5, 1,
       "191:0 1:173"},
      {"aura 1, phase 2", [] { ItemDefinitions[kWeapon].WeaponSprite = 1; }, 2, 5, 1, "191:0"},
      {"element 21", [] { ItemDefinitions[kWeapon].WeaponSprite = 21; }, 0, 5, 1, ""},
      {"nothing", [] {}, 0, 0, 1, ""},
  };
  for (const Case& c : cases) {
    std::memset(Effects, 0, sizeof Effects);
    // The unit is rebuilt from a value-initialised BattleUnit, so conditions set by one case
    // cannot leak into the next. Only the character link is restored.
    BattleUnits[kUnit] = BattleUnit{};
    BattleUnits[kUnit].Character = kHero;
    // The baseline is set before c.set() runs, so each case changes just the one condition it
    // names.
    CharacterStates[kHero].Hp = 400;
    CharacterProfiles[kHero].Nature = 0;
    CharacterProfiles[kHero].EquippedSkills[2] = 0;
    GiveWeapon(1);
    ItemDefinitions[kWeapon].WeaponSprite = 0;
    // Poison fires on phases 0 and 4, and paralysis on phase 0. Raised stats fire on cycle 0 and
    // lowered ones on cycle 7. Stun fires on cycles 0, 9 and 10, with images 165, 166 and 167.
    c.set();
    Effect& e = MakeBody();
    e.Phase = c.phase;
    e.Cycle = c.cycle;
    BodyPose(e) = c.pose;
    LoadEffectContext(e);
    // Only the spawning step is called, so nothing is drawn and the records left in the pool are
    // exactly what these conditions produced.
    SpawnBodyConditionParticles(e);
    EXPECT_EQ(Spawned(), c.spawned) << c.name;
  }
}

TEST_F(UnitBodyTest, ParticleRecordsCarryTheirLooks) {
  GiveWeapon(1);
  ItemDefinitions[kWeapon].WeaponSprite = 12;
  BattleUnits[kUnit].HpMod = -1;
  BattleUnits[kUnit].AtMod = 1;
  Effect& e = MakeBody();
  // The first call at cycle 2 lets the Hp modifier spawn, and it also spawns the aura spark and
  // one weapon copy. The second call, at cycle 0 and phase 1, adds the rising column and a second
  // weapon copy.
  e.Cycle = 2;
  LoadEffectContext(e);
  SpawnBodyConditionParticles(e);
  e.Cycle = 0;
  e.Phase = 1;
  SpawnBodyConditionParticles(e);
  int checked = 0;
  for (const Effect& s : Effects) {
    if (s.Id == 1 && s.Image == 111) {  // Hp modifier below 0
      EXPECT_EQ(s.Blend, 6);
      EXPECT_EQ(s.PositionMode, 3);
      // The Hp-modifier particle is 80% as wide as the body.
      EXPECT_EQ(s.ScaleX, BodyWidth(e) * 80 / 100);
      EXPECT_EQ(s.Tint, 11);
      checked++;
    } else if (s.Id == 1 && s.Image == 162) {  // rising column
      EXPECT_EQ(s.Blend, 5);
      // The column starts 80% of the 36-pixel height below -10, so the integer math gives -10 +
      // 2880/100 = -10 + 28 = 18.
      EXPECT_EQ(s.Y, -10 + 36 * 80 / 100);
      EXPECT_EQ(s.VelocityY, -3);
      EXPECT_EQ(s.DrawKind, 2);
      EXPECT_EQ(s.ScaleX, 48);
      checked++;
    } else if (s.Id == 1 && s.Image == 173) {  // aura spark at the weapon point
      EXPECT_EQ(s.Blend, 5);
      EXPECT_EQ(s.Tint, 5);
      EXPECT_EQ(s.Alpha, 750);
      EXPECT_EQ(s.Param2, 150);
      EXPECT_EQ(s.X, kX + 16);
      EXPECT_EQ(s.Y, kY);
      EXPECT_EQ(s.Layer, 2);
      checked++;
    } else if (s.Id == kWeaponCopyEffectId) {
      EXPECT_EQ(s.ScaleX, 120);
      EXPECT_EQ(s.ActingUnit, kUnit);
      checked++;
    }
  }
  // Five matches mean one Hp particle, one column, one spark and two weapon copies.
  EXPECT_EQ(checked, 5);  // one of each, the weapon copy twice
}

TEST_F(UnitBodyTest, HiddenBodyDrawsAndSpawnsNothing) {
  BattleUnits[kUnit].Poison = 2;
  BattleUnits[kUnit].Stun = 2;
  BattleUnits[kUnit].GaugeFrames = 10;
  BattleUnits[kUnit].Gauge = 1000;
  CharacterProfiles[kHero].Nature = 4;
  Effect& e = MakeBody();
  // Alpha 0 hides the body completely: nothing is drawn, nothing is spawned and the gauge does not
  // count down.
  e.Alpha = 0;
  for (int frame = 0; frame < 5; frame++) {
    ClearBackBuffer(kGround);
    RunBody(e);
    EXPECT_TRUE(BoundsNotEqual(kGround).Empty()) << frame;
  }
  EXPECT_EQ(Spawned(), "");
  EXPECT_EQ(BattleUnits[kUnit].GaugeFrames, 10);
  // Phase and Cycle still advance while hidden. After 5 runs Phase has wrapped back to 0 and Cycle
  // has reached 5.
  EXPECT_EQ(e.Phase, 0);  // 5 frames: 1 2 3 4 0
  EXPECT_EQ(e.Cycle, 5);
  EXPECT_EQ(e.Id, kBodyEffectId);  // a body never ends itself
  // A delayed body is hidden the same way.
  e.Alpha = 255;
  // A negative Timer hides the body just as alpha 0 does, and the run leaves the timer at -1.
  e.Timer = -1;
  ClearBackBuffer(kGround);
  RunBody(e);
  EXPECT_TRUE(BoundsNotEqual(kGround).Empty());
  EXPECT_EQ(e.Timer, -1);
}

TEST_F(UnitBodyTest, MirroredBodyDrawsTheMirrorImage) {
  // An image that is not symmetric: a bar on its left side and a dot.
  int sheet = CreateDrawableImage(32, 36);
  SelectDrawTarget(sheet);
  DrawRectangle(0, 0, 32, 36, 0x3050A0, 1);
  DrawRectangle(2, 4, 9, 30, 0xE0E040, 1);
  DrawRectangle(20, 8, 24, 12, 0xE040E0, 1);
  SelectDrawTarget(kBackBuffer);
  FaceSlots[kUnit][0] = sheet;
  // With no UI sheet there is no shadow, so the 32 x 36 window holds only the body.
  UiSheetImage = -1;  // no shadow
  Effect& e = MakeBody();
  LoadEffectContext(e);
  std::vector<uint32_t> facingLeft(32 * 36), facingRight(32 * 36);
  for (int mirror : {0, 1}) {
    e.Mirror = mirror;
    ClearBackBuffer(0);
    DrawUnitBody(e);
    for (int y = 0; y < 36; y++) {
      for (int x = 0; x < 32; x++) {
        (mirror ? facingRight : facingLeft)[y * 32 + x] = PixelAt(kX + x, kY + y);
      }
    }
  }
  int differing = 0;
  for (int y = 0; y < 36; y++) {
    for (int x = 0; x < 32; x++) {
      // The mirrored draw must equal the unmirrored one reflected about the window's centre, with
      // column x matching column 31 - x.
      EXPECT_EQ(facingRight[y * 32 + x], facingLeft[y * 32 + 31 - x]) << x << "," << y;
      differing += facingRight[y * 32 + x] != facingLeft[y * 32 + x];
    }
  }
  // Requiring over 100 differing pixels keeps the reflection check from passing on an image that
  // looks the same either way.
  EXPECT_GT(differing, 100);
  // Pixel (4, 10) lies inside the bar, which confirms that Mirror 0 draws the sheet the right way
  // round.
  EXPECT_EQ(facingLeft[10 * 32 + 4], 0xE0E040u);
}

TEST_F(UnitBodyTest, ShieldTakesItsOwnMirroringAndLayer) {
  // The second item comes from the carried item, not from equipment slot 0, and it is drawn with
  // the second-item words of pose 1.
  BattleUnits[kUnit].CarriedItem = kShield;
  for (int g = 0; g < kPoseGroups; g++) {
    int32_t* w = PosePatterns[g][1].Words;
    w[kPoseSecondOrder] = 1;
    w[kPoseSecondX] = 20;
    w[kPoseSecondY] = 10;
  }
  struct Case {
    int mirror, secondMirror, left;
  } cases[] = {{0, 0, kX + 20}, {1, 0, kX - 20}, {0, 1, kX - 20}, {1, 1, kX + 20}};
  for (const Case& c : cases) {
    for (int g = 0; g < kPoseGroups; g++)
      PosePatterns[g][1].Words[kPoseSecondMirror] = c.secondMirror;
    std::memset(Effects, 0, sizeof Effects);
    Effect& e = MakeBody();
    e.Mirror = c.mirror;
    ClearBackBuffer(kGround);
    LoadEffectContext(e);
    DrawUnitBody(e);
    // The shield is in front: its colour shows over the body.
    int left = 800;
    for (int x = 0; x < 800; x++) {
      if (PixelAt(x, kY + 20) == 0xC8C800u) left = std::min(left, x);
    }
    EXPECT_EQ(left, c.left) << c.mirror << " " << c.secondMirror;
  }
  // Order 3 hides it; no carried item draws nothing.
  for (int g = 0; g < kPoseGroups; g++) PosePatterns[g][1].Words[kPoseSecondOrder] = 3;
  ClearBackBuffer(kGround);
  // The body is looked up through SpriteEffect, which points at the last body created in the loop.
  DrawUnitBody(Effects[BattleUnits[kUnit].SpriteEffect]);
  EXPECT_EQ(CountPixels(0xC8C800u), 0);
}

}  // namespace

namespace {

TEST_F(UnitBodyTest, GlowModesDrawTheirSecondPass) {
  FaceSlots[kUnit][0] = MakeSolidImage(32, 36, 0x505050);
  struct Case {
    int glow;
    int change;  // +1 brighter than the plain body, -1 darker, 0 the same
    const char* spawned;
  } cases[] = {{0, 0, ""},   {1, 1, ""},   {2, 0, "5:0"}, {3, 0, ""},    {99, 0, ""},
               {100, 1, ""}, {199, 1, ""}, {300, -1, ""}, {399, -1, ""}, {400, 0, ""}};
  for (const Case& c : cases) {
    std::memset(Effects, 0, sizeof Effects);
    Effect& e = MakeBody();
    BodyGlow(e) = c.glow;
    BodyPose(e) = 4;
    e.Cycle = 5;
    ClearBackBuffer(0);
    RunBody(e);
    const int red = Red(PixelAt(kX + 16, kY + 18));
    EXPECT_EQ(red > 0x50 ? 1 : red < 0x50 ? -1 : 0, c.change) << c.glow;
    EXPECT_EQ(Spawned(), c.spawned) << c.glow;
    // Every glow mode must restore Blend, Alpha and Tint after its second pass, or the next
    // frame's plain draw would inherit them.
    EXPECT_EQ(e.Blend, 4) << c.glow;
    EXPECT_EQ(e.Alpha, 255) << c.glow;
    EXPECT_EQ(e.Tint, 0) << c.glow;
    if (c.glow == 2) {
      // The trail: the body's place and pose, growing with the cycle.
      for (const Effect& a : Effects) {
        if (a.Id != kAfterimageEffectId) continue;
        EXPECT_EQ(a.X, kX);
        // The afterimage keeps the body's pose 4 in Param1 and, at cycle 5, takes the pulse alpha
        // 110.
        EXPECT_EQ(a.Param1, 4);
        EXPECT_EQ(a.ScaleX, 115);
        EXPECT_EQ(a.Alpha, SelectionPulseAlpha(5));
        EXPECT_EQ(a.Layer, kBodyLayer);
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(UnitBodyTest, CreatedBodyTakesTheFightersSideSizeAndState) {
  // A taller sheet: 40 high, so the shadow line is 22 below and the top 2 up.
  FaceSlots[7][0] = MakeSolidImage(32, 40, kBodyColour);
  BattleUnits[7].Character = kHero;
  struct Case {
    int unit, down, size, pose, mirror, height;
  } cases[] = {{kUnit, 0, 0, 1, 0, 36}, {kUnit, 1, 20, 7, 0, 36}, {7, 0, -10, 1, 1, 40}};
  for (const Case& c : cases) {
    std::memset(Effects, 0, sizeof Effects);
    BattleUnits[c.unit].Down = c.down;
    CharacterStates[kHero].SpriteVariant = c.size;
    const int index = CreateUnitBody(c.unit, kX, kY);
    ASSERT_TRUE(IsEffectIndex(index)) << c.unit;
    Effect& e = Effects[index];
    EXPECT_EQ(BattleUnits[c.unit].SpriteEffect, index);
    EXPECT_EQ(e.Id, kBodyEffectId);
    EXPECT_EQ(e.Layer, kBodyLayer);
    EXPECT_EQ(BodyPose(e), c.pose) << c.unit;
    EXPECT_EQ(e.Mirror, c.mirror) << c.unit;
    EXPECT_EQ(e.ScaleX, 100 + c.size) << c.unit;
    EXPECT_EQ(BodyHeight(e), c.height) << c.unit;
    EXPECT_EQ(BodyShadowY(e), kY + c.height * 55 / 100) << c.unit;
    EXPECT_EQ(BodyHomeX(e), kX);
    EXPECT_EQ(BodyHomeY(e), kY);
    // The first frame scales the size words by the body's scale.
    RunBody(e);
    // Only the first run applies the scale to the height words: 36*120/100 = 43 and 40*90/100 =
    // 36.
    EXPECT_EQ(BodyHeight(e), c.height * (100 + c.size) / 100) << c.unit;
  }
  BattleUnits[7] = BattleUnit{};
  FaceSlots[7][0] = -1;
  // An empty place or a full pool makes no body.
  EXPECT_EQ(CreateUnitBody(3, kX, kY), kNoEffect);
  // Marking every record in use makes the pool full; the memset afterwards frees it again for the
  // world check.
  for (Effect& e : Effects) e.Id = 1;
  EXPECT_EQ(CreateUnitBody(kUnit, kX, kY), kNoEffect);
  std::memset(Effects, 0, sizeof Effects);
  EXPECT_WORLD_VALID();
}

TEST_F(UnitBodyTest, HoveringBodyBobsWithTheCycle) {
  CharacterProfiles[kHero].EquippedSkills[1] = 142;
  UiSheetImage = -1;
  Effect& e = MakeBody();
  LoadEffectContext(e);
  struct Case {
    int cycle, lift;
  } cases[] = {{0, 5}, {2, 5}, {3, 6}, {6, 6}, {7, 7}, {10, 7}, {11, 6}, {14, 6}};
  for (const Case& c : cases) {
    e.Cycle = c.cycle;
    ClearBackBuffer(kGround);
    DrawUnitBody(e);
    Box body = BoundsNotEqual(kGround);
    EXPECT_EQ(body.y1, kY - c.lift) << c.cycle;
    // The lift applies only while drawing; the record's Y stays at kY.
    EXPECT_EQ(e.Y, kY) << c.cycle;  // restored
  }
  CharacterProfiles[kHero].EquippedSkills[1] = 0;
  ClearBackBuffer(kGround);
  DrawUnitBody(e);
  EXPECT_EQ(BoundsNotEqual(kGround).y1, kY);
}

}  // namespace

namespace {

TEST_F(UnitBodyTest, HandImageShowsInTheHandPoses) {
  EffectImages[107] = MakeSolidImage(6, 6, 0x10F0F0);
  EffectImages[108] = MakeSolidImage(6, 6, 0xF010F0);
  UiSheetImage = -1;
  Effect& e = MakeBody();
  LoadEffectContext(e);
  struct Case {
    int hand, pose, mirror;
    uint32_t colour;
    // Hand 1 draws image 107 and hand 2 draws image 108, in poses 8, 16 and 17. Mirroring maps dx
    // to 20 - dx, so 11 becomes 9 and 16 becomes 4.
    int dx, dy;  // -1: not drawn
  } cases[] = {
      {1, 8, 0, 0x10F0F0, 11, 8},  {1, 16, 0, 0x10F0F0, 11, 12}, {2, 17, 0, 0xF010F0, 16, 12},
      {1, 8, 1, 0x10F0F0, 9, 8},   {1, 16, 1, 0x10F0F0, 9, 12},  {2, 17, 1, 0xF010F0, 4, 12},
      {1, 1, 0, 0x10F0F0, -1, -1}, {0, 8, 0, 0x10F0F0, -1, -1},  {3, 8, 0, 0x10F0F0, -1, -1}};
  for (const Case& c : cases) {
    BodyHandImage(e) = c.hand;
    BodyPose(e) = c.pose;
    e.Mirror = c.mirror;
    // Lift -3 moves the hand 3 pixels up, hence the kY + dy - 3 check.
    e.Lift = -3;
    ClearBackBuffer(kGround);
    DrawUnitBody(e);
    Box hand;
    for (uint32_t colour : {0x10F0F0u, 0xF010F0u}) {
      for (int y = 0; y < 600; y++) {
        for (int x = 0; x < 800; x++) {
          if (PixelAt(x, y) != colour) continue;
          hand.x1 = std::min(hand.x1, x);
          hand.y1 = std::min(hand.y1, y);
          hand.x2 = std::max(hand.x2, x);
          // Only the colour of the selected hand image may appear; the other image must never be
          // drawn.
          EXPECT_EQ(colour, c.colour) << c.hand << " " << c.pose << " " << c.mirror;
        }
      }
    }
    if (c.dx < 0) {
      EXPECT_TRUE(hand.Empty()) << c.hand << " " << c.pose;
      continue;
    }
    ASSERT_FALSE(hand.Empty()) << c.hand << " " << c.pose << " " << c.mirror;
    EXPECT_EQ(hand.x1, kX + c.dx) << c.pose << " " << c.mirror;
    EXPECT_EQ(hand.y1, kY + c.dy - 3) << c.pose << " " << c.mirror;
  }
  // Both images are cleared so later tests do not draw hand pictures from this test.
  EffectImages[107] = EffectImages[108] = -1;
}

}  // namespace
