/*
 * Per-frame updaters for close-range and weapon arts, each scripted on the effect's Timer:
 * WaitArtTurn gates the start, DashApproach walks the actor up to the target, and fixed timer
 * values pose the actor, place sprites through PlaceArtSprite, land slot 0 and call ReleaseArt.
 * Most steps run only while HoldMark is 0, while a few checks sit outside that test so they fire
 * on held frames too. AdvanceArt then moves the timer on, except in 199, which counts its own
 * Timer and Phase and clears Id itself. The beam art takes its colours from a table keyed by the
 * art in the target unit's first hit record.
 */
#include "effects/arts/weapon_dash_arts.h"

#include "effects/arts/art_parts.h"
#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/strike_sparks.h"
#include "effects/unit_body.h"
#include "effects/weapon_shots.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/master_data.h"
#include "platform/platform.h"

namespace {

// Stored in BattleState.FocusedUnit in place of a unit during the main frames of 205, 207 and 208.
constexpr int kSpecialPanel = 99;
// Short aliases for the two blend modes that the beam colour table and the sprites use.
constexpr int kAdd = kAdditiveBlend;
constexpr int kSub = kSubtractiveBlend;

// Every sound in this file goes through here, with Settings.SoundOff passed as the third argument.
void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// A landed slot 0 shows its conditions and its reaction (motion, frames and,
// when above 0, glow and flash timing) and is applied; otherwise the miss
// display with dodge.
void DashHit(int unit, int x, int y, int motion, int duration, int dodge, int glow = 0,
             int flashTiming = 0) {
  int reaction = kNoEffect;
  // The reaction is tuned only when the hit landed and LandArtHit handed back a valid effect
  // index. A miss or a failed spawn returns with nothing changed.
  if (!LandArtHit(unit, 0, x, y, 0, 0, dodge, &reaction) || !IsEffectIndex(reaction)) return;
  Effect& r = Effects[reaction];
  r.Param1 = motion;
  // Zero or negative arguments keep what the reaction was spawned with, but motion is always
  // written. For example, 198 passes motion 1 for 17 frames and leaves glow and flash timing
  // alone.
  if (duration > 0) r.Duration = duration;
  if (glow > 0) r.Param2 = glow;
  if (flashTiming > 0) r.Param3 = flashTiming;
}

// Slot 0 of every target unit at its area point.
void DashHitEveryTarget(int motion, int duration, int dodge) {
  // The unit range is inclusive at both ends. A unit with no slot-0 target gets no DashHit call at
  // all, so it shows neither a hit nor a miss.
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    if (!IsArtTargetSlot(u, 0)) continue;
    int x = 0, y = 0;
    // Each unit is hit at its own area point, so spread targets each take the hit where they
    // stand.
    ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
    DashHit(u, x, y, motion, duration, dodge);
  }
}

// The walk of frames 0-99 at speed to the point before the target by its
// facing (near when it faces larger x, far otherwise); on arrival the walked
// kinds that drop set the body 1 px down.
void DashApproach(Effect& e, int far, int near, int y, int speed, int drop) {
  Effect* target = ArtBody(TargetUnitSprite);
  Effect* actor = ArtBody(ActingUnitSprite);
  // With no target body the walk aims at the actor's own position, so it goes nowhere. With
  // neither body, nothing is walked.
  if (target == nullptr) {
    if (actor != nullptr) ApproachArtPoint(e, actor->X, actor->Y, speed);
    return;
  }
  // Example for 198 (far = near = 80): a target at X 300 with Mirror 1 is approached at X 380, and
  // one with any other Mirror at X 220.
  const int x = target->Mirror == 1 ? target->X + near : target->X - far;
  if (ApproachArtPoint(e, x, y != 0 ? y : target->Y + 1, speed) && drop && actor != nullptr) {
    actor->Y += 1;
  }
}

// Each caller jumps past its last scripted step. 198, 205, 207 and 208 jump to 200 and pass 199 to
// AdvanceArt, 211 jumps to 300 against 299, and 199 jumps to 250 against its own test above 249.
void EndWithJump(Effect& e, int jumpTo) { e.Timer = jumpTo; }

}  // namespace

// ---- 198: the crescent behind the actor

