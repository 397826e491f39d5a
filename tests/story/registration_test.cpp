// Registering characters into the registry slots: the copy and its table,
// the registration list, the refresh of registered characters in play, the
// slot screen and the registration step, on scenario 1's world.
#include "story/registration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/story_log.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/system_files.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/new_game_world.h"
#include "tests/support/registry_number_pixels.h"
#include "tests/support/restarted_ui.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Collects every story log line through KeepLog, which SetUp installs as StoryLogSink; the tests
// compare it against "register char=… personal=… slot=…" lines, one per stored character.
std::vector<std::string> gLog;
void KeepLog(const char* line) { gLog.emplace_back(line); }
// Collects each text notice through TextNoticeHook; the empty-list step expects exactly one.
std::vector<std::string> gNotices;
void KeepNotice(const char* text) { gNotices.emplace_back(text); }
// Questions asked (Shift-JIS, as the literals) and the answers given in turn;
// no answers left: no.
std::vector<std::string> gQuestions;
std::vector<int> gAnswers;
// Records the question, then hands out gAnswers from the front. For example, with {0, 1} the first
// question gets 0, the second gets 1 and any later one gets 0. A test can therefore tell from an
// empty gAnswers that every planned question was asked.
int Answer(const char* text) {
  gQuestions.emplace_back(text);
  if (gAnswers.empty()) return 0;
  const int a = gAnswers.front();
  gAnswers.erase(gAnswers.begin());
  return a;
}

// A click on slot i (0..39) of the slot screen's page: on its name.
std::string ClickSlot(int i) {
  // The slot's origin from RegistrySlotX/Y, moved by 60 and 20. Like kBack and kFirstRow, each
  // action is followed by "frames 3" before the next one.
  return "click " + std::to_string(RegistrySlotX(i) + 60) + " " +
         std::to_string(RegistrySlotY(i) + 20) + "\nframes 3\n";
}
const std::string kBack = "rclick 400 300\nframes 3\n";
const std::string kFirstRow = "click 100 35\nframes 3\n";

// Each test restarts the UI on its own script via Prepare, after SetUp has copied a generated data
// set into the fixture folder and routed log, notice and yes/no hooks into the vectors above.
class RegistrationTest : public RestartedUiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Without the generated data set no scenario can be set up, so the test stops here rather than
    // failing later in unclear ways.
    ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1) << "the data set could not be generated";
    gLog.clear();
    gNotices.clear();
    gQuestions.clear();
    gAnswers.clear();
    StoryLogSink = KeepLog;
    TextNoticeHook = KeepNotice;
    AskYesNoHook = Answer;
  }
  // Clears the hooks before the base teardown, so nothing calls into this file's capture functions
  // once the test is over.
  void TearDown() override {
    StoryLogSink = nullptr;
    TextNoticeHook = nullptr;
    AskYesNoHook = nullptr;
    UiTest::TearDown();
  }

  // Scenario 1 for country 1, the registry's player slots empty, and the
  // script to run (closed after it).
  void Prepare(const std::string& script) {
    // The scenario is set up after the restart. All player registry entries are then cleared so
    // every test starts with empty slots. The captures are emptied again so setup messages do not
    // count. gAnswers is left alone; tests set it after Prepare.
    RestartOnScript(script);
    SetUpScenarioAsNewGame(1, 1);
    for (int e = kFirstRegisteredEntry; e <= kLastRegisteredEntry; ++e) ClearRegistryEntry(e);
    gLog.clear();
    gNotices.clear();
    gQuestions.clear();
  }

  // A member (not the leader) of one of country's divisions, made a random
  // character of this game (Kind 1) with its own personal number.
  int MakeRandomMember(int country, int personal) {
    // Scans divisions in id order and member slots 1 to 5, skipping slot 0. It takes the first
    // Kind 0 character. MakeRandom sets Kind 1, so a second call skips the first pick and returns
    // the next member. It returns 0 when the country has none left, which callers reject with
    // ASSERT_GT.
    for (int d = 1; d <= kMaxDivisionId; ++d) {
      if (Divisions[d].Country != country) continue;
      for (int slot = 1; slot < 6; ++slot) {
        const int m = Divisions[d].Members[slot];
        if (!IsCharacterId(m) || CharacterProfiles[m].Kind != 0) continue;
        MakeRandom(m, personal);
        return m;
      }
    }
    return 0;
  }
  // The last CreatedAt word is the personal number, so two made characters never share a creation
  // stamp.
  static void MakeRandom(int c, int personal) {
    CharacterProfile& p = CharacterProfiles[c];
    p.Kind = 1;
    p.PersonalId = personal;
    p.CreatorInstallIdA = 4711;
    const int32_t at[6] = {2026, 12, 13, 12, 30, personal};
    std::memcpy(p.CreatedAt, at, sizeof at);
  }
};

