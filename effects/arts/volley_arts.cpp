/*
 * Plays the archer volley (75) and two gun crossfires (76 and 77), each inside RunArtFrame, with
 * the current stance kept in the record's StartFade. In 75, each three frames make one cycle: a
 * random stance, its pose, then a volley of arrow records on frames 2, 5, 8, 11 and 14. The
 * crossfires shoot five times on odd frames up to 9 and place a spark per shot from a table of
 * offsets. They show a flinch on frame 2 and apply slot 0 on frame 12.
 */
#include "effects/arts/volley_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/arts/rush_trails.h"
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
#include "model/character.h"
#include "platform/platform.h"

namespace {

void Sound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

int32_t& Stance(Effect& e) { return e.StartFade; }

// The pose of a stance; stance 3 keeps the one the body has.
void TakeStancePose(Effect& body, int stance) {
  static const int kPoses[] = {8, 16, 17};
  if (stance >= 0 && stance <= 2) BodyPose(body) = kPoses[stance];
}

// ---- 75

constexpr int kLatestRelease = 150;  // the wait for the arrows never runs past it

// Stances 1 and 2 lower the start point by 4, and stance 2 also moves it 6 toward the body's X.
// The first unit reached clears the flash flag even when its record cannot be spawned; in that
// case no arrow of the volley shows the flash.
void FireVolley(Effect& e, const Effect& body, int volley) {
  const int m = body.Mirror == 1;
  int x = m ? body.X + 10 : body.X - 18;
  int y = body.Y + 19;
  if (Stance(e) == 1 || Stance(e) == 2) y += 4;
  if (Stance(e) == 2) x += m ? -6 : 6;
  int first = 1;
  for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
    // Each volley shoots the units its own slot reaches, so that arts whose
    // hits fall at random on the side keep every hit.
    if (!IsArtTargetSlot(u, volley)) continue;
    const int index = SpawnSlotCarrier(kVolleyArrowEffectId, 2, 0, u, volley, 0);
    const int wasFirst = first;
    first = 0;
    if (index == kNoEffect) continue;
    Effect& p = Effects[index];
    p.Timer = -RandomRange(0, 4);
    p.X = x;
    p.Y = y;
    p.Mirror = body.Mirror;
    p.ActingUnit = e.ActingUnit;
    p.TargetUnit = u;
    p.Param1 = 0;                 // launch frame
    p.Param2 = wasFirst ? 0 : 1;  // only the first shows the launch flash
    p.Image = 106;
    p.Param3 = 88;
    StrikeSparkScale(p) = 25;
    StrikeSparkDuration(p) = 7;
    StrikeSparkTint(p) = 76;
    StrikeSparkSound(p) = 53;
    StrikeSlot(p) = volley;
    StrikeDodge(p) = 0;
    StrikeSparkMode(p) = 0;
    p.Tint = 0;
    // Each arrow aims 20 left of the target body's centre, spread by RandomRange(-15, 15) on both
    // axes.
    if (Effect* t = ArtBody(BattleUnits[u].SpriteEffect)) {
      ShotAimX(p) = t->X + BodyWidth(*t) / 2 - 20 + RandomRange(-15, 15);
      ShotAimY(p) = t->Y + BodyHeight(*t) / 2 + RandomRange(-15, 15);
    }
  }
}

// ---- 76 and 77

struct Crossfire {
  int sparkOffsets[5][2];  // the impacts of the five shots around the target
  int shardDirections[4][2];
  int missDy;  // the miss display's height against the impact point
};
constexpr Crossfire kCross = {
    {{-30, 0}, {30, 0}, {0, 0}, {0, -30}, {0, 30}}, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, 0};
constexpr Crossfire kDiagonal = {{{-20, -20}, {0, 0}, {20, 20}, {20, -20}, {-20, 20}},
                                 {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}},
                                 -20};

// Muzzle points of stances 0..2; a stance-3 shot fires from the stance-0 point.
void MuzzlePoint(const Effect& body, int stance, int* x, int* y) {
  // Each row holds the mirrored x offset, the unmirrored one and the y offset.
  static const int kPoints[3][3] = {{20, -27, -1}, {24, -31, 5}, {19, -26, 4}};
  const int* p = kPoints[stance >= 0 && stance <= 2 ? stance : 0];
  *x = body.X + (body.Mirror == 1 ? p[0] : p[1]);
  *y = body.Y + p[2];
}

