// The player's personnel screens driven through the headless backend:
// organising, recruiting, reorganising, training and delegation.
#include "strategy/personnel_screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/ui/notice.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/text_fields.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "strategy/organise.h"
#include "strategy/recruit.h"
#include "strategy/reserve_storage.h"
#include "strategy/strategy_menu.h"
#include "strategy/training.h"
#include "tests/strategy/economy_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

class PersonnelScreenTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    notices_.clear();
    NoticeHook = [](const char* text) { notices_.push_back(text); };
    SceneId = 1;
    ClassDefinitions[1] = ClassDefinition{};
    for (int i = 0; i < 8; i++) ClassDefinitions[1].StatMultipliers[i] = 100;
    ClassDefinitions[1].CostFactor = 100;
    SetFieldText(BaseNames[1].Text, sizeof BaseNames[1].Text, "城城");
    SetFieldText(CharacterNames[1].Text, sizeof CharacterNames[1].Text, "王様");
    DefineType(1, "Spear", 1, 400);
    DefineType(2, "Knight", 3, 2000);
    Countries[1].Fund = 1000;
    RecountCountryResources(1);
  }
  static void DefineType(int id, const char* name, int level, int cost) {
    CommonTemplate& t = CommonTemplates[id];
    t = CommonTemplate{};
    t.BaseLevel = level;
    t.Class = 1;
    t.Cost = cost;
    t.BaseHp = 100;
    t.BaseStr = 10 * id;
    SetFieldText(CommonTemplateNames[id].Text, sizeof(NameText), name);
  }
  void Play(const std::string& script) {
    SetHeadlessScript(Script(script));
    SetHeadlessKeepOpen(0);
  }
  static uint32_t PixelAt(int x, int y) { return GetBackBufferPixels()[y * 800 + x] & 0xFFFFFF; }
  // Plain windows: a frame of one colour that marks where each one stands.
  static void UsePlainWindows() {
    for (int& image : WindowFrameImages) image = -1;
    WindowFrameImages[0] = MakeSolidImage(75, 75, kFillColour);
    WindowFrameImages[1] = MakeSolidImage(75, 75, kFrameColour);
    WindowFrameImages[5] = MakeSolidImage(75, 75, kFrameColour);
    Settings.WindowColor[0] = Settings.WindowColor[1] = Settings.WindowColor[2] = 255;
    Settings.WindowAlpha = 255;
  }
  // A window's four corners in the last drawn frame.
  static bool IsWindowAt(int x, int y, int w, int h) {
    for (int cx : {x, x + w - 1}) {
      for (int cy : {y, y + h - 1}) {
        if (PixelAt(cx, cy) != kFrameColour) return false;
      }
    }
    return true;
  }
  // The presented frames while the type's face (slot 60) is loaded.
  static std::vector<uint32_t> faceFrame_;
  static void KeepFaceFrame(const uint32_t* pixels) {
    if (FaceSlotLoaded[kTypeFaceSlot] == 1) faceFrame_.assign(pixels, pixels + 800 * 600);
  }
  static std::vector<std::string> notices_;
};
std::vector<std::string> PersonnelScreenTest::notices_;
std::vector<uint32_t> PersonnelScreenTest::faceFrame_;

