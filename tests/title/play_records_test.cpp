// The play records: the play time's layout, the registry browser's pages and
// deletion (files included), and the catalogue of obtained items.
#include "title/play_records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/system_files.h"
#include "platform/headless.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/registry_number_pixels.h"
#include "tests/support/restarted_ui.h"
#include "tests/support/world_fixture.h"
#include "title/title_scene.h"

namespace {

// Every text given to NoticeHook, in order. SetUp clears it and hooks it up, and TearDown unhooks
// it.
std::vector<std::string> Notices;
void KeepNotice(const char* text) { Notices.push_back(text); }  // Shift-JIS, as the literals

// Hours end at the colon: one digit starts at 437, two at 430, three at 423, seven pixels a digit.
// Minutes under 10 are drawn at 467 with a padding zero at 460. From 10 up they start at 460 and
// ZeroX is -1, so 9:10 gives hours 437, minutes 460 and no zero.
TEST(PlayTimeLayoutTest, HoursRightAlignedAndMinutesPadded) {
  struct Case {
    int hours, minutes, hoursX, minutesX, zeroX;
  };
  const Case cases[] = {
      {5, 3, 437, 467, 460},   {0, 0, 437, 467, 460},  {9, 10, 437, 460, -1},
      {10, 59, 430, 460, -1},  {99, 9, 430, 467, 460}, {100, 30, 423, 460, -1},
      {999, 0, 423, 467, 460},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hours) + ":" + std::to_string(c.minutes));
    PlayTimeLayout l = LayOutPlayTime(c.hours, c.minutes);
    EXPECT_EQ(l.HoursX, c.hoursX);
    EXPECT_EQ(l.ColonX, 450);
    EXPECT_EQ(l.MinutesX, c.minutesX);
    EXPECT_EQ(l.ZeroX, c.zeroX);
  }
}

class PlayRecordsTest : public RestartedUiTest {
 protected:
  // Each test restarts the UI through Prepare, so SetUp only copies the data set and hooks the
  // notices.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1) << "the data set could not be generated";
    Notices.clear();
    NoticeHook = KeepNotice;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    UiTest::TearDown();
  }

  // Registry entries 200, 201 and 240 filled from shipped ones and written.
  void Prepare(const std::string& script) {
    RestartOnScript(script);
    // Cleared after the restart so that only the test's own notices are counted.
    Notices.clear();
    int source = 100;
    // The next shipped entries from 100 on that have a personal number fill 200, 201 and 240. Each
    // is written to file slot e - 199 (1, 2 and 41), and every write must report 10 files.
    for (int e : {200, 201, 240}) {
      while (RegistryProfiles[source].PersonalId == 0) ++source;
      RegistryNames[e] = RegistryNames[source];
      RegistryProfiles[e] = RegistryProfiles[source++];
      ASSERT_EQ(WriteRegisteredCharacter(e - 199, RegistryRecordsOf(e)), 10);
    }
  }

  std::vector<char> FileBytes(int slot, int file) {
    char path[48];
    // For example, slot 1, file 3 reads chadata/cha01/cha03.dat.
    std::snprintf(path, sizeof path, "chadata/cha%02d/cha%02d.dat", slot, file);
    std::ifstream in(folder_ / path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }

  TitleChoice choice_{};
};

// Rows of the browser lie 20 pixels apart, so entry 1 is clicked at y 26 and entry 3 at y 66.
const std::string kEntry1 = "click 60 26\nframes 2\n";
const std::string kEntry3 = "click 60 66\nframes 2\n";
const std::string kPrev = "click 30 431\nframes 2\n";
const std::string kNext = "click 110 431\nframes 2\n";
const std::string kBack = "rclick 400 300\nframes 2\n";
const std::string kYes = "key Enter\nframes 2\n";

