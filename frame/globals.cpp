/*
 * Defines the loose globals and walks the common images in one fixed order. ForEachCommonImage
 * hands each handle to a visitor and stops the whole walk as soon as the visitor answers false.
 * DecodeCommonImages splits that order into shares by position, the Ahead functions spend a pixel
 * budget along it, and ForgetPlatformHandles puts every handle back to its unloaded value.
 */
#include "frame/globals.h"

#include <algorithm>
#include <iterator>

#include "frame/sound.h"
#include "platform/platform.h"

int32_t SceneId = 0;
int32_t QuitFlag = 0;
int32_t BackgroundMode = 0;
uint32_t FrameTick = 0;
int32_t CurrentCountry = 0;

int NormalFont = -1;
int SmallFont = -1;
int LargeFont = -1;
int HugeFont = -1;
int TinyFont = -1;

int CurrentFont = -1;
uint32_t CurrentTextColour = 0xFFFFFF;

int WindowFrameImages[7] = {-1, -1, -1, -1, -1, -1, -1};
int BarImage = -1;
int MapTileImage = -1;
int UiSheetImage = -1;
int GradeImages[4] = {-1, -1, -1, -1};
int GaugeImages[3] = {-1, -1, -1};
int FadeImages[3] = {-1, -1, -1};
int WeaponImages[250];
int ItemIconImages[22];
int FaceIconImages[100];
int DigitImages[10];

namespace {

// The images every screen may draw, in the order they are decoded; the
// effect images 0-12 only with `effects`.
template <typename Visit>
void ForEachCommonImage(bool effects, Visit visit) {
  // Begin and end pointers of each list; the effect list is empty when effects is false, so those
  // handles get no visit.
  int* const lists[][2] = {
      {std::begin(WindowFrameImages), std::end(WindowFrameImages)},
      {&BarImage, &BarImage + 1},
      {&UiSheetImage, &UiSheetImage + 1},
      {std::begin(GradeImages), std::end(GradeImages)},
      {std::begin(GaugeImages), std::end(GaugeImages)},
      {std::begin(FadeImages), std::end(FadeImages)},
      {std::begin(DigitImages), std::end(DigitImages)},
      {EffectImages, EffectImages + (effects ? kResidentEffectImageCount : 0)},
      {std::begin(ItemIconImages), std::end(ItemIconImages)},
      {std::begin(FaceIconImages), std::end(FaceIconImages)},
      {std::begin(WeaponImages), std::end(WeaponImages)},
  };
  for (auto& list : lists) {
    for (int* image = list[0]; image < list[1]; image++) {
      if (!visit(*image)) return;
    }
  }
}

}  // namespace

void DecodeCommonImages(int part, int parts) {
  if (parts < 1 || part < 0 || part >= parts) return;
  int total = 0;
  // The visitor answers the growing count, never 0, so every slot is counted, unloaded handles
  // included.
  ForEachCommonImage(true, [&](int) { return ++total; });
  // Example: 400 slots in 3 parts give [0, 133), [133, 266) and [266, 400); integer division makes
  // the shares meet without gaps, so the parts together decode each slot once, and the walk stops
  // at to.
  const int from = total * part / parts, to = total * (part + 1) / parts;
  int at = 0;
  ForEachCommonImage(true, [&](int image) {
    if (at >= from && at < to && image > 0) DecodeImageNow(image);
    return ++at < to;
  });
}

namespace {

// Each image's turn counts at least this many pixels: an image of its own
// file is opened and read first (16 small icons a frame, not 32).
constexpr int64_t kLeastTurnPixels = 512;

// One image's turn in a decoding ahead: its next rows, within what `left`
// pixels allow; false when it is left undecoded (the budget spent).
bool DecodeAhead(int image, int64_t* left) {
  // Handles of 0 or less count as done. Each turn is charged at least kLeastTurnPixels: with 8192
  // pixels left, icons of 256 pixels cost 512 each, so 16 of them decode before the budget runs
  // out; once it is spent nothing decodes and an undecoded image answers false.
  if (image <= 0 || IsImageDecoded(image) != 0) return true;
  if (*left > 0) *left -= std::max(DecodeImagePart(image, *left), kLeastTurnPixels);
  return IsImageDecoded(image) != 0;
}

}  // namespace

int DecodeCommonImagesAhead(int64_t pixels) {
  bool all = true;
  ForEachCommonImage(false,
                     [&](int image) { return DecodeAhead(image, &pixels) || (all = false); });
  return all ? 1 : 0;
}

int DecodeImagesAhead(const int32_t* images, int count, int64_t pixels) {
  for (int i = 0; i < count; i++) {
    if (!DecodeAhead(images[i], &pixels)) return 0;
  }
  return 1;
}

int64_t CommonImagesAheadBytes() {
  int64_t bytes = 0;
  ForEachCommonImage(false,
                     [&](int image) { return (bytes += DecodingMemoryAheadBytes(image)) >= 0; });
  return bytes;
}

int64_t ImagesAheadBytes(const int32_t* images, int count) {
  int64_t bytes = 0;
  for (int i = 0; i < count; i++) bytes += DecodingMemoryAheadBytes(images[i]);
  return bytes;
}

void ForgetPlatformHandles() {
  for (int* font : {&NormalFont, &SmallFont, &LargeFont, &HugeFont, &TinyFont, &CurrentFont})
    *font = -1;
  for (int* image : {&BarImage, &MapTileImage, &UiSheetImage}) *image = -1;
  std::fill(std::begin(WindowFrameImages), std::end(WindowFrameImages), -1);
  std::fill(std::begin(GradeImages), std::end(GradeImages), -1);
  std::fill(std::begin(GaugeImages), std::end(GaugeImages), -1);
  std::fill(std::begin(FadeImages), std::end(FadeImages), -1);
  std::fill(std::begin(WeaponImages), std::end(WeaponImages), -1);
  std::fill(std::begin(ItemIconImages), std::end(ItemIconImages), -1);
  std::fill(std::begin(FaceIconImages), std::end(FaceIconImages), -1);
  std::fill(std::begin(DigitImages), std::end(DigitImages), -1);
  std::fill(std::begin(SoundEffectHandles), std::end(SoundEffectHandles), -1);
  std::fill(std::begin(SoundEffectLoaded), std::end(SoundEffectLoaded), 0);
  std::fill(std::begin(EffectImages), std::end(EffectImages), -1);
  std::fill(std::begin(EffectImageLoaded), std::end(EffectImageLoaded), 0);
  std::fill(std::begin(MusicChannels), std::end(MusicChannels), -1);
  std::fill(std::begin(MusicChannelLoaded), std::end(MusicChannelLoaded), 0);
  MusicState = {};
  MusicState.Volume = -1;
}
