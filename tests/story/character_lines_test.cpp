// The generated characters' own lines: the template draw, the families'
// pieces and the fit of every line in line 0.
#include "story/character_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "frame/frame_loop.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/text_fields.h"
#include "platform/platform.h"
#include "story/greeting_compose.h"
#include "tests/support/world_fixture.h"

namespace {

// Each test starts from a reset world with fixed random seeds, and character 1 made as speech type
// 0, age 25 and karma 50.
class CharacterLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorldForTest();
    FixRandomSeeds(103);
    Make(1, 0, 25, 50);
  }
  // Writes the profile fields that line composition reads, with personal id 900 plus id, and
  // always gives the character the same name.
  static void Make(int id, int type, int age, int karma) {
    CharacterProfile& p = CharacterProfiles[id];
    p.PersonalId = 900 + id;
    p.SpeechType = type;
    p.Age = age;
    p.Karma = karma;
    SetFieldText(CharacterNames[id].Text, sizeof CharacterNames[id].Text, "ガイ");
  }
  static std::string Line(int id, int t) {
    // The buffer starts empty, so a template that writes nothing yields an empty string and fails
    // the non-empty checks.
    char out[kOwnLineBytes + 1] = "";
    ComposeTemplateLine(id, t, out, sizeof out);
    return out;
  }
  // The pattern of a key for a speech type composed without a piece.
  static std::string Plain(const char* key, int type) {
    const char* pattern = GreetingText(key, type);
    EXPECT_NE(pattern, nullptr) << key;
    // A missing key has already failed the expectation above; returning an empty line lets the
    // test go on.
    if (pattern == nullptr) return "";
    // Composes the pattern with the type's four register texts and an empty piece. This is the
    // line a template must produce when it has nothing to insert.
    GreetingRegister reg{GreetingText("reg.i", type), GreetingText("reg.s", type),
                         GreetingText("reg.c", type), GreetingText("reg.q", type)};
    char out[kOwnLineBytes + 1];
    ComposeGreeting(pattern, reg, "", out, sizeof out);
    return out;
  }
  // The item definition is shared between slots, so the tests give the two slots distinct items 10
  // and 11.
  static void Equip(int id, int slot, int item, int type) {
    CharacterEquipmentSets[id].Slots[slot].ItemId = item;
    ItemDefinitions[item].Type = type;
  }
};

// Whole Shift-JIS characters only, at most 63 bytes.
bool IsWholeLine(const std::string& s) {
  if (s.size() > 63) return false;
  for (size_t i = 0; i < s.size();) {
    if (IsGreetingLeadByte(static_cast<unsigned char>(s[i]))) {
      // A lead byte in the last position means a two-byte character was cut in half.
      if (i + 1 >= s.size()) return false;
      i += 2;
    } else {
      i++;
    }
  }
  return true;
}

// An "@" code left at a character boundary.
bool HasCode(const std::string& s) {
  // Moving from character to character means a trail byte that equals '@' is not mistaken for a
  // code.
  for (size_t i = 0; i < s.size();
       i += IsGreetingLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1)
    if (s[i] == '@') return true;
  return false;
}

TEST_F(CharacterLinesTest, EveryTemplateTakesAHundredRolls) {
  std::map<int, int> counts;
  // Rolls 0 to 8399 make 8400 rolls, spread over templates 1 to 84 at exactly 100 rolls each.
  for (int roll = 0; roll <= 8399; roll++) counts[GreetingTemplateOfRoll(roll)]++;
  ASSERT_EQ(counts.size(), 84u);
  EXPECT_EQ(counts.begin()->first, 1);
  EXPECT_EQ(counts.rbegin()->first, 84);
  for (const auto& [t, n] : counts) EXPECT_EQ(n, 100) << t;
}

TEST_F(CharacterLinesTest, EveryLineFitsForEveryTypeAndTemplate) {
  // The longest generated name, and one longer than any the game makes.
  for (const char* name : {"アイウエオカキクケ", "アイウエオカキクケコサシスセソタチツテト"}) {
    for (int type = 0; type < 12; type++) {
      // Even types get karma 10 and odd types get 90, so both karma texts are composed; four draws
      // per template cover repeated composition.
      Make(1, type, 40, type % 2 == 0 ? 10 : 90);
      SetFieldText(CharacterNames[1].Text, sizeof CharacterNames[1].Text, name);
      for (int t = 1; t <= 84; t++) {
        for (int draw = 0; draw < 4; draw++) {
          std::string line = Line(1, t);
          EXPECT_FALSE(line.empty()) << type << " " << t;
          // A failure reports the line's byte length, since overlong lines are the usual cause.
          EXPECT_TRUE(IsWholeLine(line)) << type << " " << t << " " << line.size();
          EXPECT_FALSE(HasCode(line)) << type << " " << t;
        }
      }
    }
  }
  // The type's own name template keeps the whole nine-character name.
  Make(1, 5, 40, 10);
  SetFieldText(CharacterNames[1].Text, sizeof CharacterNames[1].Text, "アイウエオカキクケ");
  // Type 5's template 30 must keep all nine characters of the name.
  EXPECT_NE(Line(1, 30).find("アイウエオカキクケ"), std::string::npos);
}

