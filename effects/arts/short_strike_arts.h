// Short strikes, bursts and casting arts: a lunge in afterimages (158), an
// instant burst at the actor (159, dark for one art), a quick three-pose
// strike that slides its target (161), a support given in person (162),
// three waves of bolts (163) and a wave of rings across the field (164); and
// the small burst at a fighter that turns damage into action points (160).
#pragma once

#include "effects/effect_record.h"

constexpr int kApGainEffectId = 160;
// The art whose burst (kind 159) is drawn dark.
constexpr int kDarkBurstArt159 = 150;

void UpdateArtEffect158(Effect& e);
void UpdateArtEffect159(Effect& e);
void UpdateBattleEffect160(Effect& e);
void UpdateArtEffect161(Effect& e);
void UpdateArtEffect162(Effect& e);
void UpdateArtEffect163(Effect& e);
void UpdateArtEffect164(Effect& e);
