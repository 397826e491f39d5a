// Items used in battle (16 on every target, 24 as a stat change) and the
// charge (19) that dashes in with afterimages and strikes twice.
#pragma once

#include "effects/effect_record.h"

constexpr int kItemUseEffectId = 16;
constexpr int kChargeAttackEffectId = 19;
constexpr int kStatusItemEffectId = 24;

// The stat item's colour (a tint) for the art it applies; 0 for others.
int StatusItemTint(int art);

void UpdateItemUse(Effect& e);
void UpdateStatusItemUse(Effect& e);
void UpdateChargeAttack(Effect& e);
