// The new country of registered characters, driven by scripted clicks over
// scenario 5's preview on the generated data set.
#include "title/new_country.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "frame/settings.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/map_files.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "tests/frame/ui_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"
#include "title/scenario_select.h"
#include "title/title_scene.h"

namespace {

// Clicks of the screen and the list: the five places, "決定", list rows.
std::string Place(int k) {
  const int y[] = {20, 45, 65, 85, 105};
  return "click 30 " + std::to_string(y[k - 1] + 6) + "\nframes 2\n";
}
const std::string kDecide = "click 30 166\nframes 2\n";
std::string Row(int i) { return "click 40 " + std::to_string(36 + 20 * i) + "\nframes 2\n"; }
const std::string kCancel = "rclick 400 300\nframes 2\n";
const std::string kYes = "key Enter\nframes 2\n";

class NewCountryTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CopyGeneratedGameInto(folder_.string()), 1) << "the data set could not be generated";
  }

  // Scenario 5's preview with entries 200, 201 of this installation and 202
  // of another one; the unowned base to found on.
  int Prepare(const std::string& script) {
    SetHeadlessScript(Script(script + "frames 5\n"));
    StartUi(0);
    ResetWorldForTest();
    LoadMasterData();
    LoadMapFiles(1);
    LoadScenarioPreview(5);
    SystemRecord.InstallIdA = 111;
    SystemRecord.InstallIdB = 222;
    for (int i = 0; i < 3; ++i) {
      const int e = kFirstRegisteredEntry + i;
      int source = 100;
      for (int found = 0; source < kFirstRegisteredEntry; ++source) {
        if (RegistryProfiles[source].PersonalId > 0 && found++ == i) break;
      }
      RegistryNames[e] = RegistryNames[source];
      RegistryProfiles[e] = RegistryProfiles[source];
      RegistryProfiles[e].Kind = 2;
      RegistryProfiles[e].CreatorInstallIdA = i == 2 ? 999 : 111;
      RegistryProfiles[e].CreatorInstallIdB = 222;
    }
    for (int b = 1; b < kBaseRows; ++b) {
      if (Bases[b].Cell > 0 && IsFoundableBase(b)) return b;
    }
    return 0;
  }

  TitleChoice choice_{};
};

TEST_F(NewCountryTest, Choices) {
  struct Case {
    const char* name;
    std::string script;
    int answer;
    int members[5];
  };
  const Case cases[] = {
      {"sovereign alone", Place(1) + Row(0) + kDecide + kYes, 1, {200, 0, 0, 0, 0}},
      {"sovereign and a follower",
       Place(1) + Row(1) + Place(3) + Row(0) + kDecide + kYes,
       1,
       {201, 0, 200, 0, 0}},
      // Row 0 is the sovereign already and row 2 another installation's:
      // clicks on them leave the list open; the cancel empties the place.
      {"taken and foreign entries greyed",
       Place(1) + Row(0) + Place(2) + Row(0) + Row(2) + kCancel + kDecide + kYes,
       1,
       {200, 0, 0, 0, 0}},
      {"emptied sovereign greys decide",
       Place(1) + Row(0) + Place(1) + kCancel + kDecide + kYes + kCancel,
       0,
       {0, 0, 0, 0, 0}},
      {"no to the question stays",
       Place(1) + Row(0) + kDecide + "key Space\nframes 2\n" + kCancel,
       0,
       {0, 0, 0, 0, 0}},
      {"right click goes back", Place(1) + Row(0) + kCancel, 0, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShutdownPlatform();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    const int base = Prepare(c.script);
    ASSERT_NE(base, 0);
    choice_ = TitleChoice{};
    EXPECT_EQ(RunNewCountryScreen(&choice_, base), c.answer);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(choice_.NewCountry.Members[k], c.members[k]) << k;
    EXPECT_EQ(choice_.NewCountry.HomeBase, c.answer ? base : 0);
    EXPECT_EQ(choice_.NewCountry.Country, c.answer ? 100 : 0);
    EXPECT_EQ(Bases[base].Owner, c.answer ? 100 : 0);
    for (int w = 1900; w <= kMaxCharacterId; ++w) ASSERT_EQ(CharacterStates[w].Status, 0) << w;
    // A confirmed base is the new country's until the scenario start makes it.
    if (c.answer == 0) {
      EXPECT_WORLD_VALID();
    }
  }
}

TEST_F(NewCountryTest, OwnedBaseOpensNothing) {
  const int free = Prepare("");
  ASSERT_NE(free, 0);
  int owned = 0;
  for (int b = 1; b < kBaseRows && owned == 0; ++b) {
    if (Bases[b].Cell > 0 && Bases[b].Owner > 0) owned = b;
  }
  ASSERT_NE(owned, 0);
  const int frames = GetHeadlessFrameCount();
  for (int base : {owned, 0, -3, kBaseRows + 5}) {
    choice_.NewCountry.Members[0] = 7;
    EXPECT_EQ(RunNewCountryScreen(&choice_, base), 0) << base;
    EXPECT_EQ(choice_.NewCountry.Members[0], 0);
  }
  EXPECT_EQ(GetHeadlessFrameCount(), frames);
  EXPECT_NE(Bases[owned].Owner, 100);
}

TEST_F(NewCountryTest, NoRegisteredCharactersLeavesDecideGreyed) {
  const int base = Prepare(Place(1) + Row(0) + kCancel + kDecide + kYes + kCancel);
  for (int e = kFirstRegisteredEntry; e <= kLastRegisteredEntry; ++e) RegistryProfiles[e] = {};
  EXPECT_EQ(RunNewCountryScreen(&choice_, base), 0);
  EXPECT_EQ(Bases[base].Owner, 0);
}

// The list prices an entry at its Cost x 10; one past the int32 range (a
// class's cost factor read from a file at its top) is priced at the top
// and, sorted by cost, comes first.
TEST_F(NewCountryTest, PriceOutOfRangeSortsFirstByCost) {
  const std::string kSortByCost = "click 700 16\nframes 2\n";
  const int base = Prepare(Place(1) + kSortByCost + Row(0) + kDecide + kYes);
  ASSERT_NE(base, 0);
  const int cheap = kFirstRegisteredEntry, dear = kFirstRegisteredEntry + 1;
  const CharacterProfile& c = RegistryProfiles[cheap];
  const int cheapClass = c.RegisteredClass > 0 ? c.RegisteredClass : c.StartClass;
  const int dearClass = cheapClass == 1 ? 2 : 1;
  ASSERT_TRUE(IsClassId(dearClass));
  RegistryProfiles[dear].RegisteredClass = dearClass;
  const int32_t kept = ClassDefinitions[dearClass].CostFactor;
  ClassDefinitions[dearClass].CostFactor = INT32_MAX;
  EXPECT_EQ(RunNewCountryScreen(&choice_, base), 1);
  ClassDefinitions[dearClass].CostFactor = kept;
  EXPECT_EQ(choice_.NewCountry.Members[0], dear);
}

}  // namespace
