// Organising commons: the types the player has been told about.
#pragma once

#include <cstdint>

constexpr int kOrganisableClassRows = 602;  // by common template id 1..599
extern int32_t OrganisableClasses[kOrganisableClassRows];

// Refreshes the common types the player may organise; quiet 0 tells of new ones.
void UpdateOrganisableClasses(int quiet);
