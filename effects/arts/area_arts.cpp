/*
 * Per-frame updates for a set of battle arts, each driven by its record's Timer. The art updates
 * (168, 177, 181, 189) first pass WaitArtTurn and stop while HoldMark is set. On fixed frames they
 * pose the actor, shade the backdrop, point BattleState.FocusedUnit at a panel, spawn sprites and
 * land hits through the shared Effects pool. Each then calls ReleaseArt and finally EndRecord a
 * few frames later. Art 168 spawns a column record carrying the fields that UpdateArtEffect169 and
 * DrawColumn read, and 169 then draws, moves and ends that column on its own timer.
 */
#include "effects/arts/area_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/field_art_kit.h"
#include "effects/body_reactions.h"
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
#include "platform/platform.h"

namespace {

// Written to BattleState.FocusedUnit in place of a unit number while an art shows its own panel.
constexpr int kSpecialPanel = 99;

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// Bounds check that keeps the HitRecords index in ActionArt within units 1 to 12.
int IsUnit(int u) { return u >= kFirstArtUnit && u <= kLastArtUnit; }

// Clearing Id frees the record; every art ends through this with its final Timer value.
void EndRecord(Effect& e, int timer) {
  e.Timer = timer;
  e.Id = 0;
}

// The art of the action: the art of its target's slot 0.
int ActionArt(const Effect& e) {
  // Returns 0 when the record's target is outside the unit range, so that index never reaches
  // HitRecords.
  return IsUnit(e.TargetUnit) ? HitRecords[e.TargetUnit][0].Art : 0;
}

void SetGlow(Effect* body, int glow) {
  // A missing body is skipped, so callers need not check ArtBody's result.
  if (body != nullptr) BodyGlow(*body) = glow;
}

// The first unit from 1 to 12 holding a valid slot; 0 when none does.
int FirstTargetOfSlot(int slot) {
  // Scans in unit order, so the lowest-numbered unit holding the slot wins.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (IsArtTargetSlot(u, slot)) return u;
  }
  return 0;
}

// A landed hit thrown up with its reaction's motion, frames and step.
void ThrowUp(int unit, int slot, int x, int y, int duration, int step) {
  int reaction = kNoEffect;
  // Kind 3 lands the hit and returns the index of the reaction record it made through the last
  // argument.
  LandArtHit(unit, slot, x, y, 3, duration, -1, &reaction);
  // The step is written only onto a genuine hit-reaction record; a step of 0 leaves the reaction's
  // own EndFade.
  if (step > 0 && IsEffectIndex(reaction) && Effects[reaction].Id == kHitReactionEffectId) {
    Effects[reaction].EndFade = step;
  }
}

// ---- 169: the rising column

void DrawColumn(const Effect& e, int t) {
  // Ramp fades the first and last five frames; see LightColumnRamp.
  const double r = LightColumnRamp(t, e.Duration);
  // Phase 0 draws the column 10% larger, a pulse as Phase advances.
  const double b = e.Phase == 0 ? 1.1 : 1.0;
  const int art = e.Param1;
  // Only the two halo arts get a halo behind the column; any other Param1 draws the column alone.
  if (art == kBrightHaloArt || art == kDarkHaloArt) {
    const int halo = EffectImages[1];
    int w = 0, h = 0;
    GetImageSize(halo, &w, &h);
    // Integer then double: ScaleX 20 gives 40, and at r 1.0 with b 1.1 the scale is 0.44.
    const double scale = ((e.ScaleX * 200) / 100) * r * b / 100;
    // The dark halo is subtracted with red brightness cut; brightness is restored after, or every
    // later draw would stay tinted.
    if (art == kDarkHaloArt) SetDrawBrightness(0, 255, 255);
    DrawImageRotated(art == kDarkHaloArt ? kSubtractiveBlend : kAdditiveBlend, e.X + (40 - w) / 2,
                     e.Y + (40 - h) / 2, e.Alpha / 2, halo, 0, e.Angle, scale);
    if (art == kDarkHaloArt) SetDrawBrightness(255, 255, 255);
  }
  // Guards the EffectImages index; without a valid Image only the halo is drawn.
  if (e.Image < 0 || e.Image >= kEffectImageCount) return;
  const int column = EffectImages[e.Image];
  int w = 0, h = 0;
  GetImageSize(column, &w, &h);
  // ScaleX 20 at full ramp and Phase 0 gives 20 × 1.1 × 1.0 / 100 = 0.22.
  const double scale = e.ScaleX * b * r / 100;
  // Drawn twice, once untinted and once in the record's Tint, layered additively.
  for (int tint : {0, e.Tint}) {
    SetEffectTint(tint);
    DrawImageRotated(kAdditiveBlend, e.X + (40 - w) / 2, e.Y + (40 - h) / 2, e.Alpha, column, 0,
                     e.Angle, scale);
  }
}

