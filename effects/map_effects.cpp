/*
 * Runs the per-frame routines that RegisterMapEffectRoutines binds, by id, to effect records in
 * the shared Effects pool. Most routines advance Timer only while HoldMark is not 1, spawn generic
 * sprites through StartSprite on chosen frames, and free their record by setting Id to 0. Placed
 * effects share one table-driven cycle: on frame 0 they load resources and note in a mask what
 * they loaded, then start their sprites, jump to kEndFrame and release only what the mask names.
 * Clouds, rift markers and drift motes draw from LookRand, while emblem and summon effects share
 * the MapDimmed flag.
 */
#include "effects/map_effects.h"

#include "effects/effect_layers.h"
#include "effects/generic_sprite.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/exploration_state.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"

namespace {

// The two blend values used here: kAdditive for glows and bright sprites, kSubtractive for shadows
// and dark wisps.
constexpr int kAdditive = 5;
constexpr int kSubtractive = 6;
constexpr int kEndFrame = 250;  // a placed effect ends once its timer reaches this
// Used with kRoomsAcross to turn a dungeon floor cell into pixels. For example, cell 30 is column
// 30 % 14 = 2 and row 30 / 14 = 2, which gives (448, 448).
constexpr int kRoomPixels = 224;
constexpr int kRoomsAcross = 14;
// Upper bound on the FaceIconImages index that UpdateMapIconFade accepts from Param1.
constexpr int kIconCount = 100;

// ---------------------------------------------------------------- clouds

constexpr int kNightFall = 10;  // TimeOfDay: the clouds start to dim
constexpr int kNight = 14;      // TimeOfDay: no clouds at all

// 0..n from the scenery's own source (LookRand).
int LookUpTo(int n) { return n <= 0 ? 0 : LookRand() % (n + 1); }

// This is true only on the strategy map background, so clouds on the title never take the
// depth-view path through UpdateAmbientCloud.
bool DepthViewOfMap() {
  return Settings.MapDepthView == 1 && BackgroundMode == kBackgroundStrategyMap;
}

// Param1 0 means a first placement anywhere: X from 0 to 799 and Y from -100 to 549. Any other
// value re-enters the cloud at the right edge with a random Y and Timer reset to 0. The function
// always ends with Param1 set to 1, meaning live.
void RenewCloud(Effect& e) {
  if (e.Param1 == 0) {
    e.X = LookRand() % 800;
    e.Y = LookRand() % 650 - 100;
  } else {
    e.X = 800;
    e.Y = LookRand() % 600;
    e.Timer = 0;
  }
  e.Image = LookRand() % 100 < 50 ? 10 : 9;
  int iw = 0, ih = 0;
  GetImageSize(EffectImages[e.Image], &iw, &ih);
  // The size factor runs from 125 to 225 percent of the image. For example, a 100-pixel-wide image
  // with k 150 gets ScaleX 150, and ScaleY then gets a further 105 to 155 percent.
  const int k = LookRand() % 101 + 125;
  e.ScaleX = iw * k / 100;
  e.ScaleY = ih * k / 100;
  e.ScaleY = e.ScaleY * (LookRand() % 51 + 105) / 100;
  // A value from 0 to 1999 divided by 1000 gives 0 or 1, so each mirroring is about equally
  // likely.
  e.Mirror = (LookRand() % 2000) / 1000;
  e.VelocityX = LookRand() % 5 + 1;
  e.Alpha = 0;
  // Param2 is the alpha the fade-in climbs toward, from 80 to 120. Param3 is the shadow's drop
  // below the cloud, 50 to 80 percent of ScaleY.
  e.Param2 = LookRand() % 41 + 80;
  e.Param1 = 1;
  e.Param3 = e.ScaleY * (LookRand() % 31 + 50) / 100;
}

// ---------------------------------------------------------------- placed effects

// What a placed effect loads on its frame 0 and releases at its end.
struct EffectLoads {
  // Only sounds[0] is filled by the table. It is also the sound that UpdatePlacedMapEffect stops
  // and that the chime waits on.
  int sounds[2];
  int soundCount;
  // Three slots, so that LoadsOf can append effect 126's emblem after its one table image.
  int images[3];
  int imageCount;
};

struct PlacedKind {
  int id;
  EffectLoads loads;  // 126 adds its emblem image
  int jump;           // the frame its timer jumps to the end
  // Called once, on frame 0, with the position mode that PlaceMapEffect returned, and only when
  // that mode is not -1.
  void (*start)(Effect& e, int mode);
};

// Bits of the record's loaded-mask: sounds first, then images, in the order
// of EffectLoads. Only what was not loaded before the effect started is set.
int32_t& LoadedMask(Effect& e) { return e.Reserved37[0]; }

// Takes a record through AllocateEffect(0) and fills it as a sprite with Id 1 and additive blend.
// Param2 also gets the alpha. It returns nullptr when the pool is full, so every caller must check
// before touching the result.
Effect* StartSprite(int layer, int timer, int duration, int x, int y, int mode, int image,
                    int alpha, int tint, int scaleX, int scaleRate) {
  const int i = AllocateEffect(0);
  if (i == kNoEffect) return nullptr;
  Effect& s = Effects[i];
  s.Id = 1;
  s.Layer = layer;
  s.Timer = timer;
  s.Duration = duration;
  s.X = x;
  s.Y = y;
  s.PositionMode = mode;
  s.Image = image;
  s.Blend = kAdditive;
  s.Alpha = alpha;
  s.Param2 = alpha;
  s.Tint = tint;
  s.ScaleX = scaleX;
  s.ScaleRate = scaleRate;
  return &s;
}

// A dungeon effect's sprite: layer 0, screen position, no battle context.
Effect* StartDungeonSprite(const Effect& e, int timer, int duration, int image, int alpha, int tint,
                           int scaleX, int scaleRate) {
  // Fixed to layer 0, position mode 0 and the parent's X and Y, with UnitFree set.
  Effect* s = StartSprite(0, timer, duration, e.X, e.Y, 0, image, alpha, tint, scaleX, scaleRate);
  if (s != nullptr) s->UnitFree = 1;
  return s;
}

// Six rings are staggered one frame apart through timers 0 to -5. Ten sparks follow at angles 0,
// 36 and so on up to 324, and then the emblem itself in the tint that MapEmblemOf gives for art
// Param1.
void StartEmblem(Effect& e, int mode) {
  int emblem = 0, tint = 0;
  MapEmblemOf(e.Param1, &emblem, &tint);
  for (int i = 0; i <= 5; i++) {
    StartSprite(3, -i, 8, e.X, e.Y, mode, 74, 150, tint, 30 + RollRandom(5), 30);
  }
  for (int i = 0; i <= 9; i++) {
    Effect* s = StartSprite(2, -RollRandom(3), 8, e.X, e.Y, mode, 4 + RollRandom(3), 250, tint,
                            60 + StdRand() % 21, 0);
    if (s == nullptr) continue;
    s->Angle = i * 36;
    s->Param3 = 1;
    s->StartFade = 2;
    s->EndFade = 11;
  }
  StartSprite(3, 0, 12, e.X, e.Y, mode, emblem, 240, tint, 100, 0);
}

// Matches the tints that MapEmblemOf gives arts 121 to 124; any other art gets 0.
int BurstTintOf(int art) {
  switch (art) {
    case 121:
      return 5;
    case 122:
      return 15;
    case 123:
      return 10;
    case 124:
      return 20;
    default:
      return 0;
  }
}

// A flash carrying sound 78 as its StartSound, with twelve rays at 30-degree steps around it.
void StartBurst(Effect& e, int mode) {
  const int tint = BurstTintOf(e.Param1);
  Effect* burst = StartSprite(3, 0, 10, e.X, e.Y, mode, 137, 150, tint, 30, 10);
  if (burst != nullptr) burst->StartSound = 78;
  for (int i = 0; i <= 11; i++) {
    Effect* s = StartSprite(2, 0, 10, e.X, e.Y, mode, 3 + RollRandom(5), 160, tint, 5, 5);
    if (s == nullptr) continue;
    s->Angle = i * 30;
    s->ScaleY = 15;
    s->ScaleCurve = 13;
    s->Param3 = 1;
    s->EndFade = 11;
  }
}

// Four sprites one frame apart; only the first carries sound 53, so the sound plays once. A flash
// of image 0 closes the effect.
void StartStarTrap(Effect& e, int) {
  for (int i = 0; i <= 3; i++) {
    Effect* s = StartDungeonSprite(e, -i, 8, 81, 150, 0, 30 + RollRandom(20), 70);
    if (s == nullptr) continue;
    s->Angle = RollRandom(360);
    if (i == 0) s->StartSound = 53;
  }
  StartDungeonSprite(e, 0, 10, 0, 120, 0, 30, 50);
}

// The first flame starts at timer 0 with sound 73, and the others may start a little later.
void StartFlameTrap(Effect& e, int) {
  for (int i = 0; i < 6; i++) {
    const int duration = 8 + RollRandom(4);
    const int timer = i == 0 ? 0 : -RollRandom(2);
    Effect* s = StartDungeonSprite(e, timer, duration, 71, 120, 0, 10 + RollRandom(20), 30);
    if (s == nullptr) continue;
    // Scattered around the trap's point in steps of 5 pixels.
    s->X = e.X + 5 * RollRandom(10) - 25;
    s->Y = e.Y + 5 * RollRandom(10) - 25;
    s->AltImage1 = 72;
    if (i == 0) s->StartSound = 73;
  }
  StartDungeonSprite(e, 0, 10, 0, 120, 5, 30, 50);
}

// 130 and 131: four rings and a flash, larger and tinted apart for the party.
void StartRings(Effect& e, int sound, int ringRate, int ringTint, int flashScale, int flashRate,
                int flashTint) {
  // Param1 1 marks the party. The rings then roll larger scales, and the callers pass different
  // rates and tints.
  const bool party = e.Param1 == 1;
  for (int i = 0; i <= 3; i++) {
    const int scale = party ? 30 + RollRandom(20) : 10 + RollRandom(10);
    Effect* s = StartDungeonSprite(e, -i, 8, 74, 100, ringTint, scale, ringRate);
    if (s == nullptr) continue;
    s->Angle = RollRandom(360);
    if (i == 0) s->StartSound = sound;
  }
  StartDungeonSprite(e, 0, 10, 0, 120, flashTint, flashScale, flashRate);
}

void StartRingTrap(Effect& e, int) {
  const bool party = e.Param1 == 1;
  StartRings(e, 63, 70, party ? 60 : 10, 30, party ? 50 : 30, party ? 60 : 10);
}

void StartDrainTrap(Effect& e, int) {
  const bool party = e.Param1 == 1;
  StartRings(e, 110, party ? 100 : 50, party ? 30 : 20, party ? 50 : 30, party ? 50 : 30,
             party ? 30 : 20);
}

// Five pulses five frames apart, at timers 0, -5 and so on down to -20. Param2 is set to 50 here,
// replacing the 200 that StartSprite copied from alpha.
void StartAlarm(Effect& e, int) {
  for (int i = 0; i <= 4; i++) {
    Effect* s = StartDungeonSprite(e, -5 * i, 12, 111, 200, 5, 30, 50);
    if (s == nullptr) continue;
    s->Param2 = 50;
    if (i == 0) s->StartSound = 203;
  }
}

void StartWarpFlash(Effect& e, int) {
  Effect* s = StartDungeonSprite(e, 0, 35, 137, 250, 0, 30, 150);
  if (s == nullptr) return;
  // The flash is moved from layer 0 to layer 4 after StartDungeonSprite placed it.
  s->Layer = 4;
  s->StartSound = 110;
}

// Index into FaceIconImages for the summon's icon; 0 for arts not listed.
int IconOfArt(int art) {
  switch (art) {
    case 146:
      return 25;
    case 147:
    case 171:
      return 6;
    case 172:
      return 50;
    default:
      return 0;
  }
}

// Dims the map until UpdatePlacedMapEffect sees no emblem or summon record left. It starts a glow
// beneath the division, a second sprite three frames later, and a face-icon record.
void StartSummon(Effect& e, int mode) {
  MapDimmed = 1;
  Effect* glow = StartSprite(2, 0, 20, e.X, e.Y + 32, mode, 169, 240, 25, 80, 0);
  if (glow != nullptr) {
    glow->DrawKind = 2;
    glow->ScaleY = 20;
    glow->StartFade = 6;
    glow->StartSound = 69;
  }
  StartSprite(2, -3, 10, e.X, e.Y + 22, mode, 1, 240, 25, 10, 15);
  // The icon is its own record with id 153. It waits five frames through Timer -5, then fades over
  // 23 frames in UpdateMapIconFade.
  const int i = AllocateEffect(0);
  if (i == kNoEffect) return;
  Effect& icon = Effects[i];
  icon.Id = kMapIconFadeEffectId;
  icon.Layer = 0;
  icon.Timer = -5;
  icon.Duration = 23;
  icon.X = e.X + 3;
  icon.Y = e.Y + 12;
  icon.PositionMode = mode;
  icon.ScaleX = 100;
  icon.Blend = 4;
  icon.Alpha = 255;
  icon.Tint = 21;
  icon.Param1 = IconOfArt(e.Param1);
  icon.UnitFree = 1;
}

// Called on each of frames 0 to 11, adding eight sparks a frame below the point.
void StartSummonSparks(Effect& e, int mode) {
  for (int n = 0; n < 8; n++) {
    const int scale = 50 + RollRandom(50);
    Effect* s = StartSprite(2, -RollRandom(5) - 3, 10, e.X + RollRandom(48) - 24,
                            e.Y + RollRandom(4) + 35, mode, 121, 160, 25, scale, 10);
    if (s == nullptr) continue;
    s->StartFade = 2;
    s->EndFade = 1;
    // Larger sparks rise faster. For example, scale 75 gives a speed of at least 75 / 5 + 2 = 17
    // pixels a frame upward.
    s->VelocityY = -RollRandom(4) - scale / 5 - 2;
  }
}

void StartChime(Effect&, int) { PlaySoundEffect(65, 0, Settings.SoundOff); }

void StartEmblemWithSound(Effect& e, int mode) {
  PlaySoundEffect(78, 0, Settings.SoundOff);
  MapDimmed = 1;
  StartEmblem(e, mode);
}

// One row per placed id. RegisterMapEffectRoutines walks this table, so a row here both registers
// the id and defines its loads, end frame and sprite starter. For example, burst has jump 20: its
// Timer jumps to 250 on its frame 20 and it ends in that same update.
const PlacedKind kPlacedKinds[] = {
    {kMapChimeEffectId, {{65}, 1, {}, 0}, 15, StartChime},
    {kMapEmblemEffectId, {{78}, 1, {74}, 1}, 15, StartEmblemWithSound},
    {kMapBurstEffectId, {{78}, 1, {137}, 1}, 20, StartBurst},
    {kStarTrapEffectId, {{53}, 1, {81}, 1}, 10, StartStarTrap},
    {kFlameTrapEffectId, {{73}, 1, {71, 72}, 2}, 25, StartFlameTrap},
    {kRingTrapEffectId, {{63}, 1, {74}, 1}, 15, StartRingTrap},
    {kDrainTrapEffectId, {{110}, 1, {74}, 1}, 20, StartDrainTrap},
    {kMapSummonEffectId, {{69}, 1, {121, 169}, 2}, 28, StartSummon},
    {kAlarmEffectId, {{203}, 1, {111}, 1}, 40, StartAlarm},
    {kWarpFlashEffectId, {{110}, 1, {137}, 1}, 40, StartWarpFlash},
};

// Linear search over the table; it returns nullptr for an id not in it.
const PlacedKind* PlacedKindOf(int id) {
  for (const PlacedKind& k : kPlacedKinds) {
    if (k.id == id) return &k;
  }
  return nullptr;
}

// Returns a copy of the table's loads. For 126 it appends the emblem of art Param1, so start and
// end both compute the same list as long as Param1 does not change.
EffectLoads LoadsOf(const Effect& e, const PlacedKind& kind) {
  EffectLoads loads = kind.loads;
  if (e.Id == kMapEmblemEffectId) {
    int emblem = 0, tint = 0;
    MapEmblemOf(e.Param1, &emblem, &tint);
    loads.images[loads.imageCount++] = emblem;
  }
  return loads;
}

// Loads only what is in range and not already loaded. Bit i stands for sound i and bit 2 + i for
// image i. For example, an emblem whose sound 78 is already loaded, but whose images 74 and 309
// are not, stores mask 4 + 8 = 12.
void LoadEffectNeeds(Effect& e, const EffectLoads& loads) {
  int32_t mask = 0;
  for (int i = 0; i < loads.soundCount; i++) {
    const int n = loads.sounds[i];
    if (n >= 0 && n < kSoundEffectCount && SoundEffectLoaded[n] != 1) {
      LoadSoundEffect(n);
      mask |= 1 << i;
    }
  }
  for (int i = 0; i < loads.imageCount; i++) {
    const int n = loads.images[i];
    if (n >= 0 && n < kEffectImageCount && EffectImageLoaded[n] != 1) {
      LoadEffectImage(n);
      mask |= 1 << (2 + i);
    }
  }
  LoadedMask(e) = mask;
}

// Unloads only the resources this record loaded, so those another record loaded earlier stay. The
// mask is cleared afterward.
void ReleaseEffectNeeds(Effect& e, const EffectLoads& loads) {
  const int32_t mask = LoadedMask(e);
  for (int i = 0; i < loads.soundCount; i++) {
    if ((mask & (1 << i)) != 0) UnloadSoundEffect(loads.sounds[i]);
  }
  for (int i = 0; i < loads.imageCount; i++) {
    if ((mask & (1 << (2 + i))) != 0) UnloadEffectImage(loads.images[i]);
  }
  LoadedMask(e) = 0;
}

// Does nothing for an index out of range or a sound not loaded, so it never reads an unfilled
// handle.
void StopSound(int n) {
  if (n < 0 || n >= kSoundEffectCount || SoundEffectLoaded[n] != 1) return;
  const int handle = SoundEffectHandles[n];
  if (IsSoundPlaying(handle) == 1) StopSoundPlayback(handle);
}

bool IsSoundEffectPlaying(int n) {
  return n >= 0 && n < kSoundEffectCount && SoundEffectLoaded[n] == 1 &&
         IsSoundPlaying(SoundEffectHandles[n]) == 1;
}

// 1 while a record other than the one given dims the map.
bool OtherDimmingEffect(const Effect& self) {
  // The caller has already set its own Id to 0, and the address check also skips the record
  // itself.
  for (int i = 0; i < kEffectCount; i++) {
    const Effect& e = Effects[i];
    if (&e == &self) continue;
    if (e.Id == kMapEmblemEffectId || e.Id == kMapSummonEffectId) return true;
  }
  return false;
}

constexpr int kChimeWaitFrames = 75;  // 3 seconds of frames for effect 125's sound

// ---------------------------------------------------------------- rifts

bool IsMapCellIndex(int cell) { return cell >= 0 && cell < kMapCellCount; }

// The map point of a cell in map pixels, as the sprites of 202 and 203 take it.
void RiftPoint(Effect& e) {
  // ActingUnit holds a map cell index here. Callers check it with IsMapCellIndex before calling,
  // and the formula matches PlaceMapEffect's strategy-map branch.
  const int cell = e.ActingUnit;
  if (Settings.MapDepthView == 1) {
    ProjectDepthCell(cell);
    e.X = DepthCellX + MapScrollX + 5;
    e.Y = DepthCellY + MapScrollY - 15;
  } else {
    e.X = MapCells[cell].X - 4;
    e.Y = MapCells[cell].Y - 4;
  }
}

// Layer 2 and position mode 1, meaning map pixels. Blend and Param2 are set apart from alpha,
// unlike in StartSprite.
Effect* StartRiftSprite(const Effect& e, int timer, int duration, int image, int blend, int alpha,
                        int plainAlpha, int tint, int scaleX, int scaleRate) {
  Effect* s = StartSprite(2, timer, duration, e.X, e.Y, 1, image, alpha, tint, scaleX, scaleRate);
  if (s == nullptr) return nullptr;
  s->Blend = blend;
  s->Param2 = plainAlpha;
  return s;
}

// ---------------------------------------------------------------- party cry

constexpr int kCrySounds[] = {114, 115, 116, 117};

}  // namespace

