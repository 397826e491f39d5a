// The generated data set in a private folder and the whole program run
// headless over it with a script.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/main_loop.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "title/program.h"

inline int ProbeSceneId() { return SceneId; }

class TitleGameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A folder of the suite's own: its tests write saves into it.
    folder_ =
        (std::filesystem::temp_directory_path() / ("tarnveil-title-" + std::to_string(getpid())))
            .string();
    if (!CopyGeneratedGameInto(folder_)) {
      std::filesystem::remove_all(folder_);
      folder_.clear();
    }
  }
  static void TearDownTestSuite() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  void SetUp() override {
    ASSERT_FALSE(folder_.empty()) << "no generated data set (tarnveil-datagen missing or failed)";
    ShutdownPlatform();
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    SetGameFolder(folder_.c_str());
    SetHeadlessSceneProbe(ProbeSceneId);
    FixRandomSeeds(20240101u);
  }
  void TearDown() override {
    ShutdownPlatform();
    RestoreSceneHandlers();
    SetHeadlessSceneProbe(nullptr);
    SetGameFolder("");
  }

  // Start-up to the end of the script, as the program runs.
  int RunGame(const std::string& script) {
    SetHeadlessScript(Script(script));
    return RunProgram();
  }

  // The first rows of a table of the quest save (savedata\\save8); empty when
  // the file is missing or shorter.
  template <typename T>
  std::vector<T> ReadQuestTable(const char* file, size_t rows) {
    std::vector<T> out(rows);
    std::ifstream in(std::filesystem::path(folder_) / "savedata" / "save8" / file,
                     std::ios::binary);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(rows * sizeof(T)));
    if (!in) out.clear();
    return out;
  }

  static std::string folder_;
};

inline std::string TitleGameTest::folder_;

// The intro, then a click on the first menu word (new game).
constexpr const char* kToScenarioList =
    "frames 95\n"
    "click 400 315\n"
    "frames 3\n";

// The opening scene of a new game, closed by Enter held for its frames from
// the confirmation of the country on: scenario 1 for country 1, scenario 2,
// scenario 3 for country 5.
constexpr const char* kCloseOpening1 = "hold Enter 49\n";
constexpr const char* kCloseOpening2 = "hold Enter 54\n";
constexpr const char* kCloseOpening3Country5 = "hold Enter 120\n";