TEST_F(PersonnelScreenTest, OrganiseRowsOpenOnlyWhenPayableAndTheDialogCreates) {
  struct Case {
    const char* what;
    std::string script;
    int made, fund;
  };
  // Sorted by level: Knight (red, cannot open) at y 40, Spear at y 60. The
  // new common's bubble closes with a click.
  const std::string decide = "click 82 427\nframes 3\nclick 700 590\nframes 2\n";
  const Case cases[] = {
      {"the red row does not open", "click 30 45\nframes 3\nrclick 30 45\nframes 2\n", 0, 1000},
      {"Spear, decide", "click 30 65\nframes 3\n" + decide + "rclick 30 45\nframes 2\n", 1, 600},
      {"Spear twice, the last base kept",
       "click 30 65\nframes 3\n" + decide + "click 30 65\nframes 3\n" + decide +
           "rclick 30 45\nframes 2\n",
       2, 200},
      {"Spear, right click leaves the dialog",
       "click 30 65\nframes 3\nrclick 85 357\nframes 2\nrclick 30 45\n", 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Countries[1].Fund = 1000;
    RecountCountryResources(1);
    int before = Countries[1].CharacterCount;
    const Base inBase = Bases[1];
    Play(c.script);
    RunOrganiseScreen();
    // The world as the screen leaves it: the base counts its new commons.
    EXPECT_EQ(Countries[1].CharacterCount, before + c.made);
    EXPECT_EQ(Countries[1].Fund, c.fund);
    EXPECT_EQ(Bases[1].CharacterCount, inBase.CharacterCount + c.made);
    EXPECT_EQ(Bases[1].FreeCharacterCount, inBase.FreeCharacterCount + c.made);
    EXPECT_EQ(Bases[1].HomeCharacterCount, inBase.HomeCharacterCount + c.made);
    EXPECT_EQ(Bases[1].DivisionCount, inBase.DivisionCount);
    EXPECT_WORLD_VALID();
    for (int id = 3; id <= kMaxCharacterId; id++) {
      if (CharacterProfiles[id].Kind == 3) {
        EXPECT_EQ(CharacterStates[id].Base, 1);
        DeleteCharacter(id);
      }
    }
  }
}

// Paging at the page's edges: 13 types fill one page, 26 two. The page
// buttons turn and wrap over the pages that hold rows only; the type of the
// first row after the turns, organised, tells which page was shown.
TEST_F(PersonnelScreenTest, OrganisePagesEndOnTheLastFullPage) {
  struct Case {
    int types;
    std::string turns;
    int madeType;  // 0: the first row was empty
  };
  const std::string next = "click 590 45\nframes 2\n", back = "click 590 25\nframes 2\n";
  const Case cases[] = {
      {13, next, 1},  {13, back, 1},
      {14, next, 14}, {14, back, 14},
      {26, next, 14}, {26, next + next, 1},
      {26, back, 14}, {27, next + next, 27},
      {27, back, 27}, {27, next + next + next, 1},
  };
  const std::string decide = "click 82 427\nframes 3\nclick 700 590\nframes 2\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.types) + " types, " + std::to_string(c.turns.size()));
    for (int id = 1; id < kCommonTemplateRows; id++) CommonTemplates[id].BaseLevel = 0;
    // Levels fall with the id, so the list (by level) runs in id order.
    for (int id = 1; id <= c.types; id++) DefineType(id, "T", 100 - id, 1);
    Countries[1].Fund = 1000;
    RecountCountryResources(1);
    Play(c.turns + "click 30 45\nframes 3\n" + decide + "rclick 30 45\nframes 2\n");
    RunOrganiseScreen();
    int made = 0;
    for (int id = 3; id <= kMaxCharacterId; id++) {
      if (CharacterProfiles[id].Kind != 3) continue;
      made = CharacterProfiles[id].PersonalId;
      DeleteCharacter(id);
    }
    EXPECT_EQ(made, c.madeType);
  }
  RecountCountryResources(1);
  EXPECT_WORLD_VALID();
}

TEST_F(PersonnelScreenTest, OrganiseListAndDialogShowTheTypeAndItsCost) {
  UsePlainWindows();
  // The hovered row (Spear at y 60): the type's panel and its cost below.
  Play("move 30 65\nframes 2\nrclick 30 65\n");
  RunOrganiseScreen();
  EXPECT_TRUE(IsWindowAt(5, 5, 550, 305));
  EXPECT_TRUE(IsWindowAt(5, 315, 500, 190));
  EXPECT_TRUE(IsWindowAt(510, 315, 175, 190));
  // The dialog: the panel with the type's face and the cost of the count.
  faceFrame_.clear();
  SetHeadlessPresentHook(KeepFaceFrame);
  Play("click 30 65\nframes 3\nrclick 85 357\nframes 2\nrclick 30 45\n");
  RunOrganiseScreen();
  SetHeadlessPresentHook(nullptr);
  ASSERT_EQ(faceFrame_.size(), 800u * 600u);
  auto at = [](int x, int y) { return faceFrame_[y * 800 + x] & 0xFFFFFF; };
  EXPECT_EQ(at(62, 147), kFrameColour);
  EXPECT_EQ(at(561, 336), kFrameColour);
  EXPECT_EQ(at(567, 147), kFrameColour);
  EXPECT_EQ(at(741, 336), kFrameColour);
  EXPECT_EQ(FaceSlotLoaded[kTypeFaceSlot], 0);  // freed with the dialog
  // A cancelled place choice leaves no base: "決定" does nothing.
  const int before = Countries[1].CharacterCount;
  Play(
      "click 30 65\nframes 3\nclick 82 377\nframes 3\nrclick 400 300\nframes 3\n"
      "click 82 427\nframes 3\nrclick 85 357\nframes 2\nrclick 30 45\n");
  RunOrganiseScreen();
  EXPECT_EQ(Countries[1].CharacterCount, before);
  EXPECT_EQ(Countries[1].Fund, 1000);
}

