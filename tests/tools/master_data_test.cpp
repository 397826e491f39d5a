// The master data files: sizes, fixed ids, round trip through the loader,
// and the content validation.
#include "model/master_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/art_kinds.h"
#include "platform/platform.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/master_people.h"

namespace fs = std::filesystem;

namespace {

// Makes a fresh directory named after the test and the process id, so processes running side by
// side never share it. Leftovers from an earlier run of the same name are removed first.
std::string TempDir(const char* name) {
  fs::path p = fs::temp_directory_path() /
               (std::string("tarnveil-h7-") + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

// Table paths are written with backslashes; they become slashes under dir, so
// "data\\da00\\adata00.dat" becomes dir + "/data/da00/adata00.dat".
std::string HostPath(const std::string& dir, std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return dir + "/" + path;
}

// Reads rows records of T as raw bytes. A short or missing file is reported through EXPECT_EQ, and
// the records not read keep the values the vector gave them.
template <typename T>
std::vector<T> ReadTable(const std::string& dir, const char* path, size_t rows) {
  std::vector<T> v(rows);
  std::ifstream in(HostPath(dir, path), std::ios::binary);
  in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(rows * sizeof(T)));
  EXPECT_EQ(static_cast<size_t>(in.gcount()), rows * sizeof(T)) << path;
  return v;
}

// Game text literals of this file are compiled to Shift-JIS already.
std::string Sjis(const char* text) { return text; }
// Shift-JIS to UTF-8, for messages and for rows written into the content files.
std::string Utf8(const char* text) { return ConvertSjisToUtf8(text); }

// One temporary folder for the whole suite: the folder tree and master data are written once
// before the first test and removed after the last. Every TEST_F here only reads it.
class MasterDataFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::string(TempDir("master"));
    ASSERT_EQ(WriteFolders(*dir_), 0);
    ASSERT_EQ(WriteMasterData(*dir_), 0);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
  }
  static std::string* dir_;
};
std::string* MasterDataFiles::dir_ = nullptr;

// Each file must be exactly rows times its record size; for example anip00.dat is 22 * 52 = 1144
// rows of 88 bytes, 100672 bytes. The error-code overload reports a missing file through ec
// instead of throwing.
TEST_F(MasterDataFiles, EveryFileHasRowsTimesRecordSize) {
  struct {
    const char* path;
    size_t rows;
    size_t size;
  } files[] = {
      {"data\\da00\\adata00.dat", 302, 32},    {"data\\da00\\adata01.dat", 302, 328},
      {"data\\da00\\adata02.dat", 302, 1008},  {"data\\da00\\adata03.dat", 302, 1536},
      {"data\\da00\\adata04.dat", 302, 432},   {"data\\da00\\adata05.dat", 302, 2048},
      {"data\\da00\\adata06.dat", 302, 384},   {"data\\da00\\adata07.dat", 302, 128},
      {"data\\da01\\bdata00.dat", 252, 32},    {"data\\da01\\bdata01.dat", 252, 64},
      {"data\\da01\\bdata02.dat", 252, 168},   {"data\\da01\\cdata00.dat", 352, 32},
      {"data\\da01\\cdata01.dat", 352, 64},    {"data\\da01\\cdata02.dat", 352, 248},
      {"data\\da01\\ddata00.dat", 502, 32},    {"data\\da01\\ddata01.dat", 502, 64},
      {"data\\da01\\ddata02.dat", 502, 128},   {"data\\da01\\ddata03.dat", 502, 128},
      {"data\\da01\\edata00.dat", 202, 32},    {"data\\da01\\edata01.dat", 202, 64},
      {"data\\da01\\edata02.dat", 202, 168},   {"data\\da01\\fdata00.dat", 602, 32},
      {"data\\da01\\fdata01.dat", 602, 64},    {"data\\da01\\fdata02.dat", 602, 248},
      {"data\\da01\\fdata03.dat", 602, 432},   {"data\\da01\\fdata04.dat", 602, 64},
      {"data\\da02\\anip00.dat", 22 * 52, 88}, {"mdata\\dan\\dpt.dat", 172, 2496},
      {"savedata\\save7\\sy00.dat", 32, 4},    {"savedata\\save7\\sy01.dat", 502, 4},
  };
  // file_size and ec are checked separately, so a missing file shows both as a wrong size and as
  // an error.
  for (const auto& f : files) {
    std::error_code ec;
    EXPECT_EQ(fs::file_size(HostPath(*dir_, f.path), ec), f.rows * f.size) << f.path;
    EXPECT_FALSE(ec) << f.path;
  }
}

// Fixed item ids: each rule gives the id, its type, whether it is consumable, whether Special is
// set, and the arts its template may carry.
TEST_F(MasterDataFiles, FixedItemIdsHaveTheirMeaning) {
  auto defs = ReadTable<ItemDefinition>(*dir_, "data\\da01\\ddata03.dat", kItemRows);
  auto tmpl = ReadTable<ItemRecord>(*dir_, "data\\da01\\ddata02.dat", kItemRows);
  auto names = ReadTable<ItemName>(*dir_, "data\\da01\\ddata00.dat", kItemRows);
  struct {
    int id, type, use, special_nonzero;
    std::vector<int> arts;
  } rules[] = {
      {10, 13, 1, 0, {11, 15, 35, 102, 107, 137, 144, 152, 166}},  // cheap Hp healing, sold
      {19, 13, 1, 0, {17, 28}},                                    // cure
      {21, 13, 1, 0, {27, 106, 162, 165, 167}},                    // Ap
      {27, 13, 1, 0, {11, 15, 35, 102, 107, 137, 144, 152, 166}},
      {20, 13, 1, 0, {16, 29}},  // revive
      {44, 13, 0, 0, {}},        // key
      {83, 13, 1, 1, {163}},     // skill book
      {227, 13, 1, 1, {192}},    // title
      {233, 13, 1, 1, {233}},
      {104, 1, 0, 1, {}},
      {105, 3, 0, 1, {}},
  };
  // The template's ItemId must repeat its row, and a consumable needs at least one use.
  for (const auto& r : rules) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(tmpl[r.id].ItemId, r.id);
    EXPECT_EQ(defs[r.id].Type, r.type);
    EXPECT_EQ(defs[r.id].Consumable, r.use);
    if (r.use) {
      EXPECT_GE(tmpl[r.id].Uses, 1);
    }
    EXPECT_EQ(defs[r.id].Special != 0, r.special_nonzero != 0);
    if (!r.arts.empty()) {
      // When a rule lists arts, the template's art must be one of them; an empty list leaves the
      // art unchecked.
      EXPECT_NE(std::find(r.arts.begin(), r.arts.end(), tmpl[r.id].Art), r.arts.end());
    }
  }
  // Item 10 has level 0 and needs a first material.
  EXPECT_EQ(defs[10].Level, 0);
  EXPECT_GT(defs[10].Materials[0], 0);
  // Items 11 and 111..117 are weapons of type 1..7, one of a kind, never treasure, and have
  // BattleSwitch set.
  for (int id : {11, 111, 112, 113, 114, 115, 116, 117}) {
    SCOPED_TRACE(id);
    EXPECT_GE(defs[id].Type, 1);
    EXPECT_LE(defs[id].Type, 7);
    EXPECT_EQ(defs[id].OneOfAKind, 1);
    EXPECT_EQ(defs[id].NoTreasure, 1);
    EXPECT_EQ(defs[id].BattleSwitch, 1);
  }
  // Materials 450..471 carry the market's names; 499 is an empty marker.
  EXPECT_EQ(std::string(names[450].Text), Sjis("鉄"));
  // The run 450..471 is checked at both ends by name and through its whole length by type 13.
  EXPECT_EQ(std::string(names[471].Text), Sjis("魔封石"));
  for (int id = 450; id <= 471; ++id) EXPECT_EQ(defs[id].Type, 13) << id;
  // Row 499 has no type yet a non-zero Special, and its template's ItemId is 0.
  EXPECT_EQ(defs[499].Type, 0);
  EXPECT_NE(defs[499].Special, 0);
  EXPECT_EQ(tmpl[499].ItemId, 0);
  // Row 0 and the last two rows are empty.
  for (int id : {0, 500, 501}) {
    // Rows 0, 500 and 501 hold the placeholder name and no type.
    EXPECT_STREQ(names[id].Text, kDashes10) << id;
    EXPECT_EQ(defs[id].Type, 0) << id;
  }
}

