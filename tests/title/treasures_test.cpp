/*
 * Tests the treasure services that fill dungeon chests: area caps, level rolls, turning chest
 * requests into money or items, rarity and kind filters, random bonuses, skills and arts, skill
 * books, one-of-a-kind handling, chest creation, refills and rebuilding from map files. The
 * fixture resets the world tables, scenario state, current floor and random seeds before each
 * test. Its helpers write item definitions, templates and chest requests straight into the global
 * tables that the services read. Most tests repeat a roll hundreds or thousands of times and check
 * the range of results, so they rely on the fixed seed for repeatable runs.
 */
#include "title/treasures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/support/world_fixture.h"
#include "tests/support/world_invariants.h"
#include "title/game_scenes.h"

namespace {

// Each test starts from a reset world, an empty ScenarioState, floor 0 and seed 77. TearDown
// clears ScenarioState again, so flags such as HardMode do not carry into later tests that share
// the global.
class TreasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWorldForTest();
    ScenarioState = {};
    CurrentFloor = 0;
    FixRandomSeeds(77);
  }
  void TearDown() override { ScenarioState = {}; }

  // An item of the type and level with a template of plain values.
  static void DefineItem(int id, int type, int level, int oneOfAKind = 0) {
    // Writes the definition, whose type, level and one-of-a-kind flag the filters read, and the
    // template that gets copied into chests. Because the template values are fixed, any difference
    // found after a roll comes from a bonus.
    ItemDefinitions[id].Type = type;
    ItemDefinitions[id].Level = level;
    ItemDefinitions[id].OneOfAKind = oneOfAKind;
    ItemRecord& t = ItemTemplates[id];
    t.ItemId = id;
    t.At = 20;
    t.Df = 10;
    t.Wt = 12;
    t.Hp = 8;
    t.Str = 2;
    t.Uses = 0;
  }
  // A request in chest item slot x, held by item chest object o of the dungeon.
  static void PutRequest(int o, int x, int dungeon, int level, int kind, int window = 3) {
    // Kind 1 marks an item chest, and Content is the index of its chest item slot.
    DungeonObjects[o].Kind = 1;
    DungeonObjects[o].Dungeon = dungeon;
    DungeonObjects[o].Content = x;
    // The slot is cleared first, so no field from an earlier use survives. The request id marks
    // the slot as unresolved, and At, Df and MD carry the level, kind and window that the tests
    // below vary.
    ChestItems[x] = ItemRecord{};
    ChestItems[x].ItemId = kTreasureRequestItem;
    ChestItems[x].At = level;
    ChestItems[x].Df = kind;
    ChestItems[x].MD = window;
  }
  static void PutItemChest(int o, int x, int dungeon, int item) {
    // Copies the whole template, so this slot already holds a finished item and is not a request.
    DungeonObjects[o].Kind = 1;
    DungeonObjects[o].Dungeon = dungeon;
    DungeonObjects[o].Content = x;
    ChestItems[x] = ItemTemplates[item];
  }
};

TEST_F(TreasureTest, AreaCapsByDungeonAndQuestFloor) {
  struct Case {
    int dungeon, floor, cap;
  };
  // Dungeon 90 is the quest row. Its cap drops by one every five floors, from 7 on floors 0 to 4
  // down to 3 on floors 18 and 19. Floors outside 0 to 19 give 0, as do dungeons 18, 0 and 85.
  const Case cases[] = {
      {1, 0, 4},   {4, 0, 4},   {12, 0, 4},  {2, 0, 5},   {15, 0, 5},  {8, 0, 6},   {11, 0, 6},
      {6, 0, 7},   {17, 0, 7},  {80, 0, 6},  {84, 0, 6},  {18, 0, 0},  {0, 0, 0},   {85, 0, 0},
      {90, 0, 7},  {90, 4, 7},  {90, 5, 6},  {90, 9, 6},  {90, 10, 5}, {90, 14, 5}, {90, 15, 4},
      {90, 17, 4}, {90, 18, 3}, {90, 19, 3}, {90, -1, 0}, {90, 20, 0}};
  for (const Case& c : cases) {
    // GetAreaTreasureLevel reads the global CurrentFloor, so it must be set before each call.
    CurrentFloor = c.floor;
    EXPECT_EQ(GetAreaTreasureLevel(c.dungeon), c.cap)
        << "dungeon " << c.dungeon << " floor " << c.floor;
  }
  // Hard mode adds 0 or 1 to the table, not to the rift and quest rows.
  ScenarioState.HardMode = 1;
  CurrentFloor = 0;
  std::map<int, int> seen;
  // Over 400 draws in hard mode, dungeon 4 must give both 4 and 5, each more than 100 times, while
  // dungeons 80 and 90 never move.
  for (int n = 0; n < 400; n++) {
    seen[GetAreaTreasureLevel(4)]++;
    ASSERT_EQ(GetAreaTreasureLevel(80), 6);
    ASSERT_EQ(GetAreaTreasureLevel(90), 7);
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_GT(seen[4], 100);
  EXPECT_GT(seen[5], 100);
}

TEST_F(TreasureTest, LevelRollStaysWithinTheCap) {
  // A cap of 0 always gives level 0 and never 1.
  for (int n = 0; n < 200; n++) ASSERT_EQ(RollTreasureLevel(0), 0);
  for (int cap : {1, 4, 7}) {
    std::map<int, int> seen;
    // With 4000 draws per cap, every level from 1 to the cap must appear.
    for (int n = 0; n < 4000; n++) {
      const int level = RollTreasureLevel(cap);
      ASSERT_GE(level, 1);
      ASSERT_LE(level, cap);
      seen[level]++;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), cap) << "cap " << cap;
  }
  // A first draw of 7 or 8 under cap 7 gives 7.
  int checked = 0;
  // Each seed is replayed: once to read RollRandom(7) + 1, then again for the full roll. The check
  // therefore assumes RollTreasureLevel makes that same draw first. A value below 7 must end at
  // most three levels above itself.
  for (uint32_t seed = 1; seed <= 400; seed++) {
    FixRandomSeeds(seed);
    const int first = RollRandom(7) + 1;
    FixRandomSeeds(seed);
    const int level = RollTreasureLevel(7);
    if (first >= 7) {
      EXPECT_EQ(level, 7) << "seed " << seed;
      checked++;
    } else {
      EXPECT_GE(level, first) << "seed " << seed;
      EXPECT_LE(level, first + 3) << "seed " << seed;
    }
  }
  EXPECT_GT(checked, 50);
}

