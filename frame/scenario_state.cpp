/*
 * Defines the ScenarioState global and gives indexed word access to it; an index outside the words
 * lands on a scratch word.
 */
#include "frame/scenario_state.h"

#include "frame/scenario_access.h"

struct ScenarioState ScenarioState;

static_assert(kScenarioWordCount * 4 == sizeof(struct ScenarioState));

int32_t& ScenarioWord(int word) {
  static int32_t scratch;
  if (word < 0 || word >= kScenarioWordCount) {
    // This is reset on each out-of-range call, so an earlier stray write is not read back.
    scratch = 0;
    return scratch;
  }
  return reinterpret_cast<int32_t*>(&ScenarioState)[word];
}
