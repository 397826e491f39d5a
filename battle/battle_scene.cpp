/*
 * Draws the battle field's still layers (the dimmed map, the frame, and the sky-and-ground
 * backdrop) and keeps the whole screen and the field as pixel copies, which are put back while
 * their key still matches. It also eases and applies the zoom camera, and runs the frame loops for
 * battle waits, captions, messages and speech. DrawBattleFieldPicture lays down what sits under
 * the fighters. ApplyBattleCamera then reads back the drawn field and stretches the camera's part
 * of it over the field, so it must come after the field is drawn. ReserveBattleCamera and
 * ReleaseBattleCamera bracket a battle around one field-sized image that is reused from battle to
 * battle.
 */
#include "battle/battle_scene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/battle_menus.h"
#include "battle/menu_kit.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/speech_bubbles.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "platform/render_state.h"
#include "roster/roster_rules.h"

namespace {

// Shades that draw the sky, the ground and the picture.
bool ShadeDrawsScene(int s) {
  // Shades 3 and 4 are plain fills handled before this test. Shades 13/23/33 and 14/24/34 draw the
  // scene and then dim it by their tens digit.
  switch (s) {
    case 0:
    case 1:
    case 2:
    case 13:
    case 23:
    case 33:
    case 14:
    case 24:
    case 34:
      return true;
    default:
      return false;
  }
}

void FillField(uint32_t colour, int blend, int alpha) {
  DrawBlendedBox(kFieldLeft, kFieldTop, kFieldWidth, kFieldHeight, colour, 0, blend, alpha);
  SetDrawBlendMode(kBlendNone, 255);
}

// Scales a band index into a clamped colour channel: band 20 at 340 percent gives 68, and band 32
// at 540 percent gives 172.
int Channel(int i, int percent) { return std::clamp(i * percent / 100, 0, 255); }

bool FieldMayEnlarge() { return Settings.BattleAnimation <= 1 && Settings.BattleZoomOff != 1; }

}  // namespace

void DrawBattleBackdrop() {
  const int s = BattleState.BackdropShade;
  // Shade 3 is an opaque black field and shade 4 an opaque white one; neither draws bands or a
  // picture.
  if (s == 3 || s == 4) {
    FillField(s == 3 ? MakeColor(0, 0, 0) : MakeColor(255, 255, 255), 0, 255);
    return;
  }
  if (!ShadeDrawsScene(s)) return;
  const bool inverse = s == 2;
  // The inverse shade starts from grey and draws its bands with blend 3, stacking the sky downward
  // from y 219 and the ground from 227.
  if (inverse) FillField(MakeColor(195, 195, 195), 0, 255);
  const int bandBlend = inverse ? 3 : 1;
  // There are 33 sky bands, each 4 pixels tall but 2 apart so that they overlap. They brighten
  // with i, reaching 108,108,172 at i = 32.
  for (int i = 0; i <= 32; i++) {
    int y = inverse ? 219 - 2 * i : kFieldTop + 2 * i;
    DrawBlendedBox(kFieldLeft, y, kFieldWidth, 4,
                   MakeColor(Channel(i, 340), Channel(i, 340), Channel(i, 540)), 0, bandBlend, 255);
  }
  // There are 55 ground bands placed 4 apart, rising from the bottom (or falling in the inverse
  // shade). At i = 54 they reach 108,108,162.
  for (int i = 0; i <= 54; i++) {
    int y = inverse ? 227 + 4 * i : 441 - 4 * i;
    DrawBlendedBox(kFieldLeft, y, kFieldWidth, 4,
                   MakeColor(Channel(i, 200), Channel(i, 200), Channel(i, 300)), 0, bandBlend, 255);
  }
  SetDrawBlendMode(kBlendNone, 255);
  if (BattleBackgroundImage >= 0) {
    DrawImagePart(inverse ? 6 : 0, 200, 227, 0, 0, 420, 213, 255, BattleBackgroundImage, 0);
  }
  const int black = MakeColor(0, 0, 0), white = MakeColor(255, 255, 255);
  switch (s) {
    case 1:
      FillField(black, 1, 140);
      break;
    case 13:
    case 23:
    case 33:
      // The tens digit sets the alpha of the dimming layer: 13 gives 185, 23 gives 115 and 33
      // gives 45. 14/24/34 do the same in white.
      FillField(black, 1, 185 - 70 * (s / 10 - 1));
      break;
    case 14:
    case 24:
    case 34:
      FillField(white, 1, 185 - 70 * (s / 10 - 1));
      break;
    default:
      break;
  }
}

