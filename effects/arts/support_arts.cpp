/*
 * Per-frame updaters for the support arts 114, 116 to 121, 123 and 124, each driven by the
 * record's Timer. Every call first asks WaitArtTurn and skips the frame when it returns 1. A held
 * record (HoldMark set) gets only the casting pose, and it returns before Advance, so its Timer
 * stays put. Otherwise each updater fires its steps on fixed frames: backdrop shade, sprite
 * bursts, target glows, the support applied through ApplySupportHitHook, then Release and
 * EndRecord. The updaters share BattleState's shade and focus, the Effects table, HitRecords and
 * the glow and pose of the unit bodies.
 */
#include "effects/arts/support_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"

namespace {

// Focus value that Shade writes whenever it shades the backdrop.
constexpr int kSpecialPanel = 99;
// Lies past the latest frame any updater here tests (80), so an ended record matches no step.
constexpr int kEndTimer = 300;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Units 1 to 6 count as attackers. The updaters use this to pick which side of the field their
// effects start on.
int IsAttackerUnit(int unit) { return unit >= 1 && unit <= 6; }

// Updaters call this on every frame of a shaded span, so the shade and the focus are set again
// each frame.
void Shade(int shade) {
  BattleState.BackdropShade = shade;
  BattleState.FocusedUnit = kSpecialPanel;
}

// Returns null for units outside kFirstArtUnit..kLastArtUnit before BattleUnits is indexed.
Effect* UnitBody(int unit) {
  if (unit < kFirstArtUnit || unit > kLastArtUnit) return nullptr;
  return ArtBody(BattleUnits[unit].SpriteEffect);
}

// Body centre with the entry's offset.
void Centre(Effect& body, int dx, int dy, int* x, int* y) {
  *x = body.X + (40 - BodyWidth(body)) / 2 + dx;
  *y = body.Y + (40 - BodyHeight(body)) / 2 + dy;
}

// Does nothing when no hook is set, so the visuals still run without any support being applied.
void ApplySupport(int actor, int unit) {
  if (ApplySupportHitHook != nullptr) ApplySupportHitHook(actor, unit, 0);
}

// Spawns a recovery flash that carries the amount from the unit's first hit record. When the spawn
// fails, the flash is simply skipped.
void SupportGlow(int unit) {
  int index = SpawnEffectRecord(kRecoveryFlashEffectId, 0, 0);
  if (index == kNoEffect) return;
  Effects[index].ActingUnit = unit;
  Effects[index].Param2 = HitRecords[unit][0].Amount;
}

// Accepts null, so callers can pass UnitBody or ArtBody results without checking them.
void SetGlow(Effect* body, int glow) {
  if (body != nullptr) BodyGlow(*body) = glow;
}

// Sets the glow on the body of every art-range unit whose slot 0 is a target.
void TargetGlows(int glow) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (IsArtTargetSlot(u, 0)) SetGlow(UnitBody(u), glow);
  }
}

// With clearGlows set, the target glows are turned off before ReleaseArt, undoing TargetGlows or
// any per-target glow set earlier.
void Release(Effect& e, int shaded, int clearGlows) {
  if (clearGlows) TargetGlows(0);
  ReleaseArt(e, shaded);
}

// Clears Id and moves Timer to kEndTimer. Updaters return right after calling this, so Advance
// never steps the ended record.
void EndRecord(Effect& e) {
  e.Timer = kEndTimer;
  e.Id = 0;
}

// Each updater calls this last, so each of its frame tests sees a given Timer value only once.
void Advance(Effect& e) {
  e.Phase = IncrementWrapped(e.Phase, 3);
  e.Timer++;
}

// The casting pose on frame 0 (also held) and the aura on frame 2.
void Cast(const Effect& e, int held, int auraTint, int auraSize) {
  // A held record returns before Advance, so a record held at frame 0 keeps getting the casting
  // pose on every call.
  if (e.Timer == 0) {
    if (Effect* body = ArtBody(ActingUnitSprite)) BodyPose(*body) = kCastingPose;
  }
  // A held record gets no aura.
  if (e.Timer == 2 && !held) SpawnCastingAura(auraTint, auraSize);
}

// Kind 13 on each target, then its support applied.
void GlowAndApplyEveryTarget(int actor) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, 0)) continue;
    SupportGlow(u);
    ApplySupport(actor, u);
  }
}