// Three motes a frame drifting down from the column.
void ColumnMotes(const Effect& e) {
  for (int k = 0; k < 3; k++) {
    // Lives of 10 to 12 frames if RollRandom(n) spans 0 to n−1, and scales 3 to 5 likewise.
    const int life = 10 + RollRandom(3);
    const int scale = 3 + RollRandom(3);
    const int index = SpawnDirectedSprite(0, 10, e.X, e.Y, 0, life, scale, -1);
    if (index == kNoEffect) continue;
    Effect& s = Effects[index];
    s.Image = 1;
    s.Blend = kAdditiveBlend;
    s.StartFade = 1;
    s.EndFade = 5;
    s.Layer = 2;
    s.Mirror = 0;
    s.Alpha = 220;
    s.Param2 = 150;
    s.Tint = e.Tint;
    // Jitters each mote about 10 px either side of the column's X and sends it downward.
    s.X += RollRandom(20) - 10;
    s.VelocityX = 0;
    s.VelocityY = 1 + RollRandom(3);
  }
}

// The column bursting: two flashes and sixty falling motes.
void ColumnBurst(const Effect& e) {
  const int dark = e.Param1 == kDarkHaloArt;
  ArtSprite flash;
  flash.Blend = dark ? kSubtractiveBlend : kAdditiveBlend;
  flash.Alpha = dark ? 120 : 150;
  flash.Tint = dark ? 30 : e.Tint;
  flash.Scale = 20;
  flash.Growth = 50;
  flash.FromBack = 1;
  flash.Life = 16;
  flash.StartSound = 67;
  PlaceArtSprite(e.X, e.Y, flash);
  // The same sprite is reused: the second flash takes image 137 and starts 5 frames after the
  // first.
  flash.Image = 137;
  flash.Delay = 5;
  flash.Life = 12;
  flash.StartSound = 70;
  PlaceArtSprite(e.X, e.Y, flash);
  ArtSprite mote;
  mote.Image = dark ? 137 : 68;
  mote.Delay = 13;
  mote.EndFade = 1;
  mote.Pulse = 1;
  mote.Alpha = dark ? 250 : 220;
  mote.PlainAlpha = dark ? 0 : 150;
  mote.Tint = dark ? 5 : e.Tint;
  mote.FromBack = 1;
  // Sixty motes scattered over a 220 px square around the column.
  for (int k = 0; k < 60; k++) {
    mote.Life = 8 + RollRandom(7);
    const int x = e.X - 110 + RollRandom(220);
    const int y = e.Y - 110 + RollRandom(220);
    mote.Angle = RollRandom(360);
    const int scale = 50 + RollRandom(100);
    // Dark motes are a sixth the size: a rolled 120 becomes 20.
    mote.Scale = dark ? scale / 6 : scale;
    mote.VelocityY = 3 + RollRandom(5);
    PlaceArtSprite(x, y, mote);
  }
}

// ---- 181: the gathered burst's colours

struct BurstLook {
  int Blend, Tint, Shade, Dark, Aura;
};

BurstLook BurstLookOf(int art) {
  // Dark burst: subtractive, shade 2 and always an aura; other arts are additive with shade 3, and
  // only kAuraBurstArt has an aura.
  if (art == kDarkBurstArt181) return {kSubtractiveBlend, 18, 2, 1, 1};
  return {kAdditiveBlend, 5, 3, 0, art == kAuraBurstArt};
}

