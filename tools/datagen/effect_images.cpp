// Effect images efe000-efe349: white and grey shapes on black, soft edges in
// stepped rings; the game tints them and blends them additively.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "tools/datagen/assets.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"

namespace datagen {
namespace {

uint32_t Rand(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9e3779b1u ^ (b + 0x632be5abu) * 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

// Radial glow: grey falls from peak at the centre to 0 at radius, in steps.
void Glow(Canvas& c, int cx, int cy, int rx, int ry, int peak, int steps) {
  for (int i = steps; i >= 1; --i) {
    const int level = peak * (steps - i + 1) / steps;
    c.FillEllipse(cx, cy, std::max(1, rx * i / steps), std::max(1, ry * i / steps), Grey(level));
  }
}

// Radial glow in one-level steps: grey falls smoothly from peak at the centre
// to 0 at the rim, so that the image shows no rings when it is drawn many
// times its size. power shapes the fall (above 1: a tighter core).
void SmoothGlow(Canvas& c, int cx, int cy, int rx, int ry, int peak, double power) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x) {
      const double dx = (x - cx) / double(std::max(1, rx)), dy = (y - cy) / double(std::max(1, ry));
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d >= 1) continue;
      const int level = int(std::lround(peak * std::pow(1 - d, power)));
      if (level > 0) c.Set(x, y, Grey(std::max(level, int(c.Get(x, y) & 0xff))));
    }
}

// Flashes and bursts are drawn from a few pixels up to several hundred
// pixels wide, so their light falls off smoothly rather than in rings.
void Flash(Canvas& c, const EffectRecipe& s) {
  SmoothGlow(c, c.Width() / 2, c.Height() / 2, c.Width() / 2 - 1, c.Height() / 2 - 1, 255,
             1.2 + 0.2 * (s.variant % 4));
}

// The shared flash: a smooth round glow whose outer light curls in three
// soft arms along a logarithmic spiral. Added it is a flash with a twist;
// subtracted and shrinking it is a dark vortex, since a log spiral drawn
// smaller is the same spiral turned, so the arms seem to whirl inward.
void SwirlFlash(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cx = w / 2, cy = h / 2;
  const double r = std::min(cx, cy) - 1;
  const int arms = 3 + s.variant % 2;
  const double pitch = 0.8;  // the spiral turns ln(2) / pitch radians each halving
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy) / r;
      if (d >= 1) continue;
      const double core = d < 0.7 ? std::pow(1 - d / 0.7, 1.2) : 0;
      const double halo = 0.22 * std::pow(1 - d, 1.4);
      const double phase = arms * (std::atan2(dy, dx) - std::log(std::max(d, 0.02)) / pitch);
      const double onArm = 0.2 + 0.8 * std::pow(0.5 + 0.5 * std::cos(phase), 2.0);
      const double rise = std::clamp((d - 0.25) / 0.5, 0.0, 1.0);
      const double arm = rise * rise * (3 - 2 * rise) * std::pow(1 - d, 0.9) * onArm;
      const int level = int(std::lround(255 * std::min(1.0, std::max(core, halo + arm))));
      if (level > 0) c.Set(x, y, Grey(level));
    }
}

void Ring(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  const int thick = 2 + s.variant % 4;
  c.Ring(cx, cy, r, r - thick - 2, Grey(110));
  c.Ring(cx, cy, r - 1, r - thick - 1, Grey(190));
  c.Ring(cx, cy, r - 1 - thick / 3, r - thick + thick / 3, Grey(255));
}

// The last frame of a spreading ring: thin and dim, its light thinning out
// round it in dashes as it fades.
void FadingRing(Canvas& c, const EffectRecipe&) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  c.Ring(cx, cy, r, r - 3, Grey(50));
  for (int i = 0; i < 360; ++i) {
    if (i % 30 >= 20) continue;  // the gaps where it has faded away
    const double a = i * M_PI / 180;
    const int level = 170 - 4 * (i % 30);
    c.Set(cx + int(std::lround((r - 1.5) * std::cos(a))),
          cy + int(std::lround((r - 1.5) * std::sin(a))), Grey(level));
  }
}

// One weapon swing's arc: variant 0 forming (a short bright head), 1 full (a
// long sweep brightening toward its head), 2 fading (the full sweep, dim and
// thin). The arc runs round the image's centre up to its head at the upper right.
void Swing(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2;
  const int r = std::min(cx, cy) - 4;
  const int stage = s.variant % 3;
  const double sweep = stage == 0 ? 1.0 : 2.7;  // radians, ending at the head
  const double head = 0.6;                      // the head at the upper right
  const double thick = stage == 2 ? 1.5 : 3.5;
  const int peak = stage == 2 ? 130 : 255;
  const int steps = 120;
  // Tail first, so the brighter head is drawn over it.
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps;  // 0 tail .. 1 head
    const double ang = head - sweep * (1 - t);
    const int x = cx + int(std::lround(r * std::cos(ang - M_PI / 2)));
    const int y = cy + int(std::lround(r * std::sin(ang - M_PI / 2)));
    const int level = std::max(24, int(peak * (0.15 + 0.85 * t * t)));
    const int radius = std::max(0, int(std::lround(thick * (0.3 + 0.7 * t))));
    c.FillCircle(x, y, radius, Grey(level * 2 / 3));
    if (radius > 1) c.FillCircle(x, y, radius - 1, Grey(level));
  }
  if (stage < 2) {
    const int x = cx + int(std::lround(r * std::cos(head - M_PI / 2)));
    const int y = cy + int(std::lround(r * std::sin(head - M_PI / 2)));
    Glow(c, x, y, 4, 4, 255, 3);
  }
}

