#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/face_slots.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"
#include "title/title_scene.h"
#include "title_game_fixture.h"

namespace {

int CountDivisionsOf(int country) {
  int n = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] > 0 && Divisions[d].Country == country) n++;
  }
  return n;
}

int CountBasesOf(int country) {
  int n = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Cell > 0 && Bases[b].Owner == country) n++;
  }
  return n;
}

int CountStoredItem(int country, int item) {
  int n = 0;
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    if (Storehouses[country].Slots[s].ItemId == item) n++;
  }
  return n;
}

// Scene 30 recorded and the program ended, so the quest town does not run.
int questStarts = 0;
void StopAtQuestStart() {
  questStarts++;
  QuitFlag = 1;
}

TEST_F(TitleGameTest, ScenarioOneFromTheTitleReachesTheTurnWithTheWorldSetUp) {
  RunGame(std::string(kToScenarioList) +
          "click 340 108\n"
          "frames 3\n"
          "key Enter\n" +
          kCloseOpening1 +
          "until-scene 2 200\n"
          "until-scene 1 200\n"
          "key Enter\n"  // closes the aide's phase notice
          "frames 2\n");
  EXPECT_EQ(SceneId, 1);
  EXPECT_EQ(ScenarioState.ScenarioNumber, 1);
  EXPECT_EQ(ScenarioState.PlayerCountry, 1);
  EXPECT_EQ(ScenarioState.TurnPhase, 0);
  EXPECT_EQ(ScenarioState.TotalTurn, 1);
  EXPECT_EQ(ScenarioState.TimeOfDay, 4);
  EXPECT_EQ(ScenarioState.AideId, 9);
  EXPECT_EQ(ScenarioState.HardMode, 0);
  EXPECT_EQ(BackgroundMode, 1);
  EXPECT_EQ(CurrentCountry, 1);
  ASSERT_GT(Countries[1].Sovereign, 0);
  // Scenario 1: countries 1 and 9 carry the story, every other one sleeps.
  for (int c = 1; c < kMonsterCountry; c++) {
    if (Countries[c].Sovereign <= 0) continue;
    const bool story = c == 1 || c == 9;
    EXPECT_EQ(Countries[c].StoryCountry, story ? 1 : 0) << "country " << c;
    EXPECT_EQ(Countries[c].Dormant, story ? 0 : 1) << "country " << c;
    EXPECT_EQ(CountStoredItem(c, 10), 5) << "starter stock of country " << c;
    EXPECT_EQ(CountStoredItem(c, 44), 1) << "starter stock of country " << c;
  }
  // Only dungeon 4 is open in scenario 1: no other entrance is left.
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Cell > 0 && MapCells[Bases[b].Cell].Terrain == 15) {
      EXPECT_EQ(Bases[b].DungeonId, 4) << "base " << b;
    }
  }
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (CharacterStates[id].Status > 0) {
      ASSERT_NE(CharacterStates[id].Life, 0) << "character " << id;
    }
  }
  EXPECT_WORLD_VALID();
}

TEST_F(TitleGameTest, ScenarioThreeLetsThePlayerTakeCountryFiveOnTheWorldMap) {
  // Where country 5's first base lies and how many divisions it starts with.
  ASSERT_EQ(ReadTableFile("sdata\\sdata3\\smdata03.dat", Bases, sizeof Bases), 1);
  ASSERT_EQ(ReadTableFile("sdata\\sdata3\\sgdata00.dat", Divisions, sizeof Divisions), 1);
  int cell = 0;
  for (int b = 1; b <= kMaxBaseId && cell == 0; b++) {
    if (Bases[b].Owner == 5) cell = Bases[b].Cell;
  }
  ASSERT_GT(cell, 0);
  const int fileDivisions = CountDivisionsOf(5);
  const int x = (cell % kMapColumns) * 6 + 25, y = (cell / kMapColumns) * 6;

  RunGame(std::string(kToScenarioList) +
          "click 340 148\n"
          "frames 45\n"  // the transitions into the sovereign map
          "click " +
          std::to_string(x) + " " + std::to_string(y) +
          "\n"
          "frames 3\n"
          "key Enter\n" +
          kCloseOpening3Country5 +
          "until-scene 2 200\n"
          "until-scene 1 400\n"
          "frames 2\n");
  EXPECT_EQ(ScenarioState.ScenarioNumber, 3);
  EXPECT_EQ(ScenarioState.PlayerCountry, 5);
  EXPECT_EQ(ScenarioState.TurnPhase, 0);
  EXPECT_EQ(ScenarioState.TotalTurn, 1);
  EXPECT_EQ(BackgroundMode, 1);
  // Garrisons for countries 1 and 3 to 8, none for the player's own.
  for (int c : {1, 3, 4, 6, 7, 8}) {
    if (Countries[c].Sovereign <= 0) continue;
    EXPECT_GE(CountDivisionsOf(c), 3 * CountBasesOf(c)) << "country " << c;
  }
  EXPECT_EQ(CountDivisionsOf(5), fileDivisions);
  // The sovereign choice freed its slots; the turn start holds the sovereign in slot 50.
  for (int slot = 0; slot < 100; slot++) {
    EXPECT_EQ(FaceSlotLoaded[slot], slot == 50 ? 1 : 0) << "face slot " << slot;
  }
  EXPECT_WORLD_VALID();
}