TEST_F(TreasureTest, AStoredLevelIsKeptAndALevelZeroRequestTakesTheCap) {
  // Item 10 (type 13, level 0) is the fallback item the other tests expect when nothing else fits.
  DefineItem(10, 13, 0);
  DefineItem(20, 1, 9);
  // Level 9 set in a dungeon of cap 4: the level is kept.
  PutRequest(1, 0, 4, 9, 1);
  RollTreasureItem(0, 1, 0);
  EXPECT_EQ(DungeonObjects[1].Kind, 2);
  // A kind-1 request becomes money: Kind 2 with the amount in Content. Level 9 is kept, so the
  // amount is at least 9 x 1000 x 230 / 100 = 20700, even though dungeon 4's cap is 4.
  EXPECT_GE(DungeonObjects[1].Content, 9 * 1000 * 230 / 100);
  // Level 0 in a dungeon without a cap stays 0: only level-0 items fit.
  for (int n = 0; n < 20; n++) {
    // Dungeon 18 has cap 0 in the table above, so a level-0 request stays at 0. Item 10 is the
    // only level-0 item, so it must come out every time.
    PutRequest(2, 1, 18, 0, 0);
    RollTreasureItem(1, 2, 0);
    ASSERT_EQ(ChestItems[1].ItemId, 10);
  }
  EXPECT_WORLD_VALID();
}

TEST_F(TreasureTest, MoneyRangesByLevelAndQuestMode) {
  struct Case {
    int level, quest, low, high;
  };
  const Case cases[] = {{1, 0, 700, 1700}, {7, 0, 13300, 20300}, {1, 1, 490, 1190}};
  for (const Case& c : cases) {
    // Quest mode scales the range: 490 to 1190 is 70 % of level 1's 700 to 1700.
    ScenarioState.QuestMode = c.quest;
    int low = 1 << 30, high = 0;
    // Over 3000 draws both ends must come within a tenth of the width. For level 1 that means a
    // low below 800 and a high above 1600.
    for (int n = 0; n < 3000; n++) {
      PutRequest(5, 7, 4, c.level, 1);
      // Uses is set to 3 here so the test can show that money clears it.
      ChestItems[7].Uses = 3;
      RollTreasureItem(7, 5, 0);
      ASSERT_EQ(DungeonObjects[5].Kind, 2);
      ASSERT_EQ(ChestItems[7].ItemId, 0);
      ASSERT_EQ(ChestItems[7].Uses, 0);
      low = std::min(low, DungeonObjects[5].Content);
      high = std::max(high, DungeonObjects[5].Content);
    }
    EXPECT_GE(low, c.low) << "level " << c.level;
    EXPECT_LE(high, c.high) << "level " << c.level;
    EXPECT_LT(low, c.low + (c.high - c.low) / 10) << "level " << c.level;
    EXPECT_GT(high, c.high - (c.high - c.low) / 10) << "level " << c.level;
  }
  // A level from a damaged file cannot overflow the amount.
  ScenarioState.QuestMode = 0;
  // An INT32_MAX level must clamp to INT32_MAX. A negative level of INT32_MIN + 1 is expected to
  // give INT32_MAX as well.
  PutRequest(5, 7, 4, INT32_MAX, 1);
  RollTreasureItem(7, 5, 0);
  EXPECT_EQ(DungeonObjects[5].Content, INT32_MAX);
  PutRequest(5, 7, 4, INT32_MIN + 1, 1);
  RollTreasureItem(7, 5, 0);
  EXPECT_EQ(DungeonObjects[5].Content, INT32_MAX);
}

