#pragma once

#include "battle/battle_scene.h"
#include "effects/effect_record.h"
#include "tests/battle/battle_fixture.h"

// A battle test on an empty effect pool and the whole field in view.
class DrawnFieldTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    ClearAllEffects();
    BattleCameraX = BattleCameraY = 0;
    BattleState.ZoomPercent = 100;
  }
  void TearDown() override {
    ClearAllEffects();
    BattleTest::TearDown();
  }
};