// Runs once with keep 0 (the character leaves play) and once with keep 1 (it stays), both into
// registry entry 203.
TEST_F(RegistrationTest, CopyStoresTheTablesAndKeepZeroTakesTheCharacterOutOfPlay) {
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    Prepare("");
    const int c = MakeRandomMember(1, 900001);
    ASSERT_GT(c, 0);
    CharacterState& s = CharacterStates[c];
    const int division = s.Division, slot = s.DivisionSlot;
    // The class and level are changed so the checks below can tell what is stored: the current
    // class becomes RegisteredClass, while the start level, not 37, is kept.
    s.Class = IsClassId(s.Class + 1) ? s.Class + 1 : 1;  // a class other than the start class
    s.Level = 37;
    // Slot 1 becomes a granted copy of slot 0, with the same item and name. Slot 0 is made
    // ungranted, so the two stored slots show that only ungranted items are written.
    CharacterEquipmentSets[c].Slots[0].Granted = 0;
    CharacterEquipmentSets[c].Slots[1] = CharacterEquipmentSets[c].Slots[0];
    CharacterEquipmentNameSets[c].Names[1] = CharacterEquipmentNameSets[c].Names[0];
    CharacterEquipmentSets[c].Slots[1].Granted = 1;
    CharacterGrowthPointSets[c].Points[2] = 321;
    const CharacterName name = CharacterNames[c];
    const CharacterProfile profile = CharacterProfiles[c];
    const int cls = s.Class;
    const ItemRecord item = CharacterEquipmentSets[c].Slots[0];
    const ItemName itemName = CharacterEquipmentNameSets[c].Names[0];
    ASSERT_GT(item.ItemId, 0) << "the member carries no item in slot 0";

    CopyCharacterToRegistry(c, 203, keep);

    const CharacterProfile& r = RegistryProfiles[203];
    EXPECT_STREQ(RegistryNames[203].Text, name.Text);
    EXPECT_EQ(r.PersonalId, 900001);
    EXPECT_EQ(r.Kind, 2);
    EXPECT_EQ(r.RegisteredClass, cls);
    EXPECT_EQ(r.StartClass, profile.StartClass);
    EXPECT_EQ(r.StartLevel, profile.StartLevel) << "the level in play is not stored";
    EXPECT_EQ(RegistryGrowthPointSets[203].Points[2], 321);
    EXPECT_EQ(RegistryEquipmentSets[203].Slots[0].ItemId, item.ItemId);
    EXPECT_EQ(RegistryEquipmentSets[203].Slots[0].At, item.At);
    EXPECT_STREQ(RegistryEquipmentNameSets[203].Names[0].Text, itemName.Text);
    EXPECT_EQ(RegistryEquipmentSets[203].Slots[1].ItemId, 0) << "a granted item is not stored";
    EXPECT_STREQ(RegistryEquipmentNameSets[203].Names[1].Text, ItemNames[0].Text);
    // Only entry 203 may change; every other player entry keeps personal number 0.
    for (int other = kFirstRegisteredEntry; other <= kLastRegisteredEntry; ++other) {
      if (other != 203) {
        EXPECT_EQ(RegistryProfiles[other].PersonalId, 0) << other;
      }
    }
    if (keep == 1) {  // NOLINT
      EXPECT_EQ(CharacterProfiles[c].PersonalId, 900001);
      EXPECT_EQ(CharacterProfiles[c].Kind, 1) << "the caller sets the Kind";
      EXPECT_EQ(Divisions[division].Members[slot], c);
    } else {
      EXPECT_EQ(CharacterProfiles[c].PersonalId, 0);
      EXPECT_EQ(CharacterStates[c].Status, 0);
      EXPECT_EQ(CharacterStates[c].Country, 0);
      EXPECT_STREQ(CharacterNames[c].Text, CharacterNames[0].Text);
      EXPECT_EQ(Divisions[division].Members[slot], 0) << "no division keeps a member who left";
      // Removing the member changes country 1's totals, so they are recounted before the world
      // check.
      RecountCountryResources(1);
    }
    EXPECT_WORLD_VALID();
  }
}

