// The file layer: backslash paths under the game folder, folders made only
// for writing, and names that would leave the folder refused.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/static_pages.h"
#include "tests/fuzz/memory_files.h"

namespace {

class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarnveil_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    SetGameFolder(dir_.c_str());
  }
  void TearDown() override {
    SetGameFolder("");
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  bool IsDir(const std::string& rel) {
    struct stat st;
    return stat((dir_ + "/" + rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  std::string dir_;
};

TEST_F(GameFolderTest, MapsBackslashesUnderTheGameFolder) {
  EXPECT_EQ(GameFilePath("savedata\\save7\\kan.dat"), dir_ + "/savedata/save7/kan.dat");
  EXPECT_EQ(GameFilePath("se\\se032.wav"), dir_ + "/se/se032.wav");
  EXPECT_EQ(GameFilePath("gdata/wind00.bmp"), dir_ + "/gdata/wind00.bmp");
  SetGameFolder((dir_ + "/").c_str());
  EXPECT_EQ(GameFilePath("a\\b.dat"), dir_ + "/a/b.dat");
  SetGameFolder("");
  EXPECT_EQ(GameFilePath("data\\da01\\bdata00.dat"), "data/da01/bdata00.dat");
}

TEST_F(GameFolderTest, WritingCreatesParentFoldersReadingDoesNot) {
  EXPECT_EQ(OpenGameFile("savedata\\save3\\adata00.dat", "rb"), nullptr);
  EXPECT_FALSE(IsDir("savedata"));
  EXPECT_EQ(OpenGameFile("savedata\\save3\\adata00.dat", "r+b"), nullptr);
  EXPECT_FALSE(IsDir("savedata"));
  EXPECT_EQ(GameFileExists("savedata\\save3\\adata00.dat"), 0);

  FILE* f = OpenGameFile("savedata\\save3\\adata00.dat", "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_GE(std::fputs("slot", f), 0);
  std::fclose(f);
  EXPECT_TRUE(IsDir("savedata/save3"));
  EXPECT_EQ(GameFileExists("savedata\\save3\\adata00.dat"), 1);
  EXPECT_EQ(GameFileExists("savedata\\save3"), 0);  // a folder is not a file

  FILE* a = OpenGameFile("chadata\\cha01\\cha00.dat", "ab");
  ASSERT_NE(a, nullptr);
  std::fclose(a);
  EXPECT_TRUE(IsDir("chadata/cha01"));

  FILE* r = OpenGameFile("savedata\\save3\\adata00.dat", "rb");
  ASSERT_NE(r, nullptr);
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, r), 4u);
  std::fclose(r);
  EXPECT_STREQ(buf, "slot");
}

TEST_F(GameFolderTest, RefusesPathsThatLeaveTheFolder) {
  const char* bad[] = {"..\\secret.dat",
                       "savedata\\..\\..\\x.dat",
                       "..",
                       "a/../b.dat",
                       "/etc/passwd",
                       "\\etc\\passwd",
                       "C:\\boot.ini",
                       "",
                       "se\\..",
                       nullptr};
  for (const char* path : bad) {
    SCOPED_TRACE(path ? path : "(null)");
    EXPECT_EQ(GameFilePath(path), "");
    EXPECT_EQ(OpenGameFile(path, "wb"), nullptr);
    EXPECT_EQ(GameFileExists(path), 0);
  }
  // Nothing was created above or inside the folder.
  struct stat st;
  EXPECT_NE(stat((dir_ + "/../secret.dat").c_str(), &st), 0);
  EXPECT_FALSE(IsDir("savedata"));
  // Dots inside a name are fine.
  EXPECT_EQ(GameFilePath("a\\..b\\c...dat"), dir_ + "/a/..b/c...dat");
}

// A table read straight into place: the disk, the in-memory store and a
// store without its own read (which goes through its streams) agree on
// whole, cut and short files, a zero tail, missing files and bad names.
TEST_F(GameFolderTest, ReadsTablesStraightIntoPlace) {
  const char tail[5] = {'a', 'b', 0, 0, 0};
  for (const char* rel : {"data/t.dat", "data/z.dat"}) {
    FILE* f = OpenGameFile(rel, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(rel[5] == 't' ? "abcd" : tail, 1, rel[5] == 't' ? 4 : 5, f);
    std::fclose(f);
  }
  ASSERT_EQ(mkdir((dir_ + "/data/dir").c_str(), 0777), 0);
  memfiles::Clear();
  memfiles::Put("data/t.dat", "abcd", 4);
  memfiles::Put("data/z.dat", "ab", 2, 5);  // three zeros not stored
  static const GameFileStore kStreamsOnly = {memfiles::Open, memfiles::Size, memfiles::Rename,
                                             memfiles::Remove};
  struct Case {
    const char* Path;
    long Bytes, Read;
    const char* Expected;  // the 8 bytes of the table after it, '.' untouched
  };
  const Case cases[] = {
      {"data\\t.dat", 8, 4, "abcd...."},      {"data\\t.dat", 2, 2, "ab......"},
      {"data\\z.dat", 8, 5, "ab000..."},      {"data\\none.dat", 8, -1, "........"},
      {"..\\data\\t.dat", 8, -1, "........"}, {"data\\t.dat", -1, -1, "........"},
  };
  for (const GameFileStore* store :
       {static_cast<const GameFileStore*>(nullptr), &memfiles::kStore, &kStreamsOnly}) {
    SetGameFileStore(store);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Path) + " store " + (store ? "memory" : "disk"));
      char table[9] = "........";
      EXPECT_EQ(ReadGameFile(c.Path, table, c.Bytes), c.Read);
      for (int i = 0; i < 8; i++) table[i] = table[i] == 0 ? '0' : table[i];
      EXPECT_STREQ(table, c.Expected);
    }
  }
  SetGameFileStore(nullptr);
  char table[4] = {};
  EXPECT_EQ(ReadGameFile("data\\dir", table, 4), -1);  // a folder is not a file
  memfiles::Clear();
}

