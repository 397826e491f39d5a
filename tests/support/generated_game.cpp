/*
 * Finds or makes the generated game data set for tests and gives tests that write a copy of it.
 * With TARNVEIL_BUILD_DIR set, the build tree's shared set is used as it stands; otherwise the
 * data generator runs into a per-process temporary folder. GeneratedGameFolder keeps its answer
 * after the first call, so a failed search or generation is not tried again. The gFolders
 * destructor removes only the process's own generated folder and scratch root at static
 * destruction, never the shared set.
 */
#include "tests/support/generated_game.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string BuildDir() {
  const char* build = std::getenv("TARNVEIL_BUILD_DIR");
  return build != nullptr ? build : "";
}

std::string DataGenerator() {
  const std::string build = BuildDir();
  std::string tool = (build.empty() ? std::string(".") : build) + "/tools/tarnveil-datagen";
  // Empty when the tool is absent, which makes GenerateGameFolderInto return 0.
  return fs::exists(tool) ? tool : std::string();
}

// The process's own folders, removed at exit: its generated data set (run
// by hand) and its scratch folders.
struct ProcessFolders {
  std::string generated;
  // Set on the first GeneratedGameFolder call, even when that call finds nothing.
  int tried = 0;
  std::string scratch;
  ~ProcessFolders() {
    std::error_code ec;
    if (!generated.empty()) fs::remove_all(generated, ec);
    if (!scratch.empty()) fs::remove_all(scratch, ec);
  }
};

ProcessFolders gFolders;

std::string FindGeneratedFolder() {
  const std::string build = BuildDir();
  if (!build.empty()) {
    const std::string shared = build + "/test-gamedata";
    // The manifest beside the folder marks a finished data set; a folder without it is not used.
    if (fs::exists(shared + ".manifest") && fs::is_directory(shared)) return shared;
    std::fprintf(stderr,
                 "no data set at %s: ctest makes it (fixture gamedata.generate), or run the test "
                 "program without TARNVEIL_BUILD_DIR to generate one of its own\n",
                 shared.c_str());
    return "";
  }
  // The process id in the name keeps test programs that run at the same time out of each other's
  // folders.
  const std::string dir =
      (fs::temp_directory_path() / ("tarnveil-game-" + std::to_string(getpid()))).string();
  if (GenerateGameFolderInto(dir)) {
    gFolders.generated = dir;
    return dir;
  }
  std::error_code ec;
  // Partial output of a failed generation is removed here, as gFolders.generated was never set.
  fs::remove_all(dir, ec);
  return "";
}

// Files copied, not linked: the folders the game writes into, and the small
// files (sounds, most images) that tests replace with their own.
bool CopiedNotLinked(const fs::path& rel, std::uintmax_t size) {
  const std::string top = rel.begin()->string();
  // The first path component decides the game's write folders; every other file goes by size, so a
  // 10 KiB image is copied and a 1 MiB one is linked.
  return top == "savedata" || top == "chadata" || size < 64 * 1024;
}

}  // namespace

int GenerateGameFolderInto(const std::string& dir) {
  const std::string tool = DataGenerator();
  if (tool.empty()) return 0;
  std::error_code ec;
  // Clears the target first so files from an earlier run do not survive into the new set.
  fs::remove_all(dir, ec);
  // Output is discarded; the result is 1 only when the command exits with status 0.
  const std::string command = "'" + tool + "' '" + dir + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? 1 : 0;
}

std::string GeneratedGameFolder() {
  static std::string folder;
  if (!gFolders.tried) {
    gFolders.tried = 1;
    folder = FindGeneratedFolder();
  }
  return folder;
}

int CopyGeneratedGameInto(const std::string& dir) {
  const std::string data = GeneratedGameFolder();
  if (data.empty()) return 0;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return 0;
  // Any iterator error ends the loop and makes the function return 0 at its end.
  for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), data, ec);
    if (ec) return 0;
    const fs::path to = fs::path(dir) / rel;
    if (it->is_directory()) {
      fs::create_directories(to, ec);
      if (ec) return 0;
      continue;
    }
    // Removes an existing target so neither copy_file nor create_hard_link fails on it; its error
    // is ignored because the target is often absent.
    fs::remove(to, ec);
    ec.clear();
    if (CopiedNotLinked(rel, it->file_size())) {
      fs::copy_file(it->path(), to, ec);
      // Adds owner write so the test can change the copy even when the source file is read only.
      if (!ec) fs::permissions(to, fs::perms::owner_write, fs::perm_options::add, ec);
    } else {
      // A hard link fails across file systems; the copy then stands in for it.
      fs::create_hard_link(it->path(), to, ec);
      if (ec) {
        ec.clear();
        fs::copy_file(it->path(), to, ec);
      }
    }
    if (ec) return 0;
  }
  return ec ? 0 : 1;
}

std::string ScratchFolder(const std::string& name) {
  // The scratch root is named once per process and removed by gFolders at exit.
  if (gFolders.scratch.empty()) {
    gFolders.scratch =
        (fs::temp_directory_path() / ("tarnveil-scratch-" + std::to_string(getpid()))).string();
  }
  const std::string dir = gFolders.scratch + "/" + name;
  std::error_code ec;
  // Emptied on each call, so asking for the same name twice gives an empty folder again.
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir;
}
