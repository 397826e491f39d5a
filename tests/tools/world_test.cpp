/*
 * Writes a complete generated game folder once for the suite, then checks it from several sides:
 * the byte size of every map and set file, and that each scenario set loads without notices into a
 * world that passes the shared checker. The tests that call BuildWorldMap, BuildScenarioSet,
 * BuildMasterSet and the dungeon builders work on those structures in memory, with no files. They
 * check the story cast, the division layouts, the kits, the guards, the chests and the events, and
 * some of them break one field to see that the checker names it. The tests on broken content copy
 * the content tree to a temporary folder, append or overwrite one row and expect a ContentError
 * naming that file and line. One test renders the map overview on the headless backend and writes
 * PNGs to the build folder.
 */
#include "tools/datagen/world.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "map/map_images.h"
#include "model/character.h"
#include "model/map_files.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "tests/support/world_invariants.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/master_content.h"

namespace {

// Every notice raised while NoticeHook points at CaptureNotice is appended here after passing
// through SjisToUtf8. SetUp clears it, so each test sees only its own notices.
std::vector<std::string> Notices;
void CaptureNotice(const char* text) { Notices.push_back(SjisToUtf8(text)); }

// One generated world for the whole suite: map 1, the sets, the dungeons and
// the images and master data the game loads beside them.
class GeneratedWorld : public ::testing::Test {
 protected:
  // The world is written once for the whole suite. The folder name carries the process id, so
  // separate runs do not share it, and remove_all clears anything left behind by an earlier run
  // with the same id. written_ is true only if WriteWorld and WriteCommonImages both return 0.
  static void SetUpTestSuite() {
    folder_ =
        (std::filesystem::temp_directory_path() / ("tarnveil-world-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(folder_);
    written_ = WriteWorld(folder_) == 0 && WriteCommonImages(folder_) == 0;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
  // The assertion stops each test at once if the suite's write failed, before anything reads a
  // half-written folder. The game folder, the hook and QuitFlag set here are undone in TearDown,
  // so later tests start clean.
  void SetUp() override {
    ASSERT_TRUE(written_);
    SetGameFolder(folder_.c_str());
    Notices.clear();
    NoticeHook = CaptureNotice;
    QuitFlag = 0;
  }
  void TearDown() override {
    NoticeHook = nullptr;
    QuitFlag = 0;
    SetGameFolder("");
  }
  // Game paths use backslashes. Each one is turned into a forward-slash path under folder_, so
  // "mdata\\map1.dat" becomes folder_/mdata/map1.dat. A missing file makes file_size set ec, and
  // the function then returns -1 instead of throwing, so the size check fails with -1.
  static long long SizeOf(const std::string& gamePath) {
    std::string p = folder_ + "/" + gamePath;
    for (char& c : p) {
      if (c == '\\') c = '/';
    }
    std::error_code ec;
    auto n = std::filesystem::file_size(p, ec);
    return ec ? -1 : static_cast<long long>(n);
  }
  static std::string folder_;
  static bool written_;
};
// written_ starts false, so if SetUpTestSuite never ran, the assertion in SetUp fails.
std::string GeneratedWorld::folder_;
bool GeneratedWorld::written_ = false;

TEST_F(GeneratedWorld, EveryFileHasTheSizeOfItsTable) {
  struct Expected {
    const char* Name;
    long long Bytes;
  };
  // Fixed byte counts for map 1 and the dungeon files. A change in a table's record size or row
  // count shows up here as a size mismatch.
  const Expected mapFiles[] = {
      {"mdata\\map1.dat", 1440256},       {"mdata\\maptn1.dat", 6464},
      {"mdata\\mapth1.dat", 12928},       {"mdata\\maptd1.dat", 25856},
      {"mdata\\dan\\dan00.dat", 45056},   {"mdata\\dan\\dan01.dat", 26496},
      {"mdata\\dan\\dmap4.dat", 209088},  {"mdata\\dan\\dmape4.dat", 38496},
      {"mdata\\dan\\dmap90.dat", 209088}, {"mdata\\dan\\dmap83.dat", 209088}};
  for (const Expected& e : mapFiles) EXPECT_EQ(SizeOf(e.Name), e.Bytes) << e.Name;
  const Expected setFiles[] = {
      {"skdata00.dat", 64064},   {"skdata01.dat", 656656},  {"skdata02.dat", 336336},
      {"skdata03.dat", 2018016}, {"skdata04.dat", 3075072}, {"skdata05.dat", 864864},
      {"skdata06.dat", 4100096}, {"skdata07.dat", 768768},  {"skdata08.dat", 256256},
      {"ssdata00.dat", 6464},    {"ssdata01.dat", 25856},   {"ssdata02.dat", 1958592},
      {"ssdata03.dat", 2637312}, {"ssdata04.dat", 25856},   {"ssdata05.dat", 659328},
      {"sgdata00.dat", 192256},  {"sgdata01.dat", 2307072}, {"sgdata02.dat", 576768},
      {"smdata00.dat", 1440256}, {"smdata01.dat", 6464},    {"smdata02.dat", 12928},
      {"smdata03.dat", 25856},   {"szdata00.dat", 328}};
  // The same 23 set files, with the same sizes, are expected in the folder of every scenario
  // number. For set 1 the first path is "sdata\\sdata1\\skdata00.dat".
  for (int n : kScenarioSetNumbers) {
    for (const Expected& e : setFiles) {
      std::string path = "sdata\\sdata" + std::to_string(n) + "\\" + e.Name;
      EXPECT_EQ(SizeOf(path), e.Bytes) << path;
    }
  }
}

TEST_F(GeneratedWorld, EachScenarioSetLoadsIntoAValidWorld) {
  // Clearing the tables must itself raise no notice. The message after << is built only when the
  // expectation fails, so front() is never called on an empty vector.
  ClearMasterTables();
  ClearWorldTables();
  EXPECT_TRUE(Notices.empty()) << Notices.front();
  for (int n : kScenarioSetNumbers) {
    SCOPED_TRACE("scenario " + std::to_string(n));
    // Each set is loaded into freshly cleared world tables, so nothing carries over from the set
    // before. A load counts as clean only if it returns 1, QuitFlag stays 0 and no notice was
    // captured.
    ClearWorldTables();
    EXPECT_EQ(LoadScenarioFiles(n), 1);
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_TRUE(Notices.empty()) << Notices.front();
    EXPECT_EQ(ScenarioState.ScenarioNumber, n);
    EXPECT_EQ(ScenarioState.TotalTurn, 1);
    EXPECT_WORLD_VALID();
    // Every base's cell points back, every owner exists, every sovereign stands at home.
    for (int b = 1; b <= kMaxBaseId; b++) {
      // A base with Cell 0 is skipped. Every other base must be the base its cell points to, and
      // an owned base (Owner not 0) must belong to a country that has a sovereign.
      if (Bases[b].Cell == 0) continue;
      EXPECT_EQ(MapCells[Bases[b].Cell].Base, b);
      int owner = Bases[b].Owner;
      if (owner != 0) {
        EXPECT_GT(Countries[owner].Sovereign, 0) << "base " << b;
      }
    }
    for (int c = 1; c < kMaxCountryId; c++) {
      int sov = Countries[c].Sovereign;
      // A country with no sovereign must carry the name kDashes8. A country with one must be the
      // sovereign's Country, and the base the sovereign stands in must be owned by it.
      if (sov == 0) {
        EXPECT_STREQ(CountryNames[c].Text, kDashes8);
        continue;
      }
      EXPECT_EQ(CharacterStates[sov].Country, c);
      EXPECT_EQ(Bases[CharacterStates[sov].Base].Owner, c);
    }
  }
  // These checks read the tables left by the last pass of the loop, so they depend on the order of
  // kScenarioSetNumbers.
  EXPECT_EQ(Bases[32].Owner, 0);  // the last set (6) gives country 1 only base 76
  EXPECT_EQ(Bases[76].Cell, 5072);
  EXPECT_EQ(Bases[76].Owner, 1);
}

TEST_F(GeneratedWorld, AStoryCastMemberOutOfPlaceIsNamed) {
  WorldMap map = BuildWorldMap();
  // Returns the first row with the given PersonalId, skipping rows whose Kind is 3. It returns 0
  // when there is none, which the ASSERT_GT below turns into a failure for that case.
  auto idOf = [](const ScenarioSet& set, int personal) {
    for (int id = 1; id < kCharacterRows; id++) {
      if (set.Profiles[id].PersonalId == personal && set.Profiles[id].Kind != 3) return id;
    }
    return 0;
  };
  struct Case {
    int scenario;
    int personal;
    const char* spoil;  // "country", "gone" or "reign"
    const char* error;
  };
  const Case cases[] = {
      {3, 14, "country", "scenario 3: P14 of story scene 310 serves country 9, not 4"},
      {2, 52, "gone", "scenario 2: P52 of story scene 304 is missing"},
      {3, 53, "reign", "scenario 3: P53 of story scene 316 must reign over country 14"},
      {1, 12, "country", "scenario 1: P12 of story scene 301 serves country 9, not 1"},
  };
  for (const Case& c : cases) {
    // Each case builds a fresh set, so only one spoil is present at a time. "country" moves the
    // member to country 9, "gone" clears its PersonalId, and "reign" puts the row of P54 on the
    // throne of country 14.
    ScenarioSet set = BuildScenarioSet(map, c.scenario);
    int id = idOf(set, c.personal);
    ASSERT_GT(id, 0) << c.personal;
    std::string spoil = c.spoil;
    if (spoil == "country") set.States[id].Country = 9;
    if (spoil == "gone") set.Profiles[id].PersonalId = 0;
    if (spoil == "reign") set.Countries[14].Sovereign = idOf(set, 54);
    std::vector<std::string> errors = CheckScenarioSet(set);
    bool named = false;
    // The match is exact string equality, so the scenario number, the scene number and the wording
    // are all part of the check. Any other errors in the list are allowed.
    for (const std::string& e : errors) named |= e == c.error;
    EXPECT_TRUE(named) << c.error << " among " << errors.size() << " errors";
  }
}

TEST_F(GeneratedWorld, MapOneMatchesTheScenarioMaps) {
  WorldMap map = BuildWorldMap();
  // Map 1 must pass CheckWorldMap with no errors, and every scenario set built from it must pass
  // CheckScenarioSet with no errors.
  EXPECT_TRUE(CheckWorldMap(map).empty());
  for (int n : kScenarioSetNumbers) {
    ScenarioSet set = BuildScenarioSet(map, n);
    EXPECT_TRUE(CheckScenarioSet(set).empty()) << n;
    // The cells are map 1's, but for the divisions standing on the field.
    std::vector<MapCell> cells(set.Map.Cells.begin(), set.Map.Cells.end());
    // The scenario's cells are copied and their Division cleared, because divisions standing on
    // the field are the one intended difference from map 1. The copy is then compared byte by
    // byte.
    for (MapCell& cell : cells) cell.Division = 0;
    // The comparison covers map.Cells.size() cells, so the set's cell array is read up to that
    // count.
    EXPECT_EQ(std::memcmp(cells.data(), map.Cells.data(), map.Cells.size() * sizeof(MapCell)), 0)
        << n;
    for (int b = 1; b <= kMaxBaseId; b++) {
      // Owners and the counts that follow from them differ; the rest is map 1's.
      const Base& a = map.Bases[b];
      const Base& s = set.Map.Bases[b];
      EXPECT_EQ(a.Cell, s.Cell);
      EXPECT_EQ(a.Wealth, s.Wealth);
      EXPECT_EQ(a.DungeonId, s.DungeonId) << "scenario " << n << " base " << b;
      EXPECT_EQ(std::memcmp(a.Specialties, s.Specialties, sizeof a.Specialties), 0);
      EXPECT_EQ(std::memcmp(a.TechBonus, s.TechBonus, sizeof a.TechBonus), 0);
    }
  }
}

// The picture of the whole map, for a person to look at: build/world-overview.png.
TEST_F(GeneratedWorld, OverviewImageShowsTheContinent) {
  // Any running platform is shut down and restarted on the headless backend, so loading and
  // drawing images works in a test. The shutdown at the end leaves no platform running for later
  // tests.
  ShutdownPlatform();
  UseHeadlessBackend();
  ASSERT_EQ(StartPlatform(), 0);
  MapTileImage = LoadImageToHandle("gdata\\mapg00.bmp", 0);
  UiSheetImage = LoadImageToHandle("gdata\\etc00.bmp", 0);
  // LoadImageToHandle returns -1 on failure. Only the tile sheet is asserted.
  ASSERT_NE(MapTileImage, -1);
  ClearMasterTables();
  ClearWorldTables();
  // BuildMapImages runs after scenario 3 has been loaded into cleared tables.
  LoadScenarioFiles(3);
  BuildMapImages();
  int w = 0, h = 0;
  ASSERT_EQ(GetImageSize(WorldOverviewImage, &w, &h), 0);
  EXPECT_EQ(w, 750);
  EXPECT_EQ(h, 540);
  const uint32_t* px = GetImagePixels(WorldOverviewImage);
  ASSERT_NE(px, nullptr);
  // Sea at the corner, land in the middle: the two differ.
  EXPECT_NE(px[0], px[(45 * 6 + 3) * 750 + 62 * 6 + 3]);
  const char* build = std::getenv("TARNVEIL_BUILD_DIR");
  // If TARNVEIL_BUILD_DIR is unset, the PNGs go to the current directory.
  std::string out = std::string(build != nullptr ? build : ".") + "/world-overview.png";
  EXPECT_EQ(WritePng(out.c_str(), px, w, h), 0);
  std::string mini = std::string(build != nullptr ? build : ".") + "/world-minimap.png";
  // The minimap is written at a fixed 125 by 90, one sixth of the overview's 750 by 540 in each
  // direction, so it assumes MiniMapImage has that size.
  EXPECT_EQ(WritePng(mini.c_str(), GetImagePixels(MiniMapImage), 125, 90), 0);
  ShutdownPlatform();
}

// A broken content row is named in the error.
TEST(WorldContent, ABaseOffItsLetterNamesTheRow) {
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("tarnveil-world-content-" + std::to_string(getpid())))
                        .string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/world");
  std::filesystem::copy_file(ContentDir() + "/world/map.txt", dir + "/world/map.txt");
  FILE* f = std::fopen((dir + "/world/bases.tsv").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("id\tkind\tcol\trow\tname\ttext\twealth\tspecialties\ttech\tdungeon\n", f);
  std::fputs("1\tcastle\t0\t0\tテスト城\t\t100\t\t\t\n", f);
  std::fclose(f);
  SetContentDir(dir);
  std::string error;
  try {
    BuildWorldMap();
  } catch (const ContentError& e) {
    error = e.what();
  }
  // If BuildWorldMap does not throw, error stays empty and both find checks fail. The content
  // folder is reset before the checks run.
  SetContentDir("");
  std::filesystem::remove_all(dir);
  EXPECT_NE(error.find("bases.tsv:2:"), std::string::npos) << error;
  EXPECT_NE(error.find("margin"), std::string::npos) << error;
}

// Every event kind stands somewhere a scenario can reach, and each placement
// rule names the row that breaks it.
TEST(DungeonEventContent, EveryObjectKindIsPlacedAndTheRulesCatchBadRows) {
  const MasterSet master = BuildMasterSet();
  const DungeonChests good = BuildDungeonChests(master);
  ASSERT_EQ(CheckDungeonChests(good, master), std::vector<std::string>{});
  // codes maps each dungeon to the event codes placed in it by Kind 3 rows. Contents from 1000 to
  // 1499 are folded into one code 1000, so 1195 counts as 1000 while 1501 stays 1501. slot keeps
  // the last row seen for each code, since later rows overwrite it.
  std::map<int, std::set<int>> codes;  // dungeon -> codes
  std::map<int, int> slot;             // code -> object slot
  // The scan, here and in both chest tests, stops two rows short of kDungeonObjectRows.
  for (int o = 1; o < kDungeonObjectRows - 2; o++) {
    const DungeonObject& d = good.Objects[o];
    if (d.Kind != 3) continue;
    codes[d.Dungeon].insert(d.Content >= 1000 && d.Content < 1500 ? 1000 : d.Content);
    slot[d.Content >= 1000 && d.Content < 1500 ? 1000 : d.Content] = o;
  }
  EXPECT_EQ(codes[4], (std::set<int>{5, 33, 34, 49, 1000, 1501, 2000}));
  EXPECT_EQ(codes[9], (std::set<int>{14, 15, 16, 17, 18}));
  EXPECT_EQ(codes[90],
            (std::set<int>{11, 29, 30, 31, 32, 35, 36, 37, 38, 39, 40, 44, 45, 46, 47, 2000}));
  EXPECT_EQ(codes[3], (std::set<int>{3, 4}));
  EXPECT_EQ(codes[10], (std::set<int>{19, 20, 21, 22}));
  EXPECT_EQ(codes[6], (std::set<int>{7, 8}));
  struct Case {
    const char* what;
    void (*breakIt)(DungeonObject* o, DungeonChests& c, const std::map<int, int>& slot);
    int code;
    const char* expect;
  };
  // Each case breaks the row that slot gives for its code and may reach other rows through slot.
  // at() would throw for a code that was never placed; every code used here appears in the sets
  // checked above.
  const Case cases[] = {
      {"a battle in the rubble's room",
       [](DungeonObject* o, DungeonChests& c, const std::map<int, int>& s) {
         // The battle row is moved onto code 33's floor and cell, so the two share a room.
         o->Floor = c.Objects[s.at(33)].Floor;
         o->Cell = c.Objects[s.at(33)].Cell;
       },
       5, "a battle shares its room"},
      {"no bandits' hideout",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { *o = {}; }, 5,
       "no row places battle code 5"},
      {"a warp into rock",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { o->Content = 1000 + 195; },
       1000, "warps to no room"},
      {"a hole below floor 0",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { o->Content = 1519; }, 1501,
       "lands in no room"},
      {"the entrance room",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { o->Cell = 90; }, 49,
       "entrance room"},
      {"dungeon 4's way",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { o->Cell = 91; }, 49,
       "way to its stairs"},
      {"the storeroom behind the rubble",
       [](DungeonObject* o, DungeonChests& c, const std::map<int, int>& s) {
         // Only code 34's row is moved. The row passed in, code 33's, is left as it is.
         c.Objects[s.at(34)].Cell = 116;
         (void)o;
       },
       33, "without passing it"},
      {"no storeroom",
       [](DungeonObject* o, DungeonChests& c, const std::map<int, int>& s) {
         c.Objects[s.at(34)] = {};
         (void)o;
       },
       33, "is missing"},
      {"a wanderer in the file",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { o->Content = 100; }, 49,
       "is no event"},
      {"a red switch outside dungeon 9",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { o->Content = 15; }, 49,
       "dungeon 9"},
      {"in rock", [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { o->Cell = 0; },
       49, "stands in no room"},
      {"the guardians beside the demon king's way",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { o->Cell = 39; }, 8,
       "without passing his guardians"},
      {"the guardians on the floor above",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) {
         // Both the floor and the cell are changed, so the guardians stand on floor 9 instead of
         // their own floor.
         o->Floor = 9;
         o->Cell = 7;
       },
       8, "deepest floor"},
      {"the demon king with his guardians",
       [](DungeonObject* o, DungeonChests& c, const std::map<int, int>& s) {
         o->Cell = c.Objects[s.at(8)].Cell;
       },
       7, "shares its room"},
      {"no demon king",
       [](DungeonObject* o, DungeonChests&, const std::map<int, int>&) { *o = {}; }, 7,
       "no row places code 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case works on its own copy of good, so breaks never accumulate. A case passes only if
    // some message contains its text, and every such message must also point at a
    // dungeon_events.tsv row.
    DungeonChests broken = good;
    const int at = slot.at(c.code);
    c.breakIt(&broken.Objects[at], broken, slot);
    bool found = false;
    for (const std::string& e : CheckDungeonChests(broken, master)) {
      if (e.find(c.expect) == std::string::npos) continue;
      found = true;
      EXPECT_NE(e.find("dungeon_events.tsv:"), std::string::npos) << e;
    }
    EXPECT_TRUE(found);
  }
}

TEST(DungeonChestContent, ChestsCoverEveryRequestAndPassTheChecks) {
  const MasterSet master = BuildMasterSet();
  const DungeonChests chests = BuildDungeonChests(master);
  const std::vector<std::string> errors = CheckDungeonChests(chests, master);
  // errors.front() is evaluated only when the expectation fails, which happens only when errors is
  // not empty.
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::set<int> kinds, windows, dungeons, fixed;
  int books = 0, money = 0;
  // Kind 0 and Kind 3 rows are skipped, and Kind 2 rows are counted as money without an item.
  // Every other row's Content indexes Items: ItemId 499 adds its Df and MD to kinds and windows,
  // 83 counts as a book, and any other id goes into fixed.
  for (int o = 1; o < kDungeonObjectRows - 2; o++) {
    const DungeonObject& d = chests.Objects[o];
    if (d.Kind == 0 || d.Kind == 3) continue;
    dungeons.insert(d.Dungeon);
    if (d.Kind == 2) {
      money++;
      continue;
    }
    const ItemRecord& x = chests.Items[d.Content];
    if (x.ItemId == 499) {
      kinds.insert(x.Df);
      windows.insert(x.MD);
    } else if (x.ItemId == 83) {
      books++;
    } else {
      fixed.insert(x.ItemId);
    }
  }
  EXPECT_EQ(kinds.size(), 22u);
  EXPECT_EQ(windows, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(dungeons.size(), 17u);
  EXPECT_GE(books, 3);
  EXPECT_GE(money, 2);
  EXPECT_GE(fixed.size(), 2u);
}

TEST(DungeonChestContent, BrokenChestsAreNamed) {
  const MasterSet master = BuildMasterSet();
  const DungeonChests good = BuildDungeonChests(master);
  // The first item chest holding a request, and one holding a fixed item.
  int request = 0, fixed = 0;
  // Only Kind 1 rows are considered. request is the first one whose item is 499, and fixed is the
  // first whose item is neither 499 nor 83. Both must exist, or the cases below would break row 0.
  for (int o = 1; o < kDungeonObjectRows - 2; o++) {
    const DungeonObject& d = good.Objects[o];
    if (d.Kind != 1) continue;
    if (good.Items[d.Content].ItemId == 499 && request == 0) request = o;
    if (good.Items[d.Content].ItemId != 499 && good.Items[d.Content].ItemId != 83 && fixed == 0)
      fixed = o;
  }
  ASSERT_GT(request, 0);
  ASSERT_GT(fixed, 0);
  struct Case {
    const char* what;
    std::function<void(DungeonChests&)> breakIt;
    std::string expect;
  };
  const Case cases[] = {
      {"chest on rock", [&](DungeonChests& c) { c.Objects[request].Cell = 0; },
       "stands in no room"},
      {"chest on a wall tile", [&](DungeonChests& c) { c.Objects[request].Tile = 0; },
       "not plain floor"},
      {"level 11", [&](DungeonChests& c) { c.Items[c.Objects[request].Content].At = 11; },
       "request out of range"},
      {"kind 22", [&](DungeonChests& c) { c.Items[c.Objects[request].Content].Df = 22; },
       "request out of range"},
      {"content 350", [&](DungeonChests& c) { c.Objects[request].Content = 350; },
       "no chest item slot"},
      {"trap 9", [&](DungeonChests& c) { c.Objects[request].TrapLock = 9; }, "trap and lock"},
      {"changed fixed item", [&](DungeonChests& c) { c.Items[c.Objects[fixed].Content].At += 5; },
       "copy of its template"},
      {"one-of-a-kind twice",
       [&](DungeonChests& c) {
         // The fixed chest and the request chest both get template 105, so the same item stands in
         // two objects.
         c.Items[c.Objects[fixed].Content] = master.ItemTemplates[105];
         c.Items[c.Objects[request].Content] = master.ItemTemplates[105];
       },
       "also in object"},
      {"objects full",
       [&](DungeonChests& c) {
         // Every empty row below 400 gets a copy of the request chest, which uses up the free rows
         // that the check counts.
         for (int o = 1; o < 400; o++) {
           if (c.Objects[o].Kind == 0) c.Objects[o] = c.Objects[request];
         }
       },
       "250 free object slots"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DungeonChests broken = good;
    c.breakIt(broken);
    bool found = false;
    for (const std::string& e : CheckDungeonChests(broken, master))
      found |= e.find(c.expect) != std::string::npos;
    EXPECT_TRUE(found);
  }
  // The errors name the content row.
  DungeonChests broken = good;
  // The row reference is checked on errors[0], using the single wall-tile break.
  broken.Objects[request].Tile = 0;
  const std::vector<std::string> errors = CheckDungeonChests(broken, master);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("dungeon_chests.tsv:"), std::string::npos) << errors[0];
}

}  // namespace

namespace {

// Scenario 1's opening battle: the player's four against country 9's four.
TEST(ScenarioCharacters, TakeTheirRegistryKitAndScenarioOneFieldsFourAgainstFour) {
  ScenarioSet set = BuildScenarioSet(BuildWorldMap(), 1);
  MasterSet master = BuildMasterSet();
  // Division 1 must belong to country 1 and division 2 to country 9, each with four members in
  // slots 0 to 3 and slots 4 and up empty. Each member's state must point back to its country,
  // division and slot.
  for (auto [division, country, members] : {std::tuple{1, 1, 4}, std::tuple{2, 9, 4}}) {
    SCOPED_TRACE(division);
    const Division& d = set.Divisions[division];
    EXPECT_EQ(d.Country, country);
    for (int slot = 0; slot < kDivisionMembers; slot++) {
      int m = d.Members[slot];
      if (slot >= members) {
        EXPECT_EQ(m, 0) << "slot " << slot;
        continue;
      }
      ASSERT_GT(m, 0) << "slot " << slot;
      EXPECT_EQ(set.States[m].Country, country);
      EXPECT_EQ(set.States[m].Division, division);
      EXPECT_EQ(set.States[m].DivisionSlot, slot);
    }
  }
  int armed = 0, checked = 0;
  for (int id = 1; id < kCharacterRows; id++) {
    int entry = set.Profiles[id].PersonalId;
    // Only rows with a registry entry are compared: PersonalId between 1 and kRegistryRows - 1,
    // Kind not 3, and a registry StartClass that is not 0.
    if (entry == 0 || entry >= kRegistryRows || set.Profiles[id].Kind == 3 ||
        master.RegistryProfiles[entry].StartClass == 0)
      continue;
    checked++;
    for (int k = 0; k < 6; k++) {
      EXPECT_EQ(set.Profiles[id].EquippedSkills[k],
                master.RegistryProfiles[entry].EquippedSkills[k])
          << id;
    }
    // The whole skill set must match the registry's byte for byte, as must the six equipped
    // skills.
    EXPECT_EQ(
        std::memcmp(&set.SkillSets[id], &master.RegistrySkillSets[entry], sizeof set.SkillSets[id]),
        0)
        << id;
    // A row whose class differs from the registry StartClass keeps the skill checks. Its equipment
    // is not compared, and it is not counted as armed.
    if (set.Profiles[id].StartClass != master.RegistryProfiles[entry].StartClass) continue;
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(set.EquipmentSets[id].Slots[k].ItemId,
                master.RegistryEquipmentSets[entry].Slots[k].ItemId)
          << id;
    }
    if (set.EquipmentSets[id].Slots[0].ItemId != 0) armed++;
  }
  EXPECT_GT(checked, 20);
  EXPECT_GT(armed, 20) << "scenario characters carry their weapons";
}

}  // namespace

namespace {

TEST(ScenarioCharacters, ScenarioOneOffersFreeUniquesAStockToModifyAndMoreUpgrades) {
  ScenarioSet set = BuildScenarioSet(BuildWorldMap(), 1);
  MasterSet master = BuildMasterSet();
  // Base 32's free characters in id order: a level-1 one asking no prestige,
  // then one asking 2000; neither counted as the base's people.
  std::vector<int> free;
  // A free character has a PersonalId, Status 1 and Country 0. The loop runs in id order, so
  // free[0] is the lower id.
  for (int id = 1; id < kCharacterRows; id++) {
    const CharacterState& st = set.States[id];
    if (set.Profiles[id].PersonalId != 0 && st.Status == 1 && st.Country == 0) free.push_back(id);
  }
  ASSERT_EQ(free.size(), 2u);
  for (int id : free) EXPECT_EQ(set.States[id].Base, 32);
  EXPECT_EQ(set.States[free[0]].Level, 1);
  EXPECT_EQ(set.Profiles[free[0]].RequiredPrestige, 0);
  EXPECT_EQ(set.Profiles[free[1]].RequiredPrestige, 2000);
  int people = 0;
  // Only characters held by a country and standing in base 32 with Status 1 are counted.
  // CharacterCount must equal that number, which leaves out both free ones.
  for (int id = 1; id < kCharacterRows; id++) {
    people += set.Profiles[id].PersonalId != 0 && set.States[id].Status == 1 &&
              set.States[id].Base == 32 && set.States[id].Country != 0;
  }
  EXPECT_EQ(set.Map.Bases[32].CharacterCount, people);

  // Country 1's storehouse: a weapon and an armour of level 0 to 2.
  StockStarterStorehouse(&set, master);
  bool weapon = false, armour = false;
  for (const ItemRecord& item : set.Storehouses[1].Slots) {
    if (item.ItemId <= 0) continue;
    const ItemDefinition& d = master.ItemDefinitions[item.ItemId];
    if (d.Level < 0 || d.Level > 2) continue;
    weapon |= d.Type >= 1 && d.Type <= 9 && item.At > 0;
    armour |= d.Type == 10 || d.Type == 11;
  }
  EXPECT_TRUE(weapon);
  EXPECT_TRUE(armour);
  // The skill book is named after the skill it teaches.
  int book = -1;
  // book ends up as the last slot below kStorehouseUsedSlots holding item 83. Its Skill field
  // gives the taught skill, and the slot's name must be that skill's name followed by "の書".
  for (int k = 0; k < kStorehouseUsedSlots; k++) {
    if (set.Storehouses[1].Slots[k].ItemId == 83) book = k;
  }
  ASSERT_GE(book, 0);
  const int taught = set.Storehouses[1].Slots[book].Skill;
  ASSERT_GT(taught, 0);
  EXPECT_EQ(std::string(set.StorehouseNames[1].Names[book].Text),
            std::string(master.SkillNames[taught].Text) + "の書");

  // Some types upgrade into another band; a stat one of country 1's people
  // reaches and a skill are asked for.
  int crossBand = 0, stat = 0, skill = 0;
  // Templates 1 to 127 fall into bands of ten by (id-1)/10, and only Upgrades[1] and [2] are read.
  // An upgrade from 12 (band 1) to 25 (band 2) counts; one to 15 does not. skill and stat keep the
  // last nonzero value found.
  for (int id = 1; id <= 127; id++) {
    const CommonTemplate& t = master.CommonTemplates[id];
    for (int k = 1; k < 3; k++)
      crossBand += t.Upgrades[k] > 0 && (t.Upgrades[k] - 1) / 10 != (id - 1) / 10;
    if (t.RequiredSkill > 0) skill = t.RequiredSkill;
    if (t.RequiredStat > 0) stat = t.RequiredStat;
  }
  EXPECT_GE(crossBand, 2);
  ASSERT_GT(skill, 0);
  // The required skill's name must not begin with '-'.
  EXPECT_NE(master.SkillNames[skill].Text[0], '-');
  ASSERT_GT(stat, 0);
  ASSERT_LE(stat, 599);
  bool met = false;
  for (int id = 1; id < kCharacterRows; id++) {
    const CharacterState& st = set.States[id];
    // The hundreds of stat choose one of the six values, and stat itself is the threshold. For
    // example, 350 picks index 3 (Agi) and needs Agi of at least 350. Keeping stat at 599 or below
    // keeps the index at 5 or below.
    const int32_t stats[6] = {st.Str, st.Vit, st.Dex, st.Agi, st.Mag, st.Com};
    met |= st.Status > 0 && st.Country == 1 && stats[stat / 100] >= stat;
  }
  EXPECT_TRUE(met);
}

// Scenario 1's player is not left with empty castles: a guard stands on the
// capital's own cell (an enemy must beat it before the castle can be taken),
// the towns keep a division and five people at home (no band gathers there),
// and the castle to the east is held by a small guard on its cell, near which
// the bands gather and meet it.
TEST(ScenarioCharacters, ScenarioOneGuardsStandOnTheirCastles) {
  ScenarioSet set = BuildScenarioSet(BuildWorldMap(), 1);
  struct Row {
    int base;
    int guard;   // members of the division on the base's cell, 0 none
    bool quiet;  // at least 5 people and a division at home
  } rows[] = {{32, 5, true}, {29, 0, true}, {30, 0, true}, {33, 0, true}, {5, 4, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE("base " + std::to_string(row.base));
    const Base& b = set.Map.Bases[row.base];
    ASSERT_EQ(b.Owner, 1);
    // d is the division standing on the base's own cell, or 0 when there is none.
    const int d = set.Map.Cells[b.Cell].Division;
    int inside = 0, standing = 0;
    for (int id = 1; id < kCharacterRows; id++) {
      const CharacterState& st = set.States[id];
      // inside counts country 1's Status 1 characters in the base. standing counts those among
      // them in slot 0 of a division. CharacterCount and DivisionCount must equal these two
      // counts.
      if (set.Profiles[id].PersonalId == 0 || st.Country != 1 || st.Base != row.base) continue;
      inside += st.Status == 1;
      standing += st.Status == 1 && st.Division != 0 && st.DivisionSlot == 0;
    }
    EXPECT_EQ(b.CharacterCount, inside) << "only the people inside";
    EXPECT_EQ(b.DivisionCount, standing);
    if (row.guard == 0) {
      EXPECT_EQ(d, 0);
    } else {
      ASSERT_GT(d, 0) << "no guard on the base's cell";
      const Division& v = set.Divisions[d];
      EXPECT_EQ(v.Country, 1);
      EXPECT_EQ(v.Status, 2);
      EXPECT_EQ(v.HomeBase, row.base);
      EXPECT_EQ(v.Cell, b.Cell);
      int members = 0;
      // Each guard member must have Status 2 and stand on the base's cell, the same status and
      // cell the division has.
      for (int m : v.Members) {
        if (m == 0) continue;
        members++;
        EXPECT_EQ(set.States[m].Status, 2) << m;
        EXPECT_EQ(set.States[m].Cell, b.Cell) << m;
      }
      EXPECT_EQ(members, row.guard);
    }
    // A base is quiet when it has at least five people and at least one division at home. Base 5,
    // with its four-member guard, is expected not to be quiet.
    const bool quiet = b.HomeCharacterCount >= 5 && b.HomeDivisionCount >= 1;
    EXPECT_EQ(quiet, row.quiet) << b.HomeCharacterCount << " people, " << b.HomeDivisionCount
                                << " divisions at home";
  }
  // The capital draws no band at all.
  EXPECT_GE(set.Map.Bases[32].HomeCharacterCount, 10);
  EXPECT_GE(set.Map.Bases[32].HomeDivisionCount, 2);
}

// A base's cell holds one division: a second guard for it names its row.
TEST(ScenarioCharacters, TwoGuardsOnOneCellNameTheRow) {
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("tarnveil-field-guards-" + std::to_string(getpid())))
                        .string();
  // The whole content tree is copied, so only the two appended rows differ from the shipped
  // content.
  std::filesystem::remove_all(dir);
  std::filesystem::copy(ContentDir(), dir, std::filesystem::copy_options::recursive);
  {
    // The braces close both ofstreams, flushing the appended rows before divisions.tsv is counted.
    // The row appended to divisions.tsv is its last line, so the line count is its line number in
    // the expected error.
    std::ofstream commons(dir + "/world/commons.tsv", std::ios::app);
    commons << "1\t230\t1\t1\t32\t30\n";
    std::ofstream divisions(dir + "/world/divisions.tsv", std::ios::app);
    divisions << "1\t30\t1\t32\t230\t1\n";
  }
  int lines = 0;
  {
    std::ifstream in(dir + "/world/divisions.tsv");
    for (std::string line; std::getline(in, line);) lines++;
  }
  SetContentDir(dir);
  std::string error;
  try {
    BuildScenarioSet(BuildWorldMap(), 1);
  } catch (const ContentError& e) {
    error = e.what();
  }
  SetContentDir("");
  std::filesystem::remove_all(dir);
  EXPECT_NE(error.find("divisions.tsv:" + std::to_string(lines) + ":"), std::string::npos) << error;
  EXPECT_NE(error.find("another division stands on the base's cell"), std::string::npos) << error;
}

}  // namespace

namespace {

// Returns 1 if the skill is among the character's equipped skills, 0 otherwise.
int Holds(const ScenarioSet& set, int id, int skill) {
  for (int s : set.Profiles[id].EquippedSkills) {
    if (s == skill) return 1;
  }
  return 0;
}

// The attack run (division 1 against division 2 of scenario 1) meets every
// rule after an action and ends with loot to take.
TEST(ScenarioBattleContent, AttackRunFightersHoldTheAfterActionSkills) {
  ScenarioSet set = BuildScenarioSet(BuildWorldMap(), 1);
  MasterSet master = BuildMasterSet();
  StockDivisionStores(&set, master);
  auto weaponTypes = [&](int id) {
    std::vector<std::pair<int, int>> out;  // type, hands
    // Lists a (type, hands) pair for each of the four equipment slots holding an item of type 1 to
    // 9.
    for (int k = 0; k < 4; k++) {
      int item = set.EquipmentSets[id].Slots[k].ItemId;
      int type = master.ItemDefinitions[item].Type;
      if (item > 0 && type >= 1 && type <= 9)
        out.push_back({type, master.ItemDefinitions[item].Hands});
    }
    return out;
  };
  // Each skill must be held by at least one member of division 1 or 2. A holder of 147 needs two
  // one-handed weapons of a type other than 5 or 6. A holder of 148 needs two weapons of type 5.
  for (int skill : {24, 25, 68, 73, 147, 148}) {
    SCOPED_TRACE(skill);
    int holders = 0;
    for (int d : {1, 2}) {
      for (int m : set.Divisions[d].Members) {
        if (m == 0 || !Holds(set, m, skill)) continue;
        holders++;
        std::vector<std::pair<int, int>> w = weaponTypes(m);
        if (skill == 147) {
          int oneHandedMelee = 0;
          for (auto [type, hands] : w) oneHandedMelee += type != 5 && type != 6 && hands == 1;
          EXPECT_GE(oneHandedMelee, 2) << "character " << m;
        }
        if (skill == 148) {
          int bows = 0;
          for (auto [type, hands] : w) bows += type == 5;
          EXPECT_GE(bows, 2) << "character " << m;
        }
      }
    }
    EXPECT_GE(holders, 1);
  }
  // The weapons' basic arts lead on to follow-ups and second strikes.
  for (int art : {1, 3, 4, 5}) {
    const ArtDefinition& a = master.ArtDefinitions[art];
    EXPECT_EQ(a.ExtraStrikes, 1) << art;
    EXPECT_EQ(master.ArtDefinitions[a.FollowUpArt].Kind, 1) << art;
  }
  // Division 2 must carry gold and an item in its first slot.
  EXPECT_GT(set.Divisions[2].Gold, 0);
  EXPECT_GT(set.DivisionItems[2].Slots[0].ItemId, 0);
}

TEST(ScenarioBattleContent, BrokenDivisionStoreNamesTheRow) {
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("tarnveil-division-stores-" + std::to_string(getpid())))
                        .string();
  std::filesystem::remove_all(dir);
  std::filesystem::copy(ContentDir(), dir, std::filesystem::copy_options::recursive);
  const std::string path = dir + "/world/division_stores.tsv";
  std::string original;
  {
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) original.append(buffer, n);
    std::fclose(f);
  }
  int lines = 0;
  for (char ch : original) lines += ch == '\n';
  struct Case {
    const char* row;
    const char* expect;
  } cases[] = {
      {"2\t99\t10\t10", "division 99 is not in divisions.tsv"},
      {"2\t2\t10\t10", "division 2 has two rows"},
      {"2\t4\t10\t9998", "item 9998 is not defined"},
      {"2\t4\t10\t10,10,10,10,10,10,10,10,10,10,10", "at most ten"},
      {"2\t4\t-5\t10", "column gold"},
  };
  MasterSet master = BuildMasterSet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs((original + c.row + "\n").c_str(), f);
    std::fclose(f);
    SetContentDir(dir);
    std::string error;
    try {
      // Either call may throw. The message caught must name line lines + 1 of division_stores.tsv
      // together with the case's text.
      ScenarioSet set = BuildScenarioSet(BuildWorldMap(), 2);
      StockDivisionStores(&set, master);
    } catch (const ContentError& e) {
      error = e.what();
    }
    SetContentDir("");
    EXPECT_NE(error.find("division_stores.tsv:" + std::to_string(lines + 1) + ":"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}

// Scenario 3's free characters stand in bases of countries, some within the
// owner's prestige and some beyond it, so that recruiting has both cases.
TEST(ScenarioCharacters, ScenarioThreeOffersFreeUniquesAtDifferentPrestige) {
  ScenarioSet set = BuildScenarioSet(BuildWorldMap(), 3);
  int free = 0, within = 0, beyond = 0;
  for (int id = 1; id < kCharacterRows; id++) {
    const CharacterState& st = set.States[id];
    // A free character here has a PersonalId, Status 1 and Country 0. It must stand in an owned
    // base and in no division. It counts as within when its RequiredPrestige is at most the
    // owner's Prestige, equal included.
    if (set.Profiles[id].PersonalId == 0 || st.Status != 1 || st.Country != 0) continue;
    free++;
    ASSERT_TRUE(st.Base >= 1 && st.Base <= kMaxBaseId) << id;
    int owner = set.Map.Bases[st.Base].Owner;
    ASSERT_GT(owner, 0) << "character " << id << " stands in an unowned base";
    EXPECT_EQ(st.Division, 0) << id;
    if (set.Profiles[id].RequiredPrestige <= set.Countries[owner].Prestige)
      within++;
    else
      beyond++;
  }
  EXPECT_GE(free, 5);
  EXPECT_GT(within, 0);
  EXPECT_GT(beyond, 0);
}

}  // namespace
