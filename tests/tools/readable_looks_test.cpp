// Looks a player notices at once: effect images that show at the size the
// effects draw them, a band that is no box, clouds that veil the map, the
// ending's words, poses, faces and names that fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/datagen/assets.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/face_sheets.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/world.h"

namespace {

using namespace datagen;

Canvas EffectImage(int number) {
  static const std::vector<EffectRecipe> recipes =
      ReadEffectTable(LoadContent("effect_images.tsv"));
  for (const EffectRecipe& r : recipes)
    if (r.number == number) return DrawEffectImage(r);
  ADD_FAILURE() << "no effect image " << number;
  return Canvas(1, 1);
}

int Level(const Canvas& c, int x, int y) { return int(c.Get(x, y) & 0xff); }

// The image drawn at scale percent the way a scaled blit samples it (each
// target pixel takes the source pixel under its centre): the pixels at
// least `floor` bright.
int ShownPixels(const Canvas& c, int percent, int floor) {
  const int w = std::max(1, c.Width() * percent / 100), h = std::max(1, c.Height() * percent / 100);
  int shown = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = std::min(c.Width() - 1, int((x + 0.5) * 100 / percent));
      const int sy = std::min(c.Height() - 1, int((y + 0.5) * 100 / percent));
      shown += Level(c, sx, sy) >= floor;
    }
  return shown;
}

TEST(EffectLooks, SmallSpritesShowAtTheScaleTheyAreDrawn) {
  struct Case {
    const char* what;
    int image, percent, floor, atLeast;
  };
  const Case cases[] = {
      {"a drained orb at its smallest (6 %)", 2, 6, 96, 2},
      {"a drained orb at 10 %", 2, 10, 96, 8},
      {"a crafted item's spark at 15 %", 2, 15, 96, 12},
      {"a splinter thrown by a support burst at 70 %", 142, 70, 128, 25},
      {"the dungeon's drift mote at its smallest (200 %)", 11, 200, 64, 900},
      {"a fire missile of 183 and 185 (25 %)", 126, 25, 96, 250},
  };
  for (const Case& c : cases)
    EXPECT_GE(ShownPixels(EffectImage(c.image), c.percent, c.floor), c.atLeast) << c.what;
}

TEST(EffectLooks, StretchedLightIsABarOrShaftNotABox) {
  // Stat arts and items stretch the band and the rising columns over a
  // fighter (about 38 x 20 and 40 x 60 pixels).
  for (int image : {67, 162, 163}) {
    const Canvas c = EffectImage(image);
    const int w = c.Width(), h = c.Height();
    int white = 0, lit = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        white += Level(c, x, y) == 255;
        lit += Level(c, x, y) > 0;
      }
    EXPECT_LT(white * 4, w * h) << "efe" << image << ": no more than a quarter of it full white";
    EXPECT_GT(lit * 3, w * h) << "efe" << image << ": still a band of light, not a line";
    for (int y = 0; y < h; ++y) {
      ASSERT_LT(Level(c, 0, y), 40) << "efe" << image << ": its left side fades out, row " << y;
      ASSERT_LT(Level(c, w - 1, y), 40)
          << "efe" << image << ": its right side fades out, row " << y;
    }
    EXPECT_GE(Level(c, w / 2, h / 2), 224) << "efe" << image << ": a bright core";
  }
}

TEST(EffectLooks, SplinterIsASliverNotARock) {
  const Canvas s = EffectImage(142);
  int lit = 0, bright = 0;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      lit += Level(s, x, y) > 0;
      bright += Level(s, x, y) >= 250;
    }
  EXPECT_LT(lit * 100, s.Width() * s.Height() * 30) << "a thin sliver, not a lump";
  EXPECT_GT(bright, 8) << "a bright spine";
}

TEST(EffectLooks, LargeFlashesFallOffWithoutRings) {
  // 224 and 192 grow the flash to several times its size, 120 stretches
  // the burst over a side: the step from one pixel to the next along the
  // middle row stays small, so no hard rings show.
  for (int image : {0, 137}) {
    const Canvas c = EffectImage(image);
    const int y = c.Height() / 2;
    int worst = 0;
    for (int x = 1; x < c.Width(); ++x)
      worst = std::max(worst, std::abs(Level(c, x, y) - Level(c, x - 1, y)));
    EXPECT_LE(worst, 24) << "efe" << image;
    EXPECT_GE(Level(c, c.Width() / 2, y), 240) << "efe" << image << " is bright in the middle";
  }
  // The bolts that 189 sweeps and 205 strings into a beam at up to three and
  // a half times their size: their light fades through many greys.
  for (int image : {0, 137, 113, 114, 153}) {
    const Canvas c = EffectImage(image);
    std::vector<bool> seen(256, false);
    int levels = 0;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x)
        if (!seen[Level(c, x, y)]) seen[Level(c, x, y)] = true, ++levels;
    EXPECT_GE(levels, 16) << "efe" << image << " fades in steps";
  }
}

// The light round a circle of the given radius (a fraction of the half
// width) about the image's middle, sampled every degree.
std::vector<int> AroundCircle(const Canvas& c, double radius) {
  std::vector<int> levels;
  const double cx = c.Width() / 2.0, cy = c.Height() / 2.0, r = radius * (c.Width() / 2.0 - 1);
  for (int deg = 0; deg < 360; ++deg) {
    const double a = deg * M_PI / 180;
    levels.push_back(Level(c, int(cx + r * std::cos(a)), int(cy + r * std::sin(a))));
  }
  return levels;
}

