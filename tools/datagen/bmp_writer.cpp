/*
 * Encodes top-down pixel arrays into complete in-memory BMP files, and writes or probes such files
 * on disk. Each encoder checks its input and asks Header for a zeroed buffer sized for the
 * headers, the palette and the padded rows. It then fills the rows bottom-up, so input row 0 lands
 * in the last stored row. Multi-byte header fields go in little-endian through Put16 and Put32,
 * and ReadBmpInfo reads them back from the same offsets.
 */
#include "tools/datagen/bmp_writer.h"

#include <cstdio>

namespace datagen {
namespace {

// Writes the low 16 bits of v little-endian; at must leave two bytes inside b.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Little-endian inverse of Put32; p must point at four readable bytes.
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// File header (14) + BITMAPINFOHEADER (40) + palette, then the pixel rows.
std::vector<uint8_t> Header(int width, int height, int bits, int paletteSize, size_t stride) {
  // Pixel data starts after both headers and the 4-byte palette entries: 54 for direct colour, or
  // 54 + 4 * 256 = 1078 for a full palette.
  const size_t offset = 14 + 40 + 4 * size_t(paletteSize);
  const size_t imageSize = stride * size_t(height);
  // Zero-filled so the padding at each row end and the reserved bytes at offset 6 stay 0 without
  // being written.
  std::vector<uint8_t> b(offset + imageSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, uint32_t(offset));
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(width));
  // A positive height marks the rows as stored bottom-up, which is the order the encoders write
  // them in.
  Put32(b, 22, uint32_t(height));
  Put16(b, 26, 1);
  Put16(b, 28, uint32_t(bits));
  Put32(b, 30, 0);  // BI_RGB
  Put32(b, 34, uint32_t(imageSize));
  Put32(b, 38, 2835);  // 72 dpi
  Put32(b, 42, 2835);
  Put32(b, 46, uint32_t(paletteSize));
  Put32(b, 50, 0);
  return b;
}

// Rounds each row up to a multiple of 4 bytes: width 5 at 3 bytes per pixel gives 15, padded to
// 16.
size_t Stride(int width, int bytesPerPixel) { return (size_t(width) * bytesPerPixel + 3) / 4 * 4; }

std::vector<uint8_t> EncodeDirect(int width, int height, const std::vector<uint32_t>& pixels,
                                  int bytesPerPixel) {
  // Returns an empty vector for a bad size or pixel count; WriteFileBytes refuses an empty vector.
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return {};
  const size_t stride = Stride(width, bytesPerPixel);
  std::vector<uint8_t> b = Header(width, height, bytesPerPixel * 8, 0, stride);
  // Direct-colour files have no palette, so pixels follow the 54 header bytes.
  const size_t offset = 54;
  for (int y = 0; y < height; ++y) {
    // Input row y is stored at row height - 1 - y: with height 4, row 0 goes at offset 54 + 3 *
    // stride.
    uint8_t* row = &b[offset + stride * size_t(height - 1 - y)];
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * width + x];
      uint8_t* q = row + size_t(x) * bytesPerPixel;
      // Bytes go out low to high from 0xAARRGGBB, giving blue, green, red and then alpha for
      // 32-bit.
      q[0] = uint8_t(p);
      q[1] = uint8_t(p >> 8);
      q[2] = uint8_t(p >> 16);
      if (bytesPerPixel == 4) q[3] = uint8_t(p >> 24);
    }
  }
  return b;
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<uint32_t>& pixels) {
  return EncodeDirect(width, height, pixels, 3);
}

std::vector<uint8_t> EncodeBmp32(int width, int height, const std::vector<uint32_t>& pixels) {
  return EncodeDirect(width, height, pixels, 4);
}

std::vector<uint8_t> EncodeBmp8(int width, int height, const std::vector<uint8_t>& indices,
                                const std::vector<uint32_t>& palette) {
  // The palette must hold 1..256 entries; indices are not checked against its size.
  if (width <= 0 || height <= 0 || indices.size() != size_t(width) * size_t(height) ||
      palette.empty() || palette.size() > 256)
    return {};
  const size_t stride = Stride(width, 1);
  const int colours = int(palette.size());
  std::vector<uint8_t> b = Header(width, height, 8, colours, stride);
  for (int i = 0; i < colours; ++i) {
    // Palette entries follow the header in the same blue, green, red order, with a zero fourth
    // byte.
    uint8_t* q = &b[54 + 4 * size_t(i)];
    q[0] = uint8_t(palette[i]);
    q[1] = uint8_t(palette[i] >> 8);
    q[2] = uint8_t(palette[i] >> 16);
    q[3] = 0;
  }
  const size_t offset = 54 + 4 * size_t(colours);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &b[offset + stride * size_t(height - 1 - y)];
    for (int x = 0; x < width; ++x) row[x] = indices[size_t(y) * width + x];
  }
  return b;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Encoders report bad input with an empty vector, so it is refused before the file is created.
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose can fail while flushing buffered data, so both fclose and fwrite must succeed.
  return std::fclose(f) == 0 && ok;
}

bool ReadBmpInfo(const std::string& path, BmpInfo* info) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t h[54];
  // A file shorter than 54 bytes fails here and is rejected like a wrong signature.
  const bool full = std::fread(h, 1, sizeof h, f) == sizeof h;
  std::fclose(f);
  if (!full || h[0] != 'B' || h[1] != 'M') return false;
  info->width = int(Get32(h + 18));
  info->height = int(Get32(h + 22));
  // Bits per pixel is the 16-bit field at offset 28; width and height are read as 32-bit values.
  info->bits = h[28] | h[29] << 8;
  return true;
}

}  // namespace datagen