// A long thin slash line across the image: variant 0 forming (a short bright
// core in the middle), 1 full (the whole length, tapered ends), 2 fading (the
// whole length, dim and thinner).
void SlashLine(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cy = h / 2;
  const int stage = s.variant % 3;
  const double reach = stage == 0 ? 0.35 : 1.0;  // part of the half-width drawn
  const int peak = stage == 2 ? 120 : 255;
  const double thick = stage == 2 ? h * 0.12 : h * 0.25;
  for (int x = 0; x < w; ++x) {
    const double d = std::abs(2.0 * x - (w - 1)) / (w - 1);  // 0 middle .. 1 ends
    if (d > reach) continue;
    const double taper = 1.0 - d / reach;
    const int half = int(std::lround(thick * std::sqrt(taper)));
    const int level = std::max(30, int(peak * (0.3 + 0.7 * taper)));
    c.FillRect(x, cy - half, 1, 2 * half + 1, Grey(level * 2 / 3));
    c.FillRect(x, cy - half / 2, 1, half + 1, Grey(level));
  }
}

// A small ember: variant 0 glowing (a bright core in a soft halo), 1
// dimming (smaller and greyer), 2 dying (a faint speck).
void Ember(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 1;
  const int stage = s.variant % 3;
  const int peaks[] = {255, 170, 90};
  const int radius = std::max(2, r * (3 - stage) / 3);
  Glow(c, cx, cy, radius, radius, peaks[stage] / 2, 3);
  c.FillCircle(cx, cy, std::max(1, radius / 3), Grey(peaks[stage]));
}

// A thin horizontal streak of speed, tapered at both ends with a bright core.
void SpeedLine(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cy = h / 2;
  for (int x = 0; x < w; ++x) {
    const double t = double(x) / std::max(1, w - 1);
    const double body = std::sin(t * M_PI);  // 0 at the ends
    const double head = 0.4 + 0.6 * t;       // brighter toward the head
    const int half = int(std::lround((h / 2 - 1) * body));
    const int level = int(80 + 175 * body * head) - (s.variant % 3) * 10;
    c.FillRect(x, cy - half, 1, 2 * half + 1, Grey(level / 2));
    c.Set(x, cy, Grey(level));
  }
}

// An elongated bolt of light flying left: a bright rounded head, a glowing
// body and a tail that thins and dims to the right.
void LightBolt(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cy = h / 2;
  const int r = h / 2 - 1, headX = r * 3 / 2 + 1;
  for (int x = w - 1; x >= headX; --x) {
    const double t = double(x - headX) / std::max(1, w - 1 - headX);  // 0 head .. 1 tail end
    const int half = std::max(0, int(std::lround(r * (1 - t) * 0.9)));
    const int level = int(255 * (1 - 0.75 * t));
    c.FillRect(x, cy - half, 1, 2 * half + 1, Grey(level / 3));
    c.FillRect(x, cy - half / 2, 1, half + 1, Grey(level * 2 / 3));
    c.Set(x, cy, Grey(level));
  }
  Glow(c, headX, cy, r * 3 / 2, r, 255, 4 + s.variant % 3);
}

void Sparkle(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 1;
  const int arms = s.variant % 2 ? 8 : 4;
  for (int a = 0; a < arms; ++a) {
    const double ang = a * 2 * M_PI / arms + (s.variant / 2) * 0.2;
    const int len = a % 2 && arms == 8 ? r / 2 : r;
    c.Line(cx, cy, cx + int(std::lround(len * std::cos(ang))),
           cy + int(std::lround(len * std::sin(ang))), Grey(200));
  }
  Glow(c, cx, cy, r / 3, r / 3, 255, 3);
}

void Star(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  const int points = 5 + s.variant % 2;
  for (int layer = 0; layer < 3; ++layer) {
    std::vector<int> xy;
    const int outer = r - layer * r / 4, inner = outer * 2 / 5;
    for (int i = 0; i < points * 2; ++i) {
      const double ang = -M_PI / 2 + i * M_PI / points;
      const int rr = i % 2 ? inner : outer;
      xy.push_back(cx + int(std::lround(rr * std::cos(ang))));
      xy.push_back(cy + int(std::lround(rr * std::sin(ang))));
    }
    c.FillPolygon(xy, Grey(140 + layer * 57));
  }
}

void Shard(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const uint32_t k = uint32_t(s.number);
  std::vector<int> xy;
  const int corners = 3 + s.variant % 3;
  for (int i = 0; i < corners; ++i) {
    const double ang = i * 2 * M_PI / corners + (Rand(k, i) % 100) / 100.0;
    const double rr = (0.45 + (Rand(k, i + 9) % 50) / 100.0) * std::min(w, h) / 2 - 1;
    xy.push_back(w / 2 + int(rr * std::cos(ang)));
    xy.push_back(h / 2 + int(rr * std::sin(ang) * (i % 2 ? 0.5 : 1.0)));
  }
  c.FillPolygon(xy, Grey(170));
  for (size_t i = 0; i + 3 < xy.size(); i += 2)
    c.Line(xy[i], xy[i + 1], xy[i + 2], xy[i + 3], Grey(255));
}

void Cloud(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const int puffs = 4 + s.variant % 4;
  for (int layer = 0; layer < 3; ++layer)
    for (int i = 0; i < puffs; ++i) {
      const int r = h / 4 + int(Rand(s.number, i) % (h / 6 + 1)) - layer * h / 12;
      const int x = w / 6 + int(Rand(s.number, i + 40) % (w * 2 / 3));
      const int y = h / 2 + int(Rand(s.number, i + 80) % (h / 5 + 1)) - h / 10 - layer * 2;
      c.FillEllipse(x, y, std::max(2, r * 3 / 2), std::max(2, r), Grey(90 + layer * 60));
    }
}

