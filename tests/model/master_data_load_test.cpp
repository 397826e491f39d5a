#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/model/model_test_support.h"
#include "tests/support/world_invariants.h"

namespace {

class MasterDataLoad : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ClearMasterTables();
    ClearWorldTables();
    CapturedNotices.clear();  // the map files are not part of these tests
  }
  // Writes every master file at its exact size, each filled with its own byte.
  void WriteAllMasterFiles(int except = -1) {
    for (int i = 0; i < kMasterFileCount; i++) {
      if (i == except) continue;
      WriteFile(MasterFiles[i].Path, std::vector<unsigned char>(MasterFiles[i].Bytes, FileByte(i)));
    }
    // All zeros: a new installation's file, which is not damaged.
    WriteFile("savedata\\save7\\sy00.dat", std::vector<unsigned char>(sizeof SystemRecord, 0));
    WriteFile("savedata\\save7\\sy01.dat", std::vector<unsigned char>(sizeof ObtainedItemFlags, 0));
  }
  // A whole sy00.dat with both install ids set to idA.
  static std::vector<unsigned char> SystemFile(int32_t idA) {
    std::vector<unsigned char> bytes(sizeof SystemRecord, 0);
    std::memcpy(&bytes[0], &idA, 4);
    std::memcpy(&bytes[10 * 4], &idA, 4);
    return bytes;
  }
  static unsigned char FileByte(int i) { return static_cast<unsigned char>(0x21 + i); }
  static std::vector<unsigned char> Bytes(const void* p, int n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return std::vector<unsigned char>(b, b + n);
  }
  static int FileIndex(const void* table) {
    for (int i = 0; i < kMasterFileCount; i++) {
      if (MasterFiles[i].Table == table) return i;
    }
    return -1;
  }
};

std::vector<std::string> Utf8(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& t : texts) out.push_back(SjisToUtf8(t.c_str()));
  return out;
}

}  // namespace

TEST_F(MasterDataLoad, ExactFilesFillEveryTableAndTerminateNames) {
  WriteAllMasterFiles();
  LoadMasterData();
  EXPECT_TRUE(CapturedNotices.empty()) << Utf8(CapturedNotices).front();

  for (int i = 0; i < kMasterFileCount; i++) {
    const MasterFile& f = MasterFiles[i];
    if (f.Table == CommonTemplates) continue;  // changed by the fix-up, checked below
    const unsigned char* b = static_cast<const unsigned char*>(f.Table);
    // Registry rows 200-279 are the player's registered characters: the registry
    // load and its duplicate removal own them, so the dump's bytes need not stay.
    const bool registry = std::strncmp(f.Path, "data\\da00\\", 10) == 0;
    for (int at = f.RowBytes; at < f.Bytes; at++) {  // row 0 stays the empty entry
      if (registry && at >= 200 * f.RowBytes && at < 280 * f.RowBytes) continue;
      // Words the load brings into their ranges, checked below.
      if (f.Table == ItemDefinitions && at % 128 / 4 == 22) continue;
      const size_t faces = offsetof(ClassDefinition, DefaultFaces);
      if (f.Table == ClassDefinitions && at % sizeof(ClassDefinition) >= faces &&
          at % sizeof(ClassDefinition) < faces + 8)
        continue;
      if (f.Table == RoomPatterns && at % sizeof(RoomTile) / 4 >= 3 &&
          at % sizeof(RoomTile) / 4 <= 6)
        continue;
      const bool palette = f.Table == CommonTemplateFacePalettes || f.Table == RegistryFacePalettes;
      if (palette && at % sizeof(FacePaletteEntry) < 12) continue;
      if (f.Table == ArtDefinitions && at % sizeof(ArtDefinition) / 4 == 26) continue;
      const size_t karma = offsetof(CharacterProfile, Karma);
      if (f.Table == RegistryProfiles && (at % sizeof(CharacterProfile) / 4 == 8 ||
                                          at % sizeof(CharacterProfile) / 4 == karma / 4))
        continue;
      int terminator = f.FieldSize > 0 && at % f.FieldSize == f.FieldSize - 1;
      ASSERT_EQ(b[at], terminator ? 0 : FileByte(i)) << f.Path << " byte " << at;
    }
  }
  EXPECT_EQ(ItemDefinitions[7].Hands, 3);
  // Class faces and room tile graphics past their sheets read as none.
  EXPECT_EQ(ClassDefinitions[5].DefaultFaces[1], 0);
  EXPECT_EQ(RoomPatterns[2].Tiles[7].Words[4], 0);
  EXPECT_EQ(CommonTemplateFacePalettes[3].Entries[2].Blue, 255);
  EXPECT_EQ(RegistryFacePalettes[9].Entries[17].Red, 255);
  // An art's delay stops at 999; faces past the sheets read as none.
  EXPECT_EQ(ArtDefinitions[14].Delay, 999);
  EXPECT_EQ(RegistryProfiles[7].FaceNumber, 0);
  EXPECT_EQ(CommonTemplates[3].FaceNumber, 0);
  // Karma words of filler bytes are past 100.
  EXPECT_EQ(RegistryProfiles[7].Karma, 100);
  EXPECT_EQ(CommonTemplates[3].Karma, 100);
  // Every name field ends inside its 32 bytes.
  EXPECT_EQ(std::strlen(ItemNames[1].Text), 31u);
  EXPECT_EQ(std::strlen(RegistryEquipmentNameSets[301].Names[11].Text), 31u);
  EXPECT_EQ(std::strlen(CommonTemplateLines[601].Text), 63u);
  EXPECT_WORLD_VALID();
}

