// The burst of a disbanded division: a flash and 20 particles.
#pragma once

// Spawns the flash and the particles at (x, y) in layer 2 with wait class 2;
// positionMode 1 reads (x, y) as map pixels. Returns the records started.
int SpawnDisbandBurst(int x, int y, int positionMode);
