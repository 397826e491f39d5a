/*
 * Creates and draws a fighter's body record in battle. CreateUnitBody allocates the record and
 * sets its home, pose and size from the unit's face image. It then registers the record in the
 * unit's SpriteEffect. Each frame, UpdateUnitBody draws it through DrawUnitBody, adds a glow
 * overlay, name and HP gauges and condition particles, restores the fields it changed, and
 * advances Phase and Cycle. Drawing reads the global acting unit, character and body sprite as
 * context, with 0 meaning none. A pose pattern, chosen by weapon group and pose, gives the part
 * offsets and angles and puts weapon and carried item behind or in front of the body.
 */
#include "effects/unit_body.h"

#include "effects/generic_sprite.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "roster/masked_numbers.h"

namespace {

constexpr int kLastPose = kPosesPerGroup - 1;
constexpr int kStandPose = 1;
constexpr int kWeaponPictures = 250;
constexpr int kGhostlyNature = 3;
constexpr int kDarkNature = 4;
constexpr int kSkillGhostly = 66;
constexpr int kSkillHover = 142;
constexpr int kSkillHalfSeen = 149;
constexpr int kSkillNoSweat = 56;
constexpr int kPoisonTint = 56;

// The fighter the context names: unit, character and body, checked.
int ContextUnit() { return IsBattleUnit(ActingUnit) ? ActingUnit : 0; }
// These context helpers give 0 when the globals don't name a valid unit or character, and callers
// read 0 as no fighter.
int ContextCharacter() { return IsCharacterId(ActingCharacter) ? ActingCharacter : 0; }

// The height the fighter's parts are centred by: its body record's, else e's own.
int ContextBodyHeight(Effect& e) {
  // Parts are centred by the registered body's height even when e is another record, so copies
  // line up with the body.
  return IsEffectIndex(ActingUnitSprite) ? BodyHeight(Effects[ActingUnitSprite]) : BodyHeight(e);
}

// Poses outside 0..kLastPose fall back to standing.
int ValidPose(int pose) { return pose >= 0 && pose <= kLastPose ? pose : kStandPose; }

int ItemTypeOf(int item) { return IsItemId(item) ? ItemDefinitions[item].Type : 0; }

// The weapon picture of an item: 1..249, else 0.
int PictureOf(int item) {
  // Invalid items and icons outside 1..249 give 0, which the draw code treats as nothing to draw.
  if (!IsItemId(item)) return 0;
  int icon = ItemDefinitions[item].Icon;
  return icon > 0 && icon < kWeaponPictures ? icon : 0;
}

const PosePattern& PatternOf(int group, int pose) {
  // Groups out of range use group 0's patterns.
  if (group < 0 || group >= kPoseGroups) group = 0;
  return PosePatterns[group][ValidPose(pose)];
}

int Word(const PosePattern& p, PoseWord w) { return p.Words[w]; }

// The angle of a part: the body's own when set, else the pose's.
double PartAngle(const Effect& e, int poseAngle) { return e.Angle != 0 ? e.Angle : poseAngle; }

// An angle 0..360 from a roll: base + roll, less 360 above 360.
int WrappedAngle(int angle) { return angle > 360 ? angle - 360 : angle; }

// y of the unscaled sprite's top when centred by height h.
int CentredTop(int y, int h) { return y - (h - 36) / 2; }

void DrawShadow(const Effect& e, int pose) {
  // The shadow sits on the line stored in Param2, moved 2 right when mirrored. The down pose moves
  // it a further 7 right, or 7 left when mirrored. Its size follows ScaleX (100 gives 32 by 16),
  // at half the body's alpha.
  int sx = e.X + (e.Mirror == 1 ? 2 : 0);
  if (pose == kDownPose) sx += e.Mirror == 0 ? 7 : -7;
  DrawImagePartStretched(6, sx, e.Param2, 0, 608, 32, 32, e.Alpha / 2, UiSheetImage, 0,
                         e.ScaleX * 32 / 100, e.ScaleX * 16 / 100, 1);
}

int HoverLift(int cycle) {
  // Over the 15-step Cycle: 5 on 0..2, 6 on 3..6, 7 on 7..10, 6 on 11..14.
  if (cycle >= 3 && cycle <= 6) return 6;
  if (cycle >= 7 && cycle <= 10) return 7;
  if (cycle >= 11 && cycle <= 14) return 6;
  return 5;
}

void DrawHandImage(const Effect& e, int pose, int x, int y, double angle) {
  // On body records VelocityX picks the hand image: 1 or 2 draw EffectImages 107 or 108. Other
  // values, and poses other than 8, 16 and 17, draw nothing.
  const int hand = e.VelocityX;
  if (hand != 1 && hand != 2) return;
  int dx = 0, dy = 0;
  if (pose == 8) {
    dx = e.Mirror == 1 ? 9 : 11;
    dy = 8;
  } else if (pose == 16) {
    dx = e.Mirror == 1 ? 9 : 11;
    dy = 12;
  } else if (pose == 17) {
    dx = e.Mirror == 1 ? 4 : 16;
    dy = 12;
  } else {
    return;
  }
  DrawImageRotated(e.Blend, x + dx, y + dy + e.Lift, e.Alpha, EffectImages[106 + hand], e.Mirror,
                   angle, e.ScaleX / 100.0);
}

// A record of the fighter, or nullptr when the pool is full.
Effect* SpawnRecord(int id, int layer, int waitClass, int duration, int blend) {
  int index = AllocateEffect(0);
  if (index == kNoEffect) return nullptr;
  Effect& s = Effects[index];
  s.Id = id;
  s.Layer = layer;
  s.WaitClass = waitClass;
  s.Duration = duration;
  s.Blend = blend;
  // Spawned records belong to the context unit, 0 when there is none.
  s.ActingUnit = ContextUnit();
  return &s;
}

// A generic sprite of the fighter, or nullptr when the pool is full.
Effect* SpawnSprite(int layer, int duration, int image, int blend) {
  Effect* s = SpawnRecord(1, layer, 1, duration, blend);
  if (s != nullptr) s->Image = image;
  return s;
}

void SetAlphas(Effect& s, int alpha, int plain) {
  s.Alpha = alpha;
  s.Param2 = plain;
}

// The rising (sign 1) or sinking (-1) column of raised or lowered values.
void SpawnColumn(const Effect& body, int sign) {
  Effect* s = SpawnSprite(2, 12, 162, sign > 0 ? 5 : 6);
  if (s == nullptr) return;
  s->PositionMode = 3;
  s->X = -5;
  // The column's width follows StartFade and its speed SoundMode / 10. A rising column starts
  // lower, by 80 percent of SoundMode: SoundMode 60 gives y 38 and VelocityY -6, while a sinking
  // one starts at -10 with VelocityY 6.
  s->Y = sign > 0 ? -10 + body.SoundMode * 80 / 100 : -10;
  s->AltImage1 = 163;
  s->DrawKind = 2;
  s->ScaleX = body.StartFade * 150 / 100;
  s->ScaleY = 31;
  s->VelocityY = -sign * (body.SoundMode / 10);
  SetAlphas(*s, sign > 0 ? 250 : 150, 150);
  s->Tint = 15;
}

void DrawGaugeGlow(const Effect& body, int y0) {
  SetEffectTint(5);
  // On an unmirrored body the glow moves right by 60 percent of StartFade.
  int x = body.Mirror == 0 ? body.X + body.StartFade * 60 / 100 : body.X;
  int angle = WrappedAngle(RollRandom(10) + 355);
  double scale = 1.0;
  const int step = body.Cycle % 8;
  // The scale pulses 1.05, 1.10, 1.15 on cycles 0..2 and 8..10 (step = Cycle % 8), else 1.0.
  if (body.Cycle <= 10 && step <= 2) scale = 1.05 + 0.05 * step;
  DrawImageRotated(4, x, y0, 220, EffectImages[179], 0, angle, scale);
  // Brightness is reset so the tint doesn't carry into later draws.
  SetDrawBrightness(255, 255, 255);
}

void SpawnDarkTrail(const Effect& body) {
  // One afterimage on every call, 10 larger than the body and drifting up; the extra sprite 173
  // only when Phase is 0.
  if (Effect* a = SpawnRecord(kAfterimageEffectId, 3, 1, 5, 6)) {
    a->X = body.X;
    a->Y = body.Y + body.Lift - 1;
    a->Mirror = body.Mirror;
    a->Param1 = body.Param1;
    a->Alpha = 80;
    a->ScaleX = body.ScaleX + 10;
    a->ScaleRate = 10;
    a->DriftX = RollRandom(2) - 1;
    a->DriftY = -1;
  }
  if (body.Phase != 0) return;
  Effect* s = SpawnSprite(3, 10, 173, 6);
  if (s == nullptr) return;
  s->PositionMode = 3;
  s->X = -5;
  s->Y = RollRandom(20);
  s->ScaleX = 30;
  s->ScaleRate = RollRandom(3) + 1;
  s->Angle = WrappedAngle(RollRandom(80) + 320);
  SetAlphas(*s, 100, 100);
  s->Tint = 10;
}

void SpawnWeaponAura(const Effect& body, int weapon, int group) {
  WeaponAura aura;
  // Only weapons whose WeaponSprite value is an element 1..20 get an aura.
  if (!IsItemId(weapon) || !WeaponAuraOf(ItemDefinitions[weapon].WeaponSprite, &aura)) return;
  const PosePattern& p = PatternOf(group, body.Param1);
  const int order = Word(p, kPoseItemOrder);
  // Order 2 hides the weapon in this pose, so no aura and no copy are made. Order 0 puts the aura
  // on layer 2, other orders on layer 3.
  if (order == 2) return;
  const int layer = order == 0 ? 2 : 3;
  const int itemX = Word(p, kPoseItemX) * body.ScaleX / 100;
  const int wx = body.Mirror == 1 ? body.X - itemX - 8 : body.X + itemX;
  // This is the same centring CentredTop gives, with SoundMode as the height.
  const int wy = body.Y + Word(p, kPoseItemY) * body.ScaleX / 100 - (body.SoundMode - 36) / 2;
  // The weapon copy is spawned on every call, the sprite only on Phase 0; the table's alphas are
  // tripled for it.
  SpawnWeaponCopy(ContextUnit(), body, ItemDefinitions[weapon].WeaponSprite);
  if (body.Phase != 0) return;
  Effect* s = SpawnSprite(layer, 10, 173, aura.Blend);
  if (s == nullptr) return;
  s->X = wx;
  s->Y = wy;
  s->ScaleX = 20;
  s->ScaleRate = RollRandom(2) + 1;
  s->Angle = WrappedAngle(RollRandom(80) + 320);
  SetAlphas(*s, 3 * aura.Alpha, 3 * aura.PlainAlpha);
  s->Tint = aura.Tint;
}

// Blend, tint, alpha and plain alpha of element values 1..20.
constexpr WeaponAura kAuras[21] = {
    {0, 0, 0, 0},     {6, 0, 30, 30},   {6, 30, 250, 30}, {6, 25, 250, 30}, {6, 20, 250, 30},
    {6, 15, 250, 30}, {6, 28, 250, 30}, {6, 80, 250, 30}, {0, 0, 60, 60},   {0, 0, 60, 60},
    {0, 0, 60, 60},   {5, 0, 60, 60},   {5, 5, 250, 50},  {5, 10, 250, 50}, {5, 15, 250, 50},
    {5, 20, 250, 50}, {5, 25, 250, 50}, {5, 30, 250, 50}, {5, 87, 250, 50}, {0, 0, 60, 60},
    {0, 0, 60, 60},
};

}  // namespace