// Pass rate of TryPlaceTreasureItem for an item of level v in a chest of level l.
int Passes(int item, int l, int tries) {
  // The request is rebuilt before every try, because a successful placement overwrites slot 0 with
  // the item. The sum counts tries that returned 1.
  int passed = 0;
  for (int n = 0; n < tries; n++) {
    ChestItems[0] = ItemRecord{};
    ChestItems[0].ItemId = kTreasureRequestItem;
    ChestItems[0].At = l;
    passed += TryPlaceTreasureItem(0, item, 1);
  }
  return passed;
}

TEST_F(TreasureTest, RarityThresholds) {
  DefineItem(10, 13, 9);
  DefineItem(20, 1, 9);
  DefineItem(21, 1, 5);
  DefineItem(22, 1, 10);
  DefineItem(23, 1, 7);
  struct Case {
    int item, level, tries, low, high;  // expected passes of tries
  };
  // Each band surrounds tries x T / 10001. For item 21 at level 5 that is 4000 x 3500 / 10001,
  // about 1400, inside 1250 to 1550. For item 20 at level 9 it is 40000 x 35 / 10001, about 140,
  // inside 90 to 200.
  const Case cases[] = {
      {10, 1, 500, 500, 500},      // item 10 always passes
      {20, 9, 40000, 90, 200},     // T = 35 of 10001
      {21, 5, 4000, 1250, 1550},   // T = 3500
      {21, 7, 4000, 1650, 1950},   // T = 5000 x 90 / 100 = 4500
      {22, 10, 40000, 45, 140},    // T = 25 x 70 / 100 = 17
      {23, 7, 20000, 1200, 1600},  // T = 700
  };
  for (const Case& c : cases) {
    const int passed = Passes(c.item, c.level, c.tries);
    EXPECT_GE(passed, c.low) << "item " << c.item << " level " << c.level;
    EXPECT_LE(passed, c.high) << "item " << c.item << " level " << c.level;
  }
  // A refused item leaves the request as it was.
  ChestItems[0] = ItemRecord{};
  ChestItems[0].ItemId = kTreasureRequestItem;
  ChestItems[0].At = 1;
  for (int n = 0; n < 50; n++) {
    if (TryPlaceTreasureItem(0, 20, 1) == 0) {
      EXPECT_EQ(ChestItems[0].ItemId, kTreasureRequestItem);
      EXPECT_EQ(ChestItems[0].At, 1);
    }
  }
}

TEST_F(TreasureTest, BonusesOnlyBelowTheChestLevel) {
  DefineItem(30, 1, 3);
  DefineItem(31, 10, 3);
  DefineItem(32, 13, 1);
  DefineItem(33, 1, 1, 1);
  struct Case {
    int item, level;
    bool changes;
  };
  // Item 30 (level 3) gets no bonus in a level-3 chest but does in a level-6 one. Type 10 item 31
  // changes at level 5. The type-13 item 32 and the one-of-a-kind item 33 never change.
  const Case cases[] = {
      {30, 3, false}, {30, 6, true}, {31, 5, true}, {32, 6, false}, {33, 6, false}};
  for (const Case& c : cases) {
    int changed = 0, placed = 0;
    for (int n = 0; n < 100; n++) {
      ChestItems[0] = ItemRecord{};
      ChestItems[0].ItemId = kTreasureRequestItem;
      ChestItems[0].At = c.level;
      if (!TryPlaceTreasureItem(0, c.item, 1)) continue;
      placed++;
      ASSERT_EQ(ChestItems[0].ItemId, c.item);
      // Uses always stays the template's, even on a changed item.
      ASSERT_EQ(ChestItems[0].Uses, ItemTemplates[c.item].Uses);
      // Only the first kItemRecordCopiedBytes bytes are compared. Any difference there counts as a
      // bonus, and more than a third of placements must show one.
      if (std::memcmp(&ChestItems[0], &ItemTemplates[c.item], kItemRecordCopiedBytes) != 0)
        changed++;
    }
    ASSERT_GT(placed, 20) << "item " << c.item;
    if (c.changes) {
      EXPECT_GT(changed, placed / 3) << "item " << c.item;
    } else {
      EXPECT_EQ(changed, 0) << "item " << c.item;
    }
  }
}

