// Sound calls: paths go through the file layer, the rest to the backend.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"

// Maps a game volume of 0..255 onto the mixer's 0..128. The level in hundredths of a dB, when
// turned back into amplitude, works out to sqrt(volume / 255): 128 gives 0.709 * 128, which rounds
// to 91, and 64 gives 64.
int MixerVolumeFromGameVolume(int volume) {
  if (volume <= 0) return 0;
  if (volume >= 255) return 128;
  double hundredthsDb = 1000.0 * std::log10(volume / 255.0);
  if (hundredthsDb <= -10000.0) return 0;
  double gain = std::pow(10.0, hundredthsDb / 2000.0);  // amplitude
  int v = static_cast<int>(std::lround(gain * 128.0));
  return v < 0 ? 0 : (v > 128 ? 128 : v);
}

namespace {

uint32_t ReadLe32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Walks RIFF chunks, at most 64 of them, skipping the pad byte that follows a chunk of odd size.
// The byte rate is read from the fmt chunk, and the data chunk's size gives the result: 176400
// bytes at 176400 bytes per second is 1000 ms. A data chunk before fmt gives -1.
int WavLengthMs(FILE* f) {
  unsigned char head[12];
  if (std::fread(head, 1, 12, f) != 12) return -1;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return -1;
  uint32_t byteRate = 0;
  for (int guard = 0; guard < 64; ++guard) {
    unsigned char chunk[8];
    if (std::fread(chunk, 1, 8, f) != 8) return -1;
    uint32_t size = ReadLe32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || std::fread(fmt, 1, 16, f) != 16) return -1;
      byteRate = ReadLe32(fmt + 8);
      if (std::fseek(f, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR) != 0) return -1;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (byteRate == 0) return -1;
      return static_cast<int>(static_cast<uint64_t>(size) * 1000 / byteRate);
    } else if (std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
      return -1;
    }
  }
  return -1;
}

}  // namespace

// MP3 length is estimated from the file size at 128 kbit/s, so bytes * 8 / 128 gives ms: 160000
// bytes is 10000 ms. Every other extension is parsed as WAV. Returns -1 if the file does not open
// or cannot be read.
int EstimateSoundFileLengthMs(const std::string& realPath) {
  FILE* f = std::fopen(realPath.c_str(), "rb");
  if (!f) return -1;
  int ms = -1;
  size_t dot = realPath.rfind('.');
  std::string ext = dot == std::string::npos ? "" : realPath.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "mp3") {
    if (std::fseek(f, 0, SEEK_END) == 0) {
      long size = std::ftell(f);
      if (size >= 0) ms = static_cast<int>(static_cast<int64_t>(size) * 8 / 128);  // 128 kbit/s
    }
  } else {
    ms = WavLengthMs(f);
  }
  std::fclose(f);
  return ms;
}

int LoadSoundFile(const char* path) {
  // A null path is passed to the backend as an empty name.
  return CurrentBackend()->LoadSound(path ? path : "", GameFilePath(path));
}

int StartSoundPlayback(int sound, int mode, int fromStart) {
  return CurrentBackend()->PlaySound(sound, mode, fromStart);
}

int StopSoundPlayback(int sound) { return CurrentBackend()->StopSound(sound); }

int IsSoundPlaying(int sound) { return CurrentBackend()->IsSoundPlaying(sound); }

int SetSoundVolume(int volume, int sound) {
  return CurrentBackend()->SetSoundVolume(volume, sound);
}

int SetSoundPosition(int position, int sound) {
  return CurrentBackend()->SetSoundPosition(position, sound);
}

int GetSoundLengthMs(int sound) { return CurrentBackend()->GetSoundLengthMs(sound); }

int ReleaseSound(int sound) { return CurrentBackend()->ReleaseSound(sound); }