// A cloud of the sky over the map and the title: soft puffs whose density
// falls off smoothly, thin at the rims and never brighter than a pale grey,
// lit from the top left. Ten of them are added over the map at up to twice
// their size, so they must veil it, not wash it out.
void SkyCloud(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const int puffs = 5 + s.variant % 3;
  double px[8], py[8], rx[8], ry[8];
  for (int i = 0; i < puffs; ++i) {
    rx[i] = w * (0.16 + (Rand(s.number, i) % 100) / 1000.0);
    ry[i] = h * (0.26 + (Rand(s.number, i + 20) % 100) / 1000.0);
    px[i] = w * (0.22 + 0.56 * i / std::max(1, puffs - 1)) + (int(Rand(s.number, i + 40) % 9) - 4);
    py[i] = h * 0.55 - (i % 2) * h * 0.12 + (int(Rand(s.number, i + 80) % 5) - 2);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double density = 0;
      for (int i = 0; i < puffs; ++i) {
        const double dx = (x + 0.5 - px[i]) / rx[i], dy = (y + 0.5 - py[i]) / ry[i];
        const double d2 = dx * dx + dy * dy;
        if (d2 < 1) density += (1 - d2) * (1 - d2);
      }
      const double light = 1.05 - 0.35 * double(y) / h - 0.1 * double(x) / w;
      const int level = int(150 * (1 - std::exp(-1.2 * density)) * light);
      if (level >= 4) c.Set(x, y, Grey(level));
    }
}

// A streak of fire flying left, wide enough that a quarter of it is a
// missile and two thirds of it a sweep: a bright round head, a body of
// licking tongues and a tail thinning and dimming to the right. Variant 0
// forming (short), 1 full, 2 fading (long, dim and thin).
void FlameStreak(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cy = h / 2;
  const int stage = s.variant % 3;
  const double reach = stage == 0 ? 0.55 : 1.0;  // part of the width the tail runs
  const double peak = stage == 2 ? 0.55 : 1.0, thick = stage == 2 ? 0.7 : 1.0;
  const int r = h / 2 - 2, headX = r + 2;
  const int end = headX + int((w - 1 - headX) * reach);
  for (int x = headX; x <= end; ++x) {
    const double t = double(x - headX) / std::max(1, end - headX);  // 0 head .. 1 tail end
    const double lick = 0.8 + 0.2 * std::sin(x * 0.21 + s.number);
    const double half = r * thick * (1 - t) * (1 - t * 0.3) * lick;
    for (int y = int(cy - half); y <= int(cy + half); ++y) {
      const double across = half > 0 ? std::abs(y - cy) / half : 1;  // 0 middle .. 1 rim
      const int level = int(255 * peak * (1 - 0.7 * t) * (1 - 0.75 * across * across));
      if (level > 0 && level > int(c.Get(x, y) & 0xff)) c.Set(x, y, Grey(level));
    }
  }
  SmoothGlow(c, headX, cy, r + 1, r + 1, int(255 * peak), 0.6);
}

// A bolt whose light falls off smoothly around its jagged core line, for
// the bolts the effects draw at several times their size: there the glow
// stays a glow instead of showing hard pixel steps.
void SoftBolt(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const int segments = 5 + s.variant % 3;
  std::vector<double> px = {w / 2.0}, py = {0};
  for (int i = 1; i <= segments; ++i) {
    px.push_back(w / 2.0 + int(Rand(s.number, i) % (w / 2 + 1)) - w / 4.0);
    py.push_back(double(h) * i / segments);
  }
  const double glow = std::max(2.5, w / 6.0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double best = 1e9;
      for (int i = 0; i < segments; ++i) {
        const double ax = px[i], ay = py[i], bx = px[i + 1] - ax, by = py[i + 1] - ay;
        const double t =
            std::clamp(((x + 0.5 - ax) * bx + (y + 0.5 - ay) * by) / (bx * bx + by * by), 0.0, 1.0);
        const double dx = x + 0.5 - (ax + t * bx), dy = y + 0.5 - (ay + t * by);
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
      }
      const double d = best / glow;
      if (d >= 1) continue;
      const int level = int(255 * std::pow(1 - d, 1.6));
      if (level > 0) c.Set(x, y, Grey(level));
    }
}

// A soft blot: a round glow that fills its image, fading smoothly to its rim.
void Blot(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 1;
  SmoothGlow(c, cx, cy, r, r, 255 - 20 * (s.variant % 3), 0.7);
}

// Soft smoke: overlapping puffs whose density falls off smoothly, so the
// image still reads as smoke when it is drawn added at several times its size.
void Smoke(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const int puffs = 5 + s.variant % 3;
  double px[8], py[8], pr[8];
  for (int i = 0; i < puffs; ++i) {
    pr[i] = h * (0.20 + (Rand(s.number, i) % 100) / 1000.0);
    px[i] = w / 2.0 + (int(Rand(s.number, i + 40) % 100) - 50) / 100.0 * (w / 2.0 - pr[i]);
    py[i] = h / 2.0 + (int(Rand(s.number, i + 80) % 100) - 50) / 100.0 * (h / 2.0 - pr[i]);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double density = 0;
      for (int i = 0; i < puffs; ++i) {
        const double dx = (x + 0.5 - px[i]) / pr[i], dy = (y + 0.5 - py[i]) / pr[i];
        const double d2 = dx * dx + dy * dy;
        if (d2 < 1) density += (1 - d2) * (1 - d2);
      }
      const double level = 1 - std::exp(-1.6 * density);  // dense middles stay below white
      if (level > 0.01) c.Set(x, y, Grey(int(level * 235)));
    }
}