// Arts 1..7 are the basic weapon arts: kind 1, weapon kind equal to the id, level 1, rank 99, no
// Ap cost, usable as a counter, with some effect.
TEST_F(MasterDataFiles, FixedArtsSkillsClassesAndTemplates) {
  auto arts = ReadTable<ArtDefinition>(*dir_, "data\\da01\\cdata02.dat", kArtRows);
  for (int id = 1; id <= 7; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(arts[id].Kind, 1);
    EXPECT_EQ(arts[id].WeaponKind, id);
    EXPECT_EQ(arts[id].Level, 1);
    EXPECT_EQ(arts[id].Rank, 99);
    EXPECT_EQ(arts[id].ApCost, 0);
    EXPECT_EQ(arts[id].AlsoCounter, 1);
    EXPECT_NE(arts[id].EffectId, 0);
  }
  // Art 14 is of kind 1 but belongs to no weapon, with effect 4.
  EXPECT_EQ(arts[14].Kind, 1);
  EXPECT_EQ(arts[14].WeaponKind, 0);
  EXPECT_EQ(arts[14].EffectId, 4);
  struct {
    std::vector<int> ids;
    int kind;
    int revives;
  } art_rules[] = {
      {{11, 15, 35, 102, 107, 137, 144, 152, 166}, 3, 0},
      {{16, 29, 104, 109, 161}, 3, 1},
      {{145, 146, 147, 171, 172}, 4, 0},
      {{120, 121, 122, 123, 124, 156, 157, 158, 159, 160}, 2, 0},
  };
  // Each art group's ids must have the group's kind, and only the revival group acts on the
  // downed.
  for (const auto& r : art_rules) {
    for (int id : r.ids) {
      SCOPED_TRACE(id);
      EXPECT_EQ(arts[id].Kind, r.kind);
      EXPECT_EQ(arts[id].OnDowned, r.revives);
    }
  }
  // The first and last art of each map-art run, 120, 124, 156 and 160, carry map effect 127.
  for (int id : {120, 124, 156, 160}) EXPECT_EQ(arts[id].MapEffect, 127) << "map effect of " << id;

  auto skill_names = ReadTable<NameText>(*dir_, "data\\da01\\bdata00.dat", kSkillRows);
  // Skills 1..176 all have a name other than the placeholder.
  for (int id = 1; id <= 176; ++id) EXPECT_STRNE(skill_names[id].Text, kDashes10) << id;

  auto classes = ReadTable<ClassDefinition>(*dir_, "data\\da01\\edata02.dat", kClassRows);
  // Classes 1..18 have a default face and only positive stat multipliers; classes 1..16 also head
  // their own exclusive group.
  for (int id = 1; id <= 18; ++id) {
    SCOPED_TRACE(id);
    EXPECT_GE(classes[id].DefaultFaces[0], 1);
    for (int m : classes[id].StatMultipliers) EXPECT_GT(m, 0);
    if (id <= 16) {
      EXPECT_EQ(classes[id].ExclusiveGroups[0], id);
    }
  }
  // Roles differ: the mage's magic multiplier beats the fighter's, the reverse for Str.
  EXPECT_GT(classes[2].StatMultipliers[6], classes[1].StatMultipliers[6]);
  EXPECT_GT(classes[1].StatMultipliers[2], classes[2].StatMultipliers[2]);

  auto tmpl = ReadTable<CommonTemplate>(*dir_, "data\\da01\\fdata02.dat", kCommonTemplateRows);
  // Templates 500..579 are the monsters: defined, never organisable, and of a class whose first
  // multiplier is positive.
  for (int id = 500; id <= 579; ++id) {
    SCOPED_TRACE(id);
    EXPECT_GT(tmpl[id].BaseLevel, 0);
    EXPECT_EQ(tmpl[id].NotOrganisable, 1);
    EXPECT_GT(classes[tmpl[id].Class].StatMultipliers[0], 0);
  }
  // The band commons are ids 10b + k for bands 0..10 and places 1..10, that is ids 1..110, and
  // within a band the base level must strictly rise: band 2 is ids 21..30, each above the last.
  for (int b = 0; b <= 10; ++b) {
    for (int k = 1; k <= 10; ++k) {
      const CommonTemplate& t = tmpl[10 * b + k];
      EXPECT_GT(t.BaseLevel, 0) << 10 * b + k;
      EXPECT_EQ(t.NotOrganisable, 0) << 10 * b + k;
      if (k > 1) {
        EXPECT_GT(t.BaseLevel, tmpl[10 * b + k - 1].BaseLevel) << "levels rise within band " << b;
      }
    }
  }
  // Templates 126 and 127 lie outside the bands and must still be defined.
  EXPECT_GT(tmpl[126].BaseLevel, 0);
  EXPECT_GT(tmpl[127].BaseLevel, 0);
  // A stronger monster band has more Hp: the dungeon-4 robber chief over a giant rat.
  EXPECT_GT(tmpl[520].BaseHp, tmpl[514].BaseHp);
  // A glowing weapon can be won: a dungeon boss drops one at a chance above 0.
  auto items = ReadTable<ItemDefinition>(*dir_, "data\\da01\\ddata03.dat", kItemRows);
  int glowingLoot = 0;
  // Each monster has two loot pairs, item at 2e and chance at 2e + 1. A pair counts when the item
  // id is in range, the item has a weapon sprite, and the chance is above 0.
  for (int id = 500; id <= 579; ++id) {
    for (int e = 0; e < 2; ++e) {
      const int item = tmpl[id].MonsterValues[2 * e];
      if (item > 0 && item < kItemRows && items[item].WeaponSprite > 0 &&
          tmpl[id].MonsterValues[2 * e + 1] > 0)
        ++glowingLoot;
    }
  }
  EXPECT_GT(glowingLoot, 0);

  // Registry rows 57 and 58 carry their own ids, the listed rows have a nature, and every row from
  // 200 up is unused.
  auto profiles = ReadTable<CharacterProfile>(*dir_, "data\\da00\\adata01.dat", kRegistryRows);
  EXPECT_EQ(profiles[57].PersonalId, 57);
  EXPECT_EQ(profiles[58].PersonalId, 58);
  for (int id : {57, 58, 61, 62, 63, 64, 66, 67, 68, 71}) EXPECT_NE(profiles[id].Nature, 0) << id;
  for (int id = 200; id < kRegistryRows; ++id) EXPECT_EQ(profiles[id].PersonalId, 0) << id;
}