// A static zero table read into from a file: each page of it comes into
// memory only when the file's bytes there are not what the page holds.
constexpr size_t kReadPage = 4096;
constexpr size_t kReadZonePages = 24;
alignas(2 << 20) unsigned char gReadZone[kReadZonePages * kReadPage];

std::vector<size_t> TouchedReadPages() {
  const StaticPages pages(gReadZone);
  std::vector<size_t> touched;
  for (size_t p = 0; p < kReadZonePages; p++)
    if (pages.Touched(gReadZone + p * kReadPage, kReadPage)) touched.push_back(p);
  return touched;
}

// The file's bytes that land on the zone's [from, to).
void Mark(std::vector<unsigned char>& file, size_t at, size_t from, size_t to, unsigned char v) {
  for (size_t i = from; i < to; i++) file[i - at] = v;
}

TEST_F(GameFolderTest, ReadsBringInOnlyThePagesTheFileChanges) {
  ASSERT_EQ(madvise(gReadZone, sizeof gReadZone, MADV_NOHUGEPAGE), 0);
  ASSERT_EQ(StaticPages(gReadZone).UntouchedPages(), static_cast<int>(kReadZonePages));
  // The span starts and ends inside a page and takes two parts of the read.
  const size_t at = 300, bytes = 20 * kReadPage + 100;
  gReadZone[at + bytes] = 0x5A;  // past the span: its page is touched
  std::vector<unsigned char> first(bytes, 0), second(bytes, 0);
  Mark(first, at, 300, 310, 1);                                // the first page, in part
  Mark(first, at, 3 * kReadPage, 4 * kReadPage, 2);            // a page whole
  Mark(first, at, 7 * kReadPage - 1, 7 * kReadPage, 3);        // a page's last byte
  Mark(first, at, 17 * kReadPage - 5, 17 * kReadPage + 5, 4);  // across two pages
  Mark(first, at, at + bytes - 3, at + bytes, 5);              // the last page, in part
  Mark(second, at, 4 * kReadPage + 9, 4 * kReadPage + 10, 6);  // another page
  Mark(second, at, 3 * kReadPage, 4 * kReadPage, 2);           // as the first left it
  struct Step {
    const std::vector<unsigned char>* File;
    std::vector<size_t> Touched;
  } const steps[] = {
      {&first, {0, 3, 6, 16, 17, 20}},
      {&second, {0, 3, 4, 6, 16, 17, 20}},  // pages written back to zeros stay in
  };
  for (const Step& step : steps) {
    FILE* f = OpenGameFile("data\\zone.dat", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(step.File->data(), 1, bytes, f), bytes);
    std::fclose(f);
    EXPECT_EQ(ReadGameFile("data\\zone.dat", gReadZone + at, static_cast<long>(bytes)),
              static_cast<long>(bytes));
    // Pages first: reading the zone would bring it in. A page left out of
    // memory reads as zeros, so the file must hold zeros there.
    EXPECT_EQ(TouchedReadPages(), step.Touched);
    const StaticPages pages(gReadZone);
    for (size_t p = 0; p < bytes;) {
      const size_t n = std::min(bytes - p, kReadPage - (at + p) % kReadPage);
      const unsigned char* file = step.File->data() + p;
      if (pages.Touched(gReadZone + at + p, n)) {
        EXPECT_EQ(std::memcmp(gReadZone + at + p, file, n), 0) << "at " << at + p;
      } else {
        EXPECT_TRUE(std::all_of(file, file + n, [](unsigned char b) { return b == 0; }))
            << "at " << at + p;
      }
      p += n;
    }
    EXPECT_EQ(gReadZone[at + bytes], 0x5A);
  }
}

}  // namespace