void UpdateArtEffect198(Effect& e) {
  // Returning on 1 skips the whole frame, including the walk and AdvanceArt.
  if (WaitArtTurn(110, 0, 25) == 1) return;
  DashApproach(e, 80, 80, 292, 25, 1);
  const int t = e.Timer;
  if (t == 130) ReleaseArt(e, 0);  // also while held
  if (e.HoldMark == 0) {
    Effect* actor = ArtBody(ActingUnitSprite);
    // Steps 100 to 110 are a back step and pose, the swing sound, two more back steps around a
    // turn, then the strike at 110, which turns the actor back.
    if (t == 100) {
      MoveActorBack(10);
      SetActorPose(12);
    }
    if (t == 101) Sound(52);
    if (t == 108) {
      MoveActorBack(10);
      TurnActor();
    }
    if (t == 109) {
      SetActorPose(9);
      MoveActorBack(10);  // backward along the new facing: toward the target
    }
    if (t >= 109 && t <= 130) FocusActorPanel();
    if (t == 109 && actor != nullptr) {
      const int right = actor->Mirror == 1;
      // x0 is the centre of a 40 px cell holding the body, moved 60 px to one side by Mirror.
      // yBase lies 50 px below the body's centred shadow line.
      const int x0 = actor->X + (40 - BodyWidth(*actor)) / 2 + (right ? -60 : 60);
      const int yBase = BodyShadowY(*actor) + (40 - BodyHeight(*actor)) / 2 + 50;
      for (int i = 0; i < 12; i++) {
        // A crescent whose ends bend away from the actor.
        int dx = 0;
        // Worked offsets: i 0..3 give 30, 20, 10, 0; i 4..7 stay 0; i 8..11 give 0, 12, 24, 36.
        // Each sprite sits 12 px above the last, so the twelve span 132 px.
        if (i < 4) dx = 30 - 10 * i;
        if (i >= 8) dx = 12 * i - 96;
        ArtSprite s;
        s.Image = 91;
        s.Blend = kSub;
        // Delay i / 4 lights the crescent in three groups of four on frames 0, 1 and 2. Scale
        // grows from 40 to 84 along it, and only the first sprite plays sound 112.
        s.Delay = i / 4;
        s.Life = 6;
        s.Angle = RollRandom(360);
        s.Scale = 40 + 4 * i;
        s.Growth = 1;
        s.EndFade = 6;
        s.Alpha = 100;
        s.StartSound = i == 0 ? 112 : 0;
        PlaceArtSprite(right ? x0 + dx : x0 - dx, yBase - 12 * i, s);
      }
    }
    if (t == 110) {
      TurnActor();
      MoveActorBack(-20);
      SetActorPose(13);
      // Every slot-0 target gets DashHit, which handles a miss itself. Only landed slots also get
      // the flash and the puff.
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        if (!IsArtTargetSlot(u, 0)) continue;
        int x = 0, y = 0;
        ArtAreaPoint(BattleUnits[u].SpriteEffect, &x, &y);
        if (IsLandedSlot(u, 0)) {
          ArtSprite flash;
          flash.Image = 54;
          flash.LateImage1 = 55;
          flash.LateImage2 = 56;
          flash.Life = 10;
          // The slash leans to 330 or 30 degrees depending on the actor's Mirror.
          flash.Angle = ActorMirror() == 1 ? 330 : 30;
          flash.Scale = 40;
          flash.Growth = 20;
          flash.EndFade = 1;
          flash.Alpha = 220;
          flash.Tint = 25;
          flash.StartSound = 91;
          PlaceArtSprite(x, y, flash);
          ArtSprite puff;
          puff.Blend = kSub;
          puff.Life = 10;
          puff.Angle = RandomRange(0, 359);
          puff.Scale = RandomRange(50, 60);
          puff.Growth = 50;
          puff.Alpha = 30;
          puff.Tint = 28;
          PlaceArtSprite(x, y, puff);
        }
        DashHit(u, x, y, 1, 17, -1);
      }
    }
    if (t == 135) EndWithJump(e, 200);
  }
  // This runs on held frames too, after the ReleaseArt check above.
  AdvanceArt(e, 3, 199);
}

