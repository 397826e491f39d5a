// The commands of one division (member changes, items, battle control,
// positions), the formation screen, registered formations and division
// moves, driven through the headless backend where a screen decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/division_formation.h"
#include "roster/division_items.h"
#include "roster/division_menu.h"
#include "roster/face_slots.h"
#include "roster/formation_registry.h"
#include "roster/operation_panel.h"
#include "roster/panels.h"
#include "roster/pickers.h"
#include "roster/role_fitness.h"
#include "roster/roster_rules.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Country 1 is the player's, country 4 the rival's. Character 1 is the player's sovereign.
constexpr int kPlayer = 1;
constexpr int kRival = 4;
constexpr int kSovereign = 1;
// Bases 1 and 2 are the player's, on cells 101 and 140. Base 3 is the rival's, on cell 180.
constexpr int kHome = 1, kOther = 2, kForeign = 3;

// Each notice and yes/no question is recorded in order. Every question gets answer as its reply,
// and SetUp resets answer to yes.
std::vector<std::string> notices;
std::vector<std::string> questions;
int answer = 1;

void RecordNotice(const char* text) { notices.push_back(text); }
int RecordQuestion(const char* text) {
  questions.push_back(text);
  return answer;
}

// Two bases of the player and one of a rival; characters stand by in them.
class DivisionCommandsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartUi();
    // Loads sound effects 10 and 14 from short wav files. These are the ones the tests look for in
    // PlayedEffects.
    for (int n : {10, 14}) {
      WriteGameFile(n == 10 ? "se/se010.wav" : "se/se014.wav", ShortWav());
      LoadSoundEffect(n);
    }
    ResetWorldForTest();
    BackgroundMode = 0;
    ScenarioState.PlayerCountry = kPlayer;
    ScenarioState.TurnPhase = 0;
    CurrentCountry = kPlayer;
    // Each base is made before the characters, because MakeCharacter copies its cell from Bases.
    MakeBase(kHome, 101, kPlayer);
    MakeBase(kOther, 140, kPlayer);
    MakeBase(kForeign, 180, kRival);
    Countries[kPlayer].Sovereign = MakeCharacter(kSovereign, kPlayer, kHome);
    Countries[kRival].Sovereign = MakeCharacter(90, kRival, kForeign);
    notices.clear();
    questions.clear();
    answer = 1;
    NoticeHook = RecordNotice;
    // Both hooks point at plain functions, so the tests can inspect and steer notices and
    // questions.
    AskYesNoHook = RecordQuestion;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    AskYesNoHook = nullptr;
    // CurrentCountry is cleared along with the hooks so the next test starts without a current
    // country.
    CurrentCountry = 0;
    UiTest::TearDown();
  }

  // Links the base and its cell both ways. The cell's pixel place comes from its column and row at
  // 32 pixels each.
  static void MakeBase(int b, int cell, int owner) {
    Bases[b].Cell = cell;
    Bases[b].Owner = owner;
    MapCells[cell].Terrain = 8;
    MapCells[cell].Base = b;
    MapCells[cell].X = 32 * (cell % kMapColumns);
    MapCells[cell].Y = 32 * (cell / kMapColumns);
  }
  static int MakeCharacter(int id, int country, int base, int kind = 0, int type = 0) {
    // Uniques get personal id 1000 + id so no two share one. Commons get their type as the
    // personal id, so commons of one type share it.
    CharacterProfiles[id].PersonalId = type > 0 ? type : 1000 + id;
    CharacterProfiles[id].Kind = kind;
    CharacterStates[id].Status = 1;
    CharacterStates[id].Country = country;
    CharacterStates[id].Base = base;
    // A character with no base gets cell 0.
    CharacterStates[id].Cell = base > 0 ? Bases[base].Cell : 0;
    CharacterStates[id].Life = 2;
    CharacterStates[id].Hp = CharacterStates[id].MaxHp = 50;
    // The name is "C" plus the id, which is how notices quote him, for example "C3".
    std::string name = "C" + std::to_string(id);
    SetFieldText(CharacterNames[id].Text, sizeof CharacterNames[id].Text, name.c_str());
    return id;
  }
  static int MakeCommon(int id, int type, int base = kHome) {
    // A common is kind 3 in the player's country, standing by in the home base unless another base
    // is given.
    return MakeCharacter(id, kPlayer, base, 3, type);
  }
  // A division standing by in its members' base; member i goes into slot i.
  static void MakeDivision(int d, std::initializer_list<int> members) {
    // Writes both directions of membership: the division's slot and each member's division, slot
    // and position slot + 1. The division's country, home base and cell come from the last nonzero
    // member, and a 0 entry leaves its slot empty.
    int slot = 0;
    for (int m : members) {
      Divisions[d].Members[slot] = m;
      if (m > 0) {
        CharacterStates[m].Division = d;
        CharacterStates[m].DivisionSlot = slot;
        CharacterStates[m].Position = slot + 1;
        Divisions[d].Country = CharacterStates[m].Country;
        Divisions[d].HomeBase = CharacterStates[m].Base;
        Divisions[d].Cell = CharacterStates[m].Cell;
      }
      slot++;
    }
    Divisions[d].Status = kDivisionInBase;
  }
  static void SendOut(int d, int cell) {
    // Puts the division on the map cell and every member at status 2 on that cell. The home base
    // is left as it was.
    Divisions[d].Status = kDivisionOnMap;
    Divisions[d].Cell = cell;
    MapCells[cell].Division = d;
    for (int m : Divisions[d].Members) {
      if (m > 0) {
        CharacterStates[m].Status = 2;
        CharacterStates[m].Cell = cell;
      }
    }
  }
  static void MakeItem(int id, const char* name, int art = 0, int consumable = 0) {
    // Every test item is type 13. The art and the consumable flag are what the item-use tests
    // vary.
    ItemTemplates[id].ItemId = id;
    ItemTemplates[id].Art = art;
    ItemDefinitions[id].Type = 13;
    ItemDefinitions[id].Consumable = consumable;
    SetFieldText(ItemNames[id].Text, sizeof ItemNames[id].Text, name);
  }
  static void Store(int country, int slot, int id) {
    // Copies both the template and the name, so the name table stays in step with the slot.
    Storehouses[country].Slots[slot] = ItemTemplates[id];
    StorehouseItemNames[country].Names[slot] = ItemNames[id];
  }
  static void Give(int d, int slot, int id) {
    DivisionItemSets[d].Slots[slot] = ItemTemplates[id];
    DivisionItemNameSets[d].Names[slot] = ItemNames[id];
  }
  void Play(const std::string& script) {
    // The first frames see the buttons up: a click that closed the last
    // screen leaves its button held until a frame looks.
    SetHeadlessScript(
        Script("frames 2\n" + script + "rclick 795 595\nframes 2\nrclick 795 595\nframes 2\n"));
    SetHeadlessKeepOpen(0);
  }
  // A click on row r of the character or division list.
  static std::string ListRow(int r, int top = 30) {
    // Rows are 20 apart, with a click 5 below the top: row 3 of a list at top 30 is clicked at y
    // 95. The move screen passes top 35.
    return "click 100 " + std::to_string(top + 5 + 20 * r) + "\nframes 2\n";
  }
  // A click on entry r of the item list.
  static std::string ItemRow(int r) {
    // Entry rows are 20 apart from y 32, clicked at x 50.
    return "click 50 " + std::to_string(32 + 20 * r) + "\nframes 2\n";
  }
  static std::string Click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\n";
  }
  // Entry k of a pop-up menu of n entries opened with the pointer at (px, py).
  static std::string PopupEntry(int px, int py, int n, int k, int width) {
    // The pop-up is width + 40 wide and 15 + 20n high, centred on the pointer, moved 10 down and
    // kept at or below (0, 0). For example, at (400, 300) with three entries, y is 300 - 42 + 10 =
    // 268, so entry 1 is clicked at y 308.
    const int height = 15 + 20 * n;
    int x = px - (width + 40) / 2;
    if (x < 0) x = 0;
    int y = py - (height + 10) / 2 + 10;
    if (y < 0) y = 0;
    return Click(x + 20, y + 20 + 20 * k);
  }
};