// Entries 0..13 of a face palette are switched on with a colour of their own.
::testing::AssertionResult PaletteIsSet(const CharacterFacePalette& p) {
  // An entry fails when it is off or black, 0 in all three channels, or when any channel lies
  // outside 0..255; the message names the first entry that fails.
  for (int e = 0; e < 14; ++e) {
    const FacePaletteEntry& x = p.Entries[e];
    if (x.On != 1 || x.Red + x.Green + x.Blue == 0)
      return ::testing::AssertionFailure() << "entry " << e;
    if (x.Red > 255 || x.Green > 255 || x.Blue > 255 || x.Red < 0 || x.Green < 0 || x.Blue < 0) {
      return ::testing::AssertionFailure() << "entry " << e << " outside 0..255";
    }
  }
  return ::testing::AssertionSuccess();
}

// Registry rows 1..199 are all in use: own id, start level at least 1, a name other than the
// placeholder and not used twice, and a set palette.
TEST_F(MasterDataFiles, RegistryShipsAllCharactersWithFacesAndLines) {
  auto names = ReadTable<CharacterName>(*dir_, "data\\da00\\adata00.dat", kRegistryRows);
  auto profiles = ReadTable<CharacterProfile>(*dir_, "data\\da00\\adata01.dat", kRegistryRows);
  auto palettes = ReadTable<CharacterFacePalette>(*dir_, "data\\da00\\adata04.dat", kRegistryRows);
  auto lines = ReadTable<CharacterLineSet>(*dir_, "data\\da00\\adata05.dat", kRegistryRows);
  auto flags = ReadTable<CharacterLineFlagSet>(*dir_, "data\\da00\\adata07.dat", kRegistryRows);
  std::set<std::string> seen;
  for (int id = 1; id <= 199; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(profiles[id].PersonalId, id);
    EXPECT_GE(profiles[id].StartLevel, 1);
    EXPECT_STRNE(names[id].Text, kDashes8);
    EXPECT_TRUE(seen.insert(names[id].Text).second) << "name used twice";
    EXPECT_TRUE(PaletteIsSet(palettes[id]));
    // For speech types up to 11 the parity gives the gender: type 4 is even, so its speaker must
    // have gender 0.
    if (profiles[id].SpeechType <= 11) {
      EXPECT_EQ(profiles[id].SpeechType % 2, profiles[id].Gender) << "speech type fits the gender";
    }
    for (int k = 0; k <= 22; ++k) {
      std::string text = lines[id].Lines[k].Text;
      EXPECT_NE(text, std::string(kDashes30)) << "line " << k;
      EXPECT_TRUE(IsSpeechSjis(text) && !text.empty() && text.size() <= 63) << "line " << k;
    }
  }
  // Row 0 is the empty registry entry.
  EXPECT_EQ(profiles[0].PersonalId, 0);
  EXPECT_STREQ(names[0].Text, kDashes8);
  // The story's people: {entry, name, gender, class}.
  struct {
    int id;
    const char* name;
    int gender, cls;
  } story[] = {
      {1, "アルヴィン", 0, 8},    {3, "ガラハド", 0, 5},          {6, "エリシア", 1, 9},
      {12, "ユーリ", 0, 14},      {26, "ダリウス", 0, 15},        {31, "ザイード", 0, 8},
      {43, "ベルガー", 0, 8},     {44, "ローデリヒ", 0, 8},       {50, "ゼノビア", 1, 14},
      {53, "オルテンシア", 1, 9}, {57, "魔王ゼルグラム", 0, 109},
  };
  for (const auto& c : story) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(std::string(names[c.id].Text), Sjis(c.name));
    EXPECT_EQ(profiles[c.id].Gender, c.gender);
    EXPECT_EQ(profiles[c.id].StartClass, c.cls);
  }
  // Distinct people look distinct: the heroes' hair differs.
  EXPECT_NE(palettes[1].Entries[0].Red, palettes[7].Entries[0].Red);
  // Battle lines follow the speech type: emphasis of type 4 (entry 73) on lines
  // 1, 3 and 4 only; the own opening line replaces line 21 of entry 1.
  ASSERT_EQ(profiles[73].SpeechType, 4);
  for (int k = 1; k <= 22; ++k)
    EXPECT_EQ(flags[73].Flags[k], k == 1 || k == 3 || k == 4 ? 1 : 0) << k;
  EXPECT_EQ(std::string(lines[1].Lines[21].Text), Sjis("我が剣は民のためにある、行くぞ！"));
  EXPECT_NE(std::string(lines[1].Lines[21].Text), std::string(lines[78].Lines[21].Text));
  EXPECT_EQ(std::string(lines[78].Lines[2].Text), Sjis("@w！"));
}