// The halo and eight sparks of the self-cast arts and of 123's rising flare.
void HaloAndSparks(int x, int y, int haloScale, int haloTint, int haloSound, int sparkScale,
                   int sparkTint, int sparkSound) {
  // The halo fades over its final frames (EndFade 6) and plays the halo sound.
  if (Effect* h =
          SpawnArtSprite(2, x, y, 1, kAdditiveBlend, haloScale, 100, 100, haloTint, 16, 0)) {
    h->Param3 = 1;
    h->EndFade = 6;
    h->StartSound = haloSound;
  }
  // Spawns eight sparks at random angles with scales from sparkScale to sparkScale + 10, staggered
  // by i through the last argument. Only the first spark plays the spark sound.
  for (int i = 0; i < 8; i++) {
    const int angle = RandomRange(0, 359);
    const int scale = RandomRange(sparkScale, sparkScale + 10);
    if (Effect* s = SpawnArtSprite(2, x, y, 74, kAdditiveBlend, scale, 100, 100, sparkTint, 6, i)) {
      s->Angle = angle;
      s->ScaleRate = 10;
      if (i == 0) s->StartSound = sparkSound;
    }
  }
}

// Frame 20 of the self-cast arts: the support on a landed slot, glow off,
// release and end.
void SelfCastImpact(Effect& e) {
  // The support lands only when the target is an art unit and its first hit record has State 1.
  // The glow reset and the release still happen on a miss.
  const int target = e.TargetUnit;
  if (target >= kFirstArtUnit && target <= kLastArtUnit && HitRecords[target][0].State == 1) {
    ApplySupport(e.ActingUnit, target);
  }
  SetGlow(ArtBody(ActingUnitSprite), 0);
  Release(e, 0, 0);
  EndRecord(e);
}

}  // namespace

