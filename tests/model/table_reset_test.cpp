/*
 * Checks which bytes of the static tables ClearMasterTables and ClearWorldTables clear and which
 * they leave alone. Most tests first fill tables with 0x5A garbage through Garble, run a reset,
 * and then check three things: cleared row prefixes hold zeros or placeholder text, spare words
 * keep 0x5A, and rows past the cleared count keep 0x5A. Other tests check that SetFieldText and
 * FieldTextImage produce the same field bytes. They also check that CheckWorldInvariants and its
 * load-time variants report each injected break with the expected text, and that a reset skipping
 * untouched pages leaves the same bytes as a full clear. All tests share the global tables, so
 * several begin by calling the resets to reach a known state.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/quest_shop.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "platform/static_pages.h"
#include "strategy/crafting.h"
#include "strategy/shops.h"
#include "tests/model/model_test_support.h"
#include "tests/support/world_invariants.h"

namespace {

// A table seen as rows: the first `cleared` rows must have their first
// `clearedBytes` zero after a reset; the rest of each row and the rows after
// them must keep the garbage.
struct TableCase {
  const char* name;
  void* table;
  // Stride between rows; the row at index r starts r * rowBytes bytes into the table.
  int rowBytes;
  int rows;
  // Number of leading rows the reset must clear; every row from here up to `rows` must keep the
  // garbage.
  int cleared;
  // Bytes cleared at the start of each cleared row; a value of 0 marks a table whose shape the
  // caller checks by hand instead.
  int clearedBytes;
};

// Walks the rows at stride rowBytes. For ItemTemplates (128, 500, 120), row 3 starts at byte 384:
// bytes 384..503 must be zero and 504..511 must still be 0x5A, and rows 500 and later must be all
// 0x5A. An ASSERT failure leaves this helper at the first bad row, so one table reports only one
// row.
void ExpectResetShape(const TableCase& c) {
  const unsigned char* base = static_cast<const unsigned char*>(c.table);
  for (int r = 0; r < c.rows; r++) {
    const unsigned char* row = base + r * c.rowBytes;
    if (r < c.cleared) {
      ASSERT_TRUE(AllBytes(row, c.clearedBytes, 0)) << c.name << " row " << r << " not cleared";
      ASSERT_TRUE(AllBytes(row + c.clearedBytes, c.rowBytes - c.clearedBytes, 0x5A))
          << c.name << " row " << r << ": spare words were touched";
    } else {
      ASSERT_TRUE(AllBytes(row, c.rowBytes, 0x5A))
          << c.name << " row " << r << " must stay untouched";
    }
  }
}

// Garbles the whole table, including the rows past `cleared`, so that any write to a row meant to
// be kept shows up as a byte other than 0x5A.
void GarbleCase(const TableCase& c) { Garble(c.table, c.rowBytes * c.rows); }

// Both sides of a text comparison go through SjisToUtf8, so they are compared in one encoding and
// a failure prints converted text.
std::string Utf8(const char* sjis) { return SjisToUtf8(sjis); }

// Rounds an address down to its page start; with 4096-byte pages, 0x1234 becomes 0x1000.
uintptr_t PageOf(const void* p) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return reinterpret_cast<uintptr_t>(p) / page * page;
}

// Gives back to the kernel every whole page of the span that holds only
// zeros, so that it reads as in a program just started: zero, never touched.
// Adds the pages given back to `gone`.
void ForgetZeroPages(const StaticSpan& s, std::set<uintptr_t>* gone) {
  // The loop starts at the first page boundary at or after the span start and stops while a whole
  // page still fits, so partial pages at either end are never given back. With start 0x1010,
  // 0x3000 bytes and 4096-byte pages, only 0x2000 and 0x3000 qualify. Only pages that already read
  // all zero are dropped, so the contents seen afterwards do not change.
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(s.Start);
  for (uintptr_t p = (start + page - 1) / page * page; p + page <= start + s.Bytes; p += page) {
    if (!AllBytes(reinterpret_cast<void*>(p), static_cast<int>(page), 0)) continue;
    ASSERT_EQ(madvise(reinterpret_cast<void*>(p), page, MADV_DONTNEED), 0);
    gone->insert(p);
  }
}

// The bytes of a span, reading none of the pages in `gone` (zeros): a read
// would bring them in.
std::vector<unsigned char> SnapshotSpan(const StaticSpan& s, const std::set<uintptr_t>& gone) {
  // The vector starts as zeros, which is exactly what each forgotten page holds. Those pages can
  // therefore be skipped without reading them, and they stay untouched for the reset that follows.
  std::vector<unsigned char> bytes(s.Bytes, 0);
  const unsigned char* p = static_cast<const unsigned char*>(s.Start);
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  for (size_t at = 0; at < s.Bytes;) {
    // `next` is the offset of the current page's end, capped at the span end. With start 0x1010
    // and 4096-byte pages, the first step copies bytes 0..0xFEF and the next begins on a page
    // boundary.
    const size_t next = std::min(s.Bytes, PageOf(p + at) + page - reinterpret_cast<uintptr_t>(p));
    if (gone.count(PageOf(p + at)) == 0) std::memcpy(&bytes[at], p + at, next - at);
    at = next;
  }
  return bytes;
}

// Sums what StaticPages reports as untouched across all spans; the skip test uses it to prove that
// the reset had pages to skip.
int UntouchedPages(const std::vector<StaticSpan>& spans) {
  int n = 0;
  for (const StaticSpan& s : spans) n += StaticPages(s.Start, s.Bytes).UntouchedPages();
  return n;
}

}  // namespace

TEST(MasterReset, ClearsFirstRowsAndKeepsLastTwoAndSpareWords) {
  // Each row here leaves 8 trailing bytes uncleared, except ObtainedItemFlags, which clears whole
  // 4-byte rows.
  const TableCase cases[] = {
      {"ItemTemplates", ItemTemplates, 128, kItemRows, 500, 120},
      {"ItemDefinitions", ItemDefinitions, 128, kItemRows, 500, 120},
      {"SkillDefinitions", SkillDefinitions, 168, kSkillRows, 250, 160},
      {"ArtDefinitions", ArtDefinitions, 248, kArtRows, 350, 240},
      {"ClassDefinitions", ClassDefinitions, 168, kClassRows, 200, 160},
      {"CommonTemplates", CommonTemplates, 248, kCommonTemplateRows, 600, 240},
      {"RegistryProfiles", RegistryProfiles, 328, kRegistryRows, 300, 320},
      {"RegistryGrowthPointSets", RegistryGrowthPointSets, 88, kRegistryRows, 300, 80},
      {"QuestShopItems", QuestShopItems, 128, kQuestShopItemRows, 3000, 120},
      {"ObtainedItemFlags", ObtainedItemFlags, 4, kObtainedItemFlagCount, 500, 4},
      {"ScenarioState", &ScenarioState, 328, 1, 1, 320},
      {"DungeonObjects", DungeonObjects, 48, kDungeonObjectRows, 550, 40},
      {"ChestItems", ChestItems, 128, kChestItemRows, 350, 120},
  };
  for (const TableCase& c : cases) GarbleCase(c);
  // The name tables are checked by their placeholder text rather than by TableCase, so they are
  // garbled separately.
  Garble(ItemNames, sizeof ItemNames);
  Garble(RegistryNames, sizeof RegistryNames);
  Garble(CommonTemplateNames, sizeof CommonTemplateNames);
  Garble(RegistryLineSets, sizeof RegistryLineSets);

  ClearMasterTables();

  for (const TableCase& c : cases) ExpectResetShape(c);
  // SystemRecord must be zero in full after the reset, with no spare bytes kept.
  EXPECT_TRUE(AllBytes(&SystemRecord, sizeof SystemRecord, 0));
  // Samples the first, second and last cleared names; entry 500 is the first one that must keep
  // the garbage.
  for (int i : {0, 1, 499}) EXPECT_STREQ(ItemNames[i].Text, kDashes10) << i;
  EXPECT_TRUE(AllBytes(&ItemNames[500], 64, 0x5A));
  for (int e : {0, 200, 299}) {
    EXPECT_STREQ(RegistryNames[e].Text, kDashes8) << e;
    EXPECT_STREQ(RegistryLineSets[e].Lines[29].Text, kDashes30) << e;
    EXPECT_TRUE(AllBytes(&RegistryLineSets[e].Lines[30], 128, 0x5A))
        << "lines 30, 31 are not cleared";
  }
  EXPECT_TRUE(AllBytes(&RegistryNames[300], 64, 0x5A));
  EXPECT_STREQ(CommonTemplateNames[599].Text, kDashes8);
  EXPECT_TRUE(AllBytes(&CommonTemplateNames[600], 64, 0x5A));
}

TEST(MasterReset, FillsLabelTables) {
  // Only MaterialNames is garbled, so that the check on entries 30 and 31 below can see whether
  // they were written.
  Garble(MaterialNames, sizeof MaterialNames);
  ClearMasterTables();
  struct {
    const NameText* table;
    int index;
    const char* expected;
  } const cases[] = {
      {TerrainNames, 0, "－－－－"},    {TerrainNames, 1, "草原"},
      {TerrainNames, 15, "迷宮"},       {TerrainNames, 16, "－－－－"},
      {TerrainNames, 19, "港"},         {TerrainNames, 49, "－－－－"},
      {MaterialNames, 0, "－－－－－"}, {MaterialNames, 7, "ソーマ"},
      {MaterialNames, 22, "魔封石"},    {MaterialNames, 29, "－－－－－"},
      {RelationStatusNames, 0, "－－"}, {RelationStatusNames, 1, "同盟"},
      {RelationStatusNames, 9, "－－"}, {ExKindNames, 3, "－－－－"},
      {ExKindNames, 11, "ＨＰ回復"},    {ExKindNames, 17, "闇"},
      {ExKindNames, 18, "－－－－"},    {ItemTypeNames, 0, "－－"},
      {ItemTypeNames, 8, ""},           {ItemTypeNames, 10, "鎧服"},
      {ItemTypeNames, 13, "他"},        {ItemTypeNames, 14, "－－"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(c.table[c.index].Text), Utf8(c.expected)) << "index " << c.index;
  }
  EXPECT_TRUE(AllBytes(&MaterialNames[30], 64, 0x5A)) << "material names 30 and 31 are not written";

  // Both sampled entries fit SourceX = 32 * (index / 20) and SourceY = 32 * (index % 20): index 21
  // gives 1 and 1, and index 499 gives 24 and 19.
  EXPECT_EQ(TileAtlasPositions[21].SourceX, 32);
  EXPECT_EQ(TileAtlasPositions[21].SourceY, 32);
  EXPECT_EQ(TileAtlasPositions[499].SourceX, 32 * 24);
  EXPECT_EQ(TileAtlasPositions[499].SourceY, 32 * 19);
}

TEST(MasterReset, WritesRoomTilePositionsAndEmptiesPatterns) {
  Garble(RoomPatterns, sizeof RoomPatterns);
  Garble(PosePatterns, sizeof PosePatterns);
  ClearMasterTables();
  const RoomTile& t = RoomPatterns[5].Tiles[8];  // x 1, y 1
  // The tiles fit seven per row: Words[1] is 32 * (tile % 7) and Words[2] is 32 * (tile / 7). Tile
  // 48 gives x 6 and y 6, and tile 49 gives x 0 and y 7.
  EXPECT_EQ(t.Words[1], 32);
  EXPECT_EQ(t.Words[2], 32);
  EXPECT_EQ(RoomPatterns[169].Tiles[48].Words[1], 32 * 6);
  EXPECT_EQ(RoomPatterns[169].Tiles[48].Words[2], 32 * 6);
  EXPECT_EQ(RoomPatterns[0].Tiles[49].Words[1], 0);  // tile 49: x 0, y 7
  EXPECT_EQ(RoomPatterns[0].Tiles[49].Words[2], 32 * 7);
  // Word 0 of each tile must be cleared along with the positions being written.
  EXPECT_EQ(RoomPatterns[0].Tiles[8].Words[0], 0) << "a short room file must not leave old data";
  // Patterns 170 and 171 lie past the rows the reset writes and must keep the garbage, while
  // PosePatterns is zeroed in full.
  EXPECT_TRUE(AllBytes(&RoomPatterns[170], 2 * sizeof(RoomPattern), 0x5A));
  EXPECT_TRUE(AllBytes(PosePatterns, sizeof PosePatterns, 0));
}

TEST(WorldReset, ClearsFirstRowsAndKeepsLastTwo) {
  ClearMasterTables();  // the invariants read the master tables' empty rows too
  // ShopStocks has clearedBytes 0, so the generic check skips it and the shop slots are checked by
  // hand below.
  const TableCase cases[] = {
      {"Countries", Countries, 128, kCountryRows, 200, 120},
      {"MaterialStocks", MaterialStocks, 128, kCountryRows, 200, 120},
      {"Divisions", Divisions, 128, kDivisionRows, 1500, 120},
      {"CharacterProfiles", CharacterProfiles, 328, kCharacterRows, 2000, 320},
      {"CharacterStates", CharacterStates, 168, kCharacterRows, 2000, 160},
      {"CharacterSkillSets", CharacterSkillSets, 1008, kCharacterRows, 2000, 1000},
      {"CharacterSkillPointSets", CharacterSkillPointSets, 1008, kCharacterRows, 2000, 1000},
      {"CharacterLineFlagSets", CharacterLineFlagSets, 128, kCharacterRows, 2000, 120},
      {"EventFlags", EventFlags, 4, kEventFlagRows, 500, 4},
      {"KnownRecipes", KnownRecipes, 4, kKnownRecipeRows, 500, 4},
      {"ShopStocks", ShopStocks, 1024, kShopStockRows, 200, 0},
  };
  for (const TableCase& c : cases) GarbleCase(c);
  Garble(Relations, sizeof Relations);
  Garble(Storehouses, sizeof Storehouses);
  Garble(StorehouseItemNames, sizeof StorehouseItemNames);
  Garble(CountryNames, sizeof CountryNames);
  Garble(CharacterNames, sizeof CharacterNames);
  Garble(DivisionItemNameSets, sizeof DivisionItemNameSets);
  Garble(RegisteredFormations, sizeof RegisteredFormations);
  Garble(BattleUnits, sizeof BattleUnits);

  ClearWorldTables();

  for (const TableCase& c : cases) {
    if (c.clearedBytes > 0) ExpectResetShape(c);
  }
  // Shops: slots 0..5 of rows 0..199, words 0..29 each.
  for (int b : {0, 199}) {
    // Each of the first six slots has its first 120 bytes cleared; from slot 6 on, the row keeps
    // 0x5A.
    for (int s = 0; s < 6; s++)
      EXPECT_TRUE(AllBytes(&ShopStocks[b].Slots[s], 120, 0)) << b << "/" << s;
    EXPECT_TRUE(AllBytes(&ShopStocks[b].Slots[6], 256, 0x5A));
  }
  EXPECT_TRUE(AllBytes(&ShopStocks[200], 2048, 0x5A));

  for (int a : {0, 100, 199}) {
    // Every pair among countries 0..199 has its first 40 bytes cleared, while the 96 bytes holding
    // the entries towards countries 200 and 201 stay garbled.
    for (int b : {0, 1, 199}) EXPECT_TRUE(AllBytes(&Relations[a][b], 40, 0)) << a << "/" << b;
    EXPECT_TRUE(AllBytes(&Relations[a][200], 96, 0x5A)) << "relations towards 200 and 201 are kept";
  }
  // Rows 200 and 201 of the relation square are left whole: two full rows of kCountryRows entries.
  EXPECT_TRUE(AllBytes(&Relations[200][0], sizeof(Relation) * kCountryRows * 2, 0x5A));

  // Samples the first country, kReserveStorehouse, and the last cleared country, 199.
  for (int c : {0, kReserveStorehouse, 199}) {
    EXPECT_STREQ(CountryNames[c].Text, kDashes8);
    EXPECT_STREQ(StorehouseItemNames[c].Names[99].Text, kDashes10);
    EXPECT_EQ(Storehouses[c].Slots[99].ItemId, 0);
    EXPECT_EQ(Storehouses[c].Slots[0].Unused30[0], 0x5A5A5A5A) << "words 30, 31 are never cleared";
    EXPECT_TRUE(AllBytes(&Storehouses[c].Slots[100], 256, 0x5A));
  }
  EXPECT_TRUE(AllBytes(&CountryNames[200], 64, 0x5A));
  for (int id : {0, 1, 1999}) EXPECT_STREQ(CharacterNames[id].Text, kDashes8) << id;
  EXPECT_TRUE(AllBytes(&CharacterNames[2000], 64, 0x5A));
  EXPECT_STREQ(DivisionItemNameSets[1499].Names[9].Text, kDashes10);
  EXPECT_TRUE(AllBytes(&DivisionItemNameSets[1499].Names[10], 64, 0x5A));
  // Formation 9 has its first 40 bytes cleared and bytes 40..47 kept; formation 10 is not touched
  // at all.
  EXPECT_TRUE(AllBytes(RegisteredFormations[9], 40, 0));
  EXPECT_TRUE(AllBytes(&RegisteredFormations[9][10], 8, 0x5A));
  EXPECT_TRUE(AllBytes(RegisteredFormations[10], 96, 0x5A));
  // In BattleUnits[21], the first 160 bytes are cleared while Spare40 keeps its garbage.
  EXPECT_TRUE(AllBytes(&BattleUnits[21], 160, 0));
  EXPECT_TRUE(AllBytes(BattleUnits[21].Spare40, 8, 0x5A));

  // The freshly reset world must itself pass the invariant checker.
  EXPECT_WORLD_VALID();
}

TEST(WorldReset, CharacterTemplateRowAndFirstFreeId) {
  ClearMasterTables();
  // Row 7 is filled in before the reset to show that the reset overwrites a used character row
  // with the template values row 0 holds.
  CharacterProfiles[7].PersonalId = 55;
  SetFieldText(CharacterNames[7].Text, 32, "勇者");
  SetFieldText(CharacterLineSets[7].Lines[3].Text, 64, "いくぞ");
  CharacterEquipmentSets[7].Slots[9].ItemId = 12;
  CharacterFacePalettes[7].Entries[15].On = 1;
  CharacterFacePalettes[7].Entries[16].On = 1;
  ClearWorldTables();
  int firstFree = 0;
  // Scans from id 1 for the first row whose PersonalId is 0; finding 1 shows that the reset leaves
  // no id allocated.
  for (int id = 1; id <= kMaxAllocatedCharacterId && firstFree == 0; id++) {
    if (CharacterProfiles[id].PersonalId == 0) firstFree = id;
  }
  EXPECT_EQ(firstFree, 1);
  EXPECT_STREQ(CharacterNames[7].Text, CharacterNames[0].Text);
  EXPECT_STREQ(CharacterLineSets[7].Lines[3].Text, kDashes30);
  EXPECT_STREQ(CharacterEquipmentNameSets[7].Names[9].Text, kDashes10);
  EXPECT_EQ(CharacterEquipmentSets[7].Slots[9].ItemId, 0);
  EXPECT_EQ(CharacterFacePalettes[7].Entries[15].On, 0);
  EXPECT_EQ(CharacterFacePalettes[7].Entries[16].On, 1)
      << "palette entries 16, 17 are never cleared";
  EXPECT_WORLD_VALID();
}

TEST(TextFields, CutsOnWholeCharactersAndTerminates) {
  // The field is one byte larger than the size passed, so the 0x5A in field[5] shows that
  // SetFieldText writes nothing past its size.
  char field[6];
  Garble(field, sizeof field);
  // Each kana takes two bytes, so a 5-byte field has room for four text bytes plus the terminator.
  // The third character is dropped whole rather than split.
  SetFieldText(field, 5, "あいう");
  EXPECT_EQ(Utf8(field), Utf8("あい"));
  EXPECT_EQ(field[4], 0);
  EXPECT_EQ(static_cast<unsigned char>(field[5]), 0x5A);
  // With 4 bytes, "abcdef" becomes three characters plus the terminator.
  SetFieldText(field, 4, "abcdef");
  EXPECT_STREQ(field, "abc");
}

// A prepared field text holds what SetFieldText writes, cut included, and
// writes every byte of the field.
TEST(TextFields, PreparedTextsMatchSetFieldText) {
  struct {
    const char* text;
    const char* name;
  } texts[] = {{kDashes8, "dashes 8"},
               {kDashes10, "dashes 10"},
               {kDashes30, "dashes 30"},
               {"abcdef", "single bytes"},
               {"", "empty"}};
  // The lambda is generic over FieldTextImage<N> and takes n from the size of the image's bytes.
  // It fills both buffers with the same garbage, writes one with SetFieldText and the other with
  // CopyTo, and compares all n bytes.
  auto check = [](auto image, const char* text) {
    constexpr int n = sizeof image.Bytes;
    char want[n], got[n];
    Garble(want, n);
    Garble(got, n);
    SetFieldText(want, n, text);
    image.CopyTo(got);
    EXPECT_EQ(std::memcmp(want, got, n), 0) << n;
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.name);
    // Size 5 forces a cut in the middle of the dash placeholders, which the image must reproduce
    // exactly as SetFieldText does.
    check(FieldTextImage<5>(t.text), t.text);  // cuts a 2-byte character
    check(FieldTextImage<17>(t.text), t.text);
    check(FieldTextImage<32>(t.text), t.text);
    check(FieldTextImage<64>(t.text), t.text);
  }
}

// The checker must notice the faults it exists for.
TEST(WorldInvariants, ReportsBrokenWorlds) {
  ClearMasterTables();
  ClearWorldTables();
  // Builds a consistent world: country 3, ruled by character 10, holds characters 10 and 11 in
  // slots 0 and 1 of division 4. It also has a friendship of 80 with country 5, set on both sides.
  Countries[3].Sovereign = 10;
  Countries[3].CharacterCount = 2;
  Countries[3].DivisionCount = 1;
  for (int id : {10, 11}) {
    CharacterProfiles[id].PersonalId = id;
    CharacterStates[id].Status = 2;
    CharacterStates[id].Country = 3;
    CharacterStates[id].Division = 4;
    CharacterStates[id].DivisionSlot = id - 10;
  }
  Divisions[4].Members[0] = 10;
  Divisions[4].Members[1] = 11;
  Relations[3][5].Friendship = Relations[5][3].Friendship = 80;
  EXPECT_WORLD_VALID();

  EXPECT_EQ(LoadedWorldBreaksRules(), 0);

  // The load's check leaves row 0 out (the load empties it); it reports
  // the same breaks without text, and its text is the full check's.
  struct {
    const char* what;
    int32_t* field;
    int32_t bad;
    // A value of 0 marks a break that only the full check reports, because the load check leaves
    // row 0 out.
    int loaded;  // a break the load's check sees
    // nullptr means only that some report appears is checked, not its text.
    const char* line;
  } const faults[] = {
      {"asymmetric relation", &Relations[5][3].Friendship, 81, 1, "relation 3/5 not symmetric\n"},
      {"asymmetric relation across 16 countries' edge", &Relations[16][15].Friendship, 9, 1,
       "relation 15/16 not symmetric\n"},
      {"asymmetric pact of the last two countries", &Relations[199][198].Status, 1, 1,
       "relation 198/199 not symmetric\n"},
      {"asymmetric relation of the first and last country", &Relations[0][199].Friendship, 3, 1,
       "relations of country 0 not empty\nrelation 0/199 not symmetric\n"},
      {"stale character count", &Countries[3].CharacterCount, 3, 1,
       "country 3 CharacterCount 3 != recount 2\n"},
      {"stale division count", &Countries[3].DivisionCount, 0, 1,
       "country 3 DivisionCount 0 != recount 1\n"},
      {"member slot mismatch", &CharacterStates[11].DivisionSlot, 2, 1, nullptr},
      {"member of another division", &CharacterStates[11].Division, 5, 1, nullptr},
      {"fund out of range", &Countries[3].Fund, -1, 1, "country 3 Fund -1 outside 0..9999999\n"},
      {"row 0 in use", &CharacterProfiles[0].PersonalId, 1, 0, "CharacterProfiles[0] not empty\n"},
  };
  for (const auto& f : faults) {
    // Each fault is applied alone and the field is restored afterwards, so the next fault starts
    // from the valid world again.
    int32_t kept = *f.field;
    *f.field = f.bad;
    // The full check must report every fault, including the row-0 fault that the load check
    // ignores.
    EXPECT_FALSE(CheckWorldInvariants().empty()) << f.what;
    if (f.line) {
      EXPECT_EQ(CheckWorldInvariants(), f.line) << f.what;
    }
    EXPECT_EQ(LoadedWorldBreaksRules(), f.loaded) << f.what;
    // The load check's text must be empty exactly when LoadedWorldBreaksRules reports no break.
    EXPECT_EQ(CheckLoadedWorldInvariants().empty(), f.loaded == 0) << f.what;
    *f.field = kept;
  }
  EXPECT_WORLD_VALID();
  EXPECT_EQ(LoadedWorldBreaksRules(), 0);
  // Empties the world so that later tests do not see characters 10 and 11.
  ClearWorldTables();
}

// The load's check scans the relations in squares and the economy's values
// in one pass without a test a value, rereading them only when one is off.
// A break at a square's edge, in the last square, and each value at and
// just past its bounds is still seen, and the text is the one a value at a
// time gives.
TEST(WorldInvariants, LoadCheckSeesBreaksAtBlockEdgesAndBounds) {
  ClearMasterTables();
  ClearWorldTables();
  // Only countries with a sovereign have their economy values checked, so countries 1, 3 and 199
  // get one here.
  for (int c : {1, 3, 199}) Countries[c].Sovereign = 1000 + c;  // countries with nobody
  ASSERT_EQ(LoadedWorldBreaksRules(), 0);
  ASSERT_EQ(CheckLoadedWorldInvariants(), "");

  // Relations: one side of a pair changed.
  struct Pair {
    int a, b;
  } const pairs[] = {{0, 1},   {6, 7},     {7, 8},     {8, 15},    {15, 16},  {0, 199},
                     {7, 192}, {191, 192}, {192, 199}, {193, 198}, {198, 199}};
  for (const Pair& p : pairs) {
    for (int mirror : {0, 1}) {
      // Each pair is broken from both sides in turn; the report always names the smaller country
      // first, as p.a/p.b.
      const int a = mirror ? p.b : p.a, b = mirror ? p.a : p.b;
      SCOPED_TRACE(std::to_string(a) + "/" + std::to_string(b));
      Relations[a][b].Status = 1;
      EXPECT_EQ(LoadedWorldBreaksRules(), 1);
      EXPECT_EQ(CheckLoadedWorldInvariants(),
                "relation " + std::to_string(p.a) + "/" + std::to_string(p.b) + " not symmetric\n");
      // Once both sides hold Status 1 the pair is symmetric again, and a non-zero symmetric
      // relation breaks no rule.
      Relations[b][a].Status = 1;  // both sides agree again
      EXPECT_EQ(LoadedWorldBreaksRules(), 0);
      Relations[a][b].Friendship = -1;
      EXPECT_EQ(LoadedWorldBreaksRules(), 1);
      // Resets both sides to a default Relation so the next pair starts from a clean square.
      Relations[a][b] = Relations[b][a] = Relation{};
    }
  }

  struct Value {
    const char* line;  // the report's line for the value, "%d" where it goes
    int32_t* word;
    int32_t hi;          // 0..hi hold
    int32_t* sovereign;  // the owner's sovereign: without one nothing is checked
  } const values[] = {
      {"country 1 Fund %d outside 0..9999999", &Countries[1].Fund, 9999999,
       &Countries[1].Sovereign},
      {"country 199 Fund %d outside 0..9999999", &Countries[199].Fund, 9999999,
       &Countries[199].Sovereign},
      {"country 1 TechPoints[0] %d outside 0..99999", &Countries[1].TechPoints[0], 99999,
       &Countries[1].Sovereign},
      {"country 199 TechPoints[4] %d outside 0..99999", &Countries[199].TechPoints[4], 99999,
       &Countries[199].Sovereign},
      {"country 1 material 1 %d outside 0..999", &MaterialStocks[1].Amounts[1], 999,
       &Countries[1].Sovereign},
      {"country 199 material 22 %d outside 0..999", &MaterialStocks[199].Amounts[22], 999,
       &Countries[199].Sovereign},
      {"country 1 storehouse slot 0 item %d", &Storehouses[1].Slots[0].ItemId, 499,
       &Countries[1].Sovereign},
      {"country 3 storehouse slot 99 item %d", &Storehouses[3].Slots[99].ItemId, 499,
       &Countries[3].Sovereign},
      {"division 1 item slot 0 item %d", &DivisionItemSets[1].Slots[0].ItemId, 499, nullptr},
      {"division 1499 item slot 9 item %d", &DivisionItemSets[1499].Slots[9].ItemId, 499, nullptr},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(v.line);
    // The tries cover both bounds, one step past each bound, and the int32 extremes. hi + 1 cannot
    // overflow, since hi is at most 9999999.
    const int32_t tries[] = {0, 1, v.hi, v.hi + 1, -1, INT32_MIN, INT32_MAX};
    for (int32_t t : tries) {
      SCOPED_TRACE(t);
      *v.word = t;
      const int broken = t < 0 || t > v.hi;
      EXPECT_EQ(LoadedWorldBreaksRules(), broken);
      char line[96];
      // Builds the expected report line by putting the tried value where "%d" stands.
      std::snprintf(line, sizeof line, v.line, t);
      EXPECT_EQ(CheckLoadedWorldInvariants(), broken ? std::string(line) + "\n" : "");
      // A null sovereign means the value has no owning country to remove, as with the division
      // item slots.
      if (v.sovereign != nullptr) {
        const int32_t kept = *v.sovereign;
        *v.sovereign = 0;  // the country gone: its values are not checked
        EXPECT_EQ(LoadedWorldBreaksRules(), 0);
        *v.sovereign = kept;
      }
      *v.word = 0;
    }
  }
  // Two rules of different checks broken: the text tells both, in order.
  Relations[7][8].Friendship = 5;
  Countries[199].Fund = -2;
  EXPECT_EQ(CheckLoadedWorldInvariants(),
            "relation 7/8 not symmetric\ncountry 199 Fund -2 outside 0..9999999\n");
  // Two broken rules still give 1 here, not 2.
  EXPECT_EQ(LoadedWorldBreaksRules(), 1);
  Relations[7][8].Friendship = 0;
  Countries[199].Fund = 0;
  // The storehouse slots past the used ones are not checked.
  Storehouses[1].Slots[100].ItemId = -1;
  DivisionItemSets[1].Slots[10].ItemId = -1;
  EXPECT_EQ(LoadedWorldBreaksRules(), 0);
  // Clears the out-of-range item ids and sovereigns set above.
  ClearWorldTables();
}

// The resets rewrite zero words only on pages touched since the program
// started. From the same tables, a reset that can skip (a few bytes written
// into pages otherwise never touched) must leave every table it skips over
// exactly as a full clear (no page skipped) does.
TEST(TableResets, SkippingUntouchedPagesLeavesWhatAFullClearLeaves) {
  struct {
    const char* name;
    // Each reset is a plain function pointer, so lambdas without captures are used.
    void (*reset)();
  } const resets[] = {
      {"master", [] { ClearMasterTables(); }},
      {"world", [] { ClearWorldTables(); }},
      {"start-up",
       [] {
         ClearMasterTables();
         ClearWorldTables();
       }},
  };
  // Running every reset once first makes StaticSpansSeen list every span any of them covers.
  for (const auto& r : resets) r.reset();  // every span the resets skip over
  const std::vector<StaticSpan> spans = StaticSpansSeen();
  ASSERT_GE(spans.size(), 30u);

  for (const auto& r : resets) {
    SCOPED_TRACE(r.name);
    std::set<uintptr_t> gone;
    // Forgets the all-zero pages on each round, so each reset starts with most pages reading as
    // never touched.
    for (const StaticSpan& s : spans) ForgetZeroPages(s, &gone);
    // Written as a load or a play would: the first and last byte, and some
    // between, of every table, rows read only by rare paths among them.
    for (const StaticSpan& s : spans) {
      unsigned char* p = static_cast<unsigned char*>(s.Start);
      // Writes five bytes per span, at the start, the end, and 1/5, 1/2 and 4/5 of the way
      // through, each value being 0xA5 XOR its offset. Their pages are then touched, so they leave
      // `gone`.
      for (size_t at : {size_t{0}, s.Bytes / 5, s.Bytes / 2, s.Bytes * 4 / 5, s.Bytes - 1}) {
        p[at] = static_cast<unsigned char>(0xA5 ^ at);
        gone.erase(PageOf(p + at));
      }
    }
    std::vector<std::vector<unsigned char>> before;
    for (const StaticSpan& s : spans) before.push_back(SnapshotSpan(s, gone));

    // Skipping is on by default here, as the call that turns it back on below shows.
    r.reset();
    // More than 100 untouched pages after the reset show that the reset really had pages to skip.
    EXPECT_GT(UntouchedPages(spans), 100) << "the reset skipped no page";
    std::vector<std::vector<unsigned char>> skipped;
    for (const StaticSpan& s : spans) skipped.push_back(SnapshotSpan(s, {}));

    // Puts the pre-reset bytes back so that the full clear starts from the same contents. Zeros
    // are written into the forgotten pages, which is what they already held.
    for (size_t i = 0; i < spans.size(); i++)
      std::memcpy(spans[i].Start, before[i].data(), spans[i].Bytes);
    // With skipping off the reset writes every page; skipping is turned back on before the
    // comparison.
    SetUntouchedPagesSkipped(false);
    r.reset();
    SetUntouchedPagesSkipped(true);
    for (size_t i = 0; i < spans.size(); i++) {
      const std::vector<unsigned char> full = SnapshotSpan(spans[i], {});
      size_t at = 0;
      while (at < full.size() && full[at] == skipped[i][at]) at++;
      EXPECT_EQ(at, full.size()) << "span " << i << " at " << spans[i].Start << " ("
                                 << spans[i].Bytes << " bytes) differs at byte " << at;
    }
  }
  // The last reset run was the start-up pair, whose result must pass the invariant checker.
  EXPECT_WORLD_VALID();
}