// ---------------------------------------------------------------- members

TEST_F(DivisionCommandsTest, MemberCandidatesAreGreyedByTheRules) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeCharacter(4, kPlayer, kHome);
  MakeCommon(20, 7);
  MakeCommon(21, 7);
  MakeCommon(22, 7);
  // Division 5 is led by a unique, division 6 by a common and division 7 by the sovereign.
  // Character 4 and common 22 are free.
  MakeDivision(5, {2, 3});        // unique-led, a unique in slot 1
  MakeDivision(6, {20, 21});      // common-led
  MakeDivision(7, {kSovereign});  // the sovereign leads
  struct Case {
    const char* what;
    // greyed is the expected return of IsMemberCandidateGreyed: 1 for a candidate that cannot be
    // picked, 0 for one that can.
    int division, slot, candidate, greyed;
  } cases[] = {
      {"his own division's member", 5, 2, 3, 1},
      {"a free unique", 5, 2, 4, 0},
      {"a unique for a common-led division", 6, 2, 4, 1},
      {"a common for a common-led division", 6, 2, 22, 0},
      {"the sovereign as a member", 5, 1, kSovereign, 1},
      {"the sovereign as leader", 5, 0, kSovereign, 0},
      {"a common as leader over a unique member", 5, 0, 22, 1},
      {"a common as leader over commons", 6, 0, 22, 0},
      {"a unique as leader of the sovereign's division", 7, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsMemberCandidateGreyed(c.division, c.slot, c.candidate), c.greyed);
  }
  // Division 0 and candidate 0 both come back greyed.
  EXPECT_EQ(IsMemberCandidateGreyed(0, 1, 4), 1);
  EXPECT_EQ(IsMemberCandidateGreyed(5, 1, 0), 1);
}

TEST_F(DivisionCommandsTest, ChangingAMemberToAnotherLeaderDisbandsHisDivision) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeCharacter(4, kPlayer, kHome);
  MakeCharacter(8, kPlayer, kOther);  // another base: not listed
  MakeDivision(5, {2, 3});
  MakeDivision(6, {4});
  // The empty template in slot 0 makes it the free slot that receives the herb of division 6 when
  // it disbands.
  Store(kPlayer, 0, 0);
  MakeItem(30, "Herb");
  Give(6, 0, 30);
  RecountCountryResources(1);
  // Rows in id order: 1 (sovereign), 2, 3 (greyed, of this division), 4.
  struct Case {
    int yes;
    int leader4, division6Leader, itemStored;
  } cases[] = {{0, 0, 4, 0}, {1, 4, 0, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yes);
    answer = c.yes;
    questions.clear();
    // Row 3 is character 4, the leader of division 6, so the disband question is asked.
    Play(ListRow(3));
    ChangeDivisionMember(5, 2);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "このキャラが率いている師団は解散しますがよろしいですか？");
    EXPECT_EQ(Divisions[5].Members[2], c.leader4);
    EXPECT_EQ(Divisions[6].Members[0], c.division6Leader);
    EXPECT_EQ(Storehouses[kPlayer].Slots[0].ItemId, c.itemStored);
    EXPECT_WORLD_VALID();
  }
  EXPECT_EQ(CharacterStates[4].Division, 5);
  EXPECT_EQ(CharacterStates[4].DivisionSlot, 2);
  // Members 2 and 3 hold positions 1 and 2, so the newcomer gets 3.
  EXPECT_EQ(CharacterStates[4].Position, 3) << "the first position no member holds";
  // A greyed row cannot be taken.
  Play(ListRow(2));
  ChangeDivisionMember(5, 3);
  EXPECT_EQ(Divisions[5].Members[3], 0);
  EXPECT_WORLD_VALID();
}

// "変更" lists only the characters of the division's home base. The other
// base has the lower id, so listing it would move every clicked row.
TEST_F(DivisionCommandsTest, ChangeListsOnlyTheHomeBasesCharacters) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeCharacter(4, kPlayer, kOther);
  MakeCharacter(5, kPlayer, kOther);
  MakeCharacter(6, kPlayer, kOther);
  MakeDivision(7, {4});
  RecountCountryResources(1);
  // Rows: 4 (greyed, the leader), 5, 6; row 3 is past the list's end.
  struct Case {
    // Row 0 (the leader, greyed) and row 3 (past the last row) both leave slot 1 empty.
    int row, member;
  } cases[] = {{1, 5}, {2, 6}, {3, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Play(ListRow(c.row));
    ChangeDivisionMember(7, 1);
    EXPECT_EQ(Divisions[7].Members[1], c.member);
    if (c.member > 0) {
      EXPECT_EQ(CharacterStates[c.member].Base, kOther);
      // The new member is taken out again so each case starts from division 7 holding only
      // character 4.
      RemoveMemberOrDisband(7, 1);
    }
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DivisionCommandsTest, ReplacingAMemberOfAnotherDivisionAndTheLeader) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeCharacter(4, kPlayer, kHome);
  MakeCharacter(5, kPlayer, kHome);
  MakeDivision(7, {2, 3});
  MakeDivision(8, {4, 5});
  RecountCountryResources(1);
  // Row 4 is character 5, a member of division 8; he replaces the leader 2.
  answer = 1;
  Play(ListRow(4));
  ChangeDivisionMember(7, 0);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "このキャラは他の師団員ですがよろしいですか？");
  EXPECT_EQ(Divisions[7].Members[0], 5);
  // Leaving his slot in division 8 empties slot 1 and keeps 4 as its leader. The leader he
  // replaces in division 7 is freed.
  EXPECT_EQ(Divisions[8].Members[1], 0);
  EXPECT_EQ(Divisions[8].Members[0], 4);
  EXPECT_EQ(CharacterStates[2].Division, 0) << "the replaced leader is free";
  EXPECT_EQ(CharacterStates[5].DivisionSlot, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(DivisionCommandsTest, RemovingAMemberOrTheLeaderKeepsTheCounts) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeCharacter(4, kPlayer, kHome);
  MakeDivision(5, {2, 3, 4});
  // The counts are rebuilt before the removals so that EXPECT_WORLD_VALID checks each removal
  // against settled totals.
  RecountCountryResources(1);
  RemoveMemberOrDisband(5, 2);
  EXPECT_EQ(Divisions[5].Members[2], 0);
  EXPECT_EQ(CharacterStates[4].Division, 0);
  EXPECT_EQ(CharacterStates[4].Status, 1);
  EXPECT_WORLD_VALID();
  // Removing the leader of slot 0 disbands the division, which brings the country's count from 1
  // to 0.
  RemoveMemberOrDisband(5, 0);
  EXPECT_EQ(Divisions[5].Members[0], 0);
  EXPECT_EQ(Countries[kPlayer].DivisionCount, 0);
  EXPECT_WORLD_VALID();
}