TEST_F(TreasureTest, ExtraEffectsNeverUnnamedKindsAndStunIsOne) {
  DefineItem(40, 2, 1);
  DefineItem(41, 2, 1);
  // Item 41 carries an effect of kind 1 with hit 40 and amount 10. Its 80 % floors are 32 and 8,
  // which the asserts below check.
  ItemTemplates[41].ExKind = 1;
  ItemTemplates[41].ExHit = 40;
  ItemTemplates[41].ExAmount = 10;
  std::map<int, int> kinds;
  for (int item : {40, 41}) {
    for (int n = 0; n < 20000; n++) {
      ItemRecord r = ItemTemplates[item];
      AddRandomItemBonus(&r);
      ASSERT_GE(r.Wt, 1);
      kinds[r.ExKind]++;
      // Kinds 3, 8 and 10 must never appear, and every kind must lie in 0 to 17. Kind 9 always has
      // amount 1, and kinds 11 and up always have hit 999.
      ASSERT_TRUE(r.ExKind != 3 && r.ExKind != 8 && r.ExKind != 10) << r.ExKind;
      ASSERT_GE(r.ExKind, 0);
      ASSERT_LE(r.ExKind, 17);
      if (r.ExKind == 9) {
        ASSERT_EQ(r.ExAmount, 1);
      }
      if (r.ExKind >= 11) {
        ASSERT_EQ(r.ExHit, 999);
      }
      if (item == 41) {
        // An effect of the template never drops below 80 % of it.
        ASSERT_GE(r.ExHit, 32);
        ASSERT_GE(r.ExAmount, 8);
      }
    }
  }
  // Across 40000 rolls, every allowed kind must come up at least once.
  for (int kind : {1, 2, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 17})
    EXPECT_GT(kinds[kind], 0) << "kind " << kind;
  // Armour never gets an extra effect or an At change.
  DefineItem(42, 10, 1);
  // Item 42 is type 10 (armour). It must keep ExKind 0 and its template At in every roll.
  for (int n = 0; n < 5000; n++) {
    ItemRecord r = ItemTemplates[42];
    AddRandomItemBonus(&r);
    ASSERT_EQ(r.ExKind, 0);
    ASSERT_EQ(r.At, ItemTemplates[42].At);
  }
}

// A template's effect rolled again: recovery and element amounts are the
// template's x P / 100 (P 80 to 135), status amounts and chances never below
// 80 % of the template's, all within the int32 range however large the
// template's words (a damaged file).
TEST_F(TreasureTest, TemplateEffectsScaleWithinRange) {
  struct Case {
    const char* name;
    int kind;
    int32_t hit, amount;
    std::set<int64_t> amounts;  // besides the template's own (no effect rolled)
    std::set<int64_t> hits;
    int64_t seenAmount;  // one amount a roll must give
  };
  // The products are taken in int64 because t x 135 overflows int32 for large words. For example,
  // 2000000000 x 110 / 100 = 2200000000 is pinned to 2147483647.
  auto scaled = [](int64_t t, int top) {  // t x 80/100 .. t x 135/100, top a pin
    std::set<int64_t> v;
    for (int p = 80; p <= 135; p++) v.insert(std::min<int64_t>(t * p / 100, top));
    return v;
  };
  // seenAmount is one value a roll must actually hit. For example, 1000 x 105 / 100 = 1050, and
  // 2000000000 x 95 / 100 = 1900000000, which is below its template.
  const Case cases[] = {
      {"recovery", 11, 999, 1000, scaled(1000, INT32_MAX), {999}, 1050},
      {"element", 13, 999, 2000000000, scaled(2000000000, INT32_MAX), {999}, INT32_MAX},
      {"element, an amount below the template",
       14,
       999,
       2000000000,
       scaled(2000000000, INT32_MAX),
       {999},
       1900000000},
      // 2147483647 x 90 / 100.
      {"recovery at the limit",
       12,
       999,
       INT32_MAX,
       scaled(INT32_MAX, INT32_MAX),
       {999},
       1932735282},
      // 80 % of the template's: 2147483647 x 80 / 100.
      {"status at the limit", 1, INT32_MAX, INT32_MAX, {1717986917}, {1717986917}, 1717986917},
  };
  DefineItem(45, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemRecord& t = ItemTemplates[45];
    t.ExKind = c.kind;
    t.ExHit = c.hit;
    t.ExAmount = c.amount;
    int seen = 0;
    // Rolls that leave both words equal to the template are skipped. Every other outcome must lie
    // in the case's sets.
    for (int n = 0; n < 13000; n++) {
      ItemRecord r = t;
      AddRandomItemBonus(&r);
      ASSERT_EQ(r.ExKind, c.kind);
      if (r.ExAmount == c.amount && r.ExHit == c.hit) continue;
      ASSERT_EQ(c.amounts.count(r.ExAmount), 1u) << r.ExAmount;
      ASSERT_EQ(c.hits.count(r.ExHit), 1u) << r.ExHit;
      if (r.ExAmount == c.seenAmount) seen++;
    }
    EXPECT_GT(seen, 0) << c.seenAmount;
  }
}

