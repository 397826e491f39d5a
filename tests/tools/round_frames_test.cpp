// The report's frames per round in a game played with the moves shown: a
// game begun by a story step, a passive player whose turns end by
// themselves, a script of known length. The frames before the game and the
// rounds' frames add up to the script's length; --rounds stops at a round's
// end with the same counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/observed_run.h"

namespace {

constexpr int kRepeats = 54;  // of 26 frames: questions and notices answered
constexpr int kScriptFrames = kRepeats * 26;

std::vector<long> NumberList(const std::string& json, const std::string& name) {
  std::vector<long> out;
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + name + "\": \\[([-0-9, ]*)\\]"))) return out;
  const std::string list = m[1];
  const std::regex number("-?[0-9]+");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), number);
       it != std::sregex_iterator(); ++it) {
    out.push_back(std::stol(it->str()));
  }
  return out;
}

std::vector<long> HistoryFrames(const std::string& json) {
  std::vector<long> out;
  const std::regex re("\"war_targets\": [0-9]+, \"frames\": ([0-9]+)\\}");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), re); it != std::sregex_iterator();
       ++it) {
    out.push_back(std::stol((*it)[1]));
  }
  return out;
}

struct Played {
  std::string Json;
  long ExitFrames = -1;  // the exit line's frames=
};

Played PlayScenarioOne(const ObservedRun& run, const std::string& extra) {
  std::ofstream script(run.Dir + "/passive.txt");
  for (int i = 0; i < kRepeats; i++) script << "frames 12\nclick 795 595\nframes 12\nkey Space\n";
  script.close();
  const std::string out = run.Dir + "/out.txt";
  std::filesystem::remove(run.Dir + "/report.json");
  const std::string command =
      "'" + run.Tool + "' --game '" + run.Game + "' --script '" + run.Dir +
      "/passive.txt' --story-step start:1:1 --end-turns --seed 3 --report '" + run.Dir +
      "/report.json' " + extra + " >'" + out + "' 2>&1";
  Played played;
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(out);
  played.Json = ReadWholeFile(run.Dir + "/report.json");
  std::smatch m;
  const std::string text = ReadWholeFile(out);
  if (std::regex_search(text, m, std::regex("frames=([0-9]+) exit="))) {
    played.ExitFrames = std::stol(m[1]);
  }
  return played;
}

long Sum(const std::vector<long>& v, size_t count) {
  long sum = 0;
  for (size_t i = 0; i < count && i < v.size(); i++) sum += v[i];
  return sum;
}

TEST(RoundFramesTest, RoundsAddUpToTheScriptAndRoundsStopsAtARoundsEnd) {
  ObservedRun run;
  ASSERT_TRUE(PrepareObservedRun("round-frames", &run));

  // The script's end closes the window inside a round after the second.
  const Played whole = PlayScenarioOne(run, "");
  ASSERT_FALSE(whole.Json.empty());
  EXPECT_EQ(whole.ExitFrames, kScriptFrames);
  const long before = JsonNumber(whole.Json, "frames_before_game");
  const std::vector<long> rounds = NumberList(whole.Json, "round_frames");
  ASSERT_GE(rounds.size(), 3u) << whole.Json.substr(whole.Json.find("\"history\""));
  EXPECT_GT(before, 0);
  // A round shows at least its phase changes; the one in progress may have
  // just begun when the script ends.
  for (size_t i = 0; i + 1 < rounds.size(); i++) EXPECT_GT(rounds[i], 20) << "round " << i + 1;
  EXPECT_EQ(before + Sum(rounds, rounds.size()), kScriptFrames);
  // The history holds the rounds that ended, with the same counts; the last
  // round of round_frames is the one in progress.
  const std::vector<long> history = HistoryFrames(whole.Json);
  ASSERT_EQ(history.size(), rounds.size() - 1);
  for (size_t i = 0; i < history.size(); i++) EXPECT_EQ(history[i], rounds[i]) << "round " << i + 1;

  // --rounds 2 ends the run at the second round's end: no round in progress.
  const Played two = PlayScenarioOne(run, "--rounds 2");
  const std::vector<long> twoRounds = NumberList(two.Json, "round_frames");
  ASSERT_EQ(twoRounds.size(), 2u);
  EXPECT_EQ(twoRounds[0], rounds[0]);
  EXPECT_EQ(twoRounds[1], rounds[1]);
  EXPECT_EQ(JsonNumber(two.Json, "frames_before_game"), before);
  EXPECT_EQ(two.ExitFrames, before + Sum(twoRounds, 2));
  EXPECT_EQ(JsonNumber(two.Json, "round"), 3);
  std::filesystem::remove_all(run.Dir);
}

}  // namespace