// Defined templates (BaseLevel above 0) need a set face palette, and undefined ones must leave
// entry 0 switched off; at least 192 templates are defined.
TEST_F(MasterDataFiles, TemplatesHaveFacesAndArtsHaveShownEffects) {
  auto tmpl = ReadTable<CommonTemplate>(*dir_, "data\\da01\\fdata02.dat", kCommonTemplateRows);
  auto palettes =
      ReadTable<CharacterFacePalette>(*dir_, "data\\da01\\fdata03.dat", kCommonTemplateRows);
  auto own = ReadTable<LineText>(*dir_, "data\\da01\\fdata04.dat", kCommonTemplateRows);
  int types = 0;
  for (int id = 1; id < kCommonTemplateRows; ++id) {
    // An undefined template may keep the rest of its palette; only entry 0's switch is checked.
    if (tmpl[id].BaseLevel == 0) {
      EXPECT_EQ(palettes[id].Entries[0].On, 0) << id;
      continue;
    }
    ++types;
    EXPECT_TRUE(PaletteIsSet(palettes[id])) << id;
  }
  EXPECT_GE(types, 192);
  EXPECT_EQ(std::string(own[1].Text), Sjis("前線なら任せてくれ"));
  // Soldiers of one band differ in hair; the top ranks wear gold.
  EXPECT_FALSE(palettes[1].Entries[0].Red == palettes[2].Entries[0].Red &&
               palettes[1].Entries[0].Green == palettes[2].Entries[0].Green);
  EXPECT_NE(palettes[1].Entries[8].Red, palettes[10].Entries[8].Red);
  // Monsters of one family (one class each) share their colours within a level
  // band and change them from band to band; bosses (resolve 10) wear gold.
  int same = 0, apart = 0;
  // Every pair of monsters of one class and one boss state (resolve 10 or not) is compared: their
  // palettes must be byte for byte equal exactly when they share a level band.
  for (int a = 500; a <= 579; ++a) {
    for (int b = a + 1; b <= 579; ++b) {
      if (tmpl[a].Class != tmpl[b].Class || (tmpl[a].Resolve == 10) != (tmpl[b].Resolve == 10))
        continue;
      bool equal = std::memcmp(&palettes[a], &palettes[b], sizeof palettes[a]) == 0;
      // Bands are BaseLevel / 8 capped at 3: levels 9 and 15 share band 1, 7 and 8 do not, and
      // every level from 24 up is band 3.
      bool band = std::min(3, tmpl[a].BaseLevel / 8) == std::min(3, tmpl[b].BaseLevel / 8);
      EXPECT_EQ(equal, band) << a << " and " << b;
      (band ? same : apart)++;
    }
  }
  EXPECT_GT(same, 0);
  EXPECT_GT(apart, 0);

  auto arts = ReadTable<ArtDefinition>(*dir_, "data\\da01\\cdata02.dat", kArtRows);
  int defined = 0;
  // Art rows from 1 up with a kind are checked; kind 0 rows are empty and skipped.
  for (int id = 1; id < kArtRows; ++id) {
    if (arts[id].Kind == 0) continue;
    ++defined;
    SCOPED_TRACE(id);
    // An effect with a kind shape must match the art's fields; any other effect must be one the
    // game shows.
    const ArtKindShape* shape = FindArtKindShape(arts[id].EffectId);
    if (shape != nullptr) {
      EXPECT_EQ(ArtKindMismatch(*shape, arts[id]), nullptr) << arts[id].EffectId;
    } else {
      EXPECT_TRUE(IsShownArtEffect(arts[id].EffectId)) << arts[id].EffectId;
    }
    // Weapon arts launch.
    if (arts[id].Kind == 1 && arts[id].WeaponKind > 0) {
      EXPECT_NE(arts[id].EffectId, 100) << "weapon arts launch";
    }
    // Arts other than kind 1 that have no shape must use effect 100.
    if (arts[id].Kind != 1 && shape == nullptr) {
      EXPECT_EQ(arts[id].EffectId, 100) << "support arts without a kind use the direct display";
    }
  }
  EXPECT_GE(defined, 144);
  EXPECT_EQ(arts[0].EffectId, 0);
}

// Speech text accepts full-width characters and the @ codes w, n, k and d; an unknown code such as
// @x, half-width letters, or a lone @ fail.
TEST(MasterPeople, SpeechTextAllowsOnlyFullWidthAndCodes) {
  struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"@wです！", true}, {"行くぞ@n来い", true}, {"@k、@dを討て", true}, {"　…。", true},
      {"@xだ", false},    {"Go!", false},         {"行くa", false},       {"@", false},
  };
  // The test literals are passed as they are; Utf8 only makes the message readable.
  for (const auto& c : cases) EXPECT_EQ(IsSpeechSjis(c.text), c.ok) << Utf8(c.text);
}

// Pose groups 0..4 have first word 8 in pose 7, and word 7 of every pose of those groups is 0.
TEST_F(MasterDataFiles, PosesAndRoomPatterns) {
  auto poses =
      ReadTable<PosePattern>(*dir_, "data\\da02\\anip00.dat", kPoseGroups * kPosesPerGroup);
  // Only pose groups 0..4 are checked, though the file holds more rows.
  for (int g = 0; g <= 4; ++g) {
    EXPECT_EQ(poses[g * kPosesPerGroup + 7].Words[0], 8) << "down pose of group " << g;
    for (int p = 0; p < kPosesPerGroup; ++p) EXPECT_EQ(poses[g * kPosesPerGroup + p].Words[7], 0);
  }
  auto rooms = ReadTable<RoomPattern>(*dir_, "mdata\\dan\\dpt.dat", kRoomPatternCount);
  // A room pattern is 7 by 7 tiles, tile y * 7 + x, and a tile is floor when word 3 is non-zero.
  // The cases read the middle of each edge: (3,0) up, (3,6) down, (0,3) left, (6,3) right. For
  // example code 15 is closed only at the top.
  auto floor = [&](int code, int x, int y) { return rooms[code].Tiles[y * 7 + x].Words[3] != 0; };
  // {code, up, down, left, right}
  const int cases[][5] = {
      {1, 1, 1, 1, 1},   {15, 0, 1, 1, 1},  {27, 1, 1, 1, 0},  {33, 1, 0, 1, 1},
      {44, 1, 1, 0, 1},  {55, 1, 1, 0, 0},  {66, 0, 0, 1, 1},  {77, 1, 0, 1, 0},
      {88, 1, 0, 0, 1},  {99, 0, 1, 1, 0},  {100, 0, 1, 1, 0}, {105, 0, 1, 0, 1},
      {111, 1, 0, 0, 0}, {125, 0, 1, 0, 0}, {131, 0, 0, 1, 0}, {150, 0, 0, 0, 1}};
  // The centre tile (3,3) is floor in every listed pattern.
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(floor(c[0], 3, 0), c[1] != 0);
    EXPECT_EQ(floor(c[0], 3, 6), c[2] != 0);
    EXPECT_EQ(floor(c[0], 0, 3), c[3] != 0);
    EXPECT_EQ(floor(c[0], 6, 3), c[4] != 0);
    EXPECT_TRUE(floor(c[0], 3, 3));
  }
  // Pattern 10 has no floor tile at all.
  for (int t = 0; t < 49; ++t) EXPECT_EQ(rooms[10].Tiles[t].Words[3], 0) << "pattern 10 is rock";
  // Tile 22 is x = 22 % 7 = 1 and y = 22 / 7 = 3, so words 1 and 2 must be 32 and 96, 32 per tile
  // step.
  EXPECT_EQ(rooms[3].Tiles[22].Words[1], 32 * (22 % 7));
  EXPECT_EQ(rooms[3].Tiles[22].Words[2], 32 * (22 / 7));
}