// ---------------------------------------------------------------- the panel

TEST_F(DivisionCommandsTest, MembersPanelCodesForOwnAndForeignDivisions) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeCharacter(91, kRival, kForeign);
  MakeDivision(5, {2, 3});
  MakeDivision(6, {91});
  RecountCountryResources(1);
  // Rows: slot 0 at y 40, slot 1 at 65, then 20 apart (panel at 5, 5).
  struct Case {
    const char* what;
    // code is what DrawDivisionMembersPanel returns for the pointer. In these cases a name gives
    // slot + 1, the column at x 440 gives 11 + slot (slot 1 gives 12, empty slot 4 at y 127 gives
    // 15), and the column at x 480 gives 21 + slot.
    int division, own, phase, x, y, code;
  } cases[] = {
      {"leader's name", 5, 1, 0, 85, 42, 1},
      {"member's name", 5, 1, 0, 85, 67, 2},
      {"\"変更\" of the member", 5, 1, 0, 440, 67, 12},
      {"\"変更\" of the empty slot 4", 5, 1, 0, 440, 127, 15},
      {"\"解散\"", 5, 1, 0, 480, 42, 21},
      {"\"解除\"", 5, 1, 0, 480, 67, 22},
      {"no \"解除\" on an empty row", 5, 1, 0, 480, 87, 0},
      {"battle control", 5, 1, 0, 400, 67, 32},
      {"\"隊列変更\"", 5, 1, 0, 450, 172, 40},
      {"no \"変更\" in the end of round", 5, 1, 3, 440, 67, 0},
      {"foreign: the name still opens", 6, 0, 0, 85, 42, 1},
      {"foreign: no command", 6, 0, 0, 440, 42, 0},
      {"foreign: no empty rows", 6, 0, 0, 85, 67, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScenarioState.TurnPhase = c.phase;
    // The panel reads the pointer while it draws, so the pointer is placed before each call.
    PlacePointer(c.x, c.y);
    EXPECT_EQ(DrawDivisionMembersPanel(c.division, 5, 5, c.own), c.code);
  }
  // Once the division is on the map, the same point that gave 12 in the base gives 0.
  SendOut(5, 150);
  RecountCountryResources(1);
  ScenarioState.TurnPhase = 0;
  PlacePointer(440, 67);
  EXPECT_EQ(DrawDivisionMembersPanel(5, 5, 5, 1), 0) << "no \"変更\" away from a base";
}

TEST_F(DivisionCommandsTest, BattleControlSetsModeItemUseAndPolicy) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeDivision(5, {2, 3});
  RecountCountryResources(1);
  // Member 3: no manual mode, so the buttons are modes 1..5 from y 100.
  struct Case {
    std::string clicks;
    int mode, itemUse, policy;
  } cases[] = {
      {Click(120, 120), 1, 0, 0},
      {Click(120, 300), 5, 0, 0},
      {Click(200, 200) + Click(200, 270) + Click(200, 270) + Click(120, 165), 2, 1, 2},
      {Click(200, 270) + Click(200, 270) + Click(200, 270), 9, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    // The character starts each case at mode 9, item use 0 and policy 0, so each case shows only
    // the effect of its own clicks.
    CharacterProfiles[3].OperationMode = 9;
    CharacterProfiles[3].ItemUse = 0;
    CharacterProfiles[3].TargetPolicy = 0;
    // The screen opens with the pointer at (100, 100), which is where the column of mode buttons
    // begins.
    PlacePointer(100, 100);
    Play(c.clicks);
    ChooseBattleControl(3);
    EXPECT_EQ(CharacterProfiles[3].OperationMode, c.mode);
    EXPECT_EQ(CharacterProfiles[3].ItemUse, c.itemUse);
    EXPECT_EQ(CharacterProfiles[3].TargetPolicy, c.policy);
  }
  // Values outside modes 1 to 5, such as 10 and 20, have words of their own.
  EXPECT_STREQ(BattleControlWord(4), "守勢");
  EXPECT_STREQ(BattleControlWord(10), "不定");
  EXPECT_STREQ(BattleControlWord(20), "特殊");
  EXPECT_WORLD_VALID();
}

TEST_F(DivisionCommandsTest, PositionChoiceSwapsWithTheHolder) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeCharacter(4, kPlayer, kHome);
  MakeDivision(5, {2, 3, 4});  // positions 1, 2, 3
  RecountCountryResources(1);
  // Character 4 is moved to position 5 so that positions 1, 2 and 5 are held and 3 is free.
  CharacterStates[4].Position = 5;
  // Character 3 takes position 5 from its holder 4, and 4 takes 3's old position 2.
  SwapMemberPosition(5, 3, 5);
  EXPECT_EQ(CharacterStates[3].Position, 5);
  EXPECT_EQ(CharacterStates[4].Position, 2);
  // No member holds position 6, so only character 2 moves.
  SwapMemberPosition(5, 2, 6);
  EXPECT_EQ(CharacterStates[2].Position, 6) << "a free position";
  EXPECT_EQ(CharacterStates[3].Position, 5);
  // On the screen: the leader's row, then "１" of the pop-up.
  Play(Click(380, 177) + PopupEntry(380, 177, 6, 0, 50));
  RunPositionChangeScreen(5);
  EXPECT_EQ(CharacterStates[2].Position, 1);
  EXPECT_EQ(CharacterStates[3].Position, 5);
  EXPECT_EQ(CharacterStates[4].Position, 2);
  // Slot 60 is the face slot this screen loads. It must be empty once the screen has closed.
  EXPECT_EQ(FaceSlotLoaded[60], 0) << "the faces are freed";
  EXPECT_WORLD_VALID();
}