// ---- 189: a sweep on every target of slot k

void SweepStrikes(int slot, int mirror) {
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, slot)) continue;
    int x = 0, y = 0;
    // Sprites are placed only when a ground point is found; the hit below is landed either way.
    if (ArtGroundPoint(BattleUnits[u].SpriteEffect, &x, &y)) {
      ArtSprite slash;
      slash.Image = 113;
      slash.LateImage1 = 114;
      slash.Life = 7;
      slash.Scale = 260;
      slash.Pulse = 1;
      slash.Alpha = 220;
      slash.Tint = 87;
      slash.StartSound = 93;
      // The two slashes are 180° apart (210 and 30, or 150 and 330 when mirrored), each varied by
      // up to 20°.
      slash.Angle = (mirror == 0 ? 210 : 150) + RollRandom(40) - 20;
      int index = PlaceArtSprite(x, y, slash);
      if (index != kNoEffect) Effects[index].SoundMode = 1;
      slash.Life = 8;
      // Only the first slash carries the sound.
      slash.StartSound = 0;
      slash.Angle = (mirror == 0 ? 30 : 330) + RollRandom(40) - 20;
      index = PlaceArtSprite(x, y, slash);
      if (index != kNoEffect) Effects[index].SoundMode = 1;
      ArtSprite flash;
      flash.Life = 8;
      flash.Scale = 30;
      flash.Growth = 50;
      flash.Alpha = 100;
      flash.Tint = 87;
      PlaceArtSprite(x, y, flash);
      flash.Life = 12;
      flash.Scale = 80;
      flash.Growth = 0;
      flash.Pulse = 1;
      flash.EndFade = 1;
      flash.Alpha = 220;
      // Two crossed flashes at random angles on the same spot.
      for (int image : {102, 137}) {
        flash.Image = image;
        flash.Angle = RandomRange(0, 359);
        PlaceArtSprite(x, y, flash);
      }
      for (int k = 0; k < 10; k++) {
        const int life = RandomRange(8, 11);
        const int index2 = SpawnDirectedSprite(2, 20, x, y, -4, life, RandomRange(100, 150), -1);
        if (index2 == kNoEffect) continue;
        Effect& s = Effects[index2];
        s.Image = 57;
        s.Blend = kAdditiveBlend;
        s.Layer = 2;
        s.StartFade = 1;
        s.EndFade = 5;
        s.Alpha = 220;
        s.Param2 = 150;
        s.Tint = 87;
      }
    }
    // Every unit holding the slot takes a kind-2 hit lasting 10 frames.
    LandArtHit(u, slot, x, y, 2, 10, -1);
  }
}

// The swing's flash; on the back swings it faces the other way, lower.
void SweepFlash(int reversed) {
  const int mirror = ActorMirror();
  ArtFlash f;
  f.Life = 6;
  f.OffsetX = mirror == 0 ? -35 : -15;
  // Reversed swings sit 10 px lower and face the other way, angle 180.
  f.OffsetY = reversed ? -5 : -15;
  f.Mirror = reversed ? 1 - mirror : mirror;
  f.Image = 51;
  f.Alpha = 220;
  f.Tint = 87;
  f.Scale = 70;
  f.Angle = reversed ? 180 : 0;
  f.Sound = 50;
  f.EndFade = 1;
  SpawnArtFlash(f);
}

// The slot 189 swings on frame t of its panel window (135-162), -1 outside.
int PanelSlot189(int t) {
  if (t < 135 || t > 162) return -1;
  // Example: t 150 falls in 148–152, so slot 2; windows cover 135–141, 142–147, 148–152 and
  // 153–162.
  return t <= 141 ? 0 : t <= 147 ? 1 : t <= 152 ? 2 : 3;
}

}  // namespace

