// The computer's turn and the routines the player's delegated bases run.
#pragma once

#include "com/map_ai.h"

void RunComCountryTurn();  // scene 1 while another country acts
// The routines of one delegated base of the player in the turn phase: 0
// strategy (training, promotion, members, equipment, items, divisions), 1
// tactics (sortie and moves).
void RunDelegatedComBase(int base, int phase);

// Routines for CurrentCountry; a base id of 0 means every base.
void BuyComMaterials(int mode);  // 0 common, 1 rare materials
void FormComDivisions(int base);
void StockComDivisionItems(int base);
void BalanceComGarrisons();
void TrainComCharacters(int base);
void InvestComTechnology();
void FillComDivisionSlots(int base);
void DismissComCharacters();
void ClearComStorehouse();
void RunComDiplomacy();
void PromoteComCommonCharacters(int base);
void RecruitComUniques();
void BuyComShopItems();
void ModifyComEquipment();
void EquipComCharactersFromStorehouse();
void EquipComCharacters(int base);
void RunComSorties();
void SortieFromBase(int base);
// Sorties: mode 0 defence, 1 attack.
int SortieOneDivision(int base, int mode);
int PickSortieDivision(int base, int mode, int fallback);  // a division or 0
int CanStrikeFromBase(int base);
// The sortie score over member slots 0 to 4; living gets the members with Hp.
int ComputeSortieScore(int division, int* living);
