// The effects of a rift opening on the strategy map.
#pragma once

// The opening burst on the cell and, 40 frames later, its lasting swirl of
// the given size (ScaleX); a full pool skips the record.
void StartRiftEffects(int cell, int swirlScale);