int WeaponGroupOfItemType(int type) {
  // No weapon (item type 0) and unknown types fall into group 0.
  switch (type) {
    case 1:
    case 2:
    case 7:
      return 1;
    case 5:
      return 2;
    case 3:
    case 4:
      return 3;
    case 6:
      return 4;
    default:
      return 0;
  }
}

Effect* ActingUnitBody() {
  // Only a record whose Id is the body id counts, so a slot reused for another effect gives
  // nullptr.
  if (!IsEffectIndex(ActingUnitSprite)) return nullptr;
  Effect& body = Effects[ActingUnitSprite];
  return body.Id == kBodyEffectId ? &body : nullptr;
}

int UnitWeaponItem(int unit) {
  if (!IsBattleUnit(unit)) return 0;
  const int c = BattleUnits[unit].Character;
  const int slot = BattleUnits[unit].WeaponSlot;
  // An invalid unit, character, slot or item gives 0.
  if (!IsCharacterId(c) || slot < 0 || slot >= kCharacterUsedItemSlots) return 0;
  const int item = CharacterEquipmentSets[c].Slots[slot].ItemId;
  return IsItemId(item) ? item : 0;
}

int BodyLook(int character) {
  if (!IsCharacterId(character)) return 0;
  // The half-seen skill is checked first, so it wins (2) over a ghostly nature or skill (1).
  if (CountCharacterSkill(character, kSkillHalfSeen) > 0) return 2;
  if (CharacterProfiles[character].Nature == kGhostlyNature) return 1;
  if (CountCharacterSkill(character, kSkillGhostly) > 0) return 1;
  return 0;
}