TEST_F(PersonnelScreenTest, OrganiseScreenDrawsRedAndWhiteUnderlines) {
  Play("frames 2\nrclick 30 45\n");
  RunOrganiseScreen();
  // The red row's dashes at y 56 (row 0), the white row's line at y 76.
  EXPECT_EQ(PixelAt(22, 56), 0xFF9B9Bu);
  EXPECT_NE(PixelAt(30, 56), 0xFF9B9Bu);  // the gap between two dashes
  EXPECT_EQ(PixelAt(300, 76), 0xFFFFFFu);
}

TEST_F(PersonnelScreenTest, OrganiseAtTheCapTellsAndCreatesNothing) {
  Countries[1].CharacterCap = Countries[1].CharacterCount;
  // The recount restores the cap; run the screen with the cap as set.
  Play("frames 2\n");
  RunOrganiseScreen();
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], "これ以上キャラを増やせません。");
}

TEST_F(PersonnelScreenTest, TrainingAsksAndRaisesTheLevel) {
  AddCharacter(30, 1, 1, 1);
  SetFieldText(CharacterNames[30].Text, sizeof CharacterNames[30].Text, "兵士");
  CharacterStates[30].Class = 1;
  CharacterProfiles[30].BaseHp = 200;
  RecalculateCharacter(30, 1);
  for (int f = 0; f < 5; f++) Countries[1].TechPoints[f] = 20000;
  Countries[1].Fund = 100000;
  RecountCountryResources(1);
  int cost = 0;
  ASSERT_EQ(GetTrainingCost(30, &cost), 1);
  // Rows sorted by base, then id: the sovereign (1), then 30.
  Play("click 30 55\nframes 3\nkey Enter\nframes 3\nrclick 30 55\nframes 2\n");
  RunTrainingScreen();
  EXPECT_EQ(CharacterStates[30].Level, 2);
  EXPECT_EQ(Countries[1].Fund, 100000 - cost);
  EXPECT_WORLD_VALID();
}

// The price lists open in the class view, whose "Cost" header stands at
// x 690; the reorganisation list keeps the first view, which has none there.
TEST_F(PersonnelScreenTest, PriceListsOpenInTheClassView) {
  AddCharacter(40, 0, 1, 1);
  CharacterStates[40].Cost = 30;
  int id = CreateCommons(1, 1, 1, 1);
  ASSERT_GT(id, 0);
  CommonTemplates[1].Upgrades[0] = 2;
  for (int f = 0; f < 5; f++) Countries[1].TechPoints[f] = 20000;
  RecountCountryResources(1);
  auto costHeaderLit = [] {
    int lit = 0;
    for (int y = 10; y < 25; y++) {
      for (int x = 690; x < 730; x++) lit += PixelAt(x, y) != 0;
    }
    return lit > 0;
  };
  struct Case {
    const char* what;
    void (*run)();
    bool classView;
  } cases[] = {
      {"recruit", RunRecruitScreen, true},
      {"training", RunTrainingScreen, true},
      {"reorganise", RunReorganiseScreen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play("frames 2\nrclick 400 300\n");
    c.run();
    EXPECT_TRUE(IsHeadlessScriptDone());
    EXPECT_EQ(costHeaderLit(), c.classView);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(PersonnelScreenTest, DelegationStepsTheChosenBaseEachTime) {
  AddBase(5, 1, 15);  // a dungeon: never offered
  AddBase(6, 1, 8);
  SetFieldText(BaseNames[6].Text, sizeof BaseNames[6].Text, "町町");
  // The map opens first; C asks for the table (castle row 35, town row 55),
  // which stays after each choice: the town three times, then the castle.
  Play(
      "frames 3\nkey C\nframes 3\nclick 30 60\nframes 3\nclick 30 60\nframes 3\nclick 30 60\n"
      "frames 3\nclick 30 40\nframes 3\nrclick 400 300\nframes 2\n");
  RunDelegationScreen();
  EXPECT_EQ(Bases[6].Delegation, 0);
  EXPECT_EQ(Bases[1].Delegation, 1);
  EXPECT_EQ(Bases[5].Delegation, 0);
}

TEST_F(PersonnelScreenTest, MenuOpensTheNewCommands) {
  // "一括再編" with nothing to reorganise: the question, then the notice.
  Play("click 120 118\nframes 2\nkey Enter\nframes 3\nrclick 400 300\nframes 2\n");
  RunStrategyCommandMenu();
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), "再編可能なコモンがいませんでした。");
}

}  // namespace

