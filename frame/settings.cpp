#include "frame/settings.h"

struct Settings Settings;
struct SystemRecord SystemRecord;
int32_t ObtainedItemFlags[kObtainedItemFlagCount];
