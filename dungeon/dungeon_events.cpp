/*
 * Runs the scripted objects (Kind 3) of the exploring division's room. RunDungeonEvents walks the
 * object rows that match the current dungeon, floor and cell, and RunDungeonEvent sends each one
 * by its Content code to a battle, door, switch, rubble, storeroom, wall writing, wanderer,
 * robber, warp, hole or relay handler. The handlers share EventFlags and mostly clear their object
 * once done, so it does not fire again. Each event is logged together with the flags it changed,
 * found by comparing against a snapshot. gEventDepth limits how deeply passes nest when a handler
 * moves the party and the next room's events run inside it.
 */
#include "dungeon/dungeon_events.h"

#include <cstdio>
#include <cstring>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "dungeon/final_battle.h"
#include "dungeon/movement.h"
#include "dungeon/screen_parts.h"
#include "dungeon/scripted_battles.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "story/event_texts.h"
#include "story/speech.h"

namespace {

constexpr int kSoundSceneOpens = 30;
constexpr int kSoundOpened = 22;
constexpr int kSoundLocked = 23;
constexpr int kSoundItemFound = 31;
constexpr int kSoundMechanism = 36;
constexpr int kSoundRelay = 38;
constexpr int kSoundJoined = 10;
constexpr int kEffectFalseSwitch = 170;
constexpr int kEffectWarp = 171;
constexpr int kSituationWandererFirst = 42;
constexpr int kSituationWandererSecond = 43;
constexpr int kSituationRobber = 44;
constexpr int kRobberTemplate = 505, kRobberArcherTemplate = 512;
constexpr int kRobberGold = 1000;
// Scripts that move the party run the next room's events inside their own;
// a chain of such rooms in damaged data stops here.
constexpr int kMaxEventDepth = 8;

// Raised before each pass walks the room and lowered after it, so nested passes stop at
// kMaxEventDepth.
int gEventDepth = 0;

const char* const kRedSwitchNotice = "赤い岩にスイッチのようなものがある。";
const char* const kBlueSwitchNotice = "青い岩にスイッチのようなものがある。";
const char* const kPressQuestion = "押してみますか？";
const char* const kDoorLocked = "ドアに鍵がかかって開かない！";
const char* const kDoorOpened = "鍵を使って扉を開けた！";

// Accepts every row, including the last two that the pass skips.
bool IsEventObject(int object) { return object >= 0 && object < kDungeonObjectRows; }

void SetDimmed(int on) { ScenarioState.DimBackground = on; }

// One dungeon frame after a notice or a line, so the view keeps moving.
void Pause() { RunDungeonFrames(1); }

// The text notice of a key of the event text table, then a frame.
void ShowNarration(const char* key) {
  ShowTextNotice(EventText(key));
  Pause();
}

// Example: firstFlag 2 needs flags 2, 3 and 4 all exactly 1.
bool AllFlags(int first) {
  return EventFlags[first] == 1 && EventFlags[first + 1] == 1 && EventFlags[first + 2] == 1;
}

// A free character placed as a rogue: exploring, of no country, no common.
bool IsPlacedRogue(int character) {
  if (!IsCharacterId(character)) return false;
  const CharacterState& s = CharacterStates[character];
  return s.Status == 3 && s.Country == 0 && CharacterProfiles[character].Kind != 3 &&
         CharacterProfiles[character].PersonalId != 0;
}

// ---- doors, switches, rubble, the storeroom and the wall writing

void RunOldCastleDoor(int object) {
  (void)object;
  // The door object is never cleared, so its state lives in the flag alone. At 0 the party is
  // pushed back, 1 opens the door once and moves the flag to 2, and at 2 the door does nothing.
  int& key = EventFlags[kFlagOldCastleKey];
  if (key == 0) {
    PlaySoundEffect(kSoundLocked, 0, 0);
    ShowTextNotice(kDoorLocked);
    PushPartyBack();
  } else if (key == 1) {
    PlaySoundEffect(kSoundOpened, 0, 0);
    ShowTextNotice(kDoorOpened);
    key = 2;
  }
}

void RunTwoKeyDoor(int object) {
  // Both key flags must be set. The opened door is removed for good.
  if (EventFlags[kFlagFirstCastleKey] != 0 && EventFlags[kFlagSecondCastleKey] != 0) {
    PlaySoundEffect(kSoundOpened, 0, 0);
    ShowTextNotice(kDoorOpened);
    ClearEventObject(object);
    return;
  }
  PlaySoundEffect(kSoundLocked, 0, 0);
  ShowTextNotice(kDoorLocked);
  Pause();
  ShowTextNotice("鍵穴が二つあるので鍵が二ついるようだ。");
  PushPartyBack();
}

// A red (firstFlag 2) or blue (11) switch s = 0..2.
void RunSwitch(int object, const char* notice, int firstFlag, int s) {
  ShowNotice(notice);
  Pause();  // the question opens over the view, not over the notice
  // Declining leaves the switch in place, so it asks again on the next visit.
  if (AskYesNo(kPressQuestion)) {
    PlaySoundEffect(kSoundOpened, 0, 0);
    RunDungeonFrames(10);
    ClearEventObject(object);
    EventFlags[firstFlag + s] = 1;
  }
  // Once the three switches of a colour are pressed, the mechanism sound follows.
  if (AllFlags(firstFlag)) {
    PlaySoundEffect(kSoundMechanism, 0, 0);
    Pause();
    ShowNotice("どこかで音がした…。");
  }
}

// A false switch is never cleared, so each press starts another trap encounter.
void RunFalseSwitch(const char* notice) {
  ShowNotice(notice);
  Pause();
  if (!AskYesNo(kPressQuestion)) return;
  PlaySoundEffect(kSoundOpened, 0, 0);
  RunDungeonFrames(10);
  StartDungeonEffect(kEffectFalseSwitch);
  RunDungeonFrames(-1);
  RunTrapEncounter();
}

void RunRubble(int object) {
  // Without the pickaxe the party is pushed back, and the seen flag is what lets the storeroom
  // hand out the pickaxe.
  if (EventFlags[kFlagPickaxe] != 0) {
    PlaySoundEffect(kSoundMechanism, 0, 0);
    ShowTextNotice("ピッケルで瓦礫を崩した！");
    ClearEventObject(object);
    return;
  }
  ShowTextNotice("瓦礫が道を塞いでいる。");
  Pause();
  ShowTextNotice("どこかに瓦礫を取り除ける道具はないだろうか…。");
  PushPartyBack();
  EventFlags[kFlagRubbleSeen] = 1;
}

void RunStoreroom(int object) {
  ShowNarration("storeroom.tools");
  // Until the rubble is seen, only the first narration plays and the object stays, so it can be
  // visited again.
  if (EventFlags[kFlagRubbleSeen] != 1) return;
  ShowNarration("storeroom.pickaxe");
  PlaySoundEffect(kSoundItemFound, 0, 0);
  ShowTextNotice("ピッケルを手に入れた。");
  Pause();
  EventFlags[kFlagPickaxe] = 1;
  ClearEventObject(object);
}

void RunWallWriting(int object) {
  ShowNarration("writing.1");
  ShowNarration("writing.2");
  ShowNarration("writing.3");
  ClearEventObject(object);
}

// ---- wanderers and robbers

// The scene's speaker in face slot 60 over the dimmed view.
void OpenSpeakerScene(int character) {
  LoadCharacterFace(character, kEventSpeakerFaceSlot, 0);
  SetDimmed(1);
  Pause();
}
// Frees the face slot only when it holds a face.
void CloseSpeakerScene() {
  SetDimmed(0);
  if (FaceSlotLoaded[kEventSpeakerFaceSlot]) FreeFaceSlot(kEventSpeakerFaceSlot);
}

void RunWanderer(int object) {
  const int party = ExploringDivision();
  const int slot = FindFreeMemberSlot(party);
  // The object stays, so the event runs again once a slot is free.
  if (slot < 0) return;  // six members: he waits
  const int w = DungeonObjects[object].TrapLock;
  // A TrapLock that names no placed rogue discards the object without a scene.
  if (!IsPlacedRogue(w)) {
    ClearEventObject(object);
    return;
  }
  OpenSpeakerScene(w);
  ShowNarration("wanderer.someone");
  ShowEventSpeech(w, kSituationWandererFirst);
  ShowEventSpeech(w, kSituationWandererSecond);
  const int choice = AskChoice("0", "連れて行く", "頑張れ", "0");
  CloseSpeakerScene();
  Pause();  // the view without the choice, under what follows
  CharacterState& s = CharacterStates[w];
  if (choice == 1 && QuitFlag == 0) {
    PlaySoundEffect(kSoundJoined, 0, 0);
    char text[96];
    std::snprintf(text, sizeof text, "%sを仲間に加えました。", CharacterNames[w].Text);
    ShowNotice(text);
    Division& d = Divisions[party];
    // The newcomer takes the division's country, home base and cell, and fills the free slot found
    // before the scene.
    s.Division = party;
    s.DivisionSlot = slot;
    s.RecruitOffer = 0;
    s.Country = d.Country;
    s.Base = d.HomeBase;
    s.Cell = d.Cell;
    s.Position = 0;  // a free place of the party
    d.Members[slot] = w;
    AssignMemberPosition(party, w);
    RecalculateCharacter(w, 0);
    RecountCountryResources(1);
    LoadDivisionFaces(party);
  } else {
    // A refused wanderer becomes status 1, in the cell of his base or in cell 0 without a valid
    // base.
    s.Status = 1;
    s.Cell = IsBaseId(s.Base) ? Bases[s.Base].Cell : 0;
  }
  ClearEventObject(object);
}

void RunRobbers(int object) {
  const int party = ExploringDivision();
  if (FindFreeMemberSlot(party) < 0) return;  // a full party: they wait
  const int r = DungeonObjects[object].TrapLock;
  if (!IsPlacedRogue(r)) {
    ClearEventObject(object);
    return;
  }
  const int band = FindFreeDivisionSlot();
  // FindFreeDivisionSlot gives 0 when no division is free, and the object stays.
  if (band == 0) return;  // no division for the band: they wait
  OpenSpeakerScene(r);
  PlaySoundEffect(kSoundSceneOpens, 0, 0);
  ShowNarration("robbers.surrounded");
  ShowNarration("robbers.who");
  ShowEventSpeech(r, kSituationRobber);
  CloseSpeakerScene();
  Division& m = Divisions[band];
  m.Country = kMonsterCountry;
  m.Members[0] = r;
  m.Gold = kRobberGold;
  CharacterState& s = CharacterStates[r];
  s.Country = kMonsterCountry;
  s.Division = band;
  s.DivisionSlot = 0;
  s.Position = 6;
  static const int kBand[4][2] = {{kRobberTemplate, 2},
                                  {kRobberTemplate, 3},
                                  {kRobberArcherTemplate, 4},
                                  {kRobberArcherTemplate, 5}};
  int created[4] = {};
  // Four monsters fill slots 1..4 behind the leader in slot 0, taking positions 2..5 from kBand.
  for (int i = 0; i < 4; i++)
    created[i] = AddMonsterToDivision(kBand[i][0], band, i + 1, kBand[i][1], RollRandom(130) + 70);
  // The player's country is read before the battle, so a leader won over to it afterwards survives
  // the cleanup.
  const int player = Divisions[party].Country;
  FightDungeonBattle(party, band, 0, 0, 1);
  // The robbers go whatever became of their leader; he goes unless won over.
  for (int c : created) {
    if (c != 0 && CharacterStates[c].Country == kMonsterCountry) DeleteCharacter(c);
  }
  if (CharacterStates[r].Country != player) DeleteCharacter(r);
  // The band's division is zeroed only while it still belongs to the monster country.
  if (Divisions[band].Country == kMonsterCountry)
    std::memset(&Divisions[band], 0, kDivisionClearedWords * 4);
  LoadDivisionFaces(party);
  ClearEventObject(object);
}

// ---- warps, holes and the relay point

void RunWarp(int code) {
  StartDungeonEffect(kEffectWarp);
  RunDungeonFrames(10);
  // The first warp code itself gives room 0, so it only plays the effect.
  const int room = code - kEventWarpFirst;
  if (room >= 1) TeleportParty(room);
}

void RunRelayPoint() {
  PlaySoundEffect(kSoundRelay, 0, 0);
  // The relay sound plays on every visit; the explanation shows only once.
  if (EventFlags[kFlagRelayExplained] != 0) return;
  ShowNotice("この場所を中継地点にすれば次に探索する時にここから開始する事ができます。");
  EventFlags[kFlagRelayExplained] = 1;
}

void LogEvent(int object, int code, int floor, int room) {
  char line[96];
  std::snprintf(line, sizeof line, "event obj=%d code=%d floor=%d room=%d cleared=%d", object, code,
                floor, room, DungeonObjects[object].Kind == 0 ? 1 : 0);
  LogDungeon(line);
}

bool IsScriptedBattleCode(int code) {
  // These codes are tested before any other code in RunDungeonEvent.
  return code == 1 || code == 2 || (code >= 4 && code <= 8) || (code >= 10 && code <= 14) ||
         (code >= 19 && code <= 21) || (code >= 23 && code <= 28) || (code >= 35 && code <= 48);
}

}  // namespace