double LightColumnRamp(int t, int d) {
  // Ramp for the first and last five frames: for d 45, t 0 and t 44 give 0.15, t 4 and t 40 give
  // 0.75, t 5 to 39 give 1.0.
  for (int k = 0; k < 5; k++) {
    if (t == k || t == d - 1 - k) return 0.15 * (k + 1);
  }
  return 1.0;
}

void UpdateArtEffect168(Effect& e) {
  // Returns before any timer step while WaitArtTurn reports 1.
  if (WaitArtTurn(50, 0, 20) == 1) return;
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  const int dark = ActionArt(e) == kDarkHaloArt;
  const int tint = dark ? 85 : 11;
  // Backdrop shaded from t 0 to 84; the special panel shows from 50 to 84.
  if (t >= 0 && t <= 84) BattleState.BackdropShade = 1;
  if (t >= 50 && t <= 84) BattleState.FocusedUnit = kSpecialPanel;
  Effect* actor = ArtBody(ActingUnitSprite);
  if (t == 0) SetActorPose(kCastingPose);
  if (t == 1) Sound(105);
  if (t >= 1 && t <= 34) SetGlow(actor, 111);
  if (t == 35) SetGlow(actor, 0);
  if (t >= 1 && t <= 50) SpawnActorAfterimage(e, tint);
  // Without an actor body, frame 25 only plays the sound.
  if (t == 25 && actor != nullptr) {
    Sound(68);
    // Column sits 5 px left of an unmirrored actor, 1 px when mirrored.
    const int x = actor->X - (actor->Mirror == 0 ? 5 : 1);
    const int index = SpawnEffectRecord(kLightColumnEffectId, 2, 0);
    if (index != kNoEffect) {
      Effect& c = Effects[index];
      // Starting at −4 gives four frames before the 169 update begins drawing.
      c.Timer = -4;
      c.Duration = 45;
      c.X = x;
      c.Y = actor->Y + 10;
      c.Image = 137;
      c.Blend = kAdditiveBlend;
      c.ScaleX = 20;
      c.Alpha = c.Param2 = 220;
      c.Tint = tint;
      c.Param1 = ActionArt(e);
    }
    ArtSprite s;
    s.Blend = dark ? kSubtractiveBlend : kAdditiveBlend;
    s.Life = 8;
    s.Pulse = 1;
    s.EndFade = 11;
    s.StartRamp = 2;
    s.Alpha = dark ? 120 : 240;
    s.Tint = dark ? 30 : 11;
    for (int i = 0; i < 16; i++) {
      s.Image = 4 + RollRandom(3);
      s.Delay = RollRandom(3);
      // Sixteen rays 22° apart, from 0 to 330.
      s.Angle = 22 * i;
      s.Scale = RandomRange(30, 50);
      PlaceArtSprite(x, actor->Y, s);
    }
  } else if (t == 25) {
    Sound(68);
  }
  // Frame 80 supports every target and frame 90 releases the art, before the record ends at 95.
  if (t == 80) SupportEveryTarget(e.ActingUnit, dark);
  if (t == 90) ReleaseArt(e, 1);
  if (t == 95) return EndRecord(e, 300);
  e.Phase = IncrementWrapped(e.Phase, 5);
  e.Cycle = IncrementWrapped(e.Cycle, 11);
  e.Timer++;
}

void UpdateArtEffect169(Effect& e) {
  // While held the column still draws but its timer, motes, burst and rise all pause.
  const int held = e.HoldMark != 0, t = e.Timer, d = e.Duration;
  if (!held && t == 0) Sound(74);
  if (!held && t == 10) Sound(69);
  if (t >= 0) DrawColumn(e, t);
  // For Duration 45, motes fall from t 6 to 34 and the burst comes at t 30.
  if (!held && t > 5 && t < d - 10) ColumnMotes(e);
  if (!held && t == d - 15) ColumnBurst(e);
  if (!held) {
    e.Timer++;
    e.Phase = IncrementWrapped(e.Phase, 1);
    // Rises 2 px a frame for t 0 to d−20: 26 frames and 52 px for Duration 45.
    if (t >= 0 && t <= d - 20) e.Y -= 2;
  }
  // Checked after the step, so a held column with Timer below d is never freed.
  if (e.Timer >= d) e.Id = 0;
}

