// Internal interface of the software renderer, images and text, for the
// backends and the other platform files. Not for game code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct PlatPendingPixels;
struct PlatImageFile;

// Pixel storage. Large buffers are placed on huge pages: faulting a megabyte
// in 4 KB pages costs far more than drawing into it.
void* plat_AllocPixels(size_t bytes);
// While set, plat_AllocPixels leaves a small buffer's pages out (they come
// in as written): for pixels decoded a part at a time.
extern bool gPlatPopulateLater;
// While set, a small buffer comes from the range kept for images decoded
// ahead of use (the heap when it is full), its pages brought in whole.
extern bool gPlatPixelsAhead;
void plat_FreePixels(void* p, size_t bytes);
// Huge blocks let go are kept (up to three) for the next buffer of their
// size. This maps and touches blocks of the given size until count of them
// are kept, so the first buffers of that size cost no page fault.
void plat_ReservePixels(size_t bytes, int count);
// Maps `bytes` (whole 2 MB pages) aligned to a huge page and asks for huge
// pages there; nullptr when the system gives none. `noReserve` maps without
// reserving swap (memory touched only in part).
constexpr size_t kPlatHugePage = size_t{2} << 20;
void* plat_MapHugePages(size_t bytes, bool noReserve);
int plat_SparePixelBlocks();
// Tests: the bytes of the memory for images decoded ahead brought in so far
// and up to the end of its last block (both from its start), and whether p
// lies in that memory.
size_t plat_DecodingMemoryTouched();
size_t plat_DecodingMemoryHeld();
bool plat_InDecodingMemory(const void* p);
template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(plat_AllocPixels(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { plat_FreePixels(p, n * sizeof(T)); }
  // resize(n) leaves the new pixels unwritten (their pages not brought in);
  // the caller writes them. Given values are written as usual.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename V>
  void construct(U* p, const V& v) {
    ::new (static_cast<void*>(p)) U(v);
  }
  template <typename U>
  bool operator==(const PixelAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const PixelAllocator<U>&) const {
    return false;
  }
};
using PlatPixels = std::vector<uint32_t, PixelAllocator<uint32_t>>;

// A 32-bit image: pixels 0x00RRGGBB, row-major, no padding.
struct PlatImage {
  int w = 0;
  int h = 0;
  PlatPixels px;
  uint64_t stamp = 0;  // new whenever the pixels may have changed
  // A tinted copy keeps its source's pixels: the colour key is tested on
  // them, as drawing the source with the tint would. Empty for other images.
  PlatPixels keyPx;
  // A loaded image not decoded yet: px is empty until plat_FindImage decodes
  // the rectangle at (srcX, srcY) of this file. Its size is known.
  std::shared_ptr<const PlatPendingPixels> pending;
  int64_t srcX = 0, srcY = 0;
  int decodedRows = 0;  // of a pending image decoded in parts: its top rows in px
  // For a loaded image, the file as it was read (see ImageFileChanged).
  std::shared_ptr<const PlatImageFile> file;
};

// ---------------------------------------------------------------- render.cpp

// The 800 x 600 back buffer. It lives for the whole run and keeps its
// picture across presents.
uint32_t* plat_BackBuffer();

// Tests only: off, turned, scaled and stretched blits sample every pixel as
// they draw it, keeping nothing, so the kept and shared paths can be checked
// against them. On by default.
void plat_SetRenderShortcuts(bool on);

// Called by PresentScreen: a new frame may keep turned parts again.
void plat_RenderFramePresented();

// Tests only: the pixels of the turned parts kept (a part's samples and its
// key pixels).
int64_t plat_KeptTurnedPixels();

// Blends a w x h 8-bit coverage map (row pitch `pitch`) in `color` onto the
// current target with its top-left corner at (x, y), under the clip area and
// the blend mode (blend none acts as alpha 255; coverage scales the strength).
void plat_DrawCoverage(int x, int y, const uint8_t* coverage, int w, int h, int pitch,
                       uint32_t color);

// Called by DeleteImage: the target falls back to the back buffer when it
// was the deleted image.
void plat_OnImageDeleted(int handle);

// Blend mode none, brightness 255, colour key black, the back buffer as
// target with the whole clip area.
void plat_ResetRenderState();

// Everything at shutdown: images, soft images, fonts, render state, and the
// back buffer cleared to black.
void plat_ResetRenderer();

// ---------------------------------------------------------------- image.cpp

// nullptr for unknown handles. A loaded image is decoded here, on its first
// use: everything that reads or writes pixels finds its image through this.
PlatImage* plat_FindImage(int handle);
// Tests: whether the image has its pixels (false for unknown handles), and
// lazy decoding on or off (on by default; off decodes at load).
bool plat_ImageDecoded(int handle);
void plat_SetLazyImageDecoding(bool on);
// Marks the image's pixels as changed (a new stamp; a tinted copy becomes a
// plain image).
void plat_TouchImage(PlatImage* img);
int plat_CreateImage(int w, int h);  // a new black image, or -1
void plat_ResetImages();             // deletes every image and soft image

// ---------------------------------------------------------------- text.cpp

// Font file used for the default face (and every named face). Tests may point
// it at a missing file; nullptr restores the built-in path.
void plat_SetDefaultFontPath(const char* path);
// A 14-pixel font of the default face, created on first use (for the
// backends' own widgets, e.g. the text-entry field); -1 when no font loads.
int plat_DefaultFont();
// Decodes one Shift-JIS character at text[0..]; returns the bytes used (1 or
// 2; 0 at the terminator) and the code point in *code (U+FFFD when invalid).
int plat_DecodeSjis(const char* text, uint32_t* code);
void plat_ResetText();  // deletes every font