int PushPartyBack() {
  // Maps 1 to 2 and 3 to 4, and the reverse. Example: a last step of 3 moves the party in
  // direction 4, and the move is not counted.
  static const int kOpposite[5] = {0, 2, 1, 4, 3};
  const int last = ExplorationState[kExplorationLastStepDirection];
  if (last < 1 || last > 4 || ExploringDivision() == 0) return 0;
  MoveParty(kOpposite[last], kMoveUncounted);
  return 1;
}

void ClearEventObject(int object) {
  // The whole row is zeroed, so Kind 0 keeps it out of every later pass.
  if (IsEventObject(object)) std::memset(&DungeonObjects[object], 0, sizeof(DungeonObject));
}

void ShowEventSpeech(int character, int situation) {
  // When the hook is set it replaces the composed line and the pause entirely.
  if (PartySpeechHook != nullptr) {
    PartySpeechHook(character, situation);
    return;
  }
  char line[kSpeechTextSize];
  line[0] = 0;
  const int style = ComposeSituationLine(line, character, situation);
  ShowSpeechLine(line, character, style, kEventSpeakerFaceSlot, -1, 330);
  Pause();
}

void LogEventFlagChanges(const int before[kDungeonEventFlags]) {
  // Writes one log line for each flag that differs from the snapshot.
  for (int f = 0; f < kDungeonEventFlags; f++) {
    if (EventFlags[f] == before[f]) continue;
    char line[48];
    std::snprintf(line, sizeof line, "flag %d=%d", f, EventFlags[f]);
    LogDungeon(line);
  }
}