// The list offers the player's random characters in play; one registered
// before is written back into its slot and leaves play (greyed, then gone);
// the refresh copies registered characters of every country again and never
// touches characters of another Kind.
TEST_F(RegistrationTest, ListWritesBackLinkedCharactersAndRefreshReachesEveryCountry) {
  Prepare("");
  const int offered = MakeRandomMember(1, 900001);
  const int linked = MakeRandomMember(1, 900002);
  int foreign = 0;
  for (int country = 2; country <= kMaxCountryId && foreign == 0; ++country)
    foreign = MakeRandomMember(country, 900003);
  ASSERT_GT(offered, 0);
  ASSERT_GT(linked, 0);
  ASSERT_GT(foreign, 0);
  // Linked keeps Kind 1 but now has a registry entry with its personal number 900002. Foreign is
  // given Kind 2 below, since the copy leaves Kind to the caller.
  CopyCharacterToRegistry(linked, 230, 1);
  CopyCharacterToRegistry(foreign, 240, 1);
  CharacterProfiles[foreign].Kind = 2;
  // A unique (Kind 0) whose profile matches slot 250: never linked.
  int unique = 0;
  for (int c = 1; c <= kMaxCharacterId && unique == 0; ++c) {
    if (CharacterProfiles[c].Kind == 0 && CharacterStates[c].Status > 0 &&
        CharacterStates[c].Country == 1 && c != offered && c != linked)
      unique = c;
  }
  ASSERT_GT(unique, 0);
  CopyCharacterToRegistry(unique, 250, 1);
  // Snapshot used for a byte-for-byte check that the refresh leaves a Kind 0 character's entry
  // untouched, even with the same class as foreign.
  const CharacterProfile slot250 = RegistryProfiles[250];
  const int linkedClass = CharacterStates[linked].Class;
  // Level 55 must not reach entry 230 when linked is written back. Only linkedClass is checked
  // there.
  CharacterStates[linked].Level = 55;
  CharacterStates[foreign].Class =
      IsClassId(CharacterStates[foreign].Class + 1) ? CharacterStates[foreign].Class + 1 : 1;
  CharacterStates[unique].Class = CharacterStates[foreign].Class;

  // Foreign belongs to another country, yet its new class must reach entry 240.
  RefreshAllRegisteredCharacters();
  EXPECT_EQ(RegistryProfiles[240].RegisteredClass, CharacterStates[foreign].Class);
  EXPECT_EQ(std::memcmp(&RegistryProfiles[250], &slot250, sizeof slot250), 0);

  static ListEntry list[kCharacterListCapacity];
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // Filling with 0x55 exposes any row word the builder leaves unwritten. Rows end at the first
    // whose word 0 is 0, and words 2 and up must be zeroed.
    std::memset(list, 0x55, sizeof list);
    BuildRegistrationList(1, list);
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < kCharacterListCapacity && list[i][0] != 0; ++i) {
      rows.emplace_back(list[i][0], list[i][1]);
      for (int w = 2; w < kListRowWords; ++w) EXPECT_EQ(list[i][w], 0);
    }
    // Rows run in ascending character id, with word 1 set to 1 for the character already
    // registered. For example, offered=12 and linked=15 give {{12,0},{15,1}}. After the first
    // build linked is gone, so pass 1 lists offered alone.
    const std::vector<std::pair<int, int>> expected =
        pass == 0 ? std::vector<std::pair<int, int>>{{std::min(offered, linked),
                                                      offered < linked ? 0 : 1},
                                                     {std::max(offered, linked),
                                                      offered < linked ? 1 : 0}}
                  : std::vector<std::pair<int, int>>{{offered, 0}};
    EXPECT_EQ(rows, expected);
    // Both builds leave the offered character's Status at 5.
    EXPECT_EQ(CharacterStates[offered].Status, 5);
  }
  EXPECT_EQ(CharacterProfiles[linked].PersonalId, 0) << "the linked character left play";
  EXPECT_EQ(RegistryProfiles[230].PersonalId, 900002);
  EXPECT_EQ(RegistryProfiles[230].RegisteredClass, linkedClass);
  EXPECT_EQ(CharacterProfiles[foreign].PersonalId, 900003) << "another country's stays";
  RecountCountryResources(1);
  EXPECT_WORLD_VALID();
}

