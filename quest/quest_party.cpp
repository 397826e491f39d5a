#include "quest/quest_party.h"

#include "quest/quest_town.h"

// TODO(stub): the party command screen comes with the quest parties.
void RunPartyCommandMenu(int party) {
  (void)party;
  ShowCommandNotReady();
}

// TODO(stub): the forming screen comes with the quest parties.
int RunPartyFormation() {
  ShowCommandNotReady();
  return 0;
}

// TODO(stub): disbanding comes with the quest parties.
void DisbandParty(int party) {
  (void)party;
  ShowCommandNotReady();
}

// TODO(stub): the party change comes with the quest parties.
void ChangeOperatedParty() { ShowCommandNotReady(); }
