/*
 * Plays the thrown arts. SpawnThrowingStar creates star records, each carrying one target and hit
 * slot. UpdateArtEffect136 flies a star to a jittered point on its target in six frames and
 * settles the slot on frame 6. Art 135 throws two stars, for slots 0 and 1; art 137 leaps and
 * spins, throwing slots 0 to 5 at each target unit. Art 138 leaps away, drops six falling,
 * bursting bomb records (139) and lands slot 0 on every target at frame 115. Art 122 hands its
 * used item and burst to UpdateItemThrowArt.
 */
#include "effects/arts/thrown_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/hit_marks.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "platform/platform.h"

namespace {

constexpr int kSpecialPanel = 99;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

int IsUnit(int unit) { return unit >= kFirstArtUnit && unit <= kLastArtUnit; }

void EndRecord(Effect& e) {
  e.Timer = 300;
  e.Id = 0;
}

// The actor's throwing hand.
void HandPoint(const Effect& body, int* x, int* y) {
  *x = body.X + (body.Mirror == 1 ? 17 : 0);
  *y = body.Y;
}

// A flash and its smoke puff of an item burst or a bomb (mode 1 from the back
// of the pool).
void FlashAndSmoke(int x, int y, int scale, int growth, int delay, int sound, int mode) {
  // Both records take the negative timer as their delay, so they appear together, though either
  // can fail alone when the pool is full. The smoke is 30 larger, subtractive and rises 3 a frame.
  int index = SpawnEffectRecord(1, 2, mode);
  if (index != kNoEffect) {
    Effect& f = Effects[index];
    f.X = x;
    f.Y = y;
    f.Image = 71;
    f.AltImage1 = 72;
    f.Blend = kAdditiveBlend;
    f.Angle = RandomRange(0, 359);
    f.ScaleX = scale;
    f.ScaleRate = growth;
    f.Alpha = f.Param2 = 240;
    f.Duration = 8;
    f.Timer = -delay;
    f.StartSound = sound;
  }
  index = SpawnEffectRecord(1, 2, mode);
  if (index != kNoEffect) {
    Effect& s = Effects[index];
    s.X = x;
    s.Y = y;
    s.Image = 63;
    s.Blend = kSubtractiveBlend;
    s.Angle = RandomRange(0, 359);
    s.ScaleX = scale + 30;
    s.ScaleRate = growth;
    s.Alpha = s.Param2 = 150;
    s.Duration = 8;
    s.Timer = -delay;
    s.VelocityY = -3;
  }
}

}  // namespace

int SpawnThrowingStar(int x, int y, int delay, int mirror, int target, int slot) {
  const int index = SpawnSlotCarrier(kStarEffectId, 2, 0, target, slot, 0);
  if (index == kNoEffect) return kNoEffect;
  Effect& s = Effects[index];
  // A negative timer holds the star back for delay frames before it counts up from 0.
  s.Timer = -delay;
  s.Duration = 6;
  s.X = x;
  s.Y = y;
  s.Mirror = mirror;
  s.ScaleX = 60;
  s.ActingUnit = ActingUnit;
  s.TargetUnit = target;
  s.Param2 = slot;
  return index;
}

void UpdateArtEffect136(Effect& e) {
  const int held = e.HoldMark != 0;
  // On its first frame the star centres in its 40-pixel box and aims 10 left and 6 above the
  // target body's centre. Each axis gets a random offset of RollRandom(40) - 20, and the velocity
  // covers the gap in six frames.
  if (e.Timer == 0 && !held) {
    int w = 0, h = 0;
    GetImageSize(EffectImages[kStarImage], &w, &h);
    e.X += (40 - w) / 2;
    e.Y += (40 - h) / 2;
    int aimX = e.X, aimY = e.Y;
    if (Effect* body = ArtBody(TargetUnitSprite)) {
      aimX = body->X + BodyWidth(*body) / 2 - 10 + RollRandom(40) - 20;
      aimY = body->Y + BodyHeight(*body) / 2 - 6 + RollRandom(40) - 20;
    }
    e.ScaleRate = aimX;
    e.ScaleRateY = aimY;
    e.VelocityX = (aimX - e.X) / 6;
    e.VelocityY = (aimY - e.Y) / 6;
    Sound(87);
  }
  if (e.Timer >= 0 && e.Timer <= 99) {
    DrawImageRotated(2, e.X, e.Y - 5, 255, EffectImages[kStarImage], e.Mirror, e.Angle,
                     (e.ScaleX - 5) / 100.0);
  }
  // Frame 6 settles the slot. A bad unit or slot, a hit, or a miss in state -1 jumps to 99; the
  // increment makes that 100, so the star stops, is no longer drawn and is removed once the timer
  // passes 104. Other misses jump to 89, so the star flies on for ten more frames past the target.
  if (e.Timer == 6 && !held) {
    const int unit = e.TargetUnit, slot = e.Param2;
    const int x = e.X - 13, y = e.Y - 13;
    const int state =
        IsUnit(unit) && slot >= 0 && slot < kHitRecordSlots ? HitRecords[unit][slot].State : 0;
    if (!IsUnit(unit) || slot < 0 || slot >= kHitRecordSlots) {
      e.Timer = 99;
    } else if (state == 1) {
      const int spark = SpawnStrikeSpark052(x, y, 30, -1, 6, 76, 0, 0);
      if (spark != kNoEffect) Effects[spark].StartSound = 53;
      if (HitRecords[unit][slot].Condition1 > 0) SpawnHitConditionEffects(unit, x, y, slot);
      SpawnTargetReaction(unit, slot, x, y, 0);
      e.Timer = 99;
      e.VelocityX = e.VelocityY = 0;
    } else {
      SpawnMissEffect(unit, 0, slot, 0, y);
      e.Timer = state == -1 ? 99 : 89;
    }
  }
  if (!held) {
    e.Timer++;
    e.Angle += 36;
    if (e.Angle > 360) e.Angle = 0;
    if (e.Timer >= 1 && e.Timer <= 99) {
      e.X += e.VelocityX;
      e.Y += e.VelocityY;
    }
  }
  if (e.Timer > 104) e.Id = 0;
}

