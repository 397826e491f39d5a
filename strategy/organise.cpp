#include "strategy/organise.h"

int32_t OrganisableClasses[kOrganisableClassRows];

// TODO(stub): the organisable-class refresh lands with organising.
void UpdateOrganisableClasses(int quiet) { (void)quiet; }
