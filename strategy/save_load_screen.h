// The slot screen of the campaign saves, for saving and loading.
#pragma once

#include "model/save_files.h"

// Draws the list; the slot 1..8 under the pointer that may be chosen, or 0.
int DrawSlotList(const SaveSlotHeader* headers, int mode);
// A slot 1..8 clicked in a load list: a damaged one is refused at once with
// its file named, over the list; any other asks first. 1 when it was loaded;
// headers are read again after a refusal.
int LoadChosenSlot(SaveSlotHeader* headers, int slot);
// mode 0 save, 1 load; 1 when a game was loaded.
int RunSaveLoadScreen(int mode);
inline int RunSaveScreen() { return RunSaveLoadScreen(0); }
inline int RunLoadScreen() { return RunSaveLoadScreen(1); }