// Rises by 20 from 10 at Cycle 0 to 150 at 7, then falls by 20 to 30 at 14; e.g. Cycle 3 gives 70,
// Cycle 10 gives 110.
int SelectionPulseAlpha(int cycle) { return cycle <= 7 ? 20 * cycle + 10 : 150 - 20 * (cycle - 8); }

int SpawnWeaponCopy(int unit, const Effect& body, int glowKind) {
  WeaponAura aura;
  if (!WeaponAuraOf(glowKind, &aura)) return kNoEffect;
  const int weapon = UnitWeaponItem(unit);
  // The order is read for the unit's own weapon group and the body's pose, kept in Param1.
  const int order =
      PoseWordOf(WeaponGroupOfItemType(ItemTypeOf(weapon)), body.Param1, kPoseItemOrder);
  if (order == 2) return kNoEffect;
  Effect* c = SpawnRecord(kWeaponCopyEffectId, order == 0 ? 2 : 3, 1, 5, aura.Blend);
  if (c == nullptr) return kNoEffect;
  c->ActingUnit = unit;
  c->Tint = aura.Tint;
  SetAlphas(*c, aura.Alpha, aura.PlainAlpha);
  c->ScaleX = body.ScaleX + 20;
  c->ScaleRate = 2;
  c->X = RollRandom(2) - 1;
  c->Y = RollRandom(2) - 1;
  // The index is the pointer's distance into Effects.
  return static_cast<int>(c - Effects);
}

