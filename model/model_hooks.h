// Rules of the layers above the records that the record operations and the
// loaders run, registered by the game at start-up (InstallGame). Unset, a
// step does nothing, so the records and file formats link on their own.
#pragma once

struct CharacterLineSet;
struct CharacterLineFlagSet;

struct ModelHooks {
  void (*ClampCharacterStats)(int character);
  void (*DisbandDivision)(int division);
  void (*ResetDivisionPositions)(int division);
  void (*AssignBattleLines)(int speechType, CharacterLineSet* lines, CharacterLineFlagSet* flags);
  void (*RefreshPlayerTables)(int quiet);         // known recipes and organisable classes
  void (*MapLoaded)();                            // the map images of the loaded map
  int (*IsUniqueItemOwned)(int item);             // 1 when someone holds the one-of-a-kind item
  void (*Notice)(const char* text);               // a one-line notice ("...がありません")
  void (*Progress)(const char* text, int force);  // the progress window of a long save
};

// Ordered reset steps, each registered once, run when a table set is emptied.
struct ResetList {
  void (*Steps[16])();
  void Add(void (*step)());  // a full list ignores more
  void Run() const;
};
// The subsystems' master-side tables (dungeon cells and encounters, the quest
// shop, face slots, movement maps): run by ClearMasterTables after its own.
extern ResetList MasterResets;
// The subsystems' play tables (battle, effects, market, exploration ...): run
// by ClearWorldTables.
extern ResetList WorldResets;

extern struct ModelHooks ModelHooks;

// What the loaders and savers tell the player, through the frame's notices
// once the game is installed.
inline void ModelNotice(const char* text) {
  if (ModelHooks.Notice != nullptr) ModelHooks.Notice(text);
}
inline void ModelProgress(const char* text, int force) {
  if (ModelHooks.Progress != nullptr) ModelHooks.Progress(text, force);
}