TEST_F(PlayRecordsTest, BrowserPagesAndDeletion) {
  struct Case {
    const char* name;
    int mode;
    std::string script;
    int deleted;  // entry emptied, 0 none
  };
  // Mode 1 may delete and mode 0 only views. Each script opens an entry, backs out, answers the
  // question and leaves the browser. Entry 240 is file slot 41, the first entry of page 2, and the
  // page turns wrap between the two pages.
  const Case cases[] = {
      {"entry 1 viewed and deleted", 1, kEntry1 + kBack + kYes + kBack, 200},
      {"view mode never deletes", 0, kEntry1 + kBack + kYes + kBack, 0},
      {"no to the question keeps it", 1, kEntry1 + kBack + "key Space\nframes 2\n" + kBack, 0},
      {"未登録 is not clickable", 1, kEntry3 + kBack + kYes + kBack, 0},
      {"right arrow: page 2", 1, "key Right\nframes 2\n" + kEntry1 + kBack + kYes + kBack, 240},
      {"left arrow wraps to page 2", 1, "key Left\nframes 2\n" + kEntry1 + kBack + kYes + kBack,
       240},
      {"next twice wraps to page 1", 1, kNext + kNext + kEntry1 + kBack + kYes + kBack, 200},
      {"previous from page 1 wraps", 1, kPrev + kEntry1 + kBack + kYes + kBack, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.script);
    RunRegistryBrowser(&choice_, c.mode);
    for (int e : {200, 201, 240}) {
      // Both the table and file 3 (the profile) must show an empty personal number for the deleted
      // entry alone.
      EXPECT_EQ(RegistryProfiles[e].PersonalId == 0, e == c.deleted) << e;
      CharacterProfile onDisk{};
      std::vector<char> bytes = FileBytes(e - 199, 3);
      ASSERT_EQ(bytes.size(), sizeof onDisk);
      std::memcpy(&onDisk, bytes.data(), sizeof onDisk);
      EXPECT_EQ(onDisk.PersonalId == 0, e == c.deleted) << e;
    }
    // A deletion gives exactly one notice, and a kept entry gives none.
    EXPECT_EQ(Notices.size(), c.deleted ? 1u : 0u);
    EXPECT_EQ(CharacterStates[kRegistryWorkSlot].Status, 0);
  }
}

// The hash of the panel place below the text panel, with the pointer, for
// every frame shown.
struct PanelFrame {
  uint64_t hash;
  int x, y;
};
std::vector<PanelFrame> PanelFrames;
void KeepPanelFrame(const uint32_t* pixels) {
  // FNV-1a's 64-bit offset and prime, applied to whole pixels rather than bytes, over x 10 to 369
  // and y 390 to 499.
  uint64_t h = 1469598103934665603ull;
  for (int y = 390; y < 500; ++y) {
    for (int x = 10; x < 370; ++x) h = (h ^ pixels[y * 800 + x]) * 1099511628211ull;
  }
  // The pointer's place is kept so that the frames can be grouped by where it stood.
  PanelFrames.push_back({h, MousePosition[0], MousePosition[1]});
}

// A registered character is shown with the detail screen's panels: under the
// pointer his first equipped skill's panel appears below them, and clicks on
// his skill and equipment places change nothing of the entry.
TEST_F(PlayRecordsTest, RegisteredCharacterViewShowsTheDetailPanelsAndChangesNothing) {
  // The pointer hovers each place for three frames, then clicks it.
  const std::string skill = "move 20 197\nframes 3\nclick 20 197\nframes 3\n";
  const std::string equipment = "move 235 190\nframes 3\nclick 235 190\nframes 3\n";
  Prepare(kEntry1 + "frames 3\n" + skill + equipment + kBack + kBack);
  // The panel check needs a first equipped skill on entry 200.
  ASSERT_GT(RegistryProfiles[200].EquippedSkills[0], 0) << "entry 200 has no equipped skill";
  const CharacterProfile before = RegistryProfiles[200];
  const std::vector<char> fileBefore = FileBytes(1, 3);
  PanelFrames.clear();
  SetHeadlessPresentHook(KeepPanelFrame);
  RunRegistryBrowser(&choice_, 0);
  SetHeadlessPresentHook(nullptr);
  std::vector<uint64_t> away, onSkill;
  for (const PanelFrame& f : PanelFrames) {
    // Frames with the pointer at (400, 200) count as away from the panels, and frames at (20, 197)
    // as over the skill.
    if (f.x == 400 && f.y == 200) away.push_back(f.hash);
    if (f.x == 20 && f.y == 197) onSkill.push_back(f.hash);
  }
  ASSERT_FALSE(away.empty());
  ASSERT_FALSE(onSkill.empty());
  EXPECT_NE(away.back(), onSkill.back()) << "no skill panel under the pointer";
  // The whole profile, padding included, must match the copy taken before the browser ran.
  EXPECT_EQ(std::memcmp(&before, &RegistryProfiles[200], sizeof before), 0);
  EXPECT_EQ(FileBytes(1, 3), fileBefore);
  EXPECT_EQ(CharacterStates[kRegistryWorkSlot].Status, 0);
}