namespace {

// The two still pictures under the fighters, each kept with what it was
// drawn from (images by stamp, which is new whenever pixels may change, and
// the drawing state it started from) and put back while that is the same:
// the whole screen after the dimmed map and the frame, and the field after
// the backdrop.
struct StillKey {
  int image[2];
  int shade;
  int tint[3], clip[4];
  uint32_t colourKey;
  uint64_t stamp[2];
  // A byte compare, so equal keys must also match in any bytes the fields do not cover.
  bool operator==(const StillKey& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(StillKey) == 64, "no padding: keys compare as bytes");

StillKey CurrentStillKey(int image0, int image1, int shade) {
  StillKey k;
  // Zeroes the whole key before filling it, so that the byte compare in operator== only sees the
  // values set below.
  std::memset(&k, 0, sizeof k);
  k.image[0] = image0;
  k.image[1] = image1;
  k.shade = shade;
  // The brightness, clip and transparent colour are part of the key, because the same images drawn
  // under another state give other pixels.
  GetDrawBrightness(&k.tint[0], &k.tint[1], &k.tint[2]);
  GetClipArea(&k.clip[0], &k.clip[1], &k.clip[2], &k.clip[3]);
  k.colourKey = GetTransparentColor();
  k.stamp[0] = GetImageStamp(image0);
  k.stamp[1] = GetImageStamp(image1);
  return k;
}

struct StillPicture {
  StillKey key;
  std::vector<uint32_t> px;
};
StillPicture gScreenPicture, gFieldPicture;

// Screen rows y1..y2 and columns x1..x2 to or from a kept picture. Rows
// that span the screen go as one block; not inlined, so that the library's
// copy does the work whatever the sizes.
__attribute__((noinline)) void CopyRows(uint32_t* to, const uint32_t* from, int x1, int y1, int x2,
                                        int y2, bool out) {
  uint32_t* screen = GetBackBufferPixels();
  const size_t w = static_cast<size_t>(x2 - x1);
  // Rows spanning the full screen width are contiguous in the back buffer, so the whole block goes
  // in one copy.
  if (x1 == 0 && x2 == kScreenWidth) {
    uint32_t* rows = screen + static_cast<size_t>(y1) * kScreenWidth;
    const size_t bytes = w * static_cast<size_t>(y2 - y1) * sizeof(uint32_t);
    if (out) {
      std::memcpy(to, rows, bytes);
    } else {
      std::memcpy(rows, from, bytes);
    }
    return;
  }
  for (int y = y1; y < y2; y++) {
    uint32_t* row = screen + static_cast<size_t>(y) * kScreenWidth + x1;
    // The kept picture is packed at width x2-x1, unlike the screen, whose rows are kScreenWidth
    // apart.
    const size_t at = static_cast<size_t>(y - y1) * w;
    if (out) {
      std::memcpy(to + at, row, w * sizeof(uint32_t));
    } else {
      std::memcpy(row, from + at, w * sizeof(uint32_t));
    }
  }
}

// A rectangle of the screen left out when a whole-screen picture is put back.
struct Hole {
  int x1, y1, x2, y2;
};

// The kept whole-screen picture put back around the hole.
void PutBackAround(const uint32_t* from, const Hole& h) {
  constexpr size_t w = kScreenWidth;
  // First the rows above the hole go back, then each hole row's left and right parts, then the
  // rows below. The first and last calls take the one-block path in CopyRows.
  CopyRows(nullptr, from, 0, 0, kScreenWidth, h.y1, false);
  for (int y = h.y1; y < h.y2; y++) {
    const uint32_t* row = from + static_cast<size_t>(y) * w;
    CopyRows(nullptr, row, 0, y, h.x1, y + 1, false);
    CopyRows(nullptr, row + h.x2, h.x2, y, kScreenWidth, y + 1, false);
  }
  CopyRows(nullptr, from + static_cast<size_t>(h.y2) * w, 0, h.y2, kScreenWidth, kScreenHeight,
           false);
}

// Draws through the kept picture when its key is the current one, else draws
// and keeps what was drawn in the rectangle. A hole (whole-screen pictures
// only) is left as it is when the picture is put back: the caller draws
// all of it over.
template <typename Draw>
void DrawStill(StillPicture& kept, const StillKey& key, int x1, int y1, int x2, int y2, Draw draw,
               const Hole* hole = nullptr) {
  const size_t area = static_cast<size_t>(x2 - x1) * (y2 - y1);
  // A size mismatch also forces a redraw. TouchBattleStills relies on this, since it always leaves
  // px at a size other than the full area.
  if (kept.px.size() == area && kept.key == key) {
    if (hole) {
      PutBackAround(kept.px.data(), *hole);
    } else {
      CopyRows(nullptr, kept.px.data(), x1, y1, x2, y2, false);
    }
    SetDrawBlendMode(kBlendNone, 255);
    return;
  }
  // After a fresh draw the whole rectangle is kept, the hole included, so a later put-back with or
  // without a hole has what it needs.
  draw();
  kept.px.resize(area);
  CopyRows(kept.px.data(), nullptr, x1, y1, x2, y2, true);
  kept.key = key;
}

// Whether the backdrop of shade s covers the whole field with what it draws
// first (an opaque fill or opaque bands), so that what it leaves there does
// not depend on what was there before.
bool BackdropCoversField(int s) { return s == 3 || s == 4 || ShadeDrawsScene(s); }

bool DrawsOnTheScreen() { return GetDrawTarget() == kBackBuffer && !AreFramesOff(); }

bool ClipIs(int x1, int y1, int x2, int y2) {
  int c[4];
  GetClipArea(&c[0], &c[1], &c[2], &c[3]);
  return c[0] == x1 && c[1] == y1 && c[2] == x2 && c[3] == y2;
}

// The dimmed map under the battle and the field's frame: the whole screen.
void DrawDimmedScreen() {
  DrawBlackScreen();
  DrawImagePart(4, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 150, BattleScreenCopy, 0);
  DrawFrameVariant(150, 147, 500, 308, 200, 6);
}

// fieldDrawnOver: the field's rectangle is left as it is (the field
// picture or a backdrop that covers it is drawn there next).
void KeepScreenPicture(bool fieldDrawnOver) {
  static constexpr Hole kField{kFieldLeft, kFieldTop, kFieldLeft + kFieldWidth,
                               kFieldTop + kFieldHeight};
  // The screen key carries no shade (0), because the dimmed map and frame do not depend on the
  // backdrop.
  DrawStill(gScreenPicture, CurrentStillKey(BattleScreenCopy, WindowFrameImages[5], 0), 0, 0,
            kScreenWidth, kScreenHeight, DrawDimmedScreen, fieldDrawnOver ? &kField : nullptr);
}

constexpr int kFieldRight = kFieldLeft + kFieldWidth, kFieldBottom = kFieldTop + kFieldHeight;

// Under the field clip.
bool KeepsFieldPicture() {
  // The field picture is only kept when the backdrop paints all of the field, the clip is exactly
  // the field and drawing reaches the real screen. Otherwise pixels left from before would be
  // captured with it.
  return BackdropCoversField(BattleState.BackdropShade) &&
         ClipIs(kFieldLeft, kFieldTop, kFieldRight, kFieldBottom) && DrawsOnTheScreen();
}

void KeepFieldPicture() {
  const int s = BattleState.BackdropShade;
  DrawStill(gFieldPicture, CurrentStillKey(BattleBackgroundImage, -1, s), kFieldLeft, kFieldTop,
            kFieldRight, kFieldBottom, DrawBattleBackdrop);
}

}  // namespace

void DrawBattleFieldPicture() {
  if (DrawsOnTheScreen() && ClipIs(0, 0, kScreenWidth, kScreenHeight)) {
    // With nothing on layer 1 (which may draw there or change the shade),
    // a backdrop that covers the field overwrites all of it below.
    KeepScreenPicture(BackdropCoversField(BattleState.BackdropShade) && !HasLayerEffects(1));
  } else {
    DrawDimmedScreen();
  }
  // The clip is left on the field on return, after effect layer 1 and the backdrop have drawn
  // under it.
  ClearBattleFocus();
  SetClipArea(kFieldLeft, kFieldTop, kFieldRight, kFieldBottom);
  RunEffectLayer(1);
  if (KeepsFieldPicture()) {
    KeepFieldPicture();
  } else {
    DrawBattleBackdrop();
  }
}

void TouchBattleStills(int part, int parts) {
  // Spreads the kept pictures' allocation over several calls. Call part k of parts grows each
  // buffer to k/parts of its area, and the last part frees the contents again. For example, with
  // parts 4 and part 2 the screen buffer holds half its pixels. Either way the size no longer
  // equals the area, so the next DrawStill redraws and keeps a fresh picture.
  if (parts < 1) return;
  part = std::clamp(part, 0, parts);
  const size_t screen = static_cast<size_t>(kScreenWidth) * kScreenHeight;
  const size_t field = static_cast<size_t>(kFieldWidth) * kFieldHeight;
  for (StillPicture* kept : {&gScreenPicture, &gFieldPicture}) {
    const size_t area = kept == &gScreenPicture ? screen : field;
    // Only the share not written yet is written (a shrink writes nothing).
    kept->px.reserve(area);
    kept->px.resize(area * part / parts);
    if (part == parts) kept->px.clear();
  }
}

void PrepareBattleStills() {
  // Keeps both pictures ahead of time under the clip each one expects, then restores the caller's
  // clip.
  if (!DrawsOnTheScreen()) return;
  int clip[4];
  GetClipArea(&clip[0], &clip[1], &clip[2], &clip[3]);
  SetClipArea(0, 0, kScreenWidth, kScreenHeight);
  KeepScreenPicture(false);
  SetClipArea(kFieldLeft, kFieldTop, kFieldRight, kFieldBottom);
  if (KeepsFieldPicture()) KeepFieldPicture();
  SetClipArea(clip[0], clip[1], clip[2], clip[3]);
  SetDrawBlendMode(kBlendNone, 255);
}

void ClampBattleCamera() {
  // Zoom is the visible share of the field in percent. At 50 the camera may move only within the
  // other half of each axis.
  BattleState.ZoomPercent = std::clamp(BattleState.ZoomPercent, 10, 100);
  const int z = BattleState.ZoomPercent;
  BattleCameraX = std::clamp(BattleCameraX, 0, kFieldWidth - z * kFieldWidth / 100);
  BattleCameraY = std::clamp(BattleCameraY, 0, kFieldHeight - z * kFieldHeight / 100);
}

// Eases towards the target by a fifth of the remaining distance per step, for at most four steps,
// then snaps on the fifth. From x 0 to 100 that gives 20, 36, 48, 58 and then 100. Zoom moves by
// at least 1 per step. With step 1 only one step is taken and no frame is run; this is how
// ApplyBattleCamera eases once per frame.
void MoveBattleCamera(int zoom, int x, int y, int step) {
  for (int k = 0; k < 5; k++) {
    const int z0 = BattleState.ZoomPercent;
    // The comparison is made after clamping, so a target outside the clamped range is only reached
    // by the snap.
    if (BattleCameraX == x && BattleCameraY == y && z0 == zoom) break;
    if (k == 4) {
      BattleState.ZoomPercent = zoom;
      BattleCameraX = x;
      BattleCameraY = y;
    } else {
      if (z0 != zoom) {
        int dz = std::max(1, std::abs(zoom - z0) / 5);
        BattleState.ZoomPercent += zoom > z0 ? dz : -dz;
      }
      BattleCameraX += (x - BattleCameraX) / 5;
      BattleCameraY += (y - BattleCameraY) / 5;
    }
    ClampBattleCamera();
    if (step == 1) break;
    RunBattleFrames(0);
    if (QuitFlag) break;
  }
}

void FocusCameraOnUnit(int unit, int step, int mode) {
  Effect* body = BattleUnitBody(unit);
  if (body == nullptr) return;
  // Mode 0 frames the body at zoom 50 and mode 1 at zoom 70, with the offset growing by c. For a
  // non-mirrored body in mode 0, x is X - 274 and y is Y + Lift - 208, before clamping.
  const int c = mode == 0 ? 4 : 6;
  const int x = body->X - 26 * c - (body->Mirror ? 145 : 170);
  const int y = body->Y + body->Lift - 14 * c - 152;
  MoveBattleCamera(mode == 0 ? 50 : 70, x, y, step);
}

namespace {

int gCameraImage = -1;  // the reserved copy of the field, -1 none
// Let go at a battle's take-down but kept for the next (deleting it cost
// the take-down frame an unmapping): the image and its stamp then, which
// tells that the handle still names it. Every use writes what it reads.
int gKeptCamera = -1;
uint64_t gKeptCameraStamp = 0;

}  // namespace

void ReserveBattleCamera() {
  int w = 0, h = 0;
  // The kept image is reused only if its stamp shows the handle still names the same image and it
  // is exactly field-sized; otherwise a new one is made.
  if (gKeptCamera >= 0 && GetImageStamp(gKeptCamera) == gKeptCameraStamp &&
      GetImageSize(gKeptCamera, &w, &h) == 0 && w == kFieldWidth && h == kFieldHeight) {
    gCameraImage = gKeptCamera;
  } else {
    gCameraImage = CreateDrawableImage(kFieldWidth, kFieldHeight);
  }
  gKeptCamera = -1;
}

void ReleaseBattleCamera() {
  // An older kept image is deleted only while its stamp still matches, so a handle that now names
  // some other image is left alone.
  if (gKeptCamera >= 0 && gKeptCamera != gCameraImage &&
      GetImageStamp(gKeptCamera) == gKeptCameraStamp)
    DeleteImage(gKeptCamera);
  gKeptCamera = gCameraImage;
  gKeptCameraStamp = GetImageStamp(gCameraImage);
  gCameraImage = -1;
}

namespace {

// A field-sized image to copy w by h of the field into: the reserved one, or
// (*made set) one made for this frame.
int CameraImage(int w, int h, bool* made) {
  int rw = 0, rh = 0;
  *made = false;
  // The reserved image is used only when it is field-sized. Otherwise an image is made that the
  // caller must delete after the frame.
  if (gCameraImage >= 0 && GetImageSize(gCameraImage, &rw, &rh) == 0 && rw == kFieldWidth &&
      rh == kFieldHeight && w <= rw && h <= rh) {
    return gCameraImage;
  }
  *made = true;
  return CreateDrawableImage(w, h);
}

}  // namespace

void BlurBattleField() {
  // The zoomed path in ApplyBattleCamera draws its own softened copies, so this blur runs only on
  // the unzoomed field.
  if (BattleState.ZoomPercent != 100) return;
  bool made = false;
  int copy = CameraImage(kFieldWidth, kFieldHeight, &made);
  if (copy < 0) return;
  CopyScreenToImage(kFieldLeft, kFieldTop, kFieldLeft + kFieldWidth, kFieldTop + kFieldHeight, copy,
                    0);
  static const int kShifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  // Four copies at alpha 40, each shifted one pixel, give the soft look.
  for (const auto& d : kShifts) {
    DrawImagePart(3, kFieldLeft + d[0], kFieldTop + d[1], 0, 0, kFieldWidth, kFieldHeight, 40, copy,
                  0);
  }
  if (made) DeleteImage(copy);
}

void ApplyBattleCamera() {
  const int focus = BattleState.FocusedUnit;
  // The focus codes are: 1..79 frames that unit close at zoom 50, 80..98 frame unit focus-80 at
  // zoom 70 (83 is unit 3), and 99 returns to the full field. Each call takes one easing step.
  if (focus >= 1 && focus <= 79) {
    FocusCameraOnUnit(focus, 1, 0);
  } else if (focus >= 80 && focus <= 98) {
    FocusCameraOnUnit(focus - 80, 1, 1);
  } else if (focus == 99) {
    MoveBattleCamera(100, 0, 0, 1);
  }
  if (Settings.SoftFocus == 1) BlurBattleField();
  // With enlarging off, the zoom is forced back to 100, so the camera steps above are undone in
  // this frame.
  if (!FieldMayEnlarge()) {
    BattleState.ZoomPercent = 100;
    return;
  }
  ClampBattleCamera();
  const int z = BattleState.ZoomPercent;
  if (z == 100) return;
  // At zoom 50 a region half the field's width and height, at the camera offset, is copied and
  // stretched to double size over the field.
  const int w = z * kFieldWidth / 100, h = z * kFieldHeight / 100;
  bool made = false;
  int copy = CameraImage(w, h, &made);
  if (copy < 0) return;
  const int x1 = BattleCameraX + kFieldLeft, y1 = BattleCameraY + kFieldTop;
  CopyScreenToImage(x1, y1, x1 + w, y1 + h, copy, 0);
  DrawImagePartStretched(0, kFieldLeft, kFieldTop, 0, 0, w, h, 255, copy, 0, kFieldWidth,
                         kFieldHeight, 0);
  if (Settings.SoftFocus == 1) {
    static const int kShifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : kShifts) {
      DrawImagePartStretched(3, kFieldLeft + d[0], kFieldTop + d[1], 0, 0, w, h, 100, copy, 0,
                             kFieldWidth, kFieldHeight, 0);
    }
  }
  if (made) DeleteImage(copy);
}