TEST_F(MasterDataLoad, ShortFilesAreRefusedAndTheirTablesStayReset) {
  WriteAllMasterFiles();
  std::vector<unsigned char> names(80, 'A');  // rows 0 and 1 and half of row 2
  WriteFile("data\\da01\\ddata00.dat", names);
  std::vector<unsigned char> defs(128 * 2 + 2, 0x01);  // rows 0 and 1 and two bytes of row 2
  WriteFile("data\\da01\\ddata03.dat", defs);
  WriteFile("mdata\\dan\\dpt.dat", {});
  LoadMasterData();

  // There but short: damaged, not missing.
  EXPECT_EQ(CapturedNotices,
            (std::vector<std::string>{"ddata00.datが壊れています", "ddata03.datが壊れています",
                                      "dpt.datが壊れています"}));
  EXPECT_STREQ(ItemNames[1].Text, kDashes10);
  EXPECT_STREQ(ItemNames[2].Text, kDashes10);
  EXPECT_EQ(ItemDefinitions[1].Type, 0);
  EXPECT_EQ(ItemDefinitions[2].RequiredTechLevels[0], 0);
  // The refused room file leaves the reset pixel positions.
  EXPECT_EQ(RoomPatterns[3].Tiles[9].Words[1], 64);
  EXPECT_EQ(RoomPatterns[3].Tiles[9].Words[2], 32);
  EXPECT_EQ(RoomPatterns[3].Tiles[9].Words[0], 0);
  // The whole files around them were read.
  EXPECT_NE(std::string(SkillNames[1].Text), kDashes10);
}

TEST_F(MasterDataLoad, LongFilesAreReadOnlyUpToTheTable) {
  WriteAllMasterFiles();
  int i = FileIndex(ClassDefinitions);
  ASSERT_GE(i, 0);
  WriteFile(MasterFiles[i].Path, std::vector<unsigned char>(MasterFiles[i].Bytes + 4096, 0x07));
  LoadMasterData();
  EXPECT_EQ(ClassDefinitions[201].Spare40[1], 0x07070707);
  EXPECT_TRUE(CapturedNotices.empty());
}

TEST_F(MasterDataLoad, MissingFilesShowTheirNoticesAndKeepTheTables) {
  LoadMasterData();
  std::vector<std::string> expected;
  for (const char* n : {"adata00", "adata01", "adata02", "adata03", "adata04", "adata05", "adata06",
                        "adata07", "bdata00", "bdata01", "bdata02", "cdata00", "cdata01", "cdata02",
                        "ddata00", "ddata01", "ddata02", "ddata03", "edata00", "edata01", "edata02",
                        "fdata00", "fdata01", "fdata02", "fdata03", "fdata04"}) {
    expected.push_back(std::string(n) + "がありません");
  }
  expected.push_back("ファイルがありません");
  expected.push_back("dpt.datがありません");
  expected.push_back("sy00.datがありません");
  expected.push_back("sy01.datがありません");
  EXPECT_EQ(Utf8(CapturedNotices), Utf8(expected));

  EXPECT_STREQ(ItemNames[5].Text, kDashes10);
  EXPECT_STREQ(SkillHelpTexts[249].Text, kDashes30);
  EXPECT_STREQ(RegistryNames[1].Text, kDashes8);
  EXPECT_EQ(CommonTemplates[1].BaseStr, 0) << "an empty template is not fixed up";
  EXPECT_EQ(RoomPatterns[1].Tiles[8].Words[1], 32);
  EXPECT_NE(SystemRecord.InstallIdA + SystemRecord.InstallIdB, 0) << "missing ids are drawn anew";
  EXPECT_WORLD_VALID();
}

