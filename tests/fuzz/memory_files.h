// A game folder held in memory, served to the file layer through
// SetGameFileStore: reads come from fmemopen, writes go to open_memstream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/platform.h"

namespace memfiles {

struct File {
  char* bytes = nullptr;  // malloc'd; open_memstream sets it at fclose
  size_t size = 0;
};

// The files; their buffers are freed with the store at exit.
struct Store {
  std::map<std::string, File> files;
  ~Store() {
    for (auto& [rel, f] : files) std::free(f.bytes);
  }
};

inline std::map<std::string, File>& Files() {
  static Store store;
  return store.files;
}

inline void Drop(const std::string& rel) {
  auto it = Files().find(rel);
  if (it == Files().end()) return;
  std::free(it->second.bytes);
  Files().erase(it);
}

inline void Clear() {
  for (auto& [rel, f] : Files()) std::free(f.bytes);
  Files().clear();
}

// rel with '/' separators; the file holds size bytes, then zeros up to
// total bytes when total is larger.
inline void Put(const std::string& rel, const void* bytes, size_t size, size_t total = 0) {
  Drop(rel);
  if (total < size) total = size;
  File f;
  f.bytes = static_cast<char*>(std::malloc(total > 0 ? total : 1));
  if (size > 0) std::memcpy(f.bytes, bytes, size);
  if (total > size) std::memset(f.bytes + size, 0, total - size);
  f.size = total;
  Files()[rel] = f;
}

// The bytes of a file, or nullptr (size 0) when it is missing.
inline const uint8_t* Get(const std::string& rel, size_t* size) {
  auto it = Files().find(rel);
  *size = it == Files().end() ? 0 : it->second.size;
  return it == Files().end() ? nullptr : reinterpret_cast<const uint8_t*>(it->second.bytes);
}

inline FILE* Open(const std::string& rel, const char* mode) {
  if (std::strchr(mode, 'w')) {
    Drop(rel);
    File& f = Files()[rel];
    return open_memstream(&f.bytes, &f.size);
  }
  if (std::strchr(mode, 'a') || std::strchr(mode, '+')) return nullptr;
  auto it = Files().find(rel);
  if (it == Files().end()) return nullptr;
  if (it->second.size == 0) return std::fopen("/dev/null", "rb");
  return fmemopen(it->second.bytes, it->second.size, "rb");
}

inline long Size(const std::string& rel) {
  auto it = Files().find(rel);
  return it == Files().end() ? -1 : static_cast<long>(it->second.size);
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

inline const GameFileStore kStore = {Open, Size, Rename, Remove};

// Serves the game folder from memory from now on.
inline void Use() { SetGameFileStore(&kStore); }

}  // namespace memfiles