// ================================================================ clouds

namespace {

// A cloud's frame over a map seen in depth or not.
void MoveAndDrawCloud(Effect& e, bool depthView) {
  // At night the cloud neither moves nor draws nor renews, so it holds its place until the time
  // comes back below 14.
  const int time = ScenarioState.TimeOfDay;
  if (time >= kNight) return;
  // Param1 0 is a fresh record and 2 a cloud that left the screen; both are re-rolled before
  // drawing.
  if (e.Param1 == 0 || e.Param1 == 2) RenewCloud(e);
  // Fades in by 20 a frame while Timer is 0, so the alpha can end up to 19 above Param2.
  if (e.Timer == 0 && e.Alpha < e.Param2) e.Alpha += 20;
  if (e.PositionMode == kCloudOverMap) {
    // At times 0 to 3 the alpha is rebuilt as a quarter step of EndFade per hour: time 0 gives 25
    // percent and time 3 gives 100 percent. During times 10 to 13 the alpha is halved each frame,
    // and at time 10 the value before halving is kept in EndFade.
    if (time >= 0 && time <= 3) {
      e.Alpha = e.EndFade * 25 * (time + 1) / 100;
    } else if (time >= kNightFall && time <= 13) {
      if (time == kNightFall) e.EndFade = e.Alpha;
      e.Alpha = e.Alpha / 2;
    }
  }
  const int image = EffectImages[e.Image];
  const bool depth = depthView && MapViewMode == 0;
  // The shadow is drawn at half alpha, offset by a fifth of the width and by Param3 down. Title
  // clouds have no shadow, and in the map's depth view a shadow that would sit above y 60 is
  // skipped.
  if (e.PositionMode != kCloudOnTitle && !(depth && e.Y + e.Param3 < 60)) {
    DrawImageStretched(kSubtractive, e.X + e.ScaleX / 5, e.Y + e.Param3, e.Alpha * 50 / 100, image,
                       e.Mirror, e.ScaleX, e.ScaleY, 1);
  }
  int a = e.Alpha;
  // In depth view, clouds near the top are thinned, never below 30. For example, Y 100 and ScaleY
  // 120 give a top of 40, so a is 100 - 25 = 75, then halved to 37.
  if (depthView && e.PositionMode == kCloudOverMap) {
    const int top = e.Y - e.ScaleY / 2;
    if (top < 160) a -= e.Y / 4;
    if (top <= 40) a = a / 2;
    if (a < 30) a = 30;
  }
  DrawImageStretched(kAdditive, e.X, e.Y, a, image, e.Mirror, e.ScaleX, e.ScaleY, 1);
  e.X -= e.VelocityX;
  // Leaving any edge of the 800 by 600 screen marks the cloud for renewal on its next frame.
  if (e.X <= -e.ScaleX || e.Y <= -e.ScaleY || e.X >= 800 || e.Y >= 600) e.Param1 = 2;
  // A Timer from 1 to 9 fades the cloud by a fifth each frame and counts up. It stops at 10.
  if (e.Timer >= 1 && e.Timer < 10) {
    e.Alpha = e.Alpha * 80 / 100;
    e.Timer++;
  }
}

void MakeCloud(Effect& e, int positionMode) {
  e.Id = kCloudEffectId;
  // Param1 is not set here, so on the first frame a record with Param1 0 renews itself at a random
  // place.
  e.Layer = 2;
  e.PositionMode = positionMode;
  // Clouds live until the pool is cleared: no wait may hang on them.
  e.WaitClass = 1;
  e.UnitFree = 1;
}

}  // namespace

