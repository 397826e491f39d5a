// Music tracks music00-music22: short chiptune loops (lead, bass, drums) per
// context from content/music.tsv, rendered to WAV and encoded to MP3 by lame.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "tools/datagen/assets.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/synth.h"
#include "tools/datagen/wav_writer.h"

extern char** environ;

namespace datagen {
namespace {

// Semitone offsets of the seven steps of each scale above its root. The scale column must name one
// of these keys, because ReadMusicTable rejects any other name, so the at() lookup in Degree finds
// every scale that passed reading.
const std::map<std::string, std::vector<int>>& Scales() {
  static const std::map<std::string, std::vector<int>> scales = {
      {"major", {0, 2, 4, 5, 7, 9, 11}},    {"minor", {0, 2, 3, 5, 7, 8, 10}},
      {"dorian", {0, 2, 3, 5, 7, 9, 10}},   {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
      {"harmonic", {0, 2, 3, 5, 7, 8, 11}},
  };
  return scales;
}

// Arrangement settings for one style name, read by RenderTrack. The drums level also picks the
// bass rhythm: levels 2 and 3 play bass in eighths. The motif holds 8 * notesPerBeat slots, and
// restChance is the share of those slots turned into rests.
struct Style {
  double leadDuty;
  Wave lead;
  int drums;         // 0 none, 1 soft, 2 march, 3 drive
  int notesPerBeat;  // melody density
  bool pad;
  double restChance;
};

const std::map<std::string, Style>& Styles() {
  static const std::map<std::string, Style> styles = {
      {"stately", {0.25, Wave::Square, 2, 1, true, 0.15}},
      {"calm", {0.5, Wave::Triangle, 1, 1, true, 0.3}},
      {"tense", {0.125, Wave::Square, 1, 2, false, 0.35}},
      {"driving", {0.25, Wave::Square, 3, 2, false, 0.15}},
      {"dark", {0.5, Wave::Triangle, 1, 1, true, 0.4}},
      {"solemn", {0.5, Wave::Square, 0, 1, true, 0.3}},
      {"warm", {0.25, Wave::Triangle, 1, 1, true, 0.2}},
      {"march", {0.125, Wave::Square, 2, 2, false, 0.2}},
  };
  return styles;
}

// A linear congruential generator. Next returns the upper 24 bits of the new state, and Below(n)
// maps it to 0..n-1 by modulo, or to 0 when n is 0 or less. It is seeded from the recipe, so one
// row always renders the same track.
struct Rng {
  uint32_t s;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int Below(int n) { return n > 0 ? int(Next() % uint32_t(n)) : 0; }
};

// MIDI note of scale step `step` (0 = root, 7 = octave) above root.
int Degree(const TrackRecipe& t, int step) {
  const std::vector<int>& sc = Scales().at(t.scale);
  // Floor division, so negative steps fall into lower octaves. Step 9 gives oct 1 and index 2.
  // Step -1 gives oct -((1 + 6) / 7) = -1 and index 6, which is the seventh scale note one octave
  // down.
  const int oct = step >= 0 ? step / 7 : -((-step + 6) / 7);
  return t.root + 12 * oct + sc[size_t(step - 7 * oct)];
}

}  // namespace

// Each row is checked column by column and any problem goes to row.Fail. The set catches a track
// number given twice. The seed falls back to the track number when the row leaves it out.
std::vector<TrackRecipe> ReadMusicTable(const ContentTable& table) {
  std::vector<TrackRecipe> recipes;
  std::set<int> seen;
  for (const ContentRow& row : table.Rows()) {
    TrackRecipe t;
    // The -1 fallback lies below every accepted range, so a negative result here means the column
    // was absent.
    t.track = row.IntIn("track", 0, kTrackCount - 1, -1);
    if (t.track < 0) row.Fail("column track: missing");
    if (!seen.insert(t.track).second)
      row.Fail("track " + std::to_string(t.track) + " is listed twice");
    t.context = row.Str("context");
    t.lengthMs = row.IntIn("length", 1000, 120000, -1);
    if (t.lengthMs < 0) row.Fail("column length: missing");
    t.bpm = row.IntIn("bpm", 40, 220, -1);
    if (t.bpm < 0) row.Fail("column bpm: missing");
    t.root = row.IntIn("root", 36, 72, -1);
    if (t.root < 0) row.Fail("column root: missing");
    t.scale = row.Str("scale");
    if (!Scales().count(t.scale)) row.Fail("column scale: unknown scale \"" + t.scale + "\"");
    t.chords = row.Ints("chords");
    // Chords are 1-based scale degrees, and RenderTrack subtracts 1 from each before use.
    if (t.chords.empty()) row.Fail("column chords: needs at least one degree");
    for (int c : t.chords)
      if (c < 1 || c > 7)
        row.Fail("column chords: degree " + std::to_string(c) + " is outside 1 to 7");
    t.style = row.Str("style");
    if (!Styles().count(t.style)) row.Fail("column style: unknown style \"" + t.style + "\"");
    t.seed = row.Int("seed", t.track);
    recipes.push_back(t);
  }
  return recipes;
}

std::vector<int16_t> RenderTrack(const TrackRecipe& t) {
  const Style& st = Styles().at(t.style);
  const double total = t.lengthMs / 1000.0;
  // Whole bars of four beats that fill the length exactly.
  const int bars = std::max(1, int(std::lround(total * t.bpm / 240.0)));
  const double beat = total / (bars * 4);
  Mixer m(total);
  Rng rng{uint32_t(t.seed) * 2654435761u + 7};
  // A two-bar motif per chord cycle, repeated with small changes: melody as scale steps.
  const int cycle = int(t.chords.size());
  // The motif is a random walk of -2..+2 scale steps per slot, clamped to steps 4..12 above the
  // root. Rests are stored as -100, which the lead loop skips through its test against -50.
  std::vector<int> motif(size_t(8 * st.notesPerBeat));
  int step = 7;
  for (int& n : motif) {
    step = std::clamp(step + rng.Below(5) - 2, 4, 12);
    n = rng.Next() % 100 < uint32_t(st.restChance * 100) ? -100 : step;
  }
  for (int bar = 0; bar < bars; ++bar) {
    // The chords repeat in order, one per bar, wrapping with bar % cycle.
    const int degree = t.chords[size_t(bar % cycle)] - 1;
    const double at = bar * 4 * beat;
    // Bass: root on each beat (march and drive push eighths).
    const int eighths = st.drums >= 2 ? 2 : 1;
    for (int b = 0; b < 4 * eighths; ++b) {
      Tone bass;
      bass.wave = Wave::Triangle;
      bass.start = at + b * beat / eighths;
      bass.length = beat / eighths * 0.9;
      const int note = Degree(t, degree + ((b % 4 == 2 && eighths == 2) ? 4 : 0)) - 24;
      bass.fromHz = bass.toHz = NoteHz(note);
      bass.volume = 0.45;
      bass.release = 0.03;
      m.Add(bass);
    }
    // Pad: the chord held under the bar.
    if (st.pad)
      for (int k : {0, 2, 4}) {
        Tone pad;
        pad.wave = Wave::Square;
        pad.duty = 0.5;
        pad.start = at;
        pad.length = 4 * beat;
        // A triad on the chord degree, using steps 0, +2 and +4, one octave down.
        pad.fromHz = pad.toHz = NoteHz(Degree(t, degree + k) - 12);
        pad.volume = 0.06;
        pad.attack = 0.08;
        pad.release = 0.15;
        m.Add(pad);
      }
    // Lead: the motif shifted to the chord, varied on every other pass.
    const int per = 4 * st.notesPerBeat;
    for (int i = 0; i < per; ++i) {
      // Even bars play the first half of the motif and odd bars the second half. In bars 2, 3, 6,
      // 7 and so on, the last note changes: +1 step when bar % 4 == 2, and -2 steps when bar % 4
      // == 3.
      int n = motif[size_t((bar % 2) * per + i)];
      if (n < -50) continue;
      if ((bar / 2) % 2 == 1 && i == per - 1) n += (bar % 4 == 3) ? -2 : 1;
      Tone lead;
      lead.wave = st.lead;
      lead.duty = st.leadDuty;
      lead.start = at + i * beat / st.notesPerBeat;
      lead.length = beat / st.notesPerBeat * 0.85;
      // The shift follows the chord but stays small. Degrees 0..4 map to 0, 0, 1, 1, 2. Degrees 5
      // and 6 first become -2 and -1, then divide to -1 and 0.
      lead.fromHz = lead.toHz = NoteHz(Degree(t, n + (degree % 7 > 4 ? degree - 7 : degree) / 2));
      lead.volume = 0.22;
      lead.vibratoHz = 5.5;
      lead.vibratoDepth = st.notesPerBeat == 1 ? 0.004 : 0;
      lead.release = 0.04;
      m.Add(lead);
    }
    // Drums.
    for (int b = 0; b < 4 && st.drums > 0; ++b) {
      const double bt = at + b * beat;
      const bool kick = b % 2 == 0 || st.drums == 3;
      if (kick) {
        Tone k;
        k.wave = Wave::Sine;
        k.start = bt;
        k.length = 0.12;
        k.fromHz = 140;
        k.toHz = 45;
        k.volume = st.drums == 1 ? 0.35 : 0.6;
        k.release = 0.05;
        m.Add(k);
      }
      if (b % 2 == 1 && st.drums >= 2) {
        Tone sn;
        sn.wave = Wave::Noise;
        sn.start = bt;
        sn.length = 0.1;
        sn.fromHz = sn.toHz = 6000;
        sn.volume = 0.25;
        sn.decay = 25;
        m.Add(sn);
      }
      for (int h = 0; h < (st.drums == 3 ? 2 : 1); ++h) {
        Tone hat;
        hat.wave = Wave::Noise;
        hat.start = bt + h * beat / 2 + (st.drums == 1 ? beat / 2 : 0);
        hat.length = 0.03;
        hat.fromHz = hat.toHz = 11000;
        hat.volume = 0.08;
        hat.release = 0.02;
        m.Add(hat);
      }
    }
  }
  return m.Render(0.85, false);
}

// PATH is split at ':' and empty entries are skipped. The first dir/program that access() reports
// as executable is returned. The result is "" when PATH is unset or nothing matches. Because the
// loop runs while from <= size, the last entry is still tried; afterwards from becomes size + 1
// and the loop ends.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::string all = path;
  size_t from = 0;
  while (from <= all.size()) {
    size_t to = all.find(':', from);
    if (to == std::string::npos) to = all.size();
    const std::string dir = all.substr(from, to - from);
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    from = to + 1;
  }
  return "";
}

}  // namespace datagen

