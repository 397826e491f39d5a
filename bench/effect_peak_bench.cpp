// The busiest frame of each effect kind with a kind page (one iteration = one
// frame, present to present): the headless attack set-up's world, the
// gallery's twelve fighters on the drawn battle field (backdrop, bodies, the
// battle's layer order and camera pass); the kind is played once as on its
// page, and each frame restores the pool as it stood before the frame that
// ran with the most live records, then runs that frame.
//
//   taskset -c 2 build-rel/bench/tarnveil-bench --benchmark_filter='EffectPeakFrame'
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "battle/battle_drawn.h"
#include "battle/battle_scene.h"
#include "bench/screen_run.h"
#include "effects/arts/art_gallery.h"
#include "effects/arts/art_kind_pages.h"
#include "effects/effect_record.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tools/headless/test_scenes.h"

namespace {

const ArtKindPage* gPage = nullptr;

struct PoolState {
  Effect effects[kEffectRows];
  BattleUnit units[kBattleUnitRows];
  struct BattleState battle;
};
PoolState gPeak;

void Save(PoolState& s) {
  std::memcpy(s.effects, Effects, sizeof Effects);
  std::memcpy(s.units, BattleUnits, sizeof BattleUnits);
  s.battle = BattleState;
}
void Restore(const PoolState& s) {
  std::memcpy(Effects, s.effects, sizeof Effects);
  std::memcpy(BattleUnits, s.units, sizeof BattleUnits);
  BattleState = s.battle;
}

int LiveRecords() {
  int n = 0;
  for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id > 0;
  return n;
}

// The field of the attack set-up's battle: its backdrop over the frozen map.
void LoadAttackField() {
  DrawSceneBackground();
  BattleScreenCopy = CreateFrozenScreen();
  BattleState.AttackerDivision = 1;
  const Division& d = Divisions[1];
  const int terrain = IsMapCell(d.Cell) ? MapCells[d.Cell].Terrain : -1;
  const int n = BattleBackdropNumber(d.Status, terrain, 0, 0);
  BattleBackgroundImage = -1;
  if (n >= 0) {
    char path[40];
    std::snprintf(path, sizeof path, "gdata\\ha\\hai%02d.bmp", n);
    BattleBackgroundImage = LoadImageToHandle(path, 0);
  }
  for (int image = 50; image <= 179; image++) LoadEffectImage(image);
}

void DrawField() {
  if (gPage->Frame != nullptr) {
    gPage->Frame();
  } else {
    DrawBattleBackground();
  }
}

// One timed frame, apart so that a profiler can tell it from the page's play.
__attribute__((noinline)) void TimedPeakFrame() {
  Restore(gPeak);
  DrawField();
  EndFrame();
}

void PeakFrameLoop() {
  HoldScreenTiming();
  if (SetUpAttackTestScene() <= 0) {
    QuitFlag = 1;
    return;
  }
  LoadAttackField();
  if (PlaceArtFighters() < 12) {
    QuitFlag = 1;
    return;
  }
  // The fighters at their battle homes, the whole field in view.
  for (int unit = 1; unit <= 12; unit++) SetBodyHome(unit, (unit - 1) % 6 + 1);
  BattleState.ZoomPercent = 100;
  BattleState.FocusedUnit = 0;
  BattleCameraX = BattleCameraY = 0;
  // The page once, off screen, keeping the pool before its busiest frame.
  BeginArtKindPlay(*gPage);
  int busiest = -1;
  do {
    const int live = LiveRecords();
    if (live > busiest) {
      busiest = live;
      Save(gPeak);
    }
    DrawField();
  } while (ArtKindPlayFrameDone());
  EndArtKindPlay();
  // The set-up's own frames and the play (between two presents) are not
  // the peak frame.
  ResumeScreenTiming();
  while (BeginFrame(0, 5)) TimedPeakFrame();
}

void BM_EffectPeakFrame(benchmark::State& state, const ArtKindPage* page) {
  gPage = page;
  std::string name = "EffectPeakFrame" + std::to_string(page->Kind);
  if (page->Variant != 0) name += "Dark";
  RunScreen(state, name.c_str(), "frames 1\n", PeakFrameLoop);
}

const int kPeakRows = [] {
  for (int k = 0; k < kArtKindPageCount; k++) {
    const ArtKindPage* page = &kArtKindPages[k];
    std::string row = "BM_EffectPeakFrame/" + std::to_string(page->Kind);
    if (page->Variant != 0) row += "/dark";
    benchmark::RegisterBenchmark(row.c_str(), BM_EffectPeakFrame, page)->Apply(TimeFrames);
  }
  return kArtKindPageCount;
}();

}  // namespace
