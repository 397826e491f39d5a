// Image handles, BMP loading, grids, sub-images, screen copies and the
// paletted soft images.
//
// Handles start at 1 (0 and -1 are never images); freed handles are reused.
// BMP files: 1, 4 and 8-bit paletted, 16-bit (555 or bit fields), 24-bit and
// 32-bit (the fourth byte ignored), bottom-up or top-down, uncompressed.
// Cells and sub-images reaching past their source are filled with black.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/render_internal.h"
#include "platform/static_pages.h"

namespace {

constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{1} << 26;

std::vector<std::unique_ptr<PlatImage>> gImages;  // handle - 1
std::vector<int> gFreeImages;

struct SoftImage {
  int w = 0, h = 0;
  std::vector<uint8_t> idx;
  uint32_t pal[256] = {};
};
std::vector<std::unique_ptr<SoftImage>> gSofts;  // handle - 1

bool SizeOk(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

uint64_t gLastStamp = 0;

int AddImage(std::unique_ptr<PlatImage> img) {
  img->stamp = ++gLastStamp;
  if (!gFreeImages.empty()) {
    int slot = gFreeImages.back();
    gFreeImages.pop_back();
    gImages[slot] = std::move(img);
    return slot + 1;
  }
  gImages.push_back(std::move(img));
  return static_cast<int>(gImages.size());
}

SoftImage* FindSoft(int handle) {
  if (handle < 1 || handle > static_cast<int>(gSofts.size())) return nullptr;
  return gSofts[handle - 1].get();
}

// Reads an open file to its end (for files that cannot be mapped).
void ReadWholeFd(int fd, std::vector<uint8_t>* out) {
  out->clear();
  uint8_t buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out->insert(out->end(), buf, buf + n);
}

// A file's bytes, wherever they are held.
struct ByteView {
  const uint8_t* p;
  size_t n;
  size_t size() const { return n; }
  const uint8_t* data() const { return p; }
  uint8_t operator[](size_t i) const { return p[i]; }
};

uint32_t U16(const ByteView& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(const ByteView& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Value of the bits under mask, scaled to 0..255.
uint32_t Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t m = mask >> shift;
  uint32_t x = (v & mask) >> shift;
  return static_cast<uint32_t>((uint64_t{x} * 255 + m / 2) / m);
}

// A BMP's header: what is needed to decode any rectangle of it.
struct BmpInfo {
  int w = 0, h = 0;
  uint32_t bpp = 0, comp = 0;
  uint32_t rm = 0x7C00, gm = 0x03E0, bm = 0x001F;  // 16-bit default 555
  size_t dataAt = 0;
  int64_t stride = 0;
  bool topDown = false;
  bool paletted = false;
  uint32_t pal[256] = {};
};

// b holds the file's first bytes, up to its pixel data at least (or the whole
// file); fileSize is the whole file's.
bool ReadBmpInfo(const ByteView& b, size_t fileSize, BmpInfo* out) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return false;
  const size_t dataAt = U32(b, 10);
  const size_t hdr = U32(b, 14);
  int64_t w, h;
  uint32_t bpp, comp = 0, colours = 0;
  size_t palAt, palEntry;
  if (hdr == 12) {
    w = U16(b, 18);
    h = U16(b, 20);
    bpp = U16(b, 24);
    palAt = 26;
    palEntry = 3;
  } else if (hdr >= 40 && hdr <= 124 && b.size() >= 14 + hdr) {
    w = static_cast<int32_t>(U32(b, 18));
    h = static_cast<int32_t>(U32(b, 22));
    bpp = U16(b, 28);
    comp = U32(b, 30);
    colours = U32(b, 46);
    palAt = 14 + hdr;
    palEntry = 4;
    if (comp == 3 || comp == 6) {  // bit fields, after a 40-byte header
      if (b.size() < 14 + 40 + 12) return false;
      out->rm = U32(b, 54);
      out->gm = U32(b, 58);
      out->bm = U32(b, 62);
      if (hdr == 40) palAt += comp == 6 ? 16 : 12;
    }
  } else {
    return false;
  }
  const bool topDown = h < 0;
  if (topDown) h = -h;
  if (!SizeOk(w, h)) return false;
  if (comp != 0 && !((comp == 3 || comp == 6) && (bpp == 16 || bpp == 32))) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  const int64_t stride = ((w * bpp + 31) / 32) * 4;
  if (dataAt > fileSize || int64_t(fileSize - dataAt) < stride * h) return false;

  out->w = static_cast<int>(w);
  out->h = static_cast<int>(h);
  out->bpp = bpp;
  out->comp = comp;
  out->dataAt = dataAt;
  out->stride = stride;
  out->topDown = topDown;
  out->paletted = bpp <= 8;
  if (out->paletted) {
    int64_t count = colours ? std::min<uint32_t>(colours, 256) : (1 << bpp);
    for (int64_t i = 0; i < count; ++i) {
      size_t at = palAt + i * palEntry;
      if (at + 3 > b.size() || at + 3 > dataAt) break;
      out->pal[i] = (b[at + 2] << 16) | (b[at + 1] << 8) | b[at];
    }
  }
  return true;
}

// Decodes the w x h rectangle at (x0, y0) of the picture into px (and the
// palette indices into idx, when given), rows of w; black where it reaches
// past the picture.
void DecodeBmpRect(const ByteView& b, const BmpInfo& info, int64_t x0, int64_t y0, int w, int h,
                   uint32_t* px, uint8_t* idx) {
  const int64_t i0 = std::max<int64_t>(0, -x0), i1 = std::min<int64_t>(w, info.w - x0);
  for (int64_t j = 0; j < h && i0 < i1; ++j) {
    const int64_t y = y0 + j;
    if (y < 0 || y >= info.h) continue;
    const int64_t row = info.topDown ? y : info.h - 1 - y;
    const uint8_t* s = b.data() + info.dataAt + row * info.stride;
    uint32_t* d = px + j * w + i0;  // d[x - x1] shows picture column x
    const int64_t x1 = x0 + i0, x2 = x0 + i1;
    switch (info.bpp) {
      case 1:
      case 4:
      case 8: {
        uint8_t* di = idx ? idx + j * w + i0 : nullptr;
        const uint32_t bpp = info.bpp;
        const int perByte = 8 / bpp;
        const uint32_t mask = (1u << bpp) - 1;
        for (int64_t x = x1; x < x2; ++x) {
          int shift = 8 - bpp * (1 + static_cast<int>(x % perByte));
          uint8_t v = (s[x / perByte] >> shift) & mask;
          if (di) di[x - x1] = v;
          d[x - x1] = info.pal[v];
        }
        break;
      }
      case 16:
        for (int64_t x = x1; x < x2; ++x) {
          uint32_t v = s[2 * x] | (s[2 * x + 1] << 8);
          d[x - x1] =
              (Channel(v, info.rm) << 16) | (Channel(v, info.gm) << 8) | Channel(v, info.bm);
        }
        break;
      case 24:
        for (int64_t x = x1; x < x2; ++x)
          d[x - x1] = (s[3 * x + 2] << 16) | (s[3 * x + 1] << 8) | s[3 * x];
        break;
      case 32:
        if (info.comp == 0) {
          for (int64_t x = x1; x < x2; ++x)
            d[x - x1] = (s[4 * x + 2] << 16) | (s[4 * x + 1] << 8) | s[4 * x];
        } else {
          for (int64_t x = x1; x < x2; ++x) {
            uint32_t v = s[4 * x] | (s[4 * x + 1] << 8) | (s[4 * x + 2] << 16) |
                         (static_cast<uint32_t>(s[4 * x + 3]) << 24);
            d[x - x1] =
                (Channel(v, info.rm) << 16) | (Channel(v, info.gm) << 8) | Channel(v, info.bm);
          }
        }
        break;
    }
  }
}

}  // namespace

// A BMP file held mapped (or read, where it cannot be mapped) until the last
// image cut from it has been decoded or deleted.
struct PlatPendingPixels {
  std::string path;  // as opened
  struct stat st = {};
  void* map = MAP_FAILED;
  std::vector<uint8_t> bytes;
  ByteView view = {nullptr, 0};
  int w = 0, h = 0;  // as read at load
  ~PlatPendingPixels() {
    if (map != MAP_FAILED) munmap(map, view.n);
  }
};

// The file a loaded image was read from: its path in the game folder, the
// path that named, and the file's identity and time then.
struct PlatImageFile {
  std::string gamePath, real;
  struct stat st = {};
};

namespace {

bool gLazyDecoding = true;

// Opens the BMP at a real path and reads its header into *info; nullptr
// when it is not one. The header is read, not touched through the mapping:
// an image never drawn costs no page of its file.
std::shared_ptr<PlatPendingPixels> OpenBmp(const std::string& real, BmpInfo* info) {
  const int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto src = std::make_shared<PlatPendingPixels>();
  src->path = real;
  bool ok = false;
  if (fstat(fd, &src->st) == 0 && src->st.st_size > 0) {
    const size_t size = static_cast<size_t>(src->st.st_size);
    uint8_t head[2048];
    const ssize_t got = pread(fd, head, std::min(size, sizeof head), 0);
    ByteView view = {head, got > 0 ? static_cast<size_t>(got) : 0};
    std::vector<uint8_t> longer;  // a header reaching past the first bytes
    if (view.n >= 14 && U32(view, 10) > view.n && view.n < size) {
      longer.resize(std::min<size_t>(size, U32(view, 10)));
      longer.resize(std::max<ssize_t>(0, pread(fd, longer.data(), longer.size(), 0)));
      view = {longer.data(), longer.size()};
    }
    ok = ReadBmpInfo(view, size, info);
    if (ok) src->map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (src->map != MAP_FAILED) src->view = {static_cast<const uint8_t*>(src->map), size};
  }
  if (ok && src->map == MAP_FAILED) {
    ReadWholeFd(fd, &src->bytes);
    src->view = {src->bytes.data(), src->bytes.size()};
    ok = ReadBmpInfo(src->view, src->view.n, info);
  }
  close(fd);
  if (!ok) {
    // A missing file is silent; one that is there but unreadable is named.
    std::fprintf(stderr, "damaged image %s: not a readable BMP file\n", real.c_str());
    return nullptr;
  }
  src->w = info->w;
  src->h = info->h;
  return src;
}

std::shared_ptr<PlatPendingPixels> OpenGameBmp(const char* path, BmpInfo* info) {
  return path ? OpenBmp(GameFilePath(path), info) : nullptr;
}

// A whole decoded BMP: 32-bit pixels, and for paletted files the indices.
struct Bmp {
  BmpInfo info;
  std::vector<uint32_t> px;
  std::vector<uint8_t> idx;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The file last read for decoding, kept for the next cell cut from it.
// Files are read through a descriptor into this kept buffer, not through
// their mapping: touching a mapping costs a fault per page, and unmapping it
// then flushes the address space's translations, which on a virtual machine
// cost more than the whole decode.
// Read through the pixels' allocator: a megabyte and more goes on whole
// huge pages, so a large BMP read whole faults in a page or two instead of
// hundreds of small ones.
using ReadBytes = std::vector<uint8_t, PixelAllocator<uint8_t>>;

struct ReadFile {
  std::shared_ptr<const PlatPendingPixels> src;  // held: no other file gets its address
  ReadBytes bytes;
  BmpInfo info;
};
ReadFile gRead;
// The files of decoded images, held mapped (unread) until the image is
// deleted: unmapping them as each is decoded cost a frame that decodes a
// share of a battle's images more than the decoding.
std::unordered_map<const PlatImage*, std::shared_ptr<const PlatPendingPixels>> gHeldFiles;

// Reads src's file whole into gRead when it is still the file loaded;
// false when it is not (gone, replaced, written over) or cannot be read.
bool ReadFdInto(int fd, size_t size, ReadBytes* out) {
  out->resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, out->data() + got, size - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got == size;
}

bool ReadLoadedFile(const std::shared_ptr<const PlatPendingPixels>& src) {
  struct stat now;
  if (gRead.src == src && stat(src->path.c_str(), &now) == 0 && SameFile(now, src->st)) return true;
  gRead.src.reset();
  const int fd = open(src->path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fstat(fd, &now) == 0 && SameFile(now, src->st) &&
            ReadFdInto(fd, static_cast<size_t>(now.st_size), &gRead.bytes) &&
            ReadBmpInfo({gRead.bytes.data(), gRead.bytes.size()}, gRead.bytes.size(), &gRead.info);
  close(fd);
  if (ok) gRead.src = src;
  return ok;
}

// Reads a BMP of the game folder whole into gRead (its header into
// gRead.info) through a descriptor, with no mapping, and tells the file it
// was; false when there is none or it is not a readable BMP (named).
bool ReadGameBmp(const char* path, PlatImageFile* file) {
  gRead.src.reset();
  if (!path) return false;
  file->gamePath = path;
  file->real = GameFilePath(path);
  const int fd = open(file->real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok =
      fstat(fd, &file->st) == 0 && file->st.st_size > 0 &&
      ReadFdInto(fd, static_cast<size_t>(file->st.st_size), &gRead.bytes) &&
      ReadBmpInfo({gRead.bytes.data(), gRead.bytes.size()}, gRead.bytes.size(), &gRead.info);
  close(fd);
  if (!ok) std::fprintf(stderr, "damaged image %s: not a readable BMP file\n", file->real.c_str());
  return ok;
}

bool LoadBmp(const char* path, Bmp* out) {
  PlatImageFile file;
  if (!ReadGameBmp(path, &file)) return false;
  out->info = gRead.info;
  const size_t n = static_cast<size_t>(out->info.w) * out->info.h;
  out->px.assign(n, 0);
  if (out->info.paletted) out->idx.assign(n, 0);
  DecodeBmpRect({gRead.bytes.data(), gRead.bytes.size()}, out->info, 0, 0, out->info.w, out->info.h,
                out->px.data(), out->info.paletted ? out->idx.data() : nullptr);
  return true;
}

// Decodes a pending image's pixels from its file. A file written over in
// place since the load (its mapping may now reach past its end) is opened
// again and read as it is now, when it still holds a picture of the same
// size; otherwise the image is black. A file replaced or removed since is
// read through the mapping, as it was.
void Decode(PlatImage* img) {
  std::shared_ptr<const PlatPendingPixels> src = std::move(img->pending);
  img->px.assign(static_cast<size_t>(img->w) * img->h, 0);
  const int w = src->w, h = src->h;
  if (src->map != MAP_FAILED) gHeldFiles[img] = src;
  if (src->map != MAP_FAILED && ReadLoadedFile(src)) {
    const BmpInfo& info = gRead.info;
    if (info.w == w && info.h == h)
      DecodeBmpRect({gRead.bytes.data(), gRead.bytes.size()}, info, img->srcX, img->srcY, img->w,
                    img->h, img->px.data(), nullptr);
    return;
  }
  struct stat now;
  BmpInfo info;
  if (src->map != MAP_FAILED && stat(src->path.c_str(), &now) == 0 &&
      now.st_dev == src->st.st_dev && now.st_ino == src->st.st_ino && !SameFile(now, src->st)) {
    src = OpenBmp(src->path, &info);
  } else if (!ReadBmpInfo(src->view, src->view.n, &info)) {
    src.reset();
  }
  if (!src || info.w != w || info.h != h) return;
  DecodeBmpRect(src->view, info, img->srcX, img->srcY, img->w, img->h, img->px.data(), nullptr);
}

void PopulateNew(void* at, size_t bytes);

// Decodes up to `rows` more rows of a pending image, below those decoded
// already, from its file as loaded; the rows decoded. A file not as loaded
// any more has the whole image decoded by Decode, as a first use would.
// `ahead`: decoding ahead of use, its buffer taken from the range for that.
int64_t DecodeRows(PlatImage* img, int64_t rows, bool ahead) {
  const int64_t from = img->decodedRows;
  const std::shared_ptr<const PlatPendingPixels>& src = img->pending;
  if (src->map == MAP_FAILED || !ReadLoadedFile(src) || gRead.info.w != src->w ||
      gRead.info.h != src->h) {
    img->decodedRows = 0;
    Decode(img);
    return img->h - from;
  }
  const int64_t n = std::min<int64_t>(std::max<int64_t>(rows, 1), img->h - from);
  const size_t pixels = static_cast<size_t>(img->w) * img->h;
  if (n == img->h) {
    gPlatPixelsAhead = ahead;
    img->px.assign(pixels, 0);
    gPlatPixelsAhead = false;
  } else {
    // A part: its rows' pages brought in and cleared now, not the whole
    // buffer's in the first part's frame.
    if (from == 0) {
      gPlatPopulateLater = true;
      gPlatPixelsAhead = ahead;
      img->px.resize(pixels);
      gPlatPopulateLater = gPlatPixelsAhead = false;
    }
    uint32_t* const part = img->px.data() + from * img->w;
    const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(n * img->w);
    PopulateNew(part, bytes);
    std::memset(part, 0, bytes);
  }
  DecodeBmpRect({gRead.bytes.data(), gRead.bytes.size()}, gRead.info, img->srcX, img->srcY + from,
                img->w, static_cast<int>(n), img->px.data() + from * img->w, nullptr);
  img->decodedRows += static_cast<int>(n);
  if (img->decodedRows == img->h) {
    img->decodedRows = 0;
    gHeldFiles[img] = std::move(img->pending);
  }
  return n;
}

PlatImage* FindUndecoded(int handle) {
  if (handle < 1 || handle > static_cast<int>(gImages.size())) return nullptr;
  return gImages[handle - 1].get();
}

// A new w x h image of the rectangle at (x, y) of src's picture, decoded on
// its first use (at once with lazy decoding off).
int AddPending(const std::shared_ptr<PlatPendingPixels>& src,
               const std::shared_ptr<const PlatImageFile>& file, int64_t x, int64_t y, int w,
               int h) {
  auto img = std::make_unique<PlatImage>();
  img->file = file;
  img->w = w;
  img->h = h;
  img->pending = src;
  img->srcX = x;
  img->srcY = y;
  if (!gLazyDecoding) Decode(img.get());
  return AddImage(std::move(img));
}

// A new w x h image holding the rectangle at (x, y) of a source of sw x sh
// pixels; copyRow(sx, sy, n, out) reads n pixels from (sx, sy). Black where
// the rectangle reaches past the source.
template <typename CopyRow>
int CutImage(int64_t x, int64_t y, int w, int h, int sw, int sh, CopyRow copyRow) {
  if (!SizeOk(w, h)) return -1;
  auto img = std::make_unique<PlatImage>();
  img->w = w;
  img->h = h;
  img->px.assign(static_cast<size_t>(w) * h, 0);
  const int64_t i0 = std::max<int64_t>(0, -x), i1 = std::min<int64_t>(w, sw - x);
  for (int j = 0; j < h && i0 < i1; ++j) {
    int64_t sy = y + j;
    if (sy < 0 || sy >= sh) continue;
    copyRow(x + i0, sy, i1 - i0, img->px.data() + static_cast<size_t>(j) * w + i0);
  }
  return AddImage(std::move(img));
}

template <typename CopyRow>
int CutGrid(int total, int xCount, int w, int h, int sw, int sh, int* handles, CopyRow copyRow) {
  for (int k = 0; k < total; ++k) {
    int64_t x = int64_t{k % xCount} * w, y = int64_t{k / xCount} * h;
    handles[k] = CutImage(x, y, w, h, sw, sh, copyRow);
  }
  return 0;
}

// Row copiers for 32-bit pixels and for palette indices.
auto CopyFrom(const uint32_t* px, int64_t sw) {
  return [px, sw](int64_t sx, int64_t sy, int64_t n, uint32_t* out) {
    std::memcpy(out, px + sy * sw + sx, sizeof(uint32_t) * n);
  };
}
auto CopyFromIndices(const uint8_t* idx, const uint32_t* pal, int64_t sw) {
  return [idx, pal, sw](int64_t sx, int64_t sy, int64_t n, uint32_t* out) {
    const uint8_t* row = idx + sy * sw + sx;
    for (int64_t i = 0; i < n; ++i) out[i] = pal[row[i]];
  };
}

bool GridArgsOk(int total, int xCount, int yCount, int w, int h, int* handles) {
  return handles && total > 0 && total <= 1 << 16 && xCount > 0 && yCount > 0 && SizeOk(w, h);
}

void FailGrid(int total, int* handles) {
  if (!handles) return;
  for (int k = 0; k < std::min(total, 1 << 16); ++k) handles[k] = -1;
}

}  // namespace

namespace {
constexpr size_t kHugePage = kPlatHugePage;
constexpr size_t kHugeFrom = size_t{1} << 20;
size_t HugeBytes(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }
}  // namespace

namespace {

// Huge blocks let go are kept for the next buffer of their size: a frozen
// screen is made and let go by every notice, menu and transition, and a new
// mapping costs a zeroed huge page (and at times a compaction stall) in the
// frame that makes it.
struct SpareBlock {
  void* at;
  size_t size;
};
constexpr int kSpareBlocks = 3;
SpareBlock gSpares[kSpareBlocks];
int gSpareCount = 0;

// Pixels of images decoded ahead come from a range of their own, reserved
// whole on huge pages (no memory until touched) and handed out in address
// order, first fit: on the heap each new buffer's pages, and the page of the
// heap's next header, were first touched by the frame that decoded it, at a
// fault or more a page. Blocks let go are merged with their neighbours; a
// buffer that does not fit goes on the heap. Other small pixel buffers take
// room there too, but only room brought in already.
constexpr size_t kAheadRange = size_t{32} << 20;
constexpr size_t kAheadAlign = 64;
struct AheadHole {
  size_t at, size;
};
uint8_t* gAheadBase = nullptr;
bool gAheadFailed = false;
size_t gAheadUsed = 0;
size_t gAheadTouched = 0;  // from the start, brought in ahead
// Below gAheadUsed, by address, none adjacent. Never destroyed: buffers in
// static objects are let go at exit after it would be.
std::vector<AheadHole>& gAheadHoles = *new std::vector<AheadHole>;

size_t AheadSize(size_t bytes) { return (bytes + kAheadAlign - 1) & ~(kAheadAlign - 1); }

bool InAheadRange(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return gAheadBase && b >= gAheadBase && b < gAheadBase + kAheadRange;
}

bool MapAheadRange() {
  if (!gAheadBase && !gAheadFailed) {
    gAheadBase = static_cast<uint8_t*>(plat_MapHugePages(kAheadRange, true));
    gAheadFailed = gAheadBase == nullptr;
  }
  return gAheadBase != nullptr;
}

// `grow`: for an image decoded ahead, which may take memory past what was
// brought in; other buffers take only room already brought in (left over,
// or let go by images deleted since), so that it is not held idle.
void* AheadAlloc(size_t bytes, bool grow) {
  if (grow ? !MapAheadRange() : !gAheadBase) return nullptr;
  const size_t size = AheadSize(bytes);
  for (size_t i = 0; i < gAheadHoles.size(); ++i) {
    AheadHole& hole = gAheadHoles[i];
    if (hole.size < size) continue;
    const size_t at = hole.at;
    hole.at += size;
    hole.size -= size;
    if (hole.size == 0) gAheadHoles.erase(gAheadHoles.begin() + static_cast<ptrdiff_t>(i));
    return gAheadBase + at;
  }
  const size_t limit = grow ? kAheadRange : gAheadTouched;
  if (gAheadUsed > limit || size > limit - gAheadUsed) return nullptr;
  gAheadUsed += size;
  return gAheadBase + gAheadUsed - size;
}

// Brings in the pages of a new buffer or part, unless touched ahead.
void PopulateNew(void* at, size_t bytes) {
  if (InAheadRange(at) && static_cast<uint8_t*>(at) + bytes <= gAheadBase + gAheadTouched) return;
  PopulatePages(at, bytes);
}

void AheadFree(void* p, size_t bytes) {
  size_t at = static_cast<size_t>(static_cast<uint8_t*>(p) - gAheadBase), size = AheadSize(bytes);
  auto next = std::lower_bound(gAheadHoles.begin(), gAheadHoles.end(), at,
                               [](const AheadHole& h, size_t a) { return h.at < a; });
  if (next != gAheadHoles.begin() && std::prev(next)->at + std::prev(next)->size == at) {
    --next;
    at = next->at;
    size += next->size;
    next = gAheadHoles.erase(next);
  }
  if (next != gAheadHoles.end() && at + size == next->at) {
    size += next->size;
    next = gAheadHoles.erase(next);
  }
  if (at + size == gAheadUsed) {
    gAheadUsed = at;
  } else {
    gAheadHoles.insert(next, {at, size});
  }
}

void* MapHuge(size_t size) {
  void* at = plat_MapHugePages(size, false);
  if (!at) throw std::bad_alloc();
  return at;
}

}  // namespace

bool gPlatPopulateLater = false;
bool gPlatPixelsAhead = false;

void* plat_AllocPixels(size_t bytes) {
  if (bytes < kHugeFrom) {
    void* at = bytes > 0 ? AheadAlloc(bytes, gPlatPixelsAhead) : nullptr;
    if (!at) at = ::operator new(bytes);
    if (!gPlatPopulateLater) PopulateNew(at, bytes);
    return at;
  }
  const size_t size = HugeBytes(bytes);
  for (int i = gSpareCount - 1; i >= 0; --i) {  // the last let go first
    if (gSpares[i].size != size) continue;
    void* at = gSpares[i].at;
    for (--gSpareCount; i < gSpareCount; ++i) gSpares[i] = gSpares[i + 1];
    return at;
  }
  return MapHuge(size);
}

void plat_FreePixels(void* p, size_t bytes) {
  if (InAheadRange(p)) {
    AheadFree(p, bytes);
  } else if (bytes < kHugeFrom) {
    ::operator delete(p);
  } else if (gSpareCount < kSpareBlocks) {
    gSpares[gSpareCount++] = {p, HugeBytes(bytes)};
  } else {
    munmap(p, HugeBytes(bytes));
  }
}

void plat_ReservePixels(size_t bytes, int count) {
  if (bytes < kHugeFrom) return;
  const size_t size = HugeBytes(bytes);
  int have = 0;
  for (int i = 0; i < gSpareCount; ++i) have += gSpares[i].size == size;
  for (; have < count && gSpareCount < kSpareBlocks; ++have) {
    void* at = MapHuge(size);
    std::memset(at, 0, size);  // brought in now, not in a frame
    gSpares[gSpareCount++] = {at, size};
  }
}

int plat_SparePixelBlocks() { return gSpareCount; }

void TouchDecodingMemoryAhead(int64_t bytes) {
  if (bytes <= 0 || !MapAheadRange()) return;
  const size_t want = std::min(kAheadRange, HugeBytes(gAheadUsed + static_cast<size_t>(bytes)));
  if (want <= gAheadTouched) return;
  PopulatePages(gAheadBase + gAheadTouched, want - gAheadTouched);
  gAheadTouched = want;
}

size_t plat_DecodingMemoryTouched() { return gAheadTouched; }

size_t plat_DecodingMemoryHeld() { return gAheadUsed; }

bool plat_InDecodingMemory(const void* p) { return InAheadRange(p); }

PlatImage* plat_FindImage(int handle) {
  PlatImage* img = FindUndecoded(handle);
  if (img && img->pending) DecodeRows(img, img->h, false);
  return img;
}

bool plat_ImageDecoded(int handle) {
  PlatImage* img = FindUndecoded(handle);
  return img && !img->pending;
}

void plat_SetLazyImageDecoding(bool on) { gLazyDecoding = on; }

int plat_CreateImage(int w, int h) {
  if (!SizeOk(w, h)) return -1;
  auto img = std::make_unique<PlatImage>();
  img->w = w;
  img->h = h;
  img->px.assign(static_cast<size_t>(w) * h, 0);
  return AddImage(std::move(img));
}

void plat_ResetImages() {
  gRead.src.reset();
  gHeldFiles.clear();
  gImages.clear();
  gFreeImages.clear();
  gSofts.clear();
}

namespace {

std::shared_ptr<const PlatImageFile> FileOf(const char* path, const PlatPendingPixels& src) {
  auto file = std::make_shared<PlatImageFile>();
  file->gamePath = path;
  file->real = src.path;
  file->st = src.st;
  return file;
}

}  // namespace

int LoadImageToHandle(const char* path, int /*flags*/) {
  BmpInfo info;
  auto src = OpenGameBmp(path, &info);
  if (!src) return -1;
  return AddPending(src, FileOf(path, *src), 0, 0, info.w, info.h);
}

int LoadImageDecoded(const char* path) {
  auto file = std::make_shared<PlatImageFile>();
  if (!ReadGameBmp(path, file.get())) return -1;
  const BmpInfo& info = gRead.info;
  auto img = std::make_unique<PlatImage>();
  img->w = info.w;
  img->h = info.h;
  img->px.assign(static_cast<size_t>(info.w) * info.h, 0);
  DecodeBmpRect({gRead.bytes.data(), gRead.bytes.size()}, info, 0, 0, info.w, info.h,
                img->px.data(), nullptr);
  img->file = std::move(file);
  return AddImage(std::move(img));
}

int ImageFileChanged(int image) {
  const PlatImage* img = FindUndecoded(image);
  if (!img) return -1;
  if (!img->file) return 0;
  const PlatImageFile& file = *img->file;
  struct stat now;
  if (GameFilePath(file.gamePath.c_str()) != file.real || stat(file.real.c_str(), &now) != 0)
    return 1;
  return SameFile(now, file.st) ? 0 : 1;
}

int LoadImageGrid(const char* path, int total, int xCount, int yCount, int w, int h, int* handles,
                  int /*flags*/) {
  std::shared_ptr<PlatPendingPixels> src;
  BmpInfo info;
  if (!GridArgsOk(total, xCount, yCount, w, h, handles) || !(src = OpenGameBmp(path, &info))) {
    FailGrid(total, handles);
    return -1;
  }
  const auto file = FileOf(path, *src);
  for (int k = 0; k < total; ++k)
    handles[k] = AddPending(src, file, int64_t{k % xCount} * w, int64_t{k / xCount} * h, w, h);
  return 0;
}

int CreateBlankImage(int w, int h, int /*flags*/) { return plat_CreateImage(w, h); }

int CreateSubImage(int x, int y, int w, int h, int image) {
  PlatImage* src = plat_FindImage(image);
  if (!src) return -1;
  int sub = CutImage(x, y, w, h, src->w, src->h, CopyFrom(src->px.data(), src->w));
  if (sub != -1 && !src->keyPx.empty()) {
    // A part of a tinted copy keeps the source pixels of its part.
    int key = CutImage(x, y, w, h, src->w, src->h, CopyFrom(src->keyPx.data(), src->w));
    if (key != -1) {
      plat_FindImage(sub)->keyPx = std::move(plat_FindImage(key)->px);
      DeleteImage(key);
    }
  }
  return sub;
}

// The rectangle lands at (0, 0) of the image; what lies outside the back
// buffer or the image is left as it was.
int CopyScreenToImage(int x1, int y1, int x2, int y2, int image, int /*flags*/) {
  PlatImage* img = plat_FindImage(image);
  if (!img) return -1;
  plat_TouchImage(img);
  const uint32_t* back = plat_BackBuffer();
  int64_t w = std::min<int64_t>(int64_t{x2} - x1, img->w);
  int64_t h = std::min<int64_t>(int64_t{y2} - y1, img->h);
  for (int64_t j = 0; j < h; ++j) {
    int64_t sy = y1 + j;
    if (sy < 0 || sy >= kScreenHeight) continue;
    int64_t i0 = std::max<int64_t>(0, -int64_t{x1});
    int64_t i1 = std::min<int64_t>(w, kScreenWidth - int64_t{x1});
    if (i0 >= i1) break;
    std::memcpy(img->px.data() + j * img->w + i0, back + sy * kScreenWidth + x1 + i0,
                sizeof(uint32_t) * (i1 - i0));
  }
  return 0;
}

int DeleteImage(int image) {
  if (!FindUndecoded(image)) return -1;
  gHeldFiles.erase(gImages[image - 1].get());
  gImages[image - 1].reset();
  gFreeImages.push_back(image - 1);
  plat_OnImageDeleted(image);
  return 0;
}

int DecodeImageNow(int image) { return plat_FindImage(image) ? 0 : -1; }

int64_t DecodeImagePart(int image, int64_t pixels) {
  PlatImage* img = FindUndecoded(image);
  if (!img || !img->pending) return 0;
  return DecodeRows(img, pixels / img->w, true) * img->w;
}

int64_t DecodingMemoryAheadBytes(int image) {
  const PlatImage* img = FindUndecoded(image);
  if (!img || plat_ImageDecoded(image)) return 0;
  return static_cast<int64_t>(AheadSize(sizeof(uint32_t) * static_cast<size_t>(img->w) * img->h));
}

int IsImageDecoded(int image) {
  if (!FindUndecoded(image)) return -1;
  return plat_ImageDecoded(image) ? 1 : 0;
}

int GetImageSize(int image, int* w, int* h) {
  PlatImage* img = FindUndecoded(image);
  if (!img) return -1;
  if (w) *w = img->w;
  if (h) *h = img->h;
  return 0;
}

uint32_t* GetImagePixels(int image) {
  PlatImage* img = plat_FindImage(image);
  if (!img) return nullptr;
  plat_TouchImage(img);  // the caller may write
  return img->px.data();
}

void plat_TouchImage(PlatImage* img) {
  img->stamp = ++gLastStamp;
  if (!img->keyPx.empty()) PlatPixels().swap(img->keyPx);
}

uint64_t GetImageStamp(int image) {
  PlatImage* img = FindUndecoded(image);
  return img ? img->stamp : 0;
}

int CreateTintedImage(int image, int r, int g, int b) {
  PlatImage* src = plat_FindImage(image);
  if (!src) return -1;
  const uint32_t tr = std::clamp(r, 0, 255), tg = std::clamp(g, 0, 255), tb = std::clamp(b, 0, 255);
  auto img = std::make_unique<PlatImage>();
  img->w = src->w;
  img->h = src->h;
  img->keyPx = src->px;
  img->px.resize(src->px.size());
  // x / 255 rounded down, as the tinted blits compute it.
  auto scale = [](uint32_t c, uint32_t t) {
    uint32_t x = c * t;
    return (x + 1 + (x >> 8)) >> 8;
  };
  for (size_t i = 0; i < src->px.size(); ++i) {
    uint32_t s = src->px[i];
    img->px[i] =
        (scale((s >> 16) & 255, tr) << 16) | (scale((s >> 8) & 255, tg) << 8) | scale(s & 255, tb);
  }
  return AddImage(std::move(img));
}

// ---------------------------------------------------------------- soft images

int LoadSoftImage(const char* path) {
  Bmp bmp;
  if (!LoadBmp(path, &bmp) || !bmp.info.paletted) return -1;
  auto soft = std::make_unique<SoftImage>();
  soft->w = bmp.info.w;
  soft->h = bmp.info.h;
  soft->idx = std::move(bmp.idx);
  std::memcpy(soft->pal, bmp.info.pal, sizeof soft->pal);
  for (size_t i = 0; i < gSofts.size(); ++i) {
    if (!gSofts[i]) {
      gSofts[i] = std::move(soft);
      return static_cast<int>(i) + 1;
    }
  }
  gSofts.push_back(std::move(soft));
  return static_cast<int>(gSofts.size());
}

int GetSoftImageSize(int soft, int* w, int* h) {
  SoftImage* s = FindSoft(soft);
  if (!s) return -1;
  if (w) *w = s->w;
  if (h) *h = s->h;
  return 0;
}

int GetPaletteEntry(int soft, int index, int* r, int* g, int* b) {
  SoftImage* s = FindSoft(soft);
  if (!s || index < 0 || index > 255) return -1;
  uint32_t c = s->pal[index];
  if (r) *r = (c >> 16) & 255;
  if (g) *g = (c >> 8) & 255;
  if (b) *b = c & 255;
  return 0;
}

int SetPaletteEntry(int soft, int index, int r, int g, int b) {
  SoftImage* s = FindSoft(soft);
  if (!s || index < 0 || index > 255) return -1;
  s->pal[index] = MakeColor(r, g, b);
  return 0;
}

int CreateImageGridFromSoftImage(int soft, int total, int xCount, int yCount, int w, int h,
                                 int* handles) {
  SoftImage* s = FindSoft(soft);
  if (!s || !GridArgsOk(total, xCount, yCount, w, h, handles)) {
    FailGrid(total, handles);
    return -1;
  }
  return CutGrid(total, xCount, w, h, s->w, s->h, handles,
                 CopyFromIndices(s->idx.data(), s->pal, s->w));
}

int DeleteSoftImage(int soft) {
  if (!FindSoft(soft)) return -1;
  gSofts[soft - 1].reset();
  return 0;
}