void Flame(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  for (int layer = 0; layer < 4; ++layer) {
    const int half = (w / 2 - 3) * (4 - layer) / 4;
    const int lean = (s.variant % 3 - 1) * 3;
    c.FillPolygon({w / 2 + lean, 2 + layer * h / 10, w / 2 + half, h * 3 / 4, w / 2,
                   h - 2 - layer * 2, w / 2 - half, h * 3 / 4},
                  Grey(100 + layer * 50));
    c.FillEllipse(w / 2, h * 3 / 4 - 1, std::max(1, half - 1), std::max(1, h / 5 - layer),
                  Grey(100 + layer * 50));
  }
}

// A fan of curling flame tongues round a hollow middle, open below: the
// flame sets drawn behind (variant 0-2) and before (6-8) a fighter, in three
// stages (forming short, full, fading thin and dim). The tongues all curl one
// way and the two sets interleave, so that six of them stacked about a body
// whirl round it instead of hiding it; tinted they are a ring of fire.
void FlameFan(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const double cx = w / 2.0, cy = h / 2.0, rx = w / 2.0 - 1, ry = h / 2.0 - 1;
  const int stage = s.variant % 3;
  const bool before = s.variant >= 6;
  const int tongues = 5;
  const double spread = 220 * M_PI / 180, spacing = spread / (tongues - 1);
  const double reach = stage == 0 ? 0.75 : 1.0, peak = stage == 2 ? 0.55 : 1.0;
  const double width = (stage == 2 ? 0.16 : 0.26) * (before ? 0.85 : 1.0);  // radians at the root
  const double hollow = stage == 2 ? 0.4 : 0.3, curl = 1.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double rho = std::sqrt(dx * dx + dy * dy) / reach;
      if (rho <= hollow || rho >= 1) continue;
      const double along = (rho - hollow) / (1 - hollow);  // 0 root .. 1 tip
      const double angle = std::atan2(dy, dx);
      double best = 0;
      for (int k = 0; k < tongues; ++k) {
        const double base = -M_PI / 2 - spread / 2 - curl / 2 + (k + (before ? 0.5 : 0)) * spacing;
        double off = std::remainder(angle - base - curl * along, 2 * M_PI);
        const double half = width * (1.1 - along);  // tapering to the tip
        best = std::max(best, std::exp(-(off * off) / (half * half)));
      }
      const double rise = std::sin(M_PI * std::pow(along, 0.55));  // soft root, dark tip
      const int level = int(std::lround(255 * peak * best * rise));
      if (level > 0) c.Set(x, y, Grey(level));
    }
}

void Bolt(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  int x = w / 2, y = 0;
  const int segments = 5 + s.variant % 3;
  for (int i = 1; i <= segments; ++i) {
    const int nx = w / 2 + int(Rand(s.number, i) % (w / 2 + 1)) - w / 4;
    const int ny = h * i / segments;
    c.ThickLine(x, y, nx, ny, 2, Grey(150));
    c.Line(x, y, nx, ny, Grey(255));
    x = nx;
    y = ny;
  }
}

// A band of light: a bright core line whose light falls off quickly toward
// the top and bottom rows, and fading out toward both ends, so that stretched
// over a fighter it reads as a bar of light rather than a box, and several
// of them rising a few pixels apart still read as separate bars.
void Band(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const double spread = 18.0 - 2 * (s.variant % 3);
  for (int y = 0; y < h; ++y) {
    const double d = std::abs(2.0 * y - (h - 1)) / std::max(1, h - 1);  // 0 middle .. 1 rim
    const int level = int(255 * std::exp(-spread * d * d));
    for (int x = 0; x < w; ++x) {
      const double e = std::abs(2.0 * x - (w - 1)) / (w - 1);  // 0 middle .. 1 ends
      const double fade = e < 0.4 ? 1.0 : std::cos((e - 0.4) / 0.6 * M_PI / 2);
      const int v = int(level * fade * fade);
      if (v > 0) c.Set(x, y, Grey(v));
    }
  }
}

void Orb(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  Glow(c, cx, cy, r, r, 200, 4);
  c.FillCircle(cx, cy, r * 2 / 3, Grey(230));
  c.FillCircle(cx - r / 4, cy - r / 4, std::max(1, r / 4 + s.variant % 2), Grey(255));
}

void Slash(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  for (int x = 0; x < w; ++x) {
    const double t = double(x) / (w - 1);
    const int centre = int(h * 0.8 - std::sin(t * M_PI) * h * 0.6);
    const int half = int(std::sin(t * M_PI) * (h / 8 + s.variant % 3));
    for (int y = centre - half; y <= centre + half; ++y)
      c.Set(x, y, Grey(y < centre - half / 2 || y > centre + half / 2 ? 150 : 255));
  }
}

// Arrows point left, the way a fighter faces before the game mirrors him.
void ArrowAt(Canvas& c, int head, int nock, int cy, int variant) {
  c.FillRect(head + 8, cy - 1, nock - head - 8, 2, Grey(200));
  c.FillPolygon({head, cy, head + 9, cy - 5, head + 9, cy + 4}, Grey(255));
  c.FillPolygon({nock, cy - 5 - variant % 2, nock - 6, cy - 1, nock, cy - 1}, Grey(160));
  c.FillPolygon({nock, cy + 5, nock - 6, cy, nock, cy}, Grey(160));
}