TEST(EffectLooks, SharedFlashCurlsSoThatSubtractedAndShrinkingItIsAVortex) {
  // 192 subtracts six copies of the flash shrinking from 80 to 20 pixels over
  // the target: a plain round glow is a black disc there. Its outer light
  // lies in arms: bright and dark places round every circle...
  const Canvas flash = EffectImage(0);
  for (double radius : {0.6, 0.75}) {
    const std::vector<int> round = AroundCircle(flash, radius);
    const auto [lo, hi] = std::minmax_element(round.begin(), round.end());
    EXPECT_GE(*hi - *lo, 40) << "arms at radius " << radius;
    EXPECT_LE(*lo * 2, *hi) << "dark between the arms at radius " << radius;
  }
  // ...that curl: the brightest place on a circle turns as the circle
  // widens, so that the shrinking copies seem to whirl.
  auto brightest = [&](double radius) {
    const std::vector<int> round = AroundCircle(flash, radius);
    return int(std::max_element(round.begin(), round.begin() + 120) - round.begin());
  };
  const int turn = (brightest(0.8) - brightest(0.55) + 360) % 120;
  EXPECT_GE(std::min(turn, 120 - turn), 15) << "arms that run straight out are spokes, not a swirl";
}

TEST(EffectLooks, WhirlFansCurlRoundTheFighterInsteadOfHidingHim) {
  // 216 adds the behind set (123-125) and the before set (131-133) untinted
  // at 150, 100 and 50 % on the whirling fighter's body; 190, 225 and the
  // charges tint them as fire. A solid flame shape is a white cone there.
  for (int image : {123, 124, 125, 131, 132, 133}) {
    const Canvas c = EffectImage(image);
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    const double rx = c.Width() / 2.0 - 1, ry = c.Height() / 2.0 - 1;
    int middle = 0;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy < 0.2 * 0.2) middle = std::max(middle, Level(c, x, y));
      }
    EXPECT_LT(middle, 48) << "efe" << image << ": the middle, where the body is, stays dark";
    // Round an ellipse through the tongues: separate bright runs with dark
    // between them.
    std::vector<int> round;
    for (int deg = 0; deg < 360; ++deg) {
      const double a = deg * M_PI / 180;
      round.push_back(
          Level(c, int(cx + 0.55 * rx * std::cos(a)), int(cy + 0.55 * ry * std::sin(a))));
    }
    const int peak = *std::max_element(round.begin(), round.end());
    EXPECT_GE(peak, 96) << "efe" << image << ": tongues that show";
    int tongues = 0;
    bool lit = round.back() * 2 >= peak;
    for (int v : round) {
      if (!lit && v * 2 >= peak) ++tongues, lit = true;
      if (lit && v * 5 <= peak) lit = false;
    }
    EXPECT_GE(tongues, 4) << "efe" << image << ": a fan of tongues with gaps, not one flame";
  }
  // The two sets are drawn one over the other: their tongues interleave.
  for (int stage = 0; stage < 3; ++stage) {
    const Canvas behind = EffectImage(123 + stage), before = EffectImage(131 + stage);
    long both = 0, all = 0;
    for (int y = 0; y < behind.Height(); ++y)
      for (int x = 0; x < behind.Width(); ++x) {
        both += std::min(Level(behind, x, y), Level(before, x, y));
        all += Level(behind, x, y);
      }
    EXPECT_LT(both * 3, all) << "stage " << stage << ": the sets' tongues lie apart";
  }
}

TEST(EffectLooks, MapCloudsVeilRatherThanWashOut) {
  for (int image : {9, 10}) {
    const Canvas c = EffectImage(image);
    long sum = 0;
    int peak = 0, lit = 0;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        sum += Level(c, x, y);
        peak = std::max(peak, Level(c, x, y));
        lit += Level(c, x, y) > 0;
      }
    EXPECT_LE(peak, 170) << "efe" << image << " is never near white";
    EXPECT_LE(sum / (c.Width() * c.Height()), 60) << "efe" << image << " is thin on average";
    EXPECT_GT(lit * 3, c.Width() * c.Height()) << "efe" << image << " is still a cloud";
  }
}

TEST(EndingTitle, TheWordsAboveTheLogoDoNotRepeatTheGamesName) {
  // The backdrop under the title stage already shows the logo.
  const std::string upper = EndingTitleWords(0);
  EXPECT_FALSE(upper.empty());
  std::string folded;
  for (char ch : upper) folded += char(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(folded.find("TARNVEIL"), std::string::npos) << upper;
  EXPECT_NE(upper, EndingTitleWords(1));
}

TEST(PeopleLooks, PleadingPoseStandsUprightAndPeopleAreNotMonsters) {
  const MasterSet master = BuildMasterSet();
  // Pose 19 ends the persuasion walk in front of the other fighter; a
  // somersault turns it by its own angle.
  for (int group = 0; group < 5; ++group) {
    const int32_t* w = master.PosePatterns[size_t(group) * 52 + 19].Words;
    EXPECT_EQ(w[1], 0) << "group " << group << ": pose 19 is not turned on its side";
    EXPECT_NE(w[0], 8) << "group " << group << ": pose 19 is not the lying image";
  }
  for (size_t id = 1; id < master.RegistryProfiles.size(); ++id) {
    const CharacterProfile& p = master.RegistryProfiles[id];
    if (p.PersonalId == 0 || p.Nature != 0 || p.FaceNumber <= 0) continue;
    EXPECT_EQ(FaceSheetFamily(p.FaceNumber - 1), "")
        << "registry " << id << " is a person drawn as a monster (face " << p.FaceNumber << ")";
  }
}

TEST(PlaceNames, TheGuildTownHasTheNameItsShopAndCaveUse) {
  // The quest shop greets "ケスノールの武具店" and the cave is "ケスノール付近の洞窟".
  const WorldMap map = BuildWorldMap();
  EXPECT_STREQ(map.BaseNames[76].Text, "ケスノール");
}

}  // namespace
