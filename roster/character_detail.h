// The character detail screen.
#pragma once

// The character detail screen; mode 1 only shows him.
void RunCharacterDetailScreen(int character, int mode);
