// The computer's turn and the routines the player's delegated bases run.
#pragma once

void RunComCountryTurn();  // scene 1 while another country acts

// Routines for CurrentCountry; a base id of 0 means every base.
void TrainComCharacters(int base);
void PromoteComCommonCharacters(int base);
void FillComDivisionSlots(int base);
void EquipComCharacters(int base);
void StockComDivisionItems(int base);
void FormComDivisions(int base);
void SortieFromBase(int base);
void MoveComDivisions();
