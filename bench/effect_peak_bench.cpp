// The busiest frame of each effect kind with a kind page (one iteration = one
// frame, present to present): the headless attack set-up's world, the
// gallery's twelve fighters on the drawn battle field (backdrop, bodies, the
// battle's layer order and camera pass); the kind is played once as on its
// page, and each frame restores the pool as it stood before the frame that
// ran with the most live records, then runs that frame.
//
// BM_EffectFirstShowing: the same field in a run that starts as a new
// program does (nothing sampled or kept; the images prepared as a battle's
// intro prepares them); after the warm-up frames of the bare field the kind
// is played on screen frame by frame, then again and again until the run's
// frames are done. Counters
// "first_peak_us" and "first_p99_us": the slowest frame and the 99th
// percentile of its first play (the kind's first showing).
//
//   taskset -c 2 build-rel/bench/tarnveil-bench --benchmark_filter='EffectPeakFrame'
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
  // As a battle's intro does.
  PrepareBattleImages();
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

int SetUpArtField();

void PeakFrameLoop() {
  HoldScreenTiming();
  if (!SetUpArtField()) {
    QuitFlag = 1;
    return;
  }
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
  ReleaseBattleCamera();
}

void BM_EffectPeakFrame(benchmark::State& state, const ArtKindPage* page) {
  gPage = page;
  std::string name = "EffectPeakFrame" + std::to_string(page->Kind);
  if (page->Variant != 0) name += "Dark";
  RunScreen(state, name.c_str(), "frames 1\n", PeakFrameLoop);
}

double ThreadMs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

std::vector<double> gFirstPlay;  // the first play's frames, ms

// The attack set-up's field with the twelve fighters at their battle homes,
// the whole field in view; 0 when it could not be set up.
int SetUpArtField() {
  if (SetUpAttackTestScene() <= 0) return 0;
  LoadAttackField();
  if (PlaceArtFighters() < 12) return 0;
  for (int unit = 1; unit <= 12; unit++) SetBodyHome(unit, (unit - 1) % 6 + 1);
  BattleState.ZoomPercent = 100;
  BattleState.FocusedUnit = 0;
  BattleCameraX = BattleCameraY = 0;
  // The camera's copy of the field, as a drawn battle keeps it (the row's
  // reset before this let go of the last row's).
  ReserveBattleCamera();
  return 1;
}

void FirstShowingLoop() {
  HoldScreenTiming();
  if (!SetUpArtField()) {
    QuitFlag = 1;
    return;
  }
  ResumeScreenTiming();
  for (int f = 0; f < ScreenWarmUpFrames(); f++) {
    if (!BeginFrame(0, 5)) {
      ReleaseBattleCamera();
      return;
    }
    DrawField();
    EndFrame();
  }
  gFirstPlay.clear();
  for (int play = 0;; play++) {
    BeginArtKindPlay(*gPage);
    int going = 1;
    while (going) {
      const double start = ThreadMs();
      if (!BeginFrame(0, 5)) {
        EndArtKindPlay();
        ReleaseBattleCamera();
        return;
      }
      DrawField();
      EndFrame();
      going = ArtKindPlayFrameDone();
      if (play == 0) gFirstPlay.push_back(ThreadMs() - start);
    }
    EndArtKindPlay();
  }
}

void BM_EffectFirstShowing(benchmark::State& state, const ArtKindPage* page) {
  gPage = page;
  std::string name = "EffectFirstShowing" + std::to_string(page->Kind);
  if (page->Variant != 0) name += "Dark";
  gFirstPlay.clear();
  RunScreen(state, name.c_str(), "frames 1\n", FirstShowingLoop);
  std::vector<double> sorted = gFirstPlay;
  std::sort(sorted.begin(), sorted.end());
  if (!sorted.empty()) {
    state.counters["first_peak_us"] = sorted.back() * 1e3;
    state.counters["first_p99_us"] = sorted[(sorted.size() - 1) * 99 / 100] * 1e3;
    state.counters["first_frames"] = static_cast<double>(sorted.size());
  }
}

const int kPeakRows = [] {
  for (int k = 0; k < kArtKindPageCount; k++) {
    const ArtKindPage* page = &kArtKindPages[k];
    std::string row = "BM_EffectPeakFrame/" + std::to_string(page->Kind);
    if (page->Variant != 0) row += "/dark";
    benchmark::RegisterBenchmark(row.c_str(), BM_EffectPeakFrame, page)->Apply(TimeFrames);
    std::string first = "BM_EffectFirstShowing/" + std::to_string(page->Kind);
    if (page->Variant != 0) first += "/dark";
    benchmark::RegisterBenchmark(first.c_str(), BM_EffectFirstShowing, page)->Apply(TimeFrames);
  }
  return kArtKindPageCount;
}();

}  // namespace
