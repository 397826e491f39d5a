#include "model/system_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/save_files.h"
#include "tests/frame/frame_fixture.h"
#include "tests/model/save_world_support.h"
#include "tests/support/world_invariants.h"

namespace {

class SystemFilesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartHeadless(1);
    SaveNotices.clear();
    NoticeHook = CaptureSaveNotice;
    ResetWorldForTest();
    for (int e = 0; e < kRegistryClearedRows; e++) ResetRegistryRow(e);
    std::memset(ObtainedItemFlags, 0, sizeof ObtainedItemFlags);
    ScenarioState = {};
    ScenarioState.PlayerCountry = 1;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    ZeroSavedTables();
    HeadlessTest::TearDown();
  }

  // A registered character made by this install at a given moment.
  void MakeRegistered(int entry, int personalId, int creatorA, int creatorB, int second) {
    CharacterProfile& p = RegistryProfiles[entry];
    p.PersonalId = personalId;
    p.Kind = 2;
    p.CreatorInstallIdA = creatorA;
    p.CreatorInstallIdB = creatorB;
    const int32_t at[6] = {2024, 5, 1, 10, 30, second};
    std::memcpy(p.CreatedAt, at, sizeof at);
    SetName(RegistryNames[entry].Text, 32, "レイア");
    SetName(RegistryLineSets[entry].Lines[2].Text, 64, "任せて！");
    RegistrySkillSets[entry].Acquired[17] = 1;
    RegistryEquipmentSets[entry].Slots[0].ItemId = 33;
    SetName(RegistryEquipmentNameSets[entry].Names[0].Text, 32, "樫の杖");
    RegistryGrowthPointSets[entry].Points[4] = 2500;
    RegistrySkillPointSets[entry].Points[17] = 1500;
    RegistryLineFlagSets[entry].Flags[2] = 1;
  }
  void PutItem(Storehouse& store, StorehouseItemNameSet& names, int slot, int item, int granted,
               const char* name) {
    store.Slots[slot].ItemId = item;
    store.Slots[slot].At = item * 2;
    store.Slots[slot].Granted = granted;
    SetName(names.Names[slot].Text, 32, name);
  }
};

// Slot n lives in chadata\cha<NN> with two digits; the ten files round-trip.
TEST_F(SystemFilesTest, RegistrySlotFoldersAndRoundTrip) {
  char path[64];
  BuildRegistryFilePath(path, 9, 0);
  EXPECT_STREQ(path, "chadata\\cha09\\cha00.dat");
  BuildRegistryFilePath(path, 10, 9);
  EXPECT_STREQ(path, "chadata\\cha10\\cha09.dat");
  BuildRegistryFilePath(path, 80, 3);
  EXPECT_STREQ(path, "chadata\\cha80\\cha03.dat");

  MakeRegistered(209, 55, 4711, 815, 7);  // slot 10
  ASSERT_EQ(WriteRegisteredCharacter(10, RegistryRecordsOf(209)), 10);
  const int sizes[10] = {32, 2048, 128, 328, 1008, 384, 1536, 432, 88, 1008};
  for (int f = 0; f < 10; f++) {
    char name[16];
    std::snprintf(name, sizeof name, "cha%02d.dat", f);
    EXPECT_EQ(std::filesystem::file_size(folder_ / "chadata" / "cha10" / name),
              static_cast<uintmax_t>(sizes[f]))
        << name;
  }
  CharacterProfile written = RegistryProfiles[209];
  ResetRegistryRow(209);
  ASSERT_EQ(ReadRegisteredCharacter(10, RegistryRecordsOf(209)), 10);
  EXPECT_EQ(std::memcmp(&RegistryProfiles[209], &written, sizeof written), 0);
  EXPECT_EQ(RegistryEquipmentSets[209].Slots[0].ItemId, 33);
  EXPECT_EQ(RegistrySkillPointSets[209].Points[17], 1500);
  EXPECT_STREQ(RegistryNames[209].Text, "レイア");
  // Out-of-range slots touch nothing.
  EXPECT_EQ(WriteRegisteredCharacter(0, RegistryRecordsOf(209)), 0);
  EXPECT_EQ(WriteRegisteredCharacter(81, RegistryRecordsOf(209)), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "chadata" / "cha81"));
}

