// The wandering encounters of the dungeons: their generation, the fight
// against one and the monster groups.
#pragma once

#include <cstdint>

#include "model/world_tables.h"

// Words of a DungeonEncounter record.
constexpr int kEncounterDungeon = 0;  // 0 = free record
constexpr int kEncounterFloor = 1;
constexpr int kEncounterCell = 2;
constexpr int kEncounterGroup = 3;      // 1 rolled; 1000..1029 a fixed group
constexpr int kEncounterAwareness = 4;  // 0 blocking, 1 unaware, 2 ambush
constexpr int kEncounterTemplates = 5;  // 5..10, slot 0 the leader
constexpr int kEncounterClearedWords = 20;
constexpr int kLastWanderingEncounter = 549;
constexpr int kOverflowEncounter = 550;  // reused when 1..549 are all taken
constexpr int kWorkEncounter = 599;      // scripts and traps
constexpr int kFirstFixedGroup = 1000;
constexpr int kLastFixedGroup = 1029;
constexpr int kMonsterFaceSlot = 30;  // 30 + member slot

// Regenerates the encounters of every open dungeon nobody explores.
// 1 when the dungeon can be entered in the current scenario.
int IsDungeonOpenInScenario(int dungeon);
void RefreshDungeonEncounters();
// Clears the dungeon's wandering encounters (records 0..549).
void RemoveWanderingEncounters(int dungeon);
// Clears them and places new ones on all 20 floors of the loaded map.
void RenewDungeonEncounters(int dungeon);
// Places a floor's encounters; needs the dungeon's rooms in DungeonCells.
void PlaceFloorEncounters(int dungeon, int floor);
// One encounter in an unused room among the first n of the list (room, used
// mark); the new n.
int PlaceOneEncounter(int dungeon, int floor, int (*list)[2], int n);
// Fills a record (0: the first free of 1..549, else 550); the record, or 0
// when the draw gave no monster (nothing is created then).
int CreateEncounter(int dungeon, int floor, int room, int record);
// A template of the dungeon's monster table for the tier (0 leader, 1
// slots 1-2, 2 slots 3-5), a fixed group 1000..1029 for tier 0, or 0.
int PickEncounterMonster(int dungeon, int floor, int record, int tier);
void ClearEncounter(int record);

// Fights a DungeonEncounters record: direct 1 at once, 0 after the choice;
// music is the battle's music context. 0 when nothing could be fought (no
// party, no free division or no monster), else 1.
int RunDungeonEncounter(int encounter, int direct, int music);
// Creates one monster of the template in the division's slot at the
// formation place and adds its money; the character, or 0.
int AddMonsterToDivision(int templateId, int division, int slot, int place, int weight);
// The members of a fixed group: template at place, in slot order; the count.
struct FixedGroupMember {
  int Template, Place;
};
int FixedMonsterGroup(int group, FixedGroupMember out[6], int* weight);
// The choice before a wandering fight: 1 fought, 2 escaped, 0 window closed.
int RunEncounterPrompt(int division, int awareness);
// 1 when the party escapes the monster division.
int RollEncounterEscape(int awareness, int monsters);
// The uncounted step out of the room after an escape.
void StepBackFromEncounter();
// A rolled group for the party's room, fought at once.
void RunTrapEncounter();

// The chest a won wandering fight may leave (CreateTreasure, registered by
// the game); unset, no chest is made.
extern int (*EncounterTreasureHook)(int dungeon, int floor, int cell);
// A dungeon battle (kind 1) of the party against a monster division, through
// EncounterBattleHook when set.
int FightDungeonBattle(int attacker, int defender, int autoBattle, int surprise, int music);
// Test hook: when set, the encounter's battles call it instead of RunBattle.
extern int (*EncounterBattleHook)(int attacker, int defender, int kind, int autoBattle,
                                  int surprise, int musicContext);
