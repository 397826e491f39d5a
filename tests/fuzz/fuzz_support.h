// Shared pieces of the fuzz targets: a game folder in memory on the started
// headless platform, the input cut into (file, bytes) pieces, and seeds.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/fuzz/memory_files.h"

// A function of the target's own, left out of the coverage the fuzzer steers
// by (clang's fuzzer build; other compilers have no such coverage).
#if defined(__clang__)
#define FUZZ_UNCOVERED __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_UNCOVERED
#endif

namespace fuzz {

inline void IgnoreNotice(const char*) {}

// Once per process: the headless platform started over a game folder held in
// memory, frameless (nothing is drawn, no frame loop waits) and without the
// scene transitions; notices are swallowed so a missing file costs nothing.
inline void StartInMemory() {
  memfiles::Use();
  UseHeadlessBackend();
  ResetHeadlessBackend();
  SetHeadlessKeepOpen(1);
  if (StartPlatform() != 0) std::abort();
  FrameTick = GetTickCount();
  NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
  NoticeHook = IgnoreNotice;
  FramelessMode = 1;
  Settings.FadeOff = 1;
}

struct Piece {
  int file;  // chosen by the caller's modulo
  int flags;
  const uint8_t* bytes;
  size_t size;
};

constexpr size_t kMaxPieces = 8;

// The input as pieces of [file][flags][length, 2 bytes LE][bytes], at most
// kMaxPieces; a short last piece takes what is left.
inline std::vector<Piece> CutPieces(const uint8_t* data, size_t size) {
  std::vector<Piece> pieces;
  size_t at = 0;
  while (at + 4 <= size && pieces.size() < kMaxPieces) {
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

// The relative path of a game path (backslashes to '/').
inline std::string MemoryPath(const char* path) {
  std::string rel(path);
  for (char& c : rel) {
    if (c == '\\') c = '/';
  }
  return rel;
}

// Puts a game file (backslash path) in memory; pad > 0 fills it up to pad
// bytes with zeros, or cuts it there.
inline void WriteGameFile(const char* path, const uint8_t* bytes, size_t size, size_t pad) {
  if (pad > 0 && size > pad) size = pad;
  memfiles::Put(MemoryPath(path), bytes, size, pad);
}

// One seed input of the given pieces, written to dir/name.
struct SeedPiece {
  int file;
  int flags;
  const uint8_t* bytes;
  size_t size;
};
inline void WriteSeed(const std::string& dir, const std::string& name,
                      const std::vector<SeedPiece>& pieces) {
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> out;
  for (const SeedPiece& p : pieces) {
    size_t size = p.size > 0xffff ? 0xffff : p.size;
    out.push_back(static_cast<uint8_t>(p.file));
    out.push_back(static_cast<uint8_t>(p.flags));
    out.push_back(static_cast<uint8_t>(size & 0xff));
    out.push_back(static_cast<uint8_t>(size >> 8));
    out.insert(out.end(), p.bytes, p.bytes + size);
  }
  FILE* file = std::fopen((dir + "/" + name).c_str(), "wb");
  if (file == nullptr) return;
  if (!out.empty()) std::fwrite(out.data(), 1, out.size(), file);
  std::fclose(file);
}

// Seeds for the target, made from the game folder dir (the generated data
// set) into out. Defined by each target.
void MakeSeeds(const std::string& dir, const std::string& out);

}  // namespace fuzz
