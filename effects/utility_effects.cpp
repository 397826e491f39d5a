/*
 * Runs the battle's utility effects, each an update routine called once a frame on its own record:
 * the item growth with its weapon glow, the entrance hop, the two entrance fades and the reserved
 * ids. Every routine works on the acting unit's body found by ActingUnitBody, moving, posing or
 * fading that shared record rather than its own. HoldMark 1 freezes a record: its timer stops, and
 * most drawing and spawning waits. Records end by setting Id to 0.
 */
#include "effects/utility_effects.h"

#include "effects/effect_kit.h"
#include "effects/generic_sprite.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"

namespace {

// Plays sound n with the settings' mute flag, and skips it for a ghostly acting character.
void FootSound(int n) {
  if (!IsGhostlyCharacter(ActingCharacter)) PlaySoundEffect(n, 0, Settings.SoundOff);
}

// A generic sprite from the front of the pool with its place, image, blend,
// both alphas and tint; nullptr when the pool is full.
Effect* SpawnTintedSprite(int layer, int timer, int duration, int x, int y, int image, int blend,
                          int alpha, int tint) {
  const int index = SpawnEffectRecord(1, layer, 0);
  if (index == kNoEffect) return nullptr;
  Effect& s = Effects[index];
  s.Timer = timer;
  s.Duration = duration;
  s.X = x;
  s.Y = y;
  s.Image = image;
  s.Blend = blend;
  s.Alpha = s.Param2 = alpha;
  s.Tint = tint;
  return &s;
}

// A generic sprite of the column of light, at the cell centre (x, y).
void SpawnLightSprite(int layer, int timer, int duration, int x, int y, int blend, int w, int h,
                      int alpha, int tint, int sound) {
  Effect* s = SpawnTintedSprite(layer, timer, duration, x, y, 169, blend, alpha, tint);
  if (s == nullptr) return;
  s->DrawKind = 2;
  s->ScaleX = w;
  s->ScaleY = h;
  s->StartFade = 1;
  s->Param3 = 3;
  s->StartSound = sound;
  s->UnitFree = 1;
}

// The fade-in of 157 and 201; answers the timer of this run (before the step).
int RunEntranceFade(Effect& e) {
  // t is kept from before the step, so UpdateEntranceLight keys its spawns on the same frame
  // number the fade used.
  const int t = e.Timer;
  Effect* body = ActingUnitBody();
  if (t >= 0 && e.HoldMark != 1 && body != nullptr) {
    // On the first frame the body goes back to its home place, invisible, and its shadow line
    // moves with it.
    if (t == 0) {
      body->X = BodyHomeX(*body);
      body->Y = BodyHomeY(*body);
      body->Alpha = 0;
      UpdateSpriteShadowLine(*body);
    }
    // Alpha climbs 25 a frame from t 5: 225 at t 13 and 250 at t 14, before the next line sets the
    // full 255.
    if (t > 4) body->Alpha += 25;
    if (t == 14) body->Alpha = 255;
  }
  if (e.HoldMark != 1) {
    e.Timer++;
    // The last run is t 14. A missing body ends the record at once, even on its first frame.
    if (e.Timer > 14 || body == nullptr) e.Id = 0;
  }
  return t;
}

// A generic sprite of the item growth in layer 2: scale, alphas and tint 12.
Effect* SpawnGrowthSprite(int timer, int duration, int x, int y, int image, int scale, int alpha) {
  Effect* s = SpawnTintedSprite(2, timer, duration, x, y, image, 5, alpha, 12);
  if (s != nullptr) s->ScaleX = scale;
  return s;
}

// The item in equipment slot `slot` of the acting character, 0 for none.
int GrowingItem(int slot) {
  if (!IsCharacterId(ActingCharacter) || slot < 0 || slot >= kCharacterUsedItemSlots) return 0;
  const int item = CharacterEquipmentSets[ActingCharacter].Slots[slot].ItemId;
  return IsItemId(item) ? item : 0;
}

int IsWeaponItem(int item) {
  // A bad id reads as type 0, so it is no weapon.
  const int type = IsItemId(item) ? ItemDefinitions[item].Type : 0;
  return type >= 1 && type <= 9;
}

}  // namespace

