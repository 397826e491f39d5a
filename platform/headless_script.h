// The headless runner's input script: one command a line.
#pragma once

#include <string>
#include <vector>

enum ScriptCommandKind {
  kScriptFrames = 1,  // a = frames
  kScriptKey,         // a = key code
  kScriptHold,        // a = key code, b = frames
  kScriptClick,       // a = x, b = y
  kScriptRightClick,  // a = x, b = y
  kScriptMove,        // a = x, b = y
  kScriptShot,        // text = file
  kScriptUntilScene,  // a = scene, b = most frames
  kScriptQuit,
  kScriptType,  // text = UTF-8 text typed into an entry field
};

struct ScriptCommand {
  int kind = 0;
  int line = 0;  // 1-based line in the script
  int a = 0;
  int b = 0;
  std::string text;
};

constexpr int kUntilSceneDefaultMax = 10000;

// Parses a whole script. Returns 1, or 0 with *error set to
// "script line K: <reason>" for the first bad line.
int ParseHeadlessScript(const std::string& text, std::vector<ScriptCommand>* out,
                        std::string* error);
// The key code of a script key name ("Enter", "A", "5"), or 0.
int FindScriptKeyCode(const std::string& name);
