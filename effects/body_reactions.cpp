#include "effects/body_reactions.h"

#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/unit_body.h"
#include "effects/utility_effects.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

namespace {

constexpr int kCryFrame = 11;
constexpr int kLieFrame = 12;
constexpr int kGhostFade = 30;

int IsReactionId(int id) {
  return id == kHitReactionEffectId || id == kDodgeEffectId || id == kGuardReactionEffectId ||
         id == kNullifyReactionEffectId;
}

// The cry of a falling fighter, 0 for none.
int FallCry(int character) {
  if (!IsCharacterId(character)) return 0;
  const CharacterProfile& p = CharacterProfiles[character];
  if (CountCharacterSkill(character, 149) > 0) return 123;
  if (p.Kind == 3) {
    switch (p.PersonalId) {
      case 545:
      case 546:
      case 547:
      case 564:
      case 565:
        return 125;
      default:
        break;
    }
  }
  switch (p.Nature) {
    case 5:
      return 127;
    case 0:
      return p.Gender == 0 ? 114 : 115;
    case 1:
      return 116;
    case 2:
      return 117;
    default:
      return 0;
  }
}

// The story falls of 57 and 58 and the revenants' fall, once built.
int HandedOverFall(int character) {
  if (!IsCharacterId(character)) return 0;
  const CharacterProfile& p = CharacterProfiles[character];
  int id = 0;
  if (p.Kind != 3 && (p.PersonalId == 57 || p.PersonalId == 58)) {
    id = kStoryFallEffectId;
  } else if (CountCharacterSkill(character, 56) > 0) {
    id = kRevenantFallEffectId;
  }
  return id != 0 && EffectRoutines[id] != UpdateUnbuiltEffect ? id : 0;
}

// Reaction poses and the knock-back's lift step when EndFade leaves it 0.
constexpr int kAirbornePose = 0;
constexpr int kHitPose = 5;
constexpr int kSpinPose = 22;
constexpr int kDefaultLiftStep = 20;
constexpr int kLandDust = 3;
constexpr int kKickDust = 1;

int OwnIndex(const Effect& e) { return static_cast<int>(&e - Effects); }

// The reaction's body, or nullptr after ending the record: a reaction of a
// unit without a body shows nothing.
Effect* ReactionBody(Effect& e) {
  Effect* body = ActingUnitBody();
  if (body == nullptr) e.Id = 0;
  return body;
}

int Rotated(int angle, int add) { return AddWrapped(angle, 360, add); }

void MoveHitBody(Effect& e, Effect& body) {
  const int t = e.Timer;
  const int last = e.Duration - 1;
  const int d = e.Mirror == 1 ? 6 : -6;
  const int step = e.EndFade != 0 ? e.EndFade : kDefaultLiftStep;
  switch (e.Param1) {
    case 0:  // flinch
      e.Duration = 5;
      BodyPose(body) = kHitPose;
      if (t == 0) body.X += d;
      if (t == 2) body.X -= d;
      break;
    case 1:  // spin
      if (t == 0) SpawnFootDust(kKickDust);
      if (t == last) SpawnFootDust(kLandDust);
      if (t < last / 2) {
        body.Lift -= 10;
      } else if (t < last) {
        body.Lift += 10;
      }
      if (t < last) {
        BodyPose(body) = kSpinPose;
        body.X += d / 3;
        body.Angle = Rotated(body.Angle, 36);
      } else if (t == last) {
        BodyPose(body) = kHitPose;
        body.Angle = 0;
        body.Lift = 0;
      }
      break;
    case 2:  // shake
      if (t == 0) SpawnFootDust(kKickDust);
      BodyPose(body) = kHitPose;
      if (e.Phase == 0) body.X += d / 2;
      if (e.Phase == 1) body.X -= d / 2;
      break;
    case 3:  // toss
      if (t == 0) SpawnFootDust(kKickDust);
      if (t == last) SpawnFootDust(kLandDust);
      if (t < last / 3) {
        body.Lift -= step;
        BodyPose(body) = kSpinPose;
        body.Angle = Rotated(body.Angle, 36);
      } else if (t < 2 * (last / 3)) {
        body.Lift += step;
        BodyPose(body) = kSpinPose;
        body.Angle = 180;
      } else {
        BodyPose(body) = kDownPose;
        body.Angle = 0;
      }
      if (t == last) body.Lift = 0;
      break;
    case 4:  // spin
    case 5:  // spin with a hop
      if (t == 0) {
        body.Lift = -5;
        body.X += d;
        SpawnFootDust(kKickDust);
      }
      if (e.Param1 == 5) {
        if (t < last / 2) {
          body.Lift -= step;
        } else if (t < 2 * (last / 2) && t < last) {
          body.Lift += step;
        }
      }
      if (t == last) SpawnFootDust(kLandDust);
      if (t < last) {
        BodyPose(body) = kSpinPose;
        body.Angle = Rotated(body.Angle, 60);
      } else if (t == last) {
        BodyPose(body) = kHitPose;
        body.Angle = 0;
        body.Lift = 0;
      }
      break;
    case 6:  // slide
      BodyPose(body) = kHitPose;
      body.X += e.EndFade;
      if (t == 0) SpawnFootDust(kKickDust);
      break;
    default:
      break;
  }
}

}  // namespace