int WeaponAuraOf(int element, WeaponAura* aura) {
  // Elements outside 1..20 leave aura untouched and return 0; index 0 of the table is never read.
  if (element < 1 || element > 20) return 0;
  *aura = kAuras[element];
  return 1;
}

int CreateUnitBody(int unit, int x, int y) {
  // Needs an occupied unit with a valid character and a free record, else kNoEffect.
  if (!IsOccupiedUnit(unit)) return kNoEffect;
  const int c = BattleUnits[unit].Character;
  if (!IsCharacterId(c)) return kNoEffect;
  const int index = AllocateEffect(0);
  if (index == kNoEffect) return kNoEffect;
  Effect& e = Effects[index];
  e.Id = kBodyEffectId;
  e.Layer = kBodyLayer;
  e.WaitClass = 1;
  e.ActingUnit = unit;
  e.Blend = 4;
  e.Alpha = 255;
  // Scale starts at 100 plus the character's SpriteVariant.
  e.ScaleX = 100 + CharacterStates[c].SpriteVariant;
  BodyPose(e) = BattleUnits[unit].Down != 0 ? kDownPose : kStandPose;
  e.Mirror = UnitSideOf(unit);
  e.X = BodyHomeX(e) = x;
  e.Y = BodyHomeY(e) = y;
  // w and h start at the face image size and go to GetImageSize, whose result isn't checked here.
  int w = kFaceImageWidth, h = kFaceImageHeight;
  GetImageSize(FaceSlots[unit][0], &w, &h);
  BodyWidth(e) = w;
  BodyHeight(e) = h;
  // The shadow line sits 55 percent of the height below y: h 60 at y 200 gives 233.
  BodyShadowY(e) = y + h * 55 / 100;
  // Registering the body lets the condition particles and other code reach it through the unit.
  BattleUnits[unit].SpriteEffect = index;
  return index;
}