void HandleBattleCameraKeys() {
  // Each held key moves the camera 10 pixels or the zoom 10 percent, and the clamp keeps the
  // result valid.
  if (WasKeyPressed(kSlotLeft, kClickHeld)) BattleCameraX -= 10;
  if (WasKeyPressed(kSlotRight, kClickHeld)) BattleCameraX += 10;
  if (WasKeyPressed(kSlotUp, kClickHeld)) BattleCameraY -= 10;
  if (WasKeyPressed(kSlotDown, kClickHeld)) BattleCameraY += 10;
  if (WasKeyPressed(kSlotHome, kClickHeld)) BattleState.ZoomPercent -= 10;
  if (WasKeyPressed(kSlotEnd, kClickHeld)) BattleState.ZoomPercent += 10;
  ClampBattleCamera();
}

constexpr int kBattleSpeechFrames = 100;

// The caption lasts four frames per byte plus 15, and at least 25: a 6-byte name shows for 39
// frames.
int BattleCaptionFrames(int bytes) { return std::max(25, 4 * bytes + 15); }

int SlidingBoxTop(int t, int d) {
  // The box slides down over the first three frames (102, 122, 142), rests at 162, and slides back
  // up over the last three. When d is 6 or less, the earlier tests win.
  if (t == 0 || t == d - 1) return 102;
  if (t == 1 || t == d - 2) return 122;
  if (t == 2 || t == d - 3) return 142;
  return 162;
}

