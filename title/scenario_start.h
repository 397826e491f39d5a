// The start of a scenario: the world set-up of a new game, the player's new
// country, random countries, garrisons and the hard-mode strengthening.
#pragma once

#include <cstdint>

constexpr int kNewCountryId = 100;
constexpr int kNewCountryMembers = 5;

// The new country of registered characters; all zero when the player plays
// an existing country.
struct NewCountryRequest {
  int32_t Members[kNewCountryMembers];  // registry entries 200..279; 0 = empty; 0 the sovereign
  int32_t Unused5;
  int32_t HomeBase;
  int32_t Country;  // always 100
  int32_t Unused8[2];
};
static_assert(sizeof(NewCountryRequest) == 40);

// playerCountry is the country the player will play; the set-up's recount
// and recalculation already work for it. 0 when the scenario's files could
// not be read whole (each told by a notice), 1 otherwise.
int StartScenario(int scenario, NewCountryRequest* request, int playerCountry);
void CreateRegisteredCountry(NewCountryRequest* request);
void PlaceRegistryCharacters(const NewCountryRequest* request);
void CreateRandomCountries();
int CreateRandomCountry();                // 1 when a country was made
int PickFreeUnique();                     // a character id, or 0
int PickFreeBase(int country, int mode);  // mode 0 castles, 1 near the country; a base or 0
void CreateGarrisons(int country);
void CreateGarrisonDivision(int country, int base);
void StrengthenComCharacters();
void GiveCarriedItem(int character);
