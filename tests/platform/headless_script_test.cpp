// The headless runner's script language.
#include "platform/headless_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// Fails the test with the parser's message when parsing does not return 1.
std::vector<ScriptCommand> ParseOk(const std::string& text) {
  std::vector<ScriptCommand> cmds;
  std::string error;
  EXPECT_EQ(ParseHeadlessScript(text, &cmds, &error), 1) << error;
  return cmds;
}

TEST(HeadlessScript, ParsesEveryCommand) {
  std::vector<ScriptCommand> c = ParseOk(
      "# a comment\n"
      "\n"
      "frames 5\n"
      "key Enter\n"
      "  hold Left 3\r\n"
      "click 10 20\n"
      "rclick 800 -5\n"
      "move 0 0\n"
      "shot out/a b.png  \n"
      "until-scene 51\n"
      "until-scene 2 300\n"
      "type 名前 two\n"
      "\t# indented comment\n"
      "quit\n");
  ASSERT_EQ(c.size(), 11u);
  struct Want {
    int kind, line, a, b;
    const char* text;
  };
  const Want want[] = {
      {kScriptFrames, 3, 5, 0, ""},          {kScriptKey, 4, kKeyEnter, 0, ""},
      {kScriptHold, 5, kKeyLeft, 3, ""},     {kScriptClick, 6, 10, 20, ""},
      {kScriptRightClick, 7, 800, -5, ""},   {kScriptMove, 8, 0, 0, ""},
      {kScriptShot, 9, 0, 0, "out/a b.png"}, {kScriptUntilScene, 10, 51, kUntilSceneDefaultMax, ""},
      {kScriptUntilScene, 11, 2, 300, ""},   {kScriptType, 12, 0, 0, "名前 two"},
      {kScriptQuit, 14, 0, 0, ""},
  };
  for (size_t i = 0; i < c.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c[i].kind, want[i].kind);
    EXPECT_EQ(c[i].line, want[i].line);
    EXPECT_EQ(c[i].a, want[i].a);
    EXPECT_EQ(c[i].b, want[i].b);
    EXPECT_EQ(c[i].text, want[i].text);
  }
}

TEST(HeadlessScript, KnowsEveryKeyName) {
  const std::pair<const char*, int> keys[] = {
      {"Enter", kKeyEnter}, {"Space", kKeySpace},   {"Left", kKeyLeft},
      {"Right", kKeyRight}, {"Up", kKeyUp},         {"Down", kKeyDown},
      {"Home", kKeyHome},   {"End", kKeyEnd},       {"Backspace", kKeyBackspace},
      {"Minus", kKeyMinus}, {"LShift", kKeyLShift}, {"RShift", kKeyRShift},
      {"0", kKey0},         {"1", kKey1},           {"9", kKey9},
      {"A", kKeyA},         {"C", kKeyC},           {"D", kKeyD},
      {"F", kKeyF},         {"S", kKeyS},           {"V", kKeyV},
      {"X", kKeyX},         {"Z", kKeyZ},           {"Escape", kKeyEscape}};
  for (const auto& k : keys) EXPECT_EQ(FindScriptKeyCode(k.first), k.second) << k.first;
  // Names are matched with case, and any unknown or empty name gives 0.
  EXPECT_EQ(FindScriptKeyCode("enter"), 0);
  EXPECT_EQ(FindScriptKeyCode("Q"), 0);
  EXPECT_EQ(FindScriptKeyCode(""), 0);
}

TEST(HeadlessScript, BadLinesNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"jump 3", "script line 1: unknown command 'jump'"},
      {"frames 1\n\n# c\nframes x", "script line 4: bad frame count 'x'"},
      {"frames -1", "script line 1: bad frame count '-1'"},
      {"frames 5 6", "script line 1: usage: frames N"},
      {"frames", "script line 1: usage: frames N"},
      {"frames 3x", "script line 1: bad frame count '3x'"},
      {"key", "script line 1: usage: key NAME"},
      {"key Tab", "script line 1: unknown key 'Tab'"},
      {"hold Enter", "script line 1: usage: hold NAME N"},
      {"hold Enter 0", "script line 1: bad frame count '0'"},
      {"click 10", "script line 1: usage: click X Y"},
      {"click 10001 10", "script line 1: bad position"},
      {"rclick -10001 10", "script line 1: bad position"},
      {"move 1 y", "script line 1: bad position"},
      {"move 1 2.5", "script line 1: bad position"},
      {"shot", "script line 1: usage: shot FILE.png"},
      {"until-scene", "script line 1: usage: until-scene N [MAX]"},
      {"until-scene 1 2 3", "script line 1: usage: until-scene N [MAX]"},
      {"until-scene one", "script line 1: bad scene 'one'"},
      {"until-scene 1 -5", "script line 1: bad frame count '-5'"},
      {"quit now", "script line 1: usage: quit"},
      {"type   ", "script line 1: usage: type TEXT"},
      {"frames 1\r\nkey Enter\r\nKEY Enter", "script line 3: unknown command 'KEY'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // One command is put in before the parse, so the size check shows a failed parse leaves the
    // vector as it found it.
    std::vector<ScriptCommand> cmds = {ScriptCommand()};
    std::string error;
    EXPECT_EQ(ParseHeadlessScript(c.first, &cmds, &error), 0);
    EXPECT_EQ(error, c.second);
    EXPECT_EQ(cmds.size(), 1u);  // left as it was
  }
}

TEST(HeadlessScript, EmptyScriptIsValid) {
  // Empty text, and text of only comments and blanks, both parse to no commands.
  EXPECT_TRUE(ParseOk("").empty());
  EXPECT_TRUE(ParseOk("\n# only a comment\n   \n").empty());
}

}  // namespace
