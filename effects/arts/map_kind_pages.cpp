/*
 * Starts the map, dungeon and cloud effect kinds on their own pages and runs those pages' frames.
 * Every starter first calls BeginPage, which empties the effect pool and sets the background. It
 * then allocates records tied to the division chosen by ShownDivision, or records that belong to
 * no unit on dungeon pages. gLastingKind and gPageFrames are shared with the frame functions: a
 * page whose kind never ends names that kind, and after 100 frames of RunMapKindFrame or
 * RunDungeonKindFrame its records are cleared. The dungeon hook is called at most once, on the
 * first dungeon page; its answer in gDungeonReady decides the background for every later dungeon
 * page.
 */
#include "effects/arts/map_kind_pages.h"

#include "effects/map_effects.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "map/map_view.h"
#include "model/exploration_state.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

// Read only on the first dungeon page, so setting it after that page has no effect.
int (*MapKindDungeonSetUpHook)() = nullptr;

namespace {

// Kinds that never end are cleared after this many frames of their page.
constexpr int kLastingPageFrames = 100;

int gLastingKind = 0;  // the never-ending kind of the page, 0 none
// Frames counted since the lasting kind's page began; it advances only while gLastingKind is
// nonzero.
int gPageFrames = 0;
// After the first try it holds 1 when the hook answered 1, else 0.
int gDungeonReady = -1;  // -1 not tried yet

// The division the map kinds are shown at: the first one standing on a map
// cell, else division 1 put on its home base's cell.
int ShownDivision() {
  // Divisions are tried in id order. A division qualifies only when it has a first member and a
  // positive cell that IsMapCell accepts.
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] != 0 && Divisions[d].Cell > 0 && IsMapCell(Divisions[d].Cell)) {
      return d;
    }
  }
  // In the fallback, division 1's cell is overwritten only when its home base is a valid base on a
  // map cell; otherwise division 1 is returned with its cell unchanged.
  const int home = Divisions[1].HomeBase;
  if (IsBaseId(home) && IsMapCell(Bases[home].Cell)) Divisions[1].Cell = Bases[home].Cell;
  return 1;
}

void BeginPage(int background, int lastingKind) {
  // Emptying the pool first keeps any record of the previous page from playing on.
  ClearAllEffects();
  gLastingKind = lastingKind;
  gPageFrames = 0;
  BackgroundMode = background;
  // Only strategy-map pages reset the map view mode and the depth view.
  if (background == kBackgroundStrategyMap) {
    MapViewMode = 0;
    Settings.MapDepthView = 0;
  }
}

void BeginDungeonPage(int lastingKind) {
  if (gDungeonReady < 0) {
    // The hook counts as ready only when it exists and answers exactly 1; a missing hook stores 0,
    // so it is never tried again.
    gDungeonReady = MapKindDungeonSetUpHook != nullptr && MapKindDungeonSetUpHook() == 1 ? 1 : 0;
  }
  // Without a ready dungeon view, BackgroundMode keeps whatever value it already holds.
  BeginPage(gDungeonReady == 1 ? kBackgroundDungeon : BackgroundMode, lastingKind);
}

Effect* Start(int id, int layer) {
  const int i = AllocateEffect(0);
  // A full pool gives nullptr, and every caller then reports {0, 0}.
  if (i == kNoEffect) return nullptr;
  Effect& e = Effects[i];
  e.Id = id;
  e.Layer = layer;
  return &e;
}

ArtKindStart StartMapArt(int id, int art) {
  BeginPage(kBackgroundStrategyMap, 0);
  const int division = ShownDivision();
  Effect* e = Start(id, 1);
  if (e == nullptr) return {0, 0};
  e->WaitClass = 2;
  // Both the acting and the target unit are the shown division, and Param1 carries the art number.
  e->ActingUnit = division;
  e->TargetUnit = division;
  e->Param1 = art;
  return {1, 0};
}

ArtKindStart StartDungeonKind(int id, int param1) {
  BeginDungeonPage(0);
  Effect* e = Start(id, 1);
  if (e == nullptr) return {0, 0};
  // Dungeon kinds are not tied to a unit; Param1 is the only setting that differs between them.
  e->UnitFree = 1;
  e->WaitClass = 2;
  e->Param1 = param1;
  return {1, 0};
}

// After the page's frames the lasting kind's records are cleared.
void EndLastingKind() {
  // Because the counter is incremented before the test, the kind is cleared on the hundredth frame
  // call after its page began.
  if (gLastingKind == 0 || ++gPageFrames < kLastingPageFrames) return;
  for (int i = 0; i < kEffectCount; i++) {
    // Clearing Id ends every record of the kind, whatever its own timer.
    if (Effects[i].Id == gLastingKind) Effects[i].Id = 0;
  }
  gLastingKind = 0;
}

}  // namespace

