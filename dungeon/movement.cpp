/*
 * Moves the exploring party across a dungeon floor laid out in rows of 14 rooms and between
 * floors, and runs what each arrival triggers. MoveParty is the hub: a step or a settle sets
 * FloorCell, counts the turn for counted moves, marks the room, recenters the camera and runs
 * RunStepUpkeep. It then fights every encounter record of the room before RunDungeonEvents.
 * RunStepUpkeep lets standing members notice hidden objects and stairs and advances down members'
 * revival counters; when waiting (mode 0) it also regenerates, counts a turn and runs events.
 * Stairs and teleports hand back to MoveParty as a settle, while a fall only arrives through
 * ArriveOnFloor.
 */
#include "dungeon/movement.h"

#include <cstdio>

#include "dungeon/dungeon_events.h"
#include "dungeon/dungeon_fall.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "dungeon/encounters.h"
#include "dungeon/screen_parts.h"
#include "effects/effect_record.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "quest/quest_return.h"
#include "roster/roster_rules.h"

// Called when a down member's DownCount passes 99. When it is unset the counter keeps rising and
// nobody revives here.
void (*ReviveCharacterHook)(int character) = nullptr;

namespace {

constexpr int kSituationChestFound = 21;
constexpr int kSituationSomethingFound = 29;

bool OnFloor(int room) { return room >= 0 && room < kDungeonRooms; }
bool OnShownFloor() { return CurrentFloor >= 0 && CurrentFloor < kDungeonFloors; }

// The room a step leads to, -1 when it would leave the floor.
int StepTarget(int room, int direction) {
  // Directions 1 and 2 move a row of 14 rooms up or down, and 3 and 4 move one room left or right,
  // matching the offsets of the step animation.
  static const int kOffsets[5] = {0, -14, 14, -1, 1};
  if (direction < 1 || direction > 4 || !OnFloor(room)) return -1;
  const int target = room + kOffsets[direction];
  return OnFloor(target) ? target : -1;
}

bool Standing(int character) { return CharacterStates[character].Hp > 0; }
bool HasSkill(int character, int skill) { return CountCharacterSkill(character, skill) > 0; }
bool RevivesByNature(int character) {
  const int nature = CharacterProfiles[character].Nature;
  // Natures 2 and 3 gain revival counts while down, and gain 20 extra regeneration points per wait
  // while standing.
  return nature == 2 || nature == 3;
}

void ClampCamera() {
  // Keeps the camera within the scroll range; the vertical limit depends on MapDepthView.
  const int maxY = Settings.MapDepthView == 1 ? 2400 : 2592;
  if (DungeonCamera[0] < 0) DungeonCamera[0] = 0;
  if (DungeonCamera[0] > 2336) DungeonCamera[0] = 2336;
  if (DungeonCamera[1] < 0) DungeonCamera[1] = 0;
  if (DungeonCamera[1] > maxY) DungeonCamera[1] = maxY;
}

// The party in its room of another floor: no way back by a step, the visit,
// the log line ("stairs" or "fall"), the quest's floor music, the in-half.
void ArriveOnFloor(int floor, const char* how) {
  Division& d = Divisions[ExploringDivision()];
  CurrentFloor = floor;
  d.Floor = floor;
  ExplorationState[kExplorationLastStepDirection] = 0;
  MarkRoomVisited(floor, d.FloorCell);
  char line[64];
  std::snprintf(line, sizeof line, "%s floor=%d room=%d", how, floor, d.FloorCell);
  LogDungeon(line);
  if (ScenarioState.QuestMode == 1) UpdateDungeonFloorMusic();
  PlayTransitionIn();
}

void LogMove(int kind, int room) {
  char line[96];
  std::snprintf(line, sizeof line, "move kind=%d floor=%d room=%d turn=%d", kind, CurrentFloor,
                room, ExplorationState[kExplorationDungeonTurn]);
  LogDungeon(line);
}

}  // namespace

