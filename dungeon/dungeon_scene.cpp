/*
 * Runs a division's stay in a dungeon. EnterDungeon finds the dungeon from the division's map cell
 * and base, loads the map and places the division. RunDungeonScreen then draws the room and its
 * commands each frame and carries out clicks and keys. LeaveDungeon puts the division back on the
 * strategy map, or the quest party back in town. ExplorationState holds the exploring division,
 * dungeon, map cell and turn that each step reads, and RoomCommands is listed again after every
 * step, wait, stairs or chest. The two hooks and the log sink do nothing while null.
 */
#include "dungeon/dungeon_scene.h"

#include <cstdio>
#include <cstring>

#include "dungeon/chests.h"
#include "dungeon/dungeon_events.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "dungeon/movement.h"
#include "dungeon/screen_parts.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/map_effects.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_party.h"
#include "quest/quest_return.h"
#include "roster/character_detail.h"
#include "roster/face_slots.h"
#include "roster/panels.h"
#include "roster/pickers.h"
#include "roster/roster_rules.h"

void (*UseArtsOnFieldHook)(int division) = nullptr;
void (*RecoverWithRpHook)(int division) = nullptr;

int CurrentDungeonPlace(int* floor) {
  *floor = CurrentFloor;
  return ExplorationState[kExplorationCurrentDungeon];
}

void (*DungeonLogSink)(const char* line) = nullptr;

void LogDungeon(const char* line) {
  if (DungeonLogSink != nullptr) DungeonLogSink(line);
}

// Room 31 is column 31 % 14 = 3 and row 31 / 14 = 2. A bad division id falls back to room 0.
void DungeonRoomOrigin(int division, int* x0, int* y0) {
  const int room = IsDivisionId(division) ? Divisions[division].FloorCell : 0;
  *x0 = room % 14 * kDungeonRoomPixels - DungeonCamera[0];
  *y0 = room / 14 * kDungeonRoomPixels - DungeonCamera[1];
}

int ExploringDivision() {
  const int d = ExplorationState[kExplorationExploringDivision];
  return IsDivisionId(d) ? d : 0;
}