ArtKindStart StartCloudKind() {
  BeginPage(kBackgroundStrategyMap, kCloudEffectId);
  // Shown is whatever StartAmbientClouds returns; the cloud kind is the page's lasting kind.
  return {StartAmbientClouds(kCloudOverMap), 0};
}

ArtKindStart StartMapChimeKind() { return StartMapArt(kMapChimeEffectId, 193); }
ArtKindStart StartMapEmblemKind() { return StartMapArt(kMapEmblemEffectId, 121); }
ArtKindStart StartMapBurstKind() { return StartMapArt(kMapBurstEffectId, 122); }
ArtKindStart StartMapSummonKind() { return StartMapArt(kMapSummonEffectId, 146); }

ArtKindStart StartMapIconKind() {
  BeginPage(kBackgroundStrategyMap, 0);
  // A zeroed record outside the pool, with only TargetUnit set, so that PlaceMapEffect reports the
  // screen point and the position mode for that division.
  Effect probe{};
  probe.TargetUnit = ShownDivision();
  const int mode = PlaceMapEffect(probe);
  Effect* e = Start(kMapIconFadeEffectId, 0);
  if (e == nullptr) return {0, 0};
  e->Timer = 0;
  e->Duration = 23;
  // The fade is drawn 3 pixels right and 12 pixels down from the division's placed point.
  e->X = probe.X + 3;
  e->Y = probe.Y + 12;
  // A negative placement mode is clamped to 0.
  e->PositionMode = mode < 0 ? 0 : mode;
  e->ScaleX = 100;
  e->Blend = 4;
  e->Alpha = 255;
  e->Tint = 21;
  e->Param1 = 25;
  e->UnitFree = 1;
  return {1, 0};
}

ArtKindStart StartRiftFlashKind() {
  BeginPage(kBackgroundStrategyMap, 0);
  Effect* e = Start(kRiftFlashEffectId, 1);
  if (e == nullptr) return {0, 0};
  e->WaitClass = 2;
  // ActingUnit holds the division's cell here, not a unit number.
  e->ActingUnit = Divisions[ShownDivision()].Cell;
  e->UnitFree = 1;
  return {1, 0};
}

ArtKindStart StartRiftMarkerKind() {
  BeginPage(kBackgroundStrategyMap, kRiftMarkerEffectId);
  const int cell = Divisions[ShownDivision()].Cell;
  // The map is centred on the cell before the marker is spawned, so the marker is spawned with the
  // cell in view.
  CenterMapOnCell(cell);
  Effect* e = Start(kRiftMarkerEffectId, 1);
  if (e == nullptr) return {0, 0};
  e->WaitClass = 1;
  e->Timer = -40;
  e->ActingUnit = cell;
  e->ScaleX = 100;
  e->UnitFree = 1;
  return {1, 0};
}

ArtKindStart StartStarTrapKind() { return StartDungeonKind(kStarTrapEffectId, 0); }
ArtKindStart StartFlameTrapKind() { return StartDungeonKind(kFlameTrapEffectId, 0); }
ArtKindStart StartRingTrapKind() { return StartDungeonKind(kRingTrapEffectId, 1); }
ArtKindStart StartDrainTrapKind() { return StartDungeonKind(kDrainTrapEffectId, 1); }
ArtKindStart StartAlarmKind() { return StartDungeonKind(kAlarmEffectId, 1); }
ArtKindStart StartWarpFlashKind() { return StartDungeonKind(kWarpFlashEffectId, 1); }
ArtKindStart StartPartyCryKind() { return StartDungeonKind(kPartyCryEffectId, 1); }

ArtKindStart StartDriftKind() {
  BeginDungeonPage(kDungeonDriftEffectId);
  int shown = 0;
  // Up to ten drift records are made; a full pool stops the loop, and Shown reports how many were
  // made.
  for (int n = 0; n < 10; n++) {
    Effect* e = Start(kDungeonDriftEffectId, 2);
    if (e == nullptr) break;
    e->WaitClass = 1;
    e->UnitFree = 1;
    shown++;
  }
  return {shown, 0};
}

void RunMapKindFrame() {
  // The strategy-map background is forced on every frame, even after a dungeon page has changed
  // it.
  BackgroundMode = kBackgroundStrategyMap;
  DrawSceneBackground();
  EndLastingKind();
}

void RunDungeonKindFrame() {
  // The dungeon view runs only when the hook answered 1; otherwise the battle page's field frame
  // runs instead.
  if (gDungeonReady == 1) {
    BackgroundMode = kBackgroundDungeon;
    DrawSceneBackground();
  } else {
    RunArtFieldFrame();
  }
  // The lasting kind is counted down on both paths.
  EndLastingKind();
}
