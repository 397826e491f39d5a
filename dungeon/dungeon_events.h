// The event objects of the dungeon rooms: the dispatcher, the ways its
// scripts speak and refuse passage, and the scripts of the doors, switches,
// rubble, wanderers, robbers, warps, holes and the relay point.
#pragma once

// Event codes of a kind-3 DungeonObject.
constexpr int kEventOldCastleDoor = 3;
constexpr int kEventNothing = 9;
constexpr int kEventRedSwitchFirst = 15;  // 15..17
constexpr int kEventFalseRedSwitch = 18;
constexpr int kEventTwoKeyDoor = 22;
constexpr int kEventBlueSwitchFirst = 29;  // 29..31
constexpr int kEventFalseBlueSwitch = 32;
constexpr int kEventRubble = 33;
constexpr int kEventStoreroom = 34;
constexpr int kEventWallWriting = 49;
constexpr int kEventWanderer = 100;
constexpr int kEventRobbers = 101;
constexpr int kEventWarpFirst = 1000;  // to room code - 1000
constexpr int kEventWarpLast = 1499;
constexpr int kEventHoleFirst = 1500;  // code - 1500 floors down
constexpr int kEventHoleLast = 1519;
constexpr int kEventRelayPoint = 2000;

// The dungeon's flags in EventFlags 0..15.
constexpr int kFlagOldCastleKey = 0;  // 0 none, 1 found, 2 door opened
constexpr int kFlagRedSwitchFirst = 2;
constexpr int kFlagFirstCastleKey = 5, kFlagSecondCastleKey = 6;
constexpr int kFlagRelayExplained = 8;
constexpr int kFlagRelayFloor = 9, kFlagRelayRoom = 10;
constexpr int kFlagBlueSwitchFirst = 11;
constexpr int kFlagRubbleSeen = 14;
constexpr int kFlagPickaxe = 15;
constexpr int kDungeonEventFlags = 16;

// Face slot of a speaker who is no party member.
constexpr int kEventSpeakerFaceSlot = 60;

// Runs the scripts of the active event objects in the party's room, in
// object order; the pass ends once the party has left the room (other than by
// a hole), is beaten or replaced, or the dungeon screen was left.
void RunDungeonEvents();
// The script of one event object (its code read from the object).
void RunDungeonEvent(int object);
// The scripted battles and the final battle's events; the object stays.
void RunScriptedBattleEvent(int object);

// Script conventions: the party one room back the way it came (nothing
// after a hole or before the first step); 1 when it moved.
int PushPartyBack();
// Frees the event object's slot for good.
void ClearEventObject(int object);
// A character who is no party member says his situation line in a bubble
// with the portrait of face slot 60 (PartySpeechHook takes it when set).
void ShowEventSpeech(int character, int situation);
// Logs "flag N=V" for every one of EventFlags 0..15 that differs from before.
void LogEventFlagChanges(const int before[kDungeonEventFlags]);