// ---- 199: the dark bolt from above

void UpdateArtEffect199(Effect& e) {
  if (WaitArtTurn(110, 0, 20) == 1) return;
  DashApproach(e, 80, 80, 292, 25, 1);
  const int t = e.Timer;
  if (t >= 110 && t <= 124) FocusActorPanel();  // also while held
  if (e.HoldMark == 0) {
    Effect* target = ArtBody(TargetUnitSprite);
    if (t == 101) {
      Sound(52);
      MoveActorBack(5);
      SetActorPose(10);
    }
    // The shade is written every frame from 110 to 124, so it stays at 2 across the strike.
    if (t >= 110 && t <= 124) BattleState.BackdropShade = 2;
    if (t == 110) {
      MoveActorBack(-10);
      SetActorPose(11);
    }
    if (t == 111) Sound(94);
    if (t == 110 && target != nullptr) {
      const int x = target->X + (40 - BodyWidth(*target)) / 2 - 6;
      ArtSprite bolt;
      bolt.Image = 116;
      bolt.LateImage1 = 117;
      bolt.LateImage2 = 118;
      bolt.Blend = kSub;
      bolt.Life = 10;
      bolt.Angle = 90;
      bolt.Scale = 150;
      bolt.Alpha = 240;
      bolt.PlainAlpha = 150;
      bolt.Tint = 20;
      bolt.StartSound = 91;
      PlaceArtSprite(x, -48, bolt);
      ArtSprite ground;
      ground.Image = 115;
      ground.Blend = kSub;
      ground.Life = 10;
      ground.Scale = 80;
      ground.Growth = 40;
      ground.Alpha = 240;
      ground.PlainAlpha = 150;
      ground.Tint = 20;
      PlaceArtSprite(x, 292, ground);
      // Five rings start one per frame through Delay 0 to 4, each with its growth rolled between
      // 60 and 70.
      for (int i = 0; i < 5; i++) {
        ArtSprite ring;
        ring.Image = 119;
        ring.Blend = kSub;
        ring.Delay = i;
        ring.Life = 8;
        ring.Scale = 60;
        ring.Growth = RandomRange(60, 70);
        ring.Alpha = 240;
        ring.PlainAlpha = 50;
        ring.Tint = 20;
        PlaceArtSprite(x, 312, ring);
      }
      for (int k = 0; k < 16; k++) {
        ArtSprite shard;
        // Even k draws image 3 plus a roll, odd k image 6 plus a roll. Angles step by 23 degrees
        // from 0 to 345, so the 16 shards fan out all round.
        shard.Image = k % 2 == 0 ? 3 + RollRandom(3) : 6 + RollRandom(2);
        shard.Blend = kSub;
        shard.Delay = 1 + RollRandom(3);
        shard.Life = 8;
        shard.Angle = 23 * k;
        shard.Scale = 40;
        shard.Growth = 10 + RollRandom(4);
        shard.Pulse = 1;
        shard.EndFade = 11;
        // PlainAlpha is a quarter of the rolled alpha; for example, 240 gives 60.
        shard.Alpha = 200 + RandomRange(0, 50);
        shard.PlainAlpha = shard.Alpha / 4;
        shard.Tint = 20;
        PlaceArtSprite(x, 292, shard);
      }
    }
    // The hit lands two frames after the bolt appears, on every slot-0 target, with motion 1 for
    // 17 frames.
    if (t == 112) DashHitEveryTarget(1, 17, -1);
    if (t == 125) ReleaseArt(e, 1);
    // Frame 130 jumps to 250, the increment below makes that 251, and the end test clears Id in
    // the same frame.
    if (t == 130) EndWithJump(e, 250);
    // The beat stays 0 through the walk (pose 2 throughout) and cycles
    // 0..5 from the strike on.
    if (e.Timer >= 107) e.Phase = IncrementWrapped(e.Phase, 5);
    e.Timer++;
  }
  // This end test stands in for AdvanceArt, which 199 does not call.
  if (e.Timer > 249) e.Id = 0;
}

// ---- 205: the charged beam

