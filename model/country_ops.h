// Country recount and clamps, relations, free-row finders, distances and
// the skill tests of characters and divisions.
#pragma once

// Recounts every country's figures and caps, the bases' counts and the
// active character count; quiet (1 = no notices) is passed to the recipe and
// class refresh.
void RecountCountryResources(int quiet);
void ClampCountryValues(int country);
// 1 when a recount now would pin no value a later recount counts from (the
// prestige and tech points of every existing country are in range). A
// recount followed by another, with nothing between reading or writing what
// a recount writes, then gives what the second alone gives.
int CountInputsInRange();
// Clamps a's friendship towards b, copies status and friendship to b's side
// and returns the friendship.
int SyncCountryRelation(int a, int b);
void DeleteCountry(int country);

int FindFreeCountrySlot();    // 1..189, or 0
int FindFreeDivisionSlot();   // 1..1499 with the row cleared, or 0
int FindFreeBaseSlot();       // 1..199, or 0
int FindFreeDungeonObject();  // 1..549 with words 0..9 cleared, or -1
int FindFreeChestItemSlot();  // 0..349 with words 0..29 cleared, or -1

int IsDivisionMember(int division, int character);
int GetCellDistance(int cellA, int cellB);  // pixels, 32 a cell step
int GetManhattanDistance(int x1, int y1, int x2, int y2);
int FindNearestOpenCell(int cell);  // nearest free land cell, 0 none

int CountCharacterSkill(int character, int skill);
int HasSkillInDivision(int division, int skill);
int HasSkillEffect(int character, int art);
int GetBestEquippedShield(int character);
// 1 when the division or a member holds the item; consume 1 uses up one use.
int ConsumeDivisionItem(int division, int item, int consume);
// 1 when the division belongs to a country not allied with country.
int IsHostileDivision(int division, int country);
