/*
 * Defines the global settings, the system record and the obtained-item flag table.
 */
#include "model/settings.h"

Settings GameSettings;
SystemRecord GameSystemRecord;
int32_t ObtainedItemFlags[kObtainedItemFlagCount];