void Arrow(Canvas& c, const EffectRecipe& s) {
  ArrowAt(c, 1, c.Width() - 3, c.Height() / 2, s.variant);
}

// The arrow in a bow hand: nocked and resting (variant 0, the head past the
// bow) or drawn to the cheek (1, the string pulled back to the nock).
void HandArrow(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cy = h / 2;
  if (s.variant % 2 == 0) {
    ArrowAt(c, 1, w * 2 / 3, cy, 0);
    return;
  }
  const int nock = w - 3;
  c.Line(5, 2, nock, cy, Grey(170));
  c.Line(5, h - 3, nock, cy, Grey(170));
  ArrowAt(c, 3, nock, cy, 1);
}

void Glyph(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  c.Ring(cx, cy, r, r - 2, Grey(220));
  c.Ring(cx, cy, r * 2 / 3, r * 2 / 3 - 1, Grey(170));
  const int n = 3 + s.variant % 4;
  for (int i = 0; i < n; ++i) {
    const double a = -M_PI / 2 + i * 2 * M_PI / n;
    const double b = -M_PI / 2 + ((i + (n > 4 ? 2 : 1)) % n) * 2 * M_PI / n;
    c.Line(cx + int(r * std::cos(a)), cy + int(r * std::sin(a)), cx + int(r * std::cos(b)),
           cy + int(r * std::sin(b)), Grey(255));
  }
}

void Dot(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2;
  Glow(c, cx, cy, std::max(2, cx / 2 + s.variant % 3), std::max(2, cy / 2 + s.variant % 3), 255, 3);
}

void Swirl(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  const int arms = 2 + s.variant % 3;
  for (int a = 0; a < arms; ++a)
    for (int i = 0; i < 120; ++i) {
      const double t = i / 120.0;
      const double ang = a * 2 * M_PI / arms + t * 3.5;
      const int x = cx + int(std::lround(r * t * std::cos(ang))),
                y = cy + int(std::lround(r * t * std::sin(ang)));
      c.FillCircle(x, y, t > 0.5 ? 1 : 2, Grey(255 - int(t * 120)));
    }
}

// A column of light: brightest down its middle and falling off smoothly to
// nothing at both sides, fading in from its top and out at its foot, with a
// few faint rays along it; stretched over a fighter it is a shaft, not a box.
void Column(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const double k = 3.0 + s.variant % 3;
  for (int x = 0; x < w; ++x) {
    const double e = std::abs(2.0 * x - (w - 1)) / std::max(1, w - 1);  // 0 middle .. 1 side
    const double rays = 0.85 + 0.15 * std::cos(e * M_PI * (3 + s.variant % 2));
    const double across = std::exp(-k * e * e) * (1 - e * e) * rays;
    for (int y = 0; y < h; ++y) {
      const double top = std::min(1.0, 4.0 * y / h), foot = std::min(1.0, 8.0 * (h - 1 - y) / h);
      const int level = int(255 * across * top * foot);
      if (level > 0) c.Set(x, y, Grey(level));
    }
  }
}

void Dust(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  for (int i = 0; i < 7 + s.variant; ++i) {
    const int x = 6 + int(Rand(s.number, i) % uint32_t(std::max(1, w - 12)));
    const int y = h / 3 + int(Rand(s.number, i + 50) % uint32_t(std::max(1, h / 2)));
    const int r = 2 + int(Rand(s.number, i + 99) % 5);
    c.FillCircle(x, y, r + 1, Grey(100));
    c.FillCircle(x, y, r, Grey(170));
  }
}

void Drop(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, h = c.Height();
  c.FillCircle(cx, h * 2 / 3, h / 4, Grey(200));
  c.FillPolygon({cx, 3, cx + h / 4, h * 2 / 3, cx - h / 4, h * 2 / 3}, Grey(200));
  c.FillCircle(cx - h / 10, h * 2 / 3 - 2, std::max(1, h / 12 + s.variant % 2), Grey(255));
}

void Stars(Canvas& c, const EffectRecipe& s) {
  for (int i = 0; i < 3; ++i) {
    EffectRecipe one = s;
    Canvas st(16, 16);
    one.variant = i;
    Star(st, one);
    c.Blit(st, 2 + i * (c.Width() - 20) / 2, 4 + (i % 2) * (c.Height() / 3));
  }
}

void Streak(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  for (int x = 0; x < w; ++x) {
    const int level = 60 + 195 * x / std::max(1, w - 1);
    const int half = 1 + (x * (2 + s.variant % 3)) / std::max(1, w);
    c.FillRect(x, h / 2 - half, 1, 2 * half + 1, Grey(level));
  }
}

void Emblem(Canvas& c, const EffectRecipe& s) {
  Glyph(c, s);
  const int cx = c.Width() / 2, cy = c.Height() / 2;
  Glow(c, cx, cy, 5, 5, 255, 2);
  c.Ring(cx, cy, std::min(cx, cy) - 1, std::min(cx, cy) - 2, Grey(140 + 10 * (s.variant % 8)));
  // One bead on the rim per variant step, so that every emblem of a set differs.
  const int beads = 1 + s.variant % 10, rim = std::min(cx, cy) - 5;
  for (int k = 0; k < beads; ++k) {
    const double a = M_PI / 2 + k * 2 * M_PI / beads;
    c.Ring(cx + int(rim * std::cos(a)), cy + int(rim * std::sin(a)), 2, 0, Grey(255));
  }
}

