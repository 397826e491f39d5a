/*
 * Loads a dungeon's room and decoration tables from per-dungeon files, picks its tile set and
 * works out what the party's room offers. LoadDungeonMap reads the cells first and only then calls
 * OpenSwitchStairs, so stairs opened by switch flags are written onto the fresh map.
 * ListRoomCommands derives exits and commands from those cells, the event objects and the other
 * divisions. Visit flags, floor names and the tile set handle sit beside these for the drawing
 * code.
 */
#include "dungeon/dungeon_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/screen_parts.h"
#include "effects/effect_record.h"
#include "effects/map_effects.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_town.h"
#include "roster/face_slots.h"

int DungeonTilesetImage = -1;
int32_t DungeonTilesetLoaded = 0;
int32_t DecorationPulseStep = 0;
int32_t RoomAnimationStep = 0;

namespace {

// Exits up, down, left, right of the fifteen groups of ten wall codes.
constexpr int kGroupExits[15][4] = {{1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}, {1, 0, 1, 1},
                                    {1, 1, 0, 1}, {1, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, 0},
                                    {1, 0, 0, 1}, {0, 1, 1, 0}, {0, 1, 0, 1}, {1, 0, 0, 0},
                                    {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

int CurrentDungeon() { return ExplorationState[kExplorationCurrentDungeon]; }

// The path is mdata\dan\<stem><dungeon>.dat. The notice tells a file that exists but would not
// read apart from one that is missing, and both cases return false.
bool ReadDungeonFile(const char* stem, void* table, int bytes) {
  const std::string name = stem + std::to_string(CurrentDungeon()) + ".dat";
  const std::string path = "mdata\\dan\\" + name;
  // Nothing of the last map stays: a missing or short file leaves it empty.
  std::memset(table, 0, static_cast<size_t>(bytes));
  if (ReadWholeTableFile(path.c_str(), table, bytes)) return true;
  if (GameFileExists(path.c_str())) {
    ShowNotice((name + "が壊れています").c_str());
  } else {
    ShowNotice("指定されたデータがありません");
  }
  return false;
}

}  // namespace

// Wall codes 1..150 fall into fifteen groups of ten. Code 23 is group 2, which opens up, down and
// left but not right. Any other code, 0 included, opens nothing.
void WallCodeExits(int wallCode, int exits[4]) {
  for (int i = 0; i < 4; i++)
    exits[i] = wallCode >= 1 && wallCode <= 150 ? kGroupExits[(wallCode - 1) / 10][i] : 0;
}

// Dungeons 1..17 keep their number as the row, 80..83 take rows 18..21 and 90 takes row 0. Any
// other id gets -1, which MarkRoomVisited ignores.
int DungeonVisitRow(int dungeon) {
  if (dungeon >= 1 && dungeon <= 17) return dungeon;
  if (dungeon >= 80 && dungeon <= 83) return dungeon - 62;
  if (dungeon == 90) return 0;
  return -1;
}

void MarkRoomVisited(int floor, int room) {
  const int row = DungeonVisitRow(CurrentDungeon());
  if (row < 0 || floor < 0 || floor >= kDungeonFloors || room < 0 || room >= kDungeonRooms) return;
  DungeonVisitFlags[row][floor][room] = 1;
}

const char* DungeonTilesetFile(int dungeon, int floor) {
  static const char* const kFiles[7] = {"gdata\\dmap\\dmap00.bmp", "gdata\\dmap\\dmap01.bmp",
                                        "gdata\\dmap\\dmap02.bmp", "gdata\\dmap\\dmap03.bmp",
                                        "gdata\\dmap\\dmap04.bmp", "gdata\\dmap\\dmap05.bmp",
                                        "gdata\\dmap\\dmap06.bmp"};
  // For dungeon 90 the sheet follows the floor in bands of five. Floor 15 and above, or the -1
  // that EnterDungeon sets before its first load, takes the first sheet.
  if (dungeon == 90) {
    if (floor == -1 || floor >= 15) return kFiles[0];
    if (floor >= 10) return kFiles[4];
    if (floor >= 5) return kFiles[2];
    return kFiles[6];
  }
  switch (dungeon) {
    case 2:
    case 8:
      return kFiles[1];
    case 3:
    case 10:
    case 11:
      return kFiles[2];
    case 6:
    case 80:
    case 81:
    case 82:
    case 83:
      return kFiles[3];
    case 5:
    case 7:
    case 12:
    case 15:
      return kFiles[4];
    case 14:
    case 17:
      return kFiles[5];
    case 16:
      return kFiles[6];
    default:
      return kFiles[0];
  }
}

void DungeonFloorName(int floor, int questCave, char out[8]) {
  // The floor is clamped first. Ordinary floors 0..9 count down as basements, so floor 3 gives
  // B7F, and floor 10 gives 1F. In a quest cave floor 3 is named B17F.
  floor = std::clamp(floor, 0, kDungeonFloors - 1);
  char name[16] = {};
  if (questCave) {
    std::snprintf(name, sizeof name, "B%dF", 20 - floor);
  } else if (floor <= 9) {
    std::snprintf(name, sizeof name, "B%dF", 10 - floor);
  } else {
    std::snprintf(name, sizeof name, "%dF", floor - 9);
  }
  // Only seven bytes are copied and out[7] ends the string. The zeroed buffer supplies the
  // terminator when the name is shorter.
  std::memcpy(out, name, 7);
  out[7] = '\0';
}

void ReleaseDungeonTileset() {
  if (DungeonTilesetLoaded == 1) DeleteImage(DungeonTilesetImage);
  DungeonTilesetImage = -1;
  DungeonTilesetLoaded = 0;
}

int LoadDungeonMap(int mapOnly) {
  // The full load drops the last screen's effects and face slots 20..25 before loading the new
  // tile set. That set is chosen with CurrentFloor, so the caller must set the floor first.
  if (mapOnly != 1) {
    ClearAllEffects();
    for (int slot = 20; slot <= 25; slot++) {
      if (FaceSlotLoaded[slot]) FreeFaceSlot(slot);
    }
    if (DungeonTilesetLoaded == 1) DeleteImage(DungeonTilesetImage);
    DungeonTilesetImage = LoadImageToHandle(DungeonTilesetFile(CurrentDungeon(), CurrentFloor), 0);
    DungeonTilesetLoaded = 1;
    ReleaseQuestTownBackdrops();
  }
  // With mapOnly 1 nothing follows the cell read. The decoration read's result is not used.
  const int read = ReadDungeonFile("dmap", DungeonCells, sizeof DungeonCells) ? 1 : 0;
  if (mapOnly == 1) return read;
  ReadDungeonFile("dmape", DungeonDecorations, sizeof DungeonDecorations);
  LoadDivisionFaces(ExplorationState[kExplorationExploringDivision]);
  SetDungeonAmbientEffect();
  OpenSwitchStairs();
  DecorationPulseStep = 25;
  ScenarioState.InDungeon = 1;
  return read;
}

void ListRoomCommands(int room, RoomCommandFlags* out) {
  for (int32_t& f : out->Flags) f = 0;
  const int floor = CurrentFloor;
  if (floor < 0 || floor >= kDungeonFloors || room < 0 || room >= kDungeonRooms) return;
  const DungeonCell& cell = DungeonCells[floor][room];
  int exits[4];
  WallCodeExits(cell.WallCode, exits);
  // These are the neighbours up, down, left and right on the 14-wide grid. A neighbour whose wall
  // code is 0 closes the exit towards it, even when this room's own code opens it.
  const int neighbours[4] = {room - 14, room + 14, room - 1, room + 1};
  for (int dir = 0; dir < 4; dir++) {
    int n = neighbours[dir];
    if (n < 0 || n > 196) n = 0;
    if (n > 0 && DungeonCells[floor][n].WallCode == 0) exits[dir] = 0;
    out->Flags[dir] = exits[dir];
  }
  // Steps off the 14 by 14 grid stay closed; the column wrap stays.
  if (room < 14) out->Flags[kRoomCommandUp] = 0;
  if (room >= kDungeonRooms - 14) out->Flags[kRoomCommandDown] = 0;
  out->Flags[kRoomCommandStairs] = cell.StairsTile > 0 && cell.StairsHidden == 0 &&
                                   cell.StairsFloor >= 0 && cell.StairsFloor < kDungeonFloors;
  out->Flags[kRoomCommandExit] = cell.Exit > 0;
  // Scans all 550 event slots for visible objects in this room on this floor. Kinds 1 and 2 offer
  // the chest command; a kind-3 relay point (content 2000) offers both relay and return.
  for (int i = 0; i < 550; i++) {
    const DungeonObject& o = DungeonObjects[i];
    if (o.Kind <= 0 || o.Hidden != 0 || o.Dungeon != CurrentDungeon() || o.Floor != floor ||
        o.Cell != room)
      continue;
    if (o.Kind == 1 || o.Kind == 2) out->Flags[kRoomCommandChest] = 1;
    if (o.Kind == 3 && o.Content == 2000)
      out->Flags[kRoomCommandRelay] = out->Flags[kRoomCommandReturn] = 1;
  }
  const int self = ExplorationState[kExplorationExploringDivision];
  const int selfRoom = IsDivisionId(self) ? Divisions[self].FloorCell : room;
  // Hand-over is offered when another division with status 3 stands on the same floor, map cell
  // and room as the exploring one. The search stops at the first match.
  for (int d = 1; d <= 1499; d++) {
    const Division& other = Divisions[d];
    if (d == self || other.Status != 3 || other.Floor != floor ||
        other.Cell != ExplorationState[kExplorationDungeonMapCell] || other.FloorCell != selfRoom) {
      continue;
    }
    out->Flags[kRoomCommandHandOver] = 1;
    break;
  }
  out->Flags[kRoomCommandPartyChange] = ScenarioState.QuestMode == 1;
}

void OpenSwitchStairs() {
  struct SwitchStairs {
    int dungeon, firstFlag, floor, room, tile, toFloor;
  };
  // Each entry names a dungeon, the first of its three switch flags and the stairs to write. For
  // dungeon 9, flags 2..4 all at 1 give floor 9 room 74 stairs to floor 8. Dungeon 90 uses flags
  // 11..13.
  static const SwitchStairs kStairs[2] = {{9, 2, 9, 74, 25, 8}, {90, 11, 11, 59, 24, 10}};
  for (const SwitchStairs& s : kStairs) {
    if (CurrentDungeon() != s.dungeon) continue;
    if (EventFlags[s.firstFlag] != 1 || EventFlags[s.firstFlag + 1] != 1 ||
        EventFlags[s.firstFlag + 2] != 1)
      continue;
    DungeonCells[s.floor][s.room].StairsTile = s.tile;
    DungeonCells[s.floor][s.room].StairsFloor = s.toFloor;
  }
}