// Every member stands on the place of his position: the ground shadow
// (26 x 16 in the middle of the 32 x 32 cell 20 px below the place) and
// nothing on the places no member holds.
TEST_F(DivisionCommandsTest, PositionPictureDrawsEachMemberOnHisPlace) {
  for (int c = 2; c <= 7; c++) MakeCharacter(c, kPlayer, kHome);
  MakeDivision(5, {2, 3, 4, 5, 6, 7});
  RecountCountryResources(1);
  // A white UI sheet 32 wide, so that the drawn shadow differs from the fill.
  UiSheetImage = MakeSolidImage(32, 640, 0xFFFFFF);
  struct Place {
    int position, x, y;
  } places[] = {{1, 186, 255}, {2, 160, 220}, {3, 160, 290},
                {4, 218, 185}, {5, 218, 325}, {6, 246, 255}};
  // The positions of slots 0..5: all six, then five with position 6 free.
  struct Case {
    const char* what;
    int positions[6];
  } cases[] = {{"six members", {1, 2, 3, 4, 5, 6}},
               {"six members, turned", {6, 5, 4, 3, 2, 1}},
               {"position 6 free", {2, 3, 4, 5, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 6; i++) CharacterStates[2 + i].Position = c.positions[i];
    // An empty script opens the screen and closes it again. The pixels checked are those of the
    // last shown frame.
    Play("");
    RunPositionChangeScreen(5);
    for (const Place& p : places) {
      bool held = false;
      for (int v : c.positions) held = held || v == p.position;
      SCOPED_TRACE(p.position);
      // The shadow spans x + 3 to x + 28 and y + 28 to y + 43, so (x + 16, y + 36) is its middle,
      // (x + 4, y + 29) lies just inside its corner, and (x + 1, y + 36) lies outside it.
      EXPECT_EQ(ShownPixelAt(p.x + 16, p.y + 36) != kFillColour, held);
      EXPECT_EQ(ShownPixelAt(p.x + 4, p.y + 29) != kFillColour, held) << "the shadow's corner";
      EXPECT_EQ(ShownPixelAt(p.x + 1, p.y + 36), kFillColour) << "outside the shadow";
    }
  }
  UiSheetImage = 0;
}

// The map-art effect's letter stands on item icon 0 of the member list;
// no effect draws neither, an unknown one the icon alone.
TEST_F(DivisionCommandsTest, MemberListShowsTheMapArtLetter) {
  MakeCharacter(2, kPlayer, kHome);
  MakeDivision(5, {2});
  constexpr uint32_t kIcon = 0x2050A0;
  const int keepIcon = ItemIconImages[0];
  ItemIconImages[0] = MakeSolidImage(20, 20, kIcon);
  // The letters for effects 0 to 11. Entries 0 and 11 are empty strings, so nothing is drawn for
  // them.
  const char* const kLetters[12] = {"",   "移", "攻", "防", "集", "速",
                                    "避", "反", "連", "魔", "抗", ""};
  constexpr int kX = 20, kY = 30;  // the panel; the icon at (290, 157)
  for (int effect = 0; effect <= 11; effect++) {
    SCOPED_TRACE(effect);
    Divisions[5].MapArtEffect = effect;
    // The expected ink: the letter drawn alone on black, 3 px into a 20 x
    // 20 box. Its strong pixels must show on the icon, its blank ones not.
    ClearBackBuffer(kBackColour);
    // The letter is drawn 3 pixels into a 20 x 20 box whose top-left is (0, 500), the same offset
    // it has on the icon.
    if (kLetters[effect][0] != 0)
      DrawColoredText(3, 503, kLetters[effect], 255, 255, 255, NormalFont);
    std::vector<int> ink;  // red of the letter alone
    for (int y = 0; y < 20; y++) {
      // Red channel of each pixel of the box, row by row, in the order the icon is checked below.
      for (int x = 0; x < 20; x++) ink.push_back(static_cast<int>(PixelAt(x, 500 + y) >> 16));
    }
    ClearBackBuffer(kBackColour);
    DrawDivisionMemberList(5, kX, kY, 1);
    const bool icon = effect >= 1;  // an unknown effect: the icon, no letter
    EXPECT_EQ(PixelAt(kX + 270, kY + 127), icon ? kIcon : kFillColour);
    if (!icon) continue;
    int strong = 0, wrong = 0;
    for (int y = 0; y < 20; y++) {
      for (int x = 0; x < 20; x++) {
        const uint32_t shown = PixelAt(kX + 270 + x, kY + 127 + y);
        const int red = static_cast<int>(shown >> 16);
        // Pixels where the letter alone is bright must be light on the icon (red of at least
        // 0x80). Pixels where it left no ink must be the bare icon colour.
        if (ink[y * 20 + x] >= 192) {
          strong++;
          wrong += red < 0x80;
        } else if (ink[y * 20 + x] == 0) {
          wrong += shown != kIcon;
        }
      }
    }
    // Effects 1 to 10 put more than 10 strong pixels on the icon. Effect 11 shows the icon without
    // a letter.
    EXPECT_EQ(strong > 10, effect <= 10);
    EXPECT_EQ(wrong, 0);
    // Nothing of it runs past the icon towards "Rp" (above the frame's edge).
    for (int y = kY + 127; y < kY + 145; y++) {
      for (int x = kX + 290; x < kX + 308; x++)
        ASSERT_EQ(PixelAt(x, y), kFillColour) << x << " " << y;
    }
  }
  // An out-of-range effect gives an empty letter.
  EXPECT_STREQ(MapArtEffectLetter(-1), "");
  EXPECT_STREQ(MapArtEffectLetter(3), "防");
  ItemIconImages[0] = keepIcon;
}

// The type's two faces stand on ground shadows read from the UI sheet's
// 32-wide column at row 608, only in mode 0.
TEST_F(DivisionCommandsTest, CommonTypePanelFacesStandOnShadows) {
  constexpr int kType = 7;
  constexpr uint32_t kFace = 0x80C040;
  SetFieldText(CommonTemplateNames[kType].Text, sizeof CommonTemplateNames[kType].Text, "Pike");
  // Slot 60 is marked loaded with two solid faces, so the panel finds them without any file.
  FaceSlotLoaded[60] = 1;
  FaceSlots[60][0] = MakeSolidImage(32, 32, kFace);
  FaceSlots[60][1] = MakeSolidImage(32, 32, kFace);
  UiSheetImage = MakeSolidImage(32, 640, 0xFFFFFF);
  constexpr int kX = 100, kY = 100;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ClearBackBuffer(kBackColour);
    DrawCommonTypePanel(kType, kX, kY, mode);
    // The two faces sit 32 apart, at x + 410 and x + 442.
    for (int fx : {kX + 410, kX + 442}) {
      // The face (its copy 1 px lower runs to y + 47) and its shadow to y + 50.
      EXPECT_EQ(PixelAt(fx + 10, kY + 20), mode == 0 ? kFace : kFillColour);
      const uint32_t ground = PixelAt(fx + 10, kY + 49);
      EXPECT_EQ(ground != kFillColour, mode == 0) << fx;
      if (mode == 0) {
        EXPECT_LT(ground & 0xFF, kFillColour & 0xFF) << "subtractive";
      }
      EXPECT_EQ(PixelAt(fx + 10, kY + 52), kFillColour) << "16 high";
    }
    EXPECT_EQ(PixelAt(kX + 437, kY + 49), kFillColour) << "26 wide";
  }
  // Slot 60 and the sheet are reset so that later tests do not draw with these images.
  FaceSlotLoaded[60] = 0;
  FaceSlots[60][0] = FaceSlots[60][1] = 0;
  UiSheetImage = 0;
}

// ---------------------------------------------------------------- items

