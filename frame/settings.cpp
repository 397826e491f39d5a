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
  auto keep = [](int32_t& v, int32_t lo, int32_t hi, int32_t fallback) {
    if (v < lo || v > hi) v = fallback;
  };
  for (int32_t* flag : {&s.MusicOff, &s.SoundOff, &s.BattleZoomOff, &s.FadeOff, &s.HideComMoves,
                        &s.CommandInterrupt, &s.MouseMoveOff, &s.SoftFocus, &s.SituationalFlatView,
                        &s.MapDepthView, &s.SpeechOff}) {
    keep(*flag, 0, 1, 0);
  }
  keep(s.BattleAnimation, 0, 5, 0);
  // Opacity 0 would hide every window, the colour dialog's own included.
  bool windowOk = s.WindowAlpha >= 1 && s.WindowAlpha <= 255;
  for (int32_t c : s.WindowColor) windowOk = windowOk && c >= 0 && c <= 255;
  if (!windowOk) {
    for (int k = 0; k < 3; k++) s.WindowColor[k] = defaults.WindowColor[k];
    s.WindowAlpha = defaults.WindowAlpha;
  }
}
