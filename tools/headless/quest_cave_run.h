// The quest cave as a balance measure (test tooling): a new quest of scenario
// 6, a party of characters made as the character editor makes them, armed
// from the guild's starting gold at the shop, sent in from the town; the
// wandering encounters of one floor fought in turn as automatic battles.
#pragma once

#include <cstdio>

constexpr int kQuestCaveEntranceFloor = 19;

struct QuestCaveOptions {
  int Level = 1;  // party level 1..99
  int Size = 5;   // members 1..5
  int Floor = kQuestCaveEntranceFloor;
};

struct QuestCaveOutcome {
  int Party = 0;    // members made
  int Armed = 0;    // members holding a weapon bought at the shop
  int Battles = 0;  // encounters fought
  int Won = 0;      // battles the party won
};

// The classes of the made characters, in party order (the first leads; a
// lone character takes the first).
constexpr int kQuestCaveClasses[5] = {1, 3, 6, 4, 2};

// A character built in the editor's work slot for the class: its bonus
// points spent on the class's stats until the editor lists the class, the
// rest on the same stats; placed in the guild. The new id, 0 when the
// character could not be made.
int MakeQuestCharacter(int cls);
// Buys at the quest shop, from the guild's fund, the best item it holds for
// each of the character's empty slots and equips it; how many were bought.
int ArmFromQuestShop(int character);
// Sets up the quest and walks; each battle's line ("quest battle=K floor=F
// group=G result=R ...") goes to out when given.
QuestCaveOutcome WalkQuestCave(const QuestCaveOptions& options, FILE* out = nullptr);
// --test-screen quest-cave: the walk, then "quest-cave party=P level=L
// battles=N won=W"; the program ends.
void RunQuestCaveScene(const QuestCaveOptions& options);
