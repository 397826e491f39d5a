// The quest parties: the forming screen and its member list, forming,
// disbanding, the party command screen, the party change, the exploration
// start, the floor bands and the return to the town.
#include "quest/quest_party.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "dungeon/encounters.h"
#include "frame/transitions.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/exploration_state.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "quest/character_editor.h"
#include "quest/quest_return.h"
#include "quest/quest_tavern.h"
#include "roster/face_slots.h"
#include "roster/panels.h"
#include "roster/role_fitness.h"
#include "tests/quest/quest_fixture.h"
#include "tests/support/world_invariants.h"

namespace {

// Where the forming screen's elements stand (their text's middle).
constexpr int kChangeX = 185, kClearX = 225;
int RowClickY(int row) { return (row == 0 ? 20 : 25 + 20 * row) + 7; }
// Row i of the character list (from y 30) and of the division list (from 35).
int CharacterRowY(int i) { return 30 + 20 * i + 6; }
int DivisionRowY(int i) { return 35 + 20 * i + 6; }

class QuestPartyTest : public QuestTest {
 protected:
  void SetUp() override {
    QuestTest::SetUp();
    Settings.FadeOff = 0;
    Settings.MouseMoveOff = 0;
    StartNewQuest();
    Direct();
    DungeonLogSink = [](const char* line) { log_.push_back(line); };
    log_.clear();
  }
  void TearDown() override {
    DungeonLogSink = nullptr;
    QuestTest::TearDown();
  }

  // A party formed of the draft, made the operated one when there was none.
  static int Form(std::vector<int> members) {
    int draft[kPartyDraftEntries] = {};
    for (size_t i = 0; i < members.size(); i++) draft[i] = members[i];
    return CreateParty(draft);
  }
  // A screen's script; it must close the screen before it runs out.
  static void Run(const std::string& script) {
    QuitFlag = 0;
    SetHeadlessScript(Script("frames 2\n" + script));
    SetHeadlessKeepOpen(0);
  }
  // Frames without end for the transitions of calls made without a screen.
  static void Direct() {
    QuitFlag = 0;
    SetHeadlessScript({});
    SetHeadlessKeepOpen(1);
  }
  static std::string Click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nframes 2\n";
  }
  // A party put inside the cave on a floor and room, as a party change or a
  // load leaves it.
  static void PutInside(int party, int floor, int room) {
    Division& d = Divisions[party];
    d.Status = kDivisionInDungeon;
    d.Floor = floor;
    d.FloorCell = room;
    d.Cell = Bases[kQuestTownBase].Cell;
    for (int m : d.Members) {
      if (IsCharacterId(m)) CharacterStates[m].Status = 3;
    }
    RecountCountryResources(1);
  }
  static int CountCaveEncounters(int floor) {
    int n = 0;
    for (int r = 0; r <= kLastWanderingEncounter; r++) {
      const int32_t* w = DungeonEncounters[r].Words;
      n += w[kEncounterDungeon] == kQuestCave && (floor < 0 || w[kEncounterFloor] == floor);
    }
    return n;
  }

  static inline std::vector<std::string> log_;
};

// ---------------------------------------------------------------- forming