void RunScriptedBattleEvent(int object) {
  const int code = DungeonObjects[object].Content;
  if (code == kEventDemonKing) {
    RunDemonKingEvent(object);
  } else if (code == kEventGuardians) {
    RunGuardiansEvent(object);
  } else {
    RunBattleScript(object);
  }
}

// Only Kind 3 rows run; any other row is ignored.
void RunDungeonEvent(int object) {
  if (!IsEventObject(object) || DungeonObjects[object].Kind != 3) return;
  const int code = DungeonObjects[object].Content;
  if (IsScriptedBattleCode(code)) {
    RunScriptedBattleEvent(object);
  } else if (code == kEventOldCastleDoor) {
    RunOldCastleDoor(object);
  } else if (code >= kEventRedSwitchFirst && code < kEventRedSwitchFirst + 3) {
    RunSwitch(object, kRedSwitchNotice, kFlagRedSwitchFirst, code - kEventRedSwitchFirst);
  } else if (code == kEventFalseRedSwitch) {
    RunFalseSwitch(kRedSwitchNotice);
  } else if (code == kEventTwoKeyDoor) {
    RunTwoKeyDoor(object);
  } else if (code >= kEventBlueSwitchFirst && code < kEventBlueSwitchFirst + 3) {
    RunSwitch(object, kBlueSwitchNotice, kFlagBlueSwitchFirst, code - kEventBlueSwitchFirst);
  } else if (code == kEventFalseBlueSwitch) {
    RunFalseSwitch(kBlueSwitchNotice);
  } else if (code == kEventRubble) {
    RunRubble(object);
  } else if (code == kEventStoreroom) {
    RunStoreroom(object);
  } else if (code == kEventWallWriting) {
    RunWallWriting(object);
  } else if (code == kEventWanderer) {
    RunWanderer(object);
  } else if (code == kEventRobbers) {
    RunRobbers(object);
  } else if (code >= kEventWarpFirst && code <= kEventWarpLast) {
    RunWarp(code);
  } else if (code >= kEventHoleFirst && code <= kEventHoleLast) {
    // The offset from the first hole code goes to DropPartyThroughFloor.
    DropPartyThroughFloor(code - kEventHoleFirst);
  } else if (code == kEventRelayPoint) {
    RunRelayPoint();
  }
  // Code 9 and every code outside the table do nothing.
}

