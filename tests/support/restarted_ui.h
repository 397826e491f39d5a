// A UI test that starts the program's screens again on a script: the
// headless backend and frame globals reset, the world blank and the master
// data read from the test's game folder.
#pragma once

#include <string>

#include "frame/globals.h"
#include "model/master_data.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"

class RestartedUiTest : public UiTest {
 protected:
  // The script runs five more frames at its end, then closes.
  void RestartOnScript(const std::string& script) {
    ShutdownPlatform();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    SetHeadlessScript(Script(script + "frames 5\n"));
    StartUi(0);
    ResetWorldForTest();
    LoadMasterData();
  }
};
