// The volley (75) and the crossfires (76, 77) in the art harness: at every
// setting, plain, held or with the pool nearly full, every landed slot is
// applied once and before the battle goes on; the volley lets the battle go
// on only once its last arrow has landed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "art_timeline.h"
#include "platform/platform.h"
#include "tests/support/world_invariants.h"

namespace {

class VolleyArtsTest : public ArtTimelineTest {
 protected:
  void TearDown() override {
    EXPECT_WORLD_VALID();
    ArtTimelineTest::TearDown();
  }
};

TEST_F(VolleyArtsTest, EverySlotIsAppliedBeforeTheBattleGoesOn) {
  // Units 8 and 12 stand 400 px and more from the actor: an arrow of the
  // last volley (frame 14, up to 4 frames late) lands after frame 30.
  std::vector<SlotOutcome> everyone, random;
  for (int s = 0; s < 5; s++) {
    for (int u : {7, 8, 12}) everyone.push_back({u, s, u == 7 && s == 1 ? 0 : (s == 3 ? 2 : 1)});
  }
  // Hits that fell at random on the side: one unit in each slot.
  const int fellOn[5] = {12, 7, 8, 12, 12};
  for (int s = 0; s < 5; s++) random.push_back({fellOn[s], s, 1});
  struct Case {
    const char* name;
    int kind;
    std::vector<SlotOutcome> outcomes;
    int hits, range;
    int release, end;  // unheld at settings 0-3 (-1: from 30, as the arrows need)
  } cases[] = {
      {"every target in every volley", 75, everyone, 5, 2, -1, -1},
      {"random hits", 75, random, 5, 2, -1, -1},
      {"cross", 76, {{8, 0, 1}}, 1, 0, 25, 30},
      {"diagonal", 77, {{8, 0, 2}}, 1, 0, 25, 30},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 3; seed++) {
      for (int variant = 0; variant < 3; variant++) {  // plain, held, 795 taken
        SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed) + " variant " +
                     std::to_string(variant));
        AtEverySetting([&](int setting) {
          SeedRandomUpTo(seed);
          StdSrand(seed);
          FillOutcomes(c.outcomes, c.hits, c.range);
          ArtDefinitions[kAttackArt].EffectId = c.kind;
          if (setting <= 3) {
            ASSERT_EQ(ArtEffectKind(kAttackArt, setting, 8), c.kind);
          }
          if (variant == 2) TakeRecords(795);
          // Run fails when a slot is applied after the setting's wait is over.
          ArtRun run = Run(c.kind, 2, 8, variant == 1 ? 8 : -1);
          ReleaseRecords();
          const std::map<std::pair<int, int>, int> want = Landed(c.outcomes);
          EXPECT_EQ(run.appliedCount, static_cast<int>(want.size()));
          int last = -1;
          for (const auto& [key, n] : want) {
            ASSERT_EQ(run.appliedAt[key].size(), 1u) << key.first << " slot " << key.second;
            last = std::max(last, run.appliedAt[key][0]);
          }
          EXPECT_GE(run.baselineFrames, 0);
          if (setting > 3 || variant == 1) return;
          if (c.release >= 0) {
            EXPECT_EQ(run.releaseTimer, c.release);
            EXPECT_EQ(run.endTimer, c.end);
            return;
          }
          // Not before frame 30, nor later than the last arrow needs; a
          // release after frame 35 ends the record on its frame (timer -1).
          const int release = run.releaseTimer >= 0 ? run.releaseTimer : run.endTimer;
          EXPECT_GE(release, 30);
          EXPECT_LE(release, 45);
          EXPECT_GE(release, last);
          EXPECT_EQ(run.endTimer, std::max(35, release));
        });
      }
    }
  }
}

}  // namespace
