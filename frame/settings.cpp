/*
 * Holds the settings, system record and item-flag globals, and builds the default settings.
 * KeepSettingsInRange checks each word against its range and falls back field by field, except the
 * window tint and opacity, which fall back together.
 */
#include "frame/settings.h"

#include <initializer_list>

struct Settings Settings;
struct SystemRecord SystemRecord;
int32_t ObtainedItemFlags[kObtainedItemFlagCount];

struct Settings DefaultSettings() {
  struct Settings s {};
  for (int32_t& c : s.WindowColor) c = 255;
  s.WindowAlpha = 220;
  return s;
}

void KeepSettingsInRange(struct Settings* settings) {
  struct Settings& s = *settings;
  const struct Settings defaults = DefaultSettings();
  // Only an out-of-range value is replaced; for example, BattleAnimation 7 becomes the
  // zero-initialised default 0.
  auto keep = [](int32_t& v, int32_t lo, int32_t hi, int32_t fallback) {
    if (v < lo || v > hi) v = fallback;
  };
  using Record = struct Settings;
  // Pointers to members let one loop check every on/off flag against the same 0..1 range.
  for (int32_t Record::*flag :
       {&Record::Windowed, &Record::MusicOff, &Record::SoundOff, &Record::BattleZoomOff,
        &Record::FadeOff, &Record::HideComMoves, &Record::CommandInterrupt, &Record::MouseMoveOff,
        &Record::SoftFocus, &Record::SituationalFlatView, &Record::MapDepthView,
        &Record::SpeechOff}) {
    keep(s.*flag, 0, 1, defaults.*flag);
  }
  keep(s.BattleAnimation, 0, 5, defaults.BattleAnimation);
  // The reserved words are written back with the settings: always 0.
  s.Reserved1 = s.Reserved6 = s.Reserved9 = 0;
  for (int32_t& r : s.Reserved20) r = 0;
  // Opacity 0 would hide every window, the colour dialog's own included.
  bool windowOk = s.WindowAlpha >= 1 && s.WindowAlpha <= 255;
  // One bad component, such as green 300, resets all three colours and the opacity.
  for (int32_t c : s.WindowColor) windowOk = windowOk && c >= 0 && c <= 255;
  if (!windowOk) {
    for (int k = 0; k < 3; k++) s.WindowColor[k] = defaults.WindowColor[k];
    s.WindowAlpha = defaults.WindowAlpha;
  }
}