TEST_F(PlayRecordsTest, DeletionEmptiesTenFiles) {
  Prepare("");
  ASSERT_EQ(DeleteRegisteredCharacter(200), 1);
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0], "削除しました。");
  RegistryRecords emptied = RegistryRecordsOf(200);
  // Listed in file order, so that file f of slot 1 is compared with record f of the emptied entry.
  const std::vector<std::pair<const void*, size_t>> records = {
      {emptied.Name, sizeof *emptied.Name},
      {emptied.Lines, sizeof *emptied.Lines},
      {emptied.LineFlags, sizeof *emptied.LineFlags},
      {emptied.Profile, sizeof *emptied.Profile},
      {emptied.Skills, sizeof *emptied.Skills},
      {emptied.EquipmentNames, sizeof *emptied.EquipmentNames},
      {emptied.Equipment, sizeof *emptied.Equipment},
      {emptied.FacePalette, sizeof *emptied.FacePalette},
      {emptied.GrowthPoints, sizeof *emptied.GrowthPoints},
      {emptied.SkillPoints, sizeof *emptied.SkillPoints}};
  for (int f = 0; f < 10; ++f) {
    SCOPED_TRACE(f);
    std::vector<char> bytes = FileBytes(1, f);
    ASSERT_EQ(bytes.size(), records[f].second);
    EXPECT_EQ(std::memcmp(bytes.data(), records[f].first, bytes.size()), 0);
  }
  EXPECT_EQ(RegistryProfiles[200].PersonalId, 0);
  EXPECT_NE(RegistryProfiles[201].PersonalId, 0);
  // Slot 2's profile file still differs from the emptied slot 1's, so only one entry was wiped.
  EXPECT_NE(FileBytes(2, 3), FileBytes(1, 3));
  // Ids 0, 199, 280 and -1 are refused with 0 and give no notice.
  for (int bad : {0, 199, 280, -1}) EXPECT_EQ(DeleteRegisteredCharacter(bad), 0) << bad;
  EXPECT_EQ(Notices.size(), 1u);
}

TEST_F(PlayRecordsTest, UnwritableFolderKeepsTheEntry) {
  Prepare("");
  const int personal = RegistryProfiles[201].PersonalId;
  const std::vector<char> before = FileBytes(2, 3);
  // The folder's place taken by a file: nothing can be written below it.
  std::filesystem::remove_all(folder_ / "chadata/cha02");
  std::ofstream(folder_ / "chadata/cha02") << "x";
  EXPECT_EQ(DeleteRegisteredCharacter(201), 0);
  EXPECT_EQ(RegistryProfiles[201].PersonalId, personal);
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_EQ(Notices[0], "削除できませんでした。");
  // Confirms that slot 2 held data before the folder was replaced.
  EXPECT_FALSE(before.empty());
}

// The hovered item's art panel stands at (370, 135) and its skill panel
// there or, after an art panel, 85 lower: each place changes with what it
// shows and with nothing else.
TEST_F(PlayRecordsTest, ObtainedItemShowsItsArtAndSkillPanels) {
  Prepare("");
  int item = 1;
  while (item < 500 && (ItemNames[item].Text[0] == 0 || ItemDefinitions[item].Type == 0)) ++item;
  const int art1 = 1, art2 = 2, skill1 = 1, skill2 = 2;
  ASSERT_NE(std::strcmp(ArtNames[art1].Text, ArtNames[art2].Text), 0);
  ASSERT_NE(std::strcmp(SkillNames[skill1].Text, SkillNames[skill2].Text), 0);
  // Each run from a fresh start, so that nothing moving differs between them.
  auto shown = [&](int art, int skill) {
    // The pointer hovers the first row for two frames, and the right click closes the list.
    Prepare("move 60 30\nframes 2\nrclick 60 30\n");
    std::memset(ObtainedItemFlags, 0, sizeof ObtainedItemFlags);
    // Only this item is flagged, so it is the row under the pointer.
    ObtainedItemFlags[item] = 1;
    ItemTemplates[item].Art = art;
    ItemTemplates[item].Skill = skill;
    RunObtainedItemsList(&choice_);
    const uint32_t* p = GetPresentedPixels();
    return std::vector<uint32_t>(p, p + 800 * 600);
  };
  auto region = [](const std::vector<uint32_t>& frame, int top) {
    std::vector<uint32_t> out;
    // A 220 by 30 pixel strip, starting 15 pixels below the panel's top, with alpha masked off.
    for (int y = top + 15; y < top + 45; ++y) {
      for (int x = 380; x < 600; ++x) out.push_back(frame[y * 800 + x] & 0xFFFFFF);
    }
    return out;
  };
  const std::vector<uint32_t> none = shown(0, 0), a1 = shown(art1, 0), a2 = shown(art2, 0),
                              s1 = shown(0, skill1), s2 = shown(0, skill2),
                              a1s1 = shown(art1, skill1), a1s2 = shown(art1, skill2);
  EXPECT_NE(region(a1, 135), region(none, 135));  // the art panel
  EXPECT_NE(region(a1, 135), region(a2, 135));
  EXPECT_EQ(region(a1, 220), region(none, 220));  // nothing below it
  EXPECT_NE(region(s1, 135), region(s2, 135));    // the skill panel in its place
  EXPECT_EQ(region(a1s1, 135), region(a1s2, 135));
  EXPECT_NE(region(a1s1, 220), region(a1s2, 220));  // ... or 85 lower
}

