// One automatic field battle of two computer countries, six against six,
// from the set-up to the finish with the AI deciding every command (nothing
// drawn, headless backend):
//   BM_AutoBattle6v6 - counter "median_ms" over the seeds (at most 1 ms), and
//                      a battle's "rounds", "actions", "decisions" and
//                      "estimates" (damage estimates and hit chances).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "battle/battle_ai.h"
#include "battle/battle_flow.h"
#include "battle/hit_rules.h"
#include "frame/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/battle/auto_battle_world.h"

namespace {

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int g_actions = 0;
void CountAction(int) { g_actions++; }

void BM_AutoBattle6v6(benchmark::State& state) {
  UseHeadlessBackend();
  ResetHeadlessBackend();
  SetHeadlessKeepOpen(1);
  StartPlatform();
  QuitFlag = 0;
  std::vector<double> ms;
  int64_t rounds = 0, actions = 0, decisions = 0, estimates = 0, battles = 0;
  uint32_t seed = 0;
  BattleActionHook = CountAction;
  for (auto _ : state) {
    state.PauseTiming();
    auto_battle::BuildGoldenBattle();
    CurrentCountry = auto_battle::kCountryA;
    FixRandomSeeds(++seed);
    g_actions = 0;
    const int64_t decided = BattleAiDecisions, estimated = BattleEstimateCount;
    state.ResumeTiming();
    const double start = WallMs();
    const int result = RunBattle(auto_battle::kDivisionA, auto_battle::kDivisionB, 0, 1, 0, 1);
    ms.push_back(WallMs() - start);
    if (result < 1) {
      state.SkipWithError("the battle did not run");
      break;
    }
    rounds += std::min(BattleState.Round, 4);
    actions += g_actions;
    decisions += BattleAiDecisions - decided;
    estimates += BattleEstimateCount - estimated;
    battles++;
  }
  BattleActionHook = nullptr;
  ShutdownPlatform();
  if (battles == 0) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["rounds"] = static_cast<double>(rounds) / battles;
  state.counters["actions"] = static_cast<double>(actions) / battles;
  state.counters["decisions"] = static_cast<double>(decisions) / battles;
  state.counters["estimates"] = static_cast<double>(estimates) / battles;
}
BENCHMARK(BM_AutoBattle6v6)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
