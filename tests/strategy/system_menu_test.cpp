#include "strategy/system_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "frame/ui/notice.h"
#include "model/save_files.h"
#include "roster/face_slots.h"
#include "strategy/campaign_saves.h"
#include "tests/frame/ui_fixture.h"
#include "tests/model/save_world_support.h"
#include "tests/support/world_invariants.h"
#include "tools/datagen/bmp_writer.h"
#include "tools/datagen/face_sheets.h"

namespace {

// Where the player clicks: the text of an entry's label box.
struct Point {
  int X, Y;
};
Point FirstColumn(int row) { return {25, 5 + 45 * row + 20}; }
Point SecondColumn(int row) { return {125, 5 + 45 * row + 20}; }
std::string Click(Point p) {
  return "click " + std::to_string(p.X) + " " + std::to_string(p.Y) + "\n";
}

// With TARNVEIL_SHOTS set to a folder, the scripts also write screenshots there.
std::string Shot(const char* name) {
  const char* dir = std::getenv("TARNVEIL_SHOTS");
  return dir == nullptr ? "" : std::string("shot ") + dir + "/" + name + "\n";
}

class SystemMenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi(0);
    SaveNotices.clear();
    NoticeHook = CaptureSaveNotice;
    BuildSavedWorld();
    SystemRecord.InstallIdA = 11;
    SystemRecord.InstallIdB = 22;
    PlacePointer(400, 300);
  }
  void TearDown() override {
    NoticeHook = nullptr;
    ZeroSavedTables();
    UiTest::TearDown();
  }
  // Runs the menu over a script; the window closes when the script ends, so
  // QuitFlag 0 afterwards means the menu returned by itself.
  void RunMenu(const std::string& script) {
    SetHeadlessScript(Script(script));
    RunSystemMenu();
  }
};

// "ターン終了" stands fourth in the strategy and exploration phases and third
// in the tactics phase; yes ends the turn and closes the menu.
TEST_F(SystemMenuTest, EndTurnEntryFollowsThePhase) {
  struct Case {
    int Phase, Row;
  } cases[] = {{0, 3}, {1, 2}, {2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("phase " + std::to_string(c.Phase));
    BuildSavedWorld();
    ResetHeadlessBackend();
    QuitFlag = 0;
    ScenarioState.TurnPhase = c.Phase;
    RunMenu("frames 2\n" + Click(FirstColumn(c.Row)) + "frames 2\nkey Enter\nframes 3\n");
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_EQ(SceneId, 2);
    EXPECT_EQ(CurrentCountry, 0);
    EXPECT_EQ(Countries[1].TurnDone, 1);
    EXPECT_WORLD_VALID();
  }
}

// "いいえ" leaves the menu open; a right click then closes it.
TEST_F(SystemMenuTest, NoToEndTurnKeepsMenuOpen) {
  ScenarioState.TurnPhase = 1;
  RunMenu("move 30 110\nframes 2\n" + Shot("h14-system-menu.png") + Click(FirstColumn(2)) +
          "frames 2\nkey Space\nframes 3\nrclick 400 400\n");
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(SceneId, 1);
  EXPECT_EQ(CurrentCountry, 1);
  EXPECT_EQ(Countries[1].TurnDone, 0);
  EXPECT_TRUE(IsHeadlessScriptDone());
}

TEST_F(SystemMenuTest, TitleAndQuitAskFirst) {
  RunMenu("frames 2\n" + Click(SecondColumn(3)) + "frames 2\nkey Enter\nframes 3\n");
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(SceneId, 50);

  ResetHeadlessBackend();
  SceneId = 1;
  RunMenu("frames 2\n" + Click(SecondColumn(4)) + "frames 2\nkey Enter\nframes 3\n");
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(SceneId, 1);
}

// A load from the menu closes it at once with the saved world back.
TEST_F(SystemMenuTest, LoadFromMenuRestoresAndCloses) {
  SetHeadlessKeepOpen(1);
  ASSERT_EQ(WriteCampaignSave(2), 1);
  SetHeadlessKeepOpen(0);
  EXPECT_EQ(QuitFlag, 0);
  Countries[1].Fund = 3;
  MapScrollX = 1024;
  // Slot 3's row of the list.
  RunMenu("frames 2\n" + Click(SecondColumn(1)) + "frames 3\n" + Shot("h14-load-list.png") +
          "click 300 266\nframes 2\nkey Enter\nframes 50\n");  // with the transitions
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Countries[1].Fund, 12345);
  EXPECT_EQ(MapScrollX, 320);
  EXPECT_EQ(SceneId, 1);
  EXPECT_EQ(ScenarioState.PlayStatistics[7], 1);
  EXPECT_WORLD_VALID();
}

// Saving from the menu writes the slot and keeps the list open until a right click.
TEST_F(SystemMenuTest, SaveFromMenuWritesSlot) {
  RunMenu("frames 2\n" + Click(SecondColumn(0)) + "frames 3\nclick 300 391\nframes 2\nkey Enter\n" +
          "frames 20\n" + Shot("h14-save-list.png") +
          "rclick 300 391\nframes 3\nrclick 400 400\nframes 2\n");
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_TRUE(IsCampaignSlotValid(7));
  EXPECT_TRUE(HasSaveNotice("セーブ完了"));
}