void UpdateUnitBody(Effect& e) {
  // Drawing and particles happen only when Timer has started and Alpha is above 0; Phase and Cycle
  // advance either way.
  if (e.Timer >= 0 && e.Alpha > 0) {
    const int unit = ContextUnit();
    int w = 0, h = 0;
    // The size is refreshed from the face image scaled by ScaleX only when GetImageSize returns 0:
    // 40 by 60 at ScaleX 110 gives 44 by 66.
    if (unit != 0 && GetImageSize(FaceSlots[unit][0], &w, &h) == 0) {
      BodyWidth(e) = w * e.ScaleX / 100;
      BodyHeight(e) = h * e.ScaleX / 100;
    }
    const int y0 = CentredTop(e.Y, BodyHeight(e));
    DrawUnitBody(e);

    // The overlay pass changes fields of e, and they are put back from this copy at the end.
    const Effect saved = e;
    const int glow = BodyGlow(e);
    // The overlay draw puts its shadow at kHiddenShadowY, not on the body's shadow line.
    BodyShadowY(e) = kHiddenShadowY;
    int overlay = 1;
    // Glow 1 gives an additive pulse. 100..199 (additive) and 200..299 (blend 4) draw opaque with
    // tint glow % 100. 300..398 draw blend 6 at alpha 155 with tint glow - 300, and 399 draws
    // opaque with the tint kept. Other values draw no overlay. Example: glow 215 draws blend 4,
    // alpha 255, tint 15.
    if (glow == 1) {
      e.Blend = 5;
      e.Alpha = SelectionPulseAlpha(e.Cycle);
    } else if (glow >= 100 && glow <= 299) {
      e.Blend = glow < 200 ? 5 : 4;
      e.Alpha = 255;
      e.Tint = glow % 100;
    } else if (glow >= 300 && glow <= 399) {
      e.Blend = 6;
      e.Alpha = glow == 399 ? 255 : 155;
      if (glow != 399) e.Tint = glow - 300;
    } else {
      overlay = 0;
    }
    if (overlay) DrawUnitBody(e);
    // Glow 2 spawns a pulsing afterimage each frame instead, its scale growing by 3 per Cycle
    // step.
    if (glow == 2) {
      // The afterimage trail.
      if (Effect* a = SpawnRecord(kAfterimageEffectId, kBodyLayer, 0, 3, 5)) {
        a->X = e.X;
        a->Y = e.Y;
        a->Mirror = e.Mirror;
        a->Alpha = SelectionPulseAlpha(e.Cycle);
        a->ScaleX = 100 + 3 * e.Cycle;
        a->Param1 = BodyPose(e);
      }
    }

    const int c = ContextCharacter();
    BattleUnit* u = unit != 0 ? &BattleUnits[unit] : nullptr;
    // Name and gauges show when the body asks for them or the unit's GaugeFrames is still
    // counting.
    if (c != 0 && u != nullptr && (BodyShowGauges(e) == 1 || u->GaugeFrames > 0)) {
      const int top = y0 + e.Lift;
      SetDrawBrightness(255, 255, 255);
      // The name is drawn twice, dark and one pixel right and down, then white, for a shadowed
      // look.
      DrawColoredText(e.X + 1, top - 15, CharacterNames[c].Text, 35, 35, 35, SmallFont);
      DrawColoredText(e.X, top - 16, CharacterNames[c].Text, 255, 255, 255, SmallFont);
      const int maxHp = CharacterStates[c].MaxHp, hp = CharacterStates[c].Hp;
      // The first gauge is always full and red, as a background; the green one on top shows HP.
      DrawGauge(e.X, top - 6, 50, 8, 220, 250, 50, 50, 1, maxHp, maxHp);
      int value = hp, max = maxHp;
      // When this character's maximum isn't visible, the green gauge is measured against 1000: hp
      // 400 shows 400 of 1000, and 1000 or more shows full.
      if (!IsNumberVisible(c, maxHp)) {
        value = hp >= 1000 ? maxHp : hp;
        max = hp >= 1000 ? maxHp : 1000;
      }
      DrawGauge(e.X, top - 6, 50, 8, 220, 50, 250, 50, 1, value, max);
    }
    // Held bodies keep their gauge timer.
    if (u != nullptr && u->GaugeFrames > 0 && e.HoldMark != 1) u->GaugeFrames--;
    SpawnBodyConditionParticles(e);

    e.Blend = saved.Blend;
    e.Alpha = saved.Alpha;
    e.ScaleX = saved.ScaleX;
    // BodyShadowY is put back from the saved Param2, where the shadow line is kept.
    BodyShadowY(e) = saved.Param2;
    e.Tint = saved.Tint;
  }
  e.Phase = IncrementWrapped(e.Phase, 4);
  // Cycle runs 0..14 and wraps, so the effects keyed to it repeat every 15 frames.
  e.Cycle = e.Cycle >= 14 ? 0 : e.Cycle + 1;
}