// Leader, then rows 2 and 4: the party keeps the empty slots between them.
TEST_F(QuestPartyTest, ADraftWithEmptyRowsFormsExactlyAsDrafted) {
  const int a = MakeCreated(18), b = MakeCreated(18), c = MakeCreated(18);
  ASSERT_TRUE(a > 0 && b > a && c > b);
  std::string s = Click(kChangeX, RowClickY(0)) + Click(100, CharacterRowY(0));
  s += Click(kChangeX, RowClickY(2)) + Click(100, CharacterRowY(1));
  s += Click(kChangeX, RowClickY(4)) + Click(100, CharacterRowY(2));
  s += Click(45, 162);  // "決定"
  Run(s);
  ASSERT_EQ(RunPartyFormation(), 1);
  const int party = ScenarioState.OperatedParty;
  ASSERT_TRUE(IsDivisionId(party)) << "the first party becomes the operated one unasked";
  EXPECT_TRUE(questions_.empty());
  const Division& d = Divisions[party];
  const int expected[6] = {a, 0, b, 0, c, 0};
  for (int slot = 0; slot < 6; slot++) EXPECT_EQ(d.Members[slot], expected[slot]) << slot;
  EXPECT_EQ(d.Status, kDivisionInBase);
  EXPECT_EQ(d.Country, kQuestGuild);
  EXPECT_EQ(d.HomeBase, kQuestTownBase);
  EXPECT_EQ(d.Cell, Bases[kQuestTownBase].Cell);
  EXPECT_EQ(CharacterStates[b].Position, 3);
  EXPECT_EQ(CharacterStates[c].Position, 5);
  EXPECT_EQ(CharacterStates[c].DivisionSlot, 4);
  const int leaderPlace = CharacterStates[a].Position;
  EXPECT_TRUE(leaderPlace == 1 || leaderPlace == 6) << leaderPlace;
  EXPECT_TRUE(FaceSlotLoaded[20] && FaceSlotLoaded[22] && FaceSlotLoaded[24]);
  EXPECT_FALSE(FaceSlotLoaded[21]);
  EXPECT_WORLD_VALID();

  // A second party asks before it becomes the operated one; no keeps the first.
  const int e = MakeCreated(18);
  answer_ = 0;
  const int second = Form({e});
  ASSERT_GT(second, party);
  EXPECT_EQ(questions_, (std::vector<std::string>{"現在の操作パーティをこのパーティにしますか？"}));
  EXPECT_EQ(ScenarioState.OperatedParty, party);
  EXPECT_WORLD_VALID();
}

// The leader's front-line fitness decides his place; the others keep slot + 1.
TEST_F(QuestPartyTest, TheLeaderStandsInFrontOnlyWhenFitForIt) {
  for (int cls : {1, 18, 30, 40}) {
    const int a = MakeCreated(cls), b = MakeCreated(18);
    ASSERT_TRUE(a > 0 && b > 0);
    const int party = Form({a, b});
    ASSERT_GT(party, 0);
    EXPECT_EQ(CharacterStates[a].Position, IsFitForDivisionRole(a, kRoleFront) ? 1 : 6) << cls;
    EXPECT_EQ(CharacterStates[b].Position, 2);
  }
  EXPECT_WORLD_VALID();
}

// Clearing the leader's row empties every row; a row below cannot be filled
// without a leader, and "決定" stays grey.
TEST_F(QuestPartyTest, ClearingTheLeaderRowEmptiesTheDraft) {
  const int a = MakeCreated(18), b = MakeCreated(18);
  ASSERT_TRUE(a > 0 && b > a);
  std::string s = Click(kChangeX, RowClickY(0)) + Click(100, CharacterRowY(0));
  s += Click(kChangeX, RowClickY(1)) + Click(100, CharacterRowY(1));
  s += Click(kClearX, RowClickY(0));
  s += Click(45, 162);                                                // grey "決定"
  s += Click(kChangeX, RowClickY(1)) + Click(100, CharacterRowY(1));  // grey "変更"
  s += Click(kChangeX, RowClickY(0)) + Click(100, CharacterRowY(1));  // b leads
  s += Click(45, 162);
  Run(s);
  ASSERT_EQ(RunPartyFormation(), 1);
  const Division& d = Divisions[ScenarioState.OperatedParty];
  EXPECT_EQ(d.Members[0], b);
  for (int slot = 1; slot < 6; slot++) EXPECT_EQ(d.Members[slot], 0) << slot;
  EXPECT_EQ(CharacterStates[a].Division, 0);
  EXPECT_WORLD_VALID();
}

