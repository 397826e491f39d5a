// The generated data set for tests that run the real game.
#pragma once

#include <string>

// The generated game folder, read only. Under ctest it is the build tree's
// one data set (BUILD/test-gamedata, made by the fixture gamedata.generate
// before any test program runs); run by hand without TARNVEIL_BUILD_DIR, the
// process generates its own into a temporary folder removed at exit. ""
// (and a message naming the folder) when there is none: the test fails.
// Never write into it: gamedata.unchanged fails the run when a test did.
std::string GeneratedGameFolder();

// Runs the data generator into dir; 1 when it succeeded.
int GenerateGameFolderInto(const std::string& dir);

// Puts the generated folder into dir for a test that writes (files already
// there are replaced): the folders the game saves into (savedata, chadata)
// and every file under 64 KiB are copied, the larger files are hard links to
// the read-only data set (plain copies where links cannot be made). The
// game replaces a file by writing a new one and renaming it, which leaves
// the link's target alone; a test that changes a large file does the same
// or removes it first (HeadlessTest::WriteGameFile does).
// 1 when it succeeded, 0 when there is no data set or it could not be copied.
int CopyGeneratedGameInto(const std::string& dir);

// A folder of this process for a test's scratch files, named after name and
// removed when the process ends.
std::string ScratchFolder(const std::string& name);
