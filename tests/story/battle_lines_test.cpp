#include "story/battle_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "frame/settings.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "tests/story/speech_text.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// The emphasised battle lines of each speech type that has a set.
struct SetCase {
  int type;
  // Line numbers whose flag must be 1; every other line from 1 to 22 must carry flag 0.
  std::set<int> emphasised;
};
// Types 12 and 13 have no row here; the second test expects them to be left alone, like
// out-of-range types.
const SetCase kSets[] = {
    {0, {1, 2, 3, 4, 5, 13, 18, 19, 20}},
    {1, {1, 2, 3, 4, 5, 13, 18, 19, 20}},
    {2, {1, 2, 3, 4, 5, 13, 14, 18, 19, 20, 22}},
    {3, {1, 3, 4, 5, 13, 18, 20, 21, 22}},
    {4, {1, 3, 4}},
    {5, {1, 3, 4, 5, 14}},
    {6, {1, 2, 3, 4, 19}},
    {7, {1, 2, 4, 19}},
    {8, {1, 2, 3, 4, 5, 13, 14, 18, 19, 21, 22}},
    {9, {1, 2, 3, 4, 5, 13, 14, 18, 19}},
    {10, {1, 2, 3, 4, 19}},
    {11, {1, 2, 3, 4, 5, 18, 19}},
    {14, {1, 2, 4, 19}},
    {15, {}},
};

// Line sets whose every line and flag holds a marker.
void FillMarked(CharacterLineSet* lines, CharacterLineFlagSet* flags) {
  // Every entry gets the same marker text and flag 7, a value no set writes, so any entry
  // AssignBattleLines skips still shows both afterwards.
  for (int n = 0; n < kCharacterLines; n++) {
    SetFieldText(lines->Lines[n].Text, sizeof lines->Lines[n].Text, "ＸＸ");
    flags->Flags[n] = 7;
  }
}

// Only ellipses, with the marks allowed after them.
int IsEllipsisLine(const std::string& line) {
  if (line.find("…") == std::string::npos) return 0;
  // Steps through the line two bytes at a time, so each step compares one double-byte mark; any
  // other unit rejects the line.
  for (size_t i = 0; i + 1 < line.size(); i += 2) {
    std::string unit = line.substr(i, 2);
    if (unit != "…" && unit != "。" && unit != "！" && unit != "？") return 0;
  }
  return 1;
}

TEST(BattleLines, EverySetMatchesTheTableOfLengthsCodesAndFlags) {
  for (const SetCase& c : kSets) {
    CharacterLineSet lines;
    CharacterLineFlagSet flags;
    FillMarked(&lines, &flags);
    AssignBattleLines(c.type, &lines, &flags);
    std::set<std::string> distinct;
    for (int n = 0; n < kCharacterLines; n++) {
      SCOPED_TRACE("type " + std::to_string(c.type) + " line " + std::to_string(n));
      const char* text = lines.Lines[n].Text;
      // The field must hold a terminator within its size before it is read as a C string.
      ASSERT_NE(std::memchr(text, 0, sizeof lines.Lines[n].Text), nullptr);
      std::string line(text);
      if (n == 0 || n > 22) {
        EXPECT_EQ(line, "ＸＸ");
        EXPECT_EQ(flags.Flags[n], 7);
        continue;
      }
      EXPECT_FALSE(line.empty());
      EXPECT_LE(line.size(), 63u);
      EXPECT_TRUE(IsFullWidthSpeech(line, c.type == 14 ? "n" : "wn")) << line;
      EXPECT_EQ(flags.Flags[n], c.emphasised.count(n) ? 1 : 0);
      if (c.type == 15) {
        EXPECT_TRUE(IsEllipsisLine(line)) << line;
      }
      distinct.insert(line);
    }
    // At least 18 of the 22 lines must differ, so a set may repeat no more than four; type 15 is
    // exempt because all of its lines are ellipses.
    if (c.type != 15) {
      EXPECT_GE(distinct.size(), 18u) << "type " << c.type;
    }
  }
  // The silent being is surprised by heavy damage and its fall.
  CharacterLineSet lines;
  CharacterLineFlagSet flags;
  FillMarked(&lines, &flags);
  AssignBattleLines(15, &lines, &flags);
  for (int n : {14, 15})
    EXPECT_NE(std::string(lines.Lines[n].Text).find("！"), std::string::npos) << n;
  EXPECT_EQ(std::string(lines.Lines[1].Text), "…。");
}