TEST_F(PlayRecordsTest, ObtainedItemsInTypeOrder) {
  Prepare("");
  std::memset(ObtainedItemFlags, 0, sizeof ObtainedItemFlags);
  // Rows are ended by a zero id, and with no flags set the count is 0.
  int ids[kItemRows];
  EXPECT_EQ(BuildObtainedItemRows(ids, kItemRows), 0);
  EXPECT_EQ(ids[0], 0);
  std::vector<int> marked;
  // Every 37th id that has a name is marked, at most twelve, in ascending order.
  for (int i = 1; i < 500 && marked.size() < 12; i += 37) {
    if (ItemNames[i].Text[0] == 0) continue;
    ObtainedItemFlags[i] = 1;
    marked.push_back(i);
  }
  ObtainedItemFlags[500] = 1;  // past the last item id: never listed
  const int n = BuildObtainedItemRows(ids, kItemRows);
  ASSERT_EQ(n, static_cast<int>(marked.size()));
  EXPECT_EQ(ids[n], 0);
  // Items are ordered by rising type, and within a type by falling level.
  for (int k = 1; k < n; ++k) {
    const ItemDefinition& a = ItemDefinitions[ids[k - 1]];
    const ItemDefinition& b = ItemDefinitions[ids[k]];
    EXPECT_LE(a.Type, b.Type) << k;
    if (a.Type == b.Type) {
      EXPECT_GE(a.Level, b.Level) << k;
    }
  }
  std::vector<int> sorted(ids, ids + n);
  std::sort(sorted.begin(), sorted.end());
  // Since marked was built in ascending order, sorting the ids must give exactly the marked set.
  EXPECT_EQ(sorted, marked);
}

}  // namespace

namespace {

std::vector<uint32_t> LastFrame;
// Only the latest presented frame is kept.
void KeepLastFrame(const uint32_t* pixels) { LastFrame.assign(pixels, pixels + 800 * 600); }

}  // namespace

// The number after "No." keeps a gap before the name at x + 50, in narrower
// digits where the normal font's would reach it ("No.10未登録").
TEST_F(PlayRecordsTest, EntryNumbersKeepAGapBeforeTheName) {
  Prepare("frames 2\n" + kBack);
  LastFrame.clear();
  SetHeadlessPresentHook(KeepLastFrame);
  RunRegistryBrowser(&choice_, 0);
  SetHeadlessPresentHook(nullptr);
  ASSERT_EQ(LastFrame.size(), 800u * 600u);
  // Rows are counted from zero on page 1, covering one- and two-digit numbers at both ends of the
  // page.
  for (const int entry : {1, 9, 10, 20, 21, 40}) {  // of page 1
    SCOPED_TRACE(entry);
    const RegistryNumberPixels n = CountRegistryNumberPixels(LastFrame, entry - 1);
    EXPECT_GT(n.Number, 0) << "no number drawn";
    EXPECT_EQ(n.Gap, 0) << "the number runs into the name";
  }
  // Nine still uses the normal font, while ten switches to the small one.
  EXPECT_EQ(RegistryNumberFont(5, 9), NormalFont);
  EXPECT_EQ(RegistryNumberFont(5, 10), SmallFont);
}
