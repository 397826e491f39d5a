// A game folder held in memory, served to the file layer through
// SetGameFileStore: table reads copy the stored bytes (and a zero tail that
// is not stored) straight into place, other reads come from a stream over
// them, writes go to open_memstream.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/platform.h"

namespace memfiles {

struct File {
  char* bytes = nullptr;  // malloc'd; open_memstream sets it at fclose
  size_t size = 0;        // bytes held
  size_t zeros = 0;       // zero bytes that follow them, served without being stored
  bool owned = true;      // false: bytes kept by the caller (PutShared)
};

// The files; their buffers are freed with the store at exit.
struct Store {
  std::unordered_map<std::string, File> files;
  ~Store() {
    for (auto& [rel, f] : files) {
      if (f.owned) std::free(f.bytes);
    }
  }
};

inline std::unordered_map<std::string, File>& Files() {
  static Store store;
  return store.files;
}

inline void Drop(const std::string& rel) {
  auto it = Files().find(rel);
  if (it == Files().end()) return;
  if (it->second.owned) std::free(it->second.bytes);
  Files().erase(it);
}

inline void Clear() {
  for (auto& [rel, f] : Files()) {
    if (f.owned) std::free(f.bytes);
  }
  Files().clear();
}

// rel with '/' separators; the file holds size bytes, then zeros up to
// total bytes when total is larger (the zeros are not stored).
inline void Put(const std::string& rel, const void* bytes, size_t size, size_t total = 0) {
  File& f = Files()[rel];
  if (f.owned) std::free(f.bytes);
  f.bytes = static_cast<char*>(std::malloc(size > 0 ? size : 1));
  if (size > 0) std::memcpy(f.bytes, bytes, size);
  f.size = size;
  f.zeros = total > size ? total - size : 0;
  f.owned = true;
}

// The file served from bytes the caller keeps unchanged while it is there:
// nothing is copied. As with Put, zeros up to total bytes follow them.
inline void PutShared(const std::string& rel, const void* bytes, size_t size, size_t total = 0) {
  File& f = Files()[rel];
  if (f.owned) std::free(f.bytes);
  f.bytes = static_cast<char*>(const_cast<void*>(bytes));
  f.size = size;
  f.zeros = total > size ? total - size : 0;
  f.owned = false;
}

// The stored bytes of a file, or nullptr (size 0) when it is missing.
inline const uint8_t* Get(const std::string& rel, size_t* size) {
  auto it = Files().find(rel);
  *size = it == Files().end() ? 0 : it->second.size;
  return it == Files().end() ? nullptr : reinterpret_cast<const uint8_t*>(it->second.bytes);
}

// A file read with its zero tail: the stream reads the stored bytes, then zeros.
struct Reader {
  const char* bytes;
  size_t size, total, at;
  FILE* file;
};

// The open streams' readers, for the store's hole look-up.
inline std::unordered_map<FILE*, const Reader*>& Readers() {
  static std::unordered_map<FILE*, const Reader*> readers;
  return readers;
}

inline ssize_t ReadPart(void* cookie, char* out, size_t n) {
  Reader& r = *static_cast<Reader*>(cookie);
  size_t left = r.total - r.at;
  if (n > left) n = left;
  size_t stored = r.at < r.size ? std::min(n, r.size - r.at) : 0;
  if (stored > 0) std::memcpy(out, r.bytes + r.at, stored);
  if (n > stored) std::memset(out + stored, 0, n - stored);
  r.at += n;
  return static_cast<ssize_t>(n);
}

inline int SeekPart(void* cookie, off64_t* offset, int whence) {
  Reader& r = *static_cast<Reader*>(cookie);
  off64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off64_t>(r.at)
                                      : static_cast<off64_t>(r.total);
  off64_t to = base + *offset;
  if (to < 0) return -1;
  r.at = static_cast<size_t>(to) < r.total ? static_cast<size_t>(to) : r.total;
  *offset = static_cast<off64_t>(r.at);
  return 0;
}

inline int ClosePart(void* cookie) {
  Reader* r = static_cast<Reader*>(cookie);
  Readers().erase(r->file);
  delete r;
  return 0;
}

// The zero tail that is not stored is the stream's one hole.
inline int DataRuns(FILE* file, long size, GameFileRun* runs, int) {
  auto it = Readers().find(file);
  if (it == Readers().end() || it->second->total < static_cast<size_t>(size)) return 1;
  const long stored = std::min(size, static_cast<long>(it->second->size));
  runs[0] = {0, stored};
  return stored > 0 ? 1 : 0;
}

// Up to n bytes of the file copied straight into out (no stream): the count,
// -1 when missing.
inline long Read(const std::string& rel, void* out, size_t n) {
  auto it = Files().find(rel);
  if (it == Files().end()) return -1;
  const File& f = it->second;
  n = std::min(n, f.size + f.zeros);
  size_t stored = std::min(n, f.size);
  if (stored > 0) std::memcpy(out, f.bytes, stored);
  if (n > stored) std::memset(static_cast<char*>(out) + stored, 0, n - stored);
  return static_cast<long>(n);
}

constexpr size_t kReadBuffer = 1 << 16;

inline FILE* Open(const std::string& rel, const char* mode) {
  if (std::strchr(mode, 'w')) {
    Drop(rel);
    File& f = Files()[rel];
    return open_memstream(&f.bytes, &f.size);
  }
  if (std::strchr(mode, 'a') || std::strchr(mode, '+')) return nullptr;
  auto it = Files().find(rel);
  if (it == Files().end()) return nullptr;
  const File& f = it->second;
  Reader* r = new Reader{f.bytes, f.size, f.size + f.zeros, 0, nullptr};
  FILE* file = fopencookie(r, "rb", {ReadPart, nullptr, SeekPart, ClosePart});
  if (file == nullptr) {
    delete r;
    return nullptr;
  }
  r->file = file;
  Readers()[file] = r;
  // A stream over memory reads through its buffer, a buffer at a time: a
  // large buffer takes a save's tables in few steps.
  std::setvbuf(file, nullptr, _IOFBF, kReadBuffer);
  return file;
}

inline long Size(const std::string& rel) {
  auto it = Files().find(rel);
  return it == Files().end() ? -1 : static_cast<long>(it->second.size + it->second.zeros);
}

inline int Rename(const std::string& from, const std::string& to) {
  auto it = Files().find(from);
  if (it == Files().end()) return 0;
  File moved = it->second;
  Files().erase(it);
  Drop(to);
  Files()[to] = moved;
  return 1;
}

inline void Remove(const std::string& rel) { Drop(rel); }

inline const GameFileStore kStore = {Open, Size, Rename, Remove, Read, DataRuns};

// Serves the game folder from memory from now on.
inline void Use() { SetGameFileStore(&kStore); }

}  // namespace memfiles
