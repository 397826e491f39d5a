// A tiny chip synthesiser: square, triangle, saw, sine and noise voices with
// attack/decay envelopes, pitch sweeps and vibrato, mixed into a float buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

constexpr int kSampleRate = 22050;

enum class Wave { Square, Triangle, Saw, Sine, Noise };

struct Tone {
  Wave wave = Wave::Square;
  double start = 0;       // seconds
  double length = 0.1;    // seconds
  double fromHz = 440;    // pitch at the start
  double toHz = 440;      // pitch at the end (exponential sweep)
  double attack = 0.005;  // seconds to full volume
  double release = 0.05;  // seconds of fade at the end
  double decay = 0;       // exponential decay rate per second while sounding (0 = hold)
  double volume = 0.5;
  double duty = 0.5;  // square duty cycle
  double vibratoHz = 0;
  double vibratoDepth = 0;  // fraction of the pitch
};

class Mixer {
 public:
  explicit Mixer(double seconds);
  double Seconds() const { return double(buffer_.size()) / kSampleRate; }
  void Add(const Tone& tone);
  // Peak-normalised 16-bit samples (peak at gain of full scale), with a short
  // fade at both ends so no click remains.
  std::vector<int16_t> Render(double gain = 0.8, bool fadeEnds = true) const;

 private:
  std::vector<float> buffer_;
  uint32_t noiseState_ = 0x1234567u;
};

// Frequency of a MIDI note number.
double NoteHz(int midi);

}  // namespace datagen
