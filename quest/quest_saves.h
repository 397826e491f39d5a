// The quest mode's own save in savedata\save8 and its load.
#pragma once

// Saves the quest game; shows "セーブ完了", or the failure (the last quest
// save then stays whole). 1 when saved.
int SaveQuestGame();
// Loads the quest save and restores its scene (the town or the dungeon);
// 1 when loaded, 0 (after a notice, with nothing changed) when the save is
// missing or damaged. The caller returns at once after a load.
int LoadQuestGame();
// 1 when the quest save is there whole and of this installation.
int IsQuestSaveLoadable();
