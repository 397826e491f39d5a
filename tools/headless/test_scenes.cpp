/*
 * Builds the worlds and scenes of the headless test screens. View-only scenes (transitions,
 * dungeon fall, body and art galleries, speech) start scenario 1 directly through SetUpTestWorld,
 * play their frames, and set QuitFlag so the program ends. The playable set-ups start a new game
 * the way the title does, through StartTestGame, then place division 1 for an attack,
 * infiltration, monster fight or dungeon. Those set-ups return 0 when the game did not reach the
 * scheduler, -1 when the world does not allow the layout, and a positive value on success.
 */
#include "tools/headless/test_scenes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "battle/division_battle.h"
#include "dungeon/dungeon_fall.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/encounters.h"
#include "effects/arts/art_gallery.h"
#include "effects/arts/map_kind_pages.h"
#include "effects/body_gallery.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/transitions.h"
#include "frame/ui/speech_bubbles.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/face_slots.h"
#include "story/confrontations.h"
#include "story/demon_king.h"
#include "story/speech.h"
#include "story/story_scenes.h"
#include "strategy/movement.h"
#include "strategy/turn_scheduler.h"
#include "title/scenario_start.h"
#include "title/title_scene.h"

namespace {

constexpr int kTestScenario = 1;
constexpr int kTestCountry = 1;
constexpr int kDungeonTestCell = 3558;  // base 120, dungeon 4
// The monster band of the monsters set-up: two kinds of robbers led by a
// third (persuadable), and a beast (not).
constexpr int kMonsterBand[4] = {512, 505, 505, 514};

// The scenes a test start counts as played.
void MarkTestStartScenesPlayed() {
  MarkOpeningScenesPlayed();
  MarkConfrontationsPlayed();
}

// A new game of the test scenario as the title starts it; 1 when it reached
// the scheduler.
// Its opening scenes and battle-start confrontations count as played, so only
// what is under test shows.
int StartTestGame(int scenario = kTestScenario) {
  // The hook is set only around RunNewGame so later new games are unaffected.
  NewGameReadyHook = MarkTestStartScenesPlayed;
  TitleChoice choice{};
  choice.Scenario = scenario;
  choice.PlayerCountry = kTestCountry;
  RunNewGame(&choice);
  NewGameReadyHook = nullptr;
  return !QuitFlag && SceneId == kSceneScheduler;
}

int IsOpenPlain(int cell) {
  const MapCell& c = MapCells[cell];
  return c.Terrain == 1 && c.Base == 0 && c.Division == 0 && c.Water == 0;
}

}  // namespace

// Scans the map leaving a 20-cell margin; columns stop one short so cell + 1 stays inside it. Both
// cells must be open plain. The pair nearest home by row plus column distance wins, and ties keep
// the first in row order. With home at row 30, col 40, a pair at row 32, col 37 scores 2 + 3 = 5.
// Returns 0 when none qualifies; cell 0 never qualifies since rows start at 20.
int FindOpenPlainPair(int home) {
  int best = 0, bestDistance = 0;
  for (int row = 20; row < kMapRows - 20; row++) {
    for (int col = 20; col < kMapColumns - 21; col++) {
      int cell = row * kMapColumns + col;
      if (!IsOpenPlain(cell) || !IsOpenPlain(cell + 1)) continue;
      int distance = std::abs(row - home / kMapColumns) + std::abs(col - home % kMapColumns);
      if (best == 0 || distance < bestDistance) {
        best = cell;
        bestDistance = distance;
      }
    }
  }
  return best;
}

namespace {

int FindAttackTestCell() { return FindOpenPlainPair(Divisions[1].Cell); }

}  // namespace

// Starts the scenario directly rather than through the title. A failed start sets QuitFlag but the
// rest of the setup still runs. The map is centred on the sovereign's base only when both ids are
// valid.
void SetUpTestWorld() {
  LoadMapFiles(1);
  if (!StartScenario(kTestScenario, nullptr, kTestCountry)) QuitFlag = 1;
  ScenarioState.PlayerCountry = kTestCountry;
  ScenarioState.TimeOfDay = 4;
  ResetTurnProgress();
  BuildMapImages();
  SceneId = 1;
  BackgroundMode = 1;
  MapViewMode = 0;
  int sovereign = Countries[kTestCountry].Sovereign;
  if (IsCharacterId(sovereign) && IsBaseId(CharacterStates[sovereign].Base)) {
    CenterMapOnCell(Bases[CharacterStates[sovereign].Base].Cell);
  }
}

// Each transition kind gets five plain frames, its outgoing half, then the incoming half. A quit
// stops the loop, and QuitFlag is forced to 1 afterwards.
void RunTransitionTestScene() {
  SetUpTestWorld();
  for (int kind = 0; kind < kTransitionKinds && QuitFlag == 0; ++kind) {
    RunSceneFrames(5);
    if (QuitFlag == 1) break;
    TransitionKind = kind;
    PlayTransitionHalf(kind, 1);
    if (QuitFlag == 1) break;
    PlayTransitionIn();
  }
  QuitFlag = 1;
}

