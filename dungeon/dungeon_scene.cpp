#include "dungeon/dungeon_scene.h"

#include <cstring>

#include "dungeon/dungeon_tables.h"
#include "effects/effect_layers.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/scenario_state.h"
#include "model/settings.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "strategy/map/map_view.h"

int32_t CurrentFloor = 0;
int32_t DungeonCamera[2] = {0, 0};
int32_t ExplorationState[kExplorationStateWords];

int CurrentDungeonPlace(int* floor) {
  *floor = CurrentFloor;
  return ExplorationState[kExplorationCurrentDungeon];
}

// TODO(stub): no dungeon to load yet; the exploration ends at once and the
// turn goes on.
void EnterDungeon() { LeaveDungeon(0); }

// TODO(stub): no dungeon screen yet; an exploration restored by a load ends
// at once.
void RunDungeonScreen() { LeaveDungeon(0); }

// TODO(stub): no transitions, faces, effects or music to release yet, and no
// dungeon turns: the division always comes back onto the map.
void LeaveDungeon(int) {
  if (ScenarioState.QuestMode == 1) {
    // The party goes back to the town.
    std::memset(ExplorationState, 0, 20 * sizeof ExplorationState[0]);
    SceneId = kSceneQuestTown;
    BackgroundMode = kBackgroundQuestTown;
    ScenarioState.InDungeon = 0;
    return;
  }
  const int division = ExplorationState[kExplorationExploringDivision];
  if (IsDivisionId(division) && Divisions[division].Status > 0) {
    Division& d = Divisions[division];
    d.Acted = 2;
    d.Status = kDivisionOnMap;
    d.Floor = 0;
    d.FloorCell = 0;
    int cell = IsMapCell(d.Cell) ? d.Cell : 0;
    const int holder = MapCells[cell].Division;
    if (cell == 0 || (holder != 0 && holder != division)) cell = FindNearestOpenCell(cell);
    d.Cell = cell;
    if (cell > 0) MapCells[cell].Division = division;
    for (int m : d.Members) {
      if (!IsCharacterId(m)) continue;
      CharacterStates[m].Status = 2;
      CharacterStates[m].Cell = cell;
    }
  }
  std::memset(ExplorationState, 0, 20 * sizeof ExplorationState[0]);
  SceneId = kSceneTurn;
  BackgroundMode = kBackgroundStrategyMap;
  ScenarioState.InDungeon = 0;
}

// The exploring division's icon on its room; a step draws its own.
void DrawDungeonParty() {
  const int division = ExplorationState[kExplorationExploringDivision];
  if (!IsDivisionId(division)) return;
  const int room = Divisions[division].FloorCell;
  if (room < 0 || room >= kDungeonRooms) return;
  const int x0 = room % 14 * kDungeonRoomPixels - DungeonCamera[0];
  const int y0 = room / 14 * kDungeonRoomPixels - DungeonCamera[1];
  DrawDivisionIcon(division, x0 + 96, Settings.MapDepthView == 1 ? y0 - 106 : y0 + 74, 1.0);
}

int DrawDungeonBackground() {
  DrawBlackScreen();
  RunEffectLayer(1);
  if (Settings.MapDepthView == 1) {
    DrawDungeonDepthView();
  } else {
    DrawDungeonRooms(4);
  }
  RunEffectLayer(3);
  DrawDungeonParty();
  RunEffectLayer(0);
  RunEffectLayer(2);
  DrawImagePartRotated(6, 300, 225, 0, 0, 200, 150, 255, FadeImages[2], 0, 0.0, 5.0);
  RunEffectLayer(4);
  DrawSceneDimming();
  return 0;
}

