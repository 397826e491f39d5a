/*
 * Keeps handle tables for sound effects, effect images and music channels, each paired with a
 * loaded-mark array, and drives channel 0's music through the shared MusicState. PlayContextMusic
 * asks ChooseContextTrack for a track based on the phase, the country or the registered dungeon
 * place. LoadMusic then shifts MusicState's current and previous slots and loads the file, and
 * StartMusic resumes at the stored position. Fades block the caller between volume steps.
 */
#include "frame/sound.h"

#include <cstdio>
#include <utility>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "platform/platform.h"

int SoundEffectHandles[kSoundEffectCount + 2] = {};
int32_t SoundEffectLoaded[kSoundEffectCount + 2];
int EffectImages[kEffectImageCount] = {};
int32_t EffectImageLoaded[kEffectImageCount];
int MusicChannels[kMusicChannelCount] = {};
int32_t MusicChannelLoaded[kMusicChannelCount];
// Volume starts at -1, the same mark ResetSoundTables leaves, meaning no track has been loaded
// yet.
struct MusicState MusicState = {0, 0, 0, 0, {0, 0}, -1, {0, 0, 0}};

namespace {

// Handles start at -1; a static initialiser keeps the arrays plain.
struct HandleInit {
  HandleInit() {
    for (int& h : SoundEffectHandles) h = -1;
    for (int& h : EffectImages) h = -1;
    for (int& h : MusicChannels) h = -1;
  }
} handleInit;

// These are position units, the scale AdvanceMusicPosition adds 40 to each frame; for example,
// track 1 wraps to 0 after about 783 frames.
const int kTrackLengths[kMusicTrackCount] = {
    1100,  31300, 23400, 14000, 11600, 20000, 21600, 22000, 30600, 33400, 24000, 12700,
    23900, 21900, 21700, 22100, 25800, 41000, 31000, 15000, 13300, 21100, 20800,
};

// The 21 steps of 12 go from 0 to 240 (or from 255 down to 15) before the final volume is set; at
// 30 ms a step, a fade blocks about 630 ms.
constexpr int kFadeSteps = 21;
constexpr int kFadeStepVolume = 12;
constexpr uint32_t kFadeStepMs = 30;
// Positions become byte offsets in whole 600-unit steps: 1500 units gives 2 steps, which is 256000
// bytes.
constexpr int kPositionUnitsPerResume = 600;
constexpr int kBytesPerResumeStep = 128000;

int IsValidChannel(int channel) { return channel >= 0 && channel < kMusicChannelCount; }

DungeonPlaceSource gDungeonPlace = nullptr;

// Dungeon 90 picks its track by floor in bands of five (floor 7 gives 12); floors past 19 and
// unlisted dungeons give track 0.
int TrackForDungeon(int dungeon, int floor) {
  switch (dungeon) {
    case 1:
    case 8:
    case 16:
      return 11;
    case 2:
    case 3:
    case 11:
    case 12:
    case 15:
      return 12;
    case 4:
    case 5:
    case 7:
    case 13:
      return 13;
    case 9:
    case 10:
    case 14:
    case 17:
      return 14;
    case 6:
    case 80:
    case 81:
    case 82:
    case 83:
      return 18;
    case 90:
      if (floor >= 0 && floor <= 4) return 14;
      if (floor >= 5 && floor <= 9) return 12;
      if (floor >= 10 && floor <= 14) return 11;
      if (floor >= 15 && floor <= 19) return 13;
      return 0;
    default:
      return 0;
  }
}

// The channel must be 0..9, since it is not checked here. Only a loaded channel is stopped and
// released, and clearing the mark makes a second call do nothing.
void ReleaseChannel(int channel) {
  if (MusicChannelLoaded[channel] != 1) return;
  int handle = MusicChannels[channel];
  if (IsSoundPlaying(handle) == 1) StopSoundPlayback(handle);
  ReleaseSound(handle);
  MusicChannels[channel] = -1;
  MusicChannelLoaded[channel] = 0;
}

}  // namespace

void RegisterDungeonPlace(DungeonPlaceSource source) { gDungeonPlace = source; }

int QueryDungeonPlace(int* floor) {
  *floor = 0;
  return gDungeonPlace != nullptr ? gDungeonPlace(floor) : 0;
}

void PlayUiSound(int n) { PlaySoundEffect(n, 0, Settings.SoundOff); }

// A sound that is still playing is restarted at volume 55 unless mode is 1; a silent one plays at
// 255.
void PlaySoundEffect(int n, int mode, int soundOff) {
  if (AreFramesOff() || soundOff == 1) return;
  if (n < 0 || n >= kSoundEffectCount) return;
  int handle = SoundEffectHandles[n];
  if (IsSoundPlaying(handle) == 1) {
    SetSoundVolume(mode == 1 ? 255 : 55, handle);
  } else {
    SetSoundVolume(255, handle);
  }
  StartSoundPlayback(handle, kPlayOnce, 1);
}

