// The game's folder tree and the seed files a fresh install needs.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "tools/datagen/assets.h"
#include "tools/datagen/bmp_writer.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"

namespace datagen {

std::vector<std::string> GameFolders() {
  std::vector<std::string> folders = {
      "data",     "data/da00",  "data/da01", "data/da02", "data/music", "mdata",      "mdata/dan",
      "sdata",    "gdata",      "gdata/wg",  "gdata/ig",  "gdata/ikg",  "gdata/kyag", "gdata/efeg",
      "gdata/ha", "gdata/dmap", "se",        "savedata",  "chadata",
  };
  for (int n = 1; n <= 6; ++n) folders.push_back("sdata/sdata" + std::to_string(n));
  for (int n = 0; n <= 8; ++n) folders.push_back("savedata/save" + std::to_string(n));
  char name[32];
  for (int n = 1; n <= 80; ++n) {
    // %02d pads 1 to "cha01"; the largest name, "chadata/cha80", fits well within the 32-byte
    // buffer.
    std::snprintf(name, sizeof name, "chadata/cha%02d", n);
    folders.push_back(name);
  }
  return folders;
}

// Creates each prefix that ends at a slash, then the whole path, so "a/b/c" tries "a", "a/b" and
// "a/b/c". Starting at 1 keeps a leading slash from giving an empty prefix.
bool MakeFolders(const std::string& dir) {
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    // A folder that already exists is fine; any other mkdir error stops the walk.
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  // EEXIST also comes back when a plain file holds the name, so the final stat checks that the
  // full path is a folder.
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SaveBmp(const Canvas& canvas, const std::string& path) {
  // Encodes the canvas as a 24-bit BMP. On a failed write the path goes to stderr and false comes
  // back.
  if (WriteFileBytes(path, EncodeBmp24(canvas.Width(), canvas.Height(), canvas.Pixels())))
    return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

// The 32 settings words from content/settings.tsv (word, value); unnamed words are 0.
bool DefaultSettingsBytes(std::vector<uint8_t>* bytes) {
  // Zero-fill first, because words with no row stay 0. Each word is four little-endian bytes, so a
  // row with word 3 and value 200 sets bytes 12..15 to 200, 0, 0, 0. A later row for the same word
  // overwrites an earlier one.
  bytes->assign(32 * 4, 0);
  try {
    const ContentTable table = LoadContent("settings.tsv");
    for (const ContentRow& row : table.Rows()) {
      const int word = row.IntIn("word", 0, 31);
      const int value = row.IntIn("value", 0, 255);
      for (int b = 0; b < 4; b++)
        (*bytes)[word * 4 + b] = static_cast<uint8_t>((value >> (8 * b)) & 0xFF);
    }
  } catch (const ContentError& e) {
    // A bad row or an unreadable table ends here: the message is printed and false returned.
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return false;
  }
  return true;
}

}  // namespace datagen

int WriteFolders(const std::string& out) {
  using namespace datagen;
  // The output root comes first. After that, the first game folder that cannot be made stops the
  // whole run.
  if (!MakeFolders(out)) {
    std::fprintf(stderr, "cannot create %s\n", out.c_str());
    return 1;
  }
  for (const std::string& folder : GameFolders()) {
    if (!MakeFolders(out + "/" + folder)) {
      std::fprintf(stderr, "cannot create %s/%s\n", out.c_str(), folder.c_str());
      return 1;
    }
  }
  // Seed files: the system record and catalogue (a missing one shows a notice
  // at every start; zero install ids are drawn anew) and the default settings.
  // A file already there is the player's and is kept.
  std::vector<uint8_t> settings;
  if (!DefaultSettingsBytes(&settings)) return 1;
  // sy00 is 128 zero bytes, sy01 is 2008 zero bytes, and kan.dat is the settings block built
  // above.
  const struct {
    const char* path;
    std::vector<uint8_t> bytes;
  } seeds[] = {{"savedata/save7/sy00.dat", std::vector<uint8_t>(32 * 4, 0)},
               {"savedata/save7/sy01.dat", std::vector<uint8_t>(502 * 4, 0)},
               {"savedata/save7/kan.dat", settings}};
  for (const auto& seed : seeds) {
    const std::string path = out + "/" + seed.path;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) continue;
    if (!WriteFileBytes(path, seed.bytes)) {
      std::fprintf(stderr, "cannot write %s/%s\n", out.c_str(), seed.path);
      return 1;
    }
  }
  return 0;
}