namespace {

// clang-format off
constexpr BeamColourSet kBeamColours[] = {
    {207, 105, {kAdd, 250, 50, 5}, {kAdd, 240, 240, 5}, {kAdd, 250, 100, 5}, {kAdd, 150, 100, 5}, {kAdd, 200, 50, 5}, 0, 97},
    {208, 115, {kAdd, 250, 50, 15}, {kAdd, 240, 240, 15}, {kAdd, 250, 100, 15}, {kAdd, 150, 100, 15}, {kAdd, 200, 50, 15}, 0, 121},
    {209, 110, {kAdd, 250, 50, 10}, {kAdd, 240, 240, 10}, {kAdd, 250, 100, 10}, {kAdd, 150, 100, 10}, {kAdd, 60, 30, 10}, 1, 113},
    {210, 100, {kAdd, 120, 120, 0}, {kAdd, 240, 240, 0}, {kAdd, 200, 200, 0}, {kAdd, 150, 150, 0}, {kAdd, 50, 50, 0}, 1, 103},
    {211, 125, {kSub, 100, 0, 28}, {kSub, 150, 30, 28}, {kSub, 150, 30, 28}, {kSub, 50, 10, 28}, {kSub, 150, 30, 28}, 0, 97},
    {220, 125, {kAdd, 250, 60, 25}, {kAdd, 240, 240, 25}, {kAdd, 250, 100, 25}, {kAdd, 150, 100, 25}, {kAdd, 200, 50, 25}, 0, 97},
    {221, 176, {kAdd, 250, 60, 76}, {kAdd, 240, 240, 76}, {kAdd, 250, 100, 76}, {kAdd, 150, 100, 76}, {kAdd, 200, 50, 76}, 0, 97},
};
// clang-format on

void Colour(ArtSprite& s, const BeamColour& c) {
  s.Blend = c.Blend;
  s.Alpha = c.Alpha;
  s.PlainAlpha = c.PlainAlpha;
  s.Tint = c.Tint;
}

}  // namespace

// A linear search that returns the first entry whose Art matches.
BeamColourSet BeamColoursOf(int art) {
  for (const BeamColourSet& set : kBeamColours) {
    if (set.Art == art) return set;
  }
  // An art missing from the table gets alpha 0 in every part, with no glow, no stream and sound 0.
  // This includes art 0, which 205 uses when the target unit is out of range.
  const BeamColour none = {kAdd, 0, 0, 0};
  return BeamColourSet{art, 0, none, none, none, none, none, 0, 0};
}