// Steps by frame: cast pose at 0 and aura at 2, backdrop shaded from 18 to 70, columns and falling
// motes at 24, glow and support on every target at 50, release at 70, end at 75.
void UpdateArtEffect114(Effect& e) {
  if (WaitArtTurn(18, 18, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  Cast(e, held, 0, 120);
  if (held) return;
  if (t >= 18 && t <= 70) Shade(1);
  if (t == 24) {
    // Attackers start their effects at x 380, defenders at 180.
    const int x0 = IsAttackerUnit(e.ActingUnit) ? 380 : 180;
    // Five tall columns, each 5 px further left and 10 larger in scale (220 up to 260). Only the
    // first column carries the sound.
    for (int i = 0; i < 5; i++) {
      Effect* c =
          SpawnArtSprite(2, x0 - 5 * i, 280, 144, kAdditiveBlend, 220 + 10 * i, 30, 30, 14, 50, i);
      if (c == nullptr) continue;
      c->DrawKind = 1;
      c->ScaleY = 300;
      c->ScaleCurve = 99;
      c->StartFade = 5;
      c->EndFade = 8;
      if (i == 0) c->StartSound = 70;
    }
    // Each of the 50 motes is a sprite plus a glow at half its scale. Both get the same x, delay
    // and fall speed, so the pair falls together.
    for (int i = 0; i < 50; i++) {
      const int x = x0 + 10 + RollRandom(200);
      const int angle = RollRandom(360);
      const int scale = 20 + RollRandom(30);
      const int delay = RollRandom(20);
      const int fall = 4 + RollRandom(5);
      if (Effect* s =
              SpawnArtSprite(2, x, 130, 68, kAdditiveBlend, scale, 200, 200, 14, 30, delay)) {
        s->Angle = angle;
        s->VelocityY = fall;
        s->Param3 = 1;
      }
      if (Effect* g =
              SpawnArtSprite(2, x, 130, 1, kAdditiveBlend, scale / 2, 60, 60, 14, 30, delay)) {
        g->VelocityY = fall;
        g->Param3 = 1;
      }
    }
  }
  if (t == 50) GlowAndApplyEveryTarget(e.ActingUnit);
  if (t == 70) Release(e, 1, 0);
  if (t == 75) return EndRecord(e);
  Advance(e);
}

// Single-target art: rings and glow 114 on the target at frame 18, then glow off, support and
// release at 30, end at 39.
void UpdateArtEffect116(Effect& e) {
  if (WaitArtTurn(16, 30, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  Cast(e, held, 10, 100);
  if (held) return;
  Effect* target = ArtBody(TargetUnitSprite);
  if (t == 18 && target != nullptr) {
    BodyGlow(*target) = 114;
    const int w = BodyWidth(*target), h = BodyHeight(*target);
    // Places the rings up and left of the body by half the spare width of a 40 px cell. For a
    // 30-wide body, x is X − 5.
    const int x = target->X - (40 - w) / 2, y = target->Y - (40 - h) / 2;
    for (int i = 0; i < 6; i++) {
      // Six rings with tints drawn from 11 upward, scaled to the body's width and staggered by i.
      const int tint = 11 + RollRandom(4);
      if (Effect* r = SpawnArtSprite(2, x, y, 111, kAdditiveBlend, w, 100, 100, tint, 8, i)) {
        r->ScaleRate = 5;
        if (i == 0) r->StartSound = 65;
      }
    }
  }
  if (t == 30) {
    SetGlow(target, 0);
    const int u = e.TargetUnit;
    // As in SelfCastImpact, the support applies only to an art unit whose first hit record landed.
    if (u >= kFirstArtUnit && u <= kLastArtUnit && HitRecords[u][0].State == 1) {
      ApplySupport(e.ActingUnit, u);
    }
    Release(e, 0, 0);
  }
  if (t == 39) return EndRecord(e);
  Advance(e);
}

// No Cast call here: frame 0 sets pose 1, glow 104 and the halo with sparks, and frame 20 runs
// SelfCastImpact.
void UpdateArtEffect117(Effect& e) {
  if (WaitArtTurn(14, 0, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  if (held) return;
  Effect* actor = ArtBody(ActingUnitSprite);
  if (t == 0 && actor != nullptr) {
    BodyPose(*actor) = 1;
    BodyGlow(*actor) = 104;
    HaloAndSparks(actor->X - 4, actor->Y, BodyWidth(*actor) + 20, 4, 0, 30, 5, 69);
  }
  if (t == 20) return SelfCastImpact(e);
  Advance(e);
}

void UpdateArtEffect118(Effect& e) {
  if (WaitArtTurn(14, 0, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  if (held) return;
  Effect* actor = ArtBody(ActingUnitSprite);
  // On each of frames 0 to 9, ten directed streaks spawn, 100 in all. Each is additive and a
  // quarter as tall as it is wide. Frame 0 alone adds the halo.
  if (t >= 0 && t <= 9 && actor != nullptr) {
    BodyPose(*actor) = 1;
    BodyGlow(*actor) = 115;
    const int x = actor->X - 4, y = actor->Y;
    for (int i = 0; i < 10; i++) {
      const int scale = RandomRange(30, 60);
      const int index = SpawnDirectedSprite(1, 10, x, y, 0, 6, scale, -1);
      if (index == kNoEffect) continue;
      Effect& s = Effects[index];
      s.Layer = 2;
      s.Image = 121;
      s.Blend = kAdditiveBlend;
      s.ScaleY = scale / 4;
      s.ScaleRate = 8;
      s.ScaleCurve = 12;
      s.StartFade = 1;
      s.Alpha = s.Param2 = 160;
      s.Tint = 15;
    }
    if (t == 0) {
      if (Effect* h = SpawnArtSprite(2, x, y, 1, kAdditiveBlend, BodyWidth(*actor) + 20, 100, 100,
                                     15, 16, 0)) {
        h->Param3 = 1;
        h->EndFade = 6;
        h->StartSound = 96;
      }
    }
  }
  if (t == 20) return SelfCastImpact(e);
  Advance(e);
}

// Steps by frame: shade 3 from 18 to 60; from 24 to 35, a flare at (380, 280) and a glow on every
// target on each frame; support at 35; release with target glows cleared at 60; end at 65.
void UpdateArtEffect119(Effect& e) {
  if (WaitArtTurn(18, 18, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  Cast(e, held, 0, 120);
  if (held) return;
  if (t >= 18 && t <= 60) Shade(3);
  if (t >= 24 && t <= 35) {
    if (t == 24) Sound(69);
    if (Effect* f = SpawnArtSprite(3, 380, 280, 111, kAdditiveBlend, 30, 100, 100, 14, 10, 0)) {
      // The rolled grow rate makes each frame's flare expand at a slightly different speed.
      f->ScaleRate = 50 + RollRandom(11);
    }
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      Effect* body = IsArtTargetSlot(u, 0) ? UnitBody(u) : nullptr;
      if (body == nullptr) continue;
      BodyGlow(*body) = 114;
      int x = 0, y = 0;
      // For a 24-wide body, x works out to X + 8 − 8 = X.
      Centre(*body, -8, -2, &x, &y);
      if (Effect* g =
              SpawnArtSprite(3, x, y, 1, kAdditiveBlend, BodyWidth(*body), 100, 100, 14, 6, 0)) {
        g->ScaleRate = 10 + RollRandom(5);
      }
    }
  }
  if (t == 35) GlowAndApplyEveryTarget(e.ActingUnit);
  if (t == 60) Release(e, 1, 1);
  if (t == 65) return EndRecord(e);
  Advance(e);
}

void UpdateArtEffect120(Effect& e) {
  if (WaitArtTurn(18, 18, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  Cast(e, held, 0, 120);
  if (held) return;
  // Pillar centre x is 480 for attackers and 300 for defenders.
  const int x0 = IsAttackerUnit(e.ActingUnit) ? 480 : 300;
  if (t >= 18 && t <= 70) Shade(3);
  if (t >= 24 && t <= 64) {
    if (t == 24) Sound(69);
    // One broad pillar spawns on each frame from 24 to 64. With integer division, d = 0 gives
    // scale 432 and height 240; d = 1 gives 435 and 242.
    const int d = RollRandom(5);
    if (Effect* p = SpawnArtSprite(3, x0, 310, 137, kAdditiveBlend, (360 * d + 43200) / 100, 50, 50,
                                   14, 8, 0)) {
      p->DrawKind = 2;
      p->ScaleY = (200 * d + 24000) / 100;
      p->ScaleCurve = 11;
      p->EndFade = 4;
    }
    // The target glows are set again on every frame of the span. Release at 75 clears them.
    TargetGlows(114);
  }
  if (t == 28) {
    Sound(70);
    // The stacked pillars rise in the broad one as faint light: added like
    // every other sprite here. Copied opaque they would black out the broad
    // pillar and each other, a seam at every step of the stack.
    for (int i = 0; i < 14; i++) {
      // The 14 pillars stack from y 310 up to 50 in 20 px steps. Delay i/4 rises from 0 to 3 while
      // life 44 − i/4 falls, so life plus delay stays 44 for every pillar.
      Effect* p = SpawnArtSprite(2, x0, 310 - 20 * i, 137, kAdditiveBlend, 360, 25, 25, 14,
                                 44 - i / 4, i / 4);
      if (p == nullptr) continue;
      p->DrawKind = 2;
      p->ScaleY = 200;
      p->ScaleCurve = 11;
      p->EndFade = 4;
    }
  }
  if (t >= 28 && t <= 54) {
    // Ten rising motes spawn per frame from 28 to 54, scattered across 200 px around x0 and
    // downward from y 240. The negative VelocityY makes them rise.
    for (int i = 0; i < 10; i++) {
      const int x = x0 - 100 + RollRandom(200), y = 240 + RollRandom(100);
      const int angle = RandomRange(0, 359);
      const int scale = RandomRange(5, 15);
      const int delay = RandomRange(0, 7);
      const int rise = RandomRange(5, 15);
      if (Effect* m =
              SpawnArtSprite(2, x, y, 137, kAdditiveBlend, scale, 220, 220, 14, 18, delay)) {
        m->Angle = angle;
        m->EndFade = 1;
        m->VelocityY = -rise;
      }
    }
  }
  if (t == 45) GlowAndApplyEveryTarget(e.ActingUnit);
  if (t == 75) Release(e, 1, 1);
  if (t == 80) return EndRecord(e);
  Advance(e);
}

// Subtractive art: burst and spokes at frame 24, strike on the targets at 50, release at 75, end
// at 80.
void UpdateArtEffect121(Effect& e) {
  if (WaitArtTurn(18, 18, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  Cast(e, held, 0, 120);
  if (held) return;
  if (t >= 18 && t <= 50) Shade(2);
  // The shade 4 set at frame 50 overrides the 2 set on the line above.
  if (t == 50) Shade(4);
  // Frames 58, 59 and 60 give shades 14, 24 and 34. Frame 61 resets the shade to 0.
  if (t >= 58 && t <= 61) Shade(t == 61 ? 0 : 10 * (t - 57) + 4);
  if (t == 24) {
    Sound(69);
    const int x0 = IsAttackerUnit(e.ActingUnit) ? 300 : 460;
    if (Effect* w = SpawnArtSprite(3, x0, 290, 0, kSubtractiveBlend, 30, 200, 200, 0, 14, 0)) {
      w->ScaleRate = 40 + RollRandom(11);
    }
    // 18 spokes at 20° steps cover the full circle. The roll d widens and lengthens each spoke
    // together: scale 10 + d, height 50 + 5d.
    for (int i = 0; i < 18; i++) {
      const int image = 3 + RollRandom(5);
      const int d = RollRandom(10);
      const int life = RandomRange(28, 33);
      const int delay = RandomRange(0, 7);
      Effect* s =
          SpawnArtSprite(2, x0, 290, image, kSubtractiveBlend, 10 + d, 160, 160, 0, life, delay);
      if (s == nullptr) continue;
      s->Angle = 20 * i;
      s->ScaleY = 50 + 5 * d;
      s->ScaleRate = 10;
      s->ScaleCurve = 13;
      s->Param3 = 1;
      s->EndFade = 11;
    }
    // Every target glows at 300 from frame 24 until frame 50 clears each body.
    TargetGlows(300);
  }
  if (t == 50) {
    Sound(100);
    // The first loop gives every target body its visuals: glow off, pose 5 and a dark burst. Only
    // after that loop does the second one apply the support to each target.
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      Effect* body = IsArtTargetSlot(u, 0) ? UnitBody(u) : nullptr;
      if (body == nullptr) continue;
      BodyGlow(*body) = 0;
      BodyPose(*body) = 5;
      int x = 0, y = 0;
      Centre(*body, -8, -2, &x, &y);
      if (Effect* b =
              SpawnArtSprite(3, x, y, 0, kSubtractiveBlend, BodyWidth(*body), 200, 200, 0, 6, 0)) {
        b->ScaleRate = 10 + RollRandom(5);
      }
    }
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (IsArtTargetSlot(u, 0)) ApplySupport(e.ActingUnit, u);
    }
  }
  if (t == 75) Release(e, 1, 1);
  if (t == 80) return EndRecord(e);
  Advance(e);
}

// True for arts 111 to 114, which art 123 draws as rising. Any other art, 0 included, falls.
int IsRisingArt123(int art) { return art >= 111 && art <= 114; }

// Arts are paired by tint: 111 and 116 get 5, 112 and 117 get 15, 113 and 118 get 10, 114 and 119
// get 20. Any other art gets 0.
int SupportArtTint123(int art) {
  switch (art) {
    case 111:
    case 116:
      return 5;
    case 112:
    case 117:
      return 15;
    case 113:
    case 118:
      return 10;
    case 114:
    case 119:
      return 20;
    default:
      return 0;
  }
}

void UpdateArtEffect123(Effect& e) {
  if (WaitArtTurn(18, 18, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  Cast(e, held, 10, 120);
  if (held) return;
  const int tu = e.TargetUnit;
  // The art comes from the target's first hit record. A target outside the art range yields 0, so
  // the effect falls with tint 0.
  const int art = tu >= kFirstArtUnit && tu <= kLastArtUnit ? HitRecords[tu][0].Art : 0;
  const int rising = IsRisingArt123(art), tint = SupportArtTint123(art);
  // A rising art uses shade 3 from 15 to 30, then 13, 23 and 33 on frames 31 to 33. A falling art
  // keeps shade 2 through frame 33. Both clear to 0 at frame 34.
  if (rising) {
    if (t >= 15 && t <= 30) Shade(3);
    if (t >= 31 && t <= 33) Shade(10 * (t - 30) + 3);
  } else if (t >= 15 && t <= 33) {
    Shade(2);
  }
  if (t == 34) Shade(0);
  if (t == 18) {
    Sound(rising ? 109 : 110);
    // A single column is spawned. When rising, it starts at y 277 and moves up. When falling, it
    // starts at 217, moves down and has Mirror set to 2.
    if (Effect* c = SpawnArtSprite(2, 150, rising ? 277 : 217, 144, kAdditiveBlend, 480, 220, 220,
                                   tint, 25, 0)) {
      c->DrawKind = 1;
      c->ScaleY = 368;
      c->ScaleCurve = 3;
      c->VelocityY = rising ? -15 : 15;
      if (!rising) c->Mirror = 2;
    }
  }
  if (t >= 18 && t <= 20) {
    // On frames 18 to 20, 20 streaks per frame are placed on a 4 px grid starting at (160, 157).
    // They move in the same direction as the column.
    for (int i = 0; i < 20; i++) {
      const int x = 160 + 4 * RandomRange(0, 119), y = 157 + 4 * RandomRange(0, 76);
      const int w = RandomRange(12, 22), h = RandomRange(30, 130);
      const int alpha = RandomRange(100, 200);
      const int delay = RandomRange(0, 10);
      const int v = RandomRange(30, 50);
      Effect* s = SpawnArtSprite(2, x, y, 121, kAdditiveBlend, w, alpha, alpha, tint, 6, delay);
      if (s == nullptr) continue;
      s->DrawKind = 2;
      s->ScaleY = h;
      s->ScaleCurve = 4;
      s->VelocityY = rising ? -v : v;
    }
  }
  if (t == 35) {
    Effect* actor = ArtBody(ActingUnitSprite);
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      Effect* body = UnitBody(u);
      int x = 0, y = 0;
      if (body != nullptr) Centre(*body, -8, -2, &x, &y);
      if (rising) {
        if (body != nullptr) {
          // A rising art gets a halo sized to the actor's width plus 10 (just 10 when there is no
          // actor body) and sparks in the art's tint.
          HaloAndSparks(x, y, (actor != nullptr ? BodyWidth(*actor) : 0) + 10, tint, 0, 20, tint,
                        71);
        }
      } else {
        // A falling art gets eight subtractive flares, then pose 5 on a landed hit or a miss
        // effect otherwise.
        for (int i = 0; body != nullptr && i < 8; i++) {
          const int angle = RandomRange(0, 359);
          const int scale = RandomRange(60, 70);
          Effect* f = SpawnArtSprite(2, x, y, 111, kSubtractiveBlend, scale, 100, 100, tint, 6, i);
          if (f == nullptr) continue;
          f->Angle = angle;
          f->ScaleRate = 10;
          f->ScaleCurve = 2;
          if (i == 0) f->StartSound = 63;
        }
        if (HitRecords[u][0].State == 1) {
          if (body != nullptr) BodyPose(*body) = 5;
        } else {
          SpawnMissEffect(u, -1, 0, 0, 0);
        }
      }
      // The support is applied to each target in both branches, whether the hit landed or not and
      // even when the target has no body.
      ApplySupport(e.ActingUnit, u);
    }
  }
  if (t == 45) Release(e, 1, 1);
  if (t == 50) return EndRecord(e);
  Advance(e);
}

// Steps by frame: shade 1 from 15 to 60; the glow and 100 sparks spawn at 15; glow 114 and support
// on the targets at 31; release at 60; end at 65.
void UpdateArtEffect124(Effect& e) {
  if (WaitArtTurn(18, 18, 20) == 1) return;
  const int held = e.HoldMark != 0, t = e.Timer;
  Cast(e, held, 10, 120);
  if (held) return;
  if (t >= 15 && t <= 60) Shade(1);
  if (t == 15) {
    const int x0 = IsAttackerUnit(e.ActingUnit) ? 480 : 280;
    if (Effect* g = SpawnArtSprite(2, x0, 280, 1, kAdditiveBlend, 100, 220, 220, 14, 16, 0)) {
      g->ScaleRate = 20;
      g->EndFade = 1;
      g->StartSound = 70;
    }
    // 100 sparks form ten rings of ten. Ring k sits 14k higher, spreads (k + 1) times wider and
    // waits 2k frames longer. For example, ring 3 starts its y at 224, and its x offsets come in
    // steps of 4.
    for (int n = 0; n < 100; n++) {
      const int k = n / 10;
      const int x = x0 + (k + 1) * (RollRandom(24) - 12);
      const int y = 266 - 14 * k + (k + 1) * RollRandom(28);
      const int angle = RollRandom(360);
      const int scale = 50 + RollRandom(50);
      const int life = 6 + RollRandom(4);
      const int delay = 12 + 2 * k + RollRandom(5);
      Effect* s = SpawnArtSprite(2, x, y, 68, kAdditiveBlend, scale, 220, 220, 14, life, delay);
      if (s == nullptr) continue;
      s->Angle = angle;
      s->ScaleRate = 50;
      s->EndFade = 1;
      // Sparks n = 0, 21, 42, 63 and 84 carry the sound, five in all.
      if (n % 21 == 0) s->StartSound = 65;
    }
  }
  if (t == 31) {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      SetGlow(UnitBody(u), 114);
      ApplySupport(e.ActingUnit, u);
    }
  }
  if (t == 60) Release(e, 1, 1);
  if (t == 65) return EndRecord(e);
  Advance(e);
}
