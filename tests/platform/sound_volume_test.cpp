// The game's 0..255 volume as a mixer volume, through its decibel mapping.
#include <gtest/gtest.h>

#include "platform/backend.h"

namespace {

TEST(SoundVolume, FollowsTheLogarithmicAttenuation) {
  // 1000 * log10(v / 255) hundredths of a decibel, as amplitude on 0..128.
  const struct {
    int volume, mixer;
  } cases[] = {{255, 128}, {300, 128}, {0, 0}, {-5, 0}, {55, 59}, {128, 91}, {15, 31}, {1, 8}};
  for (const auto& c : cases) EXPECT_EQ(MixerVolumeFromGameVolume(c.volume), c.mixer) << c.volume;
  int last = 0;
  for (int v = 1; v <= 255; ++v) {
    int m = MixerVolumeFromGameVolume(v);
    ASSERT_GE(m, last) << v;  // never louder for a lower volume
    last = m;
  }
}

}  // namespace
