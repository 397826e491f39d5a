#include "effects/body_reactions.h"

#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/unit_body.h"
#include "effects/utility_effects.h"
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

}  // namespace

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
