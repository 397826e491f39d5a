/*
 * Runs the computer's turn for CurrentCountry in the phase held by ScenarioState.TurnPhase: phase
 * 0 runs the strategy routines and phase 1 runs sorties and moves. A dormant country is only
 * marked done. Any other country has its resources recounted first. The player's delegated bases
 * run a smaller per-base set of the same routines.
 */
#include "com/com_turn.h"

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/menu.h"
#include "model/country_ops.h"
#include "model/record_ids.h"

namespace {

const char kThinking[] = "ＣＯＭ思考中";

// Divisions per owned base, as an integer; the plain sum with one base or none.
int GarrisonAverage(int country) {
  int sum = 0, bases = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Owner != country) continue;
    sum += Bases[b].DivisionCount;
    bases++;
  }
  // Example: three bases holding 2, 1 and 3 divisions give 6 / 3 = 2; a country with no bases
  // gives 0.
  return bases > 1 ? sum / bases : sum;
}

void RunStrategyRoutines(int country) {
  ShowProgress(kThinking, 0);
  // Below an average of 2, an extra round of buying, forming, stocking and balancing runs before
  // training. The same steps run again near the end of the list in every case.
  if (GarrisonAverage(country) < 2) {
    BuyComMaterials(0);
    FormComDivisions(0);
    StockComDivisionItems(0);
    BalanceComGarrisons();
  }
  TrainComCharacters(0);
  InvestComTechnology();
  FillComDivisionSlots(0);
  DismissComCharacters();
  ClearComStorehouse();
  RunComDiplomacy();
  BuyComMaterials(0);
  PromoteComCommonCharacters(0);
  RecruitComUniques();
  BuyComShopItems();
  ModifyComEquipment();
  EquipComCharactersFromStorehouse();
  EquipComCharacters(0);
  EquipComCharactersFromStorehouse();
  FormComDivisions(0);
  StockComDivisionItems(0);
  BalanceComGarrisons();
  BuyComMaterials(1);
}

}  // namespace

void RunComCountryTurn() {
  if (SceneId != kSceneTurn || CurrentCountry == 0) return;
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  // A dormant country skips the resource recount and every routine, and is handed straight to the
  // scheduler.
  if (Countries[country].Dormant == 1) {
    Countries[country].TurnDone = 1;
    SceneId = kSceneScheduler;
    return;
  }
  RecountCountryResources(1);
  int phase = ScenarioState.TurnPhase;
  if (phase == 0) {
    RunStrategyRoutines(country);
  } else if (phase == 1) {
    RunComSorties();
    MoveComDivisions();
    if (SceneId == 1) ShowProgress(kThinking, 1);
  }
  // A routine may have changed the scene. In that case TurnDone stays unset and the scheduler is
  // not entered.
  if (SceneId != kSceneTurn) return;
  Countries[country].TurnDone = 1;
  SceneId = kSceneScheduler;
}

// A phase other than 0 or 1 runs nothing for the base.
void RunDelegatedComBase(int base, int phase) {
  if (phase == 0) {
    TrainComCharacters(base);
    PromoteComCommonCharacters(base);
    FillComDivisionSlots(base);
    EquipComCharacters(base);
    StockComDivisionItems(base);
    FormComDivisions(base);
  } else if (phase == 1) {
    SortieFromBase(base);
    MoveComDivisions();
  }
}
