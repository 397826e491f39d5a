/*
 * Builds the master set from the content tables and either writes its files under an output
 * directory or prints one table for reading. Both entry points go through BuildMasterSetReporting,
 * which turns a ContentError into a printed message. WriteMasterData also runs CheckMasterSet and
 * writes nothing unless every rule holds. Exit codes are 0 on success, 1 for a build, check or
 * write failure, and 2 for an unknown table name.
 */
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/master_content.h"

namespace {

// Game paths may use backslashes; they become forward slashes under out, so "a\\b.bin" under "o"
// gives "o/a/b.bin".
std::string HostPath(const std::string& out, std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return out + "/" + path;
}

bool WriteBytes(const std::string& file, const void* data, size_t bytes) {
  std::error_code ec;
  // The error code is dropped on purpose: a directory that cannot be made shows up as the fopen
  // failure below.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, bytes, f) == bytes;
  // The close result counts too, since buffered bytes can still fail to reach the file when it
  // closes.
  ok &= std::fclose(f) == 0;
  return ok;
}

// Builds the tables from the content; a bad row is printed and gives false.
bool BuildMasterSetReporting(MasterSet* set) {
  try {
    *set = BuildMasterSet();
  } catch (const ContentError& e) {
    std::fprintf(stderr, "datagen: %s\n", e.what());
    return false;
  }
  return true;
}

}  // namespace

int WriteMasterData(const std::string& out) {
  MasterSet set;
  if (!BuildMasterSetReporting(&set)) return 1;
  std::vector<std::string> errors = CheckMasterSet(set);
  for (const std::string& e : errors) std::fprintf(stderr, "datagen: %s\n", e.c_str());
  if (!errors.empty()) return 1;

  // Writing stops at the first failure, and files written before it stay on disk.
  for (const MasterSetFile& f : MasterSetFiles(set)) {
    if (!WriteBytes(HostPath(out, f.Path), f.Data, f.Bytes)) {
      std::fprintf(stderr, "datagen: cannot write %s\n", f.Path.c_str());
      return 1;
    }
  }
  return 0;
}

int ListMasterData(const std::string& table) {
  MasterSet set;
  if (!BuildMasterSetReporting(&set)) return 1;
  std::string text;
  if (!ListMasterTable(set, table, &text)) {
    std::fprintf(stderr,
                 "datagen: no table \"%s\" (items, skills, arts, classes, templates, registry)\n",
                 table.c_str());
    return 2;
  }
  std::fputs(text.c_str(), stdout);
  return 0;
}
