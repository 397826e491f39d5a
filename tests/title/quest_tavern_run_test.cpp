// The tavern played from the title, seed 7: two characters made in the
// editor (the first with its name, gender, values, tendency, speech, face,
// hair colour and starting skill chosen), the first edited (a line and its
// skin colour) and inspected, then the quest saved. The saved tables hold
// both characters exactly as clicked.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "model/character.h"
#include "model/master_data.h"
#include "platform/headless.h"
#include "quest/character_editor.h"
#include "story/battle_lines.h"
#include "tests/support/world_invariants.h"
#include "title_game_fixture.h"

namespace {

class QuestTavernRunTest : public TitleGameTest {};

// Tavern: "キャラ作成" (240, 445), "キャラ編集" (345, 445), "キャラ確認" (450, 445).
// Editor: "Name" (30, 28), "gender" (35, 48), "Hp" (30, 102), "Str" (30, 122),
// "Recovery" (45, 265) with the number pad's "消去" and "決定" below it,
// "口調" (255, 28) whose sixth entry is "高飛車（女）", "自動" (475, 78), "編集"
// (325, 78), "絵設定" (255, 183), "色変更" (340, 183), "Skil" (30, 328), "決定"
// (30, 378). The class screen's first class (110, 130); Enter answers "はい".
const char kFirst[] =
    "click 240 445\nframes 5\nclick 30 28\nframes 3\ntype Mina\nkey Enter\nframes 3\n"
    "click 35 48\nframes 2\nclick 30 102\nframes 2\nclick 30 102\nframes 2\n"
    "click 30 122\nframes 2\n"
    "click 45 265\nframes 3\nclick 35 445\nframes 2\nkey 7\nframes 1\nkey 0\nframes 1\n"
    "click 75 425\nframes 3\n"
    "click 255 28\nframes 3\nclick 230 115\nframes 3\nclick 475 78\nframes 3\nkey Enter\n"
    "frames 3\n"
    // The third face (sheet 02); hair red from x 300, green from x 200.
    "click 255 183\nframes 5\nclick 30 100\nframes 3\n"
    "click 340 183\nframes 5\nclick 25 23\nframes 5\nclick 300 30\nframes 2\n"
    "click 200 70\nframes 2\nrclick 300 170\nframes 3\nrclick 300 330\nframes 3\n"
    // The first starting skill offered.
    "click 30 328\nframes 3\nclick 30 30\nframes 3\n"
    "click 30 378\nframes 5\nclick 110 130\nframes 3\nkey Enter\nframes 5\n"
    "rclick 400 300\nframes 3\nkey Enter\nframes 5\n";
const char kSecond[] =
    "click 240 445\nframes 5\nclick 30 28\nframes 3\ntype Rei\nkey Enter\nframes 3\n"
    "click 30 378\nframes 5\nclick 110 130\nframes 3\nkey Enter\nframes 5\n"
    "rclick 400 300\nframes 3\nkey Enter\nframes 5\n";
// "キャラ編集" of the first: line 0 "Hello", skin red from x 200; then
// "キャラ確認" of the second; out of the tavern and "セーブ".
const char kEditInspectSave[] =
    "click 345 445\nframes 5\nclick 60 35\nframes 5\n"
    "click 325 78\nframes 3\ntype Hello\nkey Enter\nframes 3\n"
    "click 340 183\nframes 5\nclick 25 43\nframes 5\nclick 200 30\nframes 2\n"
    "rclick 300 170\nframes 3\nrclick 300 330\nframes 3\n"
    "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\n"
    "click 450 445\nframes 5\nclick 60 55\nframes 5\nrclick 400 300\nframes 3\n"
    "rclick 400 300\nframes 3\nrclick 400 300\nframes 3\n"
    "click 240 445\nframes 2\nkey Enter\nframes 30\nkey Enter\nframes 3\n";

TEST_F(QuestTavernRunTest, TwoCharactersMadeEditedAndSaved) {
  FixRandomSeeds(7u);
  const std::string script = std::string(kToScenarioList) +
                             "click 340 208\nframes 3\nkey Enter\nuntil-scene 31 400\nframes 40\n"
                             "click 240 395\nframes 10\n" +
                             kFirst + kSecond + kEditInspectSave;
  RunGame(script);
  ASSERT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(SystemRecord.QuestSaveExists, 1);

  auto names = ReadQuestTable<CharacterName>("vkdata00.dat", kCharacterRows);
  auto lines = ReadQuestTable<CharacterLineSet>("vkdata01.dat", kCharacterRows);
  auto profiles = ReadQuestTable<CharacterProfile>("vkdata02.dat", kCharacterRows);
  auto states = ReadQuestTable<CharacterState>("vkdata03.dat", kCharacterRows);
  auto skills = ReadQuestTable<CharacterSkillSet>("vkdata04.dat", kCharacterRows);
  auto palettes = ReadQuestTable<CharacterFacePalette>("vkdata06.dat", kCharacterRows);
  ASSERT_FALSE(names.empty() || lines.empty() || profiles.empty() || states.empty() ||
               skills.empty() || palettes.empty());
  int mina = 0, rei = 0;
  for (int c = 1; c <= 1899; c++) {
    if (std::strcmp(names[c].Text, "Mina") == 0) mina = c;
    if (std::strcmp(names[c].Text, "Rei") == 0) rei = c;
  }
  ASSERT_GT(mina, 0);
  ASSERT_GT(rei, 0);
  EXPECT_LT(mina, rei) << "the first free ids in order";
  EXPECT_EQ(profiles[1990].PersonalId, 0) << "the work slot is empty";

  static ListEntry offered[250];
  BuildStartingSkillList(offered);
  const int skill = offered[0][0];
  ASSERT_GT(skill, 0);

  const CharacterProfile& m = profiles[mina];
  EXPECT_EQ(m.Kind, 1);
  EXPECT_EQ(m.Gender, 1);
  EXPECT_EQ(m.BaseHp, 370);
  EXPECT_EQ(m.BaseAp, 80);
  EXPECT_EQ(m.BaseStr, 17);
  EXPECT_EQ(m.BaseVit, 16);
  EXPECT_EQ(m.AttackTendency, 20);
  EXPECT_EQ(m.RecoveryTendency, 70);
  EXPECT_EQ(m.AssistTendency, 10);
  EXPECT_EQ(m.SpeechType, 5);
  EXPECT_EQ(m.FaceNumber, 3);
  EXPECT_EQ(palettes[mina].Entries[0].Red, 144);
  EXPECT_EQ(palettes[mina].Entries[0].Green, 44);
  EXPECT_EQ(palettes[mina].Entries[0].On, 1);
  EXPECT_EQ(palettes[mina].Entries[1].Red, 44) << "the skin changed in the edit";
  EXPECT_EQ(palettes[mina].Entries[1].On, 1);
  EXPECT_STREQ(lines[mina].Lines[0].Text, "Hello");
  CharacterLineSet type5{};
  CharacterLineFlagSet flags{};
  AssignBattleLines(5, &type5, &flags);
  for (int k = 1; k <= 22; k++) EXPECT_STREQ(lines[mina].Lines[k].Text, type5.Lines[k].Text) << k;
  EXPECT_EQ(skills[mina].Acquired[skill], 1);
  int equipped = 0;
  for (int e : m.EquippedSkills) equipped += e == skill;
  EXPECT_EQ(equipped, 1);
  EXPECT_EQ(m.StartClass, states[mina].Class);
  EXPECT_GT(states[mina].Class, 0);

  const CharacterProfile& r = profiles[rei];
  EXPECT_EQ(r.Gender, 0);
  EXPECT_EQ(r.BaseHp, 350);
  EXPECT_EQ(r.SpeechType, 0);
  EXPECT_EQ(r.FaceNumber, 0);
  EXPECT_EQ(skills[rei].Acquired[skill], 0);
  EXPECT_STREQ(lines[rei].Lines[0].Text, "よろしく。");
  EXPECT_NE(r.PersonalId, m.PersonalId);

  for (int c : {mina, rei}) {
    const CharacterState& s = states[c];
    EXPECT_EQ(s.Status, 1) << c;
    EXPECT_EQ(s.Country, 1) << c;
    EXPECT_EQ(s.Base, 76) << c;
    EXPECT_EQ(s.Cell, 5072) << c;
    EXPECT_EQ(s.Level, 1) << c;
    EXPECT_EQ(s.Hp, s.MaxHp) << c;
    EXPECT_EQ(s.Division, 0) << c;
  }
  EXPECT_WORLD_VALID();
}

}  // namespace
