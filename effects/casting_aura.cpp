/*
 * Places spell visuals at the acting body's hand and steers flying records in near-straight lines.
 * CastingHandPoint reads the body record in Effects[ActingUnitSprite]. SpawnCastingAura builds the
 * glyph, the inner glyph and the particles at that point through AuraSprite. SteerSpriteToward
 * trims one velocity axis and then steps both coordinates with StepToward.
 */
#include "effects/casting_aura.h"

#include <algorithm>
#include <cstdlib>

#include "effects/effect_kit.h"
#include "effects/unit_body.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "platform/platform.h"

namespace {

constexpr int kGlyphImage = 66;
constexpr int kInnerGlyphImage = 1;
constexpr int kParticleImage = 0;
constexpr int kAdditive = 5;
constexpr int kSubtractive = 6;
constexpr int kGlyphSound = 68;

// A nonzero EffectVariant on the acting character picks the centre point; an invalid character id
// keeps the hand.
int CastsAtCentre() {
  return IsCharacterId(ActingCharacter) && CharacterProfiles[ActingCharacter].EffectVariant != 0;
}

// One aura sprite at (x, y) in layer 2 with the aura's blend and tint.
Effect* AuraSprite(int x, int y, int tint, int image, int duration, int scale, int alpha) {
  Effect* s = SpawnKitSprite(x, y, duration, image, kAdditive, scale, alpha, alpha);
  if (s == nullptr) return nullptr;
  s->Tint = tint;
  // Tints from kSubtractiveTintBase up switch to blend 6 and drop the base, so 1005 draws tint 5
  // subtractively.
  if (tint >= kSubtractiveTintBase) {
    s->Blend = kSubtractive;
    s->Tint = tint - kSubtractiveTintBase;
  }
  return s;
}

// Moves by the absolute speed and never past the goal, so the sign of speed is ignored: from 10
// toward 13 at speed -5 lands on 13.
int StepToward(int from, int to, int speed) {
  const int d = std::abs(from - to);
  const int step = std::min(std::abs(speed), d);
  return from < to ? from + step : from - step;
}

}  // namespace

bool CastingHandPoint(int* x, int* y) {
  if (!IsEffectIndex(ActingUnitSprite) || Effects[ActingUnitSprite].Id != kBodyEffectId) {
    return false;
  }
  const Effect& body = Effects[ActingUnitSprite];
  if (CastsAtCentre()) {
    *x = body.X - 4;
    *y = body.Y - 2;
  } else {
    *x = body.Mirror == 1 ? body.X - 11 : body.X + 2;
    *y = body.Y - 4;
  }
  return true;
}

void SpawnCastingAura(int tint, int size) {
  int x = 0, y = 0;
  if (!CastingHandPoint(&x, &y)) return;
  if (Effect* glyph = AuraSprite(x, y, tint, kGlyphImage, 16, size, 180)) {
    glyph->Angle = StdRand() % 360;
    glyph->Param1 = 5;
    glyph->ScaleCurve = 7;
    glyph->Param3 = 1;
    glyph->EndFade = 1;
    glyph->StartSound = kGlyphSound;
  }
  if (Effect* inner = AuraSprite(x, y, tint, kInnerGlyphImage, 16, size / 5, 180)) {
    inner->ScaleCurve = 7;
    inner->Param3 = 1;
    inner->EndFade = 1;
  }
  for (int i = 0; i < 10; i++) {
    Effect* p = AuraSprite(x, y, tint, kParticleImage, 5, size / 2 + StdRand() % 11, 70);
    if (p == nullptr) continue;
    // A timer of -i staggers the particles by one frame each, in the same negative-timer way the
    // kit delays its labels.
    p->Timer = -i;
    p->ScaleRate = 10;
  }
}

int SteerSpriteToward(Effect& e, int x, int y) {
  const int dx = std::abs(e.X - x);
  const int dy = std::abs(e.Y - y);
  // The first k from 10 down at which one axis is at least k times the other divides the other
  // axis's speed by k. With dx 30 and dy 4, k 7 is the first match and VelocityY is divided by 7.
  // When dx and dy are both 0, VelocityX is divided by 10.
  for (int k = 10; k >= 2; k--) {
    if (dy >= dx * k) {
      e.VelocityX /= k;
      break;
    }
    if (dx >= dy * k) {
      e.VelocityY /= k;
      break;
    }
  }
  e.X = StepToward(e.X, x, e.VelocityX);
  e.Y = StepToward(e.Y, y, e.VelocityY);
  return e.X == x && e.Y == y ? 1 : 0;
}

int SteerSpriteToward(int record, int x, int y) {
  return IsEffectIndex(record) ? SteerSpriteToward(Effects[record], x, y) : 0;
}