TEST_F(DivisionCommandsTest, ItemUseFollowsPhaseUsesAndPlace) {
  MakeCharacter(2, kPlayer, kHome);
  MakeDivision(5, {2});
  SendOut(5, 150);
  // Arts 50, 193 and 212 are given usage 1 and art 51 usage 0. The items below carry these arts.
  for (int art : {50, 193, 212}) ArtDefinitions[art].Usage = 1;
  ArtDefinitions[51].Usage = 0;
  MakeItem(30, "Herb", 50, 1);
  MakeItem(31, "Ring", 51);
  MakeItem(32, "Wing", 193);
  MakeItem(33, "Call", 212);
  struct Case {
    const char* what;
    // usable is the expected return of IsDivisionItemUsable. In these cases it needs a phase other
    // than 0, uses left on a consumable, usage 1, Acted other than 2 and no art used this turn.
    // Arts 193 and 212 pass under opposite phase and status: 193 only at phase 2 and status 3, 212
    // only at phase 1 and status 2.
    int item, uses, phase, status, acted, artUsed, usable;
  } cases[] = {
      {"a consumable with a use", 30, 1, 1, 2, 0, 0, 1},
      {"the strategy phase", 30, 1, 0, 2, 0, 0, 0},
      {"a consumable without uses", 30, 0, 1, 2, 0, 0, 0},
      {"a battle-only art", 31, 0, 1, 2, 0, 0, 0},
      {"the division is done", 30, 1, 1, 2, 2, 0, 0},
      {"an art used this turn", 30, 1, 1, 2, 0, 1, 0},
      {"art 193 on the map", 32, 0, 1, 2, 0, 0, 0},
      {"art 193 in a dungeon", 32, 0, 2, 3, 0, 0, 1},
      {"art 212 on the map", 33, 0, 1, 2, 0, 0, 1},
      {"art 212 in a dungeon", 33, 0, 2, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Give(5, 0, c.item);
    DivisionItemSets[5].Slots[0].Uses = c.uses;
    ScenarioState.TurnPhase = c.phase;
    Divisions[5].Status = c.status;
    Divisions[5].Acted = c.acted;
    Divisions[5].ArtUsed = c.artUsed;
    EXPECT_EQ(IsDivisionItemUsable(5, 0), c.usable);
  }
  // Slot 3 was never given an item, so it is not usable.
  EXPECT_EQ(IsDivisionItemUsable(5, 3), 0) << "an empty slot";
}

TEST_F(DivisionCommandsTest, ItemsInABaseChangePlacesWithTheStorehouse) {
  MakeCharacter(2, kPlayer, kHome);
  MakeDivision(5, {2});
  MakeItem(30, "Herb");
  MakeItem(31, "Ring");
  MakeItem(32, "Lamp");
  RecountCountryResources(1);
  struct Case {
    const char* what;
    int divisionItem, full;
    std::string clicks;
    int slotAfter, storedAfter;
    const char* notice;
  } cases[] = {
      {"swap", 30, 0, ItemRow(0), 31, 30, nullptr},
      {"remove", 30, 0, Click(410, 25), 0, 30, nullptr},
      {"remove into a full storehouse", 30, 1, Click(410, 25), 30, 31,
       "倉庫に空きが無いため外せません。"},
      {"an empty slot takes the item", 0, 0, ItemRow(0), 31, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices.clear();
    // The storehouse is emptied before each case so that slot use depends only on the case.
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      ClearItem(&StorehouseItemNames[kPlayer].Names[s], &Storehouses[kPlayer].Slots[s]);
    // A full storehouse holds the ring in every used slot; otherwise only slot 0 holds it.
    for (int s = 0; s < (c.full ? kStorehouseUsedSlots : 1); s++) Store(kPlayer, s, 31);
    ClearItem(&DivisionItemNameSets[5].Names[0], &DivisionItemSets[5].Slots[0]);
    if (c.divisionItem > 0) Give(5, 0, c.divisionItem);
    Play(c.clicks);
    // UseDivisionItem returns 0 in each of these cases, whether or not the item moved.
    EXPECT_EQ(UseDivisionItem(5, 0), 0);
    EXPECT_EQ(DivisionItemSets[5].Slots[0].ItemId, c.slotAfter);
    if (c.slotAfter > 0) {
      EXPECT_STREQ(DivisionItemNameSets[5].Names[0].Text, ItemNames[c.slotAfter].Text);
    }
    // The removed item goes to the first free slot: slot 1 beside the ring.
    const int where = c.storedAfter == 30 && std::string(c.what) == "remove" ? 1 : 0;
    EXPECT_EQ(Storehouses[kPlayer].Slots[where].ItemId, c.storedAfter);
    EXPECT_EQ(notices.size(), c.notice != nullptr ? 1u : 0u);
    // The text is checked only when a notice is expected and one arrived, so a missing notice
    // fails only the count above.
    if (c.notice != nullptr && !notices.empty()) {
      EXPECT_EQ(notices[0], c.notice);
    }
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DivisionCommandsTest, ItemMenuOnTheMapOffersUseOnlyWhenUsable) {
  MakeCharacter(2, kPlayer, kHome);
  MakeDivision(5, {2});
  SendOut(5, 150);
  ArtDefinitions[50].Usage = 1;
  ArtDefinitions[50].Scope = 5;
  MakeItem(30, "Herb", 50, 1);
  RecountCountryResources(1);
  // Static so the captureless lambda given as the hook can write it.
  static int used = 0;
  used = 0;
  // The previous hook is kept and restored after the cases.
  auto* keep = UseArtOutsideBattleHook;
  UseArtOutsideBattleHook = [](int, int, int art, int, int, int) { used = art; };
  // The width of the send entry's text, which PopupEntry uses to find where the pop-up lies.
  const int width3 = MeasureTextWidth("倉庫に送る", 10, NormalFont);
  struct Case {
    const char* what;
    int phase, uses, entries, entry;
    int used, itemLeft, stored;
    const char* question;
  } cases[] = {
      // Usable: "使用", "倉庫に送る", "捨てる".
      {"use", 1, 1, 3, 0, 50, 30, 0, nullptr},
      {"send to the storehouse", 1, 1, 3, 1, 0, 0, 30, "このアイテムを倉庫に送りますか？"},
      // No "使用" in the strategy phase or without uses: the first entry sends.
      {"strategy phase", 0, 1, 2, 0, 0, 0, 30, "このアイテムを倉庫に送りますか？"},
      {"no uses left", 1, 0, 2, 0, 0, 0, 30, "このアイテムを倉庫に送りますか？"},
      {"throw away", 1, 0, 2, 1, 0, 0, 0, "捨ててもよろしいですか？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    questions.clear();
    used = 0;
    // Slot 0 is emptied each time, so a sent herb lands there.
    ClearItem(&StorehouseItemNames[kPlayer].Names[0], &Storehouses[kPlayer].Slots[0]);
    Give(5, 0, 30);
    DivisionItemSets[5].Slots[0].Uses = c.uses;
    ScenarioState.TurnPhase = c.phase;
    PlacePointer(400, 300);
    Play(PopupEntry(400, 300, c.entries, c.entry, width3));
    UseDivisionItem(5, 0);
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(DivisionItemSets[5].Slots[0].ItemId, c.itemLeft);
    EXPECT_EQ(Storehouses[kPlayer].Slots[0].ItemId, c.stored);
    if (c.question != nullptr) {
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0], c.question);
    }
    EXPECT_WORLD_VALID();
  }
  UseArtOutsideBattleHook = keep;
}

// With every used slot holding a herb, sending fails with 0 and the item stays in the division.
TEST_F(DivisionCommandsTest, SendingToAFullStorehouseKeepsTheItem) {
  MakeCharacter(2, kPlayer, kHome);
  MakeDivision(5, {2});
  RecountCountryResources(1);
  MakeItem(30, "Herb");
  Give(5, 4, 30);
  for (int s = 0; s < kStorehouseUsedSlots; s++) Store(kPlayer, s, 30);
  EXPECT_EQ(SendItemToStorehouse(5, 4), 0);
  EXPECT_EQ(DivisionItemSets[5].Slots[4].ItemId, 30);
  // Slot 57 is now the only free slot, so the sent herb must land there, and the division slot
  // gets item 0's template and name.
  ClearItem(&StorehouseItemNames[kPlayer].Names[57], &Storehouses[kPlayer].Slots[57]);
  EXPECT_EQ(SendItemToStorehouse(5, 4), 1);
  EXPECT_EQ(Storehouses[kPlayer].Slots[57].ItemId, 30);
  EXPECT_EQ(DivisionItemSets[5].Slots[4].ItemId, 0);
  EXPECT_STREQ(DivisionItemNameSets[5].Names[4].Text, ItemNames[0].Text);
  EXPECT_WORLD_VALID();
}

// ---------------------------------------------------------------- formation

TEST_F(DivisionCommandsTest, FormationCandidatesSovereignOnlyAsLeader) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCommon(20, 7);
  MakeCommon(21, 7);
  struct Case {
    const char* what;
    int members[5];
    int slot, candidate, greyed;
  } cases[] = {
      {"the sovereign as leader", {0}, 0, kSovereign, 0},
      {"the sovereign as member", {2}, 1, kSovereign, 1},
      {"chosen already", {2}, 1, 2, 1},
      {"a unique under a common leader", {20}, 1, 2, 1},
      {"a common under a common leader", {20}, 1, 21, 0},
      {"a common under a unique leader", {2}, 1, 21, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's five entries are copied in and any remaining members are zero, so only the listed
    // ones count as chosen.
    int members[kFormationMembers] = {};
    std::memcpy(members, c.members, sizeof c.members);
    EXPECT_EQ(IsFormationCandidateGreyed(members, c.slot, c.candidate), c.greyed);
  }
}

TEST_F(DivisionCommandsTest, FormationClosesAtOnceAtTheCap) {
  MakeCharacter(2, kPlayer, kHome);
  MakeDivision(5, {2});
  RecountCountryResources(1);
  // The cap is 1 and one division already exists, so choosing a leader closes the screen with the
  // notice.
  Countries[kPlayer].DivisionCap = 1;
  ASSERT_EQ(Countries[kPlayer].DivisionCount, 1);
  Play(Click(180, 25) + ListRow(0));
  RunDivisionFormationScreen();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "これ以上師団を作る事はできません。");
  // The only effect played is 0, not the 10 a created division plays.
  EXPECT_EQ(PlayedEffects(), std::vector<int>({0}));
  EXPECT_EQ(CharacterStates[kSovereign].Division, 0);
  EXPECT_WORLD_VALID();
}

TEST_F(DivisionCommandsTest, FormationScreenCreatesTheChosenDivision) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeItem(30, "Herb");
  MakeItem(31, "Ring");
  Store(kPlayer, 0, 30);
  Store(kPlayer, 1, 31);
  RecountCountryResources(1);
  // Candidates in id order: 1 (sovereign), 2, 3. Leader 1, member 2 in row
  // 1, then "解除" of row 0 empties both and "決定" does nothing; leader 2,
  // the sovereign refused for row 1, member 3; item row 0 takes the first
  // entry, row 1 cannot take the same slot and takes the other; "決定".
  const std::string leader = Click(180, 25);
  const std::string member1 = Click(180, 50);
  const std::string create = Click(40, 160);
  Play(leader + ListRow(0) + member1 + ListRow(1) + Click(220, 25) + create + leader + ListRow(1) +
       member1 + ListRow(0) + ListRow(2) + Click(300, 45) + ItemRow(0) + Click(300, 65) +
       ItemRow(0) + Click(300, 65) + ItemRow(1) + create);
  RunDivisionFormationScreen();
  const int d = CharacterStates[2].Division;
  ASSERT_GT(d, 0);
  EXPECT_EQ(Divisions[d].Members[0], 2);
  EXPECT_EQ(Divisions[d].Members[1], 3) << "row 1 was emptied with the leader";
  EXPECT_EQ(Divisions[d].Members[2], 0);
  EXPECT_EQ(CharacterStates[kSovereign].Division, 0);
  const int a = DivisionItemSets[d].Slots[0].ItemId, b = DivisionItemSets[d].Slots[1].ItemId;
  // The two item rows may come out in either order; each must hold one of the two items.
  EXPECT_TRUE((a == 30 && b == 31) || (a == 31 && b == 30)) << a << " " << b;
  // Both items left the storehouse, so both slots read id 0.
  EXPECT_EQ(Storehouses[kPlayer].Slots[0].ItemId + Storehouses[kPlayer].Slots[1].ItemId, 0);
  EXPECT_EQ(PlayedEffects().back(), 10) << "created without delegation";
  EXPECT_WORLD_VALID();
}

