// The character sheets gdata\kyag\ky00..ky99: ten 32x36 poses, 8-bit, drawn
// on the recolourable index ramps the face loader rewrites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

constexpr int kFaceSheets = 100;
constexpr int kFaceSheetWidth = 32;
constexpr int kFaceSheetHeight = 360;
constexpr int kFaceCellHeight = 36;

struct FaceSheet {
  std::vector<uint8_t> indices;   // top-down, 32 x 360
  std::vector<uint32_t> palette;  // 256 entries, 0xRRGGBB
};

// The family a sheet draws; "" for people built from parts.
std::string FaceSheetFamily(int sheet);
FaceSheet DrawFaceSheet(int sheet);
// "" when the sheet is fit for the face loader, else what is wrong.
std::string CheckFaceSheet(int width, int height, int bits, const FaceSheet& sheet);

}  // namespace datagen
