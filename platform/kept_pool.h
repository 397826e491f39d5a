// Memory for the renderer's kept samples (stretched rows, window frames'
// rows among them, and turned and scaled parts): one reservation of address
// space, placed on huge pages. Only what the stores keep comes into memory:
// each arena grows with what it holds, and is touched a step ahead of it at
// each present (TouchDrawingMemory), so a sprite kept next mostly writes to
// memory that is already there. Internal to the platform layer.
//
// The reservation is cut into one arena per store. A store takes blocks
// from the top of its arena and lets them all go at once (plat_ArenaReset)
// when it starts afresh. A block that does not fit in what is left comes
// from the heap instead, and goes back to it when let go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum KeptArena : int {
  kArenaStretchedRows,  // stretched rows (sprites, window frames, bubbles)
  kArenaPreparedRows,   // stretched rows prepared for one blend
  kArenaTurnedParts,    // turned sprites' samples
  kArenaScaledParts,    // upright scaled sprites' samples
  kArenaCount
};

// A block of at least `bytes` bytes, 64-byte aligned; from the arena when
// it fits, else from the heap.
void* plat_ArenaAlloc(int arena, size_t bytes);
// Lets a block go: one from the heap goes back to it; one in the arena
// stays taken until the arena is reset (the last block taken is given back
// at once).
void plat_ArenaFree(int arena, void* p, size_t bytes);
// Every block of the arena let go; the store must hold none of them.
void plat_ArenaReset(int arena);
// Bytes taken from the arena now, and its size.
size_t plat_ArenaUsed(int arena);
size_t plat_ArenaBytes(int arena);
// Bytes of the arena touched so far, from its start (TouchDrawingMemory).
size_t plat_ArenaTouched(int arena);
// Whether p lies in the arena.
bool plat_InArena(int arena, const void* p);
// Tests: the arena's size (0: the default), while nothing is taken from it.
void plat_SetArenaBytes(int arena, size_t bytes);

template <typename T, int Arena>
struct ArenaAllocator {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = ArenaAllocator<U, Arena>;
  };
  ArenaAllocator() = default;
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U, Arena>&) {}
  T* allocate(size_t n) { return static_cast<T*>(plat_ArenaAlloc(Arena, n * sizeof(T))); }
  void deallocate(T* p, size_t n) { plat_ArenaFree(Arena, p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const ArenaAllocator<U, Arena>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const ArenaAllocator<U, Arena>&) const {
    return false;
  }
};

template <typename T, int Arena>
using ArenaVector = std::vector<T, ArenaAllocator<T, Arena>>;
