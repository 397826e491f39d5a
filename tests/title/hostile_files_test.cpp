// Damaged files of the generated data set, each one word at an int32 limit,
// loaded as the game loads them; then the rules that compute with that word
// run. In the sanitizer build a value that overflows stops the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "battle/art_rules.h"
#include "battle/battle_flow.h"
#include "dungeon/dungeon_view.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/map_files.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "strategy/shops.h"
#include "tests/battle/auto_battle_world.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/generated_game.h"
#include "tests/support/world_invariants.h"
#include "title/scenario_start.h"

namespace {

constexpr int kCell = 4321;        // an inner cell of the map
constexpr int kFaceCharacter = 1;  // a character of scenario 1
constexpr int kHandsItem = 10;
constexpr int kPlainArt = 14;       // the weapon attack of every fighter
constexpr int kSwordItem = 1;       // a sword of the data set
constexpr int kBodyArmourItem = 6;  // a light body armour of the data set
constexpr int kShieldItem = 13;     // a shield of the data set
constexpr int kProfileBytes = 328;
constexpr int kFaceWord = 8 * 4;  // a profile's FaceNumber
constexpr long kKarmaWord = offsetof(CharacterProfile, Karma);
// Words of an item's template.
constexpr long kExKindWord = 6 * 4;  // ExKind, ExHit, ExAmount
constexpr long kBonusWord = 9 * 4;   // Hp .. Com
constexpr long kGrowthCountWord = 18 * 4;
constexpr long kGrowthPointsWord = 25 * 4;

// One damaged word: a file of the game folder, byte offset and value.
struct Damage {
  const char* Path;  // relative, '/' separators
  long Offset;
  int32_t Value;
  int Count = 1;   // words written
  int Stride = 0;  // bytes between them
};

struct HostileCase {
  const char* Name;
  std::vector<Damage> Damages;
  std::function<void()> Check;  // after the load: run the rule and look
};

class HostileFilesTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    folder_ =
        (std::filesystem::temp_directory_path() / ("tarnveil-hostile-" + std::to_string(getpid())))
            .string();
    if (!CopyGeneratedGameInto(folder_)) {
      std::filesystem::remove_all(folder_);
      folder_.clear();
    }
  }
  static void TearDownTestSuite() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  void SetUp() override {
    ASSERT_FALSE(folder_.empty()) << "no generated data set";
    ShutdownPlatform();
    UseHeadlessBackend();
    ResetHeadlessBackend();
    ResetFrameGlobals();
    SetHeadlessKeepOpen(1);
    SetGameFolder(folder_.c_str());
    ASSERT_EQ(StartPlatform(), 0);
    FixRandomSeeds(7);
    QuitFlag = 0;
  }
  void TearDown() override {
    for (auto& [path, bytes] : saved_) {
      std::ofstream out(folder_ + "/" + path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ShutdownPlatform();
    SetGameFolder("");
    QuitFlag = 0;
  }

  void Apply(const Damage& d) {
    const std::string full = folder_ + "/" + d.Path;
    if (saved_.find(d.Path) == saved_.end()) {
      std::ifstream in(full, std::ios::binary);
      saved_[d.Path].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      // A large file of the copy is a hard link into the shared data set:
      // damage a file of its own.
      in.close();
      std::filesystem::remove(full);
      std::ofstream out(full, std::ios::binary);
      out.write(saved_[d.Path].data(), static_cast<std::streamsize>(saved_[d.Path].size()));
    }
    std::fstream f(full, std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(f.good()) << full;
    for (int n = 0; n < d.Count; n++) {
      f.seekp(d.Offset + static_cast<long>(n) * d.Stride);
      f.write(reinterpret_cast<const char*>(&d.Value), 4);
    }
  }

  std::map<std::string, std::vector<char>> saved_;
  static std::string folder_;
};

std::string HostileFilesTest::folder_;

// The new game of scenario 1 for country 1, as the title starts it.
void StartNewGame() {
  ClearMasterTables();
  ClearWorldTables();
  LoadMasterData();
  ASSERT_EQ(StartScenario(1, nullptr, 1), 1);
  ASSERT_EQ(QuitFlag, 0);
}

// Every division with a leader drawn on the map and as an icon; the count.
int DrawEveryDivision() {
  CenterMapOnCell(kCell);
  DrawFlatMap();
  int drawn = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (!IsCharacterId(Divisions[d].Members[0])) continue;
    DrawDivisionIcon(d, 100, 100, 1.0);
    drawn++;
  }
  return drawn;
}

// The faces of characters 1..1999 in a save's profile file (a file of the
// save's own): odd rows at the low limit, even rows at the high one.
void WriteFaceLimits(const std::string& path) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  ASSERT_TRUE(f.good()) << path;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const int32_t face = id % 2 ? INT32_MIN : INT32_MAX;
    f.seekp(static_cast<long>(id) * kProfileBytes + kFaceWord);
    f.write(reinterpret_cast<const char*>(&face), 4);
  }
}