// The files in the suite's folder are read back through the game's own loader and compared with a
// freshly built set.
TEST_F(MasterDataFiles, RoundTripThroughTheLoader) {
  MasterSet set = BuildMasterSet();
  SetGameFolder(dir_->c_str());
  // Clearing the tables first keeps values left by an earlier load from passing as loaded ones.
  ClearMasterTables();
  LoadMasterData();
  EXPECT_EQ(std::string(ItemNames[10].Text), Sjis("傷薬"));
  EXPECT_EQ(std::string(ItemNames[250].Text), Sjis("青銅の剣"));
  EXPECT_EQ(ItemTemplates[10].Art, set.ItemTemplates[10].Art);
  EXPECT_EQ(ItemDefinitions[47].Price, set.ItemDefinitions[47].Price);
  EXPECT_EQ(std::string(ArtNames[1].Text), Sjis("斬撃"));
  EXPECT_EQ(std::string(ClassNames[8].Text), Sjis("騎士"));
  EXPECT_EQ(std::string(SkillNames[56].Text), Sjis("英雄"));
  EXPECT_EQ(std::string(RegistryNames[57].Text), Sjis("魔王ゼルグラム"));
  EXPECT_EQ(RegistryProfiles[57].StartClass, 109);
  // Commons are written 2 below their wanted values; monsters are kept as written.
  EXPECT_EQ(CommonTemplates[1].BaseStr, set.CommonTemplates[1].BaseStr + 2);
  // Monster template 520 keeps the value it was built with.
  EXPECT_EQ(CommonTemplates[520].BaseStr, set.CommonTemplates[520].BaseStr);
  EXPECT_EQ(std::string(CommonTemplateNames[505].Text), Sjis("追い剥ぎ"));
  EXPECT_EQ(RoomPatterns[1].Tiles[24].Words[3], set.RoomPatterns[1].Tiles[24].Words[3]);
  // The game folder is reset so later tests do not read this one.
  SetGameFolder("");
}

// The built set must raise no check error. Then row 2 is given row 1's name, and the first error
// must name items.tsv and show that name in UTF-8.
TEST(MasterContent, BuiltSetPassesTheChecksAndNamesAreUnique) {
  MasterSet set = BuildMasterSet();
  std::vector<std::string> errors = CheckMasterSet(set);
  for (const auto& e : errors) ADD_FAILURE() << e;
  // A duplicated name is reported with the row it came from.
  std::memcpy(set.ItemNames[2].Text, set.ItemNames[1].Text, sizeof set.ItemNames[1].Text);
  // Only errors[0] is read, so the duplicate name must be the first error the checks report.
  errors = CheckMasterSet(set);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("items.tsv:"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(ConvertSjisToUtf8(set.ItemNames[1].Text)), std::string::npos)
      << errors[0];
}