void UpdateItemGrowth(Effect& e) {
  const int t = e.Timer;
  const int held = e.HoldMark == 1;
  // Frames 0..19 give the acting unit the focus under a dark backdrop; frame 20 lifts the shade.
  if (t >= 0 && t < 20 && !held) {
    BattleState.FocusedUnit = e.ActingUnit;
    BattleState.BackdropShade = 1;
  }
  Effect* body = ActingUnitBody();
  const int item = GrowingItem(e.Param1);
  const int weapon = IsWeaponItem(item);
  if (t >= 0 && !held && weapon && IsBattleUnit(e.ActingUnit)) {
    // The grown slot becomes the unit's weapon slot, so UnitWeaponItem, read by the weapon glow,
    // answers the new item.
    BattleUnits[e.ActingUnit].WeaponSlot = e.Param1;
  }
  if (t >= 0 && !held && body != nullptr) {
    int px = body->X - 4, py = body->Y;
    if (weapon) {
      const int group = WeaponGroupOfItemType(ItemDefinitions[item].Type);
      // The pose's item offset is scaled by the body's ScaleX percent and mirrored: a word of 20
      // at ScaleX 150 gives 30, so px is X + 26 with Mirror 0 or X - 36 with Mirror 1.
      const int ix = PoseWordOf(group, BodyPose(*body), kPoseItemX) * body->ScaleX / 100;
      const int iy = PoseWordOf(group, BodyPose(*body), kPoseItemY) * body->ScaleX / 100;
      px = body->Mirror == 0 ? body->X + ix - 4 : body->X - ix - 6;
      py = body->Y + body->Lift + iy - 2;
    }
    e.Mirror = body->Mirror;
    if (t < 10) {
      if (weapon) {
        // Each of the first ten frames adds a 10-frame weapon glow that grows 5 percent a frame.
        const int index = SpawnEffectRecord(kWeaponGlowEffectId, 0, 0);
        if (index != kNoEffect) {
          Effect& g = Effects[index];
          g.Duration = 10;
          g.ActingUnit = e.ActingUnit;
          g.Blend = 5;
          g.Alpha = 50;
          g.ScaleRate = 5;
          g.Tint = 12;
          g.ScaleX = RollRandom(10) + 100;
        }
      }
      // Each sparkle starts up to 2 frames late, with one of three images, a scale of 40..60 and a
      // Param1 of 5..15 of either sign; only frame 0's carries sound 78.
      const int delay = -(StdRand() % 3);
      const int image = RollRandom(3) + 4;
      const int angle = RollRandom(360);
      const int scale = StdRand() % 21 + 40;
      if (Effect* s = SpawnGrowthSprite(delay, 8, px, py, image, scale, 240)) {
        s->Angle = angle;
        s->StartFade = 2;
        s->Param3 = 1;
        s->EndFade = 11;
        s->Param1 = StdRand() % 11 + 5;
        if (RollRandom(100) > 49) s->Param1 = -s->Param1;
        if (t == 0) s->StartSound = 78;
      }
    }
    if (t == 0) {
      if (Effect* s = SpawnGrowthSprite(0, 8, px, py, 0, 50, 140)) s->ScaleRate = 30;
    }
  }
  if (t == 20 && !held) {
    BattleState.BackdropShade = 0;
    // Jumping to 250 lets the increment below end the record this frame: 21 frames, 0..20.
    e.Timer = 250;
  }
  if (!held) {
    e.Timer++;
    if (e.Timer > 249) e.Id = 0;
  }
}

void UpdateWeaponGlow(Effect& e) {
  const int held = e.HoldMark == 1;
  Effect* body = ActingUnitBody();
  const int unit = IsBattleUnit(e.ActingUnit) ? e.ActingUnit : 0;
  const int weapon = unit != 0 ? UnitWeaponItem(unit) : 0;
  if (e.Timer >= 0 && !held && body != nullptr && weapon != 0) {
    SetEffectTint(e.Tint);
    DrawWeaponCopy(*body, weapon, 0, e.Lift, e.Blend, e.Alpha, e.ScaleX);
    SetDrawBrightness(255, 255, 255);
  }
  if (!held) {
    if (e.Timer >= 0) {
      // ScaleX grows by ScaleRate each running frame, so the growth's glow is drawn 5 percent
      // larger each frame.
      e.Phase = IncrementWrapped(e.Phase, 15);
      e.ScaleX += e.ScaleRate;
    }
    e.Timer++;
  }
  // Checked even while held.
  if (e.Timer >= e.Duration) e.Id = 0;
}

int IsGhostlyCharacter(int character) {
  return IsCharacterId(character) &&
         (CharacterProfiles[character].Nature == 3 || CountCharacterSkill(character, 66) > 0);
}

int HopUnitBodyToward(Effect& e, int x, int y, int step) {
  Effect* body = ActingUnitBody();
  // Without a body the hop counts as landed at once.
  if (body == nullptr) return 1;
  if (step == 0) {
    // Step 0 crouches and aims the rising half: five steps of a tenth of the distance cover half
    // of it.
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
    // Steps 4..8 also rise 10 px each, 50 in all.
    body->Y += e.VelocityY - 10;
  }
  if (step == 9) {
    // Step 9 aims five steps at the rest, which also brings the rise back down. Example: from
    // (100, 200) to (200, 200), steps 4..8 reach (150, 150), then velocity (10, 10) lands at (200,
    // 200).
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
  // Snapping to (x, y) drops what integer division left over.
  body->X = x;
  body->Y = y;
  UpdateSpriteShadowLine(*body);
  return 1;
}

void UpdateEntranceHop(Effect& e) {
  BattleState.FocusedUnit = 99;
  Effect* body = ActingUnitBody();
  const bool held = e.HoldMark == 1;
  if (body == nullptr) {
    e.Id = 0;
    return;
  }
  if (e.Timer >= 0 && e.Timer < 100 && !held) {
    // Landing sets the timer to 100, so pose 1 returns at 104, and the record ends after that
    // frame.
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
  Effect* body = ActingUnitBody();
  if (body == nullptr || e.HoldMark == 1) return;
  // Centres the light on a 40 by 40 cell: a body 24 wide at X 100 gives cx 102.
  const int cx = body->X + (40 - BodyWidth(*body)) / 2 - 6;
  const int cy = body->Y + (40 - BodyHeight(*body)) / 2 + 16;
  if (t == 0) SpawnLightSprite(3, 0, 20, cx, cy, 5, 100, 60, 240, 25, 118);
  if (t == 5) {
    for (int i = 0; i < 50; i++) {
      // Fifty thin sprites stack 2 px apart up from the centre, in five groups of ten, delayed
      // 0..4 frames and lasting 10..14; only the first carries sound 69.
      SpawnLightSprite(2, -(i / 10), i / 10 + 10, cx, cy - 2 * i, 6, 100, 50, 30, 28,
                       i == 0 ? 69 : 0);
    }
  }
}

void UpdateReservedEffect(Effect& e) {
  if (e.HoldMark == 1) return;
  e.Timer++;
  // Ends after its first unheld frame.
  if (e.Timer >= 1) e.Id = 0;
}
