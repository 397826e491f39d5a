#include "effects/effect_record.h"

Effect Effects[kEffectRows];
