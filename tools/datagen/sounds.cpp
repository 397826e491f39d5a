// Sound effects se000-se249: each row of content/sounds.tsv names a recipe
// (kind) with a base pitch, a length and a variant that shifts its timbre.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "tools/datagen/assets.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/synth.h"
#include "tools/datagen/wav_writer.h"

namespace datagen {
namespace {

using Recipe = void (*)(Mixer&, double p, double len, int v);

// Fills the fields every recipe sets. Release is capped at both 40 ms and a third of the length,
// so a 0.06 s tone gets 0.02 s.
Tone Make(Wave w, double start, double length, double from, double to, double volume) {
  Tone t;
  t.wave = w;
  t.start = start;
  t.length = length;
  t.fromHz = from;
  t.toHz = to;
  t.volume = volume;
  t.release = std::min(0.04, length / 3);
  return t;
}

// The variant cycles through duty 0.5, 0.25 and 0.125. So v = 4 gives 0.25, and variants three
// apart share a duty.
double Duty(int v) { return (v % 3 == 0) ? 0.5 : (v % 3 == 1) ? 0.25 : 0.125; }

// Two square notes, the second a step up at split of the length, decaying.
void TwoNoteBlip(Mixer& m, double p, double len, int v, double split, double step, double volume,
                 double decay) {
  // The first note plays at p for split of the length. The second starts where it ends and plays
  // at p * step, and only the second decays. For Decide with p = 440 and len = 0.1: 40 ms at 440
  // Hz, then 60 ms at 660 Hz.
  Tone a = Make(Wave::Square, 0, len * split, p, p, volume);
  a.duty = Duty(v);
  m.Add(a);
  Tone b = Make(Wave::Square, len * split, len * (1 - split), p * step, p * step, volume);
  b.duty = Duty(v);
  b.decay = decay;
  m.Add(b);
}

void Decide(Mixer& m, double p, double len, int v) { TwoNoteBlip(m, p, len, v, 0.4, 1.5, 0.5, 6); }

void Cancel(Mixer& m, double p, double len, int v) {
  // A downward glide to p * (0.55 - 0.02v), so v = 9 ends at 0.37p. The release of half the length
  // replaces the one Make set.
  Tone t = Make(Wave::Triangle, 0, len, p, p * (0.55 - 0.02 * v), 0.6);
  t.attack = 0.01;
  t.release = len * 0.5;
  m.Add(t);
}

void Refuse(Mixer& m, double p, double len, int v) {
  // Two buzzes, each leaving a 15 ms gap before the next half. The square falls 3%. The saw starts
  // sharp by 1.2% + 0.2% per variant and slides back to p, which beats against the square.
  for (int i = 0; i < 2; ++i) {
    Tone a = Make(Wave::Square, i * len / 2, len / 2 - 0.015, p, p * 0.97, 0.4);
    a.duty = 0.5;
    m.Add(a);
    Tone b = Make(Wave::Saw, i * len / 2, len / 2 - 0.015, p * (1.012 + 0.002 * v), p, 0.35);
    m.Add(b);
  }
}

void Blip(Mixer& m, double p, double len, int v) {
  // The pitch rises by 0, 5, 10 or 15% depending on v % 4.
  Tone t = Make(Wave::Square, 0, len, p, p * (1.0 + 0.05 * (v % 4)), 0.5);
  t.duty = Duty(v);
  t.decay = 10;
  m.Add(t);
}

void Tick(Mixer& m, double p, double len, int v) {
  Tone t = Make(Wave::Triangle, 0, len, p, p * 0.8, 0.6);
  t.decay = 25 + v;
  m.Add(t);
}

// Notes of a major (or, with odd variants, minor) arpeggio.
double Step(double p, int i, int v) {
  static const int kSemis[2][7] = {{0, 4, 7, 12, 16, 19, 24}, {0, 3, 7, 12, 15, 19, 24}};
  // Bit 0 of v picks the major or minor table. The index wraps modulo 7, so i = 7 returns to the
  // root, and a negative i also gives the root. For i = 2, 7 semitones give about p * 1.498.
  const int semis = kSemis[v & 1][i >= 0 ? i % 7 : 0];
  return p * std::pow(2.0, semis / 12.0);
}

void Chime(Mixer& m, double p, double len, int v) {
  // Three or four notes, started len / (notes + 2) apart. Each lasts 0.6 of the length, so they
  // overlap. Variants from 5 up use triangle waves.
  const int notes = 3 + v % 2;
  for (int i = 0; i < notes; ++i) {
    Tone t = Make(v >= 5 ? Wave::Triangle : Wave::Sine, i * len / (notes + 2), len * 0.6,
                  Step(p, i, v), Step(p, i, v), 0.45);
    t.decay = 5;
    m.Add(t);
  }
}

void Arpeggio(Mixer& m, double p, double len, int v) {
  // Four to six notes. Each lasts 1.6 slots of len / (notes + 1), so it overlaps the next.
  const int notes = 4 + v % 3;
  for (int i = 0; i < notes; ++i) {
    Tone t = Make(Wave::Square, i * len / (notes + 1), len / (notes + 1) * 1.6, Step(p, i, v),
                  Step(p, i, v), 0.35);
    t.duty = Duty(v);
    t.decay = 8;
    m.Add(t);
  }
}

void Coin(Mixer& m, double p, double len, int v) {
  TwoNoteBlip(m, p, len, v, 0.25, 1.335, 0.45, 7);
}

void Fanfare(Mixer& m, double p, double len, int v) {
  // The length is cut into eight beats. Three rising notes play on beats 0 to 2. From beat 3 to
  // the end a chord holds: a triangle an octave below p, two squares with vibrato, and a thin
  // square at 2p.
  const double beat = len / 8;
  const double order[] = {0, 1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    Tone t = Make(Wave::Square, order[i] * beat, beat * 0.9, Step(p, i, v), Step(p, i, v), 0.35);
    t.duty = 0.25;
    m.Add(t);
  }
  for (int i = 0; i < 3; ++i) {
    Tone t = Make(i == 0 ? Wave::Triangle : Wave::Square, 3 * beat, len - 3 * beat,
                  Step(p, i + (i ? 0 : 0), v), Step(p, i, v), i == 0 ? 0.5 : 0.25);
    if (i == 0) {
      // The bass note drops to p / 2 instead of following Step.
      t.fromHz = t.toHz = p / 2;
    } else {
      t.duty = 0.5;
      t.vibratoHz = 6;
      t.vibratoDepth = 0.006;
    }
    t.release = len * 0.35;
    m.Add(t);
  }
  Tone top = Make(Wave::Square, 3 * beat, len - 3 * beat, p * 2, p * 2, 0.3);
  top.duty = 0.125;
  top.release = len * 0.35;
  m.Add(top);
}

// Noise with a swept frequency and an exponential decay. The attack defaults to 2 ms.
void Noise(Mixer& m, double start, double len, double from, double to, double vol, double decay,
           double attack = 0.002) {
  Tone t = Make(Wave::Noise, start, len, from, to, vol);
  t.decay = decay;
  t.attack = attack;
  m.Add(t);
}

void Footstep(Mixer& m, double p, double len, int v) {
  // A noise scuff from 8p to 4p over a low triangle that falls to 0.6p.
  Noise(m, 0, len, p * 8, p * 4, 0.5, 30 + v);
  Tone t = Make(Wave::Triangle, 0, len, p, p * 0.6, 0.5);
  t.decay = 30;
  m.Add(t);
}

void Door(Mixer& m, double p, double len, int v) {
  // A creak fills the first 60% of the length, and the noise and thud fill the last 40%.
  Tone creak = Make(Wave::Saw, 0, len * 0.6, p, p * (1.3 + 0.05 * v), 0.25);
  creak.vibratoHz = 30;
  creak.vibratoDepth = 0.04;
  m.Add(creak);
  Noise(m, len * 0.6, len * 0.4, 900, 300, 0.6, 12);
  Tone thud = Make(Wave::Triangle, len * 0.6, len * 0.4, 90, 50, 0.6);
  thud.decay = 10;
  m.Add(thud);
}

void Metal(Mixer& m, double p, double len, int v) {
  // A 30 ms hiss, then three square partials. For v = 0 they start at p, 2.41p and 3.82p. Higher
  // variants start them wider, then they glide back, and higher partials decay faster.
  Noise(m, 0, 0.03, 9000, 7000, 0.4, 60);
  for (int i = 0; i < 3; ++i) {
    Tone t = Make(Wave::Square, 0, len, p * (1 + i * (1.41 + 0.03 * v)), p * (1 + i * 1.41), 0.2);
    t.decay = 12 + 4 * i;
    t.duty = 0.3;
    m.Add(t);
  }
}

void Fall(Mixer& m, double p, double len, int v) {
  // Glides down to p / (6 + v), so v = 0 falls to a sixth of p.
  Tone t = Make(Wave::Square, 0, len, p, p / (6 + v), 0.45);
  t.duty = Duty(v);
  t.vibratoHz = 12;
  t.vibratoDepth = 0.02;
  m.Add(t);
}

void Rumble(Mixer& m, double p, double len, int v) {
  // The slow attack and low decay let the noise sustain, over a wobbling triangle half an octave
  // under p.
  Noise(m, 0, len, p * 3, p * 1.5, 0.7, 2.5 + 0.2 * v, 0.05);
  Tone t = Make(Wave::Triangle, 0, len, p * 0.5, p * 0.4, 0.5);
  t.vibratoHz = 7;
  t.vibratoDepth = 0.1;
  t.decay = 3;
  m.Add(t);
}

void Swing(Mixer& m, double p, double len, int v) {
  // One noise sweep falling to 0.4p. The attack takes 35% of the length, so it swells before
  // fading.
  Noise(m, 0, len, p * (1.5 + 0.1 * v), p * 0.4, 0.7, 4, len * 0.35);
}

void Hit(Mixer& m, double p, double len, int v) {
  // The noise starts at 6000 - 300v Hz, for example 3300 Hz at v = 9, over a triangle thump
  // falling to 0.4p.
  Noise(m, 0, len, 6000 - 300 * v, 1500, 0.7, 18);
  Tone t = Make(Wave::Triangle, 0, len, p, p * 0.4, 0.8);
  t.decay = 14;
  m.Add(t);
}

void Critical(Mixer& m, double p, double len, int v) {
  // Builds on Hit and adds a thin ping at 16p that starts 20 ms in.
  Hit(m, p, len, v);
  Tone ping = Make(Wave::Square, 0.02, len * 0.8, p * 16, p * 15, 0.3);
  ping.duty = 0.125;
  ping.decay = 9;
  m.Add(ping);
}

void Spark(Mixer& m, double p, double len, int v) {
  Noise(m, 0, len * 0.5, 11000, 8000, 0.35, 40);
  Tone t = Make(Wave::Square, 0, len, p, p * (2.0 + 0.1 * v), 0.3);
  t.duty = 0.125;
  t.decay = 20;
  m.Add(t);
}

void Fire(Mixer& m, double p, double len, int v) {
  // Two noise layers and a rising saw. The saw and the first layer fade in over 20% of the length.
  Noise(m, 0, len, p * 10, p * 4, 0.5, 1.5, len * 0.2);
  Noise(m, 0, len, 2500 + 200 * v, 2000, 0.25, 3, 0.01);
  Tone t = Make(Wave::Saw, 0, len, p, p * 1.8, 0.25);
  t.vibratoHz = 11;
  t.vibratoDepth = 0.05;
  t.attack = len * 0.2;
  m.Add(t);
}

void Ice(Mixer& m, double p, double len, int v) {
  for (int i = 0; i < 6; ++i) {
    // Six sine notes start every len / 8. Each falls 2, 3 or 4 semitones below the last, chosen by
    // v % 3. Under them runs a faint high hiss.
    const double hz = p * std::pow(2.0, -(i * (2 + v % 3)) / 12.0);
    Tone t = Make(Wave::Sine, i * len / 8, len / 3, hz, hz, 0.3);
    t.decay = 8;
    m.Add(t);
  }
  Noise(m, 0, len, 12000, 9000, 0.12, 3, 0.05);
}

void Thunder(Mixer& m, double p, double len, int v) {
  // A short high crack, then from 40 ms a long noise rumble falling from 4p to p.
  Noise(m, 0, 0.08, 12000, 8000, 0.8, 20);
  Noise(m, 0.04, len - 0.04, p * 4, p, 0.8, 3.5 + 0.2 * v, 0.01);
}

void Wind(Mixer& m, double p, double len, int v) {
  // Noise rising to 2.5p. Its wobble rate 3 + v is slowed by a 30% attack and a 50% release.
  Tone t = Make(Wave::Noise, 0, len, p, p * 2.5, 0.5);
  t.vibratoHz = 3 + v;
  t.vibratoDepth = 0.3;
  t.attack = len * 0.3;
  t.release = len * 0.5;
  m.Add(t);
}

void Heal(Mixer& m, double p, double len, int v) {
  // Four to six arpeggio notes started len / 7 apart. They use Step, so odd variants sound minor.
  for (int i = 0; i < 4 + v % 3; ++i) {
    Tone t = Make(Wave::Sine, i * len / 7, len * 0.5, Step(p, i, v), Step(p, i, v), 0.35);
    t.vibratoHz = 7;
    t.vibratoDepth = 0.01;
    t.decay = 4;
    m.Add(t);
  }
}

void Poison(Mixer& m, double p, double len, int v) {
  for (int i = 0; i < 4; ++i) {
    // Four quarter-length pulses. Each starts 0, 20 or 40% above p, chosen by (i + v) % 3, and
    // sinks to 0.8p.
    Tone t = Make(Wave::Square, i * len / 4, len / 4, p * (1 + 0.2 * ((i + v) % 3)), p * 0.8, 0.35);
    t.duty = 0.25;
    t.vibratoHz = 20;
    t.vibratoDepth = 0.08;
    m.Add(t);
  }
}

void Buff(Mixer& m, double p, double len, int v) {
  // A triangle glides up about an octave and more. A thin square joins halfway, from 2p to 4p.
  Tone t = Make(Wave::Triangle, 0, len, p, p * (2.5 + 0.1 * v), 0.5);
  t.vibratoHz = 14;
  t.vibratoDepth = 0.02;
  m.Add(t);
  Tone s = Make(Wave::Square, len * 0.5, len * 0.5, p * 2, p * 4, 0.15);
  s.duty = 0.125;
  m.Add(s);
}

void Debuff(Mixer& m, double p, double len, int v) {
  // A downward square glide to 0.35p + 0.02vp, with vibrato.
  Tone t = Make(Wave::Square, 0, len, p, p * (0.35 + 0.02 * v), 0.4);
  t.duty = 0.25;
  t.vibratoHz = 9;
  t.vibratoDepth = 0.04;
  m.Add(t);
}

void Magic(Mixer& m, double p, double len, int v) {
  // Two rising layers with slow attacks: a sine to (3 + 0.2v)p, and a triangle from 1.5p to 4.5p.
  Tone t = Make(Wave::Sine, 0, len, p, p * (3 + 0.2 * v), 0.4);
  t.vibratoHz = 18;
  t.vibratoDepth = 0.03;
  t.attack = len * 0.2;
  m.Add(t);
  Tone s = Make(Wave::Triangle, 0, len, p * 1.5, p * 4.5, 0.25);
  s.attack = len * 0.4;
  m.Add(s);
}

void Explosion(Mixer& m, double p, double len, int v) {
  // Loud noise falls from 6p toward (1 + 0.1v)p. A triangle boom over the first 60% drops to 0.3p.
  Noise(m, 0, len, p * 6, p * (1 + 0.1 * v), 0.9, 4);
  Tone t = Make(Wave::Triangle, 0, len * 0.6, p, p * 0.3, 0.8);
  t.decay = 6;
  m.Add(t);
}

void Arrow(Mixer& m, double p, double len, int v) {
  // A rising noise whoosh over the first 60%, then a thunk from 220 + 10v Hz down to 110 Hz.
  Noise(m, 0, len * 0.6, p * 3, p * 6, 0.4, 3, len * 0.3);
  Tone thunk = Make(Wave::Triangle, len * 0.6, len * 0.4, 220 + 10 * v, 110, 0.6);
  thunk.decay = 20;
  m.Add(thunk);
}

void Gun(Mixer& m, double p, double len, int v) {
  // Full-volume noise from 9000 - 400v Hz down to 800 Hz, with a square kick in the first half.
  Noise(m, 0, len, 9000 - 400 * v, 800, 1.0, 14);
  Tone t = Make(Wave::Square, 0, len * 0.5, p, p * 0.3, 0.5);
  t.decay = 18;
  m.Add(t);
}

void Voice(Mixer& m, double p, double len, int v) {
  // A short "ha!" shape: up then down, with a buzzy formant pair.
  for (int i = 0; i < 2; ++i) {
    // i = 0 is a loud saw from p to 0.8p. i = 1 is a quieter square from 2.02p to 1.6p.
    Tone t = Make(i ? Wave::Square : Wave::Saw, 0, len, p * (i ? 2.02 : 1.0), p * (i ? 1.6 : 0.8),
                  i ? 0.18 : 0.45);
    t.duty = 0.3;
    t.vibratoHz = 6 + v;
    t.vibratoDepth = 0.03;
    t.attack = 0.02;
    t.release = len * 0.4;
    m.Add(t);
  }
  Noise(m, 0, 0.05, 5000, 3000, 0.2, 30);
}

void Beast(Mixer& m, double p, double len, int v) {
  // A growl: a saw slides slightly down with fast vibrato of 25 + 2v Hz, under a fading noise
  // layer.
  Tone t = Make(Wave::Saw, 0, len, p, p * (0.7 - 0.02 * v), 0.5);
  t.vibratoHz = 25 + 2 * v;
  t.vibratoDepth = 0.1;
  t.attack = len * 0.15;
  t.release = len * 0.4;
  m.Add(t);
  Noise(m, 0, len, 1500, 700, 0.3, 2, len * 0.15);
}

void Machine(Mixer& m, double p, double len, int v) {
  // 4 + v clicks evenly spaced. Each is a short square, the odd ones falling from 1.5p, with a 20
  // ms noise tick.
  const int clicks = 4 + v;
  for (int i = 0; i < clicks; ++i) {
    Tone t =
        Make(Wave::Square, i * len / clicks, len / clicks * 0.4, p * (i % 2 ? 1.5 : 1), p, 0.4);
    t.duty = 0.5;
    m.Add(t);
    Noise(m, i * len / clicks, 0.02, 7000, 5000, 0.25, 50);
  }
}

void Warp(Mixer& m, double p, double len, int v) {
  // The first half rises to 4p, the second falls to 1.5p. Only the rise's vibrato depends on v.
  Tone up = Make(Wave::Triangle, 0, len / 2, p, p * 4, 0.45);
  up.vibratoHz = 30 + 3 * v;
  up.vibratoDepth = 0.05;
  m.Add(up);
  Tone down = Make(Wave::Triangle, len / 2, len / 2, p * 4, p * 1.5, 0.45);
  down.vibratoHz = 30;
  down.vibratoDepth = 0.05;
  m.Add(down);
}

void Bell(Mixer& m, double p, double len, int v) {
  // Three partials at 1, 2.76 and 5.4 times p. Their volumes are 0.4, 0.2 and about 0.13, and the
  // higher ones decay faster. The variant detunes their starts a little.
  const double partials[] = {1.0, 2.76, 5.4};
  for (int i = 0; i < 3; ++i) {
    Tone t =
        Make(Wave::Sine, 0, len, p * partials[i] * (1 + 0.004 * v), p * partials[i], 0.4 / (i + 1));
    t.decay = 3 + 2 * i;
    m.Add(t);
  }
}

void Alarm(Mixer& m, double p, double len, int v) {
  // 3 to 5 beeps that alternate between p and 1.19p, each filling 70% of its slot.
  const int beeps = 3 + v % 3;
  for (int i = 0; i < beeps; ++i) {
    Tone t = Make(Wave::Square, i * len / beeps, len / beeps * 0.7, p * (i % 2 ? 1.19 : 1),
                  p * (i % 2 ? 1.19 : 1), 0.45);
    t.duty = 0.5;
    m.Add(t);
  }
}

// The names in the kind column. ReadSoundTable rejects any other kind, so the at() in RenderSound
// finds every kind that was read. Note that "step" maps to Footstep.
const std::map<std::string, Recipe>& Recipes() {
  static const std::map<std::string, Recipe> recipes = {
      {"decide", Decide},     {"cancel", Cancel}, {"refuse", Refuse},     {"blip", Blip},
      {"tick", Tick},         {"chime", Chime},   {"arpeggio", Arpeggio}, {"coin", Coin},
      {"fanfare", Fanfare},   {"step", Footstep}, {"door", Door},         {"metal", Metal},
      {"fall", Fall},         {"rumble", Rumble}, {"swing", Swing},       {"hit", Hit},
      {"critical", Critical}, {"spark", Spark},   {"fire", Fire},         {"ice", Ice},
      {"thunder", Thunder},   {"wind", Wind},     {"heal", Heal},         {"poison", Poison},
      {"buff", Buff},         {"debuff", Debuff}, {"magic", Magic},       {"explosion", Explosion},
      {"arrow", Arrow},       {"gun", Gun},       {"voice", Voice},       {"beast", Beast},
      {"machine", Machine},   {"warp", Warp},     {"bell", Bell},         {"alarm", Alarm},
  };
  return recipes;
}

}  // namespace

// Each row is checked column by column and any problem goes to row.Fail. The variant falls back to
// 0 when absent. Repeated numbers are rejected, and so is a repeated (kind, pitch, length,
// variant) set; combos records which sound used it first, so the message can name that sound.
std::vector<SoundRecipe> ReadSoundTable(const ContentTable& table) {
  std::vector<SoundRecipe> recipes;
  std::set<int> seen;
  std::map<std::tuple<std::string, int, int, int>, int> combos;
  for (const ContentRow& row : table.Rows()) {
    SoundRecipe s;
    s.number = row.IntIn("number", 0, kSoundCount - 1, -1);
    if (s.number < 0) row.Fail("column number: missing");
    if (!seen.insert(s.number).second)
      row.Fail("sound " + std::to_string(s.number) + " is listed twice");
    s.kind = row.Str("kind");
    if (!Recipes().count(s.kind)) row.Fail("column kind: unknown sound kind \"" + s.kind + "\"");
    s.pitch = row.IntIn("pitch", 20, 8000, -1);
    if (s.pitch < 0) row.Fail("column pitch: missing");
    s.lengthMs = row.IntIn("length", 20, 2500, -1);
    if (s.lengthMs < 0) row.Fail("column length: missing");
    s.variant = row.IntIn("variant", 0, 9, 0);
    const auto key = std::make_tuple(s.kind, s.pitch, s.lengthMs, s.variant);
    if (combos.count(key))
      row.Fail("same kind, pitch, length and variant as sound " + std::to_string(combos[key]));
    combos[key] = s.number;
    recipes.push_back(s);
  }
  return recipes;
}

// The mixer runs exactly as long as the sound. The recipe adds its tones for pitch p in Hz, length
// in seconds and the variant.
std::vector<int16_t> RenderSound(const SoundRecipe& s) {
  const double len = s.lengthMs / 1000.0;
  Mixer m(len);
  Recipes().at(s.kind)(m, s.pitch, len, s.variant);
  return m.Render(0.7);
}

// For example, number 7 becomes out + "/se/se007.wav".
std::string SoundPath(const std::string& out, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/se/se%03d.wav", number);
  return out + name;
}

}  // namespace datagen

