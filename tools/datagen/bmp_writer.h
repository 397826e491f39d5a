// BMP files as the game loads them: bottom-up rows padded to 4 bytes,
// 8-bit paletted, 24-bit and 32-bit (BI_RGB) forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Pixels are 0xAARRGGBB, rows top-down, width * height of them.
// 24-bit drops the alpha byte; 32-bit keeps it.
std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<uint32_t>& pixels);
std::vector<uint8_t> EncodeBmp32(int width, int height, const std::vector<uint32_t>& pixels);
// Indices top-down; palette entries 0x00RRGGBB (at most 256).
std::vector<uint8_t> EncodeBmp8(int width, int height, const std::vector<uint8_t>& indices,
                                const std::vector<uint32_t>& palette);

// Writes bytes to path, creating nothing but the file; false on failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

struct BmpInfo {
  int width = 0;
  int height = 0;  // positive: bottom-up
  int bits = 0;
};
// Reads the header of a BMP file; false when missing or not a BMP.
bool ReadBmpInfo(const std::string& path, BmpInfo* info);

}  // namespace datagen
