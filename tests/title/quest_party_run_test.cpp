// A quest played from the title, seed 11, with the dungeon log: two characters
// made in the tavern form a party; a potion bought and moved into it, a
// member set to manual; the first exploration meets an ambush in the stairs
// room and is wiped out (the gold lost, the party gone, its members back in
// the town); a new party of both walks to the stairs, down and up again,
// saves in the entrance room, resumes there from the title and leaves by the
// exit; the town saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dungeon/dungeon_scene.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "quest/quest_party.h"
#include "quest/quest_tavern.h"
#include "tests/support/world_invariants.h"
#include "title_game_fixture.h"

namespace {

std::vector<std::string> dungeonLog;

class QuestPartyRunTest : public TitleGameTest {};

// Town: "酒場" (240, 395), "武具店" (345, 395), "探索" (450, 395), "パーティ"
// (555, 395), "セーブ" (240, 445). Tavern: "キャラ作成" (240, 445), "結成"
// (345, 395). Forming: "変更" of rows 0 and 1 (185, 27), (185, 52), the
// list's rows (100, 36), (100, 56), "決定" (45, 162). The cave: the entrance
// is room 90 of floor 19, its stairs in room 61 (up, up, left); the camp
// menu's "セーブ" (55, 27) and "タイトルへ" (55, 162); "出口" (612, 215).
const char kRun[] =
    "frames 95\nclick 400 315\nframes 3\nclick 340 208\nframes 3\nkey Enter\n"
    "until-scene 31 400\nframes 40\nclick 240 395\nframes 10\nclick 240 445\n"
    "frames 5\nclick 30 28\nframes 3\ntype Mina\nkey Enter\nframes 3\nclick 30 378\n"
    "frames 5\nclick 110 130\nframes 3\nkey Enter\nframes 5\nrclick 400 300\nframes 3\n"
    "key Enter\nframes 10\nclick 240 445\nframes 5\nclick 30 28\nframes 3\ntype Rei\n"
    "key Enter\nframes 3\nclick 30 378\nframes 5\nclick 110 130\nframes 3\nkey Enter\n"
    "frames 5\nrclick 400 300\nframes 3\nkey Enter\nframes 10\n"
    "click 345 395\nframes 5\nclick 185 27\nframes 5\nclick 100 36\nframes 5\n"
    "click 185 52\nframes 5\nclick 100 56\nframes 5\nmove 45 162\nframes 3\n"
    "click 45 162\nframes 10\nrclick 400 300\nframes 10\nclick 345 395\nframes 10\n"
    "click 555 395\nframes 5\nclick 215 25\nframes 5\nrclick 400 300\nframes 5\n"
    "rclick 400 300\nframes 10\nclick 555 395\nframes 5\nclick 580 46\nframes 5\n"
    "click 100 216\nframes 5\nclick 405 47\nframes 5\nclick 433 69\nframes 5\n"
    "rclick 300 300\nframes 5\nrclick 300 300\nframes 5\nclick 450 395\nframes 5\n"
    "click 240 395\nuntil-scene 21 400\nframes 60\nkey Up\nframes 20\nkey Up\n"
    "frames 20\nkey Left\nframes 20\nkey Enter\nframes 10\nclick 400 250\nframes 30\n"
    "frames 200\nclick 695 172\nframes 300\nclick 695 172\nframes 300\nclick 695 172\n"
    "frames 300\nclick 695 172\nframes 300\nclick 695 172\nframes 300\nclick 695 172\n"
    "frames 300\nclick 695 172\nframes 300\nclick 695 172\nframes 300\nframes 20\n"
    "click 240 395\nframes 10\nclick 345 395\nframes 5\nclick 185 27\nframes 5\n"
    "click 100 36\nframes 5\nclick 185 52\nframes 5\nclick 100 56\nframes 5\n"
    "click 45 162\nframes 10\nrclick 400 300\nframes 10\nclick 450 395\nframes 5\n"
    "click 240 395\nuntil-scene 21 400\nframes 60\nkey Up\nframes 20\nkey Up\n"
    "frames 20\nkey Left\nframes 20\nkey Z\nframes 60\nkey Z\nframes 60\nkey Right\n"
    "frames 20\nkey Down\nframes 20\nkey Down\nframes 20\nrclick 400 300\nframes 5\n"
    "click 55 27\nframes 3\nkey Enter\nframes 30\nkey Enter\nframes 5\nclick 55 162\n"
    "frames 3\nkey Enter\nuntil-scene 51 300\nframes 95\nclick 400 315\nframes 3\n"
    "click 340 208\nframes 3\nkey Enter\nuntil-scene 21 400\nframes 40\nclick 612 215\n"
    "frames 3\nkey Enter\nuntil-scene 31 400\nframes 40\nclick 240 445\nframes 2\n"
    "key Enter\nframes 30\nkey Enter\nframes 3\n";

// The entrance's monsters made the elder dragon (template 556) in the game's
// copy: the data set's entrance is a new party's match, and this run is to
// lose its first fight.
void MakeEntranceMonstersDeadly(const std::string& folder) {
  const std::filesystem::path file =
      std::filesystem::path(folder) / "data" / "da01" / "fdata02.dat";
  std::vector<char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  constexpr size_t kRow = 248;
  ASSERT_GE(bytes.size(), 602 * kRow);
  for (int t : {500, 511, 521, 560, 561, 562, 569})
    std::copy_n(bytes.begin() + 556 * kRow, kRow, bytes.begin() + t * kRow);
  // The copy may be a link to the shared data set: a new file, not a write into it.
  std::filesystem::remove(file);
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good());
}

