// The strategy command menu's greying rules and the character action list,
// driven through the headless backend.
#include "strategy/strategy_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/ui/notice.h"
#include "model/country_ops.h"
#include "model/text_fields.h"
#include "platform/platform.h"
#include "strategy/base_lists.h"
#include "strategy/technology.h"
#include "tests/strategy/turn_fixture.h"

namespace {

class StrategyMenuTest : public TurnWorldTest {
 protected:
  // The no-op NoticeHook keeps notices from waiting on input. The list screens need a font, so the
  // test stops if creation returns -1. Base and sovereign names are filled in so rows have text to
  // draw.
  void SetUp() override {
    TurnWorldTest::SetUp();
    NoticeHook = [](const char*) {};
    NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
    ASSERT_NE(NormalFont, -1);
    AddCountry(1, 100);
    AddBase(2, 1, 8);
    SetFieldText(BaseNames[1].Text, sizeof BaseNames[1].Text, "城城");
    SetFieldText(BaseNames[2].Text, sizeof BaseNames[2].Text, "町町");
    ScenarioState.PlayerCountry = 1;
    ScenarioState.ScenarioNumber = 3;
    CurrentCountry = 1;
    SceneId = 1;
    Name(1);
  }
  void TearDown() override {
    NoticeHook = nullptr;
    TurnWorldTest::TearDown();
  }
  static void Name(int id) {
    SetFieldText(CharacterNames[id].Text, sizeof CharacterNames[id].Text, "名前名前");
  }
  void Unique(int id, int base) {
    AddCharacter(id, 1, base, 1);
    Name(id);
  }
  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }
  // "click" on row r of the list's first page.
  static std::string Row(int r) {
    // Rows start at y 35 and are 20 pixels apart, so Row(1) clicks (30, 55). The two frames that
    // follow let the click take effect.
    return "click 30 " + std::to_string(35 + 20 * r) + "\nframes 2\n";
  }
};