void MoveParty(int direction, int kind) {
  if (QuitFlag) return;
  const int division = ExploringDivision();
  if (division == 0 || !OnShownFloor()) return;
  Division& d = Divisions[division];
  int target = d.FloorCell;
  // A settle keeps the current room. It sets the last step direction to the opposite of the first
  // open exit, so an open exit at index 0 gives direction 2. A room with no open exit leaves the
  // direction as it was.
  if (kind == kMoveSettle) {
    if (!OnFloor(target)) return;
    ListRoomCommands(target, &RoomCommands);
    static const int kOpposite[4] = {2, 1, 4, 3};
    for (int exit = 0; exit < 4; exit++) {
      if (RoomCommands.Flags[exit] == 0) continue;
      ExplorationState[kExplorationLastStepDirection] = kOpposite[exit];
      break;
    }
  } else {
    target = StepTarget(d.FloorCell, direction);
    if (target < 0) return;  // off the floor: the party stays
    ExplorationState[kExplorationLastStepDirection] = direction;
    // The animation runs from the room left behind, before FloorCell takes the target, because it
    // reads the old room and leaves FloorCell at -1.
    PlayStepAnimation(direction);
  }
  d.FloorCell = target;
  // Only counted moves advance the dungeon turn.
  if (kind == kMoveCounted) ExplorationState[kExplorationDungeonTurn]++;
  MarkRoomVisited(CurrentFloor, target);
  CenterDungeonCamera(target);
  LogMove(kind, target);
  // Mode 1 only notices and advances revival counters. It neither regenerates nor counts a turn,
  // and it runs no events, because events follow the encounters below.
  RunStepUpkeep(1);
  const int dungeon = ExplorationState[kExplorationCurrentDungeon];
  const int floor = CurrentFloor;
  // All 600 records are scanned, including the overflow and work records. A current dungeon of 0
  // never matches, so free records are never fought.
  for (int e = 0; e < 600 && !QuitFlag; e++) {
    const int32_t* w = DungeonEncounters[e].Words;
    if (w[kEncounterDungeon] != dungeon || dungeon == 0 || w[kEncounterFloor] != CurrentFloor ||
        w[kEncounterCell] != target)
      continue;
    RunDungeonEncounter(e, 0, 1);
    // An escape stepped the party out, the party fell or the scene changed:
    // the rest of this room waits.
    if (ExploringDivision() != division || d.FloorCell != target || CurrentFloor != floor ||
        IsDivisionDefeated(division) || SceneId != kSceneDungeon)
      return;
  }
  // Events run only after every encounter of the room, and only while the party is still there.
  RunDungeonEvents();
}

void PlayStepAnimation(int direction) {
  const int division = ExploringDivision();
  if (division == 0) return;
  Division& d = Divisions[division];
  const int room = d.FloorCell;
  // FloorCell is left at -1, so the caller must set the room afterwards, as MoveParty does.
  d.FloorCell = -1;
  PlaySoundEffect(20, 0, 0);
  // The pixel origin comes from the room's column (room % 14) and row (room / 14). Eight frames of
  // 28 pixels move the camera and the icon by 224 pixels in all.
  int ox = room % 14 * kDungeonRoomPixels, oy = room / 14 * kDungeonRoomPixels;
  const int dx = direction == 3 ? -28 : direction == 4 ? 28 : 0;
  const int dy = direction == 1 ? -28 : direction == 2 ? 28 : 0;
  for (int frame = 0; frame < 8; frame++) {
    // The animation stops early when the scene changes or BeginFrame refuses a frame.
    if (SceneId != kSceneDungeon || !BeginFrame(0, 5)) return;
    DrawSceneBackground();
    DungeonCamera[0] += dx;
    DungeonCamera[1] += dy;
    ox += dx;
    oy += dy;
    ClampCamera();
    const int y = oy - DungeonCamera[1] + (Settings.MapDepthView == 1 ? -118 : 62);
    DrawDivisionIcon(division, ox - DungeonCamera[0] + 96, y, 1.1);
    DrawDungeonOverlay();
    EndFrame();
  }
}

void TakeStairs() {
  const int division = ExploringDivision();
  if (division == 0 || !OnShownFloor()) return;
  Division& d = Divisions[division];
  if (!OnFloor(d.FloorCell)) return;
  // StairsFloor names the floor reached, and the party keeps its room number there.
  const int floor = DungeonCells[CurrentFloor][d.FloorCell].StairsFloor;
  if (floor < 0 || floor >= kDungeonFloors) return;  // stairs of a damaged map lead nowhere
  PlaySoundEffect(11, 0, 0);
  PlayTransitionOut();
  ArriveOnFloor(floor, "stairs");
  // Settling on arrival fights the room's encounters and runs its events without counting a turn.
  MoveParty(0, kMoveSettle);
}