void UpdateArtEffect177(Effect& e) {
  if (WaitArtTurn(10, 10, 20) == 1) return;
  const int t = e.Timer;
  // The pose is set before the hold check, so it holds even while HoldMark is set.
  if (t == 0) SetActorPose(kCastingPose);
  if (e.HoldMark != 0) return;
  if (t >= 0 && t <= 45) BattleState.BackdropShade = 1;
  if (t >= 10 && t <= 45) BattleState.FocusedUnit = kSpecialPanel;
  int x = 0, y = 0;
  if (t == 1) {
    Sound(71);
    if (ArtImpactPoint(ActingUnitSprite, &x, &y)) {
      ArtSprite ring;
      ring.Image = 154;
      ring.Life = 6;
      ring.Scale = 300;
      // Six rings shrinking from 300 to 100, started one frame apart, then a flash at frame 9.
      ring.TargetScale = 100;
      ring.Growth = 10;
      ring.Curve = 12;
      ring.EndFade = 99;
      ring.Alpha = 50;
      ring.Tint = 14;
      ring.FromBack = 1;
      for (int i = 0; i < 6; i++) {
        ring.Delay = i;
        PlaceArtSprite(x, y, ring);
      }
      ArtSprite flash;
      flash.Delay = 9;
      flash.Life = 8;
      flash.Scale = 50;
      flash.Growth = 10;
      flash.Alpha = 150;
      flash.Tint = 14;
      flash.FromBack = 1;
      PlaceArtSprite(x, y, flash);
    }
  }
  if (t == 20) {
    // Pillars sit left or right by the actor's side: units 1 to 6 use x 268.
    const int base = e.ActingUnit <= 6 ? 268 : 480;
    const int pillars[3][2] = {{base, 342}, {base - 40, 312}, {base + 40, 312}};
    for (int j = 0; j < 3; j++) {
      const int px = pillars[j][0], py = pillars[j][1];
      ArtSprite s;
      s.Image = 153;
      s.Growth = 5;
      s.Pulse = 1;
      s.EndFade = 5;
      s.Alpha = 100;
      s.PlainAlpha = 60;
      s.Tint = 14;
      s.FromBack = 1;
      for (int i = 0; i < 20; i++) {
        // Stacked 20 px up; higher pieces start later and live shorter: the top one (i 19) starts
        // at frame 9 and lives 1 frame.
        s.Delay = i / 2;
        s.Life = 20 - i;
        s.Angle = RandomRange(0, 359);
        s.Scale = 150 + RollRandom(30);
        // Only the first piece of the first pillar carries the sound.
        s.StartSound = j == 0 && i == 0 ? 111 : 0;
        PlaceArtSprite(px, py - 20 * i, s);
      }
      ArtSprite f;
      f.Image = 63;
      f.Growth = 40;
      f.Alpha = 100;
      f.FromBack = 1;
      for (int i = 0; i < 14; i++) {
        f.Delay = i;
        f.Life = 6 + RollRandom(3);
        const int fx = px - 30 + RollRandom(60);
        const int fy = py - 20 + RollRandom(40);
        f.Angle = RandomRange(0, 359);
        f.Scale = 100 + RollRandom(30);
        PlaceArtSprite(fx, fy, f);
      }
    }
    // Slot 0 targets are thrown up for 10 frames; their reactions get step 35.
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      x = y = 0;
      ArtGroundPoint(BattleUnits[u].SpriteEffect, &x, &y);
      ThrowUp(u, 0, x, y, 10, 35);
    }
  }
  if (t == 45) {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      // Any unit holding at least one of slots 0 to 5 gets pose 1, set once thanks to the break.
      for (int s = 0; s < 6; s++) {
        if (!IsArtTargetSlot(u, s)) continue;
        if (Effect* body = ArtBody(BattleUnits[u].SpriteEffect)) BodyPose(*body) = 1;
        break;
      }
    }
    ReleaseArt(e, 1);
  }
  if (t == 50) return EndRecord(e, 300);
  e.Timer++;
}