TEST_F(TreasureTest, SkillBooksTeachASkillOfTheRankWindow) {
  DefineItem(10, 13, 0);
  // Skills 1 to 40 get Worth 1 to 10 in a cycle, for example skill 11 has Worth 1 and skill 40 has
  // Worth 10.
  for (int s = 1; s <= 40; s++) SkillDefinitions[s].Worth = 1 + (s - 1) % 10;
  SkillDefinitions[5].Category = 1;  // never taught
  SkillDefinitions[6].Category = 3;  // special
  SkillDefinitions[7].Category = 2;  // a class skill may be a book
  struct Case {
    int level, window, lowest;
  };
  // The highest Worth taught must equal the request level, and the lowest must be the listed one.
  // For example, level 5 with window 0 spans Worth 3 to 5.
  const Case cases[] = {{5, 0, 3}, {5, 1, 5}, {1, 0, 1}, {10, 2, 8}, {10, 1, 10}};
  for (const Case& c : cases) {
    std::map<int, int> ranks;
    for (int n = 0; n < 300; n++) {
      PutRequest(1, 0, 4, c.level, 6, c.window);
      RollTreasureItem(0, 1, 0);
      const ItemRecord& book = ChestItems[0];
      ASSERT_EQ(book.ItemId, kSkillBookItem);
      // Every book must come out with Art 163, one use, At and Df 0, and never skill 5 or 6.
      ASSERT_EQ(book.Art, 163);
      ASSERT_EQ(book.Uses, 1);
      ASSERT_EQ(book.At, 0);
      ASSERT_EQ(book.Df, 0);
      ASSERT_NE(book.Skill, 5);
      ASSERT_NE(book.Skill, 6);
      ranks[SkillDefinitions[book.Skill].Worth]++;
    }
    EXPECT_EQ(ranks.begin()->first, c.lowest) << "level " << c.level;
    EXPECT_EQ(ranks.rbegin()->first, c.level) << "level " << c.level;
  }
  // No skill of the window: the chest gets item 10.
  PutRequest(1, 0, 4, 20, 6, 0);
  RollTreasureItem(0, 1, 0);
  EXPECT_EQ(ChestItems[0].ItemId, 10);
  // A book that already teaches a skill keeps it.
  ChestItems[0] = ItemRecord{};
  ChestItems[0].ItemId = kSkillBookItem;
  ChestItems[0].Skill = 33;
  FillSkillBook(0);
  EXPECT_EQ(ChestItems[0].Skill, 33);
}

TEST_F(TreasureTest, RandomSkillsAndArtsNeedTwoCandidates) {
  DefineItem(50, 1, 3);
  DefineItem(51, 13, 3);
  DefineItem(52, 1, 3, 1);
  // Skill 8 and art 9 are the only candidates marked OnItems. With one candidate each, tier 5 adds
  // nothing.
  SkillDefinitions[8].Worth = 2;
  SkillDefinitions[8].OnItems = 1;
  ArtDefinitions[9].Rank = 2;
  ArtDefinitions[9].OnItems = 1;
  auto tryMany = [](int item, int tier) {
    int skills = 0, arts = 0;
    for (int n = 0; n < 500; n++) {
      ItemRecord r = ItemTemplates[item];
      AddRandomItemSkill(&r, tier, 0);
      AddRandomItemArt(&r, tier);
      skills += r.Skill != 0;
      arts += r.Art != 0;
    }
    return std::make_pair(skills, arts);
  };
  EXPECT_EQ(tryMany(50, 5), std::make_pair(0, 0));  // one candidate each
  // A second candidate at rank 4 lets both additions happen: more than 20 of 500 tries each.
  SkillDefinitions[12].Worth = 4;
  SkillDefinitions[12].OnItems = 1;
  ArtDefinitions[13].Rank = 4;
  ArtDefinitions[13].OnItems = 1;
  const auto both = tryMany(50, 5);
  EXPECT_GT(both.first, 20);
  EXPECT_GT(both.second, 20);
  EXPECT_EQ(tryMany(50, 0), std::make_pair(0, 0));  // no tier
  EXPECT_EQ(tryMany(51, 5), std::make_pair(0, 0));  // type 13
  EXPECT_EQ(tryMany(52, 5), std::make_pair(0, 0));  // one-of-a-kind
  // A tier of 1 reaches rank 4 only when all three raises come up.
  for (int n = 0; n < 300; n++) {
    ItemRecord r = ItemTemplates[50];
    AddRandomItemSkill(&r, 1, 0);
    // Only skill 8, skill 12 or no skill at all may come out.
    ASSERT_TRUE(r.Skill == 0 || r.Skill == 8 || r.Skill == 12);
  }
}

