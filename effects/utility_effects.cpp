#include "effects/utility_effects.h"

#include "battle/battle_records.h"
#include "effects/unit_body.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

namespace {

Effect* ActingBody() {
  if (!IsEffectIndex(ActingUnitSprite)) return nullptr;
  Effect& body = Effects[ActingUnitSprite];
  return body.Id == kBodyEffectId ? &body : nullptr;
}

void FootSound(int n) {
  if (!IsGhostlyCharacter(ActingCharacter)) PlaySoundEffect(n, 0, Settings.SoundOff);
}

// A generic sprite of the column of light, at the cell centre (x, y).
void SpawnLightSprite(int layer, int timer, int duration, int x, int y, int blend, int w, int h,
                      int alpha, int tint, int sound) {
  const int index = AllocateEffect(0);
  if (index == kNoEffect) return;
  Effect& s = Effects[index];
  s.Id = 1;
  s.Layer = layer;
  s.Timer = timer;
  s.Duration = duration;
  s.X = x;
  s.Y = y;
  s.Image = 169;
  s.Blend = blend;
  s.DrawKind = 2;
  s.ScaleX = w;
  s.ScaleY = h;
  s.StartFade = 1;
  s.Param3 = 3;
  s.Alpha = s.Param2 = alpha;
  s.Tint = tint;
  s.StartSound = sound;
  s.UnitFree = 1;
}

// The fade-in of 157 and 201; answers the timer of this run (before the step).
int RunEntranceFade(Effect& e) {
  const int t = e.Timer;
  Effect* body = ActingBody();
  if (t >= 0 && e.HoldMark != 1 && body != nullptr) {
    if (t == 0) {
      body->X = BodyHomeX(*body);
      body->Y = BodyHomeY(*body);
      body->Alpha = 0;
      UpdateSpriteShadowLine(*body);
    }
    if (t > 4) body->Alpha += 25;
    if (t == 14) body->Alpha = 255;
  }
  if (e.HoldMark != 1) {
    e.Timer++;
    if (e.Timer > 14 || body == nullptr) e.Id = 0;
  }
  return t;
}

}  // namespace

int IsGhostlyCharacter(int character) {
  return IsCharacterId(character) &&
         (CharacterProfiles[character].Nature == 3 || CountCharacterSkill(character, 66) > 0);
}

int HopUnitBodyToward(Effect& e, int x, int y, int step) {
  Effect* body = ActingBody();
  if (body == nullptr) return 1;
  if (step == 0) {
    e.VelocityX = (x - body->X) / 10;
    e.VelocityY = (y - body->Y) / 10;
    BodyPose(*body) = kWeakPose;
  }
  if (step == 4) {
    FootSound(75);
    SpawnFootDust(0);
  }
  if (step >= 4 && step <= 8) {
    BodyPose(*body) = 2;
    body->X += e.VelocityX;
    body->Y += e.VelocityY - 10;
  }
  if (step == 9) {
    e.VelocityX = (x - body->X) / 5;
    e.VelocityY = (y - body->Y) / 5;
  }
  if (step >= 9 && step <= 13) {
    body->X += e.VelocityX;
    body->Y += e.VelocityY;
  }
  if (step != 13) return 0;
  FootSound(51);
  BodyPose(*body) = kWeakPose;
  SpawnFootDust(0);
  body->X = x;
  body->Y = y;
  UpdateSpriteShadowLine(*body);
  return 1;
}

void UpdateEntranceHop(Effect& e) {
  BattleState.FocusedUnit = 99;
  Effect* body = ActingBody();
  const bool held = e.HoldMark == 1;
  if (body == nullptr) {
    e.Id = 0;
    return;
  }
  if (e.Timer >= 0 && e.Timer < 100 && !held) {
    if (HopUnitBodyToward(e, BodyHomeX(*body), BodyHomeY(*body), e.Timer)) e.Timer = 100;
  }
  if (e.Timer == 104 && !held) BodyPose(*body) = 1;
  if (!held) {
    e.Timer++;
    if (e.Timer > 104) e.Id = 0;
  }
}

void UpdateEntranceFade(Effect& e) { RunEntranceFade(e); }

void UpdateEntranceLight(Effect& e) {
  const int t = RunEntranceFade(e);
  Effect* body = ActingBody();
  if (body == nullptr || e.HoldMark == 1) return;
  const int cx = body->X + (40 - BodyWidth(*body)) / 2 - 6;
  const int cy = body->Y + (40 - BodyHeight(*body)) / 2 + 16;
  if (t == 0) SpawnLightSprite(3, 0, 20, cx, cy, 5, 100, 60, 240, 25, 118);
  if (t == 5) {
    for (int i = 0; i < 50; i++) {
      SpawnLightSprite(2, -(i / 10), i / 10 + 10, cx, cy - 2 * i, 6, 100, 50, 30, 28,
                       i == 0 ? 69 : 0);
    }
  }
}

void UpdateReservedEffect(Effect& e) {
  if (e.HoldMark == 1) return;
  e.Timer++;
  if (e.Timer >= 1) e.Id = 0;
}