void DrawBattleCaption() {
  const int art = BattleState.CaptionArt;
  if (art == 0) return;
  // An art index out of range cancels the caption instead of reading a name row.
  if (art < 0 || art >= kArtRows) {
    BattleState.CaptionArt = BattleState.CaptionTimer = 0;
    return;
  }
  const char* name = ArtNames[art].Text;
  // The length is bounded by the name field, so a name filling the whole field needs no
  // terminator.
  const int bytes = static_cast<int>(strnlen(name, sizeof ArtNames[art].Text));
  const int width = MeasureTextWidth(name, bytes, NormalFont) + 30;
  const int d = BattleCaptionFrames(bytes);
  const int x = 400 - width / 2;
  const int y = SlidingBoxTop(BattleState.CaptionTimer, d);
  DrawWindowFrame(x, y, width, 45, -1);
  DrawColoredText(x + 15, y + 15, name, 255, 255, 255, NormalFont);
  // The timer advances once per call, and the caption clears itself after its last frame.
  if (++BattleState.CaptionTimer >= d) BattleState.CaptionArt = BattleState.CaptionTimer = 0;
}

Effect* BattleUnitBody(int unit) {
  if (!IsBattleUnit(unit)) return nullptr;
  const int index = BattleUnits[unit].SpriteEffect;
  // An empty place keeps SpriteEffect 0: only a body acting for this unit counts.
  if (!IsEffectIndex(index) || Effects[index].Id != kBodyEffectId ||
      Effects[index].ActingUnit != unit) {
    return nullptr;
  }
  return &Effects[index];
}

