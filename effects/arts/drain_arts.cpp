#include "effects/arts/drain_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_steps.h"
#include "effects/casting_aura.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

constexpr int kOrbImage = 2;
constexpr int kOrbLastFrame = 104;
constexpr int kCell = 40;

}  // namespace

int SpawnHomingOrbs(int x, int y, int tint, int fast) {
  const Effect* actor = ArtBody(ActingUnitSprite);
  const int toX = actor != nullptr ? actor->X : x;
  const int toY = actor != nullptr ? actor->Y : y;
  int made = 0;
  for (int k = 0; k < kHomingOrbCount; k++) {
    const int index = SpawnEffectRecord(kHomingOrbEffectId, 2, 0);
    if (index == kNoEffect) continue;
    Effect& o = Effects[index];
    o.Timer = -ArtRange(0, 4);
    o.X = x;
    o.Y = y;
    o.ScaleRate = toX;
    o.ScaleRateY = toY;
    o.Image = kOrbImage;
    o.ScaleX = ArtRange(6, 16);
    o.Tint = tint;
    o.Param1 = fast;
    made++;
  }
  return made;
}

double HomingOrbScaleFactor(int timer) {
  switch (timer) {
    case 4:
    case 100:
      return 0.75;
    case 3:
    case 101:
      return 0.60;
    case 2:
    case 102:
      return 0.45;
    case 1:
    case 103:
      return 0.30;
    case 0:
    case 104:
      return 0.15;
    default:
      return 1.0;
  }
}

void UpdateArtEffect093(Effect& e) {
  const int held = e.HoldMark != 0;
  if (e.Timer < 0) {
    if (!held) e.Timer++;
    return;
  }
  const int t = e.Timer;
  const int handle = e.Image >= 0 && e.Image < kEffectImageCount ? EffectImages[e.Image] : -1;
  if (t == 0 && !held) {
    int w = kCell, h = kCell;
    if (handle < 0 || GetImageSize(handle, &w, &h) != 0) w = h = kCell;
    e.X += (kCell - w) / 2;
    e.ScaleRate += (kCell - w) / 2;
    e.Y += (kCell - h) / 2;
    e.ScaleRateY += (kCell - h) / 2;
  }
  if (t <= 6 && !held) {
    if (t == 0) {
      e.VelocityX = 4 + RollRandom(5);
      e.VelocityY = 4 + RollRandom(5);
      if (RollRandom(100) >= 50) e.VelocityX = -e.VelocityX;
      if (RollRandom(100) >= 50) e.VelocityY = -e.VelocityY;
    }
    e.X += e.VelocityX;
    e.Y += e.VelocityY;
  }
  if (t >= 7 && t <= 99 && !held) {
    e.VelocityX = e.VelocityY = e.Param1 == 1 ? 20 : 10;
    if (SteerSpriteToward(CurrentEffectIndex, e.ScaleRate, e.ScaleRateY) == 1) e.Timer = 100;
  }
  if (e.Timer <= kOrbLastFrame && handle >= 0) {
    const int alpha = e.Timer == 0 || e.Timer == kOrbLastFrame ? 50 : 200;
    SetEffectTint(e.Tint);
    DrawImageRotated(5, e.X, e.Y, alpha, handle, 0, 0,
                     e.ScaleX / 100.0 * HomingOrbScaleFactor(e.Timer));
    SetDrawBrightness(255, 255, 255);
  }
  if (!held) e.Timer++;
  if (e.Timer > kOrbLastFrame) e.Id = 0;
}

void RegisterDrainArtRoutines() { EffectRoutines[kHomingOrbEffectId] = UpdateArtEffect093; }