void UpdateAmbientCloud(Effect& e) { MoveAndDrawCloud(e, DepthViewOfMap()); }

// Stops at the first full pool, so it may start fewer than kAmbientCloudCount clouds.
int StartAmbientClouds(int positionMode) {
  int started = 0;
  for (int n = 0; n < kAmbientCloudCount; n++) {
    const int i = AllocateEffect(0);
    if (i == kNoEffect) break;
    MakeCloud(Effects[i], positionMode);
    started++;
  }
  return started;
}

// The caller's clip area is saved and restored around the keep-only drawing, which is done over
// the whole screen at full brightness.
void KeepTitleCloudsFadingIn() {
  if (ScenarioState.TimeOfDay >= kNight) return;
  int clip[4];
  GetClipArea(&clip[0], &clip[1], &clip[2], &clip[3]);
  ResetClipArea();
  SetKeepOnlyDrawing(1);
  SetDrawBrightness(255, 255, 255);
  // Only title clouds that are live (Param1 1) and fading in (Timer 0) are foreseen.
  for (const Effect& e : Effects) {
    if (e.Id != kCloudEffectId || e.PositionMode != kCloudOnTitle || e.Param1 != 1 || e.Timer != 0)
      continue;
    // Each next frame: the strength up a step, drawn where the last one left it.
    int x = e.X;
    // Mirrors MoveAndDrawCloud's steps: the alpha goes up by 20, then a draw at the current x,
    // then x moves left by VelocityX. For example, alpha 0, Param2 90, X 500 and VelocityX 3 draw
    // at alpha 20 to 100 and x 500, 497, 494, 491 and 488.
    for (int alpha = e.Alpha; alpha < e.Param2 && x > -e.ScaleX; x -= e.VelocityX) {
      alpha += 20;
      DrawImageStretched(kAdditive, x, e.Y, alpha, EffectImages[e.Image], e.Mirror, e.ScaleX,
                         e.ScaleY, 1);
    }
  }
  SetKeepOnlyDrawing(0);
  SetClipArea(clip[0], clip[1], clip[2], clip[3]);
}

