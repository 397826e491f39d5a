// The player's settings and this installation's system record.
#pragma once

#include <cstdint>

struct Settings {
  int32_t Windowed;  // 1 windowed at start-up
  int32_t Reserved1;
  int32_t MusicOff;
  int32_t SoundOff;
  int32_t BattleZoomOff;
  int32_t FadeOff;
  int32_t Reserved6;
  int32_t BattleAnimation;  // 0..5
  int32_t HideComMoves;
  int32_t Reserved9;
  int32_t CommandInterrupt;
  int32_t MouseMoveOff;
  int32_t SoftFocus;  // 1: the enlarged battle field drawn soft
  int32_t SituationalFlatView;
  int32_t MapDepthView;
  int32_t SpeechOff;
  int32_t WindowColor[3];  // red, green, blue of the window tint
  int32_t WindowAlpha;     // at most 255
  int32_t Reserved20[12];
};
static_assert(sizeof(Settings) == 128);

struct SystemRecord {
  int32_t InstallIdA;
  int32_t TotalHours;  // at most 999
  int32_t TotalMinutes;
  int32_t TotalWins;
  int32_t TotalDefeats;
  int32_t TotalClears;
  int32_t TotalBattles;
  int32_t HardModeUnlocked;
  int32_t Reserved8[2];
  int32_t InstallIdB;
  int32_t QuestSaveExists;
  int32_t Reserved12[20];
};
static_assert(sizeof(SystemRecord) == 128);
// The play records' counts (battles, wins, defeats, clears) stay within
// 0..this.
constexpr int kMaxPlayTotal = 9999999;

// The settings without a whole settings file: full screen, music, sound,
// fades and speech on, the first battle animation, the flat map, and
// white window frames at opacity 220.
struct Settings DefaultSettings();
// Gives each word outside its range its default value; the window colour
// and opacity are one setting and fall back together.
void KeepSettingsInRange(struct Settings* settings);

constexpr int kObtainedItemFlagCount = 502;

// The records are globals of the same name as their type, so fields read as
// Settings.MusicOff; the types are named `struct Settings` after this point.
extern struct Settings Settings;                           // savedata\save7\kan.dat
extern struct SystemRecord SystemRecord;                   // savedata\save7\sy00.dat
extern int32_t ObtainedItemFlags[kObtainedItemFlagCount];  // savedata\save7\sy01.dat