// Puts division 1 into dungeon 4, floor 0, room 1 by hand, with the camera at the origin, so the
// fall plays from inside a dungeon.
void RunFallTestScene() {
  SetUpTestWorld();
  ExplorationState[kExplorationExploringDivision] = 1;
  ExplorationState[kExplorationCurrentDungeon] = 4;
  Divisions[1].Status = 3;
  Divisions[1].Floor = 0;
  Divisions[1].FloorCell = 1;
  DungeonCamera[0] = DungeonCamera[1] = 0;
  CurrentFloor = 0;
  SceneId = 21;
  BackgroundMode = 3;
  RunSceneFrames(5);
  if (QuitFlag == 0) PlayDungeonFallTransition();
  if (QuitFlag == 0) PlayTransitionIn();
  QuitFlag = 1;
}

void RunBodyTestScene() {
  SetUpTestWorld();
  BackgroundMode = 0;
  int pages = RunBodyGallery();
  std::printf("body pages=%d\n", pages);
  QuitFlag = 1;
}

void RunSpeechTestScene() {
  SetUpTestWorld();
  int first = Countries[kTestCountry].Sovereign;
  int second = 0;
  // The second speaker is the sovereign of the lowest-numbered other country with a valid one.
  for (int c = 1; c <= kMaxCountryId && second == 0; c++) {
    if (c != kTestCountry && IsCharacterId(Countries[c].Sovereign)) second = Countries[c].Sovereign;
  }
  int a = AddSpeechBubble("", first, 100, 150, 0, 0);
  int b = AddSpeechBubble("", second, 700, 300, 1, 0);
  struct Line {
    int slot;
    const char* text;
    int style;
  } lines[] = {
      {a, "ここから先へは通さぬ。@n@kの名にかけて！", 0},
      {b, "ならば力ずくで押し通るまで。", 0},
      {a, "かかれっ！", 1},
  };
  for (const Line& line : lines) {
    // A negative slot from AddSpeechBubble stops the bubbles. Each shown bubble has Front reset
    // before the next line.
    if (QuitFlag != 0 || line.slot < 0) break;
    SetSpeechBubble(line.text, line.style, line.slot);
    ShowSpeechBubbles();
    SpeechBubbles[line.slot].Front = 0;
  }
  ClearSpeechBubbles(-1);
  if (QuitFlag == 0) {
    LoadCharacterFace(first, kPortraitMessageFaceSlot, 0);
    for (int frame = 0; BeginFrame(0, 5); frame++) {
      DrawSceneBackground();
      DrawPortraitMessage("今日も良い天気だ。@n出かけよう。", first, 245, 250, 0, frame);
      EndFrame();
      // The portrait stops on a click, after 200 frames (0..199) or when BeginFrame ends the frame
      // loop.
      if (WasMouseClicked(0, kClickOnce) || frame >= 199) break;
    }
    FreeFaceSlot(kPortraitMessageFaceSlot);
  }
  if (QuitFlag == 0) ShowAideMessage("我が国のターンです。@nご命令を。", 0);
  QuitFlag = 1;
}

// -1 keeps the battle-animation setting; 0 or more overrides it for the art scene.
int ArtTestBattleAnimation = -1;

namespace {

// The dungeon kinds' view: division 1 sent into dungeon 4 and its view shown.
int EnterGalleryDungeon() {
  // Refuses when division 1 is not in status 1 or the test cell is occupied; 1 only when both the
  // dungeon scene and background are active afterwards.
  if (Divisions[1].Status != 1 || MapCells[kDungeonTestCell].Division != 0) return 0;
  SendDivisionExploring(1, kDungeonTestCell);
  EnterDungeon();
  return SceneId == kSceneDungeon && BackgroundMode == kBackgroundDungeon ? 1 : 0;
}

}  // namespace

void RunArtTestScene() {
  SetUpTestWorld();
  MapKindDungeonSetUpHook = EnterGalleryDungeon;
  BackgroundMode = 0;
  if (ArtTestBattleAnimation >= 0) Settings.BattleAnimation = ArtTestBattleAnimation;
  int pages = RunArtGallery();
  for (const ArtKindResult& r : ArtKindPageResults()) {
    std::printf("art kind=%d shown=%d hits=%d applied=%d twice=%d left=%d frames=%d\n", r.Kind,
                r.Shown, r.Hits, r.Applied, r.Twice, r.Left, r.Frames);
  }
  std::printf("art pages=%d\n", pages);
  QuitFlag = 1;
}

