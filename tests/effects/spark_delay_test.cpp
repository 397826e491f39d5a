// Directed sparks that an art gives a delay wait that many frames before they
// are drawn and move, then live their whole life: a converging spark reaches
// its point and a start sound on the first of a burst plays on its first
// frame, on every throw.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "art_harness.h"
#include "effects/arts/art_kind_pages.h"
#include "frame/sound.h"
#include "platform/platform.h"

namespace {

// One burst of directed sparks: the kind whose page plays it, the kind of the
// record that spawns it, that record's frame (-1: a chained record, any
// frame), the sparks' image and life, the burst's size (or a multiple of it,
// one set per target), spark i's delay from min(i) to max(i), and the start
// sound of the burst's first spark (0 none).
struct SparkBurst {
  const char* name;
  int page, parent, frame, image, lifeMin, lifeMax, count;
  int (*delayMin)(int i);
  int (*delayMax)(int i);
  int sound;
};

int Zero(int) { return 0; }
int Four(int) { return 4; }
int Three(int) { return 3; }
int One(int) { return 1; }
int Eight(int) { return 8; }
int Tenth(int i) { return i / 10; }
int TenthPlus3(int i) { return i / 10 + 3; }
int ThirdPlus4(int i) { return i / 3 + 4; }
int Third(int i) { return i / 3; }

const SparkBurst kBursts[] = {
    {"148 gathering", 148, 148, 10, 1, 12, 15, 64, Tenth, TenthPlus3, 109},
    {"150 gathering", 150, 150, 32, 1, 12, 15, 64, Tenth, TenthPlus3, 109},
    {"151 gathering", 151, 151, 32, 1, 12, 15, 64, Tenth, TenthPlus3, 109},
    {"150 steered strike", 150, 149, -1, 1, 18, 21, 64, Zero, Eight, 0},
    {"160 converging", 160, 160, 0, 137, 6, 9, 8, Zero, Three, 0},
    {"178 bead hit", 178, 179, 0, 57, 8, 11, 15, ThirdPlus4, ThirdPlus4, 0},
    {"180 slash", 180, 180, 20, 57, 8, 11, 10, Four, Four, 0},
    {"181 burst", 181, 181, 60, 137, 16, 16, 30, Zero, One, 0},
    {"189 sweeps", 189, 189, -1, 57, 8, 11, 10, Four, Four, 0},
    {"223 charge", 223, 223, 1, 137, 10, 13, 20, Third, Third, 0},
    {"224 charge", 224, 224, 1, 137, 10, 13, 20, Third, Third, 0},
};

// A spark followed from the frame it was made.
struct Spark {
  int index, parent, madeFrame, parentTimer, life;
  int firstDrawn = -1;  // the frame it was drawn at timer 0
  int lastDrawn = -1;   // the frame it reached its life
};

struct Made {
  int index, parent, parentId, parentTimer, frame;
};

std::vector<Made>& MadeLog() {
  static std::vector<Made> log;
  return log;
}
int gFrame = 0;
void (*gSavedHook)(int) = nullptr;
void NoteMade(int index) {
  const int p = CurrentEffectIndex;
  const bool known = IsEffectIndex(p);
  MadeLog().push_back({index, p, known ? Effects[p].Id : 0, known ? Effects[p].Timer : 0, gFrame});
  if (gSavedHook != nullptr) gSavedHook(index);
}

class SparkDelayTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
    WriteGameFile("se/se109.wav", ShortWav());
    LoadSoundEffect(109);
    gSavedHook = EffectAllocatedHook;
    EffectAllocatedHook = NoteMade;
  }
  void TearDown() override {
    EffectAllocatedHook = gSavedHook;
    UnloadSoundEffect(109);
    ArtHarnessTest::TearDown();
  }
  // Plays the page to its end; the sparks of the burst, in the order made,
  // grouped by (frame, parent); the frames on which sound 109 played.
  std::vector<std::vector<Spark>> Play(const SparkBurst& b, std::vector<int>* sounds) {
    const ArtKindPage* page = FindArtKindPage(b.page);
    EXPECT_NE(page, nullptr);
    std::vector<std::vector<Spark>> bursts;
    if (page == nullptr) return bursts;
    std::memset(HitRecords, 0, sizeof HitRecords);
    MadeLog().clear();
    ClearHeadlessSoundLog();
    gFrame = 0;
    BeginArtKindPlay(*page);
    std::map<std::pair<int, int>, size_t> burstOf;
    std::vector<std::pair<size_t, size_t>> live;  // (burst, spark)
    size_t seen = 0;
    do {
      RunFrame();
      // The sparks made this frame (their fields are set by now).
      for (; seen < MadeLog().size(); seen++) {
        const Made& m = MadeLog()[seen];
        const Effect& e = Effects[m.index];
        if (m.parentId != b.parent || e.Id != 1 || e.Image != b.image) continue;
        if (e.Duration < b.lifeMin || e.Duration > b.lifeMax) continue;
        if (b.frame >= 0 && m.parentTimer != b.frame) continue;
        auto key = std::make_pair(m.frame, m.parent);
        if (!burstOf.count(key)) {
          burstOf[key] = bursts.size();
          bursts.emplace_back();
        }
        std::vector<Spark>& burst = bursts[burstOf[key]];
        burst.push_back({m.index, m.parent, m.frame, m.parentTimer, e.Duration});
        live.emplace_back(burstOf[key], burst.size() - 1);
      }
      // A record's timer after its frame: 1 when it was drawn at timer 0,
      // its life when it ended.
      std::vector<std::pair<size_t, size_t>> still;
      for (const auto& [bi, si] : live) {
        Spark& s = bursts[bi][si];
        const Effect& e = Effects[s.index];
        if (e.Timer == 1 && s.firstDrawn < 0) s.firstDrawn = gFrame;
        if (e.Id != 1 || e.Timer >= s.life) {
          if (e.Timer == s.life) s.lastDrawn = gFrame;
        } else {
          still.emplace_back(bi, si);
        }
      }
      live = still;
      for (const std::string& line : GetHeadlessSoundLog()) {
        int handle = -1;
        char mode[8] = {0};
        if (std::sscanf(line.c_str(), "play %d %7s", &handle, mode) == 2 &&
            handle == SoundEffectHandles[109])
          sounds->push_back(gFrame);
      }
      ClearHeadlessSoundLog();
      gFrame++;
    } while (ArtKindPlayFrameDone());
    FinishKindPage();
    return bursts;
  }
};