void Shot(Effect& e, const Effect& body) {
  e.Param2 = 70;
  int x = 0, y = 0;
  MuzzlePoint(body, Stance(e), &x, &y);
  ArtSprite flash;
  flash.Image = 110;
  flash.Life = 6;
  int flashX = x;
  int flashY = y;
  flash.Mirror = body.Mirror;
  flash.Scale = e.Param2;
  flash.Alpha = 240;
  flash.Tint = 5;
  flash.EndFade = 5;
  flash.StartSound = 89;
  PlaceArtSprite(flashX, flashY, flash);
  ArtSprite glow;
  glow.Image = 1;
  glow.Life = 5;
  int glowX = x;
  int glowY = y;
  glow.Scale = 56;
  glow.Alpha = 100;
  glow.Tint = 5;
  PlaceArtSprite(glowX, glowY, glow);
  // Six smoke puffs follow the flash one frame apart from delay 2. They rise 6 a frame with a
  // small random sideways drift.
  for (int k = 0; k < 6; k++) {
    ArtSprite smoke;
    smoke.Image = 63;
    smoke.Delay = k + 2;
    smoke.Life = 6;
    int smokeX = x + (body.Mirror == 1 ? 5 : -5);
    int smokeY = y - 5;
    smoke.Angle = StdRand() % 360;
    smoke.Scale = RandomRange(30, 40);
    smoke.Alpha = 150;
    smoke.EndFade = 5;
    smoke.VelocityX = RandomRange(-3, 3);
    smoke.VelocityY = -6;
    PlaceArtSprite(smokeX, smokeY, smoke);
  }
}

// The first shot's reaction, shown without applying the hit.
void FlinchWithoutApplying(const Effect& e, const Effect* body) {
  const int target = e.TargetUnit;
  if (target < kFirstArtUnit || target > kLastArtUnit) return;
  const HitRecord& h = HitRecords[target][0];
  const int character = BattleUnits[target].Character;
  const int hp = character > 0 && character < kCharacterRows ? CharacterStates[character].Hp : 0;
  // Kind 7 when the hit record has no reaction or the target's hp is 0 or less, which includes a
  // character outside the table; kind 11 otherwise.
  const int kind = h.Reaction == 0 || hp <= 0 ? 7 : 11;
  const int index = SpawnEffectRecord(kind, 1, 0);
  if (index == kNoEffect) return;
  Effect& r = Effects[index];
  r.Duration = 8;
  r.ActingUnit = target;
  r.Param1 = 0;
  r.Mirror = body != nullptr ? body->Mirror : 0;
}

void FinalBurst(const Crossfire& c, int x, int y) {
  // Five puffs on delays 1, 3, 5, 7 and 9.
  for (int k = 0; k < 5; k++) {
    ArtSprite s;
    s.Image = 74;
    s.Delay = 2 * k + 1;
    s.Life = 5;
    int sX = x;
    int sY = y;
    s.Scale = 50;
    s.Growth = 30;
    s.Angle = StdRand() % 360;
    s.Alpha = 150;
    s.Tint = 5;
    PlaceArtSprite(sX, sY, s);
  }
  // Shard 0 sits on the point with sound 90; shards 1 to 12 go three per direction at reaches 15,
  // 30 and 45. For k = 5: direction (5 - 1) / 3 = 1, reach 15 * ((4 % 3) + 1) = 30.
  for (int k = 0; k < 13; k++) {
    ArtSprite s;
    s.Image = 71;
    s.LateImage1 = 72;
    s.Delay = 1;
    s.Life = 6;
    int sX = x;
    int sY = y;
    if (k == 0) {
      s.StartSound = 90;
    } else {
      const int* d = c.shardDirections[(k - 1) / 3];
      const int reach = 15 * ((k - 1) % 3 + 1);
      sX += d[0] * reach;
      sY += d[1] * reach;
    }
    s.Scale = 50;
    s.Growth = 10;
    s.Angle = StdRand() % 360;
    s.Alpha = 220;
    PlaceArtSprite(sX, sY, s);
  }
}

