// The all-computer soak: scenario 3 played by the computer alone for 40
// rounds with armies sent out, through tarnveil-headless --observe. The
// runner checks the world every round, that each country acts once a pass
// (the monster side only in tactics passes) and that every field division of
// a country has acted after its tactics turn. Seed 4 keeps the player's
// country 5 alive through the 40 rounds (with scenario 3's garrisons seeds
// 1, 2 and 3 end in its fall).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/observed_run.h"

namespace {

TEST(ComSoakTest, FortyRoundsOfScenarioThreeWithArmies) {
  ObservedRun observed;
  ASSERT_TRUE(PrepareObservedRun(
      "soak-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()), &observed));
  const std::string& dir = observed.Dir;

  // TARNVEIL_SOAK_SEED tries another seed when one has to be picked again.
  const char* seedOverride = std::getenv("TARNVEIL_SOAK_SEED");
  const std::string seed = seedOverride != nullptr ? seedOverride : "4";
  std::string reports[2];
  for (int run = 0; run < 2; run++) {
    const std::string report = dir + "/report" + std::to_string(run) + ".json";
    const std::string command = observed.Command(
        "--seed " + seed + " --observe --armies --rounds 40 --report '" + report + "'");
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(dir + "/stderr.txt");
    reports[run] = ReadWholeFile(report);
    ASSERT_FALSE(reports[run].empty());
  }
  const std::string& json = reports[0];
  EXPECT_NE(json.find("\"ok\": true"), std::string::npos)
      << json.substr(json.find("\"invariants\""), 2000);
  EXPECT_NE(json.find("\"broken\": []"), std::string::npos);
  EXPECT_EQ(JsonNumber(json, "rounds_checked"), 40);
  EXPECT_EQ(JsonNumber(json, "round"), 41);
  EXPECT_GT(JsonNumber(json, "bases_changed_owner"), 0);
  EXPECT_NE(json.find("{\"id\": 5, \"player\": true"), std::string::npos);
  // Armies went out: some round saw divisions on the map.
  std::smatch m;
  std::string rest = json;
  int most = 0;
  while (std::regex_search(rest, m,
                           std::regex("\"divisions_on_map\": ([0-9]+), \"defenders_on_map\""))) {
    most = std::max(most, std::stoi(m[1]));
    rest = m.suffix();
  }
  EXPECT_GT(most, 10);
  EXPECT_EQ(reports[0], reports[1]) << "same seed, same report";
  std::filesystem::remove_all(dir);
}

}  // namespace
