/*
 * Places a free character in a dungeon as a rogue event object. A dungeon is drawn and its map
 * loaded for a moment to pick a floor and a room that hold a room. The character then moves to the
 * dungeon's base cell, and a free object records the dungeon, floor, room and character. The
 * character's Karma decides robbers or wanderer.
 */
#include "dungeon/rogue_placement.h"

#include <vector>

#include "dungeon/dungeon_events.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/exploration_state.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"

namespace {

// Karma at or above this places robbers; below it places a wanderer.
constexpr int kRobberKarma = 75;

// One of the list at random: RollRandom (n - 1) over the ascending list.
int PickAtRandom(const std::vector<int>& list) {
  // An empty list gives -1, which every caller here treats as failure; a single entry needs no
  // roll.
  if (list.empty()) return -1;
  if (list.size() == 1) return list[0];
  return list[RollRandom(static_cast<int>(list.size()) - 1)];
}

// A cell with a positive WallCode counts as a room.
bool FloorHasRoom(int floor) {
  for (int r = 0; r < kDungeonRooms; r++) {
    if (DungeonCells[floor][r].WallCode > 0) return true;
  }
  return false;
}

}  // namespace

int PickRoomFloor() {
  std::vector<int> floors;
  for (int f = 0; f < kDungeonFloors; f++) {
    if (FloorHasRoom(f)) floors.push_back(f);
  }
  return PickAtRandom(floors);
}

int PickRoomCell(int floor) {
  if (floor < 0 || floor >= kDungeonFloors) return -1;
  std::vector<int> rooms;
  for (int r = 0; r < kDungeonRooms; r++) {
    if (DungeonCells[floor][r].WallCode > 0) rooms.push_back(r);
  }
  return PickAtRandom(rooms);
}

void PlaceRogueInRandomDungeon() {
  if (FindFreeDungeonObject() < 0) return;
  int dungeon = 0;
  // At most ten draws. d is one plus the roll's hundreds, so a roll of 523 gives 6, which is
  // always skipped; closed dungeons are skipped too. Ten misses place nothing.
  for (int draw = 0; draw < 10 && dungeon == 0; draw++) {
    const int d = RollRandom(1699) / 100 + 1;
    if (d != 6 && IsDungeonOpenInScenario(d)) dungeon = d;
  }
  if (dungeon == 0) return;
  // A dungeon already holding a wanderer object gets no second rogue.
  for (int o = 0; o < kDungeonObjectRows - 2; o++) {
    if (DungeonObjects[o].Content == kEventWanderer && DungeonObjects[o].Dungeon == dungeon) return;
  }
  PlaceRogueInDungeon(dungeon, 0);
}

void PlaceRogueInDungeon(int dungeon, int always) {
  if (always != 1 && RollRandom(256) >= 128) return;
  const int object = FindFreeDungeonObject();
  if (object < 0) return;
  std::vector<int> candidates;
  // Candidates have Status 1, no country and a RecruitOffer other than 2; fewer than two place
  // nothing.
  for (int c = 1; c <= kMaxCharacterId; c++) {
    const CharacterState& s = CharacterStates[c];
    if (s.Status == 1 && s.Country == 0 && s.RecruitOffer != 2) candidates.push_back(c);
  }
  if (candidates.size() < 2) return;
  const int rogue = PickAtRandom(candidates);
  // The map is read for the draw only; no exploration takes this dungeon.
  const int explored = ExplorationState[kExplorationCurrentDungeon];
  // The current-dungeon entry is restored before the read result is checked, so a failed read
  // leaves the exploration state as it was.
  ExplorationState[kExplorationCurrentDungeon] = dungeon;
  const int read = LoadDungeonMap(1);
  ExplorationState[kExplorationCurrentDungeon] = explored;
  if (!read) return;
  // PickRoomFloor and PickRoomCell read DungeonCells, which now hold the map just loaded.
  const int floor = PickRoomFloor();
  if (floor < 0) return;
  const int room = PickRoomCell(floor);
  if (room < 0) return;
  int base = 0;
  for (int b = 1; b <= kMaxBaseId && base == 0; b++) {
    if (Bases[b].DungeonId == dungeon) base = b;
  }
  if (base == 0) return;
  CharacterState& s = CharacterStates[rogue];
  // Status 3 keeps the rogue out of later candidate lists; TrapLock records which character the
  // object holds.
  s.Status = 3;
  s.Cell = Bases[base].Cell;
  DungeonObject& o = DungeonObjects[object];
  o.Kind = 3;
  o.Dungeon = dungeon;
  o.Floor = floor;
  o.Cell = room;
  o.Content = CharacterProfiles[rogue].Karma >= kRobberKarma ? kEventRobbers : kEventWanderer;
  o.TrapLock = rogue;
}