TEST(BattleLines, TypesWithoutASetKeepTheirLines) {
  // Snapshots of both sets are taken before the call and compared byte for byte afterwards.
  for (int type : {12, 13, -1, 16, 99}) {
    CharacterLineSet lines, before;
    CharacterLineFlagSet flags, flagsBefore;
    FillMarked(&lines, &flags);
    std::memcpy(&before, &lines, sizeof lines);
    std::memcpy(&flagsBefore, &flags, sizeof flags);
    AssignBattleLines(type, &lines, &flags);
    EXPECT_EQ(std::memcmp(&before, &lines, sizeof lines), 0) << type;
    EXPECT_EQ(std::memcmp(&flagsBefore, &flags, sizeof flags), 0) << type;
  }
}

TEST(BattleLines, ACommonFromATemplateCarriesItsTypesLines) {
  ResetWorldForTest();
  const int kTemplate = 12;
  for (int type : {5, 14}) {
    CommonTemplates[kTemplate].SpeechType = type;
    SetFieldText(CommonTemplateNames[kTemplate].Text, sizeof CommonTemplateNames[kTemplate].Text,
                 "兵士");
    SetFieldText(CommonTemplateLines[kTemplate].Text, sizeof CommonTemplateLines[kTemplate].Text,
                 "よろしく。");
    int id = CreateCharacterFromTemplate(kTemplate, 0);
    ASSERT_GT(id, 0);
    CharacterLineSet expected;
    CharacterLineFlagSet expectedFlags;
    FillMarked(&expected, &expectedFlags);
    AssignBattleLines(type, &expected, &expectedFlags);
    EXPECT_STREQ(CharacterLineSets[id].Lines[0].Text, "よろしく。");
    for (int n = 1; n <= 22; n++) {
      EXPECT_STREQ(CharacterLineSets[id].Lines[n].Text, expected.Lines[n].Text)
          << type << " line " << n;
      EXPECT_EQ(CharacterLineFlagSets[id].Flags[n], expectedFlags.Flags[n])
          << type << " line " << n;
    }
  }
  EXPECT_WORLD_VALID();
}

TEST(BattleLines, RollsSpeakAtTheLinesChance) {
  Settings = {};
  SeedRandomUpTo(2323);
  const int kDraws = 20000;
  for (int line = -1; line <= 24; line++) {
    int expected = 0;
    if ((line >= 1 && line <= 14) || line == 17 || line == 20) expected = 25;
    if (line == 18 || line == 19) expected = 50;
    if (line == 15 || line == 16 || line == 21 || line == 22) expected = 100;
    EXPECT_EQ(BattleLineChance(line), expected) << line;
    int said = 0;
    // The first argument cycles through 1 to 1999. The observed rate must lie within two points of
    // the chance, and exactly on it for 0 and 100.
    for (int i = 0; i < kDraws; i++) said += RollBattleLine(1 + i % 1999, line);
    double percent = 100.0 * said / kDraws;
    EXPECT_NEAR(percent, expected, 2.0) << "line " << line;
    if (expected == 0 || expected == 100) {
      EXPECT_EQ(percent, expected) << "line " << line;
    }
  }
  // With speech off, no roll succeeds, not even for lines whose chance is 100.
  Settings.SpeechOff = 1;
  for (int line = 0; line <= 22; line++) {
    int said = 0;
    for (int i = 0; i < 1000; i++) said += RollBattleLine(5, line);
    EXPECT_EQ(said, 0) << "line " << line;
  }
  // Resetting Settings keeps SpeechOff from leaking into later tests.
  Settings = {};
}

}  // namespace
