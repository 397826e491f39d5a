/*
 * Shows a looping catalogue of generic sprite settings until a click or Enter. BuildSlots fills
 * the slot templates, and RespawnSlots keeps one live record per slot by tagging each record's
 * Param4. SpawnTintRows lays out the held tint swatches once. SpawnBursts restarts the directed
 * sprites and the disband burst every kLoopFrames frames. RunEffectGallery clears the pool before
 * and after, and each frame draws the background and labels before running layer kLayer.
 */
#include "effects/effect_gallery.h"

#include "effects/disband_burst.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/generic_sprite.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "platform/platform.h"

namespace {

constexpr int kLayer = 2;
constexpr int kSlotTag = 1000;  // Param4 of a gallery sprite: kSlotTag + slot
constexpr int kMaxSlots = 64;
constexpr int kLoopFrames = 16;  // the directed sprites and the burst restart

// One looping sprite: a template respawned whenever its record has ended.
struct Slot {
  int x, y;
  int curve, endFade, startFade, pulse;
  int drawKind, image, duration, rate;
};

// Holds the record index for each slot and is reset to kNoEffect at every start. It can point at a
// record that has since been reused for something else, which RespawnSlots detects.
int gSlotRecords[kMaxSlots];

Effect SlotSprite(const Slot& s) {
  Effect e{};
  e.Id = 1;
  e.X = s.x;
  e.Y = s.y;
  e.Layer = kLayer;
  e.WaitClass = 1;
  e.Duration = s.duration;
  e.ScaleCurve = s.curve;
  e.EndFade = s.endFade;
  e.StartFade = s.startFade;
  e.Param3 = s.pulse;
  e.DrawKind = s.drawKind;
  e.Image = s.image;
  e.Blend = 5;
  e.Param2 = 230;
  e.Alpha = 160;
  e.Tint = 17;  // pale yellow over the plain pass
  e.ScaleX = s.drawKind == 0 ? 100 : 40;
  e.ScaleY = s.drawKind == 0 ? 150 : 40;
  e.ScaleRate = s.rate;
  e.ScaleRateY = s.rate;
  e.Param1 = s.curve == 0 ? 6 : 0;
  return e;
}

// Fills 15 curve slots, 13 closing slots, 6 opening slots and 4 pulse slots, 38 in all, which fits
// under kMaxSlots. Curve 14 sits at x 20 + 51 * 14 = 734.
int BuildSlots(Slot* slots) {
  int n = 0;
  // Scale curves 0..14; the stretched ones (4, 6, 10, 11) drawn stretched.
  for (int curve = 0; curve <= 14; curve++) {
    int stretched = curve == 4 || curve == 6 || curve == 10 || curve == 11;
    int rate = curve == 12 ? 4 : curve == 6 || curve == 10 ? 8 : 3;
    slots[n++] = {20 + 51 * curve,    60, curve, 13, 0, 0, stretched ? 2 : 0,
                  curve == 8 ? 4 : 2, 24, rate};
  }
  // Closing transitions 0..12, stretched where they change the size.
  for (int fade = 0; fade <= 12; fade++) {
    int stretched = fade == 4 || (fade >= 7 && fade <= 10);
    slots[n++] = {20 + 58 * fade, 170, 0, fade, 0, 0, stretched ? 1 : 0, fade >= 11 ? 3 : 2, 16, 0};
  }
  // Opening transitions and pulses.
  const int opening[] = {1, 2, 3, 5, 6, 7};
  for (int i = 0; i < 6; i++) {
    int fade = opening[i];
    slots[n++] = {20 + 58 * i, 280, 0, 13, fade, 0, fade >= 5 && fade <= 6 ? 1 : 0, 2, 16, 0};
  }
  for (int pulse = 1; pulse <= 4; pulse++) {
    slots[n++] = {420 + 90 * (pulse - 1), 280, 0, 13, 0, pulse, 0, 2, 40, 0};
  }
  return n;
}

void RespawnSlots(const Slot* slots, int count) {
  for (int i = 0; i < count; i++) {
    int r = gSlotRecords[i];
    // A slot counts as live only when its record is a generic sprite that carries this slot's tag;
    // an ended or reused record gets a fresh one.
    if (IsEffectIndex(r) && Effects[r].Id == 1 && Effects[r].Param4 == kSlotTag + i) continue;
    r = AllocateEffect(0);
    gSlotRecords[i] = r;
    // With the pool full, the slot stays empty and is tried again next frame.
    if (r == kNoEffect) continue;
    Effects[r] = SlotSprite(slots[i]);
    Effects[r].Param4 = kSlotTag + i;
    // Curves 12 and 13 use ScaleY as floor and cap; 8 shows Image + 2, + 1 first.
    if (slots[i].curve == 12) Effects[r].ScaleY = 40;
    if (slots[i].curve == 13) Effects[r].ScaleY = 160;
    if (slots[i].startFade == 7) {
      Effects[r].AltImage1 = 3;
      Effects[r].AltImage2 = 4;
    }
  }
}

// The 90 tints as held sprites: drawn every frame, never advanced.
void SpawnTintRows() {
  for (int tint = 0; tint < 90; tint++) {
    int r = AllocateEffect(1);
    // A full pool ends the rows early, and the tints already placed stay.
    if (r == kNoEffect) return;
    Effect& e = Effects[r];
    e.Id = 1;
    e.Layer = kLayer;
    e.WaitClass = 1;
    // There are thirty swatches per row, so tint 45 lands at x 12 + 26 * 15 = 402 and y 370 + 34 *
    // 1 = 404.
    e.X = 12 + 26 * (tint % 30);
    e.Y = 370 + 34 * (tint / 30);
    e.Duration = 2;
    e.HoldMark = 1;
    e.DrawKind = 2;
    e.ScaleX = 22;
    e.ScaleY = 22;
    e.Image = 12;
    e.Blend = 2;   // black stays transparent
    e.Param2 = 0;  // the tinted pass alone
    e.Alpha = 255;
    e.Tint = tint;
    e.EndFade = 13;
    if (tint == 0) e.Param2 = 255;  // tint 0 has no tinted pass
  }
}

// Directed sprites of kinds 0, 1 and 2, and the disband burst.
void SpawnBursts() {
  const int kinds[] = {0, 1, 2};
  for (int k = 0; k < 3; k++) {
    for (int angle = 0; angle < 360; angle += 30) {
      // Spawns twelve sprites per kind, one every 30 degrees, with each kind 170 pixels further
      // right.
      int r = SpawnDirectedSprite(kinds[k], 6, 90 + 170 * k, 525, 0, 14, 35, angle);
      if (r == kNoEffect) continue;
      Effect& e = Effects[r];
      e.Layer = kLayer;
      e.WaitClass = 1;
      e.Image = 1;
      e.Blend = 5;
      e.Param2 = 200;
      e.Alpha = 200;
      e.Tint = 26 + k;  // cyans
      e.StartFade = 1;
    }
  }
  SpawnDisbandBurst(660, 525, 0);
}

void DrawLabels() {
  DrawColoredText(20, 36, "拡大の曲線 0-14", 255, 230, 150, SmallFont);
  DrawColoredText(20, 146, "終わりの変化 0-12", 255, 230, 150, SmallFont);
  DrawColoredText(20, 256, "始まりの変化 1 2 3 5 6 7", 255, 230, 150, SmallFont);
  DrawColoredText(420, 256, "脈動 1-4", 255, 230, 150, SmallFont);
  DrawColoredText(12, 352, "色調 0-89", 255, 230, 150, SmallFont);
  DrawColoredText(20, 490, "方向 0 1 2", 255, 230, 150, SmallFont);
  DrawColoredText(620, 490, "解散", 255, 230, 150, SmallFont);
}

}  // namespace

void RunEffectGallery() {
  Slot slots[kMaxSlots];
  const int count = BuildSlots(slots);
  for (int& r : gSlotRecords) r = kNoEffect;
  ClearAllEffects();
  SpawnTintRows();
  int frame = 0;
  while (BeginFrame(0, 5)) {
    // Frame 0 and every sixteenth frame after it start a new round of bursts; earlier rounds are
    // left to end on their own.
    if (frame % kLoopFrames == 0) SpawnBursts();
    RespawnSlots(slots, count);
    DrawBlendedBox(0, 0, 800, 600, MakeColor(12, 14, 24), 0, 0, 255);
    SetDrawBlendMode(kBlendNone, 255);
    DrawLabels();
    RunEffectLayer(kLayer);
    EndFrame();
    frame++;
    // The exit check comes after EndFrame, so the frame with the click is still drawn.
    if (WasMouseClicked(0, 1) || WasKeyPressed(kSlotEnter, 0)) break;
  }
  ClearAllEffects();
}
