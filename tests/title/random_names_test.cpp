#include "title/random_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "model/character.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/support/world_fixture.h"

namespace {

std::string Clean(const char* raw) {
  char out[32];
  CleanUpRawName(raw, out, sizeof out);
  return out;
}

TEST(RandomNames, CleanUpDropsDoubledAndAwkwardCharacters) {
  struct Case {
    const char* raw;
    const char* name;
  };
  const Case cases[] = {
      {"ミミク", "ミク"},      // a doubled character goes
      {"アーク", "アーク"},    // a long vowel after a vowel stays
      {"ララララ", "ラララ"},  // ラ doubled in the first half goes, in the second half stays
      {"ルルルル", "ルルル"},
      {"ミミミミ", "ミ"},  // other characters never double
      {"ナナ", "ナ"},
      {"ンーク", "ンク"},  // no long vowel after ン or ッ
      {"ッーク", "ック"},
      {"アーッス", "アース"},                          // no ッ after a long vowel
      {"アイウエオカキクケコ", "アイウエオカキクケ"},  // nine characters at most
  };
  for (const Case& c : cases) EXPECT_EQ(Clean(c.raw), c.name) << c.raw;
}

TEST(RandomNames, AppendingKeepsWholeCharactersInsideTheBuffer) {
  FixRandomSeeds(3);
  for (int size = 1; size <= 12; size++) {
    for (int n = 0; n < 200; n++) {
      char buffer[16];
      std::memset(buffer, 'x', sizeof buffer);
      buffer[0] = 0;
      if (size > 2) std::strcpy(buffer, "ア");
      AppendMaleNameEnding(buffer, size);
      AppendNameSyllable(buffer, size, 1);
      const int length = static_cast<int>(std::strlen(buffer));
      ASSERT_LT(length, size > 0 ? size : 1) << "size " << size;
      ASSERT_EQ(length % 2, 0) << "size " << size;
      for (int i = size; i < static_cast<int>(sizeof buffer); i++)
        ASSERT_EQ(buffer[i], 'x') << "size " << size;
    }
  }
}

// The character at position i (2 bytes).
std::string At(const char* name, int i) { return std::string(name + 2 * i, 2); }

class GeneratedNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorldForTest();
    FixRandomSeeds(1234);
  }
  static std::string Make(int cls, int gender) {
    CharacterProfiles[1].StartClass = cls;
    CharacterProfiles[1].Gender = gender;
    GenerateCharacterName(1);
    return CharacterNames[1].Text;
  }
};

TEST_F(GeneratedNames, ManyNamesKeepTheRules) {
  const std::string kLong = "ー", kSmallTsu = "ッ", kN = "ン", kRa = "ラ", kRu = "ル";
  struct Style {
    int cls, gender;
  };
  const Style styles[] = {{1, 0}, {1, 1}, {7, 0}, {9, 1}, {12, 0}, {12, 1}, {13, 0}, {13, 1}};
  for (const Style& style : styles) {
    SCOPED_TRACE("class " + std::to_string(style.cls) + " gender " + std::to_string(style.gender));
    const bool japanese = style.cls == 12 || style.cls == 13;
    std::set<std::string> distinct;
    int longVowels = 0;
    for (int n = 0; n < 3000; n++) {
      const std::string name = Make(style.cls, style.gender);
      distinct.insert(name);
      const int length = NameLength(name.c_str());
      ASSERT_EQ(name.size() % 2, 0u) << name;
      ASSERT_LE(length, 8) << name;
      ASSERT_GE(length, japanese ? 1 : 2) << name;
      for (int i = 1; i < length; i++) {
        const std::string c = At(name.c_str(), i), p = At(name.c_str(), i - 1);
        ASSERT_FALSE(c == kLong && (p == kN || p == kSmallTsu)) << name;
        ASSERT_FALSE(c == kSmallTsu && p == kLong) << name;
        if (c == p) {
          ASSERT_TRUE(c == kRa || c == kRu) << name;
        }
      }
      if (name.find(kLong) != std::string::npos) longVowels++;
    }
    // Japanese-style parts hold no long vowel; western endings often do.
    if (japanese) {
      EXPECT_EQ(longVowels, 0);
    } else {
      EXPECT_GT(longVowels, 30);
    }
    EXPECT_GT(distinct.size(), 500u);
  }
}

// A name some character in play or a country already bears is drawn again:
// two free characters never found two countries of one name.
TEST_F(GeneratedNames, ANameInUseIsDrawnAgain) {
  const std::string first = Make(1, 0);
  for (int taken = 0; taken < 2; taken++) {
    SCOPED_TRACE(taken == 0 ? "by a character" : "by a country");
    ResetWorldForTest();
    if (taken == 0) {
      CharacterProfiles[5].PersonalId = 5;
      std::strcpy(CharacterNames[5].Text, first.c_str());
    } else {
      Countries[3].Sovereign = 7;
      std::strcpy(CountryNames[3].Text, first.c_str());
    }
    FixRandomSeeds(1234);
    const std::string again = Make(1, 0);
    EXPECT_NE(again, first);
    EXPECT_GE(NameLength(again.c_str()), 2);
  }
}

TEST_F(GeneratedNames, AJapaneseWomanNamedNanaAloneKeepsOneCharacter) {
  // The head ナナ without a tail is cleaned to ナ; its raw length of two
  // decides that no ending follows. A one-character head always gets a tail.
  int nana = 0;
  for (int n = 0; n < 6000; n++) {
    const std::string name = Make(12, 1);
    if (NameLength(name.c_str()) == 1) {
      EXPECT_EQ(name, "ナ");
      nana++;
    }
  }
  EXPECT_GT(nana, 0);
}

}  // namespace