void DrawUnitBody(Effect& e) {
  const int unit = ContextUnit();
  const int c = ContextCharacter();
  const int pose = ValidPose(BodyPose(e));
  const int weapon = UnitWeaponItem(unit);
  const int group = WeaponGroupOfItemType(ItemTypeOf(weapon));
  const PosePattern& p = PatternOf(group, pose);
  const double angle = PartAngle(e, Word(p, kPoseAngle));
  const int look = BodyLook(c);
  // X, Y and Alpha are changed in place so the parts drawn below follow them; they are restored at
  // the end.
  const int savedX = e.X, savedY = e.Y, savedAlpha = e.Alpha;

  // Look 1 draws no shadow and half alpha; look 2 keeps the shadow at 75 percent alpha.
  if (look != 1) DrawShadow(e, pose);
  if (look == 1) e.Alpha = e.Alpha * 50 / 100;
  if (look == 2) e.Alpha = e.Alpha * 75 / 100;
  // The hover skill lifts the whole fighter, parts included.
  if (CountCharacterSkill(c, kSkillHover) > 0) e.Y -= HoverLift(e.Cycle);

  int image = Word(p, kPoseImage);
  if (image < 0 || image >= kFaceSlotImages) image = 0;
  int x = e.X;
  // Image 8 is drawn from Y directly; the others are centred by the fighter's height.
  int y = image == 8 ? e.Y : CentredTop(e.Y, ContextBodyHeight(e));
  SetEffectTint(e.Tint);
  // Carried item with SecondOrder 2 and weapon with ItemOrder 1 go behind the body; SecondOrder 1
  // and ItemOrder 0 go in front. Any other value draws that part nowhere.
  if (Word(p, kPoseSecondOrder) == 2) DrawUnitCarriedItem(e, group, pose);
  if (Word(p, kPoseItemOrder) == 1) DrawUnitWeapon(e, weapon, group, pose);
  // The pattern's body offset is flipped for mirrored bodies.
  x += e.Mirror == 1 ? -Word(p, kPoseBodyX) : Word(p, kPoseBodyX);
  y += Word(p, kPoseBodyY);
  // The poison tint applies only when no glow is set.
  if (BodyGlow(e) == 0 && unit != 0 && BattleUnits[unit].Poison > 0) SetEffectTint(kPoisonTint);
  if (unit != 0) {
    DrawImageRotated(e.Blend, x, y + e.Lift, e.Alpha, FaceSlots[unit][image], e.Mirror, angle,
                     e.ScaleX / 100.0);
  }
  DrawHandImage(e, pose, x, y, angle);
  // With a glow set, the tint stays on for the parts drawn after the body.
  if (BodyGlow(e) == 0) SetDrawBrightness(255, 255, 255);
  if (Word(p, kPoseSecondOrder) == 1) DrawUnitCarriedItem(e, group, pose);
  if (Word(p, kPoseItemOrder) == 0) DrawUnitWeapon(e, weapon, group, pose);

  e.X = savedX;
  e.Y = savedY;
  e.Alpha = savedAlpha;
  SetDrawBrightness(255, 255, 255);
}