void ClearBattleFocus() { BattleState.FocusedUnit = 0; }

int RunBattleFrames(int count) {
  // A battle with neither division the player's own active one shows no frames and returns at
  // once.
  if (!IsOwnActiveDivision(BattleState.AttackerDivision) &&
      !IsOwnActiveDivision(BattleState.DefenderDivision)) {
    return 0;
  }
  if (BattleState.Auto == 1 && BattleState.Result == 0) PlaySoundEffect(10, 0, Settings.SoundOff);
  int answer = 0;
  for (int f = 0;; f++) {
    // If BeginFrame fails, the answer gathered so far is dropped and 0 is returned.
    if (!BeginFrame(0, 5)) return 0;
    CurrentFont = NormalFont;
    DrawSceneBackground();
    DrawBattleStatusTables(BattleState.PlayerSide == 1 ? 1 : 0);
    if (BattleState.Kind == 0) DrawRoundBox(BattleState.PlayerSide == 0 ? 5 : 645);
    EndFrame();
    // Any click or confirm key during the wait makes the result 1, though the wait still runs to
    // its end.
    if (WasMouseClicked(0, kClickOnce) || WasMouseClicked(1, kClickOnce) ||
        WasKeyPressed(kSlotSpace, kClickHeld) || WasKeyPressed(kSlotEnter, kClickHeld)) {
      PlaySoundEffect(32, 0, Settings.SoundOff);
      answer = 1;
    }
    bool over;
    // A count of -1 or -2 waits on scene effects, passing -2 or -3. Any other count is a frame
    // count, with at least one frame.
    if (count == -1) {
      over = IsSceneEffectWaitOver(-2);
    } else if (count == -2) {
      over = IsSceneEffectWaitOver(-3);
    } else {
      over = f + 1 >= std::max(count, 1);
    }
    if (over) break;
  }
  ClampBattleCamera();
  return QuitFlag ? 0 : answer;
}