// A long blade of light: pointed at both ends, widest a third of the way
// from its head on the left, a white edge over a grey body, so that added it
// reads as a streak and drawn opaque as a blade.
void Blade(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cy = h / 2;
  const int widest = w / 3, half = h / 2 - 1;
  for (int x = 1; x < w - 1; ++x) {
    const double t = x < widest ? double(x) / widest : double(w - 1 - x) / (w - 1 - widest);
    const int r = std::max(0, int(std::lround(half * std::pow(t, 0.8 + 0.1 * (s.variant % 3)))));
    c.FillRect(x, cy - r, 1, 2 * r + 1, Grey(120));
    if (r > 1) c.FillRect(x, cy - r + 1, 1, 2 * r - 1, Grey(190));
    c.FillRect(x, cy - r / 2, 1, 1 + r / 2, Grey(255));  // the bright upper edge
  }
}

// A broken lump of rock: a jagged outline with a lit face, a shaded face and
// cracks, the corners drawn from the image number.
void Rock(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cx = w / 2, cy = h / 2;
  const uint32_t k = uint32_t(s.number) * 7 + uint32_t(s.variant);
  const int corners = 7 + s.variant % 3;
  std::vector<int> xy;
  for (int i = 0; i < corners; ++i) {
    const double ang = i * 2 * M_PI / corners + (Rand(k, i) % 40) / 100.0;
    const double rr = 0.62 + (Rand(k, i + 20) % 36) / 100.0;
    xy.push_back(cx + int(rr * (cx - 1) * std::cos(ang)));
    xy.push_back(cy + int(rr * (cy - 1) * std::sin(ang)));
  }
  c.FillPolygon(xy, Grey(90));
  // The lit face: the upper left corners pulled toward the middle.
  std::vector<int> lit;
  for (size_t i = 0; i < xy.size(); i += 2) {
    const bool upper = xy[i] + xy[i + 1] < cx + cy;
    lit.push_back(upper ? xy[i] + (cx - xy[i]) / 5 : cx + (xy[i] - cx) / 3);
    lit.push_back(upper ? xy[i + 1] + (cy - xy[i + 1]) / 5 : cy + (xy[i + 1] - cy) / 3);
  }
  c.FillPolygon(lit, Grey(170));
  for (size_t i = 0; i + 3 < xy.size(); i += 2)
    c.Line(xy[i], xy[i + 1], xy[i + 2], xy[i + 3], Grey(210));
  c.Line(xy[0], xy[1], xy[xy.size() - 2], xy.back(), Grey(210));
  // Two cracks from the middle.
  for (int n = 0; n < 2; ++n) {
    const double ang = (Rand(k, 50 + n) % 628) / 100.0;
    c.Line(cx, cy, cx + int(cx * 0.6 * std::cos(ang)), cy + int(cy * 0.6 * std::sin(ang)),
           Grey(40));
  }
}

void Word(Canvas& c, const EffectRecipe& s) {
  Canvas t(c.Width(), c.Height());
  const int scale = 5;
  const int width = Canvas::TextWidth(s.word, scale);
  t.Text((c.Width() - width) / 2, (c.Height() - 7 * scale) / 2, s.word, scale, Grey(255));
  t.Outline(Grey(120));
  c.Blit(t, 0, 0);
}

// A four-pointed throwing star with a dark hole in its middle.
void ThrowingStar(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  const double turn = (s.variant % 4) * M_PI / 16;
  for (int layer = 0; layer < 2; ++layer) {
    std::vector<int> xy;
    const int outer = r - layer * r / 3, inner = std::max(2, outer / 4);
    for (int i = 0; i < 8; ++i) {
      const double ang = turn - M_PI / 2 + i * M_PI / 4;
      const int rr = i % 2 ? inner : outer;
      xy.push_back(cx + int(std::lround(rr * std::cos(ang))));
      xy.push_back(cy + int(std::lround(rr * std::sin(ang))));
    }
    c.FillPolygon(xy, Grey(layer == 0 ? 150 : 230));
  }
  c.FillCircle(cx, cy, std::max(1, r / 7), Grey(0));
}

// A dart, point first toward smaller x: a needle tip, a thicker barrel, a
// slim shaft and two fanned flights at the tail.
void Dart(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cy = h / 2;
  const int barrel = w / 4, shaft = barrel + w / 4, tail = w - 2;
  const int fin = std::max(3, h / 2 - 1 - s.variant % 2);
  c.Line(1, cy, barrel, cy, Grey(255));
  c.FillPolygon(
      {barrel - 3, cy, barrel + 2, cy - 2, shaft, cy - 2, shaft, cy + 2, barrel + 2, cy + 2},
      Grey(210));
  c.FillRect(barrel + 2, cy - 1, shaft - barrel - 2, 1, Grey(255));  // the lit edge
  c.FillRect(shaft, cy - 1, tail - shaft - 2, 2, Grey(170));
  c.FillPolygon({tail - w / 5, cy - 1, tail, cy - fin, tail, cy - 1}, Grey(190));
  c.FillPolygon({tail - w / 5, cy, tail, cy + fin, tail, cy}, Grey(140));
}

// A crescent of light: a bright disc with an offset disc cut away, its
// inner edge glowing.
void Crescent(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  const int cut = r / 3 + s.variant % 3;
  c.FillCircle(cx, cy, r, Grey(140));
  c.FillCircle(cx, cy, r - 2, Grey(220));
  c.FillCircle(cx + cut + 2, cy, r - 2, Grey(120));
  c.FillCircle(cx + cut + 4, cy, r - 3, Grey(0));
}

