// The character detail screen.
#pragma once

void RunCharacterDetailScreen(int character, int mode);
