// Observed all-computer runs of scenario 3 fight their battles to a result:
// tarnveil-headless --observe runs the computer turns frameless, so the
// report counts battles by result, the battle log holds one end line per
// battle, and the world stays valid every round.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/observed_run.h"

namespace {

// The sum of every match's first group.
long SumOf(const std::string& text, const std::string& pattern) {
  long sum = 0;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    sum += std::stol((*it)[1]);
  }
  return sum;
}

long CountOf(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator());
}

struct ObservedCase {
  bool armies;
  int rounds;
  int seed;
};

class ObservedBattlesTest : public ::testing::TestWithParam<ObservedCase> {};

TEST_P(ObservedBattlesTest, BattlesAreFoughtToAResultAndTheWorldStaysValid) {
  const ObservedCase c = GetParam();
  ObservedRun observed;
  ASSERT_TRUE(PrepareObservedRun("observed-" + std::to_string(c.seed) + (c.armies ? "-armies" : ""),
                                 &observed));
  const std::string& dir = observed.Dir;
  const std::string command = observed.Command(
      "--seed " + std::to_string(c.seed) + " --observe" + (c.armies ? " --armies" : "") +
      " --rounds " + std::to_string(c.rounds) + " --report '" + dir +
      "/report.json' --battle-log '" + dir + "/battles.log'");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(dir + "/stderr.txt");
  const std::string json = ReadWholeFile(dir + "/report.json");
  ASSERT_FALSE(json.empty());
  EXPECT_NE(json.find("\"ok\": true"), std::string::npos)
      << json.substr(json.find("\"invariants\""), 2000);
  EXPECT_EQ(JsonNumber(json, "rounds_checked"), c.rounds);

  const long count = JsonNumber(json, "count");
  const long attackerWon = JsonNumber(json, "attacker_won");
  const long defenderWon = JsonNumber(json, "defender_won");
  const long undecided = JsonNumber(json, "undecided");
  EXPECT_GT(count, 0) << "no battle fought";
  EXPECT_GT(attackerWon + defenderWon, 0) << "no battle won";
  // Every battle ends with one of the three results.
  EXPECT_EQ(attackerWon + defenderWon + undecided, count);
  // The rounds' counts add up to the whole.
  EXPECT_EQ(SumOf(json, "\"defenders_on_map\": [0-9]+, \"battles\": ([0-9]+)"), count);
  // The battle log saw the same battles and results.
  const std::string log = ReadWholeFile(dir + "/battles.log");
  EXPECT_EQ(CountOf(log, "(^|\n)battle attacker="), count);
  EXPECT_EQ(CountOf(log, "(^|\n)end result=1 "), attackerWon);
  EXPECT_EQ(CountOf(log, "(^|\n)end result=2 "), defenderWon);
  EXPECT_EQ(CountOf(log, "(^|\n)end result=3 "), undecided);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(ScenarioThree, ObservedBattlesTest,
                         ::testing::Values(ObservedCase{true, 6, 1}, ObservedCase{false, 20, 2}),
                         [](const ::testing::TestParamInfo<ObservedCase>& info) {
                           return std::string(info.param.armies ? "Armies" : "OwnSorties") +
                                  "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