void ExpectNoFaceOutOfTheSheets() {
  EXPECT_EQ(CharacterProfiles[1].FaceNumber, 0);
  EXPECT_EQ(CharacterProfiles[2].FaceNumber, 0);
  for (int id = 1; id <= kMaxCharacterId; id++) {
    ASSERT_GE(CharacterProfiles[id].FaceNumber, 0) << id;
    ASSERT_LE(CharacterProfiles[id].FaceNumber, 100) << id;
  }
}

// The files of a save folder removed (later cases start without saves).
void RemoveSaveFiles(int index) {
  char path[64];
  BuildSlotFilePath(path, index, "adata00");
  const std::filesystem::path folder = std::filesystem::path(GameFilePath(path)).parent_path();
  for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove(e);
}

// One fighter of the loaded data set a side, each with the item (and the
// second one), in an automatic field battle; the first side is the player's,
// so the battle counts in the system record. `ready` runs before the battle.
void FightLoadedBattle(int item, int second = 0, const std::function<void()>& ready = {}) {
  using namespace auto_battle;
  ClearWorldTables();
  ResetBattleRecords();
  ScenarioState.PlayerCountry = kCountryA;
  ScenarioState.ScenarioNumber = 1;
  MakeCountry(kCountryA, 100);
  MakeCountry(kCountryB, 102);
  // Operation mode 1 with a low recovery tendency: the AI weighs its Hp.
  const FighterPlan plan{150, 12, 8, 12, 10, 1, 50, 10, 20, item, second, 0, 0};
  int a[1] = {10}, b[1] = {20};
  MakeFighter(a[0], kCountryA, plan);
  MakeFighter(b[0], kCountryB, plan);
  Countries[kCountryA].Sovereign = a[0];
  Countries[kCountryB].Sovereign = b[0];
  MakeDivision(kDivisionA, kCountryA, a, 1, kCellA, {});
  MakeDivision(kDivisionB, kCountryB, b, 1, kCellB, {});
  RecountCountryResources(1);
  CurrentCountry = kCountryA;
  if (ready) ready();
  RunBattle(kDivisionA, kDivisionB, 0, 1, 0, 1);
  EXPECT_GT(BattleState.Round, 0);
}

// The loaded scenario's map and divisions drawn, then a battle with the item.
void DrawMapThenFight(int item) {
  EXPECT_GT(DrawEveryDivision(), 0);
  FightLoadedBattle(item);
}

// sy00.dat's play counts brought into range (clears as given), then a
// battle of the player's country, a win and a defeat counted on top.
void ExpectPlayCountsCountOn(int32_t clears) {
  StartNewGame();
  EXPECT_EQ(SystemRecord.TotalWins, 9999999);
  EXPECT_EQ(SystemRecord.TotalDefeats, 9999999);
  EXPECT_EQ(SystemRecord.TotalClears, clears);
  EXPECT_EQ(SystemRecord.TotalBattles, 9999999);
  DrawMapThenFight(kSwordItem);
  EXPECT_EQ(SystemRecord.TotalBattles, 10000000);
  // A win and a defeat of the player's country counted.
  AwardVictory(auto_battle::kDivisionA, auto_battle::kDivisionB);
  AwardVictory(auto_battle::kDivisionB, auto_battle::kDivisionA);
  EXPECT_GE(SystemRecord.TotalWins, 10000000);
  EXPECT_LE(SystemRecord.TotalWins, 10000001);
  EXPECT_GE(SystemRecord.TotalDefeats, 10000000);
  EXPECT_LE(SystemRecord.TotalDefeats, 10000001);
}