namespace {

bool MessageDismissed() {
  return WasMouseClicked(0, kClickOnce) || WasMouseClicked(1, kClickOnce) ||
         WasKeyPressed(kSlotEnter, kClickHeld);
}

bool IsSoundEffectPlaying(int sound) {
  return sound > 0 && sound < kSoundEffectCount && SoundEffectLoaded[sound] == 1 &&
         IsSoundPlaying(SoundEffectHandles[sound]) == 1;
}

}  // namespace

void ShowBattleMessage(const char* text, int frames, int sound, int soundHolds) {
  if (text == nullptr) return;
  const bool hasSound = sound > 0 && sound < kSoundEffectCount;
  // A sound not yet loaded is loaded only for this message and unloaded again at the end.
  const bool loadedHere = hasSound && SoundEffectLoaded[sound] != 1;
  if (hasSound) {
    if (loadedHere) LoadSoundEffect(sound);
    Sleep(30);
    PlaySoundEffect(sound, 0, Settings.SoundOff);
  }
  const int bytes = static_cast<int>(std::strlen(text));
  // A frames value of -1 means four frames per byte, and at least 25.
  if (frames == -1) frames = std::max(25, 4 * bytes);
  frames = std::max(frames, 1);
  for (int n = 0;;) {
    if (!BeginFrame(0, 5)) break;
    CurrentFont = NormalFont;
    DrawSceneBackground();
    DrawBattleStatusTables(BattleState.PlayerSide == 1 ? 1 : 0);
    const int textWidth = MeasureTextWidth(text, bytes, NormalFont);
    // In manual battles the box slides within the field clip. In auto battles it sits still at y
    // 277 and is hidden for the last three frames.
    if (BattleState.Auto == 0) {
      SetClipArea(kFieldLeft, kFieldTop, kFieldLeft + kFieldWidth, kFieldTop + kFieldHeight);
      const int x = 400 - (textWidth + 30) / 2, y = SlidingBoxTop(n, frames);
      DrawWindowFrame(x, y, textWidth + 30, 45, -1);
      DrawColoredText(x + 15, y + 15, text, 255, 255, 255, NormalFont);
      SetClipArea(0, 0, kScreenWidth, kScreenHeight);
    } else if (n < frames - 3) {
      const int x = (770 - textWidth) / 2;
      DrawWindowFrame(x, 277, textWidth + 30, 45, -1);
      DrawColoredText(x + 15, 292, text, 255, 255, 255, NormalFont);
    }
    EndFrame();
    const bool holding = soundHolds == 1 && IsSoundEffectPlaying(sound);
    // Dismissing jumps to the last four frames, so the box still slides out. This is only allowed
    // when the sound does not hold the message.
    if (soundHolds == 0 && n < frames - 4 && MessageDismissed()) n = frames - 4;
    ClampBattleCamera();
    if (n + 1 >= frames) break;
    // While a holding sound plays, n stays at frames-5, so the closing frames only begin after the
    // sound ends.
    if (!(holding && n >= frames - 5)) n++;
  }
  // If loading failed, the sound is not marked loaded, so nothing is stopped or unloaded.
  if (hasSound && SoundEffectLoaded[sound] == 1) {
    if (IsSoundEffectPlaying(sound)) StopSoundPlayback(SoundEffectHandles[sound]);
    if (loadedHere) UnloadSoundEffect(sound);
  }
}

