#include "effects/arts/charged_slash_arts.h"

#include "effects/arts/art_protocol.h"
#include "effects/arts/art_sprites.h"
#include "frame/frame_loop.h"

void SpawnRadialSparkBurst(const Effect& record, int first, int length, int tint) {
  const Effect* body = ArtBody(ActingUnitSprite);
  if (body == nullptr || record.HoldMark != 0) return;
  const int x = body->X + (body->Mirror == 0 ? -14 : 5);
  const int y = body->Y - 10;
  const int t = record.Timer;
  if (t == first) {
    for (int i = 0; i < 12; i++) {
      const int image = 4 + RollRandom(3);
      const int angle = 30 * i + RandomRange(-4, 4);
      const int scale = RandomRange(40, 60);
      int spin = RandomRange(5, 15);
      if (RollRandom(100) >= 50) spin = -spin;
      const int delay = RandomRange(1, 3);
      if (Effect* s =
              SpawnArtSprite(2, x, y, image, kAdditiveBlend, scale, 250, 50, tint, length, delay)) {
        s->Angle = angle;
        s->StartFade = 2;
        s->Param3 = 1;
        s->EndFade = 11;
        s->Param1 = spin;
      }
    }
    if (Effect* g = SpawnArtSprite(2, x, y, 1, kAdditiveBlend, 5, 250, 50, tint, length + 5, 0)) {
      g->ScaleY = 20;
      g->ScaleRate = 5;
      g->StartFade = 1;
      g->ScaleCurve = 13;
      g->Param3 = 1;
      g->EndFade = 6;
    }
  }
  if (t >= first && t <= first + length) {
    if (Effect* f = SpawnArtSprite(2, x, y, 111, kAdditiveBlend, RandomRange(10, 20), 150, 50, tint,
                                   8, 0)) {
      f->ScaleRate = 20;
    }
  }
  if (t == first || t == first + length) {
    if (Effect* r = SpawnArtSprite(2, x, y, 111, kSubtractiveBlend, 10, 200, 200, 0, 8, 0)) {
      r->ScaleRate = 50;
    }
  }
}
