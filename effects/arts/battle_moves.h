// Battle moves that show no art of their own: the persuasion walk (165), the
// weapon follow-ups that hand an action to the actor's weapon attack (166,
// 186) and the dissolve of a fallen fighter with skill 56 (174).
#pragma once

#include "effects/effect_record.h"

constexpr int kPersuasionWalkEffectId = 165;
constexpr int kWeaponFollowUpEffectId = 166;
constexpr int kChargedFollowUpEffectId = 186;
constexpr int kShotFollowUpKind = 46;  // a bow or gun attack art's follow-up

void UpdateBattleEffect165(Effect& e);
void UpdateArtEffect166(Effect& e);
void UpdateArtEffect186(Effect& e);
void UpdateBattleEffect174(Effect& e);