// Frame 1 spawns a dodge record facing like the target, or like the actor when there is no target.
// Frames 2 and 4 throw the slot 0 and slot 1 stars from 16 below the hand, each held back 2
// frames.
void UpdateArtEffect135(Effect& e) {
  if (WaitArtTurn(4, 10, 20) == 1) return;
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  if (t >= 8 && t <= 20) BattleState.FocusedUnit = kSpecialPanel;
  if (t == 1 && actor != nullptr) {
    const int index = SpawnEffectRecord(kDodgeEffectId, 1, 0);
    if (index != kNoEffect) {
      Effects[index].WaitClass = 2;
      Effects[index].ActingUnit = e.ActingUnit;
      Effects[index].Param1 = 3;
      Effects[index].Mirror = target != nullptr ? target->Mirror : actor->Mirror;
    }
  }
  if (t == 2 || t == 4) {
    int x = 0, y = 0;
    if (actor != nullptr) HandPoint(*actor, &x, &y);
    SpawnThrowingStar(x, y + 16, 2, actor != nullptr ? actor->Mirror : 0, e.TargetUnit,
                      t == 2 ? 0 : 1);
  }
  if (t == 10 && actor != nullptr) BodyPose(*actor) = 28;
  if (t == 15) ReleaseArt(e, 0);
  if (t == 20) return EndRecord(e);
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

void UpdateArtEffect137(Effect& e) {
  if (WaitArtTurn(10, 20, 20) == 1) return;
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  Effect* actor = ArtBody(ActingUnitSprite);
  // The stars' origin is fixed at the hand on frame 0, so they leave from there however the body
  // moves later.
  if (t == 0 && actor != nullptr) {
    e.Mirror = actor->Mirror;
    e.X = actor->X + (e.Mirror == 1 ? 17 : 0);
    e.Y = actor->Y + 10;
  }
  if (actor != nullptr) {
    if (t == 1 || t == 20) {
      SpawnFootDust(0);
      BodyPose(*actor) = 28;
    }
    // The leap rises 10 on each of frames 4 to 8 and falls 10 on each of frames 15 to 19, 50 each
    // way, so the body lands where it started.
    if (t >= 4 && t <= 8) {
      BodyPose(*actor) = 26;
      actor->Y -= 10;
    }
    // Frames 8 to 14 flip the body seven times and frame 15 once more, an even eight, so it ends
    // facing as it began.
    if (t >= 8 && t <= 14) {
      BodyPose(*actor) = e.Phase == 0 ? 19 : 21;
      actor->Mirror = 1 - actor->Mirror;
    }
    if (t == 15) actor->Mirror = 1 - actor->Mirror;
    if (t >= 15 && t <= 19) actor->Y += 10;
  }
  if (t >= 8 && t <= 20) BattleState.FocusedUnit = kSpecialPanel;
  // Frames 9 to 14 throw slots 0 to 5, one star for each unit whose slot is a target.
  if (t >= 9 && t <= 14) {
    const int slot = t - 9;
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, slot)) continue;
      SpawnThrowingStar(e.X, e.Y, 0, actor != nullptr ? actor->Mirror : e.Mirror, u, slot);
    }
  }
  if (t == 25) ReleaseArt(e, 0);
  if (t == 40) return EndRecord(e);
  e.Phase = t >= 8 ? 1 - e.Phase : 0;
  e.Timer++;
}

