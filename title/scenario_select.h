// The scenario list and the sovereign choice of a new game.
#pragma once

struct TitleChoice;

// 1 when a scenario (and for scenarios 3 and 5 the country) was chosen and
// confirmed; 0 when the player went back or the program is ending.
int RunScenarioSelect(TitleChoice* choice);
// 1 with TitleChoice.PlayerCountry set; 0 when the player went back.
int RunSovereignSelect(TitleChoice* choice);
// The scenario's characters, countries, divisions, map and bases, enough to
// show its world map.
void LoadScenarioPreview(int scenario);

// Whether a country can be chosen in the sovereign choice (by country id).
extern int ChoosableCountries[202];
