// The new country of registered characters, founded in the sovereign choice.
#pragma once

struct TitleChoice;

// 1 when the player confirmed the country (the request filled, the base's
// owner 100); 0 when he went back.
int RunNewCountryScreen(TitleChoice* choice, int base);