TEST_F(TreasureTest, RequestsFollowKindAndLevelWindow) {
  DefineItem(10, 13, 0);
  DefineItem(60, 1, 4);   // weapon
  DefineItem(61, 5, 2);   // bow
  DefineItem(62, 10, 4);  // armour
  DefineItem(63, 11, 3);  // shield
  DefineItem(64, 12, 4);  // accessory
  DefineItem(65, 13, 4);  // other
  DefineItem(66, 1, 0);
  DefineItem(67, 1, 4);
  ItemDefinitions[67].NoTreasure = 1;
  DefineItem(68, 1, 12);
  struct Case {
    int kind, window;
    std::vector<int> allowed;
  };
  // Kind 2 takes types 1 and 5, kind 3 types 10 and 11, kind 4 type 12, kind 5 type 13, kind 7
  // type 1 and kind 11 type 5. Item 67 (NoTreasure) and item 68 (level 12) never appear. Window 2
  // leaves out item 66 at level 0. Kind 14 gives only the fallback item.
  const Case cases[] = {
      {2, 3, {60, 61, 66}},  {3, 3, {62, 63}}, {4, 3, {64}},
      {5, 3, {10, 65}},      {7, 3, {60, 66}}, {11, 3, {61}},
      {21, 1, {60, 62, 64}}, {2, 2, {60, 61}}, {0, 0, {10, 60, 61, 62, 63, 64, 65, 66}},
      {14, 3, {10}},
  };
  for (const Case& c : cases) {
    std::map<int, int> got;
    for (int n = 0; n < 400; n++) {
      PutRequest(1, 2, 4, 4, c.kind, c.window);
      RollTreasureItem(2, 1, 1);
      got[ChestItems[2].ItemId]++;
    }
    for (const auto& [item, count] : got) {
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), item), c.allowed.end())
          << "kind " << c.kind << " window " << c.window << " gave " << item;
    }
    // The sizes must match, so every allowed item must appear at least once in the 400 draws.
    EXPECT_EQ(got.size(), c.allowed.size()) << "kind " << c.kind << " window " << c.window;
  }
}

TEST_F(TreasureTest, OneOfAKindItemsStayInTheHigherSlotAndAwayFromHolders) {
  DefineItem(10, 13, 0);
  DefineItem(70, 1, 4, 1);   // one-of-a-kind sword
  DefineItem(71, 1, 4);      // its plain fellow
  DefineItem(72, 10, 4, 1);  // one-of-a-kind armour
  DefineItem(73, 10, 4);
  DefineItem(74, 12, 4);
  // Slots 0 and 1 both hold the one-of-a-kind sword 70. The test expects the higher slot to keep
  // it and the lower slot to be rolled again to item 71.
  PutItemChest(3, 0, 4, 70);
  PutItemChest(9, 1, 4, 70);
  PutItemChest(5, 2, 4, 72);
  // A character carries the armour.
  CharacterProfiles[1].PersonalId = 41;
  CharacterStates[1].Status = 1;
  CharacterEquipmentSets[1].Slots[0] = ItemTemplates[72];
  // A chest whose content is no chest item slot is left alone.
  DungeonObjects[7].Kind = 1;
  // Content 400 lies outside the 350 slots checked at the end, and -3 is negative. Both must be
  // left unchanged.
  DungeonObjects[7].Content = 400;
  DungeonObjects[8].Kind = 1;
  DungeonObjects[8].Content = -3;

  SetUpInitialTreasures();
  EXPECT_EQ(ChestItems[0].ItemId, 71);  // the lower slot re-rolled to its group
  EXPECT_EQ(ChestItems[1].ItemId, 70);  // the higher slot keeps it
  EXPECT_EQ(ChestItems[2].ItemId, 73);
  EXPECT_EQ(DungeonObjects[7].Content, 400);
  EXPECT_EQ(DungeonObjects[8].Content, -3);
  // After setup, no slot from 0 to 349 may still hold a request.
  for (int x = 0; x < 350; x++) EXPECT_NE(ChestItems[x].ItemId, kTreasureRequestItem);
}

TEST_F(TreasureTest, InitialTreasuresResolveRequestsAndBooks) {
  DefineItem(10, 13, 0);
  DefineItem(60, 1, 2);
  SkillDefinitions[3].Worth = 2;
  // A level-0, kind-0 request in dungeon 4 resolves to item 60 or item 10. The kind-1 request in
  // slot 1 becomes money, which leaves that slot empty.
  PutRequest(1, 0, 4, 0, 0);
  PutRequest(2, 1, 4, 2, 1);
  // A skill book in slot 2 with At 2 must learn skill 3, the only skill given a Worth (2).
  ChestItems[2] = ItemRecord{};
  ChestItems[2].ItemId = kSkillBookItem;
  ChestItems[2].At = 2;
  DungeonObjects[4].Kind = 1;
  DungeonObjects[4].Dungeon = 4;
  DungeonObjects[4].Content = 2;
  SetUpInitialTreasures();
  EXPECT_TRUE(ChestItems[0].ItemId == 60 || ChestItems[0].ItemId == 10);
  EXPECT_EQ(DungeonObjects[2].Kind, 2);
  EXPECT_EQ(ChestItems[1].ItemId, 0);
  EXPECT_EQ(ChestItems[2].ItemId, kSkillBookItem);
  EXPECT_EQ(ChestItems[2].Skill, 3);
  EXPECT_WORLD_VALID();
}

// A dungeon floor with rooms at the cells; room pattern 11's tile 9 is the
// first plain floor.
void MakeFloor(int floor, const std::vector<int>& rooms) {
  // Room cells use pattern 11. The pattern is global, so calling this for several floors rewrites
  // the same tiles.
  for (int c : rooms) DungeonCells[floor][c].WallCode = 11;
  RoomPatterns[11].Tiles[9].Words[3] = 41;
  RoomPatterns[11].Tiles[20].Words[3] = 1;
}