void UpdateArtEffect138(Effect& e) {
  if (WaitArtTurn(105, 0, 20) == 1) return;
  const int held = e.HoldMark != 0;
  Effect* actor = ArtBody(ActingUnitSprite);
  Effect* target = ArtBody(TargetUnitSprite);
  if (target != nullptr) ApproachArtPoint(e, target->X + (target->Mirror == 0 ? -10 : 10), 292);
  if (held) return;
  const int t = e.Timer;
  if (t >= 105 && t <= 135) BattleState.FocusedUnit = kSpecialPanel;
  int hx = 0, hy = 0;
  if (actor != nullptr) {
    HandPoint(*actor, &hx, &hy);
    if (t == 100) BodyPose(*actor) = 28;
    if (t == 101) SpawnFootDust(0);
    if (t >= 101 && t <= 114) {
      actor->Y -= 10;
      // Faded out by frame 111, while it is still in the air.
      if (t >= 106) actor->Alpha = actor->Alpha > 45 ? actor->Alpha - 45 : 0;
      if (e.Phase == 0) {
        BodyPose(*actor) = 9;
      } else {
        BodyPose(*actor) = e.Phase == 1 ? 26 : 9;
        actor->Mirror = 1 - actor->Mirror;
      }
    }
    // Six bombs scatter around the hand, each 2 frames later than the last, falling for 5 plus
    // RollRandom(5) frames.
    if (t == 105) {
      for (int i = 0; i < 6; i++) {
        const int index = SpawnEffectRecord(kBombEffectId, 2, 0);
        if (index == kNoEffect) continue;
        Effect& b = Effects[index];
        b.X = hx + RollRandom(40) - 20;
        b.Y = hy - 4;
        b.Timer = -2 * i;
        b.Duration = 5 + RollRandom(5);
        b.Mirror = actor->Mirror;
        b.ScaleX = 100;
      }
    }
    if (t == 120) actor->Mirror = 1 - actor->Mirror;
    // The return fades in by 15 a frame, from alpha 0 at frame 120 to 195 at 133. It falls 140 to
    // match the 14 frames of rising by 10, and frame 134 restores full alpha.
    if (t >= 120 && t <= 133) {
      BodyPose(*actor) = 26;
      actor->X = BodyHomeX(*actor);
      actor->Alpha = 15 * t - 1800;
      actor->Y += 10;
    }
    if (t == 134) {
      actor->Alpha = 255;
      BodyPose(*actor) = 28;
    }
  }
  // Each unit whose slot 0 is a target takes its hit at the hand point on frame 115, apart from
  // the bombs' own bursts.
  if (t == 115) {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (IsArtTargetSlot(u, 0)) LandArtHit(u, 0, hx, hy - 4, 2, 20, 0);
    }
  }
  if (t == 140) ReleaseArt(e, 0);
  if (t == 145) return EndRecord(e);
  if (t >= 100) e.Phase = t >= 101 ? IncrementWrapped(e.Phase, 2) : 0;
  e.Timer++;
}

void UpdateArtEffect139(Effect& e) {
  const int held = e.HoldMark != 0;
  const int t = e.Timer;
  if (t == 0 && !held) Sound(87);
  // The bomb is drawn for Duration frames and falls 8 on each frame after the first. Its last
  // drawn frame spawns the burst in mode 1.
  if (t >= 0 && t <= e.Duration - 1) {
    DrawImageRotated(2, e.X, e.Y, 255, WeaponImages[kBombPicture], e.Mirror, e.Angle,
                     e.ScaleX / 100);
  }
  if (t == e.Duration - 1 && !held) FlashAndSmoke(e.X, e.Y, 50, 25, 0, 73, 1);
  if (!held) {
    e.Timer++;
    if (e.Timer >= 1 && e.Timer <= e.Duration - 1) e.Y += 8;
  }
  if (e.Timer >= e.Duration) e.Id = 0;
}

namespace {

// The item burst of 122: a flash and smoke and nine smaller ones around it.
void ItemFlashBurst(int x0, int y0) {
  // One full-size flash with sound 73, then nine smaller silent ones. They scatter up to 15 across
  // and up to 30 up or down in steps of 3, each held back by RandomRange(0, 5) frames.
  FlashAndSmoke(x0, y0, 100, 25, 0, 73, 0);
  for (int i = 1; i < 10; i++) {
    const int x = x0 + RandomRange(-15, 15), y = y0 + 3 * RandomRange(-10, 10);
    FlashAndSmoke(x, y, RandomRange(20, 30), 20, RandomRange(0, 5), 0, 0);
  }
}

}  // namespace

void UpdateArtEffect122(Effect& e) {
  // The item comes from the acting unit's slot 0 record, or is 0 when the acting unit is out of
  // range.
  const int item = IsUnit(e.ActingUnit) ? HitRecords[e.ActingUnit][0].ItemUsed : 0;
  UpdateItemThrowArt(e, item, ItemFlashBurst);
}
