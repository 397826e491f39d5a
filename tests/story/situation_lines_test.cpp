/*
 * These tests cover ComposeSituationLine, which writes a character's line for a numbered situation
 * into a caller's buffer and returns 1 when the line is an outburst. Typed situations vary with
 * speech types 0 to 11 and have emphasis only for listed types. Types 12 and up, stray types and
 * ids naming no character get an empty line, except trap situations 30 to 37. Situations 1 to 4
 * are fixed texts, and 46 and 47 append to the caller's text. SetSpeaker writes character 40's
 * profile after each reset, and Compose checks termination.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/character.h"
#include "model/text_fields.h"
#include "story/speech.h"
#include "tests/story/speech_text.h"
#include "tests/support/world_fixture.h"

namespace {

constexpr int kSpeaker = 40;

// The typed situations and the speech types that say them as outbursts.
struct TypedCase {
  int situation;
  std::set<int> emphasised;
};
const TypedCase kTypedCases[] = {
    {5, {2, 3, 9}},
    {6, {}},
    {7, {}},
    {8, {}},
    {9, {0, 3, 8, 9}},
    {10, {}},
    {11, {}},
    {12, {}},
    {13, {}},
    {14, {}},
    {15, {2, 8, 9}},
    {16, {}},
    {17, {}},
    {18, {}},
    {19, {0, 1, 2, 3, 5, 6, 8, 9, 10}},
    {20, {9}},
    {21, {}},
    {22, {}},
    {23, {}},
    {24, {0, 1, 2, 8, 9}},
    {25, {}},
    {29, {}},
    {40, {}},
    {41, {0, 1, 3}},
    {42, {}},
    {43, {}},
    {44, {}},
    {45, {}},
    {48, {0, 1, 2, 3, 5, 8, 9, 10, 11}},
};

// Indexed by situation 1 to 3; entry 0 is unused.
const char* const kFixed[] = {
    nullptr,
    "戦略ターンです。@n武具の開発や兵士の編成などができます。",
    "戦術ターンです。@n師団の配置と指示をお願いします。",
    "探索ターンです。@n探索に向かわせた師団の操作ができます。",
};

// Indexed by situation minus 30. Entries 2/3 and 6/7 repeat, so situations 32/33 and 36/37 must
// compose the same line.
const char* const kTrapWords[] = {"針の",   "爆発の", "ＡＰドレインの", "ＡＰドレインの",
                                  "警報の", "転送の", "ＬＶダウンの",   "ＬＶダウンの"};

class SituationLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWorldForTest(); }

  // A speaker of the type; kind 0 (a unique).
  static void SetSpeaker(int type, int kind = 0) {
    CharacterProfiles[kSpeaker].PersonalId = kSpeaker;
    CharacterProfiles[kSpeaker].SpeechType = type;
    CharacterProfiles[kSpeaker].Kind = kind;
  }

  // The line composed into a buffer of stray bytes; the result must end
  // inside the buffer.
  static std::string Compose(int character, int situation, int* emphasis) {
    // Filling with 'X' means a line that ends without a terminator is caught by the memchr below.
    char buffer[kSpeechTextSize];
    std::memset(buffer, 'X', sizeof buffer);
    *emphasis = ComposeSituationLine(buffer, character, situation);
    const void* end = std::memchr(buffer, 0, sizeof buffer);
    EXPECT_NE(end, nullptr) << "situation " << situation << " left the buffer unterminated";
    // Without a terminator the whole buffer is returned, rather than reading past it.
    if (end == nullptr) return std::string(buffer, sizeof buffer);
    return std::string(buffer);
  }
};

TEST_F(SituationLineTest, TypedLinesFitTheirRegisterAndEmphasis) {
  for (const TypedCase& c : kTypedCases) {
    std::set<std::string> distinct;
    for (int type = 0; type < 12; type++) {
      SetSpeaker(type);
      int emphasis = -1;
      std::string line = Compose(kSpeaker, c.situation, &emphasis);
      SCOPED_TRACE("situation " + std::to_string(c.situation) + " type " + std::to_string(type));
      EXPECT_FALSE(line.empty());
      // The 108-byte limit holds for every typed line and for trap lines too.
      EXPECT_LE(line.size(), 108u);
      EXPECT_TRUE(IsFullWidthSpeech(line, "n")) << line;
      EXPECT_EQ(emphasis, c.emphasised.count(type) ? 1 : 0);
      distinct.insert(line);
    }
    // Twelve registers: a line read for the wrong type shows as repeats.
    EXPECT_GE(distinct.size(), 10u) << "situation " << c.situation;
  }
}

TEST_F(SituationLineTest, SpeakersWithoutLinesGetTheEmptyLine) {
  struct Speaker {
    int character;
    int type;
  };
  // Types 12 to 15 and strays, and ids that name no character.
  const Speaker speakers[] = {{kSpeaker, 12}, {kSpeaker, 13}, {kSpeaker, 14}, {kSpeaker, 15},
                              {kSpeaker, -1}, {kSpeaker, 99}, {0, 0},         {-3, 0},
                              {2000, 0},      {2001, 0}};
  for (const Speaker& s : speakers) {
    SetSpeaker(s.type);
    for (int situation = -1; situation <= 50; situation++) {
      if (situation >= 1 && situation <= 4) continue;
      int emphasis = -1;
      std::string line = Compose(s.character, situation, &emphasis);
      SCOPED_TRACE("character " + std::to_string(s.character) + " type " + std::to_string(s.type) +
                   " situation " + std::to_string(situation));
      EXPECT_EQ(emphasis, 0);
      // With no type ending, trap situations still give "これには" plus the word.
      if (situation >= 30 && situation <= 37) {
        EXPECT_EQ(line, std::string("これには") + kTrapWords[situation - 30]);
      } else if (situation == 46 || situation == 47) {
        // The caller's text stays, terminated inside the buffer.
        EXPECT_EQ(line, std::string(kSpeechTextSize - 1, 'X'));
      } else {
        EXPECT_EQ(line, "");
      }
    }
  }
}

TEST_F(SituationLineTest, FixedTextsAndTheCommonsDismissal) {
  for (int type : {0, 5, 11, 14, 99}) {
    SetSpeaker(type);
    for (int character : {0, kSpeaker, 2000}) {
      for (int situation = 1; situation <= 4; situation++) {
        int emphasis = -1;
        std::string line = Compose(character, situation, &emphasis);
        if (situation <= 3) {
          // Situations 1 to 3 read the same for any type and any character id, even ones naming no
          // character.
          EXPECT_EQ(line, kFixed[situation]);
        }
        EXPECT_EQ(emphasis, 0);
        if (situation == 4) {
          // The pledge is one text for every speaker.
          SetSpeaker(3);
          int other = -1;
          EXPECT_EQ(Compose(kSpeaker, 4, &other), line);
          EXPECT_FALSE(line.empty());
          EXPECT_TRUE(IsFullWidthSpeech(line, "n")) << line;
          SetSpeaker(type);
        }
      }
    }
  }
  // A dismissed common says the ellipsis whatever its type; others their line.
  for (int type = 0; type <= 15; type++) {
    // Kind 3 always says the ellipsis. Kind 2 with the same type gives its typed line instead,
    // which is empty from type 12 up.
    SetSpeaker(type, 3);
    int emphasis = -1;
    EXPECT_EQ(Compose(kSpeaker, 5, &emphasis), "…。") << type;
    EXPECT_EQ(emphasis, 0);
    SetSpeaker(type, 2);
    std::string own = Compose(kSpeaker, 5, &emphasis);
    EXPECT_EQ(own.empty(), type >= 12) << type;
    EXPECT_NE(own, "…。");
  }
}

TEST_F(SituationLineTest, TrapLinesJoinTheWordAndTheTypesEnding) {
  SetSpeaker(0);
  int emphasis = -1;
  // Full text for type 0 and trap 1, showing how the word and the ending join.
  EXPECT_EQ(Compose(kSpeaker, 30, &emphasis), "これには針の罠が@n仕掛けられているようだ。");
  for (int type = 0; type < 12; type++) {
    SetSpeaker(type);
    std::string ending;
    for (int kind = 1; kind <= 8; kind++) {
      // Kinds 1 to 8 map to situations 30 to 37.
      std::string line = Compose(kSpeaker, 29 + kind, &emphasis);
      SCOPED_TRACE("type " + std::to_string(type) + " trap " + std::to_string(kind));
      EXPECT_EQ(emphasis, 0);
      std::string head = std::string("これには") + kTrapWords[kind - 1];
      ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
      EXPECT_GT(line.size(), head.size());
      EXPECT_LE(line.size(), 108u);
      EXPECT_TRUE(IsFullWidthSpeech(line, "n")) << line;
      // One ending per type, whatever the trap.
      if (kind == 1) ending = line.substr(head.size());
      EXPECT_EQ(line.substr(head.size()), ending);
    }
    EXPECT_EQ(Compose(kSpeaker, 32, &emphasis), Compose(kSpeaker, 33, &emphasis));
    EXPECT_EQ(Compose(kSpeaker, 36, &emphasis), Compose(kSpeaker, 37, &emphasis));
  }
}

TEST_F(SituationLineTest, RecruitingReportsFollowTheName) {
  const std::string name = "アレン";
  for (int situation : {46, 47}) {
    std::set<std::string> distinct;
    for (int type = 0; type <= 15; type++) {
      SetSpeaker(type);
      SCOPED_TRACE("situation " + std::to_string(situation) + " type " + std::to_string(type));
      // Alone starts empty, so it yields the bare report. Named holds the name followed by 'X'
      // bytes, so the result must start at the name's terminator.
      char alone[kSpeechTextSize] = {};
      EXPECT_EQ(ComposeSituationLine(alone, kSpeaker, situation), 0);
      char named[kSpeechTextSize];
      std::memset(named, 'X', sizeof named);
      std::memcpy(named, name.c_str(), name.size() + 1);
      EXPECT_EQ(ComposeSituationLine(named, kSpeaker, situation), 0);
      EXPECT_EQ(std::string(named), name + alone);
      std::string line(alone);
      if (type >= 12) {
        EXPECT_EQ(line, "");
        continue;
      }
      EXPECT_FALSE(line.empty());
      // Recruiting lines stay within 68 bytes, below the 108 allowed for typed lines.
      EXPECT_LE(line.size(), 68u);
      EXPECT_TRUE(IsFullWidthSpeech(line, "n")) << line;
      distinct.insert(line);
    }
    EXPECT_GE(distinct.size(), 10u);
  }
  // The two reports differ: a subject tells the sovereign, the sovereign muses.
  SetSpeaker(0);
  // Type 0's report to the sovereign (46) must differ from its own musing (47).
  char report[kSpeechTextSize] = {}, own[kSpeechTextSize] = {};
  ComposeSituationLine(report, kSpeaker, 46);
  ComposeSituationLine(own, kSpeaker, 47);
  EXPECT_STRNE(report, own);
}

TEST_F(SituationLineTest, AppendedLinesStayInsideTheBufferAndWholeCharacters) {
  // A caller's text that fills the buffer, even unterminated, is cut at a
  // whole character and terminated.
  struct Fill {
    const char* lead;  // bytes before the repeated character
    const char* unit;
    size_t kept;  // bytes kept of the caller's text
  };
  // For example, "A" with "あ" gives A and 127 two-byte characters: 255 bytes, all kept. The fills
  // with no odd lead byte reach the end exactly, so the last whole character is dropped to leave
  // room for the terminator, keeping 254.
  const Fill fills[] = {{"", "あ", 254}, {"A", "あ", 255}, {"", "A", 255}, {"AB", "名", 254}};
  SetSpeaker(4);
  for (const Fill& f : fills) {
    for (int situation : {46, 47}) {
      char buffer[kSpeechTextSize];
      size_t at = std::strlen(f.lead);
      std::memcpy(buffer, f.lead, at);
      while (at + std::strlen(f.unit) <= sizeof buffer) {
        std::memcpy(buffer + at, f.unit, std::strlen(f.unit));
        at += std::strlen(f.unit);
      }
      while (at < sizeof buffer) buffer[at++] = '\x82';  // a lead byte with no trail
      ComposeSituationLine(buffer, kSpeaker, situation);
      const void* end = std::memchr(buffer, 0, sizeof buffer);
      ASSERT_NE(end, nullptr);
      std::string text(buffer);
      EXPECT_EQ(text.size(), f.kept) << f.lead << f.unit;
      EXPECT_TRUE(IsWholeSjis(text));
    }
  }
  // A name close to the end takes the line up to the last whole character.
  char buffer[kSpeechTextSize];
  // A 240-byte name: the 254 kept bytes are the name plus the first 14 bytes of the line composed
  // alone.
  std::memset(buffer, 'N', 240);
  buffer[240] = 0;
  ComposeSituationLine(buffer, kSpeaker, 46);
  std::string text(buffer);
  EXPECT_EQ(text.size(), 254u);
  EXPECT_TRUE(IsWholeSjis(text));
  char alone[kSpeechTextSize] = {};
  ComposeSituationLine(alone, kSpeaker, 46);
  EXPECT_EQ(text.substr(240), std::string(alone).substr(0, 14));
}

}  // namespace