// Calls must run n = 0, 1, 2 and so on in order, because each call starts the look source where
// the previous call left it.
void KeepMapCloudAhead(int n) {
  static uint32_t ahead = 0;  // the looks' state at cloud n
  // The world view draws no clouds.
  if (n < 0 || n >= kAmbientCloudCount || MapViewMode == 1) return;
  const uint32_t look = GetLookRandState();
  // Cloud 0 starts from the live source, so the chain begins from the state the real clouds will
  // draw from.
  if (n == 0) ahead = look;
  SetLookRandState(ahead);
  // A record on the stack, so foreseeing takes no slot in the pool. With Param1 0 it renews on its
  // first frame, consuming LookRand as a new cloud would.
  Effect e{};  // as AllocateEffect clears it
  MakeCloud(e, kCloudOverMap);
  // Over the whole screen, as the map draws its clouds.
  int clip[4];
  GetClipArea(&clip[0], &clip[1], &clip[2], &clip[3]);
  ResetClipArea();
  SetKeepOnlyDrawing(1);
  SetDrawBrightness(255, 255, 255);
  // Uses the setting alone for depth view, with no background check.
  MoveAndDrawCloud(e, Settings.MapDepthView == 1);
  SetDrawBrightness(255, 255, 255);
  SetKeepOnlyDrawing(0);
  SetClipArea(clip[0], clip[1], clip[2], clip[3]);
  // Keeps the state after cloud n for the next call, then puts the live source back untouched.
  ahead = GetLookRandState();
  SetLookRandState(look);
}

