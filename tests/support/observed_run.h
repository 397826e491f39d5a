// Observed all-computer runs of tarnveil-headless for the tests.
#pragma once

#include <string>

// The title's new game of scenario 3 with the first base of country 5 in the
// game folder, as a headless script ("" when country 5 holds no base).
std::string ScenarioThreeStartScript(const std::string& game);

// The whole file ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);