// A wide curved slash, bright at its middle and tapered to both tips:
// variant 0 the cut at full strength, 1 its fading second stage (thinner,
// dimmer, the tips already gone).
void WideSlash(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const int stage = s.variant % 2;
  const int peak = stage == 0 ? 255 : 150;
  const double thick = stage == 0 ? h * 0.2 : h * 0.1;
  const double margin = stage == 0 ? 0.0 : 0.12;
  for (int x = 0; x < w; ++x) {
    const double t = double(x) / (w - 1);
    if (t < margin || t > 1.0 - margin) continue;
    const double arc = std::sin(t * M_PI);
    const double centre = h * 0.78 - arc * h * 0.55;
    const double half = std::max(1.0, thick * std::pow(arc, 0.7));
    for (int y = int(centre - half); y <= int(centre + half); ++y) {
      const double d = std::abs(y - centre) / half;
      c.Set(x, y, Grey(std::max(0, int(peak * (1.0 - 0.65 * d) * (0.4 + 0.6 * arc)))));
    }
  }
}

// A shard of light falling straight down: a spike pointed at its foot,
// widest a quarter above it, a white core in a grey edge, dimming up its tail.
void FallingShard(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cx = w / 2;
  const double widest = 0.72 + 0.02 * (s.variant % 3);
  for (int y = 1; y < h - 1; ++y) {
    const double t = double(y) / (h - 1);
    const double shape = t < widest ? 0.15 + 0.85 * t / widest : (1 - t) / (1 - widest);
    const int half = std::max(0, int(std::lround((w / 2 - 1) * shape)));
    const int fade = 70 + int(185 * std::pow(t, 0.7));
    for (int x = cx - half; x <= cx + half; ++x) {
      const int d = std::abs(x - cx);
      const int level = d * 3 <= half ? 255 : d * 3 <= half * 2 ? 200 : 130;
      c.Set(x, y, Grey(level * fade / 255));
    }
  }
}

// The glow trailing a falling shard: a soft column, narrow and faint at its
// top, broad and bright toward its foot, fading to black at every edge.
void FallingGlow(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height(), cx = w / 2;
  const int steps = 5 + s.variant % 3;
  for (int y = 1; y < h - 1; ++y) {
    const double t = double(y) / (h - 1);
    const double foot = t < 0.85 ? 1.0 : (1 - t) / 0.15;
    const int rx = std::max(1, int((w / 2 - 1) * (0.35 + 0.65 * t)));
    const int peak = int((40 + 180 * t * t) * foot);
    for (int x = cx - rx; x <= cx + rx; ++x) {
      const int ring = std::abs(x - cx) * steps / (rx + 1);  // 0 at the centre
      c.Set(x, y, Grey(peak * (steps - ring) / steps));
    }
  }
}

// A spinning disc of light: a soft glow, a bright rim and curved spokes
// swept one way, so it reads as turning.
void Disc(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  Glow(c, cx, cy, r, r, 150, 4);
  c.Ring(cx, cy, r * 3 / 4, r * 3 / 4 - 2, Grey(235));
  const int spokes = 5 + s.variant % 3;
  for (int i = 0; i < spokes; ++i) {
    const double a0 = i * 2 * M_PI / spokes;
    for (int step = 0; step < 8; ++step) {
      const double t = step / 8.0, ang = a0 + t * 1.2;
      const int rr = int(r * 0.7 * t);
      c.Set(cx + int(rr * std::cos(ang)), cy + int(rr * std::sin(ang)), Grey(255));
      c.Set(cx + int(rr * std::cos(ang)) + 1, cy + int(rr * std::sin(ang)), Grey(200));
    }
  }
  c.FillCircle(cx, cy, std::max(2, r / 5), Grey(255));
}

// A wing-like flap: a fan of feathered sweeps rising from its root at the
// lower right, the left wing of a pair (variant 1: the right wing).
void Wing(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const int feathers = 5;
  for (int f = 0; f < feathers; ++f) {
    const double spread = 0.35 + f * 0.22;  // radians above the horizontal
    const double len = (w - 6) * (1.0 - f * 0.12);
    std::vector<int> xy = {2, h - 4};
    for (int k = 0; k <= 6; ++k) {
      const double t = k / 6.0, ang = spread + 0.25 * t;
      xy.push_back(2 + int(len * t * std::cos(ang)));
      xy.push_back(h - 4 - int(len * t * std::sin(ang)));
    }
    const double end = spread + 0.45;
    xy.push_back(2 + int(len * 0.8 * std::cos(end)));
    xy.push_back(h - 4 - int(len * 0.8 * std::sin(end)));
    c.FillPolygon(xy, Grey(120 + f * 25));
  }
  c.Outline(Grey(250));
  if (s.variant % 2 == 0) c.FlipX();
}

// A splinter of light: a long thin four-sided sliver with a bright spine,
// thrown out by a burst; added it reads as a spark, subtracted as a shard.
void Splinter(Canvas& c, const EffectRecipe& s) {
  const int w = c.Width(), h = c.Height();
  const double a = 0.5 + 0.15 * (s.variant % 3);  // the slant of its spine
  const double len = std::min(w, h) / 2.0 - 1, half = std::max(2.5, std::min(w, h) / 7.0);
  const double ux = std::cos(a), uy = -std::sin(a), nx = -uy, ny = ux;
  const int cx = w / 2, cy = h / 2;
  auto at = [&](double along, double across, std::vector<int>& xy) {
    xy.push_back(cx + int(std::lround(along * ux + across * nx)));
    xy.push_back(cy + int(std::lround(along * uy + across * ny)));
  };
  std::vector<int> body, core;
  at(len, 0, body), at(len * 0.15, half, body), at(-len, 0, body), at(-len * 0.2, -half, body);
  at(len * 0.9, 0, core), at(len * 0.15, half / 2, core), at(-len * 0.8, 0, core),
      at(-len * 0.2, -half / 2, core);
  c.FillPolygon(body, Grey(150));
  c.FillPolygon(core, Grey(215));
  std::vector<int> spine;
  at(len * 0.85, 0, spine), at(-len * 0.7, 0, spine);
  c.Line(spine[0], spine[1], spine[2], spine[3], Grey(255));
}