// ================================================================ placed effects

int PlaceMapEffect(Effect& e) {
  // On the strategy map, TargetUnit must be a valid division. The map is centred on its cell, and
  // X and Y are set in map pixels.
  if (BackgroundMode == kBackgroundStrategyMap) {
    if (!IsDivisionId(e.TargetUnit)) return -1;
    const int cell = Divisions[e.TargetUnit].Cell;
    if (!IsMapCellIndex(cell)) return -1;
    CenterMapOnCell(cell);
    if (Settings.MapDepthView == 1) {
      ProjectDepthCell(cell);
      e.X = DepthCellX + MapScrollX + 5;
      e.Y = DepthCellY + MapScrollY - 15;
    } else {
      e.X = MapCells[cell].X - 4;
      e.Y = MapCells[cell].Y - 4;
    }
    return 1;
  }
  if (BackgroundMode == kBackgroundDungeon) {
    const int division = ExplorationState[kExplorationExploringDivision];
    if (!IsDivisionId(division)) return -1;
    const int c = Divisions[division].FloorCell;
    // A FloorCell of -1 keeps the record's own X and Y as the dungeon position.
    if (c != -1) {
      e.X = c % kRoomsAcross * kRoomPixels;
      e.Y = c / kRoomsAcross * kRoomPixels;
    }
    // Turns dungeon pixels into screen pixels. For example, cell 30 with camera (300, 200) in flat
    // view gives X 448 - 300 + 96 = 244 and Y 448 - 200 + 74 = 322.
    e.X = e.X - DungeonCamera[0] + 96;
    e.Y = e.Y - DungeonCamera[1] + (Settings.MapDepthView == 1 ? -106 : 74);
    return 0;
  }
  return 0;
}

