// The free data set generator: each writer fills one part of the game folder
// and returns 0, or prints what broke (naming the content row) and returns 1.
#pragma once

#include <string>

int WriteFolders(const std::string& out);
int WriteCommonImages(const std::string& out);
int WriteSoundEffects(const std::string& out);
int WriteEffectImages(const std::string& out);
int WriteMusic(const std::string& out);
int WriteMasterData(const std::string& out);
int WriteWorld(const std::string& out);
int WriteTitleImages(const std::string& out);
int WriteQuestTownImages(const std::string& out);
int WriteBannerImages(const std::string& out);
int WriteFaceSheets(const std::string& out);
int WriteDungeonTilesets(const std::string& out);
int WriteBattleBackdrops(const std::string& out);
// Prints one master table (items, skills, arts, classes, templates, registry)
// as built from the content tables; 0 on success.
int ListMasterData(const std::string& table);

// Runs every writer in order; 0 when all succeeded.
int GenerateGameFolder(const std::string& out);
