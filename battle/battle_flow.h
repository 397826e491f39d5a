// The battle as one call: set-up from two divisions, the rounds and turns,
// the end test and the finish that writes the results into the world.
#pragma once

// Fights the battle; the BattleResult, or 0 when the program is quitting or
// the divisions cannot fight (bad, free or the same division).
int RunBattle(int attacker, int defender, int kind, int autoBattle, int surprise, int musicContext);
void FinishBattle();
// The member of the battle's divisions a unit 1..12 stands for once set up;
// 0 for none.
int UnitMemberOfDivisions(int unit);
void SetUnitHomePosition(int unit);
void AwardVictory(int winner, int loser);
void DissolveWipedOutDivision(int division);
void ApplyLifeLoss(int division, int lastUnit);
// The division of a persuaded leader goes over to the persuader's country.
void TransferPersuadedDivision(int persuaderUnit, int persuadedUnit);

void RunBattleRounds();
void StartBattleRound();
int ChooseNextActor();  // unit, or 0 when the round is over
void TakeTurn(int unit);
void CarryOutAction(int unit);
void ApplyActionInstantly(int actor, int target, int art);
int UseDivisionItemInBattle(int side);
int CheckBattleEnd();

// Frames of the battle: count frames (at least one), -1 and -2 wait for
// effects. 1 when the player clicked or pressed Space or Enter.
int RunBattleFrames(int count);

// Called after every action of a battle, once the fallen are marked; for
// tests and tools. Sees the acting unit.
extern void (*BattleActionHook)(int unit);