// The battle's two fighters end with Hp within their range.
void ExpectFightersHpInRange() {
  for (int id : {10, 20}) {
    EXPECT_GE(CharacterStates[id].Hp, 0) << id;
    EXPECT_LE(CharacterStates[id].Hp, CharacterStates[id].MaxHp) << id;
  }
}

// The sword's added condition of the kind, its chance and value words at
// the top: the battle's hits roll it and work out its value.
HostileCase WeaponConditionAtTheTop(const char* name, int32_t kind) {
  return {name,
          {{"data/da01/ddata02.dat", kSwordItem * 128L + kExKindWord, kind},
           {"data/da01/ddata02.dat", kSwordItem * 128L + kExKindWord + 4, INT32_MAX, 2, 4}},
          [kind] {
            StartNewGame();
            EXPECT_EQ(ItemTemplates[kSwordItem].ExKind, kind);
            DrawMapThenFight(kSwordItem);
            ExpectFightersHpInRange();
          }};
}

void ExpectCellAtItsIndex(int cell) {
  EXPECT_EQ(MapCells[cell].X, 32 * (cell % kMapColumns));
  EXPECT_EQ(MapCells[cell].Y, 32 * (cell / kMapColumns));
}

std::vector<HostileCase> Cases() {
  return {
      {"ScenarioMapCellX",
       {{"sdata/sdata1/smdata00.dat", kCell * 128L + 4, INT32_MIN}},
       [] {
         StartNewGame();
         CenterMapOnCell(kCell);
         ExpectCellAtItsIndex(kCell);
       }},
      {"SavedCellTableDrawn",
       {},
       [] {
         StartNewGame();
         // What a save's cell table brings: the load's check, then a frame.
         MapCells[kCell].X = INT32_MIN;
         MapCells[kCell].Y = INT32_MAX;
         CheckWorldTableIds();
         ExpectCellAtItsIndex(kCell);
         CenterMapOnCell(kCell);
         DrawFlatMap();
       }},
      {"ScenarioTechPoints",
       {{"sdata/sdata1/ssdata01.dat", 1 * 128L + 80, INT32_MAX, 5, 4}},
       [] {
         StartNewGame();
         EXPECT_EQ(Countries[1].TechPoints[0], 99000);
         EXPECT_EQ(Countries[1].TechPoints[4], 99000);
       }},
      {"ScenarioBaseTechBonus",
       {{"sdata/sdata1/smdata03.dat", 128L + 40, INT32_MAX, 5 * kMaxBaseId, 4}},
       [] {
         StartNewGame();
         RestockShops();
       }},
      {"ItemLevelAtTheLimit",
       {{"data/da01/ddata03.dat", 1 * 128L + 32, INT32_MIN, 499, 128}},
       [] {
         StartNewGame();
         RestockShops();
       }},
      {"ItemHandsAtTheLimit",
       {{"data/da01/ddata03.dat", kHandsItem * 128L + 88, INT32_MAX}},
       [] {
         StartNewGame();
         EXPECT_EQ(ItemDefinitions[kHandsItem].Hands, 3);
         ItemRecord* slots = CharacterEquipmentSets[kFaceCharacter].Slots;
         for (int s = 0; s < 3; s++) slots[s] = ItemTemplates[kHandsItem];
         ResolveEquipConflicts(kFaceCharacter, 0);
       }},
      {"ScenarioFaceColour",
       {{"sdata/sdata1/skdata05.dat", kFaceCharacter * 432L, INT32_MAX, 3, 4},
        {"sdata/sdata1/skdata05.dat", kFaceCharacter * 432L + 12, 1}},
       [] {
         StartNewGame();
         EXPECT_EQ(CharacterFacePalettes[kFaceCharacter].Entries[0].Red, 255);
         LoadCharacterFace(kFaceCharacter, 50, 0);
         FreeFaceSlot(50);
       }},
      {"RegistryFaceColour",
       {},
       [] {
         // A registered character's palette file, all colours at the low limit.
         std::vector<int32_t> palette(432 / 4, INT32_MIN);
         std::filesystem::create_directories(GameFilePath("chadata\\cha01"));
         std::ofstream(GameFilePath("chadata\\cha01\\cha07.dat"), std::ios::binary)
             .write(reinterpret_cast<const char*>(palette.data()), 432);
         StartNewGame();
         std::filesystem::remove_all(GameFilePath("chadata\\cha01"));
         EXPECT_EQ(RegistryFacePalettes[200].Entries[0].Red, 0);
         EXPECT_EQ(RegistryFacePalettes[200].Entries[15].Blue, 0);
         CharacterFacePalettes[kFaceCharacter] = RegistryFacePalettes[200];
         LoadCharacterFace(kFaceCharacter, 50, 0);
         FreeFaceSlot(50);
       }},
      {"SystemPlayTimeAtTheLimit",
       {{"savedata/save7/sy00.dat", 0, 0x2468},
        {"savedata/save7/sy00.dat", 36, 0x1357},
        {"savedata/save7/sy00.dat", 4, INT32_MAX, 2, 4}},
       [] {
         StartNewGame();
         // A minute of play passes on the play clock.
         PlayClock.Seconds = 59;
         PlayClock.LastSecond = -1;
         TickClocks();
         EXPECT_GE(SystemRecord.TotalMinutes, 0);
         EXPECT_LT(SystemRecord.TotalMinutes, 60);
         EXPECT_GE(SystemRecord.TotalHours, 0);
         EXPECT_LE(SystemRecord.TotalHours, 999);
       }},
      {"ArtApCostAtTheLimits",
       {{"data/da01/cdata02.dat", kPlainArt * 248L + 16, INT32_MAX},
        {"data/da01/cdata02.dat", (kPlainArt + 1) * 248L + 16, INT32_MIN}},
       [] {
         StartNewGame();
         // A cost that cannot be scaled stays at its limit, never wraps;
         // a negative one costs nothing.
         EXPECT_EQ(ComputeArtApCost(kFaceCharacter, kPlainArt), INT32_MAX);
         EXPECT_EQ(ComputeArtApCost(kFaceCharacter, kPlainArt + 1), 0);
       }},
      {"ArmourWordTimesItsWeight",
       // Df and Wt of a body armour and a shield, worn together.
       {{"data/da01/ddata02.dat", kBodyArmourItem * 128L + 8, INT32_MAX, 2, 4},
        {"data/da01/ddata02.dat", kShieldItem * 128L + 8, INT32_MAX, 2, 4}},
       [] {
         StartNewGame();
         ASSERT_EQ(ItemDefinitions[kBodyArmourItem].Type, 10);
         ASSERT_EQ(ItemDefinitions[kShieldItem].Type, 11);
         ItemRecord* slots = CharacterEquipmentSets[kFaceCharacter].Slots;
         for (int s = 0; s < kCharacterUsedItemSlots; s++) slots[s] = ItemRecord{};
         slots[1] = ItemTemplates[kBodyArmourItem];
         slots[2] = ItemTemplates[kShieldItem];
         EXPECT_EQ(SumArmour(kFaceCharacter, 0), INT32_MAX);
         EXPECT_EQ(ComputeEquipmentLoad(kFaceCharacter), INT32_MAX);
       }},
      {"ClassDefaultFaceAtTheLimit",
       {{"data/da01/edata02.dat", 168L, INT32_MIN, 199, 168},
        {"data/da01/edata02.dat", 168L + 4, INT32_MAX, 199, 168}},
       [] {
         StartNewGame();
         EXPECT_EQ(ClassDefinitions[1].DefaultFaces[0], 0);
         EXPECT_EQ(ClassDefinitions[1].DefaultFaces[1], 0);
         // Every leader without a face of its own takes its class's.
         int drawn = 0;
         for (int d = 1; d <= kMaxDivisionId; d++) {
           const int leader = Divisions[d].Members[0];
           if (!IsCharacterId(leader)) continue;
           CharacterProfiles[leader].FaceNumber = 0;
           DrawDivisionIcon(d, 100, 100, 1.0);
           drawn++;
         }
         EXPECT_GT(drawn, 0);
       }},
      {"PlayCountsAtTheLimits",
       {{"savedata/save7/sy00.dat", 0, 0x2468},
        {"savedata/save7/sy00.dat", 12, INT32_MAX, 2, 4},  // wins, defeats
        {"savedata/save7/sy00.dat", 20, INT32_MIN},        // clears
        {"savedata/save7/sy00.dat", 24, INT32_MAX}},       // battles
       [] { ExpectPlayCountsCountOn(0); }},
      {"PlayCountsAllAtTheTop",
       {{"savedata/save7/sy00.dat", 0, 0x2468},
        {"savedata/save7/sy00.dat", 12, INT32_MAX, 4, 4}},  // wins, defeats, clears, battles
       [] { ExpectPlayCountsCountOn(9999999); }},
      {"ArtDelayAtTheLimit",
       {{"data/da01/cdata02.dat", 248L + 26 * 4, INT32_MIN, 349, 248}},
       [] {
         StartNewGame();
         EXPECT_EQ(ArtDefinitions[kPlainArt].Delay, -999);
         // Every art of the battle, the weapon attack first, is one of them.
         DrawMapThenFight(kSwordItem);
       }},
      {"ItemHpAtTheLimit",
       {{"data/da01/ddata02.dat", kSwordItem * 128L + 9 * 4, INT32_MAX}},
       [] {
         StartNewGame();
         DrawMapThenFight(kSwordItem);
         EXPECT_EQ(CharacterStates[10].MaxHp, 999999);
         EXPECT_LE(CharacterStates[10].Hp, 999999);
       }},
      {"ItemTemplateWordsAtTheTop",
       // Every stat word of the sword's template: At, Df, Wt and Hp .. Com.
       {{"data/da01/ddata02.dat", kSwordItem * 128L + 4, INT32_MAX, 3, 4},
        {"data/da01/ddata02.dat", kSwordItem * 128L + 9 * 4, INT32_MAX, 8, 4}},
       [] {
         StartNewGame();
         DrawMapThenFight(kSwordItem);
         EXPECT_EQ(CharacterStates[10].MaxHp, 999999);
         EXPECT_EQ(CharacterStates[10].MaxAp, 999999);
         EXPECT_LE(CharacterStates[20].Hp, 999999);
       }},
      {"ItemGrowthAtTheTop",
       // The sword's GrowthCount and GrowthPoints: each blow it strikes adds points.
       {{"data/da01/ddata02.dat", kSwordItem * 128L + 18 * 4, INT32_MAX},
        {"data/da01/ddata02.dat", kSwordItem * 128L + 25 * 4, INT32_MAX}},
       [] {
         StartNewGame();
         DrawMapThenFight(kSwordItem);
         // Points past the sword's growth mark: a winner's sword grows and
         // starts again from none; none wraps below zero.
         int grown = 0;
         for (int id : {10, 20}) {
           const ItemRecord& sword = CharacterEquipmentSets[id].Slots[0];
           EXPECT_GE(sword.GrowthPoints, 0) << id;
           if (sword.GrowthPoints == 0 && sword.GrowthCount == INT32_MAX - 5) grown++;
         }
         EXPECT_GT(grown, 0);
       }},
      {"KarmaAtTheLimits",
       // Odd characters at the low limit, even ones at the high one.
       {{"sdata/sdata1/skdata01.dat", kProfileBytes + kKarmaWord, INT32_MIN, 1000,
         2 * kProfileBytes},
        {"sdata/sdata1/skdata01.dat", 2 * kProfileBytes + kKarmaWord, INT32_MAX, 999,
         2 * kProfileBytes}},
       [] {
         StartNewGame();
         EXPECT_EQ(CharacterProfiles[1].Karma, 0);
         EXPECT_EQ(CharacterProfiles[2].Karma, 100);
         for (int id = 1; id <= kMaxCharacterId; id++) {
           ASSERT_GE(CharacterProfiles[id].Karma, 0) << id;
           ASSERT_LE(CharacterProfiles[id].Karma, 100) << id;
         }
         // Fighters with the loaded karmas: every blow weighs them.
         const int32_t low = CharacterProfiles[1].Karma, high = CharacterProfiles[2].Karma;
         EXPECT_GT(DrawEveryDivision(), 0);
         FightLoadedBattle(kSwordItem, 0, [low, high] {
           CharacterProfiles[10].Karma = high;
           CharacterProfiles[20].Karma = low;
         });
       }},
      WeaponConditionAtTheTop("WeaponStatusConditionAtTheTop", 1),
      WeaponConditionAtTheTop("WeaponRecoveryConditionAtTheTop", 11),
      WeaponConditionAtTheTop("WeaponElementConditionAtTheTop", 13),
      {"ArmourGrowthAtTheTop",
       // The armour's GrowthCount and GrowthPoints: each blow on its wearer
       // adds points.
       {{"data/da01/ddata02.dat", kBodyArmourItem * 128L + kGrowthCountWord, INT32_MAX},
        {"data/da01/ddata02.dat", kBodyArmourItem * 128L + kGrowthPointsWord, INT32_MAX}},
       [] {
         StartNewGame();
         ASSERT_EQ(ItemDefinitions[kBodyArmourItem].Type, 10);
         EXPECT_GT(DrawEveryDivision(), 0);
         FightLoadedBattle(kSwordItem, kBodyArmourItem);
         // Points stop at the top; a winner's armour grows and starts again.
         int grown = 0;
         for (int id : {10, 20}) {
           const ItemRecord& armour = CharacterEquipmentSets[id].Slots[1];
           ASSERT_EQ(armour.ItemId, kBodyArmourItem) << id;
           if (armour.GrowthPoints == 0 && armour.GrowthCount == INT32_MAX - 5)
             grown++;
           else
             EXPECT_EQ(armour.GrowthPoints, INT32_MAX) << id;
         }
         EXPECT_GT(grown, 0);
       }},
      {"ItemStatGrowthAtTheTop",
       // The sword grows (count and points at the top) with every bonus word
       // already at the top.
       {{"data/da01/ddata02.dat", kSwordItem * 128L + kBonusWord, INT32_MAX, 8, 4},
        {"data/da01/ddata02.dat", kSwordItem * 128L + kGrowthCountWord, INT32_MAX},
        {"data/da01/ddata02.dat", kSwordItem * 128L + kGrowthPointsWord, INT32_MAX}},
       [] {
         StartNewGame();
         DrawMapThenFight(kSwordItem);
         int grown = 0;
         for (int id : {10, 20}) {
           const ItemRecord& sword = CharacterEquipmentSets[id].Slots[0];
           if (sword.GrowthPoints == 0 && sword.GrowthCount == INT32_MAX - 5) grown++;
           // The bonus that grew stays at the top.
           for (int32_t bonus : {sword.Hp, sword.Ap, sword.Str, sword.Vit, sword.Dex, sword.Agi,
                                 sword.Mag, sword.Com})
             EXPECT_EQ(bonus, INT32_MAX) << id;
           EXPECT_EQ(CharacterStates[id].MaxHp, 999999) << id;
         }
         EXPECT_GT(grown, 0);
       }},
      {"ItemWeightAtTheTop",
       // Only the sword's weight: its bearer's evasion sinks far below any
       // hit value.
       {{"data/da01/ddata02.dat", kSwordItem * 128L + 3 * 4, INT32_MAX}},
       [] {
         StartNewGame();
         EXPECT_EQ(ItemTemplates[kSwordItem].Wt, INT32_MAX);
         DrawMapThenFight(kSwordItem);
         ExpectFightersHpInRange();
       }},
      {"ScenarioFaceNumberAtTheLimits",
       // Odd characters at the low limit, even ones at the high one.
       {{"sdata/sdata1/skdata01.dat", kProfileBytes + kFaceWord, INT32_MIN, 1000,
         2 * kProfileBytes},
        {"sdata/sdata1/skdata01.dat", 2 * kProfileBytes + kFaceWord, INT32_MAX, 999,
         2 * kProfileBytes}},
       [] {
         StartNewGame();
         ExpectNoFaceOutOfTheSheets();
         EXPECT_GT(DrawEveryDivision(), 0);
       }},
      {"SavedFaceNumberAtTheLimits",
       {},
       [] {
         char path[64];
         for (int quest = 0; quest <= 1; quest++) {
           SCOPED_TRACE(quest ? "quest save" : "campaign save");
           const int index = quest ? kQuestSaveIndex : 2;
           StartNewGame();
           FillSlotHeader();
           ASSERT_EQ(quest ? WriteQuestSlotTables() : WriteSlotTables(index), 1);
           BuildSlotFilePath(path, index, "vkdata02");
           WriteFaceLimits(GameFilePath(path));
           EXPECT_EQ(quest ? ReadQuestSlotTables() : ReadSlotTables(index), 1);
           RemoveSaveFiles(index);
           ExpectNoFaceOutOfTheSheets();
           EXPECT_GT(DrawEveryDivision(), 0);
         }
       }},
      {"RegistryFaceNumberAtTheLimits",
       {{"data/da00/adata01.dat", 1 * kProfileBytes + kFaceWord, INT32_MAX}},
       [] {
         // A registered character's profile file with its face at the low limit.
         std::vector<int32_t> profile(kProfileBytes / 4, 0);
         profile[kFaceWord / 4] = INT32_MIN;
         std::filesystem::create_directories(GameFilePath("chadata\\cha01"));
         std::ofstream(GameFilePath("chadata\\cha01\\cha03.dat"), std::ios::binary)
             .write(reinterpret_cast<const char*>(profile.data()), kProfileBytes);
         StartNewGame();
         std::filesystem::remove_all(GameFilePath("chadata\\cha01"));
         EXPECT_EQ(RegistryProfiles[1].FaceNumber, 0);
         EXPECT_EQ(RegistryProfiles[200].FaceNumber, 0);
         // Leaders who came from the registry.
         for (int d = 1; d <= kMaxDivisionId; d++) {
           const int leader = Divisions[d].Members[0];
           if (IsCharacterId(leader))
             CharacterProfiles[leader].FaceNumber = RegistryProfiles[d % 2 ? 1 : 200].FaceNumber;
         }
         EXPECT_GT(DrawEveryDivision(), 0);
       }},
      {"RoomTileGraphicAtTheLimit",
       {{"mdata/dan/dpt.dat", 2496L + 12, INT32_MAX, 4, 4},
        {"mdata/dan/dpt.dat", 2496L + 48 + 12, INT32_MIN, 4, 4}},
       [] {
         StartNewGame();
         for (int w = 3; w <= 6; w++) {
           EXPECT_EQ(RoomPatterns[1].Tiles[0].Words[w], 0);
           EXPECT_EQ(RoomPatterns[1].Tiles[1].Words[w], 0);
         }
         DrawRoomTile(1, 0, 0, 0);
         DrawRoomTile(1, 32, 0, 1);
       }},
  };
}

TEST_P(HostileFilesTest, LoadsAndRulesStayDefined) {
  const HostileCase c = Cases()[GetParam()];
  SCOPED_TRACE(c.Name);
  for (const Damage& d : c.Damages) Apply(d);
  c.Check();
  EXPECT_WORLD_VALID();
}

INSTANTIATE_TEST_SUITE_P(Words, HostileFilesTest,
                         ::testing::Range(0, static_cast<int>(Cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(Cases()[info.param].Name);
                         });

}  // namespace