// The list offers the guild's created characters standing by outside any
// party, drafted ones grey in the list of every row.
TEST_F(QuestPartyTest, ADraftedCharacterIsGreyInEveryRowsList) {
  const int a = MakeCreated(18), b = MakeCreated(18), inParty = MakeCreated(18),
            c = MakeCreated(18);
  ASSERT_TRUE(a > 0 && b > a && inParty > b && c > inParty);
  ASSERT_GT(Form({inParty}), 0);  // not listed
  const int away = MakeCreated(18);
  CharacterStates[away].Status = 3;  // not listed: inside the cave
  RecountCountryResources(1);
  for (int entry = 1; entry < kPartyDraftEntries; entry++) {
    int draft[kPartyDraftEntries] = {a, 0, 0, 0, 0};
    draft[entry == 1 ? 2 : 1] = b;
    // The list is a, b, c: the clicks on the grey a and b take nothing.
    Run(Click(100, CharacterRowY(0)) + Click(100, CharacterRowY(1)) + Click(100, CharacterRowY(2)));
    EXPECT_EQ(PickFormationMember(entry, draft), c) << entry;
    EXPECT_EQ(draft[entry], c);
  }
  // Leaving the list changes nothing.
  int draft[kPartyDraftEntries] = {a, 0, 0, 0, 0};
  Run("rclick 400 300\nframes 2\n");
  EXPECT_LE(PickFormationMember(2, draft), 0);
  EXPECT_EQ(draft[2], 0);
}

// No free division record: the notice when the screen opens and on "決定";
// no party is written, never into record 0.
TEST_F(QuestPartyTest, FormingWithNoFreeRecordShowsTheNoticeAndWritesNothing) {
  const int a = MakeCreated(18);
  ASSERT_GT(a, 0);
  std::vector<int> filled;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] != 0) continue;
    Divisions[d].Members[0] = -1;
    filled.push_back(d);
  }
  Run(Click(kChangeX, RowClickY(0)) + Click(100, CharacterRowY(0)) + Click(45, 162) +
      "rclick 400 300\nframes 2\n");
  EXPECT_EQ(RunPartyFormation(), 0);
  for (int d : filled) Divisions[d].Members[0] = 0;
  const std::string notice = "これ以上パーティを作る事はできません。";
  EXPECT_EQ(notices_, (std::vector<std::string>{notice, notice}));
  EXPECT_EQ(ScenarioState.OperatedParty, 0);
  EXPECT_EQ(CharacterStates[a].Division, 0);
  EXPECT_EQ(Divisions[0].Members[0], 0);
  EXPECT_WORLD_VALID();
}

// ---------------------------------------------------------------- disbanding