void DrawUnitWeapon(Effect& e, int weaponItem, int group, int pose) {
  DrawUnitWeaponScaled(e, weaponItem, group, pose, e.ScaleX);
}

int PoseWordOf(int group, int pose, PoseWord w) { return Word(PatternOf(group, pose), w); }

void DrawUnitWeaponScaled(Effect& e, int weaponItem, int group, int pose, int scale) {
  const int type = ItemTypeOf(weaponItem);
  const int picture = PictureOf(weaponItem);
  // Only item types 1..9 with a weapon picture are drawn.
  if (type < 1 || type > 9 || picture == 0) return;
  const PosePattern& p = PatternOf(group, pose);
  // The position is scaled by the body's ScaleX while the picture's size uses scale, so a larger
  // copy stays anchored on the weapon's place.
  const int dx = Word(p, kPoseItemX) * e.ScaleX / 100;
  const int x = e.Mirror == 1 ? e.X - dx : e.X + dx;
  const int y = CentredTop(e.Y, ContextBodyHeight(e)) + Word(p, kPoseItemY) * e.ScaleX / 100;
  // The pattern's item frame picks a 32-pixel row of the weapon picture.
  DrawImagePartRotated(e.Blend, x, y + e.Lift, 0, 32 * Word(p, kPoseItemFrame), 32, 32, e.Alpha,
                       WeaponImages[picture], e.Mirror, PartAngle(e, Word(p, kPoseItemAngle)),
                       scale / 100.0);
}

void DrawWeaponCopy(const Effect& body, int weapon, int dx, int dy, int blend, int alpha,
                    int scale) {
  // Drawing from a copy leaves the body untouched; Angle 0 makes the weapon use its pose angle.
  Effect look = body;
  look.X += dx;
  look.Y += dy;
  if (CountCharacterSkill(ContextCharacter(), kSkillHover) > 0) look.Y -= HoverLift(body.Cycle);
  look.Blend = blend;
  look.Alpha = alpha;
  look.Angle = 0;
  DrawUnitWeaponScaled(look, weapon, WeaponGroupOfItemType(ItemTypeOf(weapon)), BodyPose(look),
                       scale);
}

void DrawUnitCarriedItem(Effect& e, int group, int pose) {
  const int unit = ContextUnit();
  if (unit == 0) return;
  const int picture = PictureOf(BattleUnits[unit].CarriedItem);
  if (picture == 0) return;
  const PosePattern& p = PatternOf(group, pose);
  int mirror = e.Mirror + Word(p, kPoseSecondMirror);
  // The mirrors add up, so 1 + 1 cancels to 0.
  if (mirror == 2) mirror = 0;
  const int dx = Word(p, kPoseSecondX) * e.ScaleX / 100;
  const int x = mirror == 1 ? e.X - dx : e.X + dx;
  const int y = CentredTop(e.Y, ContextBodyHeight(e)) + Word(p, kPoseSecondY) * e.ScaleX / 100;
  DrawImagePartRotated(e.Blend, x, y + e.Lift, 0, 0, 32, 32, e.Alpha, WeaponImages[picture], mirror,
                       PartAngle(e, Word(p, kPoseSecondAngle)), e.ScaleX / 100.0);
}

