/*
 * Prepares runs of the headless game tool on the generated data set for tests that watch scenario
 * 3 play out. PrepareObservedRun fills an ObservedRun with the data set, the tool path and a
 * scratch folder that holds a start script; Command then builds the shell line that runs the tool
 * with that script and the caller's flags, sending standard output away and errors to stderr.txt.
 * JsonNumber reads one integer field from JSON text.
 */
#include "tests/support/observed_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "model/world_tables.h"
#include "tests/support/generated_game.h"

// An unreadable file gives an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ScenarioThreeStartScript(const std::string& game) {
  std::string bases = ReadWholeFile(game + "/sdata/sdata3/smdata03.dat");
  int cell = 0;
  // Record 0 is skipped and only whole Base records are read; the loop stops at the first base
  // owned by country 5.
  for (size_t b = 1; (b + 1) * sizeof(Base) <= bases.size() && cell == 0; b++) {
    Base base;
    std::memcpy(&base, bases.data() + b * sizeof(Base), sizeof base);
    if (base.Owner == 5) cell = base.Cell;
  }
  if (cell == 0) return "";
  // Each map cell is 6 pixels on the selection screen, offset 25 across: column 10, row 3 gives
  // the click 85, 18.
  const int x = (cell % kMapColumns) * 6 + 25, y = (cell / kMapColumns) * 6;
  return "frames 95\nclick 400 315\nframes 3\nclick 340 148\nframes 45\nclick " +
         std::to_string(x) + " " + std::to_string(y) +
         "\nframes 3\nkey Enter\n"
         // Country 5's opening scene, closed by Enter held for its 120 frames.
         "hold Enter 120\nframes 5000\n";
}

std::string ObservedRun::Command(const std::string& flags) const {
  return "'" + Tool + "' --game '" + Game + "' --script '" + Dir + "/start.txt' " + flags +
         " >/dev/null 2>'" + Dir + "/stderr.txt'";
}

bool PrepareObservedRun(const std::string& name, ObservedRun* run) {
  run->Game = GeneratedGameFolder();
  if (run->Game.empty()) {
    ADD_FAILURE() << "the data set could not be generated";
    return false;
  }
  // Unlike the data set, the tool is found only through TARNVEIL_BUILD_DIR, so a run by hand
  // without it fails here.
  const char* build = std::getenv("TARNVEIL_BUILD_DIR");
  run->Tool = std::string(build != nullptr ? build : "") + "/tools/tarnveil-headless";
  if (build == nullptr || !std::filesystem::exists(run->Tool)) {
    ADD_FAILURE() << "no headless tool at " << run->Tool;
    return false;
  }
  const std::string script = ScenarioThreeStartScript(run->Game);
  if (script.empty()) {
    ADD_FAILURE() << "no base of country 5 in scenario 3";
    return false;
  }
  // A folder of this process: test programs of other build trees may observe
  // the same seeds at the same time, and the logs append.
  run->Dir = ScratchFolder(name);
  std::ofstream(run->Dir + "/start.txt") << script;
  return true;
}

long JsonNumber(const std::string& json, const std::string& name) {
  std::smatch m;
  // Expects exactly one space after the colon; -1 is returned both when the field is missing and
  // when its value is -1.
  if (!std::regex_search(json, m, std::regex("\"" + name + "\": (-?[0-9]+)"))) return -1;
  return std::stol(m[1]);
}