// The mark is set whatever LoadSoundFile returns, so the file is not read again until
// UnloadSoundEffect clears it; for example, n 7 reads se\se007.wav.
void LoadSoundEffect(int n) {
  if (n < 0 || n >= kSoundEffectCount) return;
  if (SoundEffectLoaded[n] == 1) return;
  char path[32];
  std::snprintf(path, sizeof path, "se\\se%03d.wav", n);
  SoundEffectHandles[n] = LoadSoundFile(path);
  SoundEffectLoaded[n] = 1;
}

void UnloadSoundEffect(int n) {
  if (n < 0 || n >= kSoundEffectCount) return;
  if (SoundEffectLoaded[n] != 1) return;
  ReleaseSound(SoundEffectHandles[n]);
  SoundEffectHandles[n] = -1;
  SoundEffectLoaded[n] = 0;
}

void LoadEffectImage(int n) {
  if (n < 0 || n >= kEffectImageCount) return;
  if (EffectImageLoaded[n] == 1) return;
  char path[40];
  std::snprintf(path, sizeof path, "gdata\\efeg\\efe%03d.bmp", n);
  EffectImages[n] = LoadImageToHandle(path, 0);
  EffectImageLoaded[n] = 1;
}

void UnloadEffectImage(int n) {
  if (n < 0 || n >= kEffectImageCount) return;
  if (EffectImageLoaded[n] != 1) return;
  DeleteImage(EffectImages[n]);
  EffectImages[n] = -1;
  EffectImageLoaded[n] = 0;
}

void RefreshEffectImage(int n) {
  if (n < 0 || n >= kEffectImageCount) return;
  if (EffectImageLoaded[n] == 1 && ImageFileChanged(EffectImages[n]) != 0) UnloadEffectImage(n);
  if (EffectImageLoaded[n] == 1) {
    DecodeImageNow(EffectImages[n]);
    return;
  }
  char path[40];
  std::snprintf(path, sizeof path, "gdata\\efeg\\efe%03d.bmp", n);
  EffectImages[n] = LoadImageDecoded(path);
  EffectImageLoaded[n] = 1;
}

int MusicTrackLength(int track) {
  if (track < 0 || track >= kMusicTrackCount) return 0;
  return kTrackLengths[track];
}

// Wraps only once the position passes the length; an unknown track has length 0, so its position
// resets on every call.
void AdvanceMusicPosition() {
  MusicState.Position += 40;
  if (MusicState.Position > MusicTrackLength(MusicState.CurrentTrack)) MusicState.Position = 0;
}

// Context 0 follows the dungeon when InDungeon is 1, or else the phase (16, 17, 4, 21). A battle
// plays 6 for the player's own country and 7 for another country during strategy or tactics, and 8
// in other phases.
int ChooseContextTrack(int context) {
  int phase = ScenarioState.TurnPhase;
  switch (context) {
    case 0:
      if (ScenarioState.InDungeon == 1) {
        int floor = 0;
        const int dungeon = gDungeonPlace != nullptr ? gDungeonPlace(&floor) : 0;
        return TrackForDungeon(dungeon, floor);
      }
      switch (phase) {
        case 0:
          return 16;
        case 1:
          return 17;
        case 2:
          return 4;
        case 3:
          return 21;
        default:
          return 0;
      }
    case 1:
      if (phase == 0 || phase == 1) {
        return CurrentCountry == ScenarioState.PlayerCountry ? 6 : 7;
      }
      return 8;
    case 2:
      return 9;
    case 3:
      return 10;
    case 4:
      return 22;
    case 10:
      return 0;
    case 11:
      return 15;
    case 12:
      return 1;
    case 13:
      return 2;
    case 14:
      return 3;
    case 15:
      return 5;
    case 16:
      return 19;
    case 17:
      return 20;
    default:
      return 0;
  }
}

// Nothing is loaded here; StartSwappedInMusic must follow to load the restored track and start it
// at its kept position.
void SwapInPreviousMusic() {
  if (MusicState.Volume > 0) FadeOutMusic(0, 0);
  std::swap(MusicState.CurrentTrack, MusicState.PreviousTrack);
  std::swap(MusicState.Position, MusicState.PreviousPosition);
  MusicState.Volume = 255;
}

void StartSwappedInMusic() {
  // keepState 1 stops LoadMusic from swapping the slots a second time.
  LoadMusic(MusicState.CurrentTrack, 0, 1);
  StartMusic(0, 0);
}

