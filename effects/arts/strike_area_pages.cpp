/*
 * Starts the kind pages of the strike, burst, casting, area and whirlwind arts and reports how
 * many effects each page shows and how many hits it set. Most pages are one StartArtKindPage call
 * that passes the page number, the art and {unit, value} pairs. Page 159 adds a second call for
 * the dark burst. Page 160 spawns its own effects. Page 163 trims unit 11's later hit records
 * after its call.
 */
#include "effects/arts/strike_area_pages.h"

#include "effects/arts/area_arts.h"
#include "effects/arts/late_art_pages.h"
#include "effects/arts/short_strike_arts.h"
#include "effects/effect_kit.h"
#include "model/battle_records.h"

namespace {

// The data set's arts shown on the pages.
constexpr int kLungeArt = 317;
constexpr int kBurstArt = 318;
constexpr int kQuickStrikeArt = 319;
constexpr int kBreathArt = 69;
constexpr int kBoltWavesArt = 320;
constexpr int kRingWaveArt = 321;
constexpr int kPillarsArt = 322;
constexpr int kWhirlwindArt = 323;

}  // namespace

ArtKindStart StartLungePage158() {
  return StartArtKindPage(158, 2, 8, kLungeArt, {{8, 1}}, 1, 0, 1);
}

ArtKindStart StartBurstPage159() {
  const ArtKindStart light = StartArtKindPage(159, 2, 8, kBurstArt, {{8, 1}}, 1, 0, 1);
  const ArtKindStart dark = StartArtKindPage(159, 9, 3, kDarkBurstArt159, {{3, 1}}, 1, 0, 1);
  // Both calls run on page 159, so the page reports the sum of their shown counts and the sum of
  // their hit counts.
  return {light.Shown + dark.Shown, light.Hits + dark.Hits};
}

ArtKindStart StartApBurstPage160() {
  int shown = 0;
  // Spawns one action-point gain effect per listed unit. A failed spawn is skipped and not
  // counted, so with one failure the page reports 2 shown.
  for (int unit : {3, 8, 10}) {
    const int index = SpawnEffectRecord(kApGainEffectId, 1, 0);
    if (index == kNoEffect) continue;
    Effects[index].ActingUnit = unit;
    shown++;
  }
  // This page sets no hit records, so its hit count stays zero.
  return {shown, 0};
}

ArtKindStart StartQuickStrikePage161() {
  return StartArtKindPage(161, 2, 8, kQuickStrikeArt, {{8, 1}}, 1, 0, 1);
}

ArtKindStart StartSupportPage162() {
  return StartArtKindPage(162, 2, 4, kBreathArt, {{1, 1}, {3, 0}, {4, 1}, {5, 1}}, 1, 1, 0);
}

ArtKindStart StartBoltWavesPage163() {
  ArtKindStart start =
      StartArtKindPage(163, 2, 8, kBoltWavesArt, {{7, 1}, {8, 1}, {9, 0}, {11, 1}}, 3, 0, 1);
  // Unit 11 is valid for the first wave only.
  HitRecords[11][1].Valid = HitRecords[11][2].Valid = 0;
  // The two records cleared above are taken off the reported hit count.
  return {start.Shown, start.Hits - 2};
}

ArtKindStart StartRingWavePage164() {
  return StartArtKindPage(164, 2, 8, kRingWaveArt, {{7, 1}, {8, 1}, {9, 1}, {10, 0}, {11, 1}}, 1, 0,
                          1);
}

ArtKindStart StartLightColumnPage168() {
  return StartArtKindPage(168, 2, 1, kBrightHaloArt, {{1, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, 1, 1,
                          0);
}

ArtKindStart StartPillarsPage177() {
  return StartArtKindPage(177, 2, 8, kPillarsArt, {{7, 1}, {8, 1}, {9, 1}, {10, 1}, {12, 0}}, 1, 0,
                          1);
}

ArtKindStart StartGatheredBurstPage181() {
  return StartArtKindPage(181, 2, 8, kDarkBurstArt181, {{7, 1}, {8, 1}, {9, 1}, {11, 0}}, 1, 0, 1);
}

ArtKindStart StartWhirlwindPage189() {
  return StartArtKindPage(189, 2, 8, kWhirlwindArt, {{7, 1}, {8, 1}, {9, 0}}, 4, 0, 1);
}