// Returns 1 for a table error, a wrong row count, a folder that cannot be made, or any track that
// fails to render or encode. Returns 0 when everything succeeds, and also when lame is missing,
// which only prints a warning. Tracks are in range and unique, so a count equal to kTrackCount
// means every track from 0 to kTrackCount-1 is listed once.
int WriteMusic(const std::string& out) {
  using namespace datagen;
  std::vector<TrackRecipe> recipes;
  try {
    const ContentTable table = LoadContent("music.tsv");
    recipes = ReadMusicTable(table);
    if (int(recipes.size()) != kTrackCount) {
      std::fprintf(stderr, "%s: lists %zu tracks, the game plays 0 to %d\n", table.Name().c_str(),
                   recipes.size(), kTrackCount - 1);
      return 1;
    }
  } catch (const ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  const std::string lame = FindOnPath("lame");
  if (lame.empty()) {
    std::fprintf(stderr, "warning: lame not found on PATH; music tracks left out\n");
    return 0;
  }
  if (!MakeFolders(out + "/data/music")) return 1;
  // Encode a few tracks at a time.
  struct Job {
    pid_t pid;
    std::string wav, mp3;
  };
  std::vector<Job> running;
  int failed = 0;
  // Waits on jobs oldest first until at most keep remain. A nonzero exit, a signal, or a waitpid
  // error counts as a failure. The WAV is deleted in every case.
  const auto reap = [&](size_t keep) {
    while (running.size() > keep) {
      int status = 0;
      const Job job = running.front();
      running.erase(running.begin());
      if (::waitpid(job.pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "lame failed on %s\n", job.wav.c_str());
        failed = 1;
      }
      std::remove(job.wav.c_str());
    }
  };
  for (const TrackRecipe& t : recipes) {
    char name[32];
    std::snprintf(name, sizeof name, "music%02d", t.track);
    const std::string wav = out + "/data/music/" + name + ".wav",
                      mp3 = out + "/data/music/" + name + ".mp3";
    if (!WriteWav16(wav, kSampleRate, RenderTrack(t))) {
      std::fprintf(stderr, "cannot write %s\n", wav.c_str());
      failed = 1;
      continue;
    }
    std::vector<std::string> args = {lame, "--quiet", "-b", "96", wav, mp3};
    std::vector<char*> argv;
    // posix_spawn takes mutable char* pointers and a null terminator. The pointers point into
    // args, which stays alive until the call returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, lame.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      std::fprintf(stderr, "cannot run %s\n", lame.c_str());
      // No job is recorded for this WAV, so reap would never delete it; it has to be deleted here.
      std::remove(wav.c_str());
      failed = 1;
      continue;
    }
    running.push_back({pid, wav, mp3});
    // At most three encoders run at once; a fourth spawn makes this wait on the oldest one.
    reap(3);
  }
  // Waits for every remaining encoder before the result is reported.
  reap(0);
  return failed;
}