void UpdateArtEffect181(Effect& e) {
  if (WaitArtTurn(18, 0, 20) == 1) return;
  if (e.HoldMark != 0) return;
  const int t = e.Timer;
  // Look is worked out each frame, but only frame 0 copies its tint and blend into the record.
  const BurstLook look = BurstLookOf(ActionArt(e));
  if (t == 0) {
    e.Tint = look.Tint;
    e.Blend = look.Blend;
  }
  if (t == 1) SetActorPose(kCastingPose);
  // The aura comes at frame 2 only for arts whose look has Aura set.
  if (t == 2 && look.Aura) SpawnCastingAura(look.Dark ? 1000 : 5, 100);
  if (t >= 18 && t <= 89) BattleState.FocusedUnit = kSpecialPanel;
  if (t >= 20 && t <= 89) BattleState.BackdropShade = look.Shade;
  const int px = e.ActingUnit <= 6 ? 288 : 480, py = 292;
  // Every sprite in the record's colours; the dark one fainter.
  ArtSprite s;
  s.Blend = e.Blend;
  s.Tint = e.Tint;
  // A dark look overrides the given alpha with 60 and plain alpha 120.
  auto alpha = [&](int given) {
    s.Alpha = look.Dark ? 60 : given;
    s.PlainAlpha = look.Dark ? 120 : given;
  };
  if (t == 20) {
    Sound(105);
    s.Image = 91;
    s.Life = 55;
    s.Scale = 80;
    s.StartRamp = 2;
    s.Pulse = 1;
    alpha(250);
    PlaceArtSprite(px, py, s);
    s.Image = 0;
    s.Scale = 150;
    alpha(100);
    PlaceArtSprite(px, py, s);
  }
  if (t >= 20 && t <= 39) {
    for (int k = 0; k < 10; k++) {
      const int scale = 150 + RollRandom(50);
      const int index = SpawnDirectedSprite(1, 30, px, py, 0, 15, scale, -1);
      if (index == kNoEffect) continue;
      Effect& d = Effects[index];
      // Streaks are flattened to a quarter height: scale 180 gives ScaleY 45.
      d.ScaleY = scale / 4;
      d.Image = 121;
      d.Blend = e.Blend;
      d.Tint = e.Tint;
      d.ScaleRate = 10;
      d.StartFade = 1;
      d.ScaleCurve = 12;
      d.Param3 = 1;
      d.Layer = 2;
      d.Mirror = 0;
      d.Alpha = look.Dark ? 60 : 240;
      d.Param2 = look.Dark ? 120 : 240;
    }
  }
  if (t == 50) {
    Sound(69);
    s.Life = 30;
    s.Pulse = 1;
    s.EndFade = 11;
    s.StartRamp = 2;
    alpha(240);
    for (int i = 0; i < 16; i++) {
      s.Image = 4 + RollRandom(3);
      s.Delay = RollRandom(3);
      s.Angle = 22 * i;
      s.Scale = RandomRange(70, 90);
      PlaceArtSprite(px, py, s);
    }
  }
  if (t == 60) {
    s.Image = 137;
    s.Delay = 5;
    s.Life = 25;
    s.Scale = 80;
    s.Growth = 80;
    s.StartSound = 106;
    // Frame 60 sets its alphas directly, so the dark flash is brighter (160/200) than through the
    // lambda.
    s.Alpha = look.Dark ? 160 : 250;
    s.PlainAlpha = look.Dark ? 200 : 250;
    PlaceArtSprite(px, py, s);
    for (int k = 0; k < 30; k++) {
      const int delay = RollRandom(1);
      const int index = SpawnDirectedSprite(2, 30, px, py, -delay, 16, 10 + RollRandom(10), -1);
      if (index == kNoEffect) continue;
      Effect& d = Effects[index];
      d.Image = 137;
      d.Blend = e.Blend;
      d.Tint = e.Tint;
      d.ScaleRate = 10;
      d.ScaleCurve = 12;
      d.Param3 = 1;
      d.EndFade = 1;
      d.Layer = 2;
      d.Alpha = look.Dark ? 60 : 240;
      d.Param2 = look.Dark ? 120 : 240;
    }
  }
  // Eight frames of afterimages fading from alpha 150 at t 65 down to 80 at t 72.
  if (t >= 65 && t <= 72) SpawnEnemyAfterimages(e.ActingUnit, 150 - 10 * (t - 65), 2, 0);
  if (t == 66) {
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      if (!IsArtTargetSlot(u, 0)) continue;
      int x = 0, y = 0;
      ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
      // Thrown up for 20 frames; step 0 keeps each reaction's EndFade.
      ThrowUp(u, 0, x, y, 20, 0);
    }
  }
  if (t == 90) ReleaseArt(e, 1);
  if (t == 95) return EndRecord(e, 300);
  e.Phase = IncrementWrapped(e.Phase, 2);
  e.Timer++;
}

