// Arts and division items used outside battle, on the map or in a dungeon.
#pragma once

// The member in memberSlot of division uses art on member targetSlot of
// targetDivision; itemSlot is the division item slot granting the art, -1 for
// the member's own art. The caller has checked that the use is allowed.
void UseArtOutsideBattle(int division, int memberSlot, int art, int targetDivision, int targetSlot,
                         int itemSlot);
// The art's effect on one target member.
void ApplyArtOutsideBattle(int division, int memberSlot, int art, int targetDivision,
                           int targetSlot, int itemSlot);
// Set by the game at start-up: the division enters the town or castle next
// to it (flag 1 by an art).
extern void (*EnterAdjacentBaseHook)(int division, int flag);
// SummonRoomOf values.
constexpr int kSummonRoom = 0;
constexpr int kSummonNoSlot = 1;       // the division is full
constexpr int kSummonNoCharacter = 2;  // no free character row, or the country at its cap
// Whether a summoning art may add a member to division.
int SummonRoomOf(int division);
// Creates the summoned member of a summoning art; nothing without a free
// member slot, a free character row and room under the country's cap.
void SummonFromArt(int division, int art);
// The common template a summoning art calls, 0 for other arts.
int SummonTemplateOf(int art);
// Registered by the dungeon: the exploration ends (art 193 in a dungeon), and
// the exploring division's faces are loaded again after a summon.
extern void (*LeaveDungeonByArtHook)();
extern void (*DungeonFacesChangedHook)(int division);
// The map-art value art sets on a division, 0 for other arts.
int MapArtEffectOf(int art);