namespace {

std::string ReadAll(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "(none)";
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

// A safe write replaces a good file only whole: a target that may not be
// replaced keeps its bytes, and no temporary file is ever left behind.
TEST_F(GameFolderTest, SafeWriteReplacesWholeOrLeavesTheOldFile) {
  const struct {
    const char* Name;
    int Setup;  // 0 no file, 1 a file, 2 a read-only file, 3 a folder, 4 a folder at the temporary
    int Written;
  } cases[] = {{"new file", 0, 1},
               {"over a file", 1, 1},
               {"over a read-only file", 2, 0},
               {"over a folder", 3, 0},
               {"temporary blocked", 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string rel = std::string("savedata/save1/") + c.Name + ".dat";
    const std::string full = dir_ + "/" + rel;
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/savedata/save1'").c_str()), 0);
    if (c.Setup == 1 || c.Setup == 2 || c.Setup == 4) {
      FILE* f = std::fopen(full.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("old", f);
      std::fclose(f);
    }
    if (c.Setup == 2) chmod(full.c_str(), 0444);
    if (c.Setup == 3) {
      ASSERT_EQ(mkdir(full.c_str(), 0777), 0);
    }
    if (c.Setup == 4) {
      ASSERT_EQ(mkdir((full + ".tmp").c_str(), 0777), 0);
    }
    const std::string before = ReadAll(full);

    EXPECT_EQ(WriteGameFileSafely(rel.c_str(), "new bytes", 9), c.Written);
    EXPECT_EQ(ReadAll(full), c.Written ? "new bytes" : before);
    EXPECT_EQ(IsDir(rel + ".tmp"), c.Setup == 4);
    struct stat st;
    EXPECT_EQ(stat((full + ".tmp").c_str(), &st) == 0, c.Setup == 4) << "a temporary was left";
    EXPECT_EQ(GameFileSize(rel.c_str()), c.Written ? 9 : (c.Setup == 3 ? -1 : 3));
  }
}

// A written file keeps its long runs of whole 4 KB blocks of zeros as
// holes: its bytes and size are the data's, and its runs of data are told as
// they lie, on a disk's file system (an extent map) and in memory (seeks).
TEST_F(GameFolderTest, ZeroBlocksAreWrittenAsHolesAndReadAsZeros) {
  constexpr long kBlock = 4096, kSize = 24 * kBlock;
  // Blocks: 0 data, 1-16 zeros (a hole), 17 100 bytes then zeros, 18-19
  // zeros (too short a run: written), 20 data, 21-23 zeros (a hole to the end).
  std::vector<unsigned char> data(kSize, 0);
  for (long i = 0; i < kBlock; i++) data[i] = static_cast<unsigned char>(i % 251 + 1);
  for (long i = 17 * kBlock; i < 17 * kBlock + 100; i++) data[i] = 0x77;
  data[20 * kBlock] = 0x42;
  std::vector<std::string> folders = {dir_};
  char shm[] = "/dev/shm/tarnveil_files_XXXXXX";
  struct stat shared;
  if (stat("/dev/shm", &shared) == 0 && S_ISDIR(shared.st_mode) && mkdtemp(shm) != nullptr)
    folders.push_back(shm);
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    SetGameFolder(folder.c_str());
    ASSERT_EQ(WriteGameFileSafely("save1\\holes.dat", data.data(), kSize), 1);
    const std::string full = folder + "/save1/holes.dat";
    EXPECT_EQ(ReadAll(full), std::string(data.begin(), data.end()));
    EXPECT_EQ(GameFileSize("save1\\holes.dat"), kSize);

    long size = 0;
    FILE* f = OpenGameFileToRead("save1\\holes.dat", &size);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(size, kSize);
    if (lseek(fileno(f), 0, SEEK_HOLE) == kSize) {
      std::fclose(f);
      continue;  // this file system keeps no holes
    }
    struct stat st;
    ASSERT_EQ(stat(full.c_str(), &st), 0);
    EXPECT_LE(static_cast<long>(st.st_blocks) * 512, 6 * kBlock);
    GameFileRun runs[4] = {};
    ASSERT_EQ(GameFileDataRuns(f, kSize, runs, 4), 2);
    EXPECT_EQ(runs[0].Start, 0);
    EXPECT_EQ(runs[0].End, kBlock);
    EXPECT_EQ(runs[1].Start, 17 * kBlock);
    EXPECT_EQ(runs[1].End, 21 * kBlock);
    // Room for one run: it reaches the end. The first bytes only: one run.
    ASSERT_EQ(GameFileDataRuns(f, kSize, runs, 1), 1);
    EXPECT_EQ(runs[0].End, kSize);
    ASSERT_EQ(GameFileDataRuns(f, 2 * kBlock, runs, 4), 1);
    EXPECT_EQ(runs[0].End, kBlock);
    // Reads from a place, whatever the look-ups did to the stream; short at the end.
    unsigned char part[200] = {};
    EXPECT_EQ(ReadGameFileAt(f, 17 * kBlock + 50, part, 100), 100);
    EXPECT_EQ(part[49], 0x77);
    EXPECT_EQ(part[50], 0);
    EXPECT_EQ(ReadGameFileAt(f, 10, part, 5), 5);
    EXPECT_EQ(part[0], data[10]);
    EXPECT_EQ(ReadGameFileAt(f, kSize - 30, part, 200), 30);
    std::fclose(f);
  }
  SetGameFolder(dir_.c_str());
  if (folders.size() > 1) {
    ASSERT_EQ(std::system(("rm -rf '" + folders[1] + "'").c_str()), 0);
  }

  // A memory store tells the zero tail it does not hold.
  memfiles::Use();
  memfiles::Put("holes.dat", data.data(), 200, 3 * kBlock);
  memfiles::Put("zeros.dat", data.data(), 0, kBlock);
  long size = 0;
  FILE* f = OpenGameFileToRead("holes.dat", &size);
  ASSERT_NE(f, nullptr);
  GameFileRun runs[4] = {};
  ASSERT_EQ(GameFileDataRuns(f, size, runs, 4), 1);
  EXPECT_EQ(runs[0].End, 200);
  ASSERT_EQ(GameFileDataRuns(f, size + 1, runs, 4), 1);
  EXPECT_EQ(runs[0].End, size + 1);
  unsigned char part[200] = {};
  EXPECT_EQ(ReadGameFileAt(f, 150, part, 100), 100);
  EXPECT_EQ(part[0], data[150]);
  EXPECT_EQ(part[60], 0);
  std::fclose(f);
  f = OpenGameFileToRead("zeros.dat", &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GameFileDataRuns(f, size, runs, 4), 0);
  std::fclose(f);
  memfiles::Clear();
  SetGameFileStore(nullptr);
}

}  // namespace
