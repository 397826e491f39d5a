#include "com/com_turn.h"

#include "frame/globals.h"
#include "model/record_ids.h"

// TODO(stub): the country does nothing; its turn ends as the real one does.
void RunComCountryTurn() {
  if (IsCountryId(CurrentCountry)) Countries[CurrentCountry].TurnDone = 1;
  CurrentCountry = 0;
  SceneId = kSceneScheduler;
}

// TODO(stub): the COM's strategy routines do nothing yet.
void TrainComCharacters(int base) { (void)base; }
void PromoteComCommonCharacters(int base) { (void)base; }
void FillComDivisionSlots(int base) { (void)base; }
void EquipComCharacters(int base) { (void)base; }
void StockComDivisionItems(int base) { (void)base; }
void FormComDivisions(int base) { (void)base; }
// TODO(stub): the COM's tactics routines do nothing yet.
void SortieFromBase(int base) { (void)base; }
void MoveComDivisions() {}
