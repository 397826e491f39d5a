// 16-bit mono PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

std::vector<uint8_t> EncodeWav16(int sampleRate, const std::vector<int16_t>& samples);
bool WriteWav16(const std::string& path, int sampleRate, const std::vector<int16_t>& samples);

}  // namespace datagen
