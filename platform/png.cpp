// WritePng: 8-bit RGB, no interlace, filter 0 on every row, one IDAT chunk.
// The path is a plain file-system path (screenshots of tests and tools).
#include <zlib.h>

#include <cstdio>
#include <vector>

#include "platform/platform.h"

namespace {

// WritePng flattens 0x00RRGGBB pixels into filtered RGB rows, deflates them with zlib in one call,
// then frames them with PutChunk after the PNG signature and writes the whole buffer at once.
// PutChunk writes each chunk's length and CRC through Put32, which stores them big-endian.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v >> 24));
  out->push_back(static_cast<uint8_t>(v >> 16));
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>* out, const char type[4], const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the chunk type and data but not the length, so start marks where the type
  // begins.
  size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out->data() + start, static_cast<uInt>(out->size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

int WritePng(const char* path, const uint32_t* pixels, int w, int h) {
  // At the 16384 limit the raw data is 16384 * 49153 bytes, about 805 MB.
  if (!path || !pixels || w <= 0 || h <= 0 || w > 16384 || h > 16384) return -1;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(h) * (1 + 3 * static_cast<size_t>(w)));
  for (int y = 0; y < h; ++y) {
    // Each row opens with its filter byte, so a 2 x 1 image gives 7 raw bytes.
    raw.push_back(0);
    const uint32_t* row = pixels + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      // Red comes from bits 16-23, green from 8-15 and blue from 0-7; the top byte is dropped.
      raw.push_back(static_cast<uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  // compressBound sizes the buffer for the worst case; compress2 then sets packedSize to the real
  // length.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return -1;
  packed.resize(packedSize);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(&ihdr, static_cast<uint32_t>(w));
  Put32(&ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filter 0, no interlace
  PutChunk(&file, "IHDR", ihdr);
  PutChunk(&file, "IDAT", packed);
  PutChunk(&file, "IEND", {});

  FILE* f = std::fopen(path, "wb");
  if (!f) return -1;
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose runs even after a short fwrite, and either failure returns -1.
  ok = std::fclose(f) == 0 && ok;
  return ok ? 0 : -1;
}
