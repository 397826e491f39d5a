#include "quest/quest_return.h"

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/exploration_state.h"

// TODO(stub): the party's own return (its items, the town's reload) comes
// with the quest exploration; until then the exploration simply ends in town.
void ReturnPartyToTown() {
  for (int i = 0; i < 20; i++) ExplorationState[i] = 0;
  SceneId = kSceneQuestTown;
  BackgroundMode = kBackgroundQuestTown;
  ScenarioState.InDungeon = 0;
}

// TODO(stub): the quest cave keeps its music and tile set on every floor.
void UpdateDungeonFloorMusic() {}
