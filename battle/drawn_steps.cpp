/*
 * Builds the effect records that show a drawn battle's turn: the start-skill glow, the waiting
 * fighters' ready poses, the marks of special moves, the cover step, the walk home after an action
 * and the victory line. Every record comes from the shared Effects pool, through SpawnEffectRecord
 * or SpawnAtUnit. When the pool is full, that piece is skipped, except in the walk home, where the
 * body is put on its home at once. The routines that must wait for their records call
 * RunBattleFrames and block until the frames are done. All public routines except StartSkillTint,
 * ReadyPose, SpawnStartSkillGlow and WaitForActionEffects return early when BattleState.Auto is
 * nonzero.
 */
#include "battle/drawn_steps.h"

#include "battle/art_rules.h"
#include "battle/battle_scene.h"
#include "effects/arts/art_name_popup.h"
#include "effects/effect_kit.h"
#include "effects/effect_record.h"
#include "effects/number_popups.h"
#include "effects/position_steps.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "model/battle_records.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "story/battle_lines.h"

namespace {

// Indexed by skill minus kFirstStartSkill, so the five entries cover skills 136 to 140; skill 138,
// for example, reads index 2, tint 10.
constexpr int kStartSkillTints[5] = {5, 15, 10, 20, 25};
constexpr int kGlowFrames = 10;
constexpr int kGlowGrowth = 20;     // percent of the starting size a frame
constexpr int kStretchGrowth = 10;  // the scale curve that grows a stretched sprite
constexpr int kStandPose = 1;
constexpr int kCastPose = 6;
constexpr int kDefendPose = 18;
constexpr int kShieldPose = 20;
constexpr int kCastingAttackType = 35;
constexpr int kLinePopupStyle = 2;

// A unit with a character and a body record.
Effect* FighterBody(int unit) {
  // Gives nullptr for an empty slot or a unit without a valid character, so callers can skip those
  // with one test.
  if (!IsOccupiedUnit(unit) || !IsCharacterId(BattleUnits[unit].Character)) return nullptr;
  return BattleUnitBody(unit);
}

// Body pose for the unit's weapon type; with no weapon (item 0) or a type not listed here, the
// pose is 2.
int WeaponPose(int unit) {
  const int item = UnitWeaponItem(unit);
  if (item == 0) return 2;
  switch (ItemDefinitions[item].Type) {
    case 1:
    case 2:
    case 4:
    case 7:
      return 12;
    case 3:
      return 20;
    case 5:
    case 6:
      return 8;
    default:
      return 2;
  }
}

// 1 only when both X and Y equal the body's home coordinates.
int AtHome(Effect& body) { return body.X == BodyHomeX(body) && body.Y == BodyHomeY(body); }

// A record of the id at the unit, or nullptr when the pool is full.
Effect* SpawnAtUnit(int id, int layer, int waitClass, int unit) {
  // Layer and wait class come from the caller; the record is always taken in mode 0.
  const int index = SpawnEffectRecord(id, layer, 0);
  if (index == kNoEffect) return nullptr;
  Effect& e = Effects[index];
  e.WaitClass = waitClass;
  e.ActingUnit = unit;
  return &e;
}

}  // namespace

int StartSkillTint(int skill) {
  // The range check keeps the table lookup in bounds; any other skill gives 0, which
  // SpawnStartSkillGlow reads as "no glow".
  if (skill < kFirstStartSkill || skill > kLastStartSkill) return 0;
  return kStartSkillTints[skill - kFirstStartSkill];
}

int SpawnStartSkillGlow(int unit, int lastSkill) {
  Effect* body = FighterBody(unit);
  if (body == nullptr || StartSkillTint(lastSkill) == 0) return kNoEffect;
  const int index = SpawnEffectRecord(1, 2, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& g = Effects[index];
  g.Duration = kGlowFrames;
  // The offset puts the glow slightly up and to the left of the body's origin.
  g.X = body->X - 4;
  g.Y = body->Y - 2;
  g.Blend = 5;
  g.DrawKind = 2;
  // Starts 20% wider than the body, with integer division: a body width of 50 gives a scale of 60.
  g.ScaleX = g.ScaleY = BodyWidth(*body) * 120 / 100;
  g.ScaleRate = g.ScaleRateY = kGlowGrowth;
  g.ScaleCurve = kStretchGrowth;
  g.Alpha = 200;  // the tinted pass only, so the colour shows
  g.Tint = StartSkillTint(lastSkill);
  return index;
}

// Later checks override earlier ones: down beats paralysis, which beats stun, poison and low HP,
// which beat the command pose. A defending unit with 20 of 100 HP gets kWeakPose, not kDefendPose.
int ReadyPose(int unit) {
  if (!IsOccupiedUnit(unit)) return kStandPose;
  const BattleUnit& u = BattleUnits[unit];
  int pose = kStandPose;
  if (u.Command == kCommandDefend) {
    pose = u.CarriedItem > 0 ? kShieldPose : kDefendPose;
  } else if (u.Initiative != kNoFurtherAction &&
             (u.Command == kCommandArt || u.Command == kCommandItem)) {
    // The art or item pose is used only while the unit still has an action to take; a weapon art
    // takes the weapon's pose.
    const ArtDefinition& a = ArtDefinitionOf(GetCommandArt(unit));
    if (a.WeaponKind != 0) {
      pose = WeaponPose(unit);
    } else {
      pose = a.AttackType == kCastingAttackType ? kCastPose : 2;
    }
  }
  if (IsCharacterId(u.Character)) {
    const CharacterState& s = CharacterStates[u.Character];
    // MaxHp / 4 uses integer division: with a MaxHp of 10 the weak pose starts at 2 HP.
    if (s.Hp <= s.MaxHp / 4) pose = kWeakPose;
  }
  if (u.Poison > 0) pose = kWeakPose;
  if (u.Stun > 0) pose = kWeakPose;
  if (u.Paralysis > 0) pose = 5;
  if (u.Down != 0) pose = kDownPose;
  return pose;
}

void ShowReadyPoses(int actor) {
  if (BattleState.Auto != 0) return;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    Effect* body = FighterBody(unit);
    if (unit == actor || body == nullptr) continue;
    // Any rotation left on the body is cleared before the ready pose is set.
    body->Angle = 0;
    BodyPose(*body) = ReadyPose(unit);
  }
}