int ChestsOn(int dungeon, int floor) {
  // Counts item chests (Kind 1) and money chests (Kind 2) over all 550 object slots.
  int n = 0;
  for (int o = 0; o < 550; o++) {
    const DungeonObject& d = DungeonObjects[o];
    if ((d.Kind == 1 || d.Kind == 2) && d.Dungeon == dungeon && d.Floor == floor) n++;
  }
  return n;
}

TEST_F(TreasureTest, ANewChestIsARolledRequestOnThePlainFloor) {
  DefineItem(10, 13, 0);
  MakeFloor(3, {40});
  std::map<int, int> traps;
  for (int n = 0; n < 300; n++) {
    // CreateTreasure returns the object index. Slot 0 is never returned, and 0 means nothing was
    // made.
    const int o = CreateTreasure(4, 3, 40);
    ASSERT_GE(o, 1);
    const DungeonObject& chest = DungeonObjects[o];
    ASSERT_EQ(chest.Dungeon, 4);
    ASSERT_EQ(chest.Floor, 3);
    ASSERT_EQ(chest.Cell, 40);
    ASSERT_EQ(chest.Tile, 9);
    ASSERT_TRUE(chest.Kind == 1 || chest.Kind == 2);
    if (chest.Kind == 1) {
      ASSERT_NE(ChestItems[chest.Content].ItemId, kTreasureRequestItem);
    }
    traps[chest.TrapLock % 100]++;
    ASSERT_LE(chest.TrapLock % 100, 5);  // cap 4: traps of levels up to 4..6
    // The object and all chest slots are cleared after each round, so 300 rounds never run out of
    // free slots.
    std::memset(&DungeonObjects[o], 0, sizeof DungeonObjects[o]);
    std::memset(ChestItems, 0, sizeof ChestItems);
  }
  EXPECT_GT(traps[0], 100);
  EXPECT_GT(traps[1], 10);
  // Without a free object slot nothing is made or changed.
  for (int o = 1; o < 550; o++) DungeonObjects[o].Kind = 3;
  EXPECT_EQ(CreateTreasure(4, 3, 40), 0);
  // A failed CreateTreasure must leave no chest item behind.
  for (int x = 0; x < 350; x++) ASSERT_EQ(ChestItems[x].ItemId, 0);
}

TEST_F(TreasureTest, RefillsStopAtFiveChestsAndSkipEventRooms) {
  DefineItem(10, 13, 0);
  std::vector<int> rooms;
  for (int c = 20; c < 40; c++) rooms.push_back(c);
  MakeFloor(2, rooms);
  MakeFloor(5, {60, 61});
  MakeFloor(6, rooms);
  // Floor 5: both rooms hold events. Floor 6: three chests already.
  DungeonObjects[1] = {3, 4, 5, 60, 0, 7, 0, 0, {}, {}};
  DungeonObjects[2] = {3, 4, 5, 61, 0, 7, 0, 0, {}, {}};
  for (int o = 3; o <= 5; o++) DungeonObjects[o] = {2, 4, 6, 20 + o, 0, 100, 0, 0, {}, {}};
  // Three rounds over floors 0 to 19 show that refilling stops at five chests on a floor and does
  // not keep adding.
  for (int round = 0; round < 3; round++) {
    for (int f = 0; f < 20; f++) RefillDungeonFloor(4, f);
  }
  EXPECT_EQ(ChestsOn(4, 2), 5);
  EXPECT_EQ(ChestsOn(4, 5), 0);
  EXPECT_EQ(ChestsOn(4, 6), 5);
  EXPECT_EQ(ChestsOn(4, 0), 0);
  // Every chest must sit on a room cell, one with a nonzero WallCode.
  for (int o = 0; o < 550; o++) {
    if (DungeonObjects[o].Kind == 1 || DungeonObjects[o].Kind == 2) {
      EXPECT_GT(DungeonCells[DungeonObjects[o].Floor][DungeonObjects[o].Cell].WallCode, 0);
    }
  }
  EXPECT_WORLD_VALID();
}

