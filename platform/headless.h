// Control of the headless backend, for tests and the headless runner.
// Each message pump is one frame: script input is applied there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless_script.h"

// Back to the first state: no script, no input, the clock at its start, the
// frame counter, sound log and sound handles cleared, the window open.
void ResetHeadlessBackend();

// Replaces the script; commands run from the next pump on.
void SetHeadlessScript(const std::vector<ScriptCommand>& commands);
void QueueHeadlessCommand(const ScriptCommand& command);
// 0 (default): the window closes when the script has run out. 1: the pump
// keeps answering 0 with no input, for tests that drive input by hand.
void SetHeadlessKeepOpen(int keepOpen);

// Input by hand, for tests (held until changed).
void SetHeadlessKey(int code, int down);
void SetHeadlessMouse(int x, int y, int buttons);
void AddHeadlessTypedText(const char* utf8);

// until-scene asks this for the current scene; without one it never matches.
void SetHeadlessSceneProbe(int (*probe)());

// Called with the frame at each present (nullptr: none), for benches and tests
// that time or check every frame.
void SetHeadlessPresentHook(void (*hook)(const uint32_t* pixels));

int GetHeadlessFrameCount();   // pumps that answered 0
int IsHeadlessWindowClosed();  // 1 once a pump has answered -1
int IsHeadlessScriptDone();    // 1 when every command has run
const std::vector<std::string>& GetHeadlessSoundLog();
void ClearHeadlessSoundLog();