// Each case breaks one rule in a copy of the good set and passes when any error contains the
// expected text; other errors the break causes are ignored.
TEST(MasterContent, BrokenRulesAreCaughtByTheChecks) {
  struct Case {
    const char* what;
    void (*breakIt)(MasterSet&);
    const char* expect;
  };
  const Case cases[] = {
      {"healing item without its art", [](MasterSet& s) { s.ItemTemplates[10].Art = 8; },
       "items 10"},
      {"basic attack without launcher", [](MasterSet& s) { s.ArtDefinitions[3].EffectId = 0; },
       "arts 3"},
      {"organisable monster", [](MasterSet& s) { s.CommonTemplates[512].NotOrganisable = 0; },
       "templates 512"},
      {"an art nothing gives", [](MasterSet& s) { s.SkillDefinitions[17].Arts[0] = 0; },
       "arts 151: no skill, item, monster or registry character gives it"},
      {"the water of life kept off every item",
       [](MasterSet& s) {
         s.ItemDefinitions[110].Art = 0;
         s.ItemTemplates[110].Art = 0;
       },
       "arts 166: no skill"},
      {"registry entry 250 used", [](MasterSet& s) { s.RegistryProfiles[250].PersonalId = 250; },
       "registry 250"},
      {"room exit not drawn", [](MasterSet& s) { s.RoomPatterns[1].Tiles[3].Words[3] = 0; },
       "rooms 1"},
      {"art shown by a strike sub-effect", [](MasterSet& s) { s.ArtDefinitions[8].EffectId = 29; },
       "arts 8"},
      {"art without an effect kind", [](MasterSet& s) { s.ArtDefinitions[11].EffectId = 0; },
       "arts 11"},
      {"registry hair colour off",
       [](MasterSet& s) { s.RegistryFacePalettes[5].Entries[0].On = 0; }, "registry 5"},
      {"registry skin black",
       [](MasterSet& s) {
         FacePaletteEntry& e = s.RegistryFacePalettes[9].Entries[1];
         e.Red = e.Green = e.Blue = 0;
       },
       "registry 9"},
      {"template face colours cleared",
       [](MasterSet& s) { std::memset(&s.CommonTemplateFacePalettes[505], 0, 432); },
       "templates 505"},
      {"registry battle line empty",
       [](MasterSet& s) { std::strcpy(s.RegistryLineSets[7].Lines[13].Text, kDashes30); },
       "registry 7"},
      {"registry entry missing", [](MasterSet& s) { s.RegistryProfiles[150].PersonalId = 0; },
       "registry 150"},
      {"item without help", [](MasterSet& s) { std::strcpy(s.ItemHelpTexts[10].Text, kDashes30); },
       "items 10"},
      {"skill without help", [](MasterSet& s) { s.SkillHelpTexts[1].Text[0] = 0; }, "skills 1"},
      {"art without help", [](MasterSet& s) { std::strcpy(s.ArtHelpTexts[3].Text, kDashes30); },
       "arts 3"},
      {"class without help", [](MasterSet& s) { s.ClassHelpTexts[1].Text[0] = 0; }, "classes 1"},
      {"common type without help", [](MasterSet& s) { s.CommonTemplateHelpTexts[1].Text[0] = 0; },
       "templates 1"},
      {"registry item in slot 5",
       [](MasterSet& s) { s.RegistryEquipmentSets[20].Slots[5].ItemId = 1; }, "registry 20"},
      {"one item art of rank 1",
       [](MasterSet& s) {
         // Only the first rank-1 item art found loses its item flag; that one change must already
         // be caught.
         for (auto& d : s.ArtDefinitions) {
           if (d.Rank == 1 && d.OnItems == 1) {
             d.OnItems = 0;
             break;
           }
         }
       },
       "item arts up to rank 1"},
      {"no book skill of rank 9",
       [](MasterSet& s) {
         // Every skill worth 9 is moved to category 3.
         for (auto& d : s.SkillDefinitions) {
           if (d.Worth == 9) d.Category = 3;
         }
       },
       "rank 9 for skill books"},
      {"recipe material 23", [](MasterSet& s) { s.ItemDefinitions[27].Materials[1] = 23; },
       "items 27"},
      {"recipe count 100", [](MasterSet& s) { s.ItemDefinitions[20].MaterialCounts[0] = 100; },
       "items 20"},
      {"required item undefined", [](MasterSet& s) { s.ItemDefinitions[27].RequiredItem = 498; },
       "items 27"},
      {"required item one of a kind",
       [](MasterSet& s) { s.ItemDefinitions[27].RequiredItem = 104; }, "items 27"},
      {"first shop try kept out", [](MasterSet& s) { s.ItemDefinitions[38].Special = 1; },
       "items 38"},
      {"revival not on the downed", [](MasterSet& s) { s.ArtDefinitions[16].OnDowned = 0; },
       "arts 16"},
      {"revival on the user only", [](MasterSet& s) { s.ArtDefinitions[29].Scope = 5; }, "arts 29"},
      {"healing short of the back row", [](MasterSet& s) { s.ArtDefinitions[11].Reach = 0; },
       "arts 11"},
      {"raise as the weapon reaches", [](MasterSet& s) { s.ArtDefinitions[10].Reach = 1; },
       "arts 10"},
      {"cure as an assist", [](MasterSet& s) { s.ArtDefinitions[17].Kind = 2; }, "arts 17"},
      {"dispel on allies", [](MasterSet& s) { s.ArtDefinitions[99].Side = 1; }, "arts 99"},
      {"plain sword with its basic art", [](MasterSet& s) { s.ItemTemplates[1].Art = 1; },
       "items 1: art 1 is the basic art"},
      {"family gun with its basic art", [](MasterSet& s) { s.ItemTemplates[333].Art = 6; },
       "items 333: art 6 is the basic art"},
      {"Ap potion that heals Hp", [](MasterSet& s) { s.ItemTemplates[21].Art = 11; }, "items 21"},
      {"revival potion that cures", [](MasterSet& s) { s.ItemTemplates[39].Art = 17; }, "items 39"},
      {"required skill undefined", [](MasterSet& s) { s.CommonTemplates[2].RequiredSkill = 249; },
       "templates 2"},
      {"required stat 600", [](MasterSet& s) { s.CommonTemplates[3].RequiredStat = 600; },
       "templates 3"},
      {"required stat below 0", [](MasterSet& s) { s.CommonTemplates[4].RequiredStat = -1; },
       "templates 4"},
      {"keys for nothing", [](MasterSet& s) { s.ItemDefinitions[44].Price = 0; }, "items 44"},
      {"no map-art consumable of common materials",
       [](MasterSet& s) {
         // Every item that has a first material gets material 20 in its place.
         for (auto& d : s.ItemDefinitions) {
           if (d.Materials[0] > 0) d.Materials[0] = 20;
         }
       },
       "no consumable of an art of kind 2"},
      {"front band type with a bow alone",
       [](MasterSet& s) { s.CommonTemplates[31].Equipment[0] = 320; },
       "templates 31: class band 3 must fit the front row"},
      {"back band type of a class never in the back row",
       [](MasterSet& s) { s.CommonTemplates[43].Class = 5; },
       "templates 43: class band 4 must fit the back row"},
      {"technology falling within a band",
       [](MasterSet& s) { s.CommonTemplates[25].RequiredTechLevels[0] = 0; }, "templates 25"},
      {"no leader who commands",
       [](MasterSet& s) {
         // Skills 35, 51 and 84 are removed from template 126 and from the first template of bands
         // 2..7, 9 and 10 (21, 31 up to 101).
         for (int id : {21, 31, 41, 51, 61, 71, 91, 101, 126}) {
           for (int32_t& k : s.CommonTemplates[id].Skills) {
             if (k == 35 || k == 51 || k == 84) k = 0;
           }
         }
       },
       "no leader band knows skill 35, 51 or 84"},
      {"hand-made weapon left at a third of its family's attack",
       [](MasterSet& s) { s.ItemTemplates[47].At /= 3; }, "items 47: attack 40"},
      {"hand-made weapon far above its family", [](MasterSet& s) { s.ItemTemplates[1].At *= 3; },
       "items 1: attack 90"},
      {"one type's armour shrugging off every hit",
       [](MasterSet& s) { s.CommonTemplates[35].BaseVit *= 6; }, "templates 35: takes"},
      {"one type's hit ending a fighter at once",
       [](MasterSet& s) { s.CommonTemplates[84].BaseStr *= 4; }, "templates 84: deals"},
      {"Hp of a level too high for four rounds",
       [](MasterSet& s) {
         // Base Hp is tripled for every template of level 17 among ids 1..299.
         for (int id = 1; id < 300; ++id)
           if (s.CommonTemplates[id].BaseLevel == 17) s.CommonTemplates[id].BaseHp *= 3;
       },
       "level 17 takes a median"},
  };
  // Built once; each case breaks its own copy.
  MasterSet good = BuildMasterSet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MasterSet s = good;
    c.breakIt(s);
    std::vector<std::string> errors = CheckMasterSet(s);
    bool found = false;
    for (const auto& e : errors) found |= e.find(c.expect) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

TEST(MasterContent, BadRowFailsNamingFileAndLine) {
  // The content folder is copied to a temporary folder, and each case appends one bad row to one
  // of its files. Building must then throw a ContentError that names the file and holds the
  // expected text.
  std::string dir = TempDir("content");
  for (const auto& e : fs::directory_iterator(ContentDir()))
    fs::copy(e.path(), dir + "/" + e.path().filename().string());
  struct {
    const char* file;
    const char* row;
    const char* expect;
  } cases[] = {
      {"skills.tsv", "240\tとても長い名前のスキルでございますよ\t0\t0\t1\t0\t0\t0\t\t説明",
       "skills.tsv:"},
      {"skills.tsv", "221\tHalfWidth\t0\t0\t1\t0\t0\t0\t\t説明", "full-width"},
      {"arts.tsv", "1\t重複\t1\t1\t99\t0\t0\t0\t0\t0\t0\t1\t1\t100\t4\t1\t0\t0\t1\t0",
       "already defined"},
      {"items.tsv", "1\t重複する剣\t1\t0\t0\t1\t10\t0\t4", "already defined"},
      {"battle_lines.tsv", "0\t1\t通常攻撃\t1\tGo!", "full-width"},
      {"battle_lines.tsv", "12\t1\t通常攻撃\t0\tえいっ", "12 and 13"},
      {"battle_lines.tsv", "0\t5\t魔法２\t1\tもう一度", "already defined"},
      {"colours.tsv", "black\t1\t2\t3\thair\t0", "already defined"},
      {"outfits.tsv", "30\tleather,umber", "nine colours"},
      {"common_ranks.tsv", "11\t王の＊\t30\t31\t8\t9\t6000", "column power: 31"},
      {"common_ranks.tsv", "11\t王の＊\t27\t27\t8\t9\t6000", "column level: must rise"},
      {"common_ranks.tsv", "11\t王の＊\t30\t21\t8\t9\t6000", "9 above the power (at most 8)"},
      {"common_extras.tsv", "2\t\t600\t", "common_extras.tsv:"},
      {"common_extras.tsv", "2\t\t\t250", "common_extras.tsv:"},
      {"common_extras.tsv", "298\t1\t\t", "not a common type"},
      {"common_extras.tsv", "2\t299\t\t", "not a common type"},
      {"art_battle.tsv", "1\t\t\t\t\t\t", "two rows"},
      {"art_battle.tsv", "300\t\t\t\t\t\t", "not in arts.tsv"},
      {"art_battle.tsv", "10\t11\t\t\t\t\t", "column followup"},
      {"art_battle.tsv", "10\t\t\t\t300\t\t", "column growth"},
      {"art_battle.tsv", "10\t\t\t\t1,2,3\t\t", "column growth"},
      {"art_battle.tsv", "10\t\t\t\t\t56\t", "column train"},
      {"art_battle.tsv", "10\t\t1\t\t\t\t", "column extra"},
      {"art_battle.tsv", "10\t\t\t\t\t\t3", "column bonus"},
      {"battle_ai.tsv", "monster\t580\t10\t\t", "battle_ai.tsv:"},
      {"battle_ai.tsv", "monster\t500\t7\t\t", "1, 10 or 15..23"},
      {"battle_ai.tsv", "registry\t57\t20\t50,30,30\t", "sum to 100"},
      {"battle_ai.tsv", "registry\t250\t20\t\t", "battle_ai.tsv:"},
      {"battle_ai.tsv", "hero\t1\t1\t\t", "neither monster nor registry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    std::string path = dir + "/" + c.file;
    std::string original;
    {
      std::ifstream in(path);
      original.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Lines are counted as newlines plus one for a last line without a newline, so the appended
    // row is line lines + 1. A file of 40 full lines must be reported at :41.
    int lines = 0;
    for (char ch : original) lines += ch == '\n';
    if (!original.empty() && original.back() != '\n') ++lines;
    {
      // A missing final newline is written before the row so the row starts its own line; the row
      // goes in as UTF-8.
      std::ofstream out(path);
      out << original << (original.empty() || original.back() == '\n' ? "" : "\n") << Utf8(c.row)
          << "\n";
    }
    // The build reads the copied folder only until the row's case is done.
    SetContentDir(dir);
    try {
      BuildMasterSet();
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(c.expect), std::string::npos) << what;
      // Only the cases whose expected text holds ".tsv:" must also report the exact file and line.
      if (std::string(c.expect).find(".tsv:") != std::string::npos) {
        EXPECT_NE(what.find(std::string(c.file) + ":" + std::to_string(lines + 1)),
                  std::string::npos)
            << what;
      }
      EXPECT_NE(what.find(c.file), std::string::npos) << what;
    }
    SetContentDir("");
    // The file gets back its first content, so the next case that uses the same file finds one bad
    // row, its own.
    std::ofstream(path) << original;
  }
  fs::remove_all(dir);
}

// Tables are listed by name into text, and names show as UTF-8.
TEST(MasterContent, ListingPrintsNamesAsUtf8) {
  MasterSet set = BuildMasterSet();
  std::string text;
  ASSERT_TRUE(ListMasterTable(set, "items", &text));
  EXPECT_NE(text.find(Utf8("10\t傷薬\t13\t0")), std::string::npos);
  ASSERT_TRUE(ListMasterTable(set, "registry", &text));
  EXPECT_NE(text.find(Utf8("57\t魔王ゼルグラム")), std::string::npos);
  // The arts' last column: the first skill, item, shipped character or
  // monster that gives the art, or the rule that hands it out.
  ASSERT_TRUE(ListMasterTable(set, "arts", &text));
  // The header is the first line; from "help" on it must read "help" and then "from" as the last
  // column.
  EXPECT_EQ(text.substr(0, text.find('\n')).substr(text.find("help")), "help\tfrom");
  // Finds the row that starts with the art's id after a newline, so the header itself is never
  // matched, and returns its last tab-separated field, or "(no row)" when the art has no row.
  auto from = [&](int art) {
    const std::string start = "\n" + std::to_string(art) + "\t";
    const size_t at = text.find(start);
    if (at == std::string::npos) return std::string("(no row)");
    const size_t end = text.find('\n', at + 1);
    const std::string row = text.substr(at + 1, end - at - 1);
    return row.substr(row.rfind('\t') + 1);
  };
  EXPECT_EQ(from(1), "item 1");         // the sword's basic attack, given by the first sword
  EXPECT_EQ(from(42), "skill 5");       // a sword art taught by a skill
  EXPECT_EQ(from(151), "skill 17");     // the shield counter, taught by the guard skill
  EXPECT_EQ(from(166), "item 110");     // the water of life, a shop consumable
  EXPECT_EQ(from(202), "registry 57");  // the demon king's self-heal, from his script
  EXPECT_EQ(from(206), "registry 57");  // his last phase's light
  EXPECT_EQ(from(14), "bare hands");    // no one carries it; a fighter without a weapon
  EXPECT_EQ(from(13), "every fighter");
  EXPECT_EQ(from(184), "item 224 found");
  // Every art of the table has its source.
  for (size_t at = text.find('\n'); at + 1 < text.size(); at = text.find('\n', at + 1)) {
    // Each data row must end in a non-empty source column, that is, not in a tab.
    const size_t end = text.find('\n', at + 1);
    const std::string row = text.substr(at + 1, end - at - 1);
    EXPECT_NE(row.back(), '\t') << row;
  }
  // An unknown table name lists nothing and returns false.
  EXPECT_FALSE(ListMasterTable(set, "nosuchtable", &text));
}

}  // namespace

namespace {

// Items 82, 95, 33 and 47 are weapons of type 1..7 with a weapon effect of the given kind and a
// positive amount.
TEST(MasterBattleWords, WeaponEffectsAndParryableArts) {
  MasterSet s = BuildMasterSet();
  struct Case {
    int item, kind;
  } cases[] = {{82, 1}, {95, 2}, {33, 9}, {47, 13}};
  for (const Case& c : cases) {
    EXPECT_EQ(s.ItemTemplates[c.item].ExKind, c.kind) << c.item;
    EXPECT_GT(s.ItemTemplates[c.item].ExAmount, 0) << c.item;
    EXPECT_GE(s.ItemDefinitions[c.item].Type, 1) << c.item;
    EXPECT_LE(s.ItemDefinitions[c.item].Type, 7) << c.item;
  }
  int spells = 0;
  // The last two art rows are left out of this walk.
  for (int id = 1; id < kArtRows - 2; id++) {
    const ArtDefinition& a = s.ArtDefinitions[id];
    if (a.Kind == 0) continue;
    // Spells, and every art not of kind 1, must not be parryable; counterable must be 1 exactly
    // for kind 1.
    if (a.SpellFlag == 1 || a.Kind != 1) {
      EXPECT_EQ(a.Parryable, 0) << "art " << id;
    }
    EXPECT_EQ(a.Counterable, a.Kind == 1 ? 1 : 0) << "art " << id;
    spells += a.SpellFlag == 1;
  }
  EXPECT_GT(spells, 0);
  // The basic weapon arts 1..7 are all parryable.
  for (int id = 1; id <= 7; id++)
    EXPECT_EQ(s.ArtDefinitions[id].Parryable, 1) << "basic weapon art " << id;
  // Battle details where wanted.
  EXPECT_EQ(s.ArtDefinitions[2].Spread, 2);
  EXPECT_EQ(s.ArtDefinitions[3].CriticalBonus, 10);
  EXPECT_EQ(s.ArtDefinitions[4].DefenceIgnore, 10);
  EXPECT_EQ(s.ArtDefinitions[11].KarmaMode, 1);
  EXPECT_EQ(s.ArtDefinitions[13].LoadTerm, 1);
  EXPECT_EQ(s.ArtDefinitions[1].Spread, 0);
  // The sacred treasures slay dark beings.
  for (int id : {11, 111, 112, 113, 114, 115, 116, 117})
    EXPECT_EQ(s.ItemDefinitions[id].BattleSwitch, 1) << id;
}

}  // namespace

// Picture runs come from item_pictures.tsv as kind to first and last icon; a later row of the same
// kind replaces an earlier one.
TEST_F(MasterDataFiles, ItemsShowPicturesOfTheirKind) {
  auto defs = ReadTable<ItemDefinition>(*dir_, "data\\da01\\ddata03.dat", kItemRows);
  // Runs of pictures by kind, as the picture table gives them.
  std::map<std::string, std::pair<int, int>> runs;
  const ContentTable pictures = LoadContent("item_pictures.tsv");
  for (const ContentRow& r : pictures.Rows()) {
    runs[r.Str("kind")] = {r.Int("first"), r.Int("last")};
  }
  ASSERT_EQ(runs.count("sword"), 1u);
  // An item passes when its icon lies inside the run of its type's kind or of the second kind.
  auto in = [&](int icon, const char* kind) {
    return icon >= runs[kind].first && icon <= runs[kind].second;
  };
  struct Kinds {
    int type;
    const char* kind;
    const char* other;  // a second kind the type may show
  } kinds[] = {{1, "sword", "sword"},    {2, "greatsword", "greatsword"},
               {3, "spear", "spear"},    {4, "axe", "axe"},
               {5, "bow", "bow"},        {6, "gun", "gun"},
               {7, "staff", "staff"},    {10, "armour", "robe"},
               {11, "shield", "shield"}, {12, "ring", "amulet"}};
  int checked = 0;
  // Only items of the listed types are checked, rows 1 up to kItemRows - 3, and more than 100 must
  // be checked.
  for (int id = 1; id < kItemRows - 2; id++) {
    const ItemDefinition& d = defs[id];
    for (const Kinds& k : kinds) {
      if (d.Type != k.type) continue;
      EXPECT_TRUE(in(d.Icon, k.kind) || in(d.Icon, k.other))
          << "item " << id << " type " << d.Type << " icon " << d.Icon;
      checked++;
    }
  }
  EXPECT_GT(checked, 100);
  // Materials show ore; a family's pictures grow with its tier.
  for (int id = 450; id <= 471; ++id) EXPECT_TRUE(in(defs[id].Icon, "ore")) << id;
  // Items 250..259 must show strictly rising icons.
  for (int tier = 1; tier < 10; tier++) EXPECT_GT(defs[250 + tier].Icon, defs[249 + tier].Icon);
  EXPECT_TRUE(in(defs[370].Icon, "robe"));    // the cloth family
  EXPECT_TRUE(in(defs[400].Icon, "amulet"));  // necklaces
  EXPECT_TRUE(in(defs[10].Icon, "potion"));
  EXPECT_TRUE(in(defs[41].Icon, "scroll"));
  EXPECT_TRUE(in(defs[420].Icon, "bomb"));  // the thrown bomb, also the bombs of the leap
  EXPECT_TRUE(in(defs[83].Icon, "book"));
}
