// The generated data set for tests that run the real game.
#pragma once

#include <string>

// Generates the game folder once per test process into a temporary folder,
// which is removed when the process ends. "" when the data generator is not
// built (TARNVEIL_BUILD_DIR/tools/tarnveil-datagen) or fails.
std::string GeneratedGameFolder();

// Runs the data generator into dir; 1 when it succeeded.
int GenerateGameFolderInto(const std::string& dir);

// Copies the process's generated folder over dir (files there are replaced);
// 1 when it succeeded, 0 when the data set could not be generated or copied.
int CopyGeneratedGameInto(const std::string& dir);
