// A started headless platform with the frame's globals back at their
// start-up values, and a private game folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dungeon/dungeon_scene.h"
#include "frame/chronicle.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "map/map_view.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "title/program.h"

inline void ResetFrameGlobals() {
  QuitFlag = 0;
  SceneId = 0;
  BackgroundMode = 0;
  CurrentCountry = 0;
  Settings = {};
  SystemRecord = {};
  ScenarioState = {};
  for (auto& e : Chronicle) e = ChronicleEntry{};
  for (auto& w : ExplorationState) w = 0;
  CurrentFloor = 0;
  MapViewMode = 0;
  ResetInputState();
  MousePosition[0] = MousePosition[1] = 0;
  PlayClock = {};
  ForgetPlatformHandles();
  RestoreSceneHandlers();
  ChangeWindowMode(0);
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutdownPlatform();
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    folder_ = std::filesystem::temp_directory_path() /
              ("tarnveil-frame-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    SetGameFolder(folder_.c_str());
  }

  void TearDown() override {
    ShutdownPlatform();
    RestoreSceneHandlers();
    SetGameFolder("");
    std::filesystem::remove_all(folder_);
  }

  // Starts the platform; the window stays open with no input unless a
  // script is given (then it closes when the script has run out).
  void StartHeadless(int keepOpen = 1) {
    SetHeadlessKeepOpen(keepOpen);
    ASSERT_EQ(StartPlatform(), 0);
    FrameTick = GetTickCount();
  }

  void WriteGameFile(const std::string& rel, const std::vector<char>& bytes) {
    std::filesystem::path p = folder_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // A new file: one linked to the shared data set stays as it is there.
    std::filesystem::remove(p);
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path folder_;
};

// A script from its text (the parser's own format).
inline std::vector<ScriptCommand> Script(const std::string& text) {
  std::vector<ScriptCommand> commands;
  std::string error;
  EXPECT_EQ(ParseHeadlessScript(text, &commands, &error), 1) << error;
  return commands;
}
