// What the quest screens use of the libraries above them: the game fills
// these at start-up. An unset entry does nothing (a panel draws nothing and
// hovers nothing).
#pragma once

struct QuestHookSet {
  // The member cards of a division (side 0 left); 100 + the hovered card's
  // slot, else hover.
  int (*DrawDivisionPanel)(int division, int x, int side, int hover, int greyDowned) = nullptr;
  // Faces of a division's members into face slots 20..25.
  int (*LoadDivisionFaces)(int division) = nullptr;
  // Resumes the saved exploration: the exploring division's floor, the map
  // and the camera; 0 when the division is no sound party inside.
  int (*ResumeExploration)() = nullptr;
  void (*RunSettingsScreen)() = nullptr;
  // The shop's modification screen (built on the strategy game's rules).
  void (*RunModification)() = nullptr;
  // The dungeon of ExplorationState: 1 reads only its rooms, 0 the full load.
  int (*LoadDungeonMap)(int mapOnly) = nullptr;
  void (*CenterDungeonCamera)(int room) = nullptr;
  // Removes a dungeon's wandering encounters and places new ones on all its
  // floors, on the loaded map.
  void (*RenewDungeonEncounters)(int dungeon) = nullptr;
  // Deletes the dungeon's tile set when it is loaded.
  void (*ReleaseDungeonTileset)() = nullptr;
  void (*ClearAllEffects)() = nullptr;
  // A random character's base values, growth and growth potential.
  void (*RollCharacterStats)(int character) = nullptr;
  // A new personal number with the creator's installation and the date.
  void (*AssignUniqueCharacterNumber)(int character) = nullptr;
};
extern QuestHookSet QuestHooks;
