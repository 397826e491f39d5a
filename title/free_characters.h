// Random free characters of a new game.
#pragma once

// The scenario's free characters, standing by at unowned towns and castles.
void CreateFreeCharacters(int scenario);