void UpdateArtEffect205(Effect& e) {
  if (WaitArtTurn(105, 0, 20) == 1) return;
  DashApproach(e, 240, 180, 292, 25, 1);
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    Effect* actor = ArtBody(ActingUnitSprite);
    // The first hit record is read only for a TargetUnit inside the art-unit range. Any other unit
    // gives art 0 and so the invisible set.
    const int art = e.TargetUnit >= kFirstArtUnit && e.TargetUnit <= kLastArtUnit
                        ? HitRecords[e.TargetUnit][0].Art
                        : 0;
    const BeamColourSet set = BeamColoursOf(art);
    // From 100 to 134, art 211 shades the backdrop to 2 and every other art to 1.
    if (t >= 100 && t <= 134) BattleState.BackdropShade = art == 211 ? 2 : 1;
    if (t >= 112 && t <= 134) BattleState.FocusedUnit = kSpecialPanel;
    if (t == 100) SetActorPose(2);
    const int right = ActorMirror() == 1;
    // The hand point lies 15 px right of the actor's X when Mirror is 1 and 20 px left otherwise,
    // 4 px above its Y. Both coordinates are 0 without an actor body.
    const int hx = actor != nullptr ? actor->X + (right ? 15 : -20) : 0;
    const int hy = actor != nullptr ? actor->Y - 4 : 0;
    if (t == 105 && actor != nullptr) {
      // The body glow set here stays until step 135 clears it.
      BodyGlow(*actor) = set.Glow;
      Sound(69);
      ArtSprite glow;
      glow.Life = 15;
      glow.Scale = 80;
      glow.StartRamp = 2;
      glow.Pulse = 1;
      Colour(glow, set.GlowSprite);
      PlaceArtSprite(hx, hy, glow);
      ArtSprite ring;
      ring.Image = 91;
      ring.Life = 15;
      ring.Scale = 60;
      ring.StartRamp = 2;
      ring.Pulse = 1;
      ring.EndFade = 1;
      Colour(ring, set.Ring);
      PlaceArtSprite(hx, hy, ring);
      for (int k = 0; k < 12; k++) {
        ArtSprite spark;
        // Half the sparks, on a roll, take image 6 plus a roll and the rest image 4 plus a roll.
        // Each grows from a small scale toward at least 60, in the set's spark colours.
        spark.Image = RollRandom(100) < 50 ? 6 + RollRandom(2) : 4 + RollRandom(3);
        spark.Life = RandomRange(10, 12);
        spark.Angle = RollRandom(360);
        spark.Scale = RandomRange(5, 10);
        spark.TargetScale = 60 + RollRandom(20);
        spark.Growth = 10;
        spark.StartRamp = 7;
        spark.Curve = 13;
        spark.Pulse = 1;
        spark.EndFade = 1;
        spark.Spin = RandomRange(5, 10);
        Colour(spark, set.Sparks);
        PlaceArtSprite(hx, hy, spark);
      }
    }
    if (t == 116 && actor != nullptr) {
      // For arts 209 and 210, which the table also marks as streams, the bolt uses images 73/75 at
      // angle 0. Every other art uses 140/141 turned to 270.
      const int stream = art == 209 || art == 210;
      ArtSprite bolt;
      bolt.Image = stream ? 73 : 140;
      bolt.LateImage1 = stream ? 75 : 141;
      bolt.Life = 8;
      bolt.Mirror = actor->Mirror;
      bolt.Angle = stream ? 0 : 270;
      bolt.Scale = 30;
      bolt.Growth = 30;
      Colour(bolt, set.Bolt);
      PlaceArtSprite(hx, hy, bolt);
      const int forward = right ? 1 : -1;
      for (int j = 0; j < 20; j++) {
        ArtSprite beam;
        // Delay j / 3 releases the 20 pieces over frames 0 to 6, three per frame except two on the
        // last. Only piece 0 plays the set's beam sound.
        beam.Delay = j / 3;
        beam.Life = 12;
        beam.Pulse = 1;
        beam.StartSound = j == 0 ? set.BeamSound : 0;
        // In a stream, every piece starts 10 px behind the hand with VelocityX 25 toward the
        // facing side. Otherwise the pieces stand in a row 15 px apart, the last 285 px from the
        // hand, with scales from 60 to 345.
        if (set.Stream) {
          beam.Image = 137;
          beam.Scale = 10;
          beam.TargetScale = 20;
          beam.Growth = 50;
          beam.StartRamp = 1;
          beam.VelocityX = 25 * forward;
          Colour(beam, set.Beam);
          PlaceArtSprite(hx - 10 * forward, hy, beam);
        } else {
          beam.Image = 153;
          const int y = hy + RollRandom(40) - 20;
          beam.Angle = RollRandom(360);
          beam.Scale = 60 + 15 * j;
          beam.EndFade = 6;
          Colour(beam, set.Beam);
          PlaceArtSprite(hx + 15 * j * forward, y, beam);
        }
      }
    }
    // Four frames after the beam starts, every slot-0 target takes motion 0 for 20 frames.
    if (t == 120) DashHitEveryTarget(0, 20, -1);
    if (t == 135) {
      if (actor != nullptr) BodyGlow(*actor) = 0;
      ReleaseArt(e, 1);
    }
    if (t == 140) EndWithJump(e, 200);
  }
  AdvanceArt(e, 3, 199);
}

// ---- 206: a blow where the actor stands