void UpdateArtEffect189(Effect& e) {
  if (WaitArtTurn(135, 0, 20) == 1) return;
  Effect* actor = ArtBody(ActingUnitSprite);
  const Effect* target = ArtBody(TargetUnitSprite);
  if (target != nullptr) {
    // Moves toward a spot 100 px in front of the target on its facing side at y 292, or back to
    // the actor without a target.
    ApproachArtPoint(e, target->X + (target->Mirror == 0 ? -100 : 100), 292);
  } else if (actor != nullptr) {
    ApproachArtPoint(e, actor->X, actor->Y);
  }
  const int t = e.Timer;
  const int slot = PanelSlot189(t);
  // Focus goes to the first unit holding the current swing's slot, as 80 plus its number.
  if (slot >= 0) {
    const int u = FirstTargetOfSlot(slot);
    if (u > 0) BattleState.FocusedUnit = 80 + u;
  }
  // Approach and focus run above this check, so they continue while held.
  if (e.HoldMark != 0) return;
  if (t == 101) Sound(52);
  if (t == 110) Sound(105);
  if (t == 130) Sound(71);
  if (t >= 100 && t <= 162) {
    BattleState.BackdropShade = 1;
    SetGlow(actor, 186);
  }
  if (t >= 163) {
    BattleState.BackdropShade = 0;
    SetGlow(actor, 0);
  }
  // The body's steps: back 5 before each swing, forward 10 on it.
  static constexpr int kSteps[][3] = {{101, 0, 25},   {132, 5, 10},   {134, -10, 11},
                                      {138, 5, 12},   {142, -10, 13}, {146, 5, 14},
                                      {148, -10, 15}, {150, 5, 9},    {153, -10, 13}};
  // Each row is frame, distance for MoveActorBack, pose.
  for (const auto& step : kSteps) {
    if (t != step[0]) continue;
    MoveActorBack(step[1]);
    SetActorPose(step[2]);
  }
  // Frames 151 and 152 override the table's poses and each advance the actor's Mirror.
  if (t == 151 || t == 152) {
    SetActorPose(t == 151 ? 12 : 9);
    if (actor != nullptr) actor->Mirror = IncrementWrapped(actor->Mirror, 1);
  }
  if (t >= 101 && t <= 153) SpawnActorAfterimage(e, 87);
  // Called on every unheld frame, whatever the timer.
  SpawnRadialSparkBurst(e, 110, 15, 87);
  // Four swings hit slots 0 to 3 in turn; 142 and 153 are the reversed ones.
  if (t == 134 || t == 142 || t == 148 || t == 153) {
    SweepFlash(t == 142 || t == 153);
    // ActorMirror is read after frames 151–152 change Mirror, so the last swing's slashes follow
    // the new facing.
    SweepStrikes(t == 134 ? 0 : t == 142 ? 1 : t == 148 ? 2 : 3, ActorMirror());
  }
  if (t == 163) ReleaseArt(e, 1);
  if (t == 168) return EndRecord(e, 250);
  // Phase and Cycle advance only after frame 105.
  if (t > 105) {
    e.Phase = IncrementWrapped(e.Phase, 5);
    e.Cycle = IncrementWrapped(e.Cycle, 11);
  }
  e.Timer++;
}