void MapEmblemOf(int art, int* image, int* tint) {
  struct Emblem {
    int art, image, tint;
  };
  static const Emblem kEmblems[] = {{120, 309, 11}, {121, 300, 5},  {122, 301, 15}, {123, 302, 10},
                                    {124, 304, 20}, {156, 303, 17}, {157, 307, 0},  {158, 308, 2},
                                    {159, 305, 65}, {160, 306, 63}};
  *image = 0;
  *tint = 0;
  // Starts from image 0 and tint 0, so an art not in the table gets zeros; a later match would
  // override an earlier one.
  for (const Emblem& m : kEmblems) {
    if (m.art == art) {
      *image = m.image;
      *tint = m.tint;
    }
  }
}

// Frees at once a record whose id has no table row.
void UpdatePlacedMapEffect(Effect& e) {
  const PlacedKind* kind = PlacedKindOf(e.Id);
  if (kind == nullptr) {
    e.Id = 0;
    return;
  }
  const bool held = e.HoldMark == 1;
  int mode = 0;
  // Summons are re-placed every frame, before the frame-0 check, so their sparks follow the
  // division and the map scroll. Other kinds are placed once, on frame 0.
  if (e.Id == kMapSummonEffectId) mode = PlaceMapEffect(e);
  // Resources load on frame 0 even when placement fails with -1; the sprites are then skipped, but
  // the end still releases the resources.
  if (e.Timer == 0 && !held) {
    LoadEffectNeeds(e, LoadsOf(e, *kind));
    if (e.Id != kMapSummonEffectId) mode = PlaceMapEffect(e);
    if (mode >= 0) kind->start(e, mode);
  }
  // Sparks are added on frames 0 to 11, only while placement succeeds.
  if (e.Id == kMapSummonEffectId && e.Timer >= 0 && e.Timer <= 11 && !held && mode >= 0) {
    StartSummonSparks(e, mode);
  }
  // The jump is checked before the increment, so on its jump frame the Timer becomes 251 and the
  // effect ends that same update.
  if (e.Timer == kind->jump) e.Timer = kEndFrame;
  if (!held) e.Timer++;
  if (e.Timer < kEndFrame) return;
  const int sound = kind->loads.sounds[0];
  // The chime lingers while sound 65 still plays, for at most 75 frames past kEndFrame, which
  // bounds the wait.
  if (e.Id == kMapChimeEffectId && IsSoundEffectPlaying(sound) &&
      e.Timer - kEndFrame <= kChimeWaitFrames) {
    return;  // waits frame by frame for its sound
  }
  // The id and loads are taken before Id is cleared, because LoadsOf checks Id to append the
  // emblem of 126.
  const int id = e.Id;
  const EffectLoads loads = LoadsOf(e, *kind);
  e.Id = 0;
  StopSound(sound);
  ReleaseEffectNeeds(e, loads);
  // MapDimmed is cleared only when no other emblem or summon record remains.
  if ((id == kMapEmblemEffectId || id == kMapSummonEffectId) && !OtherDimmingEffect(e)) {
    MapDimmed = 0;
  }
}

// Draws nothing during the delay of a negative Timer, while held, or with an icon index outside 0
// to 99.
void UpdateMapIconFade(Effect& e) {
  const bool held = e.HoldMark == 1;
  if (e.Timer >= 0 && !held && e.Param1 >= 0 && e.Param1 < kIconCount) {
    int x = e.X, y = e.Y;
    // Position mode 1 holds map pixels, so the scroll is subtracted to get screen pixels.
    if (e.PositionMode == 1) {
      x -= MapScrollX;
      y -= MapScrollY;
    }
    const int t = e.Timer, d = e.Duration;
    int alpha = e.Alpha;
    // The first and last three frames ramp the alpha. For example, with Alpha 255 and Duration 23,
    // frames 0 and 22 draw at 42, frames 1 and 21 at 63, and frames 2 and 20 at 127.
    if (t == 0 || t == d - 1) {
      alpha = e.Alpha / 6;
    } else if (t == 1 || t == d - 2) {
      alpha = e.Alpha / 4;
    } else if (t == 2 || t == d - 3) {
      alpha = e.Alpha / 2;
    }
    SetEffectTint(e.Tint);
    // ScaleX / 100 is integer division, so ScaleX 100 draws at scale 1.
    DrawImageRotated(e.Blend, x, y, alpha, FaceIconImages[e.Param1], 0, 0, e.ScaleX / 100);
    SetDrawBrightness(255, 255, 255);
  }
  if (!held) e.Timer++;
  // The record ends once Timer reaches Duration.
  if (e.Timer >= e.Duration) e.Id = 0;
}