void UpdateArtEffect206(Effect& e) {
  if (WaitArtTurn(0, 12, 10) == 1) return;
  if (e.Timer == 110) ReleaseArt(e, 0);  // also while held
  if (e.HoldMark == 0) {
    Effect* actor = ArtBody(ActingUnitSprite);
    // Timer 0 is set to 100, and because t is read afterwards, step 100 runs in the same frame.
    // The actor is turned toward the target, except when both share an X, where it keeps its
    // Mirror.
    if (e.Timer == 0) {
      e.Timer = 100;
      Effect* target = ArtBody(TargetUnitSprite);
      if (actor != nullptr && target != nullptr && target->X != actor->X) {
        actor->Mirror = target->X > actor->X ? 1 : 0;
      }
    }
    const int t = e.Timer;
    const int weapon = UnitWeaponItem(e.ActingUnit);
    // Type 0 stands for no weapon. Types 1 to 3, 4 and 7 get their own sparks below, type 4 also
    // its own swing sound, and any other type gets no spark.
    const int type = weapon > 0 ? ItemDefinitions[weapon].Type : 0;
    if (t == 100) {
      SetActorPose(29);
      MoveActorBack(5);
    }
    if (t == 101) {
      Sound(52);
      SetActorPose(32);
    }
    if (t == 103) {
      SetActorPose(33);
      MoveActorBack(-10);
      ArtFlash f;
      f.Life = 8;
      f.OffsetX = ActorMirror() == 1 ? -15 : -50;
      f.Mirror = ActorMirror();
      f.Image = 131;
      f.Tint = 76;
      f.Scale = 80;
      f.Angle = 70;
      f.Sound = type == 4 ? 82 : 50;
      f.EndFade = 1;
      SpawnArtFlash(f);
    }
    if (t == 105) {
      int x = 0, y = 0;
      ArtStrikePoint(TargetUnitSprite, &x, &y);
      if (IsLandedSlot(e.TargetUnit, 0)) {
        const int angle = ActorMirror() == 1 ? 10 : 350;
        // The sparks appear only for a landed slot, but LandArtHit below runs either way.
        if (type >= 1 && type <= 3) SpawnHitSparkBurst(x, y, 70, -1, 8, 76, angle, 0);
        if (type == 4) {
          const int flash = SpawnStrikeSpark039(x, y, 30, -1, 8, 76, angle, 0);
          if (IsEffectIndex(flash)) Effects[flash].StartSound = 84;
        }
        if (type == 7) {
          const int flash = SpawnStrikeSpark043(x, y, 40, -1, 8, 76, 0, 0);
          if (IsEffectIndex(flash)) Effects[flash].StartSound = 85;
        }
      }
      LandArtHit(e.TargetUnit, 0, x, y, 0, 0, -1);
    }
  }
  AdvanceArt(e, 3, 114);
}

// ---- 207 and 208: the weapon throw and the shot carry slot 0

void UpdateArtEffect207(Effect& e) {
  if (WaitArtTurn(6, 16, 20) == 1) return;
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    if (t >= 6 && t <= 14) BattleState.FocusedUnit = kSpecialPanel;
    // With no record for the throw the slot is applied at once.
    if (t == 0) SpawnBowShot(6, 1, 0, -1);
    if (t == 15) {
      // At 15 the body's hand image is cleared, so the thrown weapon no longer shows in the hand.
      if (Effect* actor = ArtBody(ActingUnitSprite)) BodyHandImage(*actor) = 0;
    }
    // The battle goes on only once the arrow has landed its slot: a long
    // flight holds the release, and the timer at 20, until it has.
    if (t >= 15 && e.WaitClass != 0 && !ShotInFlight(e.ActingUnit)) ReleaseArt(e, 0);
    if (t == 20 && e.WaitClass != 0) return;
    if (t == 20) EndWithJump(e, 200);
  }
  AdvanceArt(e, 3, 199);
}

void UpdateArtEffect208(Effect& e) {
  if (WaitArtTurn(0, 0, 20) == 1) return;
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    if (t >= 4 && t <= 14) BattleState.FocusedUnit = kSpecialPanel;
    // With no record for the shot the slot is applied at once.
    if (t == 0) SpawnJabStrike(6, 70, 25, 1, 0, 0, 0);
    // Unlike 207, the release here does not wait on the shot; it comes at 15 unconditionally.
    if (t == 15) ReleaseArt(e, 0);
    if (t == 20) EndWithJump(e, 200);
  }
  AdvanceArt(e, 3, 199);
}

// ---- 211: a thrust, the glowing shake, then the hit

