// The new country of registered characters, founded in the sovereign choice.
#pragma once

struct TitleChoice;

constexpr int kNewCountryDecide = 50;  // hovered entry of "決定"

// 1 when the player confirmed the country (the request filled, the base's
// owner 100); 0 when he went back, with the request cleared. A base that is
// not an unowned town or castle opens nothing.
int RunNewCountryScreen(TitleChoice* choice, int base);
// The registry entry (200..279) the player picked from the list of registered
// characters, or 0. Entries already in the request and entries made on
// another installation are greyed.
int PickRegisteredCharacter(TitleChoice* choice);
// Whether base may found a new country: a town or castle no country owns.
int IsFoundableBase(int base);
