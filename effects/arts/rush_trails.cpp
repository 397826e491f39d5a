/*
 * Shared helpers for the rush arts: afterimage trails, speed lines, hit glints and spark sets,
 * facing-relative steps, and the approach point beside the target. StepBodyForward and
 * ArtApproachPoint both read facing from Mirror, where 1 means +x.
 */
#include "effects/arts/rush_trails.h"

#include "effects/arts/art_sprites.h"
#include "effects/arts/art_steps.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

constexpr int kFieldLayer = 3;
constexpr int kTrailLife = 7;

}  // namespace

int SpawnAfterimageTrail(const Effect& body, int actor, int blend, int alpha) {
  // Afterimages last seven frames; actor, blend and alpha are set after the spawn.
  const int index = SpawnBodyAfterimage(body, kTrailLife);
  if (index == kNoEffect) return kNoEffect;
  Effects[index].ActingUnit = actor;
  Effects[index].Blend = blend;
  Effects[index].Alpha = alpha;
  return index;
}

void SpawnSpeedLines(int mirrored, int tint) {
  for (int i = 0; i < kSpeedLinesPerFrame; i++) {
    ArtSprite s;
    s.Image = kSpeedLineImage;
    s.DrawKind = 2;
    s.Layer = kFieldLayer;
    s.Delay = RandomRange(0, 10);
    s.Life = 6;
    // Lines sit on a 4 px grid; a draw of 119 gives x 636.
    int sX = 160 + 4 * RandomRange(0, 119);
    int sY = 157 + 4 * RandomRange(0, 76);
    s.Scale = RandomRange(30, 130);
    s.TargetScale = RandomRange(6, 16);
    s.Curve = 4;
    s.Alpha = RandomRange(100, 200);
    s.Tint = tint;
    const int speed = RandomRange(30, 50);
    // Mirrored lines start shifted left by their speed and move right; the others move left.
    if (mirrored == 1) {
      sX -= speed;
      s.VelocityX = speed;
    } else {
      s.VelocityX = -speed;
    }
    PlaceArtSprite(sX, sY, s);
  }
}

void SpawnHitGlints(int x, int y, int delayMin, int delayMax, int life, int tint) {
  for (int i = 0; i < 3; i++) {
    ArtSprite s;
    s.Image = 119;
    // Equal bounds give a fixed delay without a random call.
    s.Delay = delayMin == delayMax ? delayMin : RandomRange(delayMin, delayMax);
    s.Life = life;
    s.Angle = StdRand() % 360;
    s.Scale = RandomRange(50, 60);
    s.Growth = 50;
    s.Alpha = 150;
    s.Tint = tint;
    PlaceArtSprite(x, y, s);
  }
}

void SpawnHitSparksSet(int x, int y) {
  SpawnHitGlints(x, y, 1, 2, 8, 0);
  for (int i = 0; i < 10; i++) {
    const int life = RandomRange(8, 11);
    const int scale = RandomRange(150, 200);
    const int index = SpawnDirectedSprite(0, 30, x, y, -1, life, scale, -1);
    if (index == kNoEffect) continue;
    Effect& e = Effects[index];
    e.Image = 57;
    e.Blend = 5;
    e.Layer = 2;
    e.Param3 = 1;
    e.EndFade = 1;
    e.Alpha = 160;
    e.Param2 = 160;
    e.Tint = 5;
    e.Mirror = 0;
  }
}

// Mirror 1 turns a positive n into +x; any other value turns it into -x.
void StepBodyForward(Effect& body, int n) { body.X += body.Mirror == 1 ? n : -n; }

bool ArtApproachPoint(int dx, int* x, int* y) {
  // Fails unless TargetUnitSprite is a valid index holding a body record.
  if (!IsEffectIndex(TargetUnitSprite) || Effects[TargetUnitSprite].Id != kBodyEffectId)
    return false;
  const Effect& t = Effects[TargetUnitSprite];
  *x = t.X + (t.Mirror == 1 ? dx : -dx);
  *y = t.Y + 1;
  return true;
}