// ================================================================ rifts

void UpdateMapRiftFlash(Effect& e) {
  // ActingUnit holds the cell; an invalid cell frees the record at once.
  const bool held = e.HoldMark == 1;
  if (!IsMapCellIndex(e.ActingUnit)) {
    e.Id = 0;
    return;
  }
  // The map is centred on the cell and the point re-derived every frame, so sprites started later
  // still land on the cell.
  CenterMapOnCell(e.ActingUnit);
  RiftPoint(e);
  if (e.Timer == 0 && !held) {
    // Both sounds are loaded on frame 0 and unloaded at the end, without a mask.
    for (int n : {103, 118}) LoadSoundEffect(n);
    Effect* flash = StartRiftSprite(e, 0, 20, 0, kAdditive, 220, 220, 25, 20, 50);
    if (flash != nullptr) flash->StartSound = 118;
    // Twelve rays about 30 degrees apart, each jittered by up to 10 degrees, with start delays of
    // 0 to 3 frames.
    for (int i = 0; i <= 11; i++) {
      const int timer = -(StdRand() % 4);
      const int image = 3 + StdRand() % 5;
      const int angle = i * 30 + StdRand() % 21 - 10;
      const int scale = 100 + StdRand() % 31;
      Effect* s = StartRiftSprite(e, timer, 8, image, kAdditive, 220, 220, 25, scale, 0);
      if (s == nullptr) continue;
      s->Angle = angle;
      s->ScaleCurve = 3;
      s->EndFade = 11;
    }
  }
  // On frame 15, thirty dark wisps start one frame apart; only the first plays sound 103.
  if (e.Timer == 15 && !held) {
    for (int i = 0; i <= 29; i++) {
      Effect* s = StartRiftSprite(e, -i, 8, 12, kSubtractive, 50, 10, 28, 50, 100);
      if (s == nullptr) continue;
      s->WaitClass = 1;
      s->Angle = RollRandom(360);
      s->Param1 = RollRandom(20);
      if (i == 0) s->StartSound = 103;
    }
  }
  // Frame 40 jumps to the end, so the flash spans frames 0 to 40.
  if (e.Timer == 40 && !held) e.Timer = kEndFrame;
  if (!held) e.Timer++;
  if (e.Timer >= kEndFrame) {
    e.Id = 0;
    for (int n : {103, 118}) UnloadSoundEffect(n);
  }
}

// The record is never freed here; it lives until the pool is cleared.
void UpdateMapRiftMarker(Effect& e) {
  // A marker lives until the pool is cleared: no wait may hang on it.
  e.WaitClass = 1;
  if (!IsMapCellIndex(e.ActingUnit)) return;
  RiftPoint(e);
  // Every frame with a non-negative Timer spawns a dark and a bright sprite that each last one
  // frame. Their size, angle and Param1 are jittered from LookRand, so the marker flickers.
  if (e.Timer >= 0) {
    Effect* dark = StartRiftSprite(e, 0, 1, 12, kSubtractive, 250, 50, 28, 0, 0);
    if (dark != nullptr) {
      dark->X = e.X - 4;
      dark->Y = e.Y - 4;
      // The base size comes from StartMapAmbientEffects: 100 for dungeon 6 and 60 for the other
      // rift bases.
      dark->ScaleX = e.ScaleX + LookUpTo(20);
      dark->WaitClass = 1;
      dark->EndFade = 99;
      dark->Angle = LookUpTo(360);
      dark->Param1 = LookUpTo(5);
    }
    Effect* bright = StartRiftSprite(e, 0, 1, 12, kAdditive, 240, 240, 25, 0, 0);
    if (bright != nullptr) {
      bright->X = e.X - 4;
      bright->Y = e.Y - 4;
      bright->ScaleX = e.ScaleX + LookUpTo(20);
      bright->WaitClass = 1;
      bright->EndFade = 99;
      bright->Angle = LookUpTo(360);
      bright->Param1 = LookUpTo(5);
    }
  }
  if (e.Timer < 0 && e.HoldMark != 1) e.Timer++;
}

// ================================================================ dungeon

int PartyCrySound(int nature, int gender) {
  // Nature 0 splits by gender: 1 gives 115 and any other value 114. Natures 1 and 2 have one sound
  // each, and any other nature gets 0, which means no cry.
  switch (nature) {
    case 0:
      return gender == 1 ? 115 : 114;
    case 1:
      return 116;
    case 2:
      return 117;
    default:
      return 0;
  }
}

