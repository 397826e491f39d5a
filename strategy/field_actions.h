// What a division on the field does besides moving and attacking.
#pragma once

// Entries of the division action menu, in their order.
enum DivisionAction {
  kActionOccupy = 0,
  kActionEnterBase,
  kActionInfiltrate,
  kActionArts,
  kActionRecover,
  kActionHandOver,
  kActionInfo,
  kDivisionActionCount
};

// flag 0 before moving, 1 after moving.
void RunDivisionActionMenu(int division, int flag);
// Sets the flags of the first six entries (the last, information, always
// applies); 1 when any of the six applies.
int BuildDivisionActions(int division, int (&flags)[kDivisionActionCount]);

// The cell of the first own castle or town in the 3 x 3 block around the
// division, or 0.
int FindAdjacentOwnBase(int division);
// flag 0: into the adjacent own castle or town; 1: back to the home base.
void EnterAdjacentBase(int division, int flag);

void UseArtsOnField(int division);
// flag 0 chooses the user, 1 the target; the member slot, or -1.
int ChooseUserAndTarget(int division, int art, int flag);
int ChooseFieldArt(int division, int slot);  // the art, or 0

void OccupyBase(int division, int cell);
void TakeBaseSpoils(int division, int base);
void EvacuateCapturedBase(int taker, int loser, int base);
// kind 0 any base, 1 castles, 2 towns; the base, or 0.
int FindRetreatBase(int country, int base, int kind);

void RecoverWithRp(int division);
void HealMember(int division, int slot);

int CanOccupy(int division, int cell);
int CanEnterDungeon(int division);
