// The chests of the dungeon rooms: choosing one, examining it for a trap,
// its lock and key, the eight traps and the loot.
#pragma once

// TrapLock of a chest: trap kind 0..8, + 100 locked, + 1000 trap identified.
constexpr int kChestLocked = 100;
constexpr int kTrapIdentified = 1000;
constexpr int kTrapIdentifiedBonus = 80;
constexpr int kChestListSize = 10;
constexpr int kKeyItem = 44;

// The chests of the party's room when the command started; 0 once gone.
extern int ChestList[kChestListSize];

// The "宝箱" command (and the C key) of the dungeon screen.
void RunChestCommand();
// The box clicked in the chooser: the list index, or -1.
int ChooseChest(int* list);
int GetChestDifficulty(int object);
// Dex x 8 + Level x 5, + 80 with skill 58, + 25 with skill 67.
int ChestScore(int member);
// -1 when a trap sprang (the command ends), else 0.
int ExamineTrap(int object, int member);
// 1 opened, -1 destroyed, 0 not opened, 2 the party was teleported away.
int OpenChest(int index, int member, int* list);
// 1 go on opening, 0 stop, -1 destroyed, 2 teleported.
int UnlockChest(int member, int object);
// 0 disarmed (or sprung, the party standing), 1 sprung and the division
// defeated, -1 an explosion, 2 a transfer with the party standing.
int RunChestTrap(int member, int object, int trap, int score, int difficulty);