// A new division: member i in slot i at position i + 1, the leader at 1
// when he suits the front row (a sword), else at 6; all in his base.
TEST_F(DivisionCommandsTest, CreatedDivisionPlacesItsMembers) {
  // A type 1 item in slot 0 is what makes the leader fit for the front role.
  ItemDefinitions[40].Type = 1;
  for (int sword : {0, 1}) {
    SCOPED_TRACE(sword);
    // Ids 2..6 in the first pass and 12..16 in the second, so the passes do not overlap. The
    // second division takes record 2.
    const int first = 2 + 10 * sword;
    for (int c = first; c < first + 5; c++) MakeCharacter(c, kPlayer, kOther);
    CharacterEquipmentSets[first].Slots[0].ItemId = sword ? 40 : 0;
    ASSERT_EQ(IsFitForDivisionRole(first, kRoleFront), sword);
    RecountCountryResources(1);
    int members[kFormationMembers] = {first, first + 1, first + 2, first + 3, first + 4};
    int items[kFormationItems];
    // -1 marks an item row with no storehouse slot chosen.
    for (int& r : items) r = -1;
    const int d = CreateDivision(members, items);
    ASSERT_EQ(d, 1 + sword) << "the first free record";
    const int positions[5] = {sword ? 1 : 6, 2, 3, 4, 5};
    for (int i = 0; i < 5; i++) {
      const CharacterState& s = CharacterStates[first + i];
      EXPECT_EQ(Divisions[d].Members[i], first + i) << i;
      EXPECT_EQ(s.Division, d) << i;
      EXPECT_EQ(s.DivisionSlot, i) << i;
      EXPECT_EQ(s.Position, positions[i]) << i;
      EXPECT_EQ(s.Base, kOther) << i;
      EXPECT_EQ(s.Cell, 140) << i;
    }
    EXPECT_EQ(Divisions[d].Members[5], 0);
    EXPECT_EQ(Divisions[d].Country, kPlayer);
    EXPECT_EQ(Divisions[d].HomeBase, kOther);
    EXPECT_EQ(Divisions[d].Cell, 140);
    EXPECT_EQ(Divisions[d].Status, kDivisionInBase);
    EXPECT_EQ(Countries[kPlayer].DivisionCount, 1 + sword);
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DivisionCommandsTest, CreatingInADelegatedBaseIsSilent) {
  // A new leader is used each pass. Effect 10 plays only when the base has delegation 0.
  for (int delegation : {0, 1, 2}) {
    SCOPED_TRACE(delegation);
    const int leader = MakeCharacter(2 + delegation, kPlayer, kHome);
    Bases[kHome].Delegation = delegation;
    RecountCountryResources(1);
    ClearHeadlessSoundLog();
    int members[kFormationMembers] = {leader};
    int items[kFormationItems];
    for (int& r : items) r = -1;
    ASSERT_GT(CreateDivision(members, items), 0);
    EXPECT_EQ(PlayedEffects(), delegation == 0 ? std::vector<int>{10} : std::vector<int>{});
    EXPECT_WORLD_VALID();
  }
}

TEST_F(DivisionCommandsTest, AutomaticRowsSkipChosenSlots) {
  MakeItem(10, "Potion");
  MakeItem(27, "Hi-Potion");
  MakeItem(21, "Ether");
  MakeItem(19, "Antidote");
  MakeItem(20, "Restorative");
  MakeItem(55, "Sword");
  Store(kPlayer, 0, 10);
  Store(kPlayer, 1, 55);
  Store(kPlayer, 2, 27);
  Store(kPlayer, 3, 10);
  Store(kPlayer, 4, 21);
  Store(kPlayer, 5, 19);
  Store(kPlayer, 6, 20);
  // From nothing, rows 0 to 2 take slots 0, 2 and 3 (ids 10, 27, 10), row 3 takes slot 4 (id 21),
  // and rows 5 and 6 take slots 5 and 6. The sword's slot 1 is never taken, and rows 4 and 7 to 9
  // stay empty.
  struct Case {
    const char* what;
    int before[kFormationItems];
    int after[kFormationItems];
  } cases[] = {
      {"from nothing",
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       {0, 2, 3, 4, -1, 5, 6, -1, -1, -1}},
      // Slot 0 is taken by row 9; the row keeps it and rows 0..2 go on.
      {"a slot held by row 9",
       {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0},
       {2, 3, -1, 4, -1, 5, 6, -1, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int items[kFormationItems];
    std::memcpy(items, c.before, sizeof items);
    FillFormationItemRows(items);
    for (int r = 0; r < kFormationItems; r++) EXPECT_EQ(items[r], c.after[r]) << "row " << r;
  }
}

TEST_F(DivisionCommandsTest, AnItemRowCannotTakeAnotherRowsSlot) {
  MakeItem(30, "Herb");
  Store(kPlayer, 0, 30);
  Store(kPlayer, 1, 30);
  // Row 0 already holds slot 0, so the first listed herb is greyed for row 1.
  int items[kFormationItems] = {0, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Both herbs listed; the first (slot 0, row 0's) is greyed.
  Play(ItemRow(0));
  ChooseFormationItem(1, items);
  EXPECT_EQ(items[1], -1);
  Play(ItemRow(1));
  ChooseFormationItem(1, items);
  EXPECT_EQ(items[1], 1);
  // The button at (410, 25) takes row 0's slot away and leaves the row at -1.
  Play(Click(410, 25));
  ChooseFormationItem(0, items);
  EXPECT_EQ(items[0], -1) << "the remove button empties the row";
}

// ---------------------------------------------------------------- registered

TEST_F(DivisionCommandsTest, RegisteredCommonsComeBackAsDifferentCommons) {
  MakeCommon(20, 7);
  MakeCommon(21, 7);
  MakeCommon(22, 7);
  MakeCommon(23, 8);
  CharacterStates[22].Status = 4;  // recuperating: still taken
  SetFieldText(CommonTemplateNames[7].Text, sizeof CommonTemplateNames[7].Text, "Pike");
  int members[kFormationMembers] = {20, 21, 22};
  int items[kFormationItems];
  for (int& r : items) r = -1;
  // The record keeps type 7 in entry 0 and 3 in entry 5, for the three commons registered.
  RegisterFormation(members, items, 2);
  EXPECT_EQ(RegisteredFormations[2][0], 7);
  EXPECT_EQ(RegisteredFormations[2][5], 3);
  // All three of type 7 are free, so the same commons come back without a notice.
  ApplyRegisteredFormation(members, items, 2);
  EXPECT_EQ(members[0], 20);
  EXPECT_EQ(members[1], 21);
  EXPECT_EQ(members[2], 22);
  EXPECT_TRUE(notices.empty());
  // Common 21 joins a division: only two of the type are free.
  MakeDivision(9, {21});
  ApplyRegisteredFormation(members, items, 2);
  EXPECT_EQ(members[0], 20);
  EXPECT_EQ(members[1], 22);
  EXPECT_EQ(members[2], 0);
  ASSERT_EQ(notices.size(), 1u);
  // The notice quotes the type's name from CommonTemplateNames.
  EXPECT_EQ(notices[0], "師団員に設定可能なPikeがいません。");
}

TEST_F(DivisionCommandsTest, RegisteredUniquesAndItemsWithTheirNotices) {
  MakeCharacter(2, kPlayer, kHome);
  MakeCharacter(3, kPlayer, kHome);
  MakeCharacter(4, kPlayer, kHome);
  MakeCharacter(91, kRival, kForeign);
  MakeDivision(9, {4});
  CharacterStates[3].Status = 4;
  MakeItem(30, "Herb");
  MakeItem(31, "Ring");
  Store(kPlayer, 0, 31);
  Store(kPlayer, 1, 30);
  int32_t* r = RegisteredFormations[1];
  // 2 is free, 3 is recuperating, 4 belongs to division 9, 91 is the rival's, and 50000 is no
  // character of the player. Only 2 is kept, and each of the others gives one notice in order.
  const int32_t record[10] = {2, 3, 4, 91, 50000, 0, 0, 0, 0, 0};
  std::memcpy(r, record, sizeof record);
  // Two herbs but only one stored, then a ring. 0 and the values 99999 and -4 take nothing, and
  // only 99999 and -4 give the last notice.
  const int32_t itemRecord[10] = {30, 30, 31, 0, 99999, -4, 0, 0, 0, 0};
  std::memcpy(RegisteredFormationItems[1], itemRecord, sizeof itemRecord);
  // Every member and item row is prefilled with a nonzero value, so the checks show each entry is
  // overwritten.
  int members[kFormationMembers] = {9, 9, 9, 9, 9};
  int items[kFormationItems] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  ApplyRegisteredFormation(members, items, 1);
  EXPECT_EQ(members[0], 2);
  for (int i = 1; i < 5; i++) EXPECT_EQ(members[i], 0) << i;
  // Row 0 takes the herb in slot 1. Row 1 finds no second herb. Row 2 takes the ring in slot 0.
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], -1) << "one herb for two rows";
  EXPECT_EQ(items[2], 0);
  for (int k = 3; k < kFormationItems; k++) EXPECT_EQ(items[k], -1) << k;
  const std::vector<std::string> expected = {
      "C3は療養中のため設定できません。",
      "C4は他の師団員のため設定できません。",
      "C91は自勢力にいないため設定できません。",
      "登録キャラは自勢力にいないため設定できません。",
      "Herbが足りません。",
      "登録アイテムが足りません。",
  };
  EXPECT_EQ(notices, expected);
  // A slot never written clears the choice without notices.
  notices.clear();
  // Record 4 was never written, so applying it empties every row and gives no notice.
  ApplyRegisteredFormation(members, items, 4);
  for (int i = 0; i < 5; i++) EXPECT_EQ(members[i], 0);
  for (int k = 0; k < kFormationItems; k++) EXPECT_EQ(items[k], -1);
  EXPECT_TRUE(notices.empty());
}

// ---------------------------------------------------------------- moves

// "移動" of the command menu moves the division only in the strategy phase.
TEST_F(DivisionCommandsTest, MoveCommandOnlyInTheStrategyPhase) {
  for (int phase : {0, 1, 2}) {
    SCOPED_TRACE(phase);
    MakeCharacter(2, kPlayer, kHome);
    MakeDivision(5, {2});
    RecountCountryResources(1);
    ScenarioState.TurnPhase = phase;
    ClearHeadlessSoundLog();
    // "移動", the base table, its second row (base 2).
    Play(Click(745, 27) + "key C\nframes 2\n" + Click(100, 60));
    RunDivisionCommandMenu(5);
    EXPECT_EQ(Divisions[5].HomeBase, phase == 0 ? kOther : kHome);
    EXPECT_EQ(CharacterStates[2].Base, phase == 0 ? kOther : kHome);
    const std::vector<int> played = PlayedEffects();
    // Effect 14 is played once, and only when the move happens.
    EXPECT_EQ(std::count(played.begin(), played.end(), 14), phase == 0 ? 1 : 0);
    EXPECT_WORLD_VALID();
    // The division is moved back so that the next phase starts in the home base again.
    MoveDivisionToBase(5, kHome);
  }
}

// A member kept in slot 5 goes along with his division.
TEST_F(DivisionCommandsTest, MovingADivisionTakesEveryMemberSlot) {
  for (int c = 2; c <= 7; c++) MakeCharacter(c, kPlayer, kHome);
  MakeDivision(5, {2, 3, 4, 5, 6, 7});
  RecountCountryResources(1);
  // Six members fill slots 0 to 5, and each one must follow the division.
  MoveDivisionToBase(5, kOther);
  for (int slot = 0; slot < 6; slot++) {
    EXPECT_EQ(CharacterStates[2 + slot].Base, kOther) << slot;
    EXPECT_EQ(CharacterStates[2 + slot].Cell, 140) << slot;
  }
  // The per-base division counts move with the division.
  EXPECT_EQ(Bases[kHome].DivisionCount, 0);
  EXPECT_EQ(Bases[kOther].DivisionCount, 1);
  EXPECT_WORLD_VALID();
}

// The move screen takes up to 50 marked divisions: with 51 marked "決定"
// is grey; one unmarked, the 50 move.
TEST_F(DivisionCommandsTest, MoveScreenTakesAtMostFiftyMarks) {
  constexpr int kCount = 51;
  for (int i = 0; i < kCount; i++) {
    MakeCharacter(10 + i, kPlayer, kHome);
    MakeDivision(10 + i, {10 + i});
  }
  RecountCountryResources(1);
  std::string marks;
  // The first page of rows is marked, then the Right key turns the page and the rest are marked,
  // 51 in all.
  for (int r = 0; r < kListRowsPerPage; r++) marks += ListRow(r, 35);
  marks += "key Right\nframes 2\n";
  for (int r = 0; r < kCount - kListRowsPerPage; r++) marks += ListRow(r, 35);
  // The confirm button, clicked once with 51 marks and again after one unmark.
  const std::string confirm = Click(690, 575);
  // The last row unmarked again before the second "決定".
  Play(marks + confirm + ListRow(kCount - kListRowsPerPage - 1, 35) + confirm +
       "key C\nframes 2\n" + Click(100, 60));
  EXPECT_EQ(RunDivisionMoveScreen(0), kDivisionListConfirmed);
  int moved = 0;
  for (int i = 0; i < kCount; i++) moved += Divisions[10 + i].HomeBase == kOther;
  EXPECT_EQ(moved, 50);
  // The last division, unmarked, stays home.
  EXPECT_EQ(Divisions[10 + kCount - 1].HomeBase, kHome) << "the unmarked one (sorted last)";
  EXPECT_WORLD_VALID();
}

TEST_F(DivisionCommandsTest, MoveScreenMovesOnlyMarkedDivisionsStillStandingBy) {
  for (int c = 2; c <= 4; c++) MakeCharacter(c, kPlayer, kHome);
  MakeDivision(5, {2});
  MakeDivision(6, {3});
  MakeDivision(7, {4});
  RecountCountryResources(1);
  // Mark rows 0 and 2, confirm, then the base table's second row (base 2).
  Play(ListRow(0, 35) + ListRow(2, 35) + Click(690, 575) + "key C\nframes 2\n" + Click(100, 60));
  EXPECT_EQ(RunDivisionMoveScreen(0), kDivisionListConfirmed);
  EXPECT_EQ(Divisions[5].HomeBase, kOther);
  EXPECT_EQ(Divisions[6].HomeBase, kHome);
  EXPECT_EQ(Divisions[7].HomeBase, kOther);
  EXPECT_EQ(CharacterStates[4].Base, kOther);
  EXPECT_EQ(CharacterStates[4].Cell, Bases[kOther].Cell);
  EXPECT_EQ(PlayedEffects().back(), 14);
  EXPECT_WORLD_VALID();

  // A division that went out after it was marked stays where it is.
  ListEntry rows[4] = {};
  // Column 0 of a row is the division id and column 2 is its mark.
  rows[0][0] = 5;
  rows[0][2] = 1;
  rows[1][0] = 6;
  rows[1][2] = 1;
  // Division 6 goes onto the map after it was marked. MoveMarkedDivisions moves only 5 home and
  // leaves 6 on its cell with its status.
  SendOut(6, 150);
  RecountCountryResources(1);
  MoveMarkedDivisions(rows, kHome);
  EXPECT_EQ(Divisions[5].HomeBase, kHome);
  EXPECT_EQ(Divisions[6].Cell, 150);
  EXPECT_EQ(Divisions[6].Status, kDivisionOnMap);
  EXPECT_WORLD_VALID();
}

}  // namespace
