// A newcomer's first rounds of scenario 1: a player who only ends his turns
// (and lets the battles he is drawn into run by themselves) still holds his
// capital after ten rounds, because its guard stands on the castle and meets
// the enemy there, and the bands that gather near the weakly held castle to
// the east meet his divisions in battle. Played by tarnveil-headless as a
// player would, with the computer's moves shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/generated_game.h"
#include "tests/support/observed_run.h"

namespace {

constexpr int kCapital = 32;  // ドリン城, country 1's sovereign's castle

// The bases country 1 owns in the report ("" when it is not listed).
std::string PlayerBases(const std::string& json) {
  std::smatch m;
  if (!std::regex_search(json, m,
                         std::regex("\\{\"id\": 1, \"player\": true[^\\[]*\\[([^\\]]*)\\]")))
    return "";
  return m[1];
}

TEST(PassiveStartTest, ScenarioOneHoldsItsCapitalForTenRoundsAndMeetsTheEnemy) {
  const std::string game = GeneratedGameFolder();
  ASSERT_FALSE(game.empty()) << "the data set could not be generated";
  const char* build = std::getenv("TARNVEIL_BUILD_DIR");
  const std::string tool = std::string(build != nullptr ? build : "") + "/tools/tarnveil-headless";
  ASSERT_TRUE(build != nullptr && std::filesystem::exists(tool)) << tool;
  const std::string dir = ScratchFolder("passive-start");
  // The turns end by themselves; a right click now and then answers the
  // battle dialog (the player defends: the battle runs by itself) and closes
  // the aide's messages.
  {
    std::ofstream script(dir + "/passive.txt");
    script << "frames 100\n";
    for (int i = 0; i < 2000; i++) script << "rclick 790 590\nframes 20\n";
  }
  const std::string report = dir + "/report.json", battles = dir + "/battles.log";
  const std::string command = "'" + tool + "' --game '" + game + "' --script '" + dir +
                              "/passive.txt' --story-step start:1:1 --end-turns --seed 5 "
                              "--rounds 10 --report '" +
                              report + "' --battle-log '" + battles + "' >/dev/null 2>'" + dir +
                              "/stderr.txt'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadWholeFile(dir + "/stderr.txt");
  const std::string json = ReadWholeFile(report);
  ASSERT_FALSE(json.empty());
  // Ten rounds played, the game still on (not back on the title).
  EXPECT_EQ(JsonNumber(json, "round"), 11);
  EXPECT_EQ(JsonNumber(json, "rounds_checked"), 10);
  EXPECT_NE(json.find("\"ok\": true"), std::string::npos)
      << json.substr(json.find("\"invariants\""), 2000);
  const std::string bases = PlayerBases(json);
  EXPECT_TRUE(std::regex_search(bases, std::regex("(^|, )" + std::to_string(kCapital) + "(,|$)")))
      << "country 1 holds [" << bases << "]";
  // The player's divisions were attacked: battles in which he defends.
  const std::string log = ReadWholeFile(battles);
  long count = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    count += line.rfind("battle ", 0) == 0 && line.find(" side=1 ") != std::string::npos;
  EXPECT_GE(count, 1) << "no battle of the player's";
  std::filesystem::remove_all(dir);
}

}  // namespace