void UpdateArtEffect211(Effect& e) {
  if (WaitArtTurn(100, 115, 10) == 1) return;
  // With y 0 and drop 0, the walk stops 40 px from the target on the side set by its Mirror, at
  // the target's Y plus 1, with no 1 px drop.
  DashApproach(e, 40, 40, 0, 30, 0);
  if (e.HoldMark == 0) {
    const int t = e.Timer;
    Effect* target = ArtBody(TargetUnitSprite);
    // Whether slot 0 landed is read every frame. It decides both the two-stage hit and the miss at
    // 105.
    const int hit = IsLandedSlot(e.TargetUnit, 0);
    if (t == 100) {
      SetActorPose(26);
      MoveActorBack(5);
    }
    if (t == 101) Sound(87);
    if (t == 103) {
      SetActorPose(27);
      // A negative back step moves the actor 30 px the other way, forming the thrust.
      MoveActorBack(-30);
    }
    if (t == 105 && hit) {
      // The spark point sits 1 px right of the target X when its Mirror is 1, and 5 px left
      // otherwise. Without a target body it falls to 0, 0.
      const int x = target != nullptr ? target->X + (target->Mirror == 1 ? 1 : -5) : 0;
      const int y = target != nullptr ? target->Y : 0;
      for (int i = 0; i < 14; i++) {
        ArtSprite spark;
        spark.Image = 1;
        // Each delay is a RollRandom(3) roll plus i / 2, which runs from 0 to 6. Each spark lands
        // within a 12 px square around the point.
        spark.Delay = RollRandom(3) + i / 2;
        spark.Life = 6 + RollRandom(3);
        const int sx = x + RollRandom(12) - 6;
        const int sy = y + RollRandom(12) - 6;
        spark.Angle = RandomRange(0, 359);
        spark.Scale = 3 + RollRandom(5);
        spark.Growth = 5;
        spark.EndFade = 5;
        spark.Alpha = 250;
        spark.PlainAlpha = 20;
        spark.Tint = 5;
        spark.StartSound = i == 0 ? 123 : 0;
        PlaceArtSprite(sx, sy, spark);
      }
      // The glowing shake shows the hit without applying it.
      const int shake = SpawnTargetReaction(e.TargetUnit, 0, x, y, 1);
      if (IsEffectIndex(shake)) {
        // Duration 15 spans frames 105 to 120, where the real hit is applied.
        Effects[shake].Param1 = 2;
        Effects[shake].Duration = 15;
        Effects[shake].Param3 = 2;
        Effects[shake].Param2 = 105;
      }
    }
    if (t == 105 && !hit) SpawnMissEffect(e.TargetUnit, -1, 0, 0, 0);
    // A miss was already shown at 105, so only a landed slot is applied here.
    if (t == 120 && hit) {
      int x = 0, y = 0;
      ArtStrikePoint(TargetUnitSprite, &x, &y);
      LandArtHit(e.TargetUnit, 0, x, y, 0, 0, -1);
    }
    if (t == 125) ReleaseArt(e, 0);
    if (t == 130) EndWithJump(e, 300);
  }
  AdvanceArt(e, 3, 299);
}

// ---- 213: an item thrown in an arc, bursting in light

namespace {

// The first of the 20 sprites is the central flash: scale 100, sound 124, no delay. The other 19
// scatter in a box 40 px wide and 100 px tall around the point, each delayed 0 to 5 frames.
void LightBurst(int x, int y) {
  for (int i = 0; i < 20; i++) {
    ArtSprite s;
    s.Image = 153;
    s.Life = 8;
    s.Angle = RandomRange(0, 359);
    s.Alpha = 100;
    if (i == 0) {
      s.Scale = 100;
      s.Growth = 25;
      s.StartSound = 124;
      PlaceArtSprite(x, y, s);
      continue;
    }
    const int sx = x + RollRandom(40) - 20;
    const int sy = y + RollRandom(100) - 50;
    s.Delay = RandomRange(0, 5);
    s.Scale = RandomRange(20, 30);
    s.Growth = 20;
    PlaceArtSprite(sx, sy, s);
  }
}

}  // namespace

// 213 is the shared item throw with kThrownArcItem, handing it LightBurst to draw the burst.
void UpdateArtEffect213(Effect& e) { UpdateItemThrowArt(e, kThrownArcItem, LightBurst); }