TEST_F(TitleGameTest, ScenarioSixGoesToTheQuestModeStart) {
  questStarts = 0;
  SetSceneHandler(kSceneQuestStart, StopAtQuestStart);
  RunGame(std::string(kToScenarioList) +
          "click 340 208\n"
          "frames 3\n"
          "key Enter\n"
          "until-scene 30 300\n"
          "frames 2\n");
  EXPECT_EQ(questStarts, 1);
  EXPECT_EQ(SceneId, 30);
  EXPECT_EQ(ScenarioState.ScenarioNumber, 6);
  EXPECT_EQ(ScenarioState.PlayerCountry, 1);
  EXPECT_EQ(ScenarioState.QuestMode, 1);
  EXPECT_EQ(ScenarioState.TurnPhase, 3);
  EXPECT_EQ(BackgroundMode, 4);
  EXPECT_EQ(MapViewMode, 0);
  EXPECT_WORLD_VALID();
}

// The game's setting under the scenario list: lines 15 pixels apart and
// 15 more between paragraphs (2, 2, 3 and 2 lines from y 280).
TEST_F(TitleGameTest, ScenarioListSettingHasItsParagraphGaps) {
  const std::string shot = ScratchFolder("scenario-list") + "/scenario-list.png";
  std::filesystem::remove(shot);
  RunGame(std::string(kToScenarioList) + "move 650 150\nframes 3\nshot " + shot + "\nframes 1\n");
  ASSERT_TRUE(std::filesystem::exists(shot));
  const uint32_t* px = GetPresentedPixels();
  auto textRows = [px](int y1, int y2) {
    int bright = 0;
    for (int y = y1; y < y2; y++) {
      for (int x = 75; x < 700; x++) {
        uint32_t p = px[y * 800 + x];
        bright += ((p >> 16) & 255) > 0xC0 && ((p >> 8) & 255) > 0xC0 && (p & 255) > 0xC0;
      }
    }
    return bright;
  };
  const int lineTops[] = {280, 295, 325, 340, 370, 385, 400, 430, 445};
  for (int top : lineTops) EXPECT_GT(textRows(top + 3, top + 12), 20) << "a line at y " << top;
  for (int gap : {310, 355, 415})
    EXPECT_EQ(textRows(gap + 1, gap + 14), 0) << "a paragraph gap at y " << gap;
  EXPECT_EQ(textRows(461, 540), 0) << "nothing below the last line";
}

// Entry 4 cannot be chosen; a right click leaves the list, and a right click
// in the menu does nothing.
TEST_F(TitleGameTest, TheFourthEntryCannotBeChosen) {
  RunGame(std::string(kToScenarioList) +
          "click 340 168\n"
          "frames 3\n"
          "rclick 340 168\n"
          "frames 3\n"
          "rclick 400 315\n"
          "frames 3\n");
  EXPECT_EQ(SceneId, 51);
  EXPECT_EQ(ScenarioState.ScenarioNumber, 0);
  EXPECT_EQ(ScenarioState.PlayerCountry, 0);
  for (int c = 1; c <= kMaxCountryId; c++) ASSERT_EQ(Countries[c].Sovereign, 0) << "country " << c;
}