// Three items into exactly three free slots of 0..19 (slot 20 never counts);
// with two free slots the party stays as it was.
TEST_F(QuestPartyTest, DisbandingMovesTheItemsIntoFreeStoreSlotsOrIsRefused) {
  struct Case {
    std::vector<int> freeSlots;
    bool disbands;
  };
  const Case cases[] = {{{4, 11, 19}, true}, {{4, 11}, false}};
  for (const Case& k : cases) {
    const int a = MakeCreated(18), b = MakeCreated(18);
    const int party = Form({a, b});
    ASSERT_GT(party, 0);
    ScenarioState.OperatedParty = party;
    for (int s = 0; s < kStorehouseUsedSlots; s++) {
      ClearItem(&StorehouseItemNames[1].Names[s], &Storehouses[1].Slots[s]);
      if (s < kQuestStorehouseSlots) {
        StorehouseItemNames[1].Names[s] = ItemNames[10];
        Storehouses[1].Slots[s] = ItemTemplates[10];
      }
    }
    for (int s : k.freeSlots) ClearItem(&StorehouseItemNames[1].Names[s], &Storehouses[1].Slots[s]);
    const int partyItems[3][2] = {{1, 27}, {5, 21}, {9, 19}};  // slot, item
    for (const auto& p : partyItems) {
      DivisionItemNameSets[party].Names[p[0]] = ItemNames[p[1]];
      DivisionItemSets[party].Slots[p[0]] = ItemTemplates[p[1]];
    }
    notices_.clear();
    DisbandParty(party);
    if (k.disbands) {
      EXPECT_TRUE(notices_.empty());
      for (int i = 0; i < 3; i++) {
        const int slot = k.freeSlots[i];
        EXPECT_EQ(Storehouses[1].Slots[slot].ItemId, partyItems[i][1]) << slot;
        EXPECT_STREQ(StorehouseItemNames[1].Names[slot].Text, ItemNames[partyItems[i][1]].Text);
        EXPECT_EQ(DivisionItemSets[party].Slots[partyItems[i][0]].ItemId, 0);
      }
      EXPECT_EQ(Storehouses[1].Slots[20].ItemId, 0);
      EXPECT_EQ(Divisions[party].Members[0], 0);
      EXPECT_EQ(Divisions[party].Members[1], 0);
      EXPECT_EQ(CharacterStates[a].Division, 0);
      EXPECT_EQ(CharacterStates[b].DivisionSlot, 0);
      EXPECT_EQ(CharacterStates[b].Status, 1) << "the members stay in the town";
      EXPECT_EQ(ScenarioState.OperatedParty, 0);
    } else {
      EXPECT_EQ(notices_,
                (std::vector<std::string>{
                    "倉庫のアイテムがいっぱいです。パーティのアイテムを処分して下さい。"}));
      EXPECT_EQ(Divisions[party].Members[0], a);
      EXPECT_EQ(CharacterStates[b].Division, party);
      for (const auto& p : partyItems) EXPECT_EQ(DivisionItemSets[party].Slots[p[0]].ItemId, p[1]);
      EXPECT_EQ(Storehouses[1].Slots[4].ItemId, 0);
      EXPECT_EQ(ScenarioState.OperatedParty, party);
    }
    EXPECT_WORLD_VALID();
  }
}

// ---------------------------------------------------------------- command screen

// The quest's party screen has no member change, disband, remove or move
// commands; the strategy game's screen of the same division has them.
TEST_F(QuestPartyTest, ThePartyScreenShowsNoChangeDisbandOrRemoveButtons) {
  const int a = MakeCreated(18), b = MakeCreated(18);
  const int party = Form({a, b});
  ASSERT_GT(party, 0);
  // Text pixels in the column of "変更" and "解除" of the two member rows,
  // and in the "移動" box.
  auto inked = [](int x1, int x2, int y1, int y2) {
    int n = 0;
    for (int y = y1; y < y2; y++) {
      for (int x = x1; x < x2; x++) {
        const uint32_t p = ShownPixelAt(x, y);
        n += p != kFillColour && p != kFrameColour;
      }
    }
    return n;
  };
  // Pixels of the fill of the "移動" box (the town's backdrop lies there).
  auto boxed = [](int x1, int x2, int y1, int y2) {
    int n = 0;
    for (int y = y1; y < y2; y++) {
      for (int x = x1; x < x2; x++) {
        const uint32_t p = ShownPixelAt(x, y);
        n += p == kFillColour || p == kFrameColour;
      }
    }
    return n;
  };
  struct Case {
    int questMode, phase;
    bool commands;
  };
  for (const Case& k : {Case{1, 3, false}, Case{0, 0, true}}) {
    ScenarioState.QuestMode = k.questMode;
    ScenarioState.TurnPhase = k.phase;
    Run("move 300 40\nframes 3\nrclick 300 40\nframes 2\n");
    RunPartyCommandMenu(party);
    EXPECT_EQ(inked(437, 515, 42, 85) > 0, k.commands) << k.questMode;
    EXPECT_EQ(boxed(720, 790, 8, 18) > 0, k.commands) << "移動";
    // The battle control words and "隊列変更" stay.
    EXPECT_GT(inked(395, 425, 42, 85), 0);
    EXPECT_GT(inked(445, 510, 172, 186), 0);
  }
  ScenarioState.QuestMode = 1;
  ScenarioState.TurnPhase = 3;
  EXPECT_WORLD_VALID();
}

// ---------------------------------------------------------------- exploration

