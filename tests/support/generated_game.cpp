#include "tests/support/generated_game.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string DataGenerator() {
  const char* build = std::getenv("TARNVEIL_BUILD_DIR");
  std::string tool = std::string(build != nullptr ? build : ".") + "/tools/tarnveil-datagen";
  return std::filesystem::exists(tool) ? tool : std::string();
}

// Owns the process's generated folder and removes it at exit.
struct GeneratedFolder {
  std::string path;
  int tried = 0;
  ~GeneratedFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

GeneratedFolder gFolder;

}  // namespace

int GenerateGameFolderInto(const std::string& dir) {
  const std::string tool = DataGenerator();
  if (tool.empty()) return 0;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const std::string command = "'" + tool + "' '" + dir + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? 1 : 0;
}

std::string GeneratedGameFolder() {
  if (!gFolder.tried) {
    gFolder.tried = 1;
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("tarnveil-game-" + std::to_string(getpid())))
            .string();
    if (GenerateGameFolderInto(dir)) {
      gFolder.path = dir;
    } else {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }
  return gFolder.path;
}

int CopyGeneratedGameInto(const std::string& dir) {
  const std::string data = GeneratedGameFolder();
  if (data.empty()) return 0;
  std::error_code ec;
  std::filesystem::copy(
      data, dir,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
      ec);
  return ec ? 0 : 1;
}
