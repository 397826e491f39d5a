// Moved to frame/; kept so older includes build.
#pragma once
#include "frame/scenario_access.h"