// Returns 1 at the first table error, wrong count, folder failure, duplicate sound or failed
// write, and 0 once all kSoundCount files are written.
int WriteSoundEffects(const std::string& out) {
  using namespace datagen;
  try {
    const ContentTable table = LoadContent("sounds.tsv");
    const std::vector<SoundRecipe> recipes = ReadSoundTable(table);
    if (int(recipes.size()) != kSoundCount) {
      std::fprintf(stderr, "%s: lists %zu sounds, the game needs 0 to %d\n", table.Name().c_str(),
                   recipes.size(), kSoundCount - 1);
      return 1;
    }
    if (!MakeFolders(out + "/se")) return 1;
    // Rows that differ in the table can still render the same audio. For example, Decide uses v
    // only through Duty, so decide variants 0 and 3 match. The emplace fails for the second one,
    // which is reported and stops the run.
    std::map<std::vector<int16_t>, int> rendered;
    for (const SoundRecipe& s : recipes) {
      std::vector<int16_t> samples = RenderSound(s);
      const auto [it, fresh] = rendered.emplace(samples, s.number);
      if (!fresh) {
        std::fprintf(stderr, "%s: sound %d sounds the same as sound %d\n", table.Name().c_str(),
                     s.number, it->second);
        return 1;
      }
      if (!WriteWav16(SoundPath(out, s.number), kSampleRate, samples)) {
        std::fprintf(stderr, "cannot write %s\n", SoundPath(out, s.number).c_str());
        return 1;
      }
    }
  } catch (const ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
