/*
 * Synthesises tones into a mono float buffer whose length is fixed when the Mixer is built, at
 * kSampleRate samples per second. Each Add call renders one tone sample by sample and sums it into
 * the buffer. Tones are clipped to the buffer's bounds. Render then normalises the mix to its peak
 * and converts it to 16-bit samples. Noise state carries over from one Add call to the next, so
 * the order of the Add calls shapes the noise.
 */
#include "tools/datagen/synth.h"

#include <algorithm>
#include <cmath>

namespace datagen {

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Mixer::Mixer(double seconds) : buffer_(size_t(std::max(1.0, seconds * kSampleRate)), 0.0f) {}

void Mixer::Add(const Tone& t) {
  const long first = std::lround(t.start * kSampleRate);
  const long count = std::lround(t.length * kSampleRate);
  if (count <= 0) return;
  double phase = 0;
  float held = 0;
  uint32_t lfsr = noiseState_;
  // The pitch moves geometrically from fromHz to toHz: for 220 to 440 Hz, ratio is ln 2 and the
  // pitch halfway is about 311 Hz. A non-positive end leaves the pitch at fromHz.
  const double ratio = t.fromHz > 0 && t.toHz > 0 ? std::log(t.toHz / t.fromHz) : 0;
  for (long i = 0; i < count; ++i) {
    const long at = first + i;
    if (at < 0) continue;
    if (size_t(at) >= buffer_.size()) break;
    const double time = double(i) / kSampleRate;
    const double frac = double(i) / double(count);
    double hz = t.fromHz * std::exp(ratio * frac);
    if (t.vibratoDepth > 0) hz *= 1.0 + t.vibratoDepth * std::sin(2 * M_PI * t.vibratoHz * time);
    const double prev = phase;
    phase += hz / kSampleRate;
    phase -= std::floor(phase);
    double v = 0;
    switch (t.wave) {
      case Wave::Square:
        v = phase < t.duty ? 1.0 : -1.0;
        break;
      case Wave::Triangle:
        v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        break;
      case Wave::Saw:
        v = 2 * phase - 1;
        break;
      case Wave::Sine:
        v = std::sin(2 * M_PI * phase);
        break;
      case Wave::Noise:
        // A new random level each time the phase wraps: the pitch sets the grain.
        if (phase < prev || i == 0) {
          lfsr ^= lfsr << 13;
          lfsr ^= lfsr >> 17;
          lfsr ^= lfsr << 5;
          held = float(int(lfsr & 0xffff) - 32768) / 32768.0f;
        }
        v = held;
        break;
    }
    double env = 1.0;
    if (t.attack > 0 && time < t.attack) env = time / t.attack;
    const double left = t.length - time;
    if (t.release > 0 && left < t.release) env *= std::max(0.0, left / t.release);
    if (t.decay > 0) env *= std::exp(-t.decay * time);
    buffer_[size_t(at)] += float(v * env * t.volume);
  }
  // The xorshift state is mixed before it is stored, so a later noise tone starts from a different
  // sequence.
  noiseState_ = lfsr * 2654435761u + 1;
}

std::vector<int16_t> Mixer::Render(double gain, bool fadeEnds) const {
  float peak = 0;
  for (float s : buffer_) peak = std::max(peak, std::fabs(s));
  // The loudest sample maps to gain × 32767. An all-silent buffer gives scale 0 and all-zero
  // output.
  const double scale = peak > 0 ? gain * 32767.0 / peak : 0;
  std::vector<int16_t> out(buffer_.size());
  // The fade is up to 64 samples, and never more than a quarter of the buffer.
  const size_t fade = fadeEnds ? std::min<size_t>(64, buffer_.size() / 4) : 0;
  for (size_t i = 0; i < buffer_.size(); ++i) {
    double v = buffer_[i] * scale;
    if (fade) {
      if (i < fade) v *= double(i) / fade;
      const size_t fromEnd = buffer_.size() - 1 - i;
      if (fromEnd < fade) v *= double(fromEnd) / fade;
    }
    out[i] = int16_t(std::clamp(std::lround(v), -32767L, 32767L));
  }
  return out;
}

}  // namespace datagen
