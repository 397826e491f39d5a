/*
 * Runs the per-frame routines of a fighter's body reactions: the hit, the dodge, the guard, the
 * nullifying parry, the afterimage copy, a flash pinned to a body and the fall. Each works on its
 * own effect record, drives the acting unit's body from ActingUnitBody by its Timer, and ends by
 * setting Id to 0; a record with HoldMark set does not advance. The parry freezes the whole pool
 * through SetAllEffectsHeld and remembers itself in gParryHolder. ReleaseParryHold,
 * ControlUnitReactions and ReleaseOrphanedParryHold lift that freeze.
 */
#include "effects/body_reactions.h"

#include "effects/arts/art_name_popup.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "effects/utility_effects.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "story/battle_lines.h"

namespace {

constexpr int kSpriteCell = 40;  // effect images stand centred in a cell of this size
constexpr int kCryFrame = 11;
constexpr int kLieFrame = 12;
// This is the alpha taken off a ghostly body each fall frame. From 255 it reaches 15 after eight
// frames and 0 on the ninth.
constexpr int kGhostFade = 30;

int IsReactionId(int id) {
  return id == kHitReactionEffectId || id == kDodgeEffectId || id == kGuardReactionEffectId ||
         id == kNullifyReactionEffectId;
}

// The cry of a falling fighter, 0 for none.
int FallCry(int character) {
  // Checks run in order: skill 149 wins over all, then the listed PersonalIds of Kind 3, then
  // Nature, where only Nature 0 looks at Gender.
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
  // PersonalId 57 or 58 of Kind 3 does not take the story fall.
  if (p.Kind != 3 && (p.PersonalId == 57 || p.PersonalId == 58)) {
    id = kStoryFallEffectId;
  } else if (CountCharacterSkill(character, 56) > 0) {
    id = kRevenantFallEffectId;
  }
  // An id is handed over only once EffectRoutines holds a routine for it; otherwise 0 keeps the
  // plain fall.
  return id != 0 && EffectRoutines[id] != nullptr ? id : 0;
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

// d and the lift step are pixels a frame. With Duration 11, last is 10, and a spin rises 10 a
// frame for t 0-4 and sinks for t 5-9. It turns 36 degrees a frame, a full turn, and lands level
// at t 10.
void MoveHitBody(Effect& e, Effect& body) {
  const int t = e.Timer;
  const int last = e.Duration - 1;
  const int d = e.Mirror == 1 ? 6 : -6;
  const int step = e.EndFade != 0 ? e.EndFade : kDefaultLiftStep;
  switch (e.Param1) {
    case 0:  // flinch
      // Flinch forces Duration to 5 on every frame it runs, whatever the spawner set. The step
      // back at t 2 returns X to where it began.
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
      // With last 12, last / 3 is 4: the body goes up by step for t 0-3, 80 pixels at the default
      // 20. It comes down upside down for t 4-7 and lies for t 8-12.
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
        // For an odd last such as 9, the hop rises for t 0-3, sinks for t 4-7 and holds at t 8
        // before Lift is reset at t 9.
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

// ---- the dodge

constexpr int kLeanPose = 4;
constexpr int kStandingPose = 1;
constexpr int kTurningPose = 9;
constexpr int kTumblingPose = 19;
constexpr int kDodgeLineChance = 25;
constexpr int kMissLine = 17;
constexpr int kGuardLine = 20;
constexpr int kLineStyle = 4;
// These are the frames each dodge variant lasts, and the last frame on which it leaves an
// afterimage; the plain lean leaves one only on frame 0.
constexpr int kDodgeLengths[4] = {3, 6, 6, 8};
constexpr int kDodgeAfterimageLast[4] = {0, 4, 5, 6};

int Flipped(int mirror) { return mirror == 0 ? 1 : 0; }

int CharacterHp(int character) {
  return IsCharacterId(character) ? CharacterStates[character].Hp : 0;
}

void SayLine(const Effect& e, int line) {
  if (IsCharacterId(ActingCharacter) && RollBattleLine(ActingCharacter, line) == 1) {
    SpawnLinePopup(e.ActingUnit, e.TargetUnit, 0, line, kLineStyle);
  }
}

// g is the same mirror-signed 6 pixels as the hit's d. Hop back rises on t 1-2 and drops on t 3-4,
// ending level 24 pixels away. Turning aside flips facing four times and ends as it began. The
// somersault goes up 30 and down 30 over t 1-6.
void MoveDodgingBody(const Effect& e, Effect& body, int variant) {
  const int t = e.Timer;
  const int g = e.Mirror == 1 ? 6 : -6;
  switch (variant) {
    case 1:  // hop back
      if (t == 0) BodyPose(body) = kLeanPose;
      if (t == 1 || t == 5) SpawnFootDust(kKickDust);
      if (t >= 1 && t <= 4) {
        BodyPose(body) = t == 4 ? kLeanPose : kAirbornePose;
        body.X += g;
        body.Y += t <= 2 ? -5 : 5;
      }
      break;
    case 2:  // turn aside
      if (t <= 5) {
        body.X += g;
        if (t % 3 != 0) body.Mirror = Flipped(body.Mirror);
        BodyPose(body) = t % 3 == 0 ? kTurningPose : t % 3 == 1 ? kAirbornePose : kStandingPose;
      }
      break;
    case 3:  // somersault
      if (t == 0) BodyPose(body) = kLeanPose;
      if (t == 1 || t == 7) SpawnFootDust(kKickDust);
      if (t >= 1 && t <= 5) {
        BodyPose(body) = kTumblingPose;
        body.Angle = 60 * t;
        body.X += g;
        body.Y += t <= 3 ? -10 : 10;
      }
      if (t == 6) {
        BodyPose(body) = kLeanPose;
        body.Angle = 0;
        body.X += g;
        body.Y += 10;
      }
      break;
    default:  // lean
      if (t == 0) BodyPose(body) = kLeanPose;
      break;
  }
}

// ---- the parry's hold of the pool

constexpr int kParryHoldFrame = 3;
constexpr int kParryReleaseFrame = 5;
constexpr int kParryFrames = 6;
constexpr int kGuardFrames = 5;
// The parry whose hold stands (set on its hold frame, cleared when it lets
// go), kNoEffect for none.
int gParryHolder = kNoEffect;
// Only one parry holds at a time. gParryHolderUnit lets ReleaseOrphanedParryHold tell whether the
// record at that index is still the same parry.
int gParryHolderUnit = 0;

// Lets go of the pool held by the parry at index.
void ReleaseParryHold(int index) {
  // Any index but the holder's is ignored, so an ended parry that never held cannot release
  // another's hold.
  if (index != gParryHolder || gParryHolder == kNoEffect) return;
  gParryHolder = kNoEffect;
  SetAllEffectsHeld(1);
}

void SpawnParrySparks(const Effect& e, const Effect& body) {
  // Sparks stand at e.X and e.Y when set, else beside the body by its facing, and then jitter by
  // -8 to 8 on each axis.
  int x = e.X != 0 ? e.X : e.Mirror == 0 ? body.X + 18 : body.X - 24;
  int y = e.Y != 0 ? e.Y : body.Y + 2;
  x += StdRand() % 17 - 8;
  y += StdRand() % 17 - 8;
  struct Look {
    int duration, image, scale, rate, alpha;
  };
  static constexpr Look kLooks[3] = {{6, 79, 70, 0, 230}, {7, 81, 50, 10, 250}, {5, 0, 50, 0, 150}};
  for (int k = 0; k < 3; k++) {
    const Look& l = kLooks[k];
    Effect* s = SpawnKitSprite(x, y, l.duration, l.image, 5, l.scale, l.alpha, l.alpha);
    if (s == nullptr) continue;
    s->ScaleRate = l.rate;
    if (k == 0) s->Mirror = body.Mirror;
    if (k == 1) s->Angle = StdRand() % 360;
  }
}

void SpawnParryFlash(const Effect& e, const Effect& body) {
  const int index = SpawnEffectRecord(kAttachedFlashEffectId, 2, 0);
  if (index == kNoEffect) return;
  Effect& f = Effects[index];
  f.Duration = 5;
  // AltImage1 and AltImage2 are the offset from the body that UpdateAttachedFlash applies. EndFade
  // 1 fixes the flash where the body stood on its first frame, without lift.
  f.AltImage1 = body.Mirror == 1 ? -35 : -15;
  f.AltImage2 = -5;
  f.Mirror = e.Mirror;
  f.ActingUnit = e.ActingUnit;
  f.Image = 51;
  f.Blend = 5;
  f.Alpha = 220;
  f.Param2 = 220;
  f.ScaleX = 70;
  f.EndFade = 1;
  f.Angle = 180;
}

void SpawnGuardSpark(const Effect& e, const Effect& body) {
  const int x = e.X != 0 ? e.X : body.Mirror == 0 ? body.X - 12 : body.X + 6;
  const int y = e.Y != 0 ? e.Y : body.Y + 2;
  Effect* s = SpawnKitSprite(x, y, 6, 73, 5, 20 + StdRand() % 11, 250, 220);
  if (s == nullptr) return;
  s->AltImage1 = 75;
  s->ScaleRate = 5;
  s->Tint = 15;
  s->Mirror = body.Mirror != 0 ? 1 : 0;
}

}  // namespace

// The copy takes the body's place, facing, scale and pose (Param1) at alpha 150, and
// UpdateAfterimage draws it. Answers its index or kNoEffect.
int SpawnBodyAfterimage(const Effect& body, int duration) {
  const int index = SpawnEffectRecord(kAfterimageEffectId, kBodyLayer, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& a = Effects[index];
  a.Duration = duration;
  a.ActingUnit = body.ActingUnit;
  a.X = body.X;
  a.Y = body.Y - 1;
  a.Mirror = body.Mirror;
  a.ScaleX = body.ScaleX;
  a.Param1 = body.Param1;  // the pose
  a.Blend = 4;
  a.Alpha = 150;
  return index;
}

void UpdateDodge(Effect& e) {
  Effect* body = ReactionBody(e);
  if (body == nullptr) return;
  if (CharacterHp(ActingCharacter) <= 0) {
    e.Id = 0;
    return;
  }
  const int held = e.HoldMark != 0;
  if (e.Timer >= 0 && !held) {
    if (e.Timer == 0) {
      if (RollRandom(99) < kDodgeLineChance) SayLine(e, kMissLine);
      // Param1 -1 picks a variant 0-3 at random on the first frame; any value outside 0-3 plays as
      // the lean.
      if (e.Param1 == -1) e.Param1 = StdRand() % 400 / 100;
    }
    const int variant = e.Param1 >= 0 && e.Param1 <= 3 ? e.Param1 : 0;
    if (e.Timer <= kDodgeAfterimageLast[variant]) SpawnBodyAfterimage(*body, 3);
    MoveDodgingBody(e, *body, variant);
  }
  // While held nothing moves and the timer stands still; variant 3 ends after its eighth free
  // frame.
  if (held) return;
  e.Timer++;
  e.Phase = IncrementWrapped(e.Phase, 3);
  const int variant = e.Param1 >= 0 && e.Param1 <= 3 ? e.Param1 : 0;
  if (e.Timer >= kDodgeLengths[variant]) e.Id = 0;
}

void UpdateGuardReaction(Effect& e) {
  Effect* body = ReactionBody(e);
  if (body == nullptr) return;
  const int held = e.HoldMark != 0;
  if (e.Timer >= 0 && !held) {
    if (e.Timer == 0) {
      const int own = OwnIndex(e);
      for (int i = 0; i < kEffectCount; i++) {
        Effect& r = Effects[i];
        // Only the unit's hit and guard reactions already past their first frame end here; ones
        // still waiting to start are left.
        if (i == own || r.ActingUnit != e.ActingUnit || r.Timer <= 0) continue;
        if (r.Id == kHitReactionEffectId || r.Id == kGuardReactionEffectId) r.Id = 0;
      }
      if (CharacterHp(ActingCharacter) > 0) SayLine(e, kGuardLine);
    }
    const int shield = IsBattleUnit(e.ActingUnit) && BattleUnits[e.ActingUnit].CarriedItem > 0;
    BodyPose(*body) = shield ? 20 : 18;
    // The body is pushed 5 pixels on frame 0 and back on frame 1, and it glows for frames 0-3.
    const int push = body->Mirror == 0 ? 5 : -5;
    if (e.Timer == 0) {
      BodyGlow(*body) = 115;
      SpawnGuardSpark(e, *body);
      body->X += push;
    }
    if (e.Timer == 1) body->X -= push;
    if (e.Timer == 4) BodyGlow(*body) = 0;
  }
  if (!held) e.Timer++;
  // The end test runs even while held, but the timer only grows when free, so the guard lasts five
  // free frames.
  if (e.Timer > kGuardFrames - 1) e.Id = 0;
}

void UpdateNullifyReaction(Effect& e) {
  Effect* body = ReactionBody(e);
  if (body == nullptr) return;
  const int own = OwnIndex(e);
  const int held = e.HoldMark != 0;
  if (e.Timer >= 0 && !held) {
    if (e.Timer == 0) {
      // Frame 0 ends every other reaction of the unit, and that also drops any hold an earlier
      // parry of the unit kept.
      ControlUnitReactions(e.ActingUnit, 0, own);
      SayLine(e, kMissLine);
    }
    if (e.Timer <= 1) {
      // The flip on frames 0 and 1 turns the body twice, leaving its facing as it was.
      BodyPose(*body) = 12;
      body->Mirror = Flipped(body->Mirror);
    }
    if (e.Timer == 0) {
      BattleState.BackdropShade = 2;
      SpawnParryFlash(e, *body);
    }
    if (e.Timer == 2) {
      BodyPose(*body) = 13;
      BodyGlow(*body) = 115;
      PlaySoundEffect(77, 0, Settings.SoundOff);
      SpawnParrySparks(e, *body);
    }
    if (e.Timer == kParryHoldFrame) {
      // Holding marks this record too, so HoldMark is cleared right after; in the other order the
      // parry would stay frozen with the rest. Frames 3 and 4 run with the pool held until frame 5
      // lets it go.
      SetAllEffectsHeld(0);
      e.HoldMark = 0;
      gParryHolder = own;
      gParryHolderUnit = e.ActingUnit;
    }
    if (e.Timer == kParryReleaseFrame) ReleaseParryHold(own);
  }
  if (e.HoldMark == 0) e.Timer++;
  if (e.Timer > kParryFrames - 1) {
    BodyGlow(*body) = 0;
    BattleState.BackdropShade = 0;
    e.Id = 0;
  }
}

// Lifts a hold whose parry record has ended or been reused by another id or unit, and clears the
// shade that parry set.
void ReleaseOrphanedParryHold() {
  if (gParryHolder == kNoEffect) return;
  const Effect& p = Effects[gParryHolder];
  if (p.Id == kNullifyReactionEffectId && p.ActingUnit == gParryHolderUnit) return;
  ReleaseParryHold(gParryHolder);
  if (BattleState.BackdropShade == 2) BattleState.BackdropShade = 0;
}

// Drops the holder without releasing it, so records already marked held stay held.
void ForgetParryHold() { gParryHolder = kNoEffect; }

void UpdateAfterimage(Effect& e) {
  if (ActingUnitBody() == nullptr) {
    e.Id = 0;
    return;
  }
  const int t = e.Timer;
  const int d = e.Duration;
  // Alpha halves on each of the last three frames the duration has. A Duration 3 copy from
  // UpdateDodge shows at 150, 75, then 37.
  if ((t == d - 3 && d > 3) || (t == d - 2 && d > 2) || t == d - 1) e.Alpha /= 2;
  if (t >= 0) {
    BodyGlow(e) = 1;  // no poison tint on the copy
    BodyShadowY(e) = kHiddenShadowY;
    DrawUnitBody(e);
  }
  if (e.HoldMark == 0) {
    e.Timer++;
    e.X += e.DriftX;
    e.Y += e.DriftY;
  }
  if (e.Timer >= e.Duration) e.Id = 0;
}

void UpdateAttachedFlash(Effect& e) {
  Effect* body = ActingUnitBody();
  if (body == nullptr) {
    e.Id = 0;
    return;
  }
  const int held = e.HoldMark != 0;
  // With EndFade 0 the flash follows the body each frame, lift included; otherwise its place is
  // taken once on frame 0 and kept.
  if (!held && (e.EndFade == 0 || e.Timer == 0)) {
    e.X = body->X + e.AltImage1;
    e.Y = body->Y + e.AltImage2 + (e.EndFade == 0 ? body->Lift : 0);
  }
  if (e.Timer == 0 && !held && e.Param3 > 0) PlaySoundEffect(e.Param3, 0, Settings.SoundOff);
  if (e.Timer >= 0 && e.Param1 == 0) {
    const AttachedFlashLook look = AttachedFlashLookAt(e.Timer, e.Duration);
    const int image = e.Image + look.ImageStep;
    const int handle = image >= 0 && image < kEffectImageCount ? EffectImages[image] : -1;
    int w = 0, h = 0;
    if (handle >= 0 && GetImageSize(handle, &w, &h) == 0) {
      const int alpha = look.Alpha >= 0 ? look.Alpha : e.Param2;
      // Images are centred in a 40-pixel cell: a 20-pixel-wide image is drawn 10 pixels right of
      // X.
      const int x = e.X + (kSpriteCell - w) / 2, y = e.Y + (kSpriteCell - h) / 2;
      for (int pass = 0; pass < (e.Tint != 0 ? 2 : 1); pass++) {
        SetEffectTint(pass == 0 ? 0 : e.Tint);
        DrawImageRotated(e.Blend, x, y, alpha, handle, e.Mirror, e.Angle, e.ScaleX / 100.0);
      }
      SetDrawBrightness(255, 255, 255);
    }
  }
  if (!held) e.Timer++;
  if (e.Timer >= e.Duration) e.Id = 0;
}

// For Duration 5, frame 0 uses step 0, frames 1-2 step 1 and frames 3-4 step 2, and frame 4 alone
// forces alpha 100. An alpha of -1 keeps the record's Param2.
AttachedFlashLook AttachedFlashLookAt(int timer, int duration) {
  if (timer <= 0) return {0, -1};
  if (timer <= duration - 3) return {1, -1};
  return {2, timer == duration - 1 ? 100 : -1};
}

void SetAllEffectsHeld(int mode) {
  // A mode other than 0 or 1 changes nothing. Only records whose mark equals the mode's starting
  // mark flip.
  const int from = mode == 0 ? 0 : 1;
  if (mode != 0 && mode != 1) return;
  for (int i = 0; i < kEffectCount; i++) {
    Effect& e = Effects[i];
    if (e.Id <= 0 || e.HoldMark != from) continue;
    if (mode == 0 && e.HoldExempt == 1) continue;  // left running through the hold
    e.HoldMark = 1 - from;
  }
}

void UpdateHitReaction(Effect& e) {
  Effect* body = ReactionBody(e);
  if (body == nullptr) return;
  const int held = e.HoldMark != 0;
  if (e.Timer >= 0 && !held) {
    // Frame 0 ends the unit's other reactions, so only the newest hit moves the body.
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
    // Mode 1 answers on the first match and ends nothing. Any other mode ends every match and
    // answers 0.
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
    // Ending a parry here also lifts its hold, so the pool is not left frozen by a parry that is
    // gone.
    if (id == kNullifyReactionEffectId) {
      ReleaseParryHold(i);
      if (BattleState.BackdropShade == 2) BattleState.BackdropShade = 0;
    }
  }
  return 0;
}

void UpdateDownFall(Effect& e) {
  const int held = e.HoldMark != 0;
  // Before frame 1 the fall waits, without advancing, for every other reaction of the unit to end.
  if (e.Timer < 1 && !held && ControlUnitReactions(e.ActingUnit, 1, -1) == 1) return;
  if (e.Timer == 0 && !held) {
    // Handing over changes only Id; the record keeps its Timer and units under the new id.
    if (int id = HandedOverFall(ActingCharacter)) {
      e.Id = id;
      return;
    }
  }
  Effect* body = ActingUnitBody();
  if (e.Timer >= 0 && !held && body != nullptr) {
    if (IsGhostlyCharacter(ActingCharacter)) {
      // A ghostly body fades instead of lying down, and its alpha is forced to 0 on the last
      // frame.
      body->Alpha = body->Alpha > kGhostFade ? body->Alpha - kGhostFade : 0;
      if (e.Timer == kDownFallFrames - 1) body->Alpha = 0;
    } else {
      if (e.Timer == kCryFrame) {
        if (int cry = FallCry(ActingCharacter)) PlaySoundEffect(cry, 0, Settings.SoundOff);
      }
      // A body already lying skips the crouch and the landing thud, but is still set down on frame
      // 12.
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
