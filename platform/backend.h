// The backend behind the platform layer: the SDL2 window or the headless
// runner. Internal to platform/; the game sees only platform.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

class Backend {
 public:
  virtual ~Backend() = default;

  // lifetime; settings given before Start are passed in.
  virtual int Start(const char* titleSjis, int windowed) = 0;  // 0 or -1
  virtual void Shutdown() = 0;
  virtual void SetTitle(const char* titleSjis) = 0;
  virtual void SetWindowed(int windowed) = 0;
  virtual void SetRunWhileInactive(int run) = 0;

  // frame
  virtual int Pump() = 0;                            // 0, or -1 once closed
  virtual void Present(const uint32_t* pixels) = 0;  // 800 x 600

  // input
  virtual int IsKeyDown(int code) = 0;
  virtual int GetMouseButtons() = 0;
  virtual void GetMousePosition(int* x, int* y) = 0;
  virtual void SetMousePosition(int x, int y) = 0;
  // Text entry: typed text arrives as UTF-8 between Begin and End.
  virtual void BeginTextEntry() = 0;
  virtual void EndTextEntry() = 0;
  virtual std::string TakeTypedText() = 0;

  // time
  virtual uint32_t GetTickCount() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  virtual void GetLocalTime(LocalTime* out) = 0;

  // sound; gamePath is the game's name for the file, realPath the mapped one.
  virtual int LoadSound(const char* gamePath, const std::string& realPath) = 0;
  virtual int PlaySound(int sound, int mode, int fromStart) = 0;
  virtual int StopSound(int sound) = 0;
  virtual int IsSoundPlaying(int sound) = 0;
  virtual int SetSoundVolume(int volume, int sound) = 0;
  virtual int SetSoundPosition(int position, int sound) = 0;
  virtual int GetSoundLengthMs(int sound) = 0;
  virtual int ReleaseSound(int sound) = 0;
  virtual void ReleaseAllSounds() = 0;
};

// The window backend is linked into the game alone (platform_sdl): the
// headless runner, the tests and the tools load no SDL library at start.
// Without it, this is null and only the headless backend starts.
Backend* GetSdlBackend() __attribute__((weak));
// A message window of its own (UTF-8 texts), shown before or without the
// game's window; 0 when none could be shown (no display).
int ShowSdlMessageWindow(const char* title, const char* text) __attribute__((weak));
Backend* GetHeadlessBackend();
Backend* CurrentBackend();  // the one chosen by UseHeadlessBackend, else SDL

// Start-up seeding of the random generators (time_random.cpp).
void SeedRandomAtStart(uint32_t clockMs);

// Mixer volume 0..128 for the game's 0..255 volume: 1000 * log10(v / 255)
// hundredths of a decibel, floor -10000 (silent).
int MixerVolumeFromGameVolume(int volume);

// Play length of a WAV file from its header, or of an MP3 estimated from its
// size at 128 kbit/s; -1 when the file cannot be read or is not understood.
int EstimateSoundFileLengthMs(const std::string& realPath);

// Undoes FixRandomSeeds (for tests that fix the seeds for a while).
void ReleaseRandomSeeds();
// For tests that need a roll at a bound of a chance: every GetRandomUpTo (n)
// answers value (n when value is above n); -1 draws again.
void PinRandomValue(int value);
// The ends of a roll: 0 pins every GetRandomUpTo (n) at 0, 1 at n; any
// other value draws again.
void PinRandomUpTo(int end);
