// Shared pieces of the fuzz targets: a private game folder on the started
// headless platform, and the input cut into (file, bytes) pieces.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/ui/notice.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace fuzz {

inline void IgnoreNotice(const char*) {}

inline std::filesystem::path& FuzzFolder() {
  static std::filesystem::path folder;
  return folder;
}

inline void RemoveFuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FuzzFolder(), ignored);
}

// Once per process: the headless platform started over a fresh folder;
// notices are swallowed so a missing file costs no frames.
inline std::filesystem::path StartInFreshFolder(const char* name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 (std::string(name) + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  FuzzFolder() = folder;
  std::atexit(RemoveFuzzFolder);
  SetGameFolder(folder.c_str());
  UseHeadlessBackend();
  ResetHeadlessBackend();
  SetHeadlessKeepOpen(1);
  if (StartPlatform() != 0) std::abort();
  FrameTick = GetTickCount();
  NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
  NoticeHook = IgnoreNotice;
  return folder;
}

struct Piece {
  int file;                 // chosen by the caller's modulo
  int flags;
  const uint8_t* bytes;
  size_t size;
};

// The input as pieces of [file][flags][length, 2 bytes LE][bytes]; a short
// last piece takes what is left.
inline std::vector<Piece> CutPieces(const uint8_t* data, size_t size) {
  std::vector<Piece> pieces;
  size_t at = 0;
  while (at + 4 <= size && pieces.size() < 8) {
    Piece p{data[at], data[at + 1], nullptr, 0};
    size_t length = data[at + 2] | (size_t{data[at + 3]} << 8);
    at += 4;
    if (length > size - at) length = size - at;
    p.bytes = data + at;
    p.size = length;
    at += length;
    pieces.push_back(p);
  }
  return pieces;
}

// Writes a game file (backslash path); pad > 0 fills it up to pad bytes
// with zeros, or cuts it there.
inline void WriteGameFile(const char* path, const uint8_t* bytes, size_t size, size_t pad) {
  FILE* file = OpenGameFile(path, "wb");
  if (file == nullptr) return;
  if (pad > 0 && size > pad) size = pad;
  if (size > 0) std::fwrite(bytes, 1, size, file);
  static const uint8_t kZeros[4096] = {};
  for (size_t left = pad > size ? pad - size : 0; left > 0;) {
    size_t n = left < sizeof kZeros ? left : sizeof kZeros;
    std::fwrite(kZeros, 1, n, file);
    left -= n;
  }
  std::fclose(file);
}

}  // namespace fuzz