// The slot screen: where a click stores, the pages, the preview slot and
// what leaving changes.
TEST_F(RegistrationTest, SlotScreenStoresWhereChosenAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    int keep;
    std::string script;
    std::vector<int> answers;
    int result;
    int stored;  // the slot that holds the character after, 0 none
  };
  const std::string kRight = "key Right\nframes 3\n", kLeft = "key Left\nframes 3\n";
  // Page buttons at y 431. Two pages of 40 slots each, so entry = 200 + 40 × page + i; No.41 is
  // 240 and No.80 is 279, and both arrows and buttons wrap.
  const std::string kNext = "click 110 431\nframes 3\n", kPrev = "click 30 431\nframes 3\n";
  const Case cases[] = {
      {"empty No.1, yes", 0, ClickSlot(0), {1}, 1, 200},
      {"empty No.1, no, right click", 0, ClickSlot(0) + kBack, {0}, 0, 0},
      {"keep 1, right click at once", 1, kBack, {}, 0, 0},
      {"second column: No.21", 0, ClickSlot(20), {1}, 1, 220},
      {"last of page 1: No.40", 1, ClickSlot(39), {1}, 1, 239},
      {"occupied No.2 viewed, yes", 0, ClickSlot(1) + kBack, {1}, 1, 201},
      {"occupied No.2 viewed, no", 0, ClickSlot(1) + kBack + kBack, {0}, 0, 0},
      {"right arrow: No.41", 0, kRight + ClickSlot(0), {1}, 1, 240},
      {"left arrow wraps: No.80", 0, kLeft + ClickSlot(39), {1}, 1, 279},
      {"next twice wraps: No.1", 1, kNext + kNext + ClickSlot(0), {1}, 1, 200},
      {"previous wraps: No.41", 1, kPrev + ClickSlot(0), {1}, 1, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.script);
    gAnswers = c.answers;
    const int ch = MakeRandomMember(1, 900001);
    const int old = MakeRandomMember(1, 900009);
    ASSERT_GT(ch, 0);
    ASSERT_GT(old, 0);
    // Entry 201 (No.2) holds another character before each case. A click on it shows that
    // character first, so the cases with it need a kBack before the question.
    CopyCharacterToRegistry(old, 201, 0);
    EXPECT_EQ(ChooseRegistrySlot(ch, c.keep), c.result);
    for (int e = kFirstRegisteredEntry; e <= kLastRegisteredEntry; ++e) {
      // The chosen slot must hold 900001, which also wins over 201 when 201 is the one chosen.
      // Entry 201 otherwise keeps 900009, and every other entry stays 0.
      const int expected = e == c.stored ? 900001 : (e == 201 ? 900009 : 0);
      EXPECT_EQ(RegistryProfiles[e].PersonalId, expected) << e;
    }
    EXPECT_EQ(CharacterStates[kRegistryPreviewSlot].Status, 0);
    EXPECT_EQ(CharacterProfiles[kRegistryPreviewSlot].PersonalId, 0) << "preview slot 1999 emptied";
    // The character leaves play only when it was stored with keep 0.
    EXPECT_EQ(CharacterProfiles[ch].PersonalId, c.stored != 0 && c.keep == 0 ? 0 : 900001);
    // The log's slot is the entry minus 199. For example, entry 240 is logged as slot=41.
    EXPECT_EQ(gLog.size(), c.stored != 0 ? 1u : 0u);
    if (c.stored != 0 && !gLog.empty()) {
      EXPECT_EQ(gLog[0], "register char=" + std::to_string(ch) +
                             " personal=900001 slot=" + std::to_string(c.stored - 199));
    }
    EXPECT_TRUE(gAnswers.empty()) << "a question was not asked";
    RecountCountryResources(1);
    EXPECT_WORLD_VALID();
  }
}

// Holds the last presented 800×600 frame. Each present replaces it, so after the screen closes it
// shows the final frame drawn.
std::vector<uint32_t> gSlotScreenFrame;
void KeepSlotScreenFrame(const uint32_t* pixels) {
  gSlotScreenFrame.assign(pixels, pixels + 800 * 600);
}