// A folder standing in a file's place cannot be read: it shows the same
// notice as a missing file, and the other files still load.
TEST_F(MasterDataLoad, FolderInAFilesPlaceIsMissing) {
  const struct {
    const char* Path;
    const char* Notice;
  } cases[] = {{"data\\da01\\bdata02.dat", "bdata02がありません"},
               {"data\\da02\\anip00.dat", "ファイルがありません"},
               {"savedata\\save7\\sy01.dat", "sy01.datがありません"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    ClearMasterTables();
    CapturedNotices.clear();
    WriteAllMasterFiles();
    std::string full = GameFilePath(c.Path);
    ASSERT_EQ(std::remove(full.c_str()), 0);
    ASSERT_EQ(mkdir(full.c_str(), 0777), 0);
    EXPECT_EQ(GameFileExists(c.Path), 0);
    EXPECT_EQ(OpenGameFile(c.Path, "rb"), nullptr);
    LoadMasterData();
    EXPECT_EQ(Utf8(CapturedNotices), Utf8({c.Notice}));
    EXPECT_EQ(ItemDefinitions[1].Type,
              static_cast<int32_t>(0x01010101u * FileByte(FileIndex(ItemDefinitions))));
    ASSERT_EQ(rmdir(full.c_str()), 0);
  }
}

TEST_F(MasterDataLoad, MissingPoseFileDoesNotStopTheLoading) {
  int pose = FileIndex(PosePatterns);
  ASSERT_GE(pose, 0);
  WriteAllMasterFiles(pose);
  WriteFile("savedata\\save7\\sy00.dat", SystemFile(12345));
  LoadMasterData();
  EXPECT_EQ(Utf8(CapturedNotices), Utf8({"ファイルがありません"}));
  int rooms = FileIndex(RoomPatterns);
  EXPECT_EQ(RoomPatterns[0].Tiles[0].Words[0], static_cast<int32_t>(0x01010101u * FileByte(rooms)));
  EXPECT_EQ(SystemRecord.InstallIdA, 12345);
  EXPECT_NE(CommonTemplates[1].BaseStr, CommonTemplates[1].BaseHp) << "the fix-up still ran";
}

TEST_F(MasterDataLoad, TemplateFixUpRaisesSixStatsOfTypesBelowMonstersOnce) {
  std::vector<CommonTemplate> rows(kCommonTemplateRows);
  std::memset(rows.data(), 0, rows.size() * sizeof(CommonTemplate));
  auto set = [&](int t, int level, int value) {
    CommonTemplate& c = rows[t];
    c.BaseLevel = level;
    c.BaseHp = c.BaseAp = c.BaseStr = c.BaseVit = c.BaseDex = c.BaseAgi = c.BaseMag = c.BaseCom =
        value;
  };
  set(1, 1, 10);
  set(2, 0, 10);  // no type: never changed
  set(3, -4, 10);
  set(299, 5, 20);
  set(300, 5, 20);  // dungeon monsters are left alone
  set(599, 7, 30);
  set(4, 1, INT32_MAX);  // must not overflow
  WriteAllMasterFiles();
  WriteFile("data\\da01\\fdata02.dat",
            Bytes(rows.data(), static_cast<int>(rows.size() * sizeof(CommonTemplate))));

  for (int pass = 0; pass < 2; pass++) {  // start-up, then a return to the title
    ClearMasterTables();
    ClearWorldTables();
    LoadMasterData();
    const CommonTemplate& a = CommonTemplates[1];
    EXPECT_EQ(a.BaseHp, 10);
    EXPECT_EQ(a.BaseAp, 10);
    for (int v : {a.BaseStr, a.BaseVit, a.BaseDex, a.BaseAgi, a.BaseMag, a.BaseCom})
      EXPECT_EQ(v, 12) << pass;
    EXPECT_EQ(CommonTemplates[2].BaseStr, 10);
    EXPECT_EQ(CommonTemplates[3].BaseCom, 10);
    EXPECT_EQ(CommonTemplates[299].BaseMag, 22);
    EXPECT_EQ(CommonTemplates[300].BaseMag, 20);
    EXPECT_EQ(CommonTemplates[599].BaseStr, 30);
    EXPECT_EQ(CommonTemplates[4].BaseStr, INT32_MAX);
  }
}

// Files of arbitrary bytes (ids far out of range, names without terminators)
// load without touching memory outside the tables.
TEST_F(MasterDataLoad, ArbitraryBytesLoadSafely) {
  uint32_t x = 2463534242u;
  for (int i = 0; i < kMasterFileCount; i++) {
    std::vector<unsigned char> bytes(MasterFiles[i].Bytes + (i % 3) * 17 - 5);
    for (unsigned char& b : bytes) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<unsigned char>(x);
    }
    WriteFile(MasterFiles[i].Path, bytes);
  }
  LoadMasterData();
  LoadMasterData();  // a second load over loaded values
  for (int t = 0; t < kItemRows; t++) ASSERT_LT(std::strlen(ItemNames[t].Text), 32u);
  for (int e = 0; e < kRegistryRows; e++)
    ASSERT_LT(std::strlen(RegistryLineSets[e].Lines[31].Text), 64u);
}