TEST_F(CharacterLinesTest, KarmaWeaponAndNameFamilies) {
  struct Case {
    int karma;
    const char* key;
  } karma[] = {{0, "line.9.good"}, {50, "line.9.good"}, {51, "line.9.evil"}, {100, "line.9.evil"}};
  for (const Case& c : karma) {
    CharacterProfiles[1].Karma = c.karma;
    EXPECT_EQ(Line(1, 9), Plain(c.key, 0)) << c.karma;
  }
  struct Weapon {
    // Item types for slots 0 and 1; 0 leaves the slot empty.
    int slot0, slot1;
    const char* key;  // nullptr: the greeting stays
  } weapons[] = {
      {0, 0, "line.49.0"},  {1, 0, "line.49.1"}, {3, 0, "line.49.3"}, {7, 0, "line.49.7"},
      {11, 0, "line.49.0"}, {1, 6, "line.49.6"}, {6, 0, nullptr},     {8, 0, nullptr},
  };
  for (const Weapon& w : weapons) {
    // Equipment is cleared before each case so that an earlier item cannot decide the next.
    std::memset(&CharacterEquipmentSets[1], 0, sizeof CharacterEquipmentSets[1]);
    if (w.slot0 > 0) Equip(1, 0, 10, w.slot0);
    if (w.slot1 > 0) Equip(1, 1, 11, w.slot1);
    // No weapon and type 11 both give key 0, type 6 in slot 1 wins over type 1 in slot 0, and
    // types 6 or 8 alone in slot 0 leave the plain greeting.
    EXPECT_EQ(Line(1, 49), w.key != nullptr ? Plain(w.key, 0) : GreetingText("greet", 0))
        << w.slot0 << " " << w.slot1;
  }
  std::string named = Line(1, 31);
  // Template 31 must open with its fixed words followed by the name Make gave.
  EXPECT_EQ(named.rfind("私はガイ", 0), 0u) << named;
}

TEST_F(CharacterLinesTest, KinshipByAgeAndParentsEqually) {
  auto words = [](int age) {
    Make(2, 0, age, 50);
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; i++) {
      char text[32] = "";
      AppendKinshipTerm(2, text, sizeof text);
      seen[text]++;
    }
    return seen;
  };
  // At age 29, kin.8 and kin.9 never appear and 8 terms are drawn. At 30 those two join, each
  // drawn over 200 times in 3000, for 10 terms.
  std::map<std::string, int> young = words(29), old = words(30);
  EXPECT_EQ(young.count(GreetingText("kin.8", 0)), 0u);
  EXPECT_EQ(young.count(GreetingText("kin.9", 0)), 0u);
  EXPECT_EQ(young.size(), 8u);
  EXPECT_GT(old[GreetingText("kin.8", 0)], 200);
  EXPECT_GT(old[GreetingText("kin.9", 0)], 200);
  EXPECT_EQ(old.size(), 10u);

  // Template 36 names the father or the mother, about as often.
  int father = 0, mother = 0;
  const std::string f = GreetingText("kin.0", 0), m = GreetingText("kin.1", 0);
  for (int i = 0; i < 4000; i++) {
    std::string line = Line(1, 36);
    father += line.rfind(f, 0) == 0 ? 1 : 0;
    mother += line.rfind(m, 0) == 0 ? 1 : 0;
  }
  // Every one of the 4000 lines starts with one of the two terms, and the father term comes out
  // within 150 of half.
  EXPECT_EQ(father + mother, 4000);
  EXPECT_NEAR(father, 2000, 150);
}

TEST_F(CharacterLinesTest, GenerationWritesLineZeroAndBattleLinesButNotTheFlag) {
  for (int type = 0; type < 12; type++) {
    int id = 10 + type;
    Make(id, type, 40, 50);
    SetFieldText(CharacterLineSets[id].Lines[0].Text, 64, kDashes30);
    SetFieldText(CharacterLineSets[id].Lines[5].Text, 64, kDashes30);
    CharacterLineFlagSets[id].Flags[0] = type % 2;
    GenerateCharacterLines(id);
    EXPECT_STRNE(CharacterLineSets[id].Lines[0].Text, kDashes30) << type;
    EXPECT_TRUE(IsWholeLine(CharacterLineSets[id].Lines[0].Text)) << type;
    EXPECT_EQ(CharacterLineFlagSets[id].Flags[0], type % 2);
    for (int line = 1; line <= 22; line++)
      EXPECT_EQ(std::strstr(CharacterLineSets[id].Lines[line].Text, kDashes2), nullptr)
          << type << " " << line;
  }
}

}  // namespace