// A point of light: a round glow that fills its image with a bright middle
// and four short rays, so that it still shows as a dot of several pixels
// when it is drawn at a tenth of its size.
void LightPoint(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 1;
  for (int a = 0; a < 4; ++a) {
    const double ang = a * M_PI / 2 + (s.variant % 2) * M_PI / 4;
    c.Line(cx, cy, cx + int(std::lround(r * std::cos(ang))),
           cy + int(std::lround(r * std::sin(ang))), Grey(160));
  }
  SmoothGlow(c, cx, cy, r, r, 255, 0.5);
}

// A soft mote: a small round glow with a bright core and a faint halo.
void Mote(Canvas& c, const EffectRecipe& s) {
  const int cx = c.Width() / 2, cy = c.Height() / 2, r = std::min(cx, cy) - 2;
  Glow(c, cx, cy, r, r, 120, 3 + s.variant % 3);
  c.FillCircle(cx, cy, std::max(2, r / 4), Grey(240));
}

const std::map<std::string, std::function<void(Canvas&, const EffectRecipe&)>>& Shapes() {
  static const std::map<std::string, std::function<void(Canvas&, const EffectRecipe&)>> shapes = {
      {"flash", Flash},
      {"swirlflash", SwirlFlash},
      {"ring", Ring},
      {"fadering", FadingRing},
      {"sparkle", Sparkle},
      {"star", Star},
      {"shard", Shard},
      {"cloud", Cloud},
      {"smoke", Smoke},
      {"flame", Flame},
      {"flamefan", FlameFan},
      {"bolt", Bolt},
      {"band", Band},
      {"orb", Orb},
      {"slash", Slash},
      {"arrow", Arrow},
      {"glyph", Glyph},
      {"dot", Dot},
      {"swirl", Swirl},
      {"column", Column},
      {"dust", Dust},
      {"drop", Drop},
      {"stars", Stars},
      {"streak", Streak},
      {"emblem", Emblem},
      {"word", Word},
      {"swing", Swing},
      {"slashline", SlashLine},
      {"speedline", SpeedLine},
      {"lightbolt", LightBolt},
      {"ember", Ember},
      {"handarrow", HandArrow},
      {"throwingstar", ThrowingStar},
      {"dart", Dart},
      {"blade", Blade},
      {"crescent", Crescent},
      {"wideslash", WideSlash},
      {"rock", Rock},
      {"fallingshard", FallingShard},
      {"fallingglow", FallingGlow},
      {"disc", Disc},
      {"wing", Wing},
      {"mote", Mote},
      {"splinter", Splinter},
      {"skycloud", SkyCloud},
      {"blot", Blot},
      {"flamestreak", FlameStreak},
      {"softbolt", SoftBolt},
      {"point", LightPoint},
  };
  return shapes;
}

}  // namespace

std::vector<EffectRecipe> ReadEffectTable(const ContentTable& table) {
  std::vector<EffectRecipe> recipes;
  std::set<int> seen;
  for (const ContentRow& row : table.Rows()) {
    EffectRecipe s;
    s.number = row.IntIn("number", 0, kEffectImageCount - 1, -1);
    if (s.number < 0) row.Fail("column number: missing");
    if (!seen.insert(s.number).second)
      row.Fail("effect image " + std::to_string(s.number) + " is listed twice");
    s.shape = row.Str("shape");
    if (!Shapes().count(s.shape)) row.Fail("column shape: unknown shape \"" + s.shape + "\"");
    s.width = row.IntIn("width", 8, 512, 40);
    s.height = row.IntIn("height", 8, 512, 40);
    s.variant = row.IntIn("variant", 0, 99, 0);
    s.word = row.Str("word");
    if (s.shape == "word") {
      if (s.word.empty()) row.Fail("column word: a word image needs its letters");
      for (char ch : s.word)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '!' || ch == '+' ||
              ch == '-'))
          row.Fail("column word: \"" + s.word + "\" has a letter the pixel font lacks");
      if (Canvas::TextWidth(s.word, 5) + 4 > s.width)
        row.Fail("column word: \"" + s.word + "\" is wider than the image");
    }
    recipes.push_back(s);
  }
  return recipes;
}

Canvas DrawEffectImage(const EffectRecipe& recipe) {
  Canvas c(recipe.width, recipe.height);
  const auto it = Shapes().find(recipe.shape);
  if (it != Shapes().end()) it->second(c, recipe);
  return c;
}

std::string EffectImagePath(const std::string& out, int number) {
  char name[40];
  std::snprintf(name, sizeof name, "/gdata/efeg/efe%03d.bmp", number);
  return out + name;
}

}  // namespace datagen

int WriteEffectImages(const std::string& out) {
  using namespace datagen;
  try {
    const ContentTable table = LoadContent("effect_images.tsv");
    const std::vector<EffectRecipe> recipes = ReadEffectTable(table);
    if (int(recipes.size()) != kEffectImageCount) {
      std::fprintf(stderr, "%s: lists %zu effect images, the game needs 0 to %d\n",
                   table.Name().c_str(), recipes.size(), kEffectImageCount - 1);
      return 1;
    }
    if (!MakeFolders(out + "/gdata/efeg")) return 1;
    for (const EffectRecipe& s : recipes)
      if (!SaveBmp(DrawEffectImage(s), EffectImagePath(out, s.number))) return 1;
  } catch (const ContentError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
