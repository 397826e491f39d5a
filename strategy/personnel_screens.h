// The player's personnel commands of the strategy menu: organising,
// recruiting, reorganising, training and delegating bases.
#pragma once

void RunOrganiseScreen();
// The count and place of the commons to organise; answers the base used
// (the last base in, unchanged on a cancel).
int RunOrganiseDialog(int type, int base);
// A base of CurrentCountry, 0 when cancelled.
int ChooseOwnBase();
void RunRecruitScreen();
void RunReorganiseScreen();
// The upgrade types of the common; the chosen open one is paid and taken.
void ChooseReorganisationClass(int character);
void RunTrainingScreen();
// Registered characters join for their price, guests up to the cap.
void RunJoinScreen();
void RunDelegationScreen();