int DropPartyThroughFloor(int floors) {
  const int division = ExploringDivision();
  if (division == 0 || !OnShownFloor() || floors < 0) return 0;
  Division& d = Divisions[division];
  // The fall lands floors below the current one. A target room with WallCode 0 refuses the fall.
  const int floor = CurrentFloor - floors;
  if (!OnFloor(d.FloorCell) || floor < 0 || DungeonCells[floor][d.FloorCell].WallCode == 0)
    return 0;
  ExplorationState[kExplorationLastStepDirection] = 0;
  PlayDungeonFallTransition();
  PlaySoundEffect(37, 0, 0);
  // Unlike the stairs, no settle follows, so this function runs no encounters or events in the new
  // room.
  ArriveOnFloor(floor, "fall");
  return 1;
}

void RunStepUpkeep(int mode) {
  const int division = ExploringDivision();
  if (division == 0 || !OnShownFloor()) return;
  const int room = Divisions[division].FloorCell;
  const int dungeon = ExplorationState[kExplorationCurrentDungeon];
  if (OnFloor(room)) {
    // Rows 0..549 are checked, and each hidden object of this room gets its own noticing attempt.
    for (int o = 0; o < 550; o++) {
      const DungeonObject& x = DungeonObjects[o];
      if (x.Dungeon == dungeon && x.Floor == CurrentFloor && x.Cell == room && x.Hidden == 1)
        NoticeHiddenObject(o, mode);
    }
    if (DungeonCells[CurrentFloor][room].StairsHidden > 0) SearchHiddenStairs(mode);
  }
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int m = DivisionMemberAt(division, slot);
    if (m == 0) continue;
    CharacterState& s = CharacterStates[m];
    if (!Standing(m)) {
      if (!RevivesByNature(m)) continue;
      // A down member of a reviving nature gains 1 per call, 10 more with fast revival and 5 more
      // when waiting. Waiting with the skill adds 16, so the seventh wait passes 99 (112).
      s.DownCount += 1 + (HasSkill(m, kSkillFastRevival) ? 10 : 0) + (mode == 0 ? 5 : 0);
      if (s.DownCount > 99 && ReviveCharacterHook != nullptr) ReviveCharacterHook(m);
    } else if (mode == 0) {
      // Standing members regenerate only while waiting: 1 percent outside quest mode, plus 1 with
      // the skill, plus 20 for reviving natures. For example, 22 percent of MaxHp 250 is 55 HP,
      // capped at MaxHp and computed in 64 bits.
      const int rate = (ScenarioState.QuestMode == 1 ? 0 : 1) +
                       (HasSkill(m, kSkillRegeneration) ? 1 : 0) + (RevivesByNature(m) ? 20 : 0);
      s.Hp += static_cast<int>(static_cast<int64_t>(rate) * s.MaxHp / 100);
      s.Ap += static_cast<int>(static_cast<int64_t>(rate) * s.MaxAp / 100);
      if (s.Hp > s.MaxHp) s.Hp = s.MaxHp;
      if (s.Ap > s.MaxAp) s.Ap = s.MaxAp;
    }
  }
  if (mode == 0) {
    ExplorationState[kExplorationDungeonTurn]++;
    char line[48];
    std::snprintf(line, sizeof line, "wait turn=%d", ExplorationState[kExplorationDungeonTurn]);
    LogDungeon(line);
  }
  RunDungeonFrames(0, 0);
  // Events run here only for a wait; after a step, MoveParty runs them once the encounters are
  // done.
  if (mode == 0) RunDungeonEvents();
}