namespace {

TEST_F(PersonnelScreenTest, ReserveScreenMovesTheClickedItemEachWay) {
  DefineItem(20, 1, 1, 100);
  DefineItem(21, 10, 1, 100);
  Store(1, 20, 1);
  Store(1, 21, 1);
  // Sorted last by type: I20 (a weapon) first. It goes to the reserve, comes
  // back from the reserve's first row into the first free slot 0, and goes
  // again with the third click.
  Play(
      "frames 2\nclick 60 20\nframes 3\nclick 460 20\nframes 3\nclick 60 20\nframes 3\nrclick 400 "
      "300\nframes 2\n");
  RunReserveStorageScreen();
  EXPECT_EQ(Storehouses[kReserveStorehouse].Slots[0].ItemId, 20);
  EXPECT_EQ(Storehouses[kReserveStorehouse].Slots[1].ItemId, 0);
  EXPECT_EQ(Storehouses[1].Slots[0].ItemId, 0);
  EXPECT_EQ(Storehouses[1].Slots[1].ItemId, 21);
  EXPECT_WORLD_VALID();
}

}  // namespace

namespace {

TEST_F(PersonnelScreenTest, RecruitAsksThePriceAndHiresOnYes) {
  AddCharacter(40, 0, 1, 1);
  SetFieldText(CharacterNames[40].Text, sizeof CharacterNames[40].Text, "浪人");
  // His page recalculates him on opening: the price follows his values.
  CharacterStates[40].Class = 1;
  CharacterProfiles[40].BaseHp = 100;
  CharacterProfiles[40].BaseAp = 40;
  CharacterProfiles[40].BaseStr = 12;
  CharacterProfiles[40].Karma = 50;
  RecalculateCharacter(40, 0);
  const int price = CharacterStates[40].Cost * 10;
  ASSERT_GT(price, 0);
  ASSERT_LT(price, 1000);
  CharacterProfiles[40].RequiredPrestige = 100;
  struct Case {
    const char* what;
    int prestige;
    const char* answer;
    int country, fund;
  };
  const Case cases[] = {
      {"no: still free", 100, "key Space\nframes 3\nrclick 30 45\nframes 2\n", 0, 1000},
      {"prestige one short: refused", 99, "key Enter\nframes 3\nrclick 30 45\nframes 2\n", 0, 1000},
      {"yes: hired, the command ends", 100, "key Enter\nframes 3\n", 1, 1000 - price},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices_.clear();
    Countries[1].Prestige = c.prestige;
    Countries[1].Fund = 1000;
    // The row shows the character first; a right click closes his page.
    Play(std::string("click 30 35\nframes 3\nrclick 400 300\nframes 3\n") + c.answer);
    RunRecruitScreen();
    EXPECT_EQ(CharacterStates[40].Country, c.country);
    EXPECT_EQ(Countries[1].Fund, c.fund);
    EXPECT_EQ(notices_.size(), c.prestige < 100 ? 1u : 0u);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(PersonnelScreenTest, ReorganisationOffersOpenGreyedAndHiddenUpgrades) {
  DefineType(3, "Lancer", 2, 800);
  DefineType(4, "Hidden", 2, 100);
  CommonTemplates[4].RequiredTechLevels[0] = 9;  // hidden: technology not reached
  CommonTemplates[1].Upgrades[0] = 4;
  CommonTemplates[1].Upgrades[1] = 2;  // 2000 / 4 = 500: greyed with a fund of 400
  CommonTemplates[1].Upgrades[2] = 3;  // 800 / 4 = 200: open
  Countries[1].Fund = 2000;
  int id = CreateCommons(1, 1, 1, 1);
  ASSERT_GT(id, 0);
  Countries[1].Fund = 400;
  RecountCountryResources(1);
  UsePlainWindows();
  // Boxes from y 5, 45 apart: Knight (greyed) at 5, Lancer at 50. Hovered:
  // the current type's panel, the hovered type's, its cost and its price.
  Play("move 540 72\nframes 2\nrclick 540 72\n");
  ChooseReorganisationClass(id);
  EXPECT_EQ(CharacterProfiles[id].PersonalId, 1);
  EXPECT_TRUE(IsWindowAt(5, 5, 500, 190));
  EXPECT_TRUE(IsWindowAt(5, 200, 500, 190));
  EXPECT_TRUE(IsWindowAt(515, 200, 175, 190));
  EXPECT_TRUE(IsWindowAt(515, 145, 170, 50));
  Play("move 540 300\nframes 2\nrclick 540 300\n");
  ChooseReorganisationClass(id);
  EXPECT_TRUE(IsWindowAt(5, 5, 500, 190));
  EXPECT_FALSE(IsWindowAt(5, 200, 500, 190));
  EXPECT_FALSE(IsWindowAt(515, 145, 170, 50));
  Play("click 540 27\nframes 3\nclick 540 72\nframes 3\n");
  ChooseReorganisationClass(id);
  EXPECT_EQ(CharacterProfiles[id].PersonalId, 3);
  EXPECT_EQ(Countries[1].Fund, 400 - 200);
  RecountCountryResources(1);
  EXPECT_WORLD_VALID();
}

}  // namespace