// Entry at the entrance: the cave's old encounters replaced, Rp 5 and 2 more
// for each member with skill 86, members inside, the town's base leading to
// the cave.
TEST_F(QuestPartyTest, ExplorationStartSetsRpByTheRecoverySkillAndRenewsTheEncounters) {
  for (int withSkill : {0, 1, 3}) {
    const int a = MakeCreated(18), b = MakeCreated(18), c = MakeCreated(18);
    const int members[3] = {a, b, c};
    for (int i = 0; i < withSkill; i++) CharacterProfiles[members[i]].EquippedSkills[5] = 86;
    const int party = Form({a, b, c});
    ASSERT_GT(party, 0);
    ScenarioState.OperatedParty = party;
    ClearEncounter(7);
    DungeonEncounters[7].Words[kEncounterDungeon] = kQuestCave;
    DungeonEncounters[7].Words[kEncounterFloor] = 3;
    DungeonEncounters[7].Words[kEncounterCell] = 999;  // a marker no placing writes
    ScenarioState.UnlimitedSteps = 0;
    StartPartyExploration(0);
    EXPECT_EQ(Divisions[party].Rp, 5 + 2 * withSkill);
    EXPECT_NE(DungeonEncounters[7].Words[kEncounterCell], 999);
    // The cave's monster table starts at floor 5.
    EXPECT_GT(CountCaveEncounters(5), 0);
    EXPECT_GT(CountCaveEncounters(19), 0);
    EXPECT_EQ(SceneId, kSceneDungeonEntry);
    EXPECT_EQ(Divisions[party].Status, kDivisionInDungeon);
    EXPECT_EQ(CharacterStates[c].Status, 3);
    EXPECT_EQ(Bases[kQuestTownBase].DungeonId, kQuestCave);
    EXPECT_EQ(ScenarioState.UnlimitedSteps, 1);
    EXPECT_WORLD_VALID();
    // Back out for the next case.
    ExplorationState[kExplorationExploringDivision] = party;
    ReturnPartyToTown();
    DisbandParty(party);
  }
}

// The dungeon entry puts a party from the town on the entrance (floor 19,
// room 90) and logs it; leaving logs the party back in the town.
TEST_F(QuestPartyTest, EntranceStartEntersOnTheEntranceAndLeavingLogsTheReturn) {
  const int a = MakeCreated(18);
  const int party = Form({a});
  StartPartyExploration(0);
  EnterDungeon();
  ASSERT_EQ(SceneId, kSceneDungeon);
  EXPECT_EQ(CurrentFloor, 19);
  EXPECT_EQ(Divisions[party].FloorCell, 90);
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_[0], "enter div=" + std::to_string(party) + " dungeon=90 floor=19 room=90");
  LeaveDungeon();
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(log_.back(), "leave div=" + std::to_string(party) + " status=1 cell=" +
                             std::to_string(Bases[kQuestTownBase].Cell) + " floor=0 room=0 turn=1");
  EXPECT_EQ(ScenarioState.UnlimitedSteps, 1);
  EXPECT_WORLD_VALID();
}