TEST_F(StrategyMenuTest, GreyedCommandsFollowCastlesScenarioAndFreeCharacters) {
  struct Case {
    const char* what;
    int castles, scenario, freeCharacter, offer;
    std::vector<int> greyed;
  } cases[] = {
      {"a castle, scenario 3, nobody free", 1, 3, 0, 0, {21}},
      {"no castle", 0, 3, 0, 0, {1, 11, 12, 21, 22}},
      {"scenario 1", 1, 1, 0, 0, {21, 41, 42, 43, 44}},
      {"scenario 2", 1, 2, 0, 0, {21, 41, 42, 43, 44}},
      {"a free character in a base", 1, 3, 1, 0, {}},
      {"a free character with an offer", 1, 3, 1, 1, {21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioState.ScenarioNumber = c.scenario;
    // Terrain 10 makes base 1 a castle, while 8 leaves the country with none.
    MapCells[Bases[1].Cell].Terrain = c.castles ? 10 : 8;
    // Status 0 stands for no free character, and status 1 puts one in base 2.
    AddCharacter(30, 0, 2, c.freeCharacter ? 1 : 0);
    CharacterStates[30].RecruitOffer = c.offer;
    RecountCountryResources(1);
    int32_t flags[kCommandFlagCount];
    // Pre-fill every flag with 7 so any code the marker fails to set shows up as neither 0 nor 1.
    for (int32_t& f : flags) f = 7;
    MarkDisabledStrategyCommands(flags);
    for (int code = 0; code < kCommandFlagCount; code++) {
      bool want = std::find(c.greyed.begin(), c.greyed.end(), code) != c.greyed.end();
      EXPECT_EQ(flags[code], want ? 1 : 0) << code;
    }
    MarkDisabledItemCommands(flags);
    for (int code = 0; code < kCommandFlagCount; code++) {
      // Item commands are greyed only when there is no castle: codes 1 to 4, 11 and 21.
      bool want = c.castles == 0 && ((code >= 1 && code <= 4) || code == 11 || code == 21);
      EXPECT_EQ(flags[code], want ? 1 : 0) << code;
    }
  }
}

TEST_F(StrategyMenuTest, ActionListRowsAndGreying) {
  Unique(11, 2);
  Unique(12, 1);
  Unique(13, 1);
  AddCharacter(14, 1, 1, 1);
  CharacterProfiles[14].Kind = 3;
  AddCharacter(15, 1, 1, 2);  // on the map: not listed
  Unique(16, 1);
  CharacterStates[16].Undismissable = 1;
  AddDivision(5, 1, {13, 12}, 1, Bases[1].Cell);
  static ListEntry rows[kCharacterListCapacity];
  ListState state = {};
  struct Case {
    int mode, base;
    std::vector<int> ids, disabled;
  } cases[] = {
      {0, 0, {14}, {}},
      {11, 0, {1, 11, 12, 13, 16}, {12}},
      {12, 0, {1, 11, 12, 13, 16}, {1, 16}},
      {21, 1, {1, 12, 13, 14, 16}, {12}},
      {21, 2, {11}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.base);
    BuildCharacterActionList(rows, &state, c.mode, c.base);
    size_t n = 0;
    // A row whose id is 0 ends the list. The assert stops before indexing past the expected ids,
    // and column 1 holds the disabled flag.
    for (; rows[n][0] != 0; n++) {
      ASSERT_LT(n, c.ids.size());
      EXPECT_EQ(rows[n][0], c.ids[n]);
      bool want = std::find(c.disabled.begin(), c.disabled.end(), rows[n][0]) != c.disabled.end();
      EXPECT_EQ(rows[n][1], want ? 1 : 0) << rows[n][0];
    }
    EXPECT_EQ(n, c.ids.size());
    EXPECT_EQ(state.Words[1], 0);
  }
}

TEST_F(StrategyMenuTest, MarksStayWithTheirCharactersAfterACancelledMove) {
  // Sorted by base: 1, 12, 13, 14 (base 1), then 11 (base 2). In id order
  // row 1 would be 11, so a mark kept by row would land on him.
  Unique(11, 2);
  Unique(12, 1);
  Unique(13, 1);
  Unique(14, 1);
  AddDivision(5, 1, {13, 14}, 1, Bases[1].Cell);
  RecountCountryResources(1);
  Play(Row(1) +                                                 // mark 12
       "click 690 575\nframes 3\nrclick 690 575\nframes 3\n" +  // confirm, cancel the base
       Row(2) + Row(3) +                                        // mark 13; 14 is greyed
       "click 690 575\nframes 3\nkey C\nframes 3\nclick 100 60\nframes 3\n");  // confirm, table,
                                                                               // base 2
  RunCharacterActionList(11, 0);
  EXPECT_EQ(CharacterStates[12].Base, 2);
  EXPECT_EQ(CharacterStates[13].Base, 2);
  EXPECT_EQ(CharacterStates[14].Base, 2);  // the leader took his division
  EXPECT_EQ(CharacterStates[14].Cell, Bases[2].Cell);
  EXPECT_EQ(Divisions[5].HomeBase, 2);
  EXPECT_EQ(Divisions[5].Cell, Bases[2].Cell);
  EXPECT_EQ(CharacterStates[11].Base, 2);
  EXPECT_EQ(CharacterStates[1].Base, 1);
  // Base 2 ends with 11, 12, 13 and 14, and only the sovereign stays in base 1.
  EXPECT_EQ(Bases[2].CharacterCount, 4);
  EXPECT_EQ(Bases[1].CharacterCount, 1);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(StrategyMenuTest, DismissalAsksAndKeepsMarksOnNo) {
  Unique(11, 2);
  Unique(12, 1);
  AddCharacter(13, 1, 1, 1);
  CharacterProfiles[13].Kind = 3;
  Name(13);
  RecountCountryResources(1);
  // Uniques sorted by base: 1, 12, 11. The sovereign cannot be marked.
  Play(Row(0) + Row(1) +
       "click 690 575\nframes 3\nkey Space\nframes 3\nclick 690 575\nframes 3\nkey Enter\nframes "
       "3\n");
  // Row 0 is the sovereign, so only 12 is marked. After Enter answers yes, 12 is freed with
  // FormerCountry 1, and statistic 5 counts one dismissal.
  RunCharacterActionList(12, 0);
  EXPECT_EQ(CharacterStates[12].Country, 0);
  EXPECT_EQ(CharacterStates[12].FormerCountry, 1);
  EXPECT_EQ(CharacterStates[12].Status, 1);
  EXPECT_EQ(CharacterStates[11].Country, 1);
  EXPECT_EQ(CharacterStates[1].Country, 1);
  EXPECT_EQ(ScenarioState.PlayStatistics[5], 1);
  // A dismissed common is deleted.
  Play(Row(0) + "click 690 575\nframes 3\nkey Enter\nframes 3\n");
  RunCharacterActionList(2, 0);
  EXPECT_EQ(CharacterStates[13].Status, 0);
  EXPECT_EQ(ScenarioState.PlayStatistics[5], 2);
  // A right click leaves without a change.
  Play("rclick 400 300\nframes 2\n");
  RunCharacterActionList(12, 0);
  EXPECT_EQ(CharacterStates[11].Country, 1);
  EXPECT_WORLD_VALID();
}

TEST_F(StrategyMenuTest, TechnologyScreenInvestsAndClosesTheField) {
  Countries[1].Fund = 3000;
  RecountCountryResources(1);
  // "+1000" of field 0 (x 305, y 23), then "決定" (5 + 15, 305 + 15); the
  // display is clicked away; then "+1000" of field 0 again is greyed.
  Play(
      "frames 2\nclick 310 28\nframes 2\nclick 22 322\nframes 4\nclick 400 500\nframes 4\n"
      "click 310 28\nframes 2\nclick 22 322\nframes 2\nrclick 400 300\nframes 2\n");
  RunTechnologyScreen();
  // One +1000 moves 3000 to 2000. The field is then closed for the round, so the second +1000 is
  // greyed and the fund does not move again.
  EXPECT_EQ(Countries[1].Fund, 2000);
  EXPECT_GE(Countries[1].TechPoints[0], 2000);
  EXPECT_EQ(ScenarioState.TechInvested[0], 1);
  EXPECT_EQ(QuitFlag, 0);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

TEST_F(StrategyMenuTest, AllFieldButtonsSkipClosedFields) {
  Countries[1].Fund = 20000;
  RecountCountryResources(1);
  ScenarioState.TechInvested[2] = 1;   // invested this round
  Countries[1].TechPoints[4] = 15000;  // at the cap: 10, a castle 2, a town 3
  RecountCountryResources(1);
  // "全て+1000" twice (2000 in fields 0, 1, 3), "-1000" of field 1 twice,
  // "全て-1000" (field 1 stays at 0), then "決定".
  Play(
      "frames 2\nclick 220 262\nframes 2\nclick 220 262\nframes 2\n"
      "click 265 76\nframes 2\nclick 265 76\nframes 2\nclick 320 262\nframes 2\n"
      "click 22 322\nframes 3\nclick 400 500\nframes 3\nrclick 400 300\nframes 2\n");
  RunTechnologyScreen();
  // Fields 0 and 3 received 1000; field 1 fell to 0; 2 and 4 were closed.
  EXPECT_EQ(Countries[1].Fund, 18000);
  EXPECT_GT(Countries[1].TechPoints[0], 0);
  EXPECT_EQ(Countries[1].TechPoints[1], 0);
  EXPECT_EQ(Countries[1].TechPoints[2], 0);
  EXPECT_GT(Countries[1].TechPoints[3], 0);
  EXPECT_EQ(Countries[1].TechPoints[4], 15000);
  EXPECT_EQ(QuitFlag, 0);
}

}  // namespace