TEST_F(TitleGameTest, ReturnToTitleResetsEveryTable) {
  // Template values as the file holds them, before the fix-up.
  static CommonTemplate fromFile[kCommonTemplateRows];
  ASSERT_EQ(ReadTableFile("data\\da01\\fdata02.dat", fromFile, sizeof fromFile), 1);

  RunGame(std::string(kToScenarioList) +
          "click 340 108\n"
          "frames 3\n"
          "key Enter\n" +
          kCloseOpening1 + "until-scene 1 400\n");
  ASSERT_EQ(ScenarioState.ScenarioNumber, 1);
  ASSERT_GT(Countries[1].Sovereign, 0);

  ResetHeadlessBackend();
  SetHeadlessKeepOpen(1);
  ASSERT_EQ(StartPlatform(), 0);
  QuitFlag = 0;
  ScenarioState.HardMode = 1;
  SceneId = 50;
  ReturnToTitle();
  EXPECT_EQ(SceneId, 51);
  EXPECT_EQ(BackgroundMode, 0);
  EXPECT_EQ(ScenarioState.HardMode, 0);
  EXPECT_EQ(ScenarioState.ScenarioNumber, 0);
  EXPECT_EQ(ScenarioState.TotalTurn, 0);
  for (int id = 1; id <= kMaxCharacterId; id++) {
    ASSERT_EQ(CharacterProfiles[id].PersonalId, 0) << "character " << id;
    ASSERT_EQ(CharacterStates[id].Status, 0) << "character " << id;
  }
  for (int c = 1; c <= kMaxCountryId; c++) {
    ASSERT_EQ(Countries[c].Sovereign, 0) << "country " << c;
    ASSERT_EQ(Storehouses[c].Slots[0].ItemId, 0) << "country " << c;
  }
  for (int d = 1; d <= kMaxDivisionId; d++)
    ASSERT_EQ(Divisions[d].Members[0], 0) << "division " << d;
  // Map 1 is back with unowned bases.
  int bases = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Cell > 0) bases++;
    ASSERT_EQ(Bases[b].Owner, 0) << "base " << b;
  }
  EXPECT_GT(bases, 0);
  // The master data read again, the templates' stats raised by 2 exactly once.
  int checked = 0;
  for (int t = 1; t < kFirstMonsterTemplate; t++) {
    if (fromFile[t].BaseLevel <= 0) continue;
    EXPECT_EQ(CommonTemplates[t].BaseStr, fromFile[t].BaseStr + 2) << "template " << t;
    checked++;
  }
  EXPECT_GT(checked, 0);
  for (int slot = 0; slot < 100; slot++) EXPECT_EQ(FaceSlotLoaded[slot], 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

// The carried storehouse of the last ending comes in and the starter stock
// is kept in the free slots.
TEST_F(TitleGameTest, CarriedItemsJoinTheStarterStock) {
  static Storehouse carried;
  static StorehouseItemNameSet carriedNames;
  std::memset(&carried, 0, sizeof carried);
  std::memset(&carriedNames, 0, sizeof carriedNames);
  carried.Slots[0].ItemId = 7;
  carried.Slots[0].At = 77;
  std::strcpy(carriedNames.Names[0].Text, "carried");
  FILE* names = OpenGameFile("savedata\\save7\\sa00.dat", "wb");
  FILE* items = OpenGameFile("savedata\\save7\\sa01.dat", "wb");
  ASSERT_NE(names, nullptr);
  ASSERT_NE(items, nullptr);
  std::fwrite(&carriedNames, sizeof carriedNames, 1, names);
  std::fwrite(&carried, sizeof carried, 1, items);
  std::fclose(names);
  std::fclose(items);

  RunGame(std::string(kToScenarioList) +
          "click 340 108\n"
          "frames 3\n"
          "key Enter\n" +
          kCloseOpening1 + "until-scene 1 400\n");
  std::remove(GameFilePath("savedata\\save7\\sa00.dat").c_str());
  std::remove(GameFilePath("savedata\\save7\\sa01.dat").c_str());
  ASSERT_EQ(ScenarioState.PlayerCountry, 1);
  // The starter stock keeps the first slots; the carried item takes the
  // first free one after it.
  int carriedSlot = -1, lastStarter = -1;
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    const int id = Storehouses[1].Slots[s].ItemId;
    if (id == 7) carriedSlot = s;
    if (id != 0 && id != 7) lastStarter = s;
  }
  EXPECT_EQ(CountStoredItem(1, 7), 1);
  ASSERT_GE(carriedSlot, 0);
  EXPECT_EQ(carriedSlot, lastStarter + 1);
  EXPECT_EQ(Storehouses[1].Slots[carriedSlot].At, 77);
  EXPECT_STREQ(StorehouseItemNames[1].Names[carriedSlot].Text, "carried");
  EXPECT_EQ(CountStoredItem(1, 10), 5);
  EXPECT_EQ(CountStoredItem(1, 19), 5);
  EXPECT_EQ(CountStoredItem(1, 44), 1);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

std::vector<std::string> gNotices;
void RecordNotice(const char* text) { gNotices.push_back(text); }
int gReturns = 0;
void CountReturnToTitle() {
  gReturns++;
  ReturnToTitle();
}

// A file of the suite's folder moved away (or cut to its first bytes, or
// with one word written at a byte offset) for one test, then put back.
class SetAsideFile {
 public:
  SetAsideFile(const std::string& path, long keep, long offset = -1, int32_t word = 0)
      : path_(path) {
    std::filesystem::rename(path_, path_ + ".aside");
    if (keep < 0 && offset < 0) return;
    std::filesystem::copy_file(path_ + ".aside", path_);
    if (keep >= 0) std::filesystem::resize_file(path_, static_cast<uintmax_t>(keep));
    if (offset >= 0) {
      std::fstream f(path_, std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(offset);
      f.write(reinterpret_cast<const char*>(&word), 4);
    }
  }
  ~SetAsideFile() {
    std::filesystem::remove(path_);
    std::filesystem::rename(path_ + ".aside", path_);
  }

 private:
  std::string path_;
};

}  // namespace

TEST_F(TitleGameTest, MissingMasterTableStopsTheNewGameAndTheLoadAtTheTitle) {
  SetAsideFile aside(folder_ + "/data/da01/cdata02.dat", -1);
  gNotices.clear();
  NoticeHook = RecordNotice;
  // New game, then the load list: each is refused with the table's notice.
  RunGame("frames 95\nclick 400 315\nframes 3\nclick 400 360\nframes 3\n");
  NoticeHook = nullptr;
  const std::vector<std::string> expected = {"cdata02がありません", "cdata02がありません",
                                             "cdata02がありません"};
  EXPECT_EQ(gNotices, expected);
  EXPECT_EQ(SceneId, 51);
  EXPECT_EQ(ScenarioState.ScenarioNumber, 0);
  EXPECT_EQ(Countries[1].Sovereign, 0);
}

// Country 1's sovereign beyond the characters: the start cannot go on and
// names the file, as a damaged save does.
TEST_F(TitleGameTest, LostSovereignNamesTheScenarioFile) {
  {
    SetAsideFile aside(folder_ + "/sdata/sdata1/ssdata01.dat", -1, 1 * 128L, 5000);
    gNotices.clear();
    gReturns = 0;
    NoticeHook = RecordNotice;
    SetSceneHandler(kSceneReturnToTitle, CountReturnToTitle);
    RunGame(std::string(kToScenarioList) + "click 340 108\nframes 3\nkey Enter\n" + kCloseOpening1 +
            "frames 20\n");
    NoticeHook = nullptr;
  }
  EXPECT_EQ(gNotices, std::vector<std::string>{"ssdata01.datが壊れています"});
  EXPECT_EQ(gReturns, 1);
  EXPECT_EQ(SceneId, 51);
}

TEST_F(TitleGameTest, DamagedScenarioSetIsNamedAndReturnsToTheTitle) {
  const struct {
    const char* File;
    long Keep;    // bytes kept; -1 none (the whole file when a word is written)
    long Offset;  // a word written there, -1 none
    int32_t Word;
    const char* Notice;
  } cases[] = {
      {"szdata00.dat", 12, -1, 0, "szdata00.datが壊れています"},
      {"szdata00.dat", -1, -1, 0, "szdata00.datがありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Notice);
    if (&c != &cases[0]) {
      // Each run starts the program afresh.
      TearDown();
      SetUp();
    }
    {
      SetAsideFile aside(folder_ + "/sdata/sdata1/" + c.File, c.Keep, c.Offset, c.Word);
      gNotices.clear();
      gReturns = 0;
      NoticeHook = RecordNotice;
      SetSceneHandler(kSceneReturnToTitle, CountReturnToTitle);
      RunGame(std::string(kToScenarioList) + "click 340 108\nframes 3\nkey Enter\n" +
              kCloseOpening1 + "frames 20\n");
      NoticeHook = nullptr;
    }
    ASSERT_FALSE(gNotices.empty());
    EXPECT_EQ(gNotices.back(), c.Notice);
    // Back at the title, the program still running until the script ends.
    EXPECT_EQ(gReturns, 1);
    EXPECT_EQ(SceneId, 51);
    EXPECT_EQ(ScenarioState.ScenarioNumber, 0);
  }
}