void SpawnBodyConditionParticles(Effect& e) {
  const int unit = ContextUnit();
  const int c = ContextCharacter();
  if (unit == 0 || c == 0) return;
  const BattleUnit& u = BattleUnits[unit];
  // Particles follow the unit's registered body when it has one, else e.
  Effect& body = IsEffectIndex(u.SpriteEffect) ? Effects[u.SpriteEffect] : e;
  const int y0 = CentredTop(body.Y, BodyHeight(body));

  // Poison bubbles appear on Phase 0, 2 and 4; paralysis sparks on Phase 0 only.
  if (u.Poison > 0 && (e.Phase == 0 || e.Phase == 2 || e.Phase == 4)) {
    if (Effect* s = SpawnSprite(2, 6, 59, 5)) {
      s->X = body.X + StdRand() % 31 - 15;
      s->Y = y0 + StdRand() % 11 - 15 + body.Lift;
      SetAlphas(*s, 240, 240);
      s->ScaleX = StdRand() % 11 + 10;
      s->ScaleRate = 5;
      s->VelocityY = -2;
    }
  }
  if (u.Paralysis > 0 && e.Phase == 0) {
    if (Effect* s = SpawnSprite(2, 5, 60, 5)) {
      s->X = body.X - 4;
      s->Y = y0 + 5;
      SetAlphas(*s, 240, 240);
      s->ScaleX = body.ScaleX + StdRand() % 11 - 50;
      s->ScaleRate = 5;
      s->Angle = StdRand() % 21 + 340;
      s->Param3 = 1;
    }
  }
  // Any positive modifier shows a rising column on Cycle 0 and any negative one a sinking column
  // on Cycle 7; both can appear.
  const int mods[] = {u.AtMod, u.DfMod, u.HitMod, u.SpdMod};
  int raised = 0, lowered = 0;
  for (int m : mods) {
    raised |= m > 0;
    lowered |= m < 0;
  }
  if (raised && e.Cycle == 0) SpawnColumn(body, 1);
  if (lowered && e.Cycle == 7) SpawnColumn(body, -1);
  if (u.HpMod != 0 && e.Cycle == 2) {
    // The Hp modifier glow comes on Cycle 2, blend 6 when negative and 5 when positive.
    if (Effect* s = SpawnSprite(2, 10, 111, u.HpMod < 0 ? 6 : 5)) {
      s->PositionMode = 3;
      s->X = -5;
      s->ScaleX = BodyWidth(body) * 80 / 100;
      s->ScaleRate = 2;
      SetAlphas(*s, 100, 100);
      s->Tint = 11;
    }
  }
  const int step = e.Cycle % 8;
  // Stun stars come on cycles 0..2 and 8..10, images 165..167 by step.
  if (u.Stun > 0 && e.Cycle <= 10 && step <= 2) {
    if (Effect* s = SpawnSprite(2, 4, 165 + step, 5)) {
      s->X = body.X - 4;
      s->Y = y0 - 10;
      SetAlphas(*s, 250, 250);
      s->ScaleX = 60;
      s->ScaleRate = 5;
    }
  }
  const CharacterState& st = CharacterStates[c];
  // The 64-bit products keep Hp * 100 from overflowing. At or below 25 percent counts as weak: Hp
  // 250 of 1000 gives 25000 <= 25000.
  const bool weak = int64_t{st.Hp} * 100 <= int64_t{st.MaxHp} * 25;
  // Sweat appears only for an idle, standing unit in the weak pose, on Cycles 0 and 7, and not
  // with the no-sweat skill.
  if (weak && u.Acting == 0 && u.Down == 0 && BodyPose(body) == kWeakPose &&
      (e.Cycle == 0 || e.Cycle == 7) && CountCharacterSkill(c, kSkillNoSweat) == 0) {
    if (Effect* s = SpawnSprite(2, 4, 170, 5)) {
      s->PositionMode = 3;
      s->X = body.Mirror == 0 ? 0 : -5;
      s->Y = -5;
      s->Mirror = body.Mirror == 0 ? 0 : 1;
      SetAlphas(*s, 240, 240);
      s->ScaleX = 60;
      s->ScaleRate = 5;
    }
  }
  // The gauge glow shows while the character is alive with a gauge of 1000 or more.
  if (st.Hp > 0 && u.Gauge >= 1000) DrawGaugeGlow(body, y0);
  if (CharacterProfiles[c].Nature == kDarkNature && body.Alpha > 0) SpawnDarkTrail(body);
  const int weapon = UnitWeaponItem(unit);
  if (body.Alpha > 0) SpawnWeaponAura(body, weapon, WeaponGroupOfItemType(ItemTypeOf(weapon)));
}