// The number after "No." keeps a gap before the name or "未登録" at x + 50,
// as in the play records' browser ("No.10未登録" ran together).
TEST_F(RegistrationTest, SlotNumbersKeepAGapBeforeTheName) {
  for (const int page : {0, 1}) {
    SCOPED_TRACE(page);
    // Page 1 is reached with the right arrow. Either way kBack then leaves without storing, so
    // ChooseRegistrySlot returns 0.
    Prepare(std::string(page == 1 ? "key Right\nframes 3\n" : "frames 2\n") + kBack);
    const int ch = MakeRandomMember(1, 900001);
    const int old = MakeRandomMember(1, 900009);
    ASSERT_GT(ch, 0);
    ASSERT_GT(old, 0);
    // Entry 209 is No.10 and 249 is No.50, so one checked slot shows a name and the rest show the
    // unregistered text.
    CopyCharacterToRegistry(old, 209 + 40 * page, 0);  // a name after No.10 / No.50
    gSlotScreenFrame.clear();
    SetHeadlessPresentHook(KeepSlotScreenFrame);
    EXPECT_EQ(ChooseRegistrySlot(ch, 1), 0);
    SetHeadlessPresentHook(nullptr);
    ASSERT_EQ(gSlotScreenFrame.size(), 800u * 600u);
    // Slots 1, 9, 10, 11, 20, 21, 30 and 40 of the page, so one- and two-digit numbers are checked
    // next to names and empty slots.
    for (const int i : {0, 8, 9, 10, 19, 20, 29, 39}) {
      SCOPED_TRACE(i + 1 + 40 * page);
      const RegistryNumberPixels n = CountRegistryNumberPixels(gSlotScreenFrame, i);
      EXPECT_GT(n.Number, 0) << "no number drawn";
      EXPECT_EQ(n.Gap, 0) << "the number runs into the name";
    }
  }
}

// The whole step: with no random character the list is empty and "no" to
// ending shows it again; two characters stored one after the other, the
// second over the first's slot.
TEST_F(RegistrationTest, StepStoresCharactersUntilThePlayerEndsIt) {
  {
    SCOPED_TRACE("empty list");
    // Answers {0, 1} reply no to the first end question, which brings the empty list back, and yes
    // to the second. The list shows its single notice only once.
    Prepare(kBack + kBack);
    gAnswers = {0, 1};
    RunCharacterRegistration();
    ASSERT_EQ(gNotices.size(), 1u);
    const std::vector<std::string> asked = {"登録を終了してもよろしいですか？",
                                            "登録を終了してもよろしいですか？"};
    EXPECT_EQ(gQuestions, asked);
    EXPECT_EQ(CurrentCountry, 1);
  }
  {
    SCOPED_TRACE("two stored");
    // Each round picks the list's first row, confirms, and then stores in No.1. The second store
    // finds No.1 occupied, which adds the deletion question. The final kBack presses end the step.
    Prepare(kFirstRow + kBack + ClickSlot(0) + kFirstRow + kBack + ClickSlot(0) + kBack + kBack);
    const int a = MakeRandomMember(1, 900001);
    const int b = MakeRandomMember(1, 900002);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // The list is ordered by id, so the first row is a on the first round. On the second round it
    // is b, since a has left play.
    ASSERT_LT(a, b);
    gAnswers = {1, 1, 1, 1, 1};
    RunCharacterRegistration();
    const std::vector<std::string> asked = {
        "このキャラを登録しますか？", "この箇所に登録しますか？", "このキャラを登録しますか？",
        "このキャラは削除されますがよろしいですか？", "登録を終了してもよろしいですか？"};
    EXPECT_EQ(gQuestions, asked);
    // B was stored over a's entry, so entry 200 ends with b's personal number and Kind 2.
    EXPECT_EQ(RegistryProfiles[200].PersonalId, 900002);
    EXPECT_EQ(RegistryProfiles[200].Kind, 2);
    EXPECT_EQ(CharacterProfiles[a].PersonalId, 0);
    EXPECT_EQ(CharacterProfiles[b].PersonalId, 0);
    EXPECT_EQ(CharacterProfiles[kRegistryPreviewSlot].PersonalId, 0);
    const std::vector<std::string> log = {
        "register char=" + std::to_string(a) + " personal=900001 slot=1",
        "register char=" + std::to_string(b) + " personal=900002 slot=1"};
    EXPECT_EQ(gLog, log);
    RecountCountryResources(1);
    EXPECT_WORLD_VALID();
  }
  {
    SCOPED_TRACE("frameless play: nobody to ask, the step ends at once");
    Prepare("");
    const int a = MakeRandomMember(1, 900001);
    // Restored right after the run, so later cases and tests still get frames.
    FramelessMode = 1;
    RunCharacterRegistration();
    FramelessMode = 0;
    EXPECT_TRUE(gQuestions.empty());
    EXPECT_EQ(CharacterProfiles[a].PersonalId, 900001);
    EXPECT_EQ(RegistryProfiles[200].PersonalId, 0);
  }
}

}  // namespace