// "中継地点" is grey until a relay point is set (and while it names no room
// of a floor); lit, it plays sound 38 and lands on the relay room directly.
TEST_F(QuestPartyTest, TheRelayStartIsGreyWithoutARelayPointAndLandsOnItsRoom) {
  const int a = MakeCreated(18);
  const int party = Form({a});
  LoadSoundEffect(38);
  struct Case {
    int floor, room;
    bool lit;
  };
  for (const Case& k :
       {Case{0, 0, false}, Case{20, 5, false}, Case{7, 196, false}, Case{7, 50, true}}) {
    EventFlags[9] = k.floor;
    EventFlags[10] = k.room;
    SceneId = kSceneQuestTown;
    ClearHeadlessSoundLog();
    Run(Click(340, 395) + "frames 100\nrclick 400 300\nframes 2\n");
    RunExplorationStart();
    const std::vector<int> played = PlayedEffects();
    const bool rang = std::find(played.begin(), played.end(), 38) != played.end();
    EXPECT_EQ(rang, k.lit) << k.floor << " " << k.room;
    if (!k.lit) {
      EXPECT_EQ(SceneId, kSceneQuestTown);
      EXPECT_EQ(Divisions[party].Status, kDivisionInBase);
      continue;
    }
    EXPECT_EQ(SceneId, kSceneDungeon) << "the entry scene is skipped";
    EXPECT_EQ(BackgroundMode, kBackgroundDungeon);
    EXPECT_EQ(CurrentFloor, 7);
    EXPECT_EQ(Divisions[party].Floor, 7);
    EXPECT_EQ(Divisions[party].FloorCell, 50);
    EXPECT_EQ(ExploringDivision(), party);
    EXPECT_EQ(ExplorationState[kExplorationDungeonMapCell], Bases[kQuestTownBase].Cell);
    EXPECT_EQ(QuestTownBackdropLoaded[0], 0);
    EXPECT_EQ(MusicState.CurrentTrack, 12);
  }
  EXPECT_WORLD_VALID();
}

// Floor 5 -> 4 takes the 0-4 band's tile set and track, 4 -> 5 gives them
// back; stairs within a band reload nothing. Every third floor change renews
// the cave's encounters.
TEST_F(QuestPartyTest, FloorBandsChangeTileSetAndMusicAndEveryThirdChangeRenewsEncounters) {
  const int a = MakeCreated(18);
  const int party = Form({a});
  EventFlags[9] = 5;
  EventFlags[10] = 50;
  StartPartyExploration(1);
  ASSERT_EQ(SceneId, kSceneDungeon);
  ASSERT_EQ(MusicState.CurrentTrack, 12);
  struct Step {
    int floor;
    bool reloads;
    int track;
    bool renews;
  };
  const Step steps[] = {{4, true, 14, false},  {5, true, 12, false},  {6, false, 12, true},
                        {7, false, 12, false}, {9, false, 12, false}, {10, true, 11, true},
                        {9, true, 12, false}};
  for (const Step& k : steps) {
    ReleaseDungeonTileset();  // a reload shows as a tile set loaded again
    ClearEncounter(7);
    DungeonEncounters[7].Words[kEncounterDungeon] = kQuestCave;
    DungeonEncounters[7].Words[kEncounterCell] = 999;
    CurrentFloor = Divisions[party].Floor = k.floor;
    UpdateDungeonFloorMusic();
    EXPECT_EQ(DungeonTilesetLoaded == 1, k.reloads) << k.floor;
    EXPECT_EQ(MusicState.CurrentTrack, k.track) << k.floor;
    EXPECT_EQ(DungeonEncounters[7].Words[kEncounterCell] != 999, k.renews) << k.floor;
    if (k.renews) {
      EXPECT_GT(CountCaveEncounters(5) * CountCaveEncounters(19), 0);
    }
  }
  EXPECT_WORLD_VALID();
}

// ---------------------------------------------------------------- return