int BattleSpeechAnchor(int unit, int* x, int* y) {
  Effect* body = BattleUnitBody(unit);
  if (body == nullptr) return 0;
  const int mirrored = body->Mirror != 0;
  // While zoomed, ApplyBattleCamera stretches the field, so a fixed point left or right of centre
  // is used instead of the body's field position.
  if (BattleState.ZoomPercent < 100) {
    *x = mirrored ? 370 : 430;
    *y = 260;
  } else {
    *x = body->X + (mirrored ? 0 : 20);
    *y = body->Y + 5;
  }
  return 1;
}

void ShowBattleSpeech(int speakerUnit, int listenerUnit, const char* text, int speechFlag) {
  if (text == nullptr || BattleUnitBody(speakerUnit) == nullptr || QuitFlag) return;
  const int speaker = UnitCharacter(speakerUnit), listener = UnitCharacter(listenerUnit);
  // Step 0 runs the full easing with its own frames before the bubble appears.
  FocusCameraOnUnit(speakerUnit, 0, 0);
  for (int k = 0; k < kBattleSpeechFrames; k++) {
    if (!BeginFrame(0, 5)) break;
    CurrentFont = NormalFont;
    DrawSceneBackground();
    DrawBattleStatusTables(BattleState.PlayerSide == 1 ? 1 : 0);
    int x = 0, y = 0;
    // The body is looked up again each frame, and the bubble is skipped in frames where the
    // speaker has no body.
    if (Effect* body = BattleUnitBody(speakerUnit);
        body && BattleSpeechAnchor(speakerUnit, &x, &y)) {
      // The bubble style is 2, or 3 for a mirrored body. The value passed as k<3?k:3 grows over
      // the first three frames and then stays at 3.
      DrawBubbleText(speaker, listener, text, x, y, 2 + (body->Mirror != 0), speechFlag, 20,
                     k < 3 ? k : 3, "");
    }
    EndFrame();
    ClampBattleCamera();
    // The speech lasts up to kBattleSpeechFrames frames, and a click or Enter ends it early.
    if (MessageDismissed()) break;
  }
}