// The phase must be 1 before placing. Acted is cleared so the division can take a command, and the
// turn scene is set last, with the map centred on the cell.
void PlaceCommandedDivision(int division, int cell) {
  ScenarioState.TurnPhase = 1;
  PlaceDivisionOnField(division, cell);
  Divisions[division].Acted = 0;
  Settings.MapDepthView = 0;
  MapViewMode = 0;
  CenterMapOnCell(cell);
  ScenarioState.LastCommandedDivision = division;
  CurrentCountry = ScenarioState.PlayerCountry;
  SceneId = kSceneTurn;
}

void PlaceAttackPair(int attacker, int defender, int cell) {
  PlaceCommandedDivision(attacker, cell);
  // FindOpenPlainPair guarantees cell + 1 is an open plain as well.
  PlaceDivisionOnField(defender, cell + 1);
  Divisions[defender].Acted = 0;
}

int SetUpInfiltrateTestScene() {
  if (!StartTestGame()) return 0;
  if (Divisions[1].Status != 1 || MapCells[kDungeonTestCell].Division != 0) return -1;
  PlaceCommandedDivision(1, kDungeonTestCell);
  return 1;
}

namespace {
void PlaceTestPair(int cell, int defender) { PlaceAttackPair(1, defender, cell); }
}  // namespace

int SetUpAttackTestScene() {
  if (!StartTestGame()) return 0;
  int cell = FindAttackTestCell();
  if (cell == 0 || Divisions[1].Status != 1 || Divisions[2].Status != 1) return -1;
  PlaceTestPair(cell, 2);
  return 1;
}

// Fills a free division slot with the four kMonsterBand kinds. If any add fails, every member
// added so far is deleted and the division record zeroed, leaving the slot free. Success returns
// the band's division id.
int SetUpMonstersTestScene() {
  if (!StartTestGame()) return 0;
  const int cell = FindAttackTestCell();
  const int band = FindFreeDivisionSlot();
  if (cell == 0 || band == 0 || Divisions[1].Status != 1) return -1;
  Divisions[band].Country = kMonsterCountry;
  for (int slot = 0; slot < 4; slot++) {
    if (AddMonsterToDivision(kMonsterBand[slot], band, slot, slot + 1, 100) == 0) {
      for (int m : Divisions[band].Members) {
        if (IsCharacterId(m)) DeleteCharacter(m);
      }
      std::memset(&Divisions[band], 0, sizeof Divisions[band]);
      return -1;
    }
  }
  PlaceTestPair(cell, band);
  return band;
}

// BaseHp is multiplied by four (50 becomes 200) and 60 is added to each of the five stats. After
// recalculation, Hp and Ap are filled to their maxima.
void StrengthenDivision(int division) {
  for (int m : Divisions[division].Members) {
    if (!IsCharacterId(m)) continue;
    CharacterProfile& p = CharacterProfiles[m];
    p.BaseHp *= 4;
    for (int32_t* v : {&p.BaseStr, &p.BaseVit, &p.BaseDex, &p.BaseAgi, &p.BaseMag}) *v += 60;
    RecalculateCharacter(m, 1);
    CharacterStates[m].Hp = CharacterStates[m].MaxHp;
    CharacterStates[m].Ap = CharacterStates[m].MaxAp;
  }
}

// Floor -1 keeps the floor the entry picks.
int SetUpDungeonTestScene() { return SetUpDungeonStart(4, -1, -1); }

int SetUpDungeonStart(int dungeon, int floor, int room) {
  // Scenario 1 serves dungeon 4; every other dungeon uses scenario 3.
  if (!StartTestGame(dungeon == 4 ? 1 : 3)) return 0;
  // The rifts' dungeons open by the revival's own step.
  if (dungeon == 6 || (dungeon >= 80 && dungeon <= 83)) OpenRifts(0, nullptr, 0);
  int cell = 0;
  // The first base with that dungeon id is used; dungeon 4 must sit on kDungeonTestCell. A floor
  // of 0 or more overrides both Floor and FloorCell.
  for (int b = 1; b <= kMaxBaseId && cell == 0; b++) {
    if (Bases[b].DungeonId == dungeon && IsMapCell(Bases[b].Cell)) cell = Bases[b].Cell;
  }
  if (dungeon == 4 && cell != kDungeonTestCell) return -1;
  if (cell <= 0 || Divisions[1].Status != 1 || MapCells[cell].Division != 0) return -1;
  SendDivisionExploring(1, cell);
  if (floor >= 0) {
    Divisions[1].Floor = floor;
    Divisions[1].FloorCell = room;
  }
  return 1;
}

void SendDivisionExploring(int division, int cell) {
  // Placing needs phase 1; exploring then runs in phase 2 for country 1, entering through the
  // dungeon-entry scene.
  ScenarioState.TurnPhase = 1;
  PlaceDivisionOnField(division, cell);
  StartDivisionInfiltration(division);
  ScenarioState.TurnPhase = 2;
  CurrentCountry = 1;
  Settings.MapDepthView = 0;
  ExplorationState[kExplorationExploringDivision] = division;
  SceneId = kSceneDungeonEntry;
}