// The settings screen flips and cycles its words; music stops and restarts.
TEST_F(SystemMenuTest, SettingsScreenChangesSettings) {
  WriteGameFile("data/music/music00.wav", ShortWav());
  MusicChannels[0] = LoadSoundFile("data\\music\\music00.wav");
  MusicChannelLoaded[0] = 1;
  ASSERT_NE(MusicChannels[0], -1);
  ClearHeadlessSoundLog();
  std::string script = "frames 2\n" + Click(SecondColumn(2)) + "frames 2\n";
  auto clickAt = [](int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\n";
  };
  for (int i = 0; i < 7; i++) script += clickAt(345, 25);  // 戦闘アニメ: 0..5 wraps, ends at 1
  for (int i = 0; i < 3; i++) script += clickAt(25, 25);   // 音楽: off, on, off
  script += clickAt(170, 25) + clickAt(345, 65) + clickAt(345, 45) + clickAt(170, 65);
  script += "move 25 65\nframes 2\n" + Shot("h14-settings.png");
  script += clickAt(25, 85) + clickAt(100, 300);  // マウス移動 Off, then a click on nothing
  script += "rclick 400 400\nframes 2\nrclick 400 400\nframes 2\n";
  RunMenu(script);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_EQ(Settings.BattleAnimation, 1);
  EXPECT_EQ(Settings.MusicOff, 1);
  EXPECT_EQ(Settings.MapDepthView, 1);
  EXPECT_EQ(Settings.SpeechOff, 1);
  EXPECT_EQ(Settings.CommandInterrupt, 1);
  EXPECT_EQ(Settings.HideComMoves, 1);
  EXPECT_EQ(Settings.MouseMoveOff, 1);
  EXPECT_EQ(Settings.SoundOff, 0);
  const std::string channel = std::to_string(MusicChannels[0]);
  std::vector<std::string> music;
  for (const std::string& line : GetHeadlessSoundLog()) {
    if (line == "stop " + channel || line == "play " + channel + " loop") music.push_back(line);
  }
  EXPECT_EQ(music, (std::vector<std::string>{"stop " + channel, "play " + channel + " loop",
                                             "stop " + channel}));
  // With mouse moving off the pointer stays where the player left it.
  int x = 0, y = 0;
  GetMousePosition(&x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 400);
}

// The aide list: the country's non-unique characters' faces, once each, in order.
TEST_F(SystemMenuTest, AideFacesAreCollectedOnce) {
  ClassDefinitions[4].DefaultFaces[1] = 140;
  struct {
    int Id, Kind, Country, Face, Gender, Nature;
  } people[] = {{10, 3, 1, 50, 0, 0},  {11, 3, 1, 20, 0, 0}, {12, 2, 1, 50, 0, 0},
                {13, 0, 1, 70, 0, 0},  {14, 3, 2, 80, 0, 0}, {15, 3, 1, 0, 1, 0},
                {16, 3, 1, 201, 0, 0}, {17, 3, 1, 90, 0, 2}};
  for (const auto& p : people) {
    CharacterProfiles[p.Id].PersonalId = p.Id;
    CharacterProfiles[p.Id].Kind = p.Kind;
    CharacterProfiles[p.Id].FaceNumber = p.Face;
    CharacterProfiles[p.Id].Gender = p.Gender;
    CharacterProfiles[p.Id].Nature = p.Nature;
    CharacterStates[p.Id].Country = p.Country;
    CharacterStates[p.Id].Status = 1;
    CharacterStates[p.Id].Class = 4;
  }
  int faces[kAideFaceListSize];
  CurrentCountry = 1;
  // The world's own commons of country 1 have faces 12 and 13.
  ASSERT_EQ(CollectAideFaces(faces), 5);
  EXPECT_EQ(std::vector<int>(faces, faces + 6), (std::vector<int>{12, 13, 20, 50, 140, 0}));
}

// The aide change shows the aide and the list's faces from the sheets' own
// colours: previews of character 0 store no colours into row 0.
TEST_F(SystemMenuTest, AideChangeShowsPortraitsAndKeepsRowZeroEmpty) {
  for (int sheet : {8, 11, 12}) {
    datagen::FaceSheet art = datagen::DrawFaceSheet(sheet);
    std::vector<uint8_t> bmp = datagen::EncodeBmp8(32, 360, art.indices, art.palette);
    char name[32];
    std::snprintf(name, sizeof name, "gdata/kyag/ky%02d.bmp", sheet);
    WriteGameFile(name, std::vector<char>(bmp.begin(), bmp.end()));
  }
  CurrentCountry = 1;
  ScenarioState.AideId = 9;
  SceneId = kSceneTurn;
  uint32_t aideInk = 0;
  SetHeadlessScript(Script("frames 3\n" + Shot("aide_change.png") + "rclick 400 300\nframes 2\n"));
  SetHeadlessPresentHook(nullptr);
  RunAideChange();
  // The last presented frame still shows the aide's portrait at the top.
  const uint32_t* px = GetPresentedPixels();
  for (int y = 30; y < 66 && aideInk == 0; y++) {
    for (int x = 382; x < 414; x++) {
      if ((px[y * kScreenWidth + x] & 0xFFFFFF) == 0x101018) aideInk = 1;
    }
  }
  EXPECT_EQ(aideInk, 1u) << "no outlined portrait in the aide's frame";
  for (int slot = 60; slot < 100; slot++) EXPECT_EQ(FaceSlotLoaded[slot], 0) << slot;
  for (int e = 0; e < kFaceColourEntries; e++) {
    EXPECT_EQ(CharacterFacePalettes[0].Entries[e].Red, 0) << e;
  }
  EXPECT_WORLD_VALID();
}

}  // namespace
