/*
 * Runs each asset writer in a fixed order against the same output folder, continuing past
 * failures, and ORs their exit codes, so any non-zero result makes the whole run non-zero.
 */
#include "tools/datagen/datagen.h"

int GenerateGameFolder(const std::string& out) {
  int (*const writers[])(const std::string&) = {
      WriteFolders,         WriteCommonImages, WriteSoundEffects, WriteEffectImages,
      WriteMusic,           WriteMasterData,   WriteWorld,        WriteBannerImages,
      WriteDungeonTilesets, WriteTitleImages,  WriteFaceSheets,   WriteBattleBackdrops,
      WriteQuestTownImages,
  };
  int failed = 0;
  for (auto* writer : writers) failed |= writer(out);
  return failed;
}
