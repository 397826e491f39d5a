// A started headless platform with an empty effect pool, empty battle units,
// small solid effect images and the dispatcher's table restored after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/generic_sprite.h"
#include "model/battle_records.h"
#include "tests/frame/ui_fixture.h"

// Colour of effect image n: distinct greys.
inline uint32_t EffectImageColour(int n) {
  uint32_t v = 0x30 + 0x10 * static_cast<uint32_t>(n);  // 0x30..0xF0
  return (v << 16) | (v << 8) | v;
}

// A record value of the id and layer at (x, y).
inline Effect EffectRecord(int id, int layer, int x = 0, int y = 0) {
  Effect e{};
  e.Id = id;
  e.Layer = layer;
  e.X = x;
  e.Y = y;
  return e;
}

class EffectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::memcpy(savedRoutines_, EffectRoutines, sizeof savedRoutines_);
    std::memset(Effects, 0, sizeof Effects);
    std::memset(BattleUnits, 0, sizeof BattleUnits);
    CurrentEffectIndex = 0;
    ActingUnit = TargetUnit = ActingCharacter = TargetCharacter = 0;
    ActingUnitSprite = TargetUnitSprite = kNoEffect;
  }
  void TearDown() override {
    std::memcpy(EffectRoutines, savedRoutines_, sizeof savedRoutines_);
    std::memset(Effects, 0, sizeof Effects);
    UiTest::TearDown();
  }

  // Effect images 0..12: image n is a (10 + 2n) square of its own grey.
  void MakeEffectImages() {
    for (int n = 0; n <= 12; n++) {
      EffectImages[n] = MakeSolidImage(10 + 2 * n, 10 + 2 * n, EffectImageColour(n));
      EffectImageLoaded[n] = 1;
    }
  }

  // An active record of the layer at index i.
  static Effect& Place(int i, int id, int layer, int y = 0) {
    std::memset(&Effects[i], 0, sizeof(Effect));
    Effects[i].Id = id;
    Effects[i].Layer = layer;
    Effects[i].Y = y;
    return Effects[i];
  }

  static int CountActive() {
    int n = 0;
    for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id > 0;
    return n;
  }

 private:
  EffectRoutine savedRoutines_[kLastEffectId + 1];
};
