// Observed all-computer runs of tarnveil-headless for the tests.
#pragma once

#include <string>

// The title's new game of scenario 3 with the first base of country 5 in the
// game folder, as a headless script ("" when country 5 holds no base).
std::string ScenarioThreeStartScript(const std::string& game);

// The whole file ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);

// An observed run of scenario 3: the generated game, the headless tool and a
// scratch folder of the process holding the start script (Dir/start.txt).
struct ObservedRun {
  std::string Game;
  std::string Tool;
  std::string Dir;
  // The shell command running the tool on the start script with flags, its
  // output dropped and its errors in Dir/stderr.txt.
  std::string Command(const std::string& flags) const;
};

// Prepares the run in a folder named name; false (with the test failed)
// when the data set, the tool or country 5's base is missing.
bool PrepareObservedRun(const std::string& name, ObservedRun* run);

// The first number field called name in a JSON text (-1 when none).
long JsonNumber(const std::string& json, const std::string& name);
