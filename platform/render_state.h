// Render state read back by callers that keep drawn pictures between
// frames.
#pragma once

#include <cstdint>

uint32_t GetTransparentColor();  // the colour key as last set
