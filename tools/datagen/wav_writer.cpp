/*
 * Builds a canonical 44-byte little-endian RIFF/WAVE header for 16-bit mono PCM, followed by the
 * samples. WriteWav16 then hands the bytes to WriteFileBytes.
 */
#include "tools/datagen/wav_writer.h"

#include "tools/datagen/bmp_writer.h"

namespace datagen {
namespace {

void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav16(int sampleRate, const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
  // sample data.
  Put(b, 36 + dataBytes, 4);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put(b, 16, 4);
  Put(b, 1, 2);  // PCM
  Put(b, 1, 2);  // mono
  Put(b, uint32_t(sampleRate), 4);
  // The byte rate and block align follow from 2 bytes per frame in mono.
  Put(b, uint32_t(sampleRate) * 2, 4);
  Put(b, 2, 2);
  Put(b, 16, 2);
  PutTag(b, "data");
  Put(b, dataBytes, 4);
  for (int16_t s : samples) Put(b, uint16_t(s), 2);
  return b;
}

bool WriteWav16(const std::string& path, int sampleRate, const std::vector<int16_t>& samples) {
  return WriteFileBytes(path, EncodeWav16(sampleRate, samples));
}

}  // namespace datagen