void SetAllEffectsHeld(int mode) {
  const int from = mode == 0 ? 0 : 1;
  if (mode != 0 && mode != 1) return;
  for (int i = 0; i < kEffectCount; i++) {
    if (Effects[i].Id > 0 && Effects[i].HoldMark == from) Effects[i].HoldMark = 1 - from;
  }
}

void UpdateHitReaction(Effect& e) {
  Effect* body = ReactionBody(e);
  if (body == nullptr) return;
  const int held = e.HoldMark != 0;
  if (e.Timer >= 0 && !held) {
    if (e.Timer == 0) ControlUnitReactions(e.ActingUnit, 0, OwnIndex(e));
    const int glow = e.Param2 != 0 ? e.Param2 : 100;
    if (e.Param3 == 0) {
      if (e.Timer == 0) BodyGlow(*body) = glow;
      if (e.Timer == 2) BodyGlow(*body) = 0;
    } else if (e.Param3 == 1) {
      if (e.Phase == 0) BodyGlow(*body) = glow;
      if (e.Phase == 1) BodyGlow(*body) = 0;
    } else if (e.Param3 == 2) {
      BodyGlow(*body) = glow;
    }
    MoveHitBody(e, *body);
  }
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 1);
  }
  if (e.Timer >= e.Duration) {
    BodyGlow(*body) = 0;
    e.Id = 0;
  }
}

int ControlUnitReactions(int unit, int mode, int except) {
  for (int i = 0; i < kEffectCount; i++) {
    Effect& r = Effects[i];
    if (i == except || !IsReactionId(r.Id) || r.ActingUnit != unit) continue;
    if (mode == 1) return 1;
    const int id = r.Id;
    r.Id = 0;
    if (IsBattleUnit(unit) && IsEffectIndex(BattleUnits[unit].SpriteEffect)) {
      Effect& body = Effects[BattleUnits[unit].SpriteEffect];
      body.Angle = 0;
      BodyGlow(body) = 0;
      body.Lift = 0;
      UpdateSpriteShadowLine(body);
    }
    if (id == kNullifyReactionEffectId && BattleState.BackdropShade == 2) {
      BattleState.BackdropShade = 0;
    }
  }
  return 0;
}

void UpdateDownFall(Effect& e) {
  const int held = e.HoldMark != 0;
  if (e.Timer < 1 && !held && ControlUnitReactions(e.ActingUnit, 1, -1) == 1) return;
  if (e.Timer == 0 && !held) {
    if (int id = HandedOverFall(ActingCharacter)) {
      e.Id = id;
      return;
    }
  }
  Effect* body = ActingUnitBody();
  if (e.Timer >= 0 && !held && body != nullptr) {
    if (IsGhostlyCharacter(ActingCharacter)) {
      body->Alpha = body->Alpha > kGhostFade ? body->Alpha - kGhostFade : 0;
      if (e.Timer == kDownFallFrames - 1) body->Alpha = 0;
    } else {
      if (e.Timer == kCryFrame) {
        if (int cry = FallCry(ActingCharacter)) PlaySoundEffect(cry, 0, Settings.SoundOff);
      }
      if (BodyPose(*body) != kDownPose) {
        if (e.Timer == 0) BodyPose(*body) = kWeakPose;
        if (e.Timer == kLieFrame) {
          PlaySoundEffect(55, 0, Settings.SoundOff);
          SpawnFootDust(3);
        }
      }
      if (e.Timer == kLieFrame) BodyPose(*body) = kDownPose;
    }
  }
  if (!held) e.Timer++;
  if (e.Timer > kDownFallFrames - 1) e.Id = 0;
}