TEST_F(SparkDelayTest, EachSparkWaitsItsDelayThenLivesItsWholeLife) {
  for (const SparkBurst& b : kBursts) {
    SCOPED_TRACE(b.name);
    for (uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(seed);
      SeedRandomUpTo(seed);
      StdSrand(seed);
      std::vector<int> sounds;
      const auto bursts = Play(b, &sounds);
      ASSERT_FALSE(bursts.empty());
      for (const std::vector<Spark>& burst : bursts) {
        ASSERT_EQ(burst.size() % b.count, 0u) << "sparks in the burst";
        for (size_t n = 0; n < burst.size(); n++) {
          const Spark& s = burst[n];
          const int i = static_cast<int>(n % b.count);
          SCOPED_TRACE("spark " + std::to_string(n));
          ASSERT_GE(s.firstDrawn, 0) << "never drawn at its frame 0";
          // Made on its spawner's pass: drawn that frame when its delay is 0
          // and its pass comes later, else on the next.
          const int wait = s.firstDrawn - s.madeFrame;
          EXPECT_GE(wait, b.delayMin(i));
          EXPECT_LE(wait, b.delayMax(i) + 1);
          EXPECT_EQ(s.lastDrawn - s.firstDrawn + 1, s.life) << "drawn its whole life";
        }
      }
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(SparkDelayTest, TheFirstGatheringSparkSoundsOnItsFirstFrameOnEveryThrow) {
  for (const SparkBurst& b : kBursts) {
    if (b.sound != 109) continue;
    SCOPED_TRACE(b.name);
    for (uint32_t seed = 1; seed <= 16; seed++) {
      SCOPED_TRACE(seed);
      SeedRandomUpTo(seed * 7919u);
      StdSrand(seed * 104729u);
      std::vector<int> sounds;
      const auto bursts = Play(b, &sounds);
      ASSERT_EQ(bursts.size(), 1u);
      ASSERT_EQ(bursts[0].size(), 64u);
      ASSERT_EQ(sounds.size(), 1u) << "sound 109 once a throw";
      EXPECT_EQ(sounds[0], bursts[0][0].firstDrawn);
      EXPECT_LE(sounds[0] - bursts[0][0].madeFrame, 3 + 1);
    }
  }
}

}  // namespace
