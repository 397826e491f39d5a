// The art gallery's sounds as a test hears them: the battle's sounds loaded
// as the gallery loads them, a kind's page played to its end, and each
// sound heard with the art's frame it was played on, from the headless
// sound log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "art_harness.h"
#include "effects/arts/art_gallery.h"
#include "effects/arts/art_kind_pages.h"
#include "frame/sound.h"
#include "platform/platform.h"

namespace art_sounds {

// A sound heard: the art's frame (the frame whose steps ran: the page's
// first record of the kind, its timer after the frame less one; counted on
// once that record has ended) and the sound's number.
struct Heard {
  int frame, sound;
  bool operator==(const Heard& o) const { return frame == o.frame && sound == o.sound; }
};

inline std::ostream& operator<<(std::ostream& os, const Heard& h) {
  return os << "{" << h.frame << ", " << h.sound << "}";
}

inline std::vector<int>& MadeLog() {
  static std::vector<int> log;
  return log;
}
inline void (*gSavedMade)(int) = nullptr;
inline void NoteMade(int index) {
  MadeLog().push_back(index);
  if (gSavedMade != nullptr) gSavedMade(index);
}

class ArtSoundsTest : public ArtHarnessTest {
 protected:
  void SetUp() override {
    ArtHarnessTest::SetUp();
    Quiet();
    for (int n = 0; n < kSoundEffectCount; n++) wasLoaded_[n] = SoundEffectLoaded[n] == 1;
    // The program's resident sounds, then the battle's as the gallery loads
    // them.
    for (int n = 0; n <= kLastBattleSound; n++) {
      if (n >= kResidentSoundCount && n < kFirstBattleSound) continue;
      char name[32];
      std::snprintf(name, sizeof name, "se/se%03d.wav", n);
      WriteGameFile(name, ShortWav());
      if (n < kResidentSoundCount) LoadSoundEffect(n);
    }
    LoadArtGallerySounds();
    gSavedMade = EffectAllocatedHook;
    EffectAllocatedHook = NoteMade;
    savedSetting_ = Settings.BattleAnimation;
    Settings.BattleAnimation = 0;
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) homes_[u] = Effects[BodyOf(u)];
  }
  void TearDown() override {
    Settings.BattleAnimation = savedSetting_;
    EffectAllocatedHook = gSavedMade;
    for (int n = 0; n < kSoundEffectCount; n++) {
      if (!wasLoaded_[n]) UnloadSoundEffect(n);
    }
    ArtHarnessTest::TearDown();
  }
  // The sound numbers of the log's plays since it was cleared.
  static std::vector<int> Plays() {
    std::vector<int> played;
    for (const std::string& line : GetHeadlessSoundLog()) {
      int handle = -1;
      char mode[8] = {0};
      if (std::sscanf(line.c_str(), "play %d %7s", &handle, mode) != 2) continue;
      int n = -1;
      for (int s = 0; s < kSoundEffectCount && n < 0; s++) {
        if (SoundEffectLoaded[s] == 1 && SoundEffectHandles[s] == handle) n = s;
      }
      played.push_back(n);
    }
    return played;
  }
  // Plays the page to its end; every sound heard.
  std::vector<Heard> Play(const ArtKindPage& page) {
    // Every fighter back home: a runner sets off from its own place.
    for (int u = kFirstArtUnit; u <= kLastArtUnit; u++) {
      Effects[BodyOf(u)] = homes_[u];
      BattleUnits[u].Reacting = 0;
    }
    std::memset(HitRecords, 0, sizeof HitRecords);
    MadeLog().clear();
    ClearHeadlessSoundLog();
    BeginArtKindPlay(page);
    int main = kNoEffect;
    for (int i : MadeLog()) {
      if (Effects[i].Id == page.Kind) {
        main = i;
        break;
      }
    }
    EXPECT_NE(main, kNoEffect) << "no record of the kind";
    std::vector<Heard> heard;
    int frame = -1;
    bool mainLive = main != kNoEffect;
    do {
      RunFrame();
      if (mainLive && Effects[main].Id == page.Kind) {
        frame = Effects[main].Timer - 1;
      } else {
        mainLive = false;
        frame++;
      }
      for (int n : Plays()) {
        heard.push_back({frame, n});
      }
      ClearHeadlessSoundLog();
    } while (ArtKindPlayFrameDone());
    FinishKindPage();
    return heard;
  }
  // Plays the page with both random sources seeded.
  std::vector<Heard> PlaySeeded(const ArtKindPage& page, uint32_t seed) {
    SeedRandomUpTo(seed);
    StdSrand(seed);
    return Play(page);
  }

 private:
  int savedSetting_ = 0;
  bool wasLoaded_[kSoundEffectCount] = {};
  Effect homes_[kLastArtUnit + 1] = {};
};

}  // namespace art_sounds