// Dungeon map files in a folder of the test's own.
class DungeonFilesTest : public TreasureTest {
 protected:
  void SetUp() override {
    TreasureTest::SetUp();
    // Each process gets its own folder, and mdata/dan is where the map files are read from.
    folder_ =
        (std::filesystem::temp_directory_path() / ("tarnveil-dmap-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(folder_ + "/mdata/dan");
    SetGameFolder(folder_.c_str());
    // The lambda captures nothing, so the notices go into the static notices_.
    NoticeHook = [](const char* text) { notices_.push_back(text); };
    notices_.clear();
  }
  void TearDown() override {
    NoticeHook = nullptr;
    SetGameFolder("");
    std::filesystem::remove_all(folder_);
    TreasureTest::TearDown();
  }
  // A map whose floor holds rooms at cells first .. first + 9.
  void WriteMap(int dungeon, int floor, int first) {
    static DungeonCell cells[kDungeonFloorRows][kDungeonCellRows];
    // The whole array is written as one block, and only the given floor holds rooms.
    std::memset(cells, 0, sizeof cells);
    for (int c = first; c < first + 10; c++) cells[floor][c].WallCode = 11;
    const std::string path = folder_ + "/mdata/dan/dmap" + std::to_string(dungeon) + ".dat";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(cells, sizeof cells, 1, f), 1u);
    std::fclose(f);
  }
  std::string folder_;
  static std::vector<std::string> notices_;
};
std::vector<std::string> DungeonFilesTest::notices_;

TEST_F(DungeonFilesTest, RegenerationSkipsExploredAndClosedDungeons) {
  DefineItem(10, 13, 0);
  // Each dungeon's map puts rooms on floor 9 at cells 10 x d to 10 x d + 9.
  ScenarioState.ScenarioNumber = 2;  // dungeons 1 to 4 open
  for (int d = 1; d <= 5; d++) WriteMap(d, 9, 10 * d);
  // A division explores dungeon 2.
  Bases[40].Cell = 500;
  Bases[40].DungeonId = 2;
  MapCells[500].Base = 40;
  Divisions[7].Members[0] = 0;
  Divisions[7].Status = 3;
  Divisions[7].Cell = 500;
  RegenerateDungeonTreasures();
  EXPECT_EQ(ChestsOn(1, 9), 5);
  EXPECT_EQ(ChestsOn(2, 9), 0);
  EXPECT_EQ(ChestsOn(3, 9), 5);
  EXPECT_EQ(ChestsOn(4, 9), 5);
  EXPECT_EQ(ChestsOn(5, 9), 0);  // closed in scenario 2
  // Every object must lie among its own dungeon's ten rooms, so no map's rooms receive another
  // dungeon's chests.
  for (int o = 0; o < 550; o++) {
    const DungeonObject& d = DungeonObjects[o];
    if (d.Kind == 0) continue;
    EXPECT_GE(d.Cell, 10 * d.Dungeon) << "object " << o;
    EXPECT_LT(d.Cell, 10 * d.Dungeon + 10) << "object " << o;
  }
  // The current-dungeon index must be 0 afterwards.
  EXPECT_EQ(ExplorationState[kExplorationCurrentDungeon], 0);
  EXPECT_TRUE(notices_.empty());
  // The rooms of the last dungeon loaded stay.
  EXPECT_EQ(DungeonCells[9][40].WallCode, 11);
}

// No room of the map read before stays: no chest is placed on rooms the
// missing map does not have.
TEST_F(DungeonFilesTest, AMissingMapIsNoticedAndNoRoomOfTheLastMapStays) {
  DefineItem(10, 13, 0);
  ScenarioState.ScenarioNumber = 1;  // dungeon 4 only
  // A room left over from before must be cleared when dungeon 4's map is missing.
  DungeonCells[9][77].WallCode = 11;
  RegenerateDungeonTreasures();
  ASSERT_EQ(notices_.size(), 1u);
  // Exactly one notice must be raised, with this text.
  EXPECT_EQ(notices_[0], "指定されたデータがありません");
  EXPECT_EQ(ChestsOn(4, 9), 0);
  EXPECT_EQ(DungeonCells[9][77].WallCode, 0);
}

}  // namespace

namespace {

// The battle reaches the treasure services through the hooks the title
// registers: hard-mode loot gets real random bonuses, and "＋" exactly when
// the item left its template.
TEST_F(TreasureTest, HardModeLootUsesTheRegisteredServices) {
  // Registering the scenes must point each hook at its treasure service.
  RegisterGameScenes();
  EXPECT_EQ(GetAreaTreasureLevelHook, &GetAreaTreasureLevel);
  EXPECT_EQ(AddRandomItemBonusHook, &AddRandomItemBonus);
  EXPECT_EQ(AddRandomItemSkillHook, &AddRandomItemSkill);
  EXPECT_EQ(AddRandomItemArtHook, &AddRandomItemArt);
  ScenarioState.HardMode = 1;
  DefineItem(30, 1, 2);
  Divisions[1].Status = 2;
  int changed = 0;
  for (uint32_t seed = 1; seed <= 200; seed++) {
    // Each seed is fixed again, so every item is rolled from its own seed.
    FixRandomSeeds(seed);
    ItemName name{};
    std::strcpy(name.Text, "剣");
    ItemRecord record = ItemTemplates[30];
    AddHardModeBonuses(1, &name, &record);
    // As in the bonus test, only the first kItemRecordCopiedBytes bytes are compared. Over 200
    // seeds, more than 100 items must change.
    bool differs = std::memcmp(&record, &ItemTemplates[30], kItemRecordCopiedBytes) != 0;
    changed += differs;
    EXPECT_EQ(std::string(name.Text), differs ? "剣＋" : "剣") << seed;
    EXPECT_EQ(record.ItemId, 30);
  }
  EXPECT_GT(changed, 100);
  // Slot 0 of the chest items must be empty again after the hard-mode calls.
  EXPECT_EQ(ChestItems[0].ItemId, 0) << "the scratch chest item is cleared";
  EXPECT_WORLD_VALID();
}

}  // namespace