void PlayContextMusic(int context, int once) {
  if (context == kMusicResume) {
    if (MusicState.Volume > 0) FadeOutMusic(0, 0);
    // Track -1 makes LoadMusic swap the current and previous track and position, reloading the
    // earlier track where it left off.
    LoadMusic(-1, 0);
  } else {
    int track = ChooseContextTrack(context);
    // The current track is kept only while it is actually loaded: after a
    // reset the current track reads 0 with nothing on the channel.
    if (track != MusicState.CurrentTrack || MusicChannelLoaded[0] != 1) {
      if (MusicState.Volume > 0) FadeOutMusic(0, 0);
      if (MusicState.Volume == -1) MusicState.Volume = 255;
      LoadMusic(track, 0);
    }
  }
  // If the same loaded track is still playing, StartMusic returns at once, so the music carries on
  // uninterrupted.
  StartMusic(0, once);
}

// Only channel 0 without keepState updates MusicState: a new track pushes the current one into the
// previous slot and starts at 0, while -1 swaps the two slots. The old file is released before the
// track number is checked, so an invalid track leaves the channel empty.
void LoadMusic(int track, int channel, int keepState) {
  if (QuitFlag == 1 || !IsValidChannel(channel)) return;
  if (channel == 0 && !keepState) {
    if (track == -1) {
      int t = MusicState.CurrentTrack;
      int p = MusicState.Position;
      MusicState.CurrentTrack = MusicState.PreviousTrack;
      MusicState.Position = MusicState.PreviousPosition;
      MusicState.PreviousTrack = t;
      MusicState.PreviousPosition = p;
      track = MusicState.CurrentTrack;
    } else {
      MusicState.PreviousTrack = MusicState.CurrentTrack;
      MusicState.PreviousPosition = MusicState.Position;
      MusicState.CurrentTrack = track;
      MusicState.Position = 0;
    }
    MusicState.Volume = 255;
  }
  ReleaseChannel(channel);
  if (track < 0 || track >= kMusicTrackCount) return;  // no such file
  char path[40];
  std::snprintf(path, sizeof path, "data\\music\\music%02d.mp3", track);
  MusicChannels[channel] = LoadSoundFile(path);
  MusicChannelLoaded[channel] = 1;
}

void StartMusic(int channel, int once) {
  if (Settings.MusicOff == 1 || QuitFlag == 1 || !IsValidChannel(channel)) return;
  int handle = MusicChannels[channel];
  if (IsSoundPlaying(handle) == 1) return;
  if (MusicState.Position > MusicTrackLength(MusicState.CurrentTrack) || MusicState.Position < 0) {
    MusicState.Position = 0;
  }
  SetSoundPosition(MusicState.Position / kPositionUnitsPerResume * kBytesPerResumeStep, handle);
  SetSoundVolume(MusicState.Volume, handle);
  StartSoundPlayback(handle, once ? kPlayOnce : kPlayLoop, 0);
}

void FadeInMusic(int channel) {
  if (Settings.MusicOff == 1 || QuitFlag == 1 || !IsValidChannel(channel)) return;
  int handle = MusicChannels[channel];
  for (int i = 0; i < kFadeSteps; ++i) {
    SetSoundVolume(kFadeStepVolume * i, handle);
    MusicState.Volume = kFadeStepVolume * i;
    Sleep(kFadeStepMs);
  }
  SetSoundVolume(255, handle);
  MusicState.Volume = 255;
}

// Kind 2 stops at once. The others step from 255 down to 15, calling TickClocks each step. Kind 0
// then stops and restores 255, kind 1 keeps playing at 0, and kind 3 stops with Volume left at 15.
void FadeOutMusic(int channel, int kind) {
  if (Settings.MusicOff == 1 || QuitFlag == 1 || !IsValidChannel(channel)) return;
  int handle = MusicChannels[channel];
  if (kind == 2) {
    StopSoundPlayback(handle);
    return;
  }
  for (int i = 0; i < kFadeSteps; ++i) {
    TickClocks();
    SetSoundVolume(255 - kFadeStepVolume * i, handle);
    MusicState.Volume = 255 - kFadeStepVolume * i;
    Sleep(kFadeStepMs);
  }
  if (kind == 0) {
    StopSoundPlayback(handle);
    SetSoundVolume(255, handle);
    MusicState.Volume = 255;
  } else if (kind == 1) {
    SetSoundVolume(0, handle);
    MusicState.Volume = 0;
  } else if (kind == 3) {
    StopSoundPlayback(handle);
  }
}

// Afterwards CurrentTrack reads 0 with channel 0 unmarked, which PlayContextMusic checks through
// the loaded mark, and Volume returns to -1.
void ResetSoundTables() {
  for (int n = kResidentSoundCount; n < kSoundEffectCount; ++n) UnloadSoundEffect(n);
  for (int c = 0; c < kMusicChannelCount; ++c) ReleaseChannel(c);
  MusicState = {};
  MusicState.Volume = -1;
}

void ResetEffectImageTables() {
  for (int n = kResidentEffectImageCount; n < kEffectImageCount; ++n) UnloadEffectImage(n);
}
