// The exchanges of story characters who meet in battle for the first time,
// played at a battle start before the fight is set up.
#pragma once

constexpr int kConfrontationCount = 15;  // scene k keeps its flag in EventFlags 400 + k

// 1 when scene k (1..15) would play between the two divisions now: its
// scenario and player country, both speakers found and its condition.
int ConfrontationHolds(int k, int attacker, int defender);
// The lines scene k speaks.
int ConfrontationLineCount(int k);
// Plays scene k when it holds, then sets its flag.
void RunConfrontationScene(int k, int attacker, int defender);
// Scene k's first scenario, its player country and its speakers' personal
// ids; 0 for a k outside 1..15.
int ConfrontationSetting(int k, int* scenario, int* player, int* a, int* b);
// Sets every scene's flag, as if all had played: for set-ups that test
// something else at a battle start.
void MarkConfrontationsPlayed();