// The start-up load reads all 80 slots and keeps the lower of two entries
// holding the same character (creator id B does not count).
TEST_F(SystemFilesTest, LoadRemovesDuplicateRegisteredCharacters) {
  MakeRegistered(202, 55, 4711, 815, 7);
  MakeRegistered(206, 55, 4711, 999, 7);  // same but for creator id B
  MakeRegistered(207, 55, 4711, 815, 8);  // created a second later: another character
  MakeRegistered(279, 55, 4711, 815, 7);  // the last slot
  for (int e : {202, 206, 207, 279}) WriteRegisteredCharacter(e - 199, RegistryRecordsOf(e));
  for (int e = 0; e < kRegistryClearedRows; e++) ResetRegistryRow(e);

  LoadSystemRecords();
  EXPECT_EQ(RegistryProfiles[202].PersonalId, 55);
  EXPECT_EQ(RegistryProfiles[206].PersonalId, 0);
  EXPECT_EQ(RegistryProfiles[207].PersonalId, 55);
  EXPECT_EQ(RegistryProfiles[279].PersonalId, 0);
  EXPECT_EQ(RegistryEquipmentSets[206].Slots[0].ItemId, 0);
  EXPECT_EQ(RegistryEquipmentSets[202].Slots[0].ItemId, 33);
  EXPECT_WORLD_VALID();
}

// Install ids are drawn only while 0, and reach the file with the next save.
TEST_F(SystemFilesTest, InstallIdsDrawnOnceAndKept) {
  SeedRandomUpTo(7);
  SystemRecord = {};
  LoadSystemRecords();
  EXPECT_TRUE(HasSaveNotice("sy00.datがありません"));
  EXPECT_TRUE(HasSaveNotice("sy01.datがありません"));
  int a = SystemRecord.InstallIdA, b = SystemRecord.InstallIdB;
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  SystemRecord.TotalWins = 12;
  ObtainedItemFlags[40] = 1;
  ASSERT_EQ(SaveSystemRecords(), 1);

  SystemRecord = {};
  ObtainedItemFlags[40] = 0;
  SaveNotices.clear();
  SeedRandomUpTo(99);
  LoadSystemRecords();
  EXPECT_TRUE(SaveNotices.empty());
  EXPECT_EQ(SystemRecord.InstallIdA, a);
  EXPECT_EQ(SystemRecord.InstallIdB, b);
  EXPECT_EQ(SystemRecord.TotalWins, 12);
  EXPECT_EQ(ObtainedItemFlags[40], 1);

  // A quit writes nothing.
  std::filesystem::remove_all(folder_ / "savedata");
  QuitFlag = 1;
  EXPECT_EQ(SaveSystemRecords(), 0);
  SaveRegistryAndCarryOver();
  QuitFlag = 0;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "savedata"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "chadata"));
}

