// The final battle as a balance measure (test tooling): scenario 3 for
// country 1 by the real start, a party of six at a chosen level in the best
// gear scenario 3's shops can stock, against the demon king's form for a
// revival counter, fought as an automatic battle.
#pragma once

#include <cstdio>

// Personal ids of the party, the leader first, in the order of their places
// (1-3 the front row): country 1's sovereign and his company, and country
// 3's sovereign, who joins at the rally.
constexpr int kFinalPartySize = 6;
extern const int kFinalParty[kFinalPartySize];

struct FinalBattleOutcome {
  int Guardians = 0;  // the guardians' battle: 1 won, 2 lost, 0 not fought
  int Form = 0;       // registry entry of the demon king met
  int Result = 0;     // 1 the party won, 2 the demon king, 0 not fought or undecided
  int Rounds = 0;     // battle rounds played
  int Standing = 0;   // party members standing at the end
  int KingHp = 0, KingMaxHp = 0;
};

// The type an empty slot takes: a weapon (of the type his class handles
// best), body armour, a shield, an accessory, the first the character lacks.
int TypeForEmptySlot(int character);
// 1 when some castle or town of the world as it stands can stock the item.
int ShopsCanStock(int item);
// The character's equipment replaced, slot by slot, by the best item of the
// slot's type (and hands) the shops can stock, as the computer's equipment
// scores them; an empty slot takes a weapon, body armour, a shield or an
// accessory, the first he lacks.
void EquipFromShops(int character);
// Sets up the game and fights; RollRandom follows the program's seed. With
// guardians, the guardians of country 1's scene come first and the demon
// king meets the party as they left it (a loss to them is the result). Each
// member's class, level, place, Hp and items go to gear when it is given.
FinalBattleOutcome FightFinalBattle(int partyLevel, int revivalTurns, int guardians,
                                    FILE* gear = nullptr);
// --test-screen final and final-guardians: the battle for --party-level
// (default 60) and --revival-turns (default 30); prints the party's gear
// ("member P=...") and "final level= turns= guardians= form= result= rounds=
// standing= king=HP/MAX", then the program ends.
void RunFinalBattleScene(int partyLevel, int revivalTurns, int guardians);
