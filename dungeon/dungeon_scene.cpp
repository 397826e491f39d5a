#include "dungeon/dungeon_scene.h"

#include <cstdio>
#include <cstring>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_return.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "strategy/map/map_view.h"

int32_t CurrentFloor = 0;
int32_t DungeonCamera[2] = {0, 0};
int32_t ExplorationState[kExplorationStateWords];

int CurrentDungeonPlace(int* floor) {
  *floor = CurrentFloor;
  return ExplorationState[kExplorationCurrentDungeon];
}

void (*DungeonLogSink)(const char* line) = nullptr;

namespace {

void LogDungeon(const char* line) {
  if (DungeonLogSink != nullptr) DungeonLogSink(line);
}

void ClearExplorationState() {
  for (int i = 0; i < 20; i++) ExplorationState[i] = 0;
}

// Everything the full load took: faces, effects and the tile set.
void ReleaseDungeonResources() {
  for (int slot = 20; slot <= 25; slot++) {
    if (FaceSlotLoaded[slot]) FreeFaceSlot(slot);
  }
  ClearAllEffects();
  if (DungeonTilesetLoaded == 1) DeleteImage(DungeonTilesetImage);
  DungeonTilesetImage = -1;
  DungeonTilesetLoaded = 0;
}

// The way back to the strategy map.
void ReturnToMap() {
  ClearExplorationState();
  SceneId = kSceneTurn;
  BackgroundMode = kBackgroundStrategyMap;
  ScenarioState.InDungeon = 0;
  StartMapAmbientEffects();
  PlayContextMusic(kMusicSituation, 0);
  PlayTransitionIn();
}

// An entry that cannot be made: the division stays as it was.
void RefuseEntry() {
  ShowNotice("指定されたデータがありません");
  ReleaseDungeonResources();
  CurrentFloor = 0;
  ReturnToMap();
}

// The first room with Exit 1, floor by floor; 0 when the map has none.
int FindEntrance(int* floor, int* room) {
  for (int f = 0; f < kDungeonFloors; f++) {
    for (int r = 0; r < kDungeonRooms; r++) {
      if (DungeonCells[f][r].Exit == 1) {
        *floor = f;
        *room = r;
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace

void EnterDungeon() {
  const int division = ExplorationState[kExplorationExploringDivision];
  const bool exploring = IsDivisionId(division) && Divisions[division].Status == kDivisionInDungeon;
  const int cell = exploring && IsMapCell(Divisions[division].Cell) ? Divisions[division].Cell : -1;
  const int base = cell >= 0 ? MapCells[cell].Base : 0;
  const int dungeon = IsBaseId(base) ? Bases[base].DungeonId : 0;
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  if (dungeon <= 0) {
    RefuseEntry();
    return;
  }
  CurrentFloor = -1;
  ExplorationState[kExplorationCurrentDungeon] = dungeon;
  ExplorationState[kExplorationDungeonMapCell] = cell;
  if (!LoadDungeonMap(0)) {
    RefuseEntry();
    return;
  }
  Division& d = Divisions[division];
  const bool stored = d.Floor >= 0 && d.Floor < kDungeonFloors && d.FloorCell >= 0 &&
                      d.FloorCell < kDungeonRooms && (d.Floor != 0 || d.FloorCell != 0);
  if (!stored) {
    int floor = 0, room = 0;
    if (!FindEntrance(&floor, &room)) {
      RefuseEntry();
      return;
    }
    d.Floor = floor;
    d.FloorCell = room;
  }
  SceneId = kSceneDungeon;
  BackgroundMode = kBackgroundDungeon;
  ExplorationState[kExplorationDungeonTurn] = 1;
  CurrentFloor = d.Floor;
  MarkRoomVisited(d.Floor, d.FloorCell);
  CenterDungeonCamera(d.FloorCell);
  char line[96];
  std::snprintf(line, sizeof line, "enter div=%d dungeon=%d floor=%d room=%d", division, dungeon,
                d.Floor, d.FloorCell);
  LogDungeon(line);
  PlayContextMusic(kMusicSituation, 0);
  PlayTransitionIn();
}

// TODO(stub): the interim dungeon screen: the view, the mini-map, X for the
// view and "出口" to leave; steps, camp menu and the other commands come
// with movement and the screen's furniture. "出口" stands in every room
// until the party can walk back to the entrance.
void RunDungeonScreen() {
  const int division = ExplorationState[kExplorationExploringDivision];
  if (!IsDivisionId(division)) {
    LeaveDungeon();
    return;
  }
  ListRoomCommands(Divisions[division].FloorCell, &RoomCommands);
  while (SceneId == kSceneDungeon && BeginFrame(0, 5)) {
    int hover = 0;
    DrawSceneBackground();
    DrawDungeonMiniMap(-1, -1);
    const int room = Divisions[division].FloorCell;
    const int x0 = room % 14 * kDungeonRoomPixels - DungeonCamera[0];
    const int y0 = room / 14 * kDungeonRoomPixels - DungeonCamera[1];
    const int top = Settings.MapDepthView == 1 ? y0 - 179 : y0 + 1;
    // The whole box answers to the pointer, not only its text.
    const bool inBox = MousePosition[0] >= x0 + 276 && MousePosition[0] < x0 + 376 &&
                       MousePosition[1] >= top && MousePosition[1] < top + 45;
    if (DrawLabelBox("出口", x0 + 276, top, 100, 0) || inBox) hover = 21;
    if (hover == 21) DrawHelpBox("ダンジョンの外へ出ます。", x0 + 176, top + 45 + 5);
    EndFrame();
    if (WasMouseClicked(0, kClickOnce) && hover == 21) {
      PlaySoundEffect(32, 0, 0);
      if (AskYesNo("外に出ますか？")) {
        LeaveDungeon();
        return;
      }
    }
    if (WasKeyPressed(kSlotX, kClickOnce)) {
      Settings.MapDepthView = Settings.MapDepthView == 1 ? 0 : 1;
      CenterDungeonCamera(Divisions[division].FloorCell);
    }
    if (IsDivisionDefeated(division) ||
        (ExplorationState[kExplorationDungeonTurn] > 99 && ScenarioState.UnlimitedSteps == 0)) {
      LeaveDungeon();
      return;
    }
    DecorationPulseStep = DecorationPulseStep >= 50 ? 0 : DecorationPulseStep + 1;
  }
}

void LeaveDungeon() {
  if (ScenarioState.QuestMode == 1) {
    ReturnPartyToTown();
    return;
  }
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  ReleaseDungeonResources();
  const int division = ExplorationState[kExplorationExploringDivision];
  if (IsDivisionId(division) && Divisions[division].Status > 0) {
    Division& d = Divisions[division];
    d.Acted = 2;
    if (ExplorationState[kExplorationDungeonTurn] < 100) {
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
  }
  if (IsDivisionId(division) && IsDivisionDefeated(division)) {
    for (int slot = kDivisionMembers - 1; slot >= 0; slot--) {
      if (IsCharacterId(Divisions[division].Members[slot]))
        ReleaseCharacter(Divisions[division].Members[slot]);
    }
  }
  if (IsDivisionId(division)) {
    const Division& d = Divisions[division];
    char line[128];
    std::snprintf(line, sizeof line, "leave div=%d status=%d cell=%d floor=%d room=%d turn=%d",
                  division, d.Status, d.Cell, d.Floor, d.FloorCell,
                  ExplorationState[kExplorationDungeonTurn]);
    LogDungeon(line);
  }
  ReturnToMap();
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