// A system file that is empty, short or all zeros is damaged: it is told,
// and the install takes the ids of the saves it finds, so the campaign
// slots and the quest save written before stay its own and loadable.
TEST_F(SystemFilesTest, DamagedSystemFileIsToldAndKeepsTheSaves) {
  struct Case {
    const char* Name;
    long Bytes;  // sy00.dat cut to this many zero bytes; -1 removed
    const char* Notice;
  } cases[] = {
      {"empty", 0, "sy00.datが壊れています"},
      {"short", 40, "sy00.datが壊れています"},
      {"zeroed", sizeof(struct SystemRecord), "sy00.datが壊れています"},
      {"missing", -1, "sy00.datがありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(folder_ / "savedata");
    BuildSavedWorld();
    SystemRecord = {};
    SystemRecord.InstallIdA = 4711;
    SystemRecord.InstallIdB = 815;
    FillSlotHeader();
    ASSERT_EQ(WriteSlotTables(3), 1);
    ASSERT_EQ(WriteQuestSlotTables(), 1);
    SystemRecord.QuestSaveExists = 1;
    ASSERT_EQ(SaveSystemRecords(), 1);
    const auto sy00 = folder_ / "savedata" / "save7" / "sy00.dat";
    if (c.Bytes < 0) {
      std::filesystem::remove(sy00);
    } else {
      { std::ofstream(sy00, std::ios::binary | std::ios::trunc); }
      std::filesystem::resize_file(sy00, static_cast<uintmax_t>(c.Bytes));
    }

    SystemRecord = {};
    SaveNotices.clear();
    SeedRandomUpTo(7);
    LoadSystemRecords();
    EXPECT_TRUE(HasSaveNotice(c.Notice));
    EXPECT_EQ(SystemRecord.InstallIdA, 4711);
    EXPECT_EQ(SystemRecord.InstallIdB, 815);
    EXPECT_EQ(SystemRecord.QuestSaveExists, 1);
    // The next save writes the same ids: nothing is lost.
    ASSERT_EQ(SaveSystemRecords(), 1);
    EXPECT_TRUE(IsCampaignSlotValid(3));
    EXPECT_TRUE(IsQuestSlotValid());
  }
}

// Registry, carry-over and catalogue files shorter than their records are
// told by name and read not at all: never half a character or a storehouse.
TEST_F(SystemFilesTest, ShortRegistryAndCarryOverFilesAreToldAndNotRead) {
  MakeRegistered(204, 31, 4711, 815, 9);
  PutItem(Storehouses[1], StorehouseItemNames[1], 0, 21, 0, "銀の槍");
  PutItem(Storehouses[kReserveStorehouse], StorehouseItemNames[kReserveStorehouse], 0, 61, 0,
          "霊木の弓");
  for (int m = 1; m <= kMaterialCount; m++) MaterialStocks[1].Amounts[m] = 100 + m;
  SaveRegistryAndCarryOver();
  ASSERT_EQ(SaveSystemRecords(), 1);
  struct Case {
    const char* File;  // under the game folder
    const char* Notice;
  } cases[] = {
      {"chadata/cha05/cha03.dat", "chadata\\cha05\\cha03.datが壊れています"},
      {"chadata/cha05/cha00.dat", "chadata\\cha05\\cha00.datが壊れています"},
      {"savedata/save7/sa01.dat", "sa01.datが壊れています"},
      {"savedata/save7/sa00.dat", "sa00.datが壊れています"},
      {"savedata/save7/sa02.dat", "sa02.datが壊れています"},
      {"savedata/save7/sa04.dat", "sa04.datが壊れています"},
      {"savedata/save7/sy01.dat", "sy01.datが壊れています"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const auto path = folder_ / c.File;
    std::vector<char> whole(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(whole.data(), whole.size());
    std::filesystem::resize_file(path, whole.size() - 1);

    ResetWorldForTest();
    for (int e = 0; e < kRegistryClearedRows; e++) ResetRegistryRow(e);
    std::memset(ObtainedItemFlags, 0, sizeof ObtainedItemFlags);
    SaveNotices.clear();
    LoadSystemRecords();
    LoadCarryOver(1, 3, &StorehouseItemNames[3], &Storehouses[3], &MaterialStocks[3],
                  &StorehouseItemNames[kReserveStorehouse], &Storehouses[kReserveStorehouse]);
    EXPECT_TRUE(HasSaveNotice(c.Notice));
    const std::string file = c.File;
    const bool registry = file.find("chadata") == 0;
    // The slot with the short file stays empty; the others are read.
    EXPECT_EQ(RegistryProfiles[204].PersonalId, registry ? 0 : 31);
    EXPECT_STREQ(RegistryNames[204].Text, registry ? kDashes8 : "レイア");
    const bool store =
        file.find("sa00") != std::string::npos || file.find("sa01") != std::string::npos;
    EXPECT_EQ(Storehouses[3].Slots[0].ItemId, store ? 0 : 21);
    EXPECT_EQ(MaterialStocks[3].Amounts[20], file.find("sa02") != std::string::npos ? 0 : 120);
    EXPECT_EQ(Storehouses[kReserveStorehouse].Slots[0].ItemId,
              file.find("sa04") != std::string::npos ? 0 : 61);

    std::ofstream(path, std::ios::binary | std::ios::trunc).write(whole.data(), whole.size());
  }
}

// The ending saves the player's storehouse without granted items, his
// materials and the reserve; the next game takes the storehouse, the rare
// materials and the reserve, and gets 5 more of materials 1..9.
TEST_F(SystemFilesTest, CarryOverRoundTrip) {
  PutItem(Storehouses[1], StorehouseItemNames[1], 0, 21, 0, "銀の槍");
  PutItem(Storehouses[1], StorehouseItemNames[1], 1, 11, 1, "王家の剣");  // granted
  PutItem(Storehouses[1], StorehouseItemNames[1], 2, 44, 0, "革の盾");
  PutItem(Storehouses[kReserveStorehouse], StorehouseItemNames[kReserveStorehouse], 0, 61, 0,
          "霊木の弓");
  PutItem(Storehouses[kReserveStorehouse], StorehouseItemNames[kReserveStorehouse], 1, 62, 1,
          "貸与品");
  for (int m = 1; m <= kMaterialCount; m++) MaterialStocks[1].Amounts[m] = 100 + m;
  // Names past slot 99 are left alone by resets; keep them terminated as a game would.
  for (int row : {1, kReserveStorehouse}) {
    for (ItemName& n : StorehouseItemNames[row].Names) TerminateField(n.Text, sizeof n.Text);
  }
  SaveRegistryAndCarryOver();
  EXPECT_EQ(Storehouses[1].Slots[1].ItemId, 0);  // emptied in the live table too
  EXPECT_EQ(Storehouses[kReserveStorehouse].Slots[1].ItemId, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "chadata" / "cha80" / "cha09.dat"));
  EXPECT_EQ(std::filesystem::file_size(folder_ / "savedata" / "save7" / "sa01.dat"), 13056u);
  Storehouse savedStore = Storehouses[1];
  Storehouse savedReserve = Storehouses[kReserveStorehouse];

  // A new game of scenario 1 with country 3 as the player's: its starter
  // stock keeps slots 0 and 2, the carried items fill the free slots in order.
  ResetWorldForTest();
  for (int m = 1; m <= kMaterialCount; m++) MaterialStocks[3].Amounts[m] = m;
  PutItem(Storehouses[3], StorehouseItemNames[3], 0, 30, 0, "木の杖");
  PutItem(Storehouses[3], StorehouseItemNames[3], 2, 31, 0, "石の斧");
  LoadCarryOver(1, 3, &StorehouseItemNames[3], &Storehouses[3], &MaterialStocks[3],
                &StorehouseItemNames[kReserveStorehouse], &Storehouses[kReserveStorehouse]);
  struct Slot {
    int slot, item;
    const ItemRecord* carried;
    const char* name;
  } slots[] = {
      {0, 30, nullptr, "木の杖"}, {1, 21, &savedStore.Slots[0], "銀の槍"},
      {2, 31, nullptr, "石の斧"}, {3, 44, &savedStore.Slots[2], "革の盾"},
      {4, 0, nullptr, nullptr},
  };
  for (const Slot& e : slots) {
    EXPECT_EQ(Storehouses[3].Slots[e.slot].ItemId, e.item) << "slot " << e.slot;
    if (e.name != nullptr) {
      EXPECT_STREQ(StorehouseItemNames[3].Names[e.slot].Text, e.name) << "slot " << e.slot;
    }
    if (e.carried != nullptr) {
      EXPECT_EQ(std::memcmp(&Storehouses[3].Slots[e.slot], e.carried, sizeof *e.carried), 0)
          << "slot " << e.slot;
    }
  }
  EXPECT_EQ(std::memcmp(&Storehouses[kReserveStorehouse], &savedReserve, sizeof savedReserve), 0);
  for (int m = 1; m <= kMaterialCount; m++) {
    int expected = m <= 9 ? m + 5 : (m <= 14 ? m : 100 + m);
    EXPECT_EQ(MaterialStocks[3].Amounts[m], expected) << "material " << m;
  }
  EXPECT_WORLD_VALID();
}

// Without carry-over files the storehouse stays and materials 1..9 still
// get 5; scenarios 2 and 3 grant their items once.
TEST_F(SystemFilesTest, CarryOverGrantsByScenario) {
  struct Case {
    int Scenario, Country, OwnedElsewhere, ExpectedItem;
  } cases[] = {
      {1, 1, 0, 0},   {2, 1, 0, 11}, {2, 5, 0, 11}, {3, 1, 0, 11},
      {3, 3, 0, 113}, {3, 1, 1, 0},  {3, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scenario " + std::to_string(c.Scenario) + " country " +
                 std::to_string(c.Country));
    ResetWorldForTest();
    for (int item : {11, 113}) {
      ItemTemplates[item].ItemId = item;
      SetName(ItemNames[item].Text, 32, "王家の剣");
    }
    MaterialStocks[c.Country].Amounts[2] = 7;
    MaterialStocks[c.Country].Amounts[16] = 3;
    if (c.OwnedElsewhere) PutItem(Storehouses[9], StorehouseItemNames[9], 0, 11, 0, "王家の剣");
    LoadCarryOver(c.Scenario, c.Country, &StorehouseItemNames[c.Country], &Storehouses[c.Country],
                  &MaterialStocks[c.Country], &StorehouseItemNames[kReserveStorehouse],
                  &Storehouses[kReserveStorehouse]);
    EXPECT_EQ(MaterialStocks[c.Country].Amounts[2], 12);
    EXPECT_EQ(MaterialStocks[c.Country].Amounts[16], 3);
    EXPECT_EQ(Storehouses[c.Country].Slots[0].ItemId, c.ExpectedItem);
    EXPECT_EQ(Storehouses[c.Country].Slots[0].Granted, c.ExpectedItem > 0 ? 1 : 0);
    EXPECT_EQ(Storehouses[c.Country].Slots[1].ItemId, 0);
  }
}

// Scenario 3's bonus item is one of a kind: a copy in the starter stock, or
// one carried over, keeps the grant away, wherever in the storehouse it lies.
TEST_F(SystemFilesTest, CarryOverBonusIsTestedAgainstStarterAndCarriedItems) {
  struct Case {
    const char* name;
    int starterSlot;  // -1 none: where the starter stock holds item 113
    int carried;      // 1: the carried storehouse holds one more 113
    int copies;
  } cases[] = {
      {"neither", -1, 0, 1},
      {"starter stock", 0, 0, 1},
      {"starter stock, late slot", 40, 0, 1},
      {"carried", -1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorldForTest();
    std::filesystem::remove_all(folder_ / "savedata");
    ItemTemplates[113].ItemId = 113;
    SetName(ItemNames[113].Text, 32, "竜の盾");
    // The last ending carried an axe, and in one case the shield.
    ScenarioState.PlayerCountry = 1;
    PutItem(Storehouses[1], StorehouseItemNames[1], 5, 31, 0, "石の斧");
    if (c.carried) PutItem(Storehouses[1], StorehouseItemNames[1], 6, 113, 0, "竜の盾");
    SaveRegistryAndCarryOver();
    ResetWorldForTest();
    ItemTemplates[113].ItemId = 113;
    SetName(ItemNames[113].Text, 32, "竜の盾");
    PutItem(Storehouses[3], StorehouseItemNames[3], 1, 30, 0, "木の杖");
    if (c.starterSlot >= 0)
      PutItem(Storehouses[3], StorehouseItemNames[3], c.starterSlot, 113, 0, "竜の盾");
    LoadCarryOver(3, 3, &StorehouseItemNames[3], &Storehouses[3], &MaterialStocks[3],
                  &StorehouseItemNames[kReserveStorehouse], &Storehouses[kReserveStorehouse]);
    int copies = 0, granted = 0;
    for (int s = 0; s < kStorehouseUsedSlots; s++) {
      if (Storehouses[3].Slots[s].ItemId != 113) continue;
      copies++;
      granted += Storehouses[3].Slots[s].Granted;
    }
    EXPECT_EQ(copies, c.copies);
    EXPECT_EQ(granted, c.starterSlot < 0 && !c.carried ? 1 : 0);
    EXPECT_EQ(Storehouses[3].Slots[1].ItemId, 30);
    int axes = 0;
    for (int s = 0; s < kStorehouseUsedSlots; s++) axes += Storehouses[3].Slots[s].ItemId == 31;
    EXPECT_EQ(axes, 1);
    EXPECT_WORLD_VALID();
  }
}

// Only the player's country is catalogued: worn slots 0..3, division items
// and the storehouse; ids out of range are skipped.
TEST_F(SystemFilesTest, RecordObtainedItemsMarksPlayersHoldings) {
  CharacterProfiles[4].PersonalId = 4;
  CharacterStates[4].Status = 1;
  CharacterStates[4].Country = 1;
  CharacterEquipmentSets[4].Slots[3].ItemId = 30;
  CharacterEquipmentSets[4].Slots[4].ItemId = 31;  // carried, not worn
  CharacterStates[5].Status = 1;
  CharacterStates[5].Country = 2;
  CharacterEquipmentSets[5].Slots[0].ItemId = 32;  // another country's
  Divisions[7].Country = 1;
  DivisionItemSets[7].Slots[9].ItemId = 33;
  Storehouses[1].Slots[99].ItemId = 34;
  Storehouses[1].Slots[0].ItemId = 700;  // out of range
  Storehouses[2].Slots[0].ItemId = 35;

  RecordObtainedItems(2);  // not the player's
  EXPECT_EQ(ObtainedItemFlags[35], 0);
  RecordObtainedItems(1);
  EXPECT_EQ(ObtainedItemFlags[30], 1);
  EXPECT_EQ(ObtainedItemFlags[31], 0);
  EXPECT_EQ(ObtainedItemFlags[32], 0);
  EXPECT_EQ(ObtainedItemFlags[33], 1);
  EXPECT_EQ(ObtainedItemFlags[34], 1);
  EXPECT_EQ(ObtainedItemFlags[35], 0);
}

}  // namespace
