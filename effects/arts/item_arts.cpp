/*
 * Runs three short arts: a general item use, a status item use and a charge attack. Both item uses
 * wait their turn, run StartItemUse every frame (pose on frame 0, camera on 99, and the sound and
 * item icon on the first unheld frame 0), act on frame 20 and let AdvanceArtRecord move the timer.
 * The charge attack runs up to the target, trails afterimages, lands two strikes and ends by
 * jumping its own timer past kChargeEndJump.
 */
#include "effects/arts/item_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "effects/weapon_strikes.h"
#include "frame/draw.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"

namespace {

constexpr int kItemSound = 66;
constexpr int kColumnImage = 67;
constexpr int kWhiteGlow = 100;
constexpr int kDarkGlow = 300;
constexpr int kChargeSpeed = 25;
constexpr int kChargeArrival = 100;
constexpr int kChargeEndJump = 200;
constexpr int kStrikeEffectId = 29;

// Only HoldMark 1 counts as held. Any other value lets the frame act.
int Held(const Effect& e) { return e.HoldMark == 1; }

// What both item uses do first: the pose, the camera on the whole field and,
// on frame 0, the sound and the item's icon at the user's hand.
void StartItemUse(Effect& e) {
  if (e.Timer == 0) {
    if (Effect* body = ArtBody(ActingUnitSprite)) BodyPose(*body) = kCastingPose;
  }
  BattleState.FocusedUnit = 99;
  if (Held(e) || e.Timer != 0) return;
  PlaySoundEffect(kItemSound, 0, Settings.SoundOff);
  // CastingHandPoint writes the hand point into e.X and e.Y. If it fails, no icon is spawned.
  if (!CastingHandPoint(&e.X, &e.Y)) return;
  const int icon = SpawnEffectRecord(kItemIconEffectId, 2, 0);
  if (icon == kNoEffect) return;
  Effects[icon].X = e.X;
  Effects[icon].Y = e.Y;
  Effects[icon].Duration = 10;
  const int actor = ActingUnit;
  // The icon reads the item from the actor's slot 0 hit record. It gets 0 when the acting unit is
  // outside 1..kLastArtUnit.
  Effects[icon].Param1 = actor >= 1 && actor <= kLastArtUnit ? HitRecords[actor][0].ItemUsed : 0;
}

WeaponStrike ChargeStrike(int variant, int slot, int dodge) {
  WeaponStrike s{};
  s.Duration = 8;
  s.FlashTint = 15;
  s.FlashScale = 70;
  s.FlashSound = 50;
  s.FlashDuration = 9;
  s.SparkTint = 15;
  s.SparkScale = 60;
  s.SparkSound = 54;
  s.SparkDuration = 8;
  s.Variant = variant;
  s.Slot = slot;
  s.Dodge = dodge;
  return s;
}

}  // namespace

int StatusItemTint(int art) { return art >= 30 && art <= 40 ? StatusArtTint(art) : 0; }

void UpdateItemUse(Effect& e) {
  if (WaitArtTurn(0, 0, 15) == 1) return;
  StartItemUse(e);
  if (!Held(e) && e.Timer == 20) {
    // On frame 20 each slot-0 target gets a recovery flash and has its support applied. The flash
    // is skipped if no record is free, but the support is still applied.
    for (int unit = kFirstArtUnit; unit <= kLastArtUnit; unit++) {
      if (!IsArtTargetSlot(unit, 0)) continue;
      const int flash = SpawnEffectRecord(kRecoveryFlashEffectId, 2, 0);
      if (flash != kNoEffect) Effects[flash].ActingUnit = unit;
      ApplyLandedSupport(unit);
    }
    ReleaseArt(e, 0);
  }
  AdvanceArtRecord(e, 21);
}

void UpdateStatusItemUse(Effect& e) {
  if (WaitArtTurn(0, 0, 15) == 1) return;
  StartItemUse(e);
  const int target = TargetUnit;
  Effect* t = ArtBody(TargetUnitSprite);
  if (!Held(e) && e.Timer == 20) {
    // The art comes from the target's slot 0 record, or is 0 if the target has no slot 0. Above 34
    // counts as lowering. Art 36 gives the dark glow, columns placed h/2 above the centre offset
    // that move at +5, and sound 64. Art 31 gives the white glow, columns h/2 below that move at
    // -5, and sound 71.
    const int art = IsArtTargetSlot(target, 0) ? HitRecords[target][0].Art : 0;
    const bool lowering = art > 34;
    if (t != nullptr) {
      const int w = BodyWidth(*t), h = BodyHeight(*t);
      const int x = t->X - (40 - w) / 2;
      const int y = t->Y - (40 - h) / 2 + (lowering ? -h / 2 : h / 2);
      BodyGlow(*t) = lowering ? kDarkGlow : kWhiteGlow;
      for (int i = 0; i < 3; i++) {
        // The column scale follows the body width, so w 30 gives 36. Of the three columns, only
        // the first plays a sound.
        Effect* c = SpawnArtSprite(2, x, y, kColumnImage, kAdditiveBlend, w * 120 / 100, 220, 220,
                                   StatusItemTint(art), 10, i);
        if (c == nullptr) continue;
        c->DrawKind = 2;
        c->ScaleY = 20;
        c->VelocityY = lowering ? 5 : -5;
        if (i == 0) c->StartSound = lowering ? 64 : 71;
      }
    }
    // Support is applied even when the target has no body to draw on.
    ApplyLandedSupport(target);
  }
  if (!Held(e) && e.Timer == 25) {
    if (t != nullptr) BodyGlow(*t) = 0;
    ReleaseArt(e, 0);
  }
  AdvanceArtRecord(e, 26);
}

void UpdateChargeAttack(Effect& e) {
  if (WaitArtTurn(110, 135, 25) == 1) return;
  if (!Held(e)) {
    const int t = e.Timer;
    // On arrival the timer is set to 100 and then incremented at the end of this call, so the
    // first strike fires on the next frame at 101.
    if (t >= 0 && t < kChargeArrival && RunUpToTarget(e, kChargeSpeed, -1) == 1) {
      e.Timer = kChargeArrival;
    }
    if (e.Timer >= 0 && e.Timer <= 117) {
      if (const Effect* body = ArtBody(ActingUnitSprite)) {
        const int a = SpawnBodyAfterimage(*body, 7);
        if (a != kNoEffect) {
          Effects[a].Blend = 5;
          Effects[a].Alpha = 250;
          Effects[a].Tint = 15;
        }
      }
    }
    if (e.Timer == 101) {
      PlaySoundEffect(52, 0, Settings.SoundOff);
      SpawnWeaponStrike(kStrikeEffectId, ChargeStrike(0, 0, 0));
    }
    if (e.Timer == 107) SpawnWeaponStrike(kStrikeEffectId, ChargeStrike(1, 1, -1));
    if (e.Timer == 117) ReleaseArt(e, 0);
    // On frame 123 the timer jumps to 200 and is incremented to 201 in the same call, so the check
    // below clears Id at once.
    if (e.Timer == 123) e.Timer = kChargeEndJump;
    e.Phase = IncrementWrapped(e.Phase, 3);
    e.Timer++;
  }
  // This runs whether or not the record is held, so any timer of 200 or more ends the record.
  if (e.Timer > kChargeEndJump - 1) e.Id = 0;
}
