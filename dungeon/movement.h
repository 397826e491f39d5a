// The party's moves inside a dungeon: steps, stairs, settles and teleports,
// and the upkeep of every step and wait.
#pragma once

// Move kinds of MoveParty.
constexpr int kMoveCounted = 0;    // the player's step, one turn
constexpr int kMoveUncounted = 1;  // a push-back or the step back after an escape
constexpr int kMoveSettle = 2;     // in place, after stairs or a warp

// Directions 1 up, 2 down, 3 left, 4 right (ignored when settling). The
// caller checks the exit; a target off the floor leaves the party in place.
// Set by the game at start-up: a downed character gets up again.
extern void (*ReviveCharacterHook)(int character);
void MoveParty(int direction, int kind);
void PlayStepAnimation(int direction);  // the eight-frame slide of a step
void TakeStairs();                      // the stairs of the party's room
// Mode 1 after a step, 0 a wait (one turn, regeneration, the room's events).
void RunStepUpkeep(int mode);
void NoticeHiddenObject(int object, int mode);
void SearchHiddenStairs(int mode);
// The fall through a hole: floors down (0 falls on the spot), the room kept;
// a drop below floor 0 or into rock moves nothing. 1 when the party fell.
int DropPartyThroughFloor(int floors);
// A room of the current floor, or -1 for a random one; rock kills the party.
void TeleportParty(int room);

// An effect of the dungeon view from the front of the pool: layer 1, freed
// with no unit, always waited for; param is its first parameter.
void StartDungeonEffect(int id, int param = 1);

// Skills the upkeep reads.
constexpr int kSkillFastRevival = 53;
constexpr int kSkillStairsSense = 67;
constexpr int kSkillRegeneration = 79;
constexpr int kSkillKeenEye = 121;
constexpr int kEffectRockDeath = 172;