void RunCrossfire(Effect& e, const Crossfire& c) {
  RunArtFrame(e, 0, 20, 20, [&e, &c](Effect* body) {
    const int t = e.Timer;
    if (t >= 0 && t <= 5) BattleState.FocusedUnit = 99;
    if (t == 0) Sound(52);
    // Even frames 0 to 8 roll a stance and odd frames 1 to 9 shoot from it, five shots in all.
    if (body != nullptr && t <= 9 && t % 2 == 0) {
      Stance(e) = RollRandom(3);
      TakeStancePose(*body, Stance(e));
    }
    if (body != nullptr && t <= 9 && t % 2 == 1) Shot(e, *body);
    int x = 0, y = 0;
    const int hasPoint = ArtImpactPoint(TargetUnitSprite, &x, &y) ? 1 : 0;
    // Frames 2 to 10 place one spark per shot at table entries t / 2 - 1 = 0 to 4, only when the
    // target has an impact point.
    if (t >= 2 && t <= 10 && t % 2 == 0 && hasPoint) {
      const int* d = c.sparkOffsets[t / 2 - 1];
      const int spark = SpawnStrikeSpark055(x + d[0], y + d[1], 20, -1, 10, 5, 0, 0);
      if (spark != kNoEffect) Effects[spark].StartSound = 90;
    }
    // Frame 2 only shows a flinch for a hit; the hit itself waits for frame 12 and its burst.
    if (t == 2) {
      const int target = e.TargetUnit;
      if (target >= kFirstArtUnit && target <= kLastArtUnit && HitRecords[target][0].State == 1) {
        FlinchWithoutApplying(e, body);
      } else {
        SpawnMissEffect(target, 0, 0, 0, y + c.missDy);
      }
    }
    if (t == 12) {
      const int target = e.TargetUnit;
      if (target >= kFirstArtUnit && target <= kLastArtUnit && HitRecords[target][0].State == 1) {
        ShowArtHit(target, 0, x, y, 2, 12, 0, [&c](int px, int py) { FinalBurst(c, px, py); });
      }
    }
    if (t == 25) ReleaseArt(e, 0);
    if (t == 30) e.Timer = 200;
  });
}

}  // namespace

void UpdateArtEffect075(Effect& e) {
  RunArtFrame(e, 0, 0, 20, [&e](Effect* body) {
    const int t = e.Timer;
    if (t >= 4 && t <= 30) BattleState.FocusedUnit = 99;
    if (t == 0) Sound(52);
    // The first 15 frames keep the backdrop darkened and add speed lines mirrored with the body.
    if (t >= 0 && t <= 14) {
      BattleState.BackdropShade = 3;
      SpawnSpeedLines(body != nullptr && body->Mirror == 1);
    }
    // Frames 0 to 16 cycle by t % 3. At 0 the body takes pose 21 and a new stance is rolled, at 1
    // it takes that stance's pose, and at 2 volley t / 3 fires. Frame 15 forces stance 0, so frame
    // 16 settles the body in pose 8 after the last volley.
    if (body != nullptr && t <= 16) {
      if (t % 3 == 0) {
        BodyHandImage(*body) = 0;
        Stance(e) = RollRandom(3);
        BodyPose(*body) = 21;
        if (t == 15) Stance(e) = 0;
      } else if (t % 3 == 1) {
        BodyHandImage(*body) = 2;
        TakeStancePose(*body, Stance(e));
      } else if (t <= 14) {
        BodyHandImage(*body) = 1;
        FireVolley(e, *body, t / 3);
      }
    }
    if (body == nullptr && t <= 14 && t % 3 == 2) {
      // No body to shoot from: the volley's slots are still shown.
      for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
        if (IsArtTargetSlot(u, t / 3)) ShowArtImpact(u, t / 3, 0);
      }
    }
    if (t == 30 && body != nullptr) BodyHandImage(*body) = 0;
    // The battle goes on only once every arrow has landed its slot: a long
    // flight holds the release, and the end, until it has (an arrow lands by
    // its own frame 100, so the last one by about frame 120).
    if (t >= 30 && e.WaitClass != 0 && (!ShotInFlight(e.ActingUnit) || t >= kLatestRelease)) {
      ReleaseArt(e, 1);
    }
    // The end needs both frame 35 and WaitClass 0, so a release held back for arrows also holds
    // back the end.
    if (t >= 35 && e.WaitClass == 0) e.Timer = 200;
  });
}

void UpdateArtEffect076(Effect& e) { RunCrossfire(e, kCross); }
void UpdateArtEffect077(Effect& e) { RunCrossfire(e, kDiagonal); }