// Restores the screen only when the exploring division is in the dungeon, has a first member and
// has an in-range floor and room. Otherwise it answers 0 and leaves everything as it was.
int ResumeSavedExploration() {
  const int division = ExplorationState[kExplorationExploringDivision];
  if (!IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  if (d.Status != kDivisionInDungeon || d.Members[0] == 0) return 0;
  if (d.Floor < 0 || d.Floor >= kDungeonFloors || d.FloorCell < 0 || d.FloorCell >= kDungeonRooms)
    return 0;
  CurrentFloor = d.Floor;
  LoadDungeonMap(0);  // a missing map file shows an empty floor, as on entry
  CenterDungeonCamera(d.FloorCell);
  return 1;
}

int DivisionMemberAt(int division, int slot) {
  if (!IsDivisionId(division) || slot < 0 || slot >= kDivisionMembers) return 0;
  const int m = Divisions[division].Members[slot];
  return IsCharacterId(m) ? m : 0;
}

namespace {

void ClearExplorationState() {
  for (int i = 0; i < 20; i++) ExplorationState[i] = 0;
}

// Everything the full load took: faces, effects and the tile set.
void ReleaseDungeonResources() {
  for (int slot = 20; slot <= 25; slot++) {
    if (FaceSlotLoaded[slot]) FreeFaceSlot(slot);
  }
  ClearAllEffects();
  ReleaseDungeonTileset();
}

// The way back to the strategy map.
void ReturnToMap() {
  // Clearing ExplorationState drops the exploring division and turn, so anything that needs them
  // must read them before this call.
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
  // Frees whatever the full load took, even a load that failed part way, and resets the floor
  // before handing back to the map.
  ReleaseDungeonResources();
  CurrentFloor = 0;
  ReturnToMap();
}

// The first room with Exit 1, floor by floor; 0 when the map has none.
int FindEntrance(int* floor, int* room) {
  // Floors are scanned from 0 and rooms in order, so the lowest-numbered entrance wins.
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

void ReleaseDungeonForEnding() {
  ReleaseDungeonResources();
  ClearExplorationState();
  CurrentFloor = 0;
  ScenarioState.InDungeon = 0;
}

void EnterDungeon() {
  const int division = ExplorationState[kExplorationExploringDivision];
  // Each link to the dungeon id is checked. A division not in the dungeon, a bad map cell or a
  // base without a dungeon gives 0, and entry is refused.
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
  // The floor is -1 while the map loads, so dungeon 90 takes its first tile sheet on entry.
  CurrentFloor = -1;
  ExplorationState[kExplorationCurrentDungeon] = dungeon;
  ExplorationState[kExplorationDungeonMapCell] = cell;
  if (!LoadDungeonMap(0)) {
    RefuseEntry();
    return;
  }
  Division& d = Divisions[division];
  // Floor 0 room 0 counts as no stored position. In that case the first entrance is used; an Exit
  // 1 cell at floor 2 room 5 puts the division there.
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
  // The turn starts at 1. The screen ends the stay once it passes 99, unless unlimited steps are
  // on.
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

namespace {

// The commands of the dungeon screen's two columns.
struct DungeonCommand {
  int code;
  const char* label;
  const char* help;
  int shownBy;  // RoomCommands flag, -1 always
};
constexpr DungeonCommand kPlaceColumn[] = {
    {20, "階段", "別のフロアへ移動します。", kRoomCommandStairs},
    {21, "出口", "ダンジョンの外へ出ます。", kRoomCommandExit},
    {24, "中継地点", "この場所を中継地点にします。", kRoomCommandRelay},
    {25, "帰還", "ダンジョンの外へ出ます。", kRoomCommandReturn},
};
constexpr DungeonCommand kGeneralColumn[] = {
    {11, "待機", "何もせずにその場に留まります。", -1},
    {12, "アーツ", "師団員のアーツを使用します。", -1},
    {13, "回復", "Rpを消費して師団員を回復します。（残り", -1},
    {10, "師団情報", "師団の情報、アイテムの確認等を行います。", -1},
    {23, "受け渡し", "別師団とアイテムの受け渡しをします。", kRoomCommandHandOver},
    {22, "宝箱", "宝箱を開けます。", kRoomCommandChest},
    {26, "PT変更", "操作するＰＴを変更します。", kRoomCommandPartyChange},
};
constexpr const char* kStepHelp = "指定した方向へ移動します。";
constexpr const char* kMemberHelp = "師団員の情報を確認します。";

// A command with shownBy -1 is always drawn; the others only when their RoomCommands flag is set.
bool Offered(const DungeonCommand& c) { return c.shownBy < 0 || RoomCommands.Flags[c.shownBy]; }

// The step arrows of the open exits; the hovered direction or 0.
int DrawStepArrows(int x0, int y0) {
  // Directions 0..3 are up, down, left and right, matching the first four RoomCommands flags. Each
  // arrow sits 32 pixels from the centre, and the hover test keeps the unscaled 32 by 32 box even
  // when the arrow is drawn at twice the size. The answer is direction + 1, so 0 means none.
  static const double kAngles[4] = {0.0, 180.0, 270.0, 90.0};
  static const int kDx[4] = {0, 0, -32, 32}, kDy[4] = {-32, 32, 0, 0};
  const int bx = x0 + 96, by = Settings.MapDepthView == 1 ? y0 - 96 : y0 + 84;
  int hover = 0;
  for (int dir = 0; dir < 4; dir++) {
    if (!RoomCommands.Flags[dir]) continue;
    const int x = bx + kDx[dir], y = by + kDy[dir];
    const bool over = MousePosition[0] >= x && MousePosition[0] < x + 32 && MousePosition[1] >= y &&
                      MousePosition[1] < y + 32;
    const double scale = over ? 2.0 : 1.0;
    DrawImagePartRotated(3, x, y, 0, 576, 32, 32, 200, UiSheetImage, 0, kAngles[dir], scale);
    DrawImagePartRotated(5, x, y, 0, 576, 32, 32, 100, UiSheetImage, 0, kAngles[dir], scale);
    if (over) hover = dir + 1;
  }
  return hover;
}

void DrawKeyHint(const char* text, int x, int y) {
  DrawColoredText(x + 1, y + 1, text, 35, 35, 35, NormalFont);
  DrawColoredText(x, y, text, 255, 255, 255, NormalFont);
}

// Draws one frame of the screen; answers the hover code.
int DrawDungeonScreenFrame(int division) {
  DrawSceneBackground();
  DrawDungeonMiniMap(-1, -1);
  int x0 = 0, y0 = 0;
  DungeonRoomOrigin(division, &x0, &y0);
  DrawDungeonBar();
  // One hover code space is shared: 1..4 for arrows, 100 and up from the member panel, command
  // codes otherwise. A later draw replaces an earlier hover.
  int hover = DrawDivisionPanel(division, 0, 0, 0, 0);
  const int arrow = DrawStepArrows(x0, y0);
  if (arrow != 0) hover = arrow;
  // Both columns start at the same top with 45 pixels per button. The help box goes below the last
  // general button because y still holds where that column ended.
  const int top = Settings.MapDepthView == 1 ? y0 - 179 : y0 + 1;
  const char* help = nullptr;
  int y = top;
  for (const DungeonCommand& c : kPlaceColumn) {
    if (!Offered(c)) continue;
    if (DrawDungeonButton(c.label, x0 + 276, y, 0)) hover = c.code;
    y += 45;
  }
  y = top;
  for (const DungeonCommand& c : kGeneralColumn) {
    if (!Offered(c)) continue;
    // Recovery is greyed when the division has no Rp, but the button still reports hover and can
    // be clicked.
    const bool greyed = c.code == 13 && Divisions[division].Rp < 1;
    if (DrawDungeonButton(c.label, x0 + 176, y, greyed)) hover = c.code;
    y += 45;
  }
  char rpHelp[96];
  for (const DungeonCommand& c : kPlaceColumn)
    if (c.code == hover) help = c.help;
  for (const DungeonCommand& c : kGeneralColumn)
    if (c.code == hover) help = c.help;
  // The recovery help text ends with an open bracket; the division's Rp and a closing bracket are
  // joined onto it.
  if (hover == 13) {
    JoinTextNumberBounded(rpHelp, sizeof rpHelp, kJoinWorkNumberMedium, help,
                          Divisions[division].Rp);
    JoinTextBounded(rpHelp, sizeof rpHelp, kJoinWorkMedium, rpHelp, "）");
    help = rpHelp;
  }
  if (hover >= 1 && hover <= 4) help = kStepHelp;
  if (hover >= 100) help = kMemberHelp;
  if (help != nullptr) DrawHelpBox(help, x0 + 176, y + 5);
  DrawKeyHint("待機(Return)", 190, 5);
  DrawKeyHint("移動(↑↓←→)", 300, 5);
  DrawKeyHint("マップ表示変更(X)", 410, 5);
  DrawKeyHint("階段(Z)", 190, 25);
  EndFrame();
  return hover;
}

// The step, wait or stairs of a command; then the room's commands again.
void StepTo(int division, int direction) {
  // Each of these helpers lists the room's commands again afterwards, since the room and what it
  // offers may differ after a step, wait, stairs or chest.
  MoveParty(direction, kMoveCounted);
  ListRoomCommands(Divisions[division].FloorCell, &RoomCommands);
}
void Wait(int division) {
  RunStepUpkeep(0);
  ListRoomCommands(Divisions[division].FloorCell, &RoomCommands);
}
void Stairs(int division) {
  TakeStairs();
  ListRoomCommands(Divisions[division].FloorCell, &RoomCommands);
}
void OpenChests(int division) {
  RunChestCommand();
  ListRoomCommands(Divisions[division].FloorCell, &RoomCommands);
}

// Carries out a clicked command; 1 when the screen must return.
int RunDungeonCommand(int division, int code) {
  // Steps and member codes are handled before the switch. None of them matches a case, so they
  // fall to default and return 0.
  if (code >= 1 && code <= 4) {
    StepTo(division, code);
  } else if (code >= 100 && code <= 105) {
    const int m = DivisionMemberAt(division, code - 100);
    if (m != 0) RunCharacterDetailScreen(m, 0);
  }
  switch (code) {
    case 20:
      Stairs(division);
      break;
    case 21:
      if (AskYesNo("外に出ますか？")) {
        LeaveDungeon();
        return 1;
      }
      break;
    case 11:
      Wait(division);
      break;
    case 12:
      if (UseArtsOnFieldHook != nullptr) UseArtsOnFieldHook(division);
      // After arts or the division menu the status is checked again, and the screen returns unless
      // the division is still in the dungeon.
      if (Divisions[division].Status != kDivisionInDungeon) return 1;
      break;
    case 13:
      if (RecoverWithRpHook != nullptr) RecoverWithRpHook(division);
      break;
    case 10:
      RunDivisionCommandMenu(division);
      if (Divisions[division].Status != kDivisionInDungeon) return 1;
      break;
    case 23:
      ChooseHandOverPartner(division);
      break;
    case 24:
      if (AskYesNo("この場所を中継地点にしますか？")) {
        // The relay point is stored as two flags, floor and room. The old flags are copied first
        // so that only changed ones are logged.
        int before[kDungeonEventFlags];
        std::memcpy(before, EventFlags, sizeof before);
        EventFlags[kFlagRelayFloor] = Divisions[division].Floor;
        EventFlags[kFlagRelayRoom] = Divisions[division].FloorCell;
        LogEventFlagChanges(before);
      }
      break;
    case 25:
      if (AskYesNo("外に出ますか？")) {
        PlaySoundEffect(38, 0, 0);
        LeaveDungeon();
        return 1;
      }
      break;
    case 22:
      OpenChests(division);
      break;
    case 26:
      // The screen starts again on the party now shown (or the town).
      ChangeOperatedParty();
      return 1;
    default:
      break;
  }
  return 0;
}

}  // namespace

void RunDungeonScreen() {
  int division = ExplorationState[kExplorationExploringDivision];
  if (!IsDivisionId(division)) {
    LeaveDungeon();
    return;
  }
  ListRoomCommands(Divisions[division].FloorCell, &RoomCommands);
  {
    int x0 = 0, y0 = 0;
    DungeonRoomOrigin(division, &x0, &y0);
    MoveMouse(x0 + 96, Settings.MapDepthView == 1 ? y0 - 84 : y0 + 96);
  }
  // The loop ends when the scene changes or BeginFrame fails. After the camp menu the exploring
  // division and its commands are read again before the mouse is put back.
  while (SceneId == kSceneDungeon && BeginFrame(0, 5)) {
    const int hover = DrawDungeonScreenFrame(division);
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, 0);
      const int x = MousePosition[0], y = MousePosition[1];
      RunCampMenu();
      if (SceneId != kSceneDungeon || QuitFlag) return;
      division = ExplorationState[kExplorationExploringDivision];
      if (!IsDivisionId(division)) return;
      ListRoomCommands(Divisions[division].FloorCell, &RoomCommands);
      MoveMouse(x, y);
    } else if (WasMouseClicked(0, kClickOnce)) {
      // Codes above 4 get the command sound. The mouse position is saved before the command and
      // restored after any hovered command that keeps the screen open.
      if (hover > 4) PlaySoundEffect(32, 0, 0);
      const int x = MousePosition[0], y = MousePosition[1];
      if (RunDungeonCommand(division, hover)) return;
      if (hover > 0) MoveMouse(x, y);
    }
    static const int kArrowKeys[4] = {kSlotUp, kSlotDown, kSlotLeft, kSlotRight};
    // Held arrows repeat, but only the first held arrow with an open exit steps in one frame.
    for (int dir = 0; dir < 4; dir++) {
      if (WasKeyPressed(kArrowKeys[dir], kClickHeld) && RoomCommands.Flags[dir]) {
        StepTo(division, dir + 1);
        break;
      }
    }
    if (WasKeyPressed(kSlotEnter, kClickHeld)) Wait(division);
    if (WasKeyPressed(kSlotX, kClickOnce)) {
      // Toggling between flat and depth view recentres the camera on the division's room.
      Settings.MapDepthView = Settings.MapDepthView == 1 ? 0 : 1;
      CenterDungeonCamera(Divisions[division].FloorCell);
    }
    if (WasKeyPressed(kSlotZ, kClickOnce) && RoomCommands.Flags[kRoomCommandStairs])
      Stairs(division);
    if (WasKeyPressed(kSlotC, kClickOnce) && RoomCommands.Flags[kRoomCommandChest])
      OpenChests(division);
    if (QuitFlag || SceneId != kSceneDungeon) return;
    // A beaten division, or a turn above 99 without unlimited steps, ends the stay.
    if (IsDivisionDefeated(division) ||
        (ExplorationState[kExplorationDungeonTurn] > 99 && ScenarioState.UnlimitedSteps == 0)) {
      LeaveDungeon();
      return;
    }
    // The pulse counts 0..50 and wraps, one step a frame.
    DecorationPulseStep = DecorationPulseStep >= 50 ? 0 : DecorationPulseStep + 1;
  }
}

namespace {

void LogLeave(int division, int turn) {
  if (!IsDivisionId(division)) return;
  const Division& d = Divisions[division];
  char line[128];
  std::snprintf(line, sizeof line, "leave div=%d status=%d cell=%d floor=%d room=%d turn=%d",
                division, d.Status, d.Cell, d.Floor, d.FloorCell, turn);
  LogDungeon(line);
}

}  // namespace

void LeaveDungeon() {
  // In quest mode the party goes back to town instead. Party and turn are read before that call so
  // the log line carries the values held when the leave began.
  if (ScenarioState.QuestMode == 1) {
    const int party = ExplorationState[kExplorationExploringDivision];
    const int turn = ExplorationState[kExplorationDungeonTurn];
    ReturnPartyToTown();
    LogLeave(party, turn);
    return;
  }
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  ReleaseDungeonResources();
  const int division = ExplorationState[kExplorationExploringDivision];
  if (IsDivisionId(division) && Divisions[division].Status > 0) {
    Division& d = Divisions[division];
    // Acted 2 is set for any leaving division with a status above 0. Only a stay under 100 turns
    // also puts it back on the map.
    d.Acted = 2;
    if (ExplorationState[kExplorationDungeonTurn] < 100) {
      d.Status = kDivisionOnMap;
      d.Floor = 0;
      d.FloorCell = 0;
      // The division returns to its own map cell unless that cell is invalid or held by another
      // division; then FindNearestOpenCell picks one. A result of 0 is not claimed on the map.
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
    // Members of a beaten division are released from the last slot down.
    for (int slot = kDivisionMembers - 1; slot >= 0; slot--) {
      if (IsCharacterId(Divisions[division].Members[slot]))
        ReleaseCharacter(Divisions[division].Members[slot]);
    }
  }
  // The log comes before ReturnToMap, which clears ExplorationState.
  LogLeave(division, ExplorationState[kExplorationDungeonTurn]);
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
  // The icon sits 96 pixels right of the room's origin, and 106 up in depth view or 74 down in
  // flat view.
  DrawDivisionIcon(division, x0 + 96, Settings.MapDepthView == 1 ? y0 - 106 : y0 + 74, 1.0);
}

// Draws the rooms between effect layers 1, 3, 0, 2 and 4. Unlike the fall's scene, it adds the
// party icon and the dimming. It always answers 0.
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
