// Battle unit bodies (effect id 3): every fighter of a drawn battle is one
// body record in layer 5, posed by PosePatterns, with its weapon and shield,
// its name and Hp gauge and the particles that show its state.
#pragma once

#include <cstdint>

#include "effects/effect_record.h"

constexpr int kBodyEffectId = 3;
constexpr int kAfterimageEffectId = 5;
constexpr int kWeaponCopyEffectId = 191;
constexpr int kBodyLayer = 5;
constexpr int kDownPose = 7;
constexpr int kWeakPose = 4;
constexpr int kHiddenShadowY = -1000;  // a shadow line no drawing reaches

// The body's names for the record's general fields.
inline int32_t& BodyPose(Effect& e) { return e.Param1; }  // 0..51
inline int32_t& BodyShadowY(Effect& e) { return e.Param2; }
inline int32_t& BodyGlow(Effect& e) { return e.Param3; }          // overlay mode
inline int32_t& BodyShowGauges(Effect& e) { return e.EndFade; }   // 1: name and gauge always
inline int32_t& BodyHandImage(Effect& e) { return e.VelocityX; }  // 1 or 2 in poses 8, 16, 17
inline int32_t& BodyHomeX(Effect& e) { return e.AltImage1; }
inline int32_t& BodyHomeY(Effect& e) { return e.AltImage2; }
inline int32_t& BodyWidth(Effect& e) { return e.StartFade; }
inline int32_t& BodyHeight(Effect& e) { return e.SoundMode; }

// Fields of a PosePattern read by the body.
enum PoseWord {
  kPoseImage = 0,
  kPoseAngle = 1,
  kPoseItemX = 2,
  kPoseItemY = 3,
  kPoseItemAngle = 5,
  kPoseItemOrder = 6,  // 1 weapon behind, 0 in front, other hidden
  kPoseItemFrame = 7,
  kPoseBodyX = 8,
  kPoseBodyY = 9,
  kPoseSecondOrder = 11,  // 2 shield behind, 1 in front, other hidden
  kPoseSecondX = 12,
  kPoseSecondY = 13,
  kPoseSecondAngle = 14,
  kPoseSecondMirror = 15,
};

// Weapon group 0..4 of an item type: swords, greatswords and staves 1,
// bows 2, spears and axes 3, guns 4, anything else 0.
int WeaponGroupOfItemType(int type);
// The body record of the acting unit (ActingUnitSprite), or nullptr.
Effect* ActingUnitBody();
// Item id in the unit's weapon slot, 0 for none or a bad slot or id.
int UnitWeaponItem(int unit);
// 1 ghostly (Nature 3 or skill 66), 2 skill 149 (wins over 1), else 0.
int BodyLook(int character);
// Alpha of the selection pulse (glow 1) at a cycle 0..14.
int SelectionPulseAlpha(int cycle);
// Blend, tint and the two alphas of the weapon aura of element value 1..20;
// 0 for other values.
struct WeaponAura {
  int Blend, Tint, Alpha, PlainAlpha;
};
int WeaponAuraOf(int element, WeaponAura* aura);
// One glow copy (effect 191) of unit's weapon in glow kind 1..20 over its
// body, unless the body's pose hides the weapon; its index or kNoEffect.
int SpawnWeaponCopy(int unit, const Effect& body, int glowKind);
// A new body record for a fighter, as the battle set-up makes it: pose 1 (7
// when down), facing its side, at (x, y); the unit's SpriteEffect is set.
// Its face slot (the unit's) must be loaded for the size. kNoEffect when the
// pool is full or the unit is empty.
int CreateUnitBody(int unit, int x, int y);

// Effect id 3, run by the dispatcher.
void UpdateUnitBody(Effect& e);
// One drawing pass of a body (also used for afterimages with their own record).
void DrawUnitBody(Effect& e);
void DrawUnitWeapon(Effect& e, int weaponItem, int group, int pose);
// The same, drawn at `scale` percent while placed by the body's own scale.
void DrawUnitWeaponScaled(Effect& e, int weaponItem, int group, int pose, int scale);
// A word of the pose pattern of a weapon group and pose (bad ones read group
// 0 and the standing pose).
int PoseWordOf(int group, int pose, PoseWord w);
// A copy of the weapon where the body draws it (its hover included), moved by
// (dx, dy), in its own blend, alpha and scale percent; the tint is the caller's.
void DrawWeaponCopy(const Effect& body, int weapon, int dx, int dy, int blend, int alpha,
                    int scale);
void DrawUnitCarriedItem(Effect& e, int group, int pose);
// The state particles, once a frame.
void SpawnBodyConditionParticles(Effect& e);
