// Every kind that throws projectiles, started as the battle starts it: the
// projectile it throws draws its own image. Only that image is drawable in a
// case (every other effect image is the transparent colour), and the
// projectile alone is run over a black screen, so a projectile that draws
// any other image draws nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "art_harness.h"
#include "effects/unit_body.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "kind_records.h"
#include "model/master_data.h"

namespace {

class ProjectileImagesTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
    std::memcpy(savedImages_, EffectImages, sizeof savedImages_);
    std::memcpy(savedLoaded_, EffectImageLoaded, sizeof savedLoaded_);
    std::memcpy(savedPictures_, WeaponImages, sizeof savedPictures_);
    savedItem_ = ItemDefinitions[kThrownItem];
    hidden_ = MakeSolidImage(24, 24, 0x000000);  // black: the transparent colour
    shown_ = MakeSolidImage(24, 24, 0xFFFFFF);
  }
  void TearDown() override {
    std::memcpy(EffectImages, savedImages_, sizeof savedImages_);
    std::memcpy(EffectImageLoaded, savedLoaded_, sizeof savedLoaded_);
    std::memcpy(WeaponImages, savedPictures_, sizeof savedPictures_);
    ItemDefinitions[kThrownItem] = savedItem_;
    DeleteImage(hidden_);
    DeleteImage(shown_);
    ArtHarnessTest::TearDown();
  }
  // Only effect image `image` (with picture 0), or only item picture
  // `image` (picture 1), can be seen.
  void ShowOnlyImage(int image, int picture) {
    for (int n = 0; n < kEffectImageCount; n++) {
      EffectImages[n] = n == image && picture == 0 ? shown_ : hidden_;
      EffectImageLoaded[n] = 1;
    }
    for (int n = 0; n < kWeaponPictureCount; n++) {
      WeaponImages[n] = n == image && picture == 1 ? shown_ : hidden_;
    }
  }
  static constexpr int kThrownItem = 3;
  static constexpr int kWeaponPictureCount = sizeof WeaponImages / sizeof WeaponImages[0];
  // The record run alone, as the dispatcher runs it.
  static void RunAlone(int index) {
    CurrentEffectIndex = index;
    LoadEffectContext(Effects[index]);
    RunEffect();
  }

 private:
  int savedImages_[kEffectImageCount];
  int32_t savedLoaded_[kEffectImageCount];
  int savedPictures_[kWeaponPictureCount];
  ItemDefinition savedItem_{};
  int hidden_ = 0, shown_ = 0;
};

TEST_F(ProjectileImagesTest, EveryThrownProjectileDrawsItsOwnImage) {
  // picture 1: the image is an item picture, the icon of the item the
  // actor uses (the thrown item, kind 17).
  struct Case {
    const char* name;
    int launcher, projectile, image, picture = 0;
  } const kCases[] = {
      {"item use: the item's icon", 16, 17, 7, 1},
      {"item throw: the item in its arc", 122, 17, 7, 1},
      {"orb art: the orb", 20, 21, 70},
      {"bow shot: the arrow", 50, 52, 106},
      {"thrown shards", 64, 65, 112},
      {"drifting shards", 66, 65, 112},
      {"volley: the arrows", 75, 52, 106},
      {"thrown bolt", 80, 81, 122},
      {"drain: the homing orbs", 92, 93, 2},
      {"throwing stars", 135, 136, 152},
      {"throw art: the glowing shape", 148, 149, 158},
      {"art missile", 183, 184, 126},
      {"thrown object", 187, 188, 138},
      {"converging missiles", 195, 196, 174},
      {"dart", 209, 210, 175},
      {"missile spell", 217, 218, 157},
      {"glowing missile spell", 220, 221, 143},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // What the last case left running ends; the bodies stay, at rest.
    for (Effect& e : Effects) {
      if (e.Id != kBodyEffectId) e.Id = 0;
    }
    for (BattleUnit& u : BattleUnits) u.Acting = u.Reacting = 0;
    std::memset(HitRecords, 0, sizeof HitRecords);
    FillSingle(8, kAttackArt, 8, 1);
    HitRecords[2][0].ItemUsed = kThrownItem;
    ItemDefinitions[kThrownItem].Icon = c.picture == 1 ? c.image : 0;
    ShowOnlyImage(c.image, c.picture);
    StartKindRecord(c.launcher, 2, 8);
    int projectile = kNoEffect;
    for (int f = 0; f < 300 && projectile == kNoEffect; f++) {
      RunFrame();
      for (int i : RunningRecords(c.projectile)) {
        if (Effects[i].Timer >= 0) projectile = i;
      }
    }
    ASSERT_NE(projectile, kNoEffect) << "no projectile of kind " << c.projectile;
    bool drawn = false;
    for (int f = 0; f < 30 && !drawn && Effects[projectile].Id == c.projectile; f++) {
      ClearBackBuffer(0);
      RunAlone(projectile);
      drawn = !BoundsNotEqual(0).Empty();
    }
    EXPECT_TRUE(drawn) << "kind " << c.projectile << " never drew image " << c.image;
  }
}

}  // namespace
