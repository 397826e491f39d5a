// The file layer: the game's backslash paths, relative to the game folder.
// Absolute paths and ".." are refused so no name can leave the folder.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

std::string gGameFolder;  // empty: the working directory

// The path with '/' separators, or "" when it is empty, absolute or climbs out.
std::string MapRelativePath(const char* path) {
  if (!path || !path[0]) return "";
  std::string p(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  if (p[0] == '/') return "";
  if (p.size() >= 2 && p[1] == ':') return "";  // drive letter
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    if (p.compare(start, end - start, "..") == 0 && end - start == 2) return "";
    start = end + 1;
  }
  return p;
}

// Creates the folders above the file at rel (relative to the game folder).
void CreateParentFolders(const std::string& rel) {
  size_t slash = rel.find('/');
  while (slash != std::string::npos) {
    std::string dir = rel.substr(0, slash);
    if (!dir.empty()) {
      std::string full = gGameFolder.empty() ? dir : gGameFolder + "/" + dir;
      mkdir(full.c_str(), 0777);  // an existing folder is fine
    }
    slash = rel.find('/', slash + 1);
  }
}

}  // namespace

void SetGameFolder(const char* dir) {
  gGameFolder = dir ? dir : "";
  while (gGameFolder.size() > 1 && gGameFolder.back() == '/') gGameFolder.pop_back();
}

std::string GameFilePath(const char* path) {
  std::string rel = MapRelativePath(path);
  if (rel.empty()) return "";
  return gGameFolder.empty() ? rel : gGameFolder + "/" + rel;
}

FILE* OpenGameFile(const char* path, const char* mode) {
  if (!mode) return nullptr;
  std::string rel = MapRelativePath(path);
  if (rel.empty()) return nullptr;
  if (std::strchr(mode, 'w') || std::strchr(mode, 'a')) CreateParentFolders(rel);
  std::string full = gGameFolder.empty() ? rel : gGameFolder + "/" + rel;
  return std::fopen(full.c_str(), mode);
}

int GameFileExists(const char* path) {
  std::string full = GameFilePath(path);
  if (full.empty()) return 0;
  struct stat st;
  return (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? 1 : 0;
}
