// One battle frame of twelve fighter bodies (one iteration = one frame): each
// with a weapon, half with a shield, names and gauges shown, one selected,
// and the state particles of poison, stun, raised values and a weapon aura
// running in the battle's layer order. Must stay under 1 ms.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/battle_frame.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/unit_body.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "platform/render_internal.h"
#include "roster/face_slots.h"

namespace {

// Item ids that index ItemDefinitions. Every fighter holds the sword in equipment slot 0, and odd
// units also carry the shield.
constexpr int kSword = 10, kShield = 11;

// Returns a new w x h image with a centred band. Pixels with x strictly between w/4 and 3w/4 and y
// from 3 to h-3 get colour plus the row number, so each row differs. The rest stay 0, which
// BM_TwelveBodies keys as transparent. For example, with w = 32 the band covers columns 9 to 23.
int MakeFigure(int w, int h, uint32_t colour) {
  int img = CreateBlankImage(w, h, 0);
  uint32_t* px = GetImagePixels(img);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int inside = x > w / 4 && x < 3 * w / 4 && y > 2 && y < h - 2;
      px[y * w + x] = inside ? colour + static_cast<uint32_t>(y) : 0;
    }
  }
  return img;
}

void SetUpFighters() {
  // Clears the pools so no record left by an earlier run is drawn in this frame.
  std::memset(Effects, 0, sizeof Effects);
  std::memset(BattleUnits, 0, sizeof BattleUnits);
  std::memset(PosePatterns, 0, sizeof PosePatterns);
  // Every pose pattern gets the same three word values, so every body reads the same offsets.
  for (auto& group : PosePatterns) {
    for (PosePattern& p : group) {
      p.Words[kPoseItemX] = 12;
      p.Words[kPoseSecondOrder] = 1;
      p.Words[kPoseSecondX] = -10;
    }
  }
  ItemDefinitions[kSword].Type = 1;
  ItemDefinitions[kSword].Icon = 1;
  ItemDefinitions[kSword].WeaponSprite = 14;
  ItemDefinitions[kShield].Type = 11;
  ItemDefinitions[kShield].Icon = 2;
  WeaponImages[1] = MakeFigure(32, 32, 0x808080);
  WeaponImages[2] = MakeFigure(32, 32, 0x806020);
  UiSheetImage = MakeFigure(32, 640, 0x303030);
  // Each unit's character index equals its unit number.
  for (int unit = 1; unit <= kLastBattleUnit; ++unit) {
    const int c = unit;
    CharacterProfiles[c].PersonalId = 1000 + c;
    CharacterStates[c].MaxHp = CharacterStates[c].Hp = 300;
    std::strcpy(CharacterNames[c].Text, "Fighter");
    CharacterEquipmentSets[c].Slots[0].ItemId = kSword;
    for (int i = 0; i < kFaceSlotImages; ++i) {
      FaceSlots[unit][i] = MakeFigure(32, 36, 0x204060 + 0x100000 * static_cast<uint32_t>(i));
    }
    BattleUnits[unit].Character = c;
    BattleUnits[unit].CarriedItem = unit % 2 ? kShield : 0;
    // unit % 4 picks at most one state. Unit 4 is poisoned, 5 stunned, 6 has AtMod and 7 has none,
    // so each state covers a quarter of the fighters.
    BattleUnits[unit].Poison = unit % 4 == 0;
    BattleUnits[unit].Stun = unit % 4 == 1;
    BattleUnits[unit].AtMod = unit % 4 == 2;
    const int side = UnitSideOf(unit);
    // Units with a nonzero side stand at x 220, 260 or 300 by unit % 3, and the others at 500 to
    // 580. y steps by 35 over (unit - 1) % 6, so unit 7 is at y 200 and unit 12 at y 375.
    const int index = CreateUnitBody(unit, side ? 220 + 40 * (unit % 3) : 500 + 40 * (unit % 3),
                                     200 + 35 * ((unit - 1) % 6));
    BodyShowGauges(Effects[index]) = 1;
    if (unit == 1) BodyGlow(Effects[index]) = 1;
  }
}

void BM_TwelveBodies(benchmark::State& state) {
  plat_ResetRenderer();
  // Black is the colour key, matching the zero background MakeFigure leaves.
  SetTransparentColor(0, 0, 0);
  SmallFont = CreateFontToHandle(nullptr, 10, 1, 2);
  for (int n : {59, 60, 111, 162, 163, 165, 166, 167, 170, 173, 179}) {
    EffectImages[n] = MakeFigure(24, 24, 0xC0C0C0);
  }
  SetUpFighters();
  RunBattleLayerFrames(state);
  // Clears the units after the run so later benchmarks start from an empty roster.
  std::memset(BattleUnits, 0, sizeof BattleUnits);
  plat_ResetRenderer();
}
BENCHMARK(BM_TwelveBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