// A wiped-out party comes back healed but costs the guild its gold and the
// operated party; a party standing keeps both.
TEST_F(QuestPartyTest, ReturnHealsTheMembersAndAWipedOutPartyCostsTheGold) {
  for (bool wiped : {true, false}) {
    const int a = MakeCreated(18), b = MakeCreated(18);
    const int party = Form({a, b});
    ScenarioState.OperatedParty = party;
    Countries[1].Fund = 5000;
    StartPartyExploration(0);
    EnterDungeon();
    ASSERT_EQ(SceneId, kSceneDungeon);
    for (int m : {a, b}) {
      CharacterStates[m].Hp = wiped ? 0 : 1;
      CharacterStates[m].Ap = 0;
      CharacterStates[m].Life = 0;
    }
    LeaveDungeon();
    EXPECT_EQ(Countries[1].Fund, wiped ? 0 : 5000);
    EXPECT_EQ(ScenarioState.OperatedParty, wiped ? 0 : party);
    for (int m : {a, b}) {
      EXPECT_EQ(CharacterStates[m].Hp, CharacterStates[m].MaxHp);
      EXPECT_EQ(CharacterStates[m].Ap, CharacterStates[m].MaxAp);
      EXPECT_EQ(CharacterStates[m].Life, 2);
      EXPECT_EQ(CharacterStates[m].Status, 1);
    }
    const Division& d = Divisions[party];
    EXPECT_EQ(d.Status, kDivisionInBase);
    EXPECT_EQ(d.Cell, Bases[kQuestTownBase].Cell);
    EXPECT_EQ(d.HomeBase, kQuestTownBase);
    EXPECT_EQ(d.Floor, 0);
    EXPECT_EQ(SceneId, kSceneQuestTown);
    EXPECT_EQ(BackgroundMode, kBackgroundQuestTown);
    EXPECT_EQ(DungeonTilesetLoaded, 0);
    EXPECT_EQ(QuestTownBackdropLoaded[0], 1);
    EXPECT_EQ(ScenarioState.InDungeon, 0);
    EXPECT_EQ(ExploringDivision(), 0);
    EXPECT_WORLD_VALID();
  }
}

// ---------------------------------------------------------------- party change

// Town to town reloads the member cards only; town to a party inside shows
// the dungeon at its floor and room; back to a party in the town.
TEST_F(QuestPartyTest, PartyChangeFollowsThePartyWithATransitionOnlyWhenThePlaceChanges) {
  const int a = MakeCreated(18), b = MakeCreated(18), c = MakeCreated(18);
  const int first = Form({a}), second = Form({b}), inside = Form({c});
  ASSERT_TRUE(first > 0 && second > first && inside > second);
  ScenarioState.OperatedParty = first;
  PutInside(inside, 12, 61);

  // The list leaves out the operated party and puts parties inside first:
  // inside, second.
  TransitionKind = -1;
  Run(Click(100, DivisionRowY(1)) + "frames 100\n");
  ChangeOperatedParty();
  EXPECT_EQ(ScenarioState.OperatedParty, second);
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(TransitionKind, -1) << "no transition between two parties in the town";

  Run(Click(100, DivisionRowY(0)) + "frames 100\n");
  ChangeOperatedParty();
  ASSERT_EQ(ScenarioState.OperatedParty, inside);
  EXPECT_NE(TransitionKind, -1);
  EXPECT_EQ(SceneId, kSceneDungeon);
  EXPECT_EQ(BackgroundMode, kBackgroundDungeon);
  EXPECT_EQ(CurrentFloor, 12);
  EXPECT_EQ(ExploringDivision(), inside);
  EXPECT_EQ(ScenarioState.UnlimitedSteps, 1);
  EXPECT_EQ(MusicState.CurrentTrack, 11);
  const int32_t camera[2] = {DungeonCamera[0], DungeonCamera[1]};
  CenterDungeonCamera(61);
  EXPECT_EQ(DungeonCamera[0], camera[0]);
  EXPECT_EQ(DungeonCamera[1], camera[1]);
  EXPECT_EQ(QuestTownBackdropLoaded[0], 0);

  // Leaving the list changes nothing.
  Run("rclick 400 300\nframes 2\n");
  ChangeOperatedParty();
  EXPECT_EQ(ScenarioState.OperatedParty, inside);
  EXPECT_EQ(SceneId, kSceneDungeon);

  // Back to the town: the party inside stays where it was.
  Run(Click(100, DivisionRowY(0)) + "frames 100\n");
  ChangeOperatedParty();
  EXPECT_EQ(SceneId, kSceneQuestTown);
  EXPECT_EQ(ScenarioState.InDungeon, 0);
  EXPECT_EQ(DungeonTilesetLoaded, 0);
  EXPECT_EQ(QuestTownBackdropLoaded[0], 1);
  EXPECT_EQ(Divisions[inside].Status, kDivisionInDungeon);
  EXPECT_EQ(Divisions[inside].FloorCell, 61);
  EXPECT_WORLD_VALID();
}

}  // namespace