void NoticeHiddenObject(int object, int mode) {
  const int division = ExploringDivision();
  if (division == 0 || object < 0 || object >= 550) return;
  DungeonObject& o = DungeonObjects[object];
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int m = DivisionMemberAt(division, slot);
    if (m == 0 || !Standing(m)) continue;
    const bool keen = HasSkill(m, kSkillKeenEye);
    // A keen-eyed member always notices while waiting. Otherwise a roll above the threshold fails:
    // 90 for keen and 20 for plain members on a step, and 70 for plain members on a wait.
    if (!(keen && mode == 0)) {
      const int threshold = mode == 1 ? (keen ? 90 : 20) : 70;
      if (RollRandom(100) > threshold) continue;
    }
    // A member who has not acquired Keen Eye gains 5 plus RollRandom(3) points toward it with each
    // find.
    if (CharacterSkillSets[m].Acquired[kSkillKeenEye] == 0) {
      CharacterSkillPointSets[m].Points[kSkillKeenEye] += RollRandom(3) + 5;
      ForgetCheckedSkillPoints(m);
    }
    PlaySoundEffect(24, 0, 0);
    ShowPartySpeech(m, o.Kind == 3 ? kSituationSomethingFound : kSituationChestFound);
    o.Hidden = 0;
    // The first member to notice ends the search, so later members get no roll.
    return;
  }
}

void SearchHiddenStairs(int mode) {
  const int division = ExploringDivision();
  if (division == 0 || !OnShownFloor()) return;
  const int room = Divisions[division].FloorCell;
  if (!OnFloor(room)) return;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int m = DivisionMemberAt(division, slot);
    if (m == 0 || !Standing(m)) continue;
    // Members with the skill use 70 in either mode. Members without it use 0 on a step, so only a
    // roll of 0 or less passes, and 100 on a wait.
    const int threshold = HasSkill(m, kSkillStairsSense) ? 70 : mode == 1 ? 0 : 100;
    if (RollRandom(100) > threshold) continue;
    PlaySoundEffect(24, 0, 0);
    ShowPartySpeech(m, kSituationSomethingFound);
    ShowNotice("隠された階段を発見した！");
    DungeonCells[CurrentFloor][room].StairsHidden = 0;
    return;
  }
}

namespace {

// The random room of a teleport, -1 when 1000 draws found none.
int DrawTeleportRoom() {
  for (int attempt = 0; attempt < 1000; attempt++) {
    // Draws 1..195 and rejects rooms up to 27. A rock room is rejected when a second
    // RollRandom(1000) exceeds 499. Rooms from 168 are rejected, and so are rooms below 154 in
    // columns 0-1 or 12-13, so room 155 (column 1) is kept while 141 (column 1) is not.
    const int r = RollRandom(195) + 1;
    if (r <= 27) continue;
    if (r < kDungeonRooms && DungeonCells[CurrentFloor][r].WallCode == 0 && RollRandom(1000) > 499)
      continue;
    const int column = r % 14;
    if (r >= 168 || (r < 154 && (column <= 1 || column >= 12))) continue;  // row 11 may
    return r;
  }
  return -1;
}

}  // namespace

void TeleportParty(int room) {
  const int division = ExploringDivision();
  if (division == 0 || !OnShownFloor()) return;
  // A room of -1 asks for a random room; any other value is used as given once it passes the floor
  // check.
  if (room == -1) room = DrawTeleportRoom();
  if (!OnFloor(room)) return;  // no room found, or a warp to no room of the floor
  Division& d = Divisions[division];
  d.FloorCell = room;
  CenterDungeonCamera(room);
  // A rock room (WallCode 0) kills the party; any other room ends in a settle that runs its
  // encounters and events.
  const bool rock = DungeonCells[CurrentFloor][room].WallCode == 0;
  char line[64];
  std::snprintf(line, sizeof line, "teleport room=%d rock=%d", room, rock ? 1 : 0);
  LogDungeon(line);
  RunDungeonFrames(-1, 0);
  if (!rock) {
    MoveParty(0, kMoveSettle);
    return;
  }
  FadeOutMusic(0, 0);
  ShowNotice("かべのなかにいる");
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int m = DivisionMemberAt(division, slot);
    if (m == 0) continue;
    // Every member of the division, standing or down, gets Hp and Life set to 0.
    CharacterStates[m].Hp = 0;
    CharacterStates[m].Life = 0;
  }
  StartDungeonEffect(kEffectRockDeath);
  RunDungeonFrames(-1, 0);
}

void StartDungeonEffect(int id, int param) {
  // Without a free effect record nothing starts and nothing is reported.
  const int e = AllocateEffect(0);
  if (e == kNoEffect) return;
  Effect& x = Effects[e];
  x.Id = id;
  x.Layer = 1;
  x.ActingUnit = 0;
  x.WaitClass = 2;
  x.Param1 = param;
  x.UnitFree = 1;
}