void RunDungeonEvents() {
  const int division = ExploringDivision();
  // At the depth limit the pass returns at once, and OpenSwitchStairs does not run.
  if (division == 0 || gEventDepth >= kMaxEventDepth) return;
  const int dungeon = ExplorationState[kExplorationCurrentDungeon];
  const int room = Divisions[division].FloorCell;
  gEventDepth++;
  // Walks the same rows as the chest command. It rereads each row, since handlers clear rows or
  // move the party.
  for (int o = 0; o < kDungeonObjectRows - 2 && !QuitFlag; o++) {
    const DungeonObject& x = DungeonObjects[o];
    if (x.Kind != 3 || x.Dungeon != dungeon || x.Floor != CurrentFloor || x.Cell != room ||
        x.Hidden != 0)
      continue;
    const int code = x.Content, floor = x.Floor;
    int before[kDungeonEventFlags];
    // The snapshot is taken per event, so each log shows only that event's flag changes.
    std::memcpy(before, EventFlags, sizeof before);
    RunDungeonEvent(o);
    LogEvent(o, code, floor, room);
    LogEventFlagChanges(before);
    // Only a fall keeps the pass going: the party elsewhere, beaten or
    // replaced, or the screen left, ends it.
    if (ExploringDivision() != division || Divisions[division].FloorCell != room ||
        IsDivisionDefeated(division) || SceneId != kSceneDungeon)
      break;
  }
  gEventDepth--;
  // Runs after every full pass, after the depth is lowered.
  OpenSwitchStairs();
}
