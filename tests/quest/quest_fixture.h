// A new quest on the generated data set: scenario 6's world as the title
// sets it up, then the quest mode's start.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/system_files.h"
#include "model/world_tables.h"
#include "quest/character_editor.h"
#include "quest/quest_tavern.h"
#include "quest/quest_town.h"
#include "roster/roster_rules.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_fixture.h"
#include "title/scenario_start.h"

class QuestTest : public UiTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(CopyGeneratedGameInto(folder_.string())) << "no generated data set";
    StartUi();
    notices_.clear();
    questions_.clear();
    NoticeHook = [](const char* text) { notices_.push_back(text); };
    AskYesNoHook = [](const char* text) {
      questions_.push_back(text);
      return answer_;
    };
    answer_ = 1;
    LoadMasterData();
    ResetWorldForTest();
    LoadMasterData();
    SystemRecord.InstallIdA = 4711;
    SystemRecord.InstallIdB = 815;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    AskYesNoHook = nullptr;
    ReleaseQuestTownBackdrops();
    ResetWorldForTest();
    SystemRecord = {};
    HeadlessTest::TearDown();
  }

  // Scenario 6's world as the title leaves it before scene 30.
  static void SetUpScenarioSix() {
    StartScenario(6, nullptr, 1);
    ScenarioState.PlayerCountry = 1;
    ScenarioState.TimeOfDay = 4;
    ScenarioState.ScenarioNumber = 6;
    ScenarioState.TurnPhase = 3;
    ScenarioState.QuestMode = 1;
  }
  // A new quest in the town (scene 31).
  static void StartNewQuest() {
    SetUpScenarioSix();
    SceneId = kSceneQuestStart;
    StartQuestMode();
  }

  // A character made the way the editor makes it, in the town and standing
  // by; in class cls (0: the editor's first class).
  static int MakeCreated(int cls = 0) {
    int bounds[kEditorBaseBounds];
    StartNewCharacter(kEditorWorkSlot, bounds);
    if (cls != 0) CharacterStates[kEditorWorkSlot].Class = cls;
    ApplyCreationChoices(kEditorWorkSlot, 0);
    const int id = PlaceCreatedCharacter(kEditorWorkSlot);
    DeleteCharacter(kEditorWorkSlot);
    return id;
  }
  // A guild party led by the character, at home in the town.
  static int MakeParty(int leader) {
    const int d = FindFreeDivisionSlot();
    Divisions[d].Members[0] = leader;
    Divisions[d].Country = kQuestGuild;
    Divisions[d].HomeBase = kQuestTownBase;
    Divisions[d].Cell = kQuestTownCell;
    Divisions[d].Status = kDivisionInBase;
    CharacterStates[leader].Division = d;
    CharacterStates[leader].DivisionSlot = 0;
    CharacterStates[leader].Position = 1;
    RecountCountryResources(1);
    return d;
  }

  static int PoolCount(int item) {
    int n = 0;
    for (int s = 0; s < kQuestShopSlots; s++) n += QuestShopItems[s].ItemId == item;
    return n;
  }
  static int PoolSize() { return kQuestShopSlots - PoolCount(0); }
  // A fresh copy of an item into the pool; its slot.
  static int AddToPool(int item) {
    ItemName name = ItemNames[item];
    return StoreItem(0, kStoreQuestPool, &name, &ItemTemplates[item]);
  }
  static int HasNotice(const std::string& sjis) {
    for (const std::string& n : notices_) {
      if (n == sjis) return 1;
    }
    return 0;
  }

  static inline std::vector<std::string> notices_;
  static inline std::vector<std::string> questions_;
  static inline int answer_ = 1;
};