void MarkSpecialMove(int unit, int labelImage, int burstParam1) {
  if (BattleState.Auto != 0) return;
  // Each record is skipped on its own when the pool is full; the burst goes on layer 1 and the
  // label on layer 2 with wait class 1.
  if (Effect* burst = SpawnAtUnit(kStanceAuraEffectId, 1, 0, unit)) burst->Param1 = burstParam1;
  if (Effect* label = SpawnAtUnit(kLabelPopupEffectId, 2, 1, unit)) label->Image = labelImage;
}

void StartCoverStep(int coverer, int covered) {
  if (BattleState.Auto != 0) return;
  MarkSpecialMove(coverer, 83, 0);
  // At animation setting 4 or higher, only the mark is shown: no step is made and nothing waits.
  if (Settings.BattleAnimation >= 4) return;
  Effect* step = SpawnAtUnit(kCoverStepEffectId, 1, 2, coverer);
  if (step == nullptr) return;
  step->TargetUnit = covered;
  step->Timer = -1;
  // Blocks until the step's frames have run.
  RunBattleFrames(-2);
}

// Odd settings pass -1 and even ones -2; setting 3, for example, passes -1.
int WaitForActionEffects() { return RunBattleFrames(Settings.BattleAnimation % 2 == 1 ? -1 : -2); }

// Only fighters that are neither acting nor reacting and are off their home get a step. Setting
// Reacting to 1 marks them as moving. A covering fighter walks back with the cover step in its
// return mode (Param1 1).
int WalkFightersHome() {
  if (BattleState.Auto != 0) return 0;
  int walked = 0;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    Effect* body = FighterBody(unit);
    if (body == nullptr) continue;
    BattleUnit& u = BattleUnits[unit];
    if (u.Down != 0) {
      BodyPose(*body) = kDownPose;
    } else if (u.Acting == 0 && u.Reacting == 0 && !AtHome(*body)) {
      const int covering = u.Covering == 1;
      Effect* step = SpawnAtUnit(covering ? kCoverStepEffectId : kReturnStepEffectId, 1,
                                 covering ? 2 : 0, unit);
      if (step != nullptr) {
        if (covering) {
          step->Param1 = 1;
          step->Timer = -1;
        }
        u.Reacting = 1;
        // Units from kFirstDefenderUnit on are mirrored, so each side faces its own way.
        body->Mirror = unit >= kFirstDefenderUnit ? 1 : 0;
        walked = 1;
        continue;
      }
      // No free record: home at once, so nobody is left off his place.
      body->X = BodyHomeX(*body);
      body->Y = BodyHomeY(*body);
      UpdateSpriteShadowLine(*body);
    }
    // A coverer that is down or home already (it never stepped in under the
    // simple displays) has no step back to end its cover: it ends here.
    if (u.Covering == 1 && (u.Down != 0 || AtHome(*body))) u.Covering = 0;
  }
  // Waits only when somebody walked. A click or key during the wait sets BattleState.MenuRequest.
  if (walked && WaitForActionEffects()) BattleState.MenuRequest = 1;
  return walked;
}

// Returns as soon as any unit on the other side has a character and is not down, so the line plays
// only when that side has nobody standing. otherSide relies on sides being 0 and 1.
void CheckVictoryLine(int actor) {
  if (BattleState.Auto != 0 || !IsOccupiedUnit(actor)) return;
  const int c = BattleUnits[actor].Character;
  if (!IsCharacterId(c)) return;
  const int otherSide = 1 - UnitSideOf(actor);
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (UnitSideOf(unit) != otherSide || !IsOccupiedUnit(unit)) continue;
    if (IsCharacterId(BattleUnits[unit].Character) && BattleUnits[unit].Down == 0) return;
  }
  // The line plays only when RollBattleLine returns 1 for the actor's character.
  if (RollBattleLine(c, kVictoryLine) != 1) return;
  const int popup = SpawnLinePopup(actor, 0, 0, kVictoryLine, kLinePopupStyle);
  if (popup != kNoEffect) Effects[popup].WaitClass = 2;
  // The camera turns to the actor, then the frames run until the popup's records are done.
  FocusCameraOnUnit(actor, 0, 0);
  RunBattleFrames(-2);
}
