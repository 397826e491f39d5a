// A started headless platform with fonts, plain frame and gauge images and
// the decide and cancel sounds loaded, for the drawing kit and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame_fixture.h"
#include "platform/headless.h"
#include "platform/platform.h"

// Colours of the synthetic images, all distinct from text greys.
constexpr uint32_t kFillColour = 0x102040;   // window fill
constexpr uint32_t kFrameColour = 0xC08020;  // window frame
constexpr uint32_t kBackColour = 0x000000;

// A w x h drawable image filled with one colour.
inline int MakeSolidImage(int w, int h, uint32_t colour) {
  int image = CreateDrawableImage(w, h);
  SelectDrawTarget(image);
  DrawRectangle(0, 0, w, h, colour, 1);
  SelectDrawTarget(kBackBuffer);
  return image;
}

// Handles 1.. in use: the platform reuses freed handles, so a scan until
// well past the highest handle ever made counts them.
inline int CountLiveImages() {
  int live = 0;
  for (int handle = 1; handle < 4096; handle++) {
    int w = 0, h = 0;
    if (GetImageSize(handle, &w, &h) == 0) live++;
  }
  return live;
}

inline uint32_t PixelAt(int x, int y) { return GetBackBufferPixels()[y * 800 + x] & 0xFFFFFF; }
inline uint32_t ShownPixelAt(int x, int y) { return GetPresentedPixels()[y * 800 + x] & 0xFFFFFF; }

inline void ClearBackBuffer(uint32_t colour) {
  SelectDrawTarget(kBackBuffer);
  SetDrawBlendMode(kBlendNone, 255);
  DrawRectangle(0, 0, 800, 600, colour, 1);
}

// Bounding box of the pixels of the back buffer that differ from colour.
struct Box {
  int x1 = 800, y1 = 600, x2 = -1, y2 = -1;  // x2, y2 inclusive
  bool Empty() const { return x2 < 0; }
};
inline Box BoundsNotEqual(uint32_t colour) {
  Box b;
  const uint32_t* px = GetBackBufferPixels();
  for (int y = 0; y < 600; y++) {
    for (int x = 0; x < 800; x++) {
      if ((px[y * 800 + x] & 0xFFFFFF) == colour) continue;
      if (x < b.x1) b.x1 = x;
      if (y < b.y1) b.y1 = y;
      if (x > b.x2) b.x2 = x;
      if (y > b.y2) b.y2 = y;
    }
  }
  return b;
}

// A minimal PCM WAV of a tenth of a second.
inline std::vector<char> ShortWav() {
  const int dataBytes = 4410 * 2;
  std::vector<char> bytes(44 + dataBytes, 0);
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 255);
  };
  auto put16 = [&](int at, uint32_t v) {
    bytes[at] = static_cast<char>(v & 255);
    bytes[at + 1] = static_cast<char>((v >> 8) & 255);
  };
  std::memcpy(&bytes[0], "RIFF", 4);
  put32(4, 36 + dataBytes);
  std::memcpy(&bytes[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, 44100);
  put32(28, 88200);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&bytes[36], "data", 4);
  put32(40, dataBytes);
  return bytes;
}

class UiTest : public HeadlessTest {
 protected:
  void StartUi(int keepOpen = 1) {
    for (int n : {0, 1, 17, 32}) {
      char name[32];
      std::snprintf(name, sizeof name, "se/se%03d.wav", n);
      WriteGameFile(name, ShortWav());
    }
    StartHeadless(keepOpen);
    NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
    SmallFont = CreateFontToHandle(nullptr, 10, 1, 2);
    LargeFont = CreateFontToHandle(nullptr, 20, 2, 2);
    HugeFont = CreateFontToHandle(nullptr, 25, 1, 2);
    TinyFont = CreateFontToHandle(nullptr, 8, 0, 2);
    ASSERT_NE(NormalFont, -1);
    CurrentFont = NormalFont;
    CurrentTextColour = MakeColor(255, 255, 255);
    Settings.WindowColor[0] = Settings.WindowColor[1] = Settings.WindowColor[2] = 255;
    Settings.WindowAlpha = 255;
    Settings.Windowed = 1;  // no cursor sprite
    for (int& image : WindowFrameImages) image = -1;
    WindowFrameImages[0] = MakeSolidImage(75, 75, kFillColour);
    WindowFrameImages[1] = MakeSolidImage(75, 75, kFrameColour);
    WindowFrameImages[5] = MakeSolidImage(75, 75, kFrameColour);
    GaugeImages[0] = MakeSolidImage(160, 50, 0xFFFFFF);
    GaugeImages[1] = MakeSolidImage(20, 20, kFrameColour);
    GaugeImages[2] = MakeSolidImage(160, 50, 0xFFFFFF);
    BarImage = MakeSolidImage(114, 34, 0x808080);
    for (int n : {0, 1, 17, 32}) LoadSoundEffect(n);
    ClearBackBuffer(kBackColour);
    ClearHeadlessSoundLog();
  }

  // The sound-effect numbers played, in order, read from the sound log.
  std::vector<int> PlayedEffects() {
    std::vector<int> played;
    for (const std::string& line : GetHeadlessSoundLog()) {
      int handle = -1;
      char mode[8] = {0};
      if (std::sscanf(line.c_str(), "play %d %7s", &handle, mode) != 2) continue;
      for (int n = 0; n < kSoundEffectCount; n++) {
        if (SoundEffectHandles[n] == handle && SoundEffectLoaded[n] == 1) {
          played.push_back(n);
          break;
        }
      }
    }
    return played;
  }

  // Puts the pointer where the next dialog will read it.
  void PlacePointer(int x, int y) {
    SetHeadlessMouse(x, y, 0);
    MousePosition[0] = x;
    MousePosition[1] = y;
  }
};
