// The message window of its own (a start that cannot go on): its text is
// broken into lines that fit any screen before it is shown.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

#ifndef U8
#define U8(s) reinterpret_cast<const char*>(u8##s)
#endif

std::vector<std::string> MessageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int MessageCharacters(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The text without its spaces and line breaks, for comparing what was
// broken with what was given.
std::string MessageLetters(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\n' && c != ' ') out += c;
  }
  return out;
}

std::string gMessageShown;
void KeepMessageShown(const char*, const char* text) { gMessageShown = text; }

// The message of a folder without the data set, as the game composes it,
// with a short and a long folder path.
std::string MissingSetMessage(const std::string& folder) {
  return "the folder " + folder +
         " holds no game data set (missing data/da00, missing data/da01, missing mdata, "
         "missing gdata). Start the game in its folder, or name it: tarnveil FOLDER";
}

TEST(MessageWindowTest, TheTextIsShownInLinesThatFit) {
  const struct Case {
    const char* name;
    std::string text;
    int minLines;
  } cases[] = {
      {"short folder", MissingSetMessage("/tmp/x"), 3},
      {"long folder",
       MissingSetMessage("/home/a-player/games/tarnveil/a-folder-with-a-rather-long-name/and-"
                         "another-one-below-it/gamedata-copy"),
       4},
      {"one word longer than a line", std::string(150, 'w'), 3},
      {"Japanese text", U8("ゲームのデータが見つかりません: ") + std::string(80, 'x'), 2},
      {"a short text stays one line", "cannot enter the game folder /x", 1},
      {"its own line breaks are kept", "one\ntwo", 2},
  };
  MessageWindowHook = KeepMessageShown;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMessageShown.clear();
    EXPECT_EQ(ShowMessageWindow("Tarnveil", c.text.c_str()), 1);
    const std::vector<std::string> lines = MessageLines(gMessageShown);
    EXPECT_GE(static_cast<int>(lines.size()), c.minLines);
    for (const std::string& line : lines) {
      EXPECT_LE(MessageCharacters(line), kMessageColumns) << line;
      EXPECT_FALSE(line.empty());
    }
    EXPECT_EQ(MessageLetters(gMessageShown), MessageLetters(c.text))
        << "nothing of the text is lost";
  }
  MessageWindowHook = nullptr;
  // About 7 pixels a character in the window's font: well within 1,024.
  EXPECT_LE(kMessageColumns * 7 + 40, 600);
}

// Lines are filled: a line ends only where its next word would not fit.
TEST(MessageWindowTest, LinesAreFilledUpToTheWordThatDoesNotFit) {
  const struct Case {
    const char* text;
    int columns;
    const char* want;
  } cases[] = {
      {"aa bb cc dd", 5, "aa bb\ncc dd"},
      {"aa bb cc dd", 4, "aa\nbb\ncc\ndd"},
      {"aaa /b/cc/dddd e", 6, "aaa\n/b/cc/\ndddd e"},
      {"abcdefgh", 3, "abc\ndef\ngh"},
      {"xx /usr/local/share/game end", 8, "xx\n/usr/\nlocal/\nshare/\ngame end"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BreakIntoLines(c.text, c.columns), c.want) << c.text << " at " << c.columns;
  }
}

}  // namespace