TEST_F(QuestPartyRunTest, FormExploreLoseFormAgainSaveInsideResumeAndLeave) {
  std::filesystem::remove_all(std::filesystem::path(folder_) / "savedata" / "save8");
  MakeEntranceMonstersDeadly(folder_);
  // TARNVEIL_QUEST_SEED tries another seed when one has to be picked again.
  const char* seed = std::getenv("TARNVEIL_QUEST_SEED");
  FixRandomSeeds(seed != nullptr ? static_cast<unsigned>(std::atoi(seed)) : 11u);
  dungeonLog.clear();
  DungeonLogSink = [](const char* line) { dungeonLog.emplace_back(line); };
  RunGame(kRun);
  DungeonLogSink = nullptr;
  ASSERT_EQ(SceneId, kSceneQuestTown);
  const std::string town = std::to_string(Bases[kQuestTownBase].Cell);
  const std::vector<std::string> want = {
      "enter div=1 dungeon=90 floor=19 room=90",
      "move kind=0 floor=19 room=76 turn=2",
      "move kind=0 floor=19 room=62 turn=3",
      "move kind=0 floor=19 room=61 turn=4",
      "leave div=1 status=1 cell=" + town + " floor=0 room=0 turn=4",
      "enter div=1 dungeon=90 floor=19 room=90",
      "move kind=0 floor=19 room=76 turn=2",
      "move kind=0 floor=19 room=62 turn=3",
      "move kind=0 floor=19 room=61 turn=4",
      "stairs floor=18 room=61",
      "move kind=2 floor=18 room=61 turn=4",
      "stairs floor=19 room=61",
      "move kind=2 floor=19 room=61 turn=4",
      "move kind=0 floor=19 room=62 turn=5",
      "move kind=0 floor=19 room=76 turn=6",
      "move kind=0 floor=19 room=90 turn=7",
      "leave div=1 status=1 cell=" + town + " floor=0 room=0 turn=7",
  };
  std::vector<std::string> seen;
  for (const std::string& line : dungeonLog) {
    if (line.rfind("encounter ", 0) != 0) seen.push_back(line);
  }
  EXPECT_EQ(seen, want);
  ASSERT_GE(dungeonLog.size(), 5u);
  EXPECT_EQ(dungeonLog[4].rfind("encounter ", 0), 0u) << "the ambush in the stairs room";

  // The saved tables: the party of both in the town, healed, the cave open
  // from base 76 and no step limit; the gold lost with the first party.
  auto scenario = ReadQuestTable<struct ScenarioState>("adata01.dat", 1);
  auto divisions = ReadQuestTable<Division>("vgdata00.dat", kDivisionRows);
  auto characters = ReadQuestTable<CharacterState>("vkdata03.dat", kCharacterRows);
  auto bases = ReadQuestTable<Base>("vmdata03.dat", kBaseRows);
  auto countries = ReadQuestTable<Country>("vsdata01.dat", kCountryRows);
  ASSERT_FALSE(scenario.empty() || divisions.empty() || characters.empty() || bases.empty() ||
               countries.empty());
  EXPECT_EQ(scenario[0].UnlimitedSteps, 1);
  EXPECT_EQ(scenario[0].OperatedParty, 1);
  EXPECT_EQ(bases[kQuestTownBase].DungeonId, kQuestCave);
  EXPECT_EQ(countries[1].Fund, 0);
  const Division& party = divisions[1];
  EXPECT_EQ(party.Status, kDivisionInBase);
  EXPECT_EQ(party.HomeBase, kQuestTownBase);
  EXPECT_EQ(party.Cell, Bases[kQuestTownBase].Cell);
  int members = 0;
  for (int m : party.Members) {
    if (m <= 0) continue;
    members++;
    EXPECT_EQ(characters[m].Status, 1);
    EXPECT_EQ(characters[m].Hp, characters[m].MaxHp);
    EXPECT_EQ(characters[m].Life, 2);
  }
  EXPECT_EQ(members, 2);
  // The leader's battle control was set to manual ("操作") in the first party.
  EXPECT_EQ(CharacterProfiles[party.Members[0]].OperationMode, 0);
  EXPECT_WORLD_VALID();
}

}  // namespace