// On frame 0 all four cry sounds are loaded if needed, with mask bits 0 to 3, and every valid
// member's cry plays at once.
void UpdatePartyCry(Effect& e) {
  const bool held = e.HoldMark == 1;
  if (e.Timer == 0 && !held) {
    int32_t mask = 0;
    for (int i = 0; i < 4; i++) {
      if (SoundEffectLoaded[kCrySounds[i]] != 1) {
        LoadSoundEffect(kCrySounds[i]);
        mask |= 1 << i;
      }
    }
    LoadedMask(e) = mask;
    const int division = ExplorationState[kExplorationExploringDivision];
    if (IsDivisionId(division)) {
      for (int slot = 0; slot < kDivisionMembers; slot++) {
        const int m = Divisions[division].Members[slot];
        if (!IsCharacterId(m)) continue;
        const int sound = PartyCrySound(CharacterProfiles[m].Nature, CharacterProfiles[m].Gender);
        if (sound != 0) PlaySoundEffect(sound, 0, Settings.SoundOff);
      }
    }
  }
  if (e.Timer == 20) e.Timer = kEndFrame;
  if (!held) e.Timer++;
  if (e.Timer < kEndFrame) return;
  e.Id = 0;
  const int32_t mask = LoadedMask(e);
  // Every cry sound is stopped, but only those this record loaded are unloaded.
  for (int i = 0; i < 4; i++) {
    StopSound(kCrySounds[i]);
    if ((mask & (1 << i)) != 0) UnloadSoundEffect(kCrySounds[i]);
  }
  LoadedMask(e) = 0;
}

// A mote drifts diagonally up and to the left and re-enters from the bottom or right edge after
// leaving.
void UpdateDungeonDrift(Effect& e) {
  const bool held = e.HoldMark == 1;
  // Motes live until the pool is cleared: no wait may hang on them.
  e.WaitClass = 1;
  if (e.Timer == 0 && !held) {
    // A record still at the origin gets a random start; a re-entered mote keeps the edge spot that
    // was set for it.
    if (e.X == 0 && e.Y == 0) {
      e.X = LookUpTo(800);
      e.Y = LookUpTo(600);
    }
    e.Alpha = 150 + LookUpTo(50);
    e.ScaleX = 200 + LookUpTo(200);
    e.Angle = LookUpTo(360);
    const int r = LookUpTo(2);
    // The same speed from 1 to 3 on both axes, so the path is diagonal.
    e.VelocityX = -(r + 1);
    e.VelocityY = -(r + 1);
  }
  if (e.Timer >= 0) {
    // Fades in over frames 0 to 4 at 10 to 50 percent of Alpha, then holds 60 percent. For
    // example, Timer 2 draws at 30 percent.
    const int percent = e.Timer < 5 ? 10 * (e.Timer + 1) : 60;
    DrawImageRotated(kSubtractive, e.X, e.Y, e.Alpha * percent / 100, EffectImages[11], e.Mirror,
                     e.Angle, e.ScaleX / 100.0);
  }
  // Timer -1 makes the next frame's increment reach 0 and rerun the set-up. The edges are chosen
  // so the first step moves the mote back inside; for example, X 800 plus velocity -1 gives 799.
  if (e.X <= -e.ScaleX || e.Y <= 0 || e.X > 799 || e.Y > 599) {
    e.Timer = -1;
    if (LookUpTo(1000) < 500) {
      e.X = LookUpTo(800);
      e.Y = 600;
    } else {
      e.X = 800;
      e.Y = LookUpTo(600);
    }
  }
  if (!held) {
    // Timer stops counting at 5, so the frame-0 set-up reruns only after a re-entry.
    if (e.Timer < 5) e.Timer++;
    e.X += e.VelocityX;
    e.Y += e.VelocityY;
  }
}

// ================================================================ ambient starts

void StartMapAmbientEffects() {
  // Clearing the pool first drops every running effect, including lasting ones.
  ClearAllEffects();
  if (BackgroundMode == kBackgroundStrategyMap) {
    for (int b = 1; b <= kMaxBaseId; b++) {
      const int dungeon = Bases[b].DungeonId;
      // Only bases whose dungeon is 6 or 80 to 83 get a marker, and the loop stops at the first
      // full pool.
      if (dungeon != 6 && (dungeon < 80 || dungeon > 83)) continue;
      const int i = AllocateEffect(0);
      if (i == kNoEffect) break;
      Effect& m = Effects[i];
      m.Id = kRiftMarkerEffectId;
      m.Timer = 0;
      m.Layer = 1;
      m.WaitClass = 1;
      m.ActingUnit = Bases[b].Cell;
      m.ScaleX = dungeon == 6 ? 100 : 60;
      m.UnitFree = 1;
    }
  }
  StartAmbientClouds(kCloudOverMap);
}

void SetDungeonAmbientEffect() {
  const int dungeon = ExplorationState[kExplorationCurrentDungeon];
  if (dungeon != 3 && dungeon != 6) return;
  // Position is left to UpdateDungeonDrift's frame-0 set-up, and the loop stops early when the
  // pool is full.
  for (int n = 0; n < 10; n++) {
    const int i = AllocateEffect(0);
    if (i == kNoEffect) return;
    Effects[i].Id = kDungeonDriftEffectId;
    Effects[i].Layer = 2;
    Effects[i].WaitClass = 1;
    Effects[i].UnitFree = 1;
  }
}

void RegisterMapEffectRoutines() {
  EffectRoutines[kCloudEffectId] = UpdateAmbientCloud;
  // Every placed kind shares one routine, which tells the kinds apart through kPlacedKinds.
  for (const PlacedKind& k : kPlacedKinds) EffectRoutines[k.id] = UpdatePlacedMapEffect;
  EffectRoutines[kMapIconFadeEffectId] = UpdateMapIconFade;
  EffectRoutines[kPartyCryEffectId] = UpdatePartyCry;
  EffectRoutines[kDungeonDriftEffectId] = UpdateDungeonDrift;
  EffectRoutines[kRiftFlashEffectId] = UpdateMapRiftFlash;
  EffectRoutines[kRiftMarkerEffectId] = UpdateMapRiftMarker;
}
