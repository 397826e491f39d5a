#include "battle/battle_drawn.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "battle/battle_flow.h"
#include "battle/battle_menus.h"
#include "battle/battle_scene.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/map_effects.h"
#include "effects/unit_body.h"
#include "effects/utility_effects.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/face_slots.h"

namespace {

constexpr int kQuestCave = 90;
constexpr int kFaceSlotsInBattle = 20;
constexpr int kSpeechPopupEffectId = 167;
constexpr int kFaceOffLine = 21;  // battle line of the leaders facing each other

// Picture by the terrain of a division on the map, terrain 0..20.
constexpr int kTerrainBackdrops[21] = {0, 0, 2, 3, 4, 5, 5, 0, 6, 0, 5,
                                       7, 7, 3, 0, 0, 0, 0, 0, 0, 0};

struct HomePlace {
  int x, y;
};
constexpr HomePlace kAttackerHomes[6] = {{470, 292}, {454, 257}, {454, 327},
                                         {492, 222}, {492, 362}, {520, 292}};
constexpr HomePlace kDefenderHomes[6] = {{298, 292}, {314, 257}, {314, 327},
                                         {276, 222}, {276, 362}, {248, 292}};

int DungeonBackdrop(int dungeon, int floor) {
  switch (dungeon) {
    case 1:
    case 4:
    case 9:
    case 13:
      return 1;
    case 2:
    case 8:
      return 8;
    case 3:
    case 10:
    case 11:
      return 9;
    case 5:
    case 7:
    case 12:
    case 15:
      return 11;
    case 6:
    case 80:
    case 81:
    case 82:
    case 83:
      return 10;
    case 14:
    case 17:
      return 12;
    case 16:
      return 13;
    case kQuestCave: {
      static const int kByFive[4] = {13, 9, 11, 1};
      if (floor < 0 || floor > 19) return -1;
      return kByFive[floor / 5];
    }
    default:
      return -1;
  }
}

void LoadBattleBackdrop() {
  BattleBackgroundImage = -1;
  const int attacker = BattleState.AttackerDivision;
  if (!IsDivisionId(attacker)) return;
  const Division& d = Divisions[attacker];
  int terrain = -1;
  if (IsMapCell(d.Cell)) terrain = MapCells[d.Cell].Terrain;
  int floor = 0;
  const int dungeon = d.Status == kDivisionInDungeon ? QueryDungeonPlace(&floor) : 0;
  const int n = BattleBackdropNumber(d.Status, terrain, dungeon, floor);
  if (n < 0) return;
  char path[40];
  std::snprintf(path, sizeof path, "gdata\\ha\\hai%02d.bmp", n);
  BattleBackgroundImage = LoadImageToHandle(path, 0);
  DecodeImageNow(BattleBackgroundImage);
}

void DrawFieldPicture() {
  DrawBattleFieldPicture();
  RunBattleEffectPasses();
  RunEffectLayer(6);
  SetClipArea(0, 0, kScreenWidth, kScreenHeight);
}

}  // namespace

int BattleBackdropNumber(int status, int terrain, int dungeon, int floor) {
  if (status == kDivisionInBase) return 0;
  if (status == kDivisionOnMap)
    return terrain >= 0 && terrain <= 20 ? kTerrainBackdrops[terrain] : -1;
  if (status == kDivisionInDungeon) return DungeonBackdrop(dungeon, floor);
  return -1;
}

int BattleHomePosition(int side, int position, int* x, int* y) {
  if (position < 1 || position > 6 || side < 0 || side > 1) return 0;
  const HomePlace& h = side == 0 ? kAttackerHomes[position - 1] : kDefenderHomes[position - 1];
  *x = h.x;
  *y = h.y;
  return 1;
}

// What a drawn battle prepares behind its intro and the field entrance's
// black frames, a share a frame, so that no frame pays for it all: the
// effect images 50 to 349 (loaded and decoded, read again when their file
// changed) and the sounds 50 to 130 by the intro's end (the field draws and
// plays them from its first frame), and the decoding of the common images
// over the intro's frames and eight of the entrance's. No share follows the
// intro's last frame: the first frame over the field would pay for it. The
// images stay loaded after the battle, with what the renderer keeps of them
// (their stretched rows and sampled parts), for the next battle to use
// while their files are unchanged. A battle without the fades (or cut
// short) does what is left at once.
namespace {
constexpr int kFirstBattleImage = 50, kLastBattleImage = kEffectImageCount - 1, kIntroFrames = 20;
constexpr int kIntroShares = kIntroFrames - 1;
// The entrance's frames that begin with a share of the decoding: the ones
// before draw the field picture, the status tables and the kept stills.
constexpr int kFirstDecodingEntranceFrame = 5, kEntranceShares = 8;
constexpr int kDecodingShares = kIntroShares + kEntranceShares;
constexpr int kBattleImages = kLastBattleImage - kFirstBattleImage + 1;
constexpr int kBattleSounds = kLastBattleSound - kFirstBattleSound + 1;
// How far each part has gone: images loaded, sounds loaded, shares of the
// common images decoded.
int gImagesLoaded = 0, gSoundsLoaded = 0, gCommonShares = 0;
void LoadImagesTo(int count) {
  count = std::min(count, kBattleImages);
  for (; gImagesLoaded < count; gImagesLoaded++)
    RefreshEffectImage(kFirstBattleImage + gImagesLoaded);
}
void LoadSoundsTo(int count) {
  count = std::min(count, kBattleSounds);
  for (; gSoundsLoaded < count; gSoundsLoaded++) LoadSoundEffect(kFirstBattleSound + gSoundsLoaded);
}
void DecodeCommonTo(int shares) {
  shares = std::min(shares, kDecodingShares);
  for (; gCommonShares < shares; gCommonShares++)
    DecodeCommonImages(gCommonShares, kDecodingShares);
}
void StartPreparation() { gImagesLoaded = gSoundsLoaded = gCommonShares = 0; }
// Share `share` (0 to kIntroShares - 1) of the loading.
void LoadShare(int share) {
  LoadImagesTo(kBattleImages * (share + 1) / kIntroShares);
  LoadSoundsTo(kBattleSounds * (share + 1) / kIntroShares);
}
void LoadTheRest() {
  LoadImagesTo(kBattleImages);
  LoadSoundsTo(kBattleSounds);
}
// The entrance's field picture and the backdrop are made behind the intro
// too: a first battle's first touch of their memory cost its first frame
// over the field 10-30 ms.
int gEntrancePicture = -1;
bool gBackdropLoaded = false;
// And the fighters' faces, two a frame: by unit, the character whose face
// was loaded into the unit's slot behind the intro, 0 none.
int gFaceLoadedFor[kLastBattleUnit + 1];
constexpr int kFirstFaceFrame = 8, kFacesPerFrame = 2;
// The intro's frames after which the kept stills' memory is written, a part
// each (the other frames load faces or measure texts).
constexpr int kStillsTouchFrames[] = {3, 4, 5, 6, 7, 16, 17, 18};
constexpr int kStillsTouchParts = static_cast<int>(std::size(kStillsTouchFrames));
void LoadFacesAfterFrame(int frame) {
  const int first = (frame - kFirstFaceFrame) * kFacesPerFrame + 1;
  if (first < 1) return;
  for (int unit = first; unit < first + kFacesPerFrame && unit <= kLastBattleUnit; unit++) {
    const int c = UnitMemberOfDivisions(unit);
    if (c == 0) continue;
    LoadCharacterFace(c, unit, 0);
    gFaceLoadedFor[unit] = c;
  }
}
}  // namespace

void PrepareBattleImages() {
  StartPreparation();
  LoadImagesTo(kBattleImages);
  DecodeCommonTo(kDecodingShares);
}

void PlayBattleIntro() {
  if (Settings.FadeOff == 1) return;
  for (int i = 0; i < kIntroFrames; i++) {
    if (!BeginFrame(0, 5)) return;
    if (i == 0) {
      DrawImagePart(0, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 255, BattleScreenCopy, 0);
      PlaySoundEffect(27, 0, Settings.SoundOff);
    } else {
      DrawImageStretched(4, 0, 0, 50, BattleScreenCopy, 0, kScreenWidth * (100 + 5 * i) / 100,
                         kScreenHeight * (100 + 5 * i) / 100, 1);
    }
    if (i >= 13) {
      DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, MakeColor(0, 0, 0), 0, i == 19 ? 0 : 1,
                     (i - 12) * 35);
      SetDrawBlendMode(kBlendNone, 255);
    }
    EndFrame();
    if (i == kIntroFrames - 1) break;  // what follows, the first frame over the field pays
    LoadShare(i);
    DecodeCommonTo(i + 1);
    if (i == 1) gEntrancePicture = CreateDrawableImage(kScreenWidth, kScreenHeight);
    if (i == 2) {
      LoadBattleBackdrop();
      gBackdropLoaded = true;
    }
    for (int part = 0; part < kStillsTouchParts; part++) {
      if (kStillsTouchFrames[part] == i) TouchBattleStills(part + 1, kStillsTouchParts);
    }
    LoadFacesAfterFrame(i);
    const int measureFrame = kFirstFaceFrame + kLastBattleUnit / kFacesPerFrame;
    if (i == measureFrame || i == measureFrame + 1) MeasureStatusTableTexts(i - measureFrame);
  }
}

void PlayFieldEntrance() {
  if (Settings.FadeOff == 1) return;
  int picture = gEntrancePicture;
  gEntrancePicture = -1;
  if (picture < 0) picture = CreateDrawableImage(kScreenWidth, kScreenHeight);
  if (picture < 0) return;
  for (int i = 0; i < 15; i++) {
    if (!BeginFrame(0, 5)) break;
    // Under the black, a part a frame: the field picture (shown from frame
    // 3), what the entrances' first frame would otherwise pay for alone
    // (each status table's first drawing and the kept stills), then shares
    // of the decoding.
    if (i == 1) {
      SelectDrawTarget(picture);
      DrawFieldPicture();
      SelectDrawTarget(kBackBuffer);
    }
    if (i == 2 || i == 3) {
      const int side = i - 2, playerSide = BattleState.PlayerSide == 1 ? 1 : 0;
      DrawBattleStatusTable(-1, -1, side, side == playerSide ? 1 : 0);
    }
    if (i == 4) PrepareBattleStills();
    const int share = kIntroShares + i - kFirstDecodingEntranceFrame;
    if (share >= kIntroShares && share < kDecodingShares) DecodeCommonTo(share + 1);
    DrawBlackScreen();
    if (i >= 13) {
      DrawImagePart(0, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 255, picture, 0);
    } else if (i >= 3) {
      const int percent = std::max(100, 500 - 50 * (i - 3));
      DrawImageStretched(4, 0, 0, 25 * (i - 2), picture, 0, kScreenWidth * percent / 100,
                         kScreenHeight * percent / 100, 1);
    }
    EndFrame();
  }
  DeleteImage(picture);
}

void StartUnitEntrances() {
  if (Settings.FadeOff == 1) return;
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (!IsOccupiedUnit(unit)) continue;
    const int c = BattleUnits[unit].Character;
    Effect* body = BattleUnitBody(unit);
    if (!IsCharacterId(c) || body == nullptr) continue;
    if (BattleUnits[unit].Down != 0) {
      if (IsGhostlyCharacter(c)) body->Alpha = 0;
      continue;
    }
    const int index = AllocateEffect(0);
    if (index == kNoEffect) continue;
    Effect& e = Effects[index];
    e.Id = EntranceEffectId(c);
    e.Layer = 1;
    e.WaitClass = 2;
    e.ActingUnit = unit;
    e.Timer =
        -(3 * (unit < kFirstDefenderUnit ? unit - 1 : unit - kFirstDefenderUnit)) - RollRandom(7);
  }
  RunBattleFrames(-2);
  if (BattleState.Kind != 0) return;
  const int leaders[2] = {1, kFirstDefenderUnit};
  for (int unit : leaders) {
    if (!IsOccupiedUnit(unit) || BattleUnits[unit].Down != 0) return;
  }
  for (int k = 0; k < 2; k++) {
    if (Effect* body = BattleUnitBody(leaders[k])) BodyPose(*body) = 24;
    const int line = AllocateEffect(0);
    if (line == kNoEffect) continue;
    Effect& e = Effects[line];
    e.Id = kSpeechPopupEffectId;
    e.Layer = 4;
    e.WaitClass = 1;
    e.ActingUnit = leaders[k];
    e.TargetUnit = leaders[1 - k];
    e.Param1 = 0;
    e.Param2 = kFaceOffLine;
    e.Param3 = 2;
  }
}

// The screen copy is kept from one battle to the next (deleting it cost the
// take-down frame an unmapping, making it the next battle a fresh huge
// page): the image, and its stamp when let go, which tells that the handle
// still names it (stamps are never reused).
namespace {
int gKeptScreenCopy = -1;
uint64_t gKeptScreenStamp = 0;
int FreezeScreenIntoKeptCopy() {
  int w = 0, h = 0;
  if (gKeptScreenCopy < 0 || GetImageStamp(gKeptScreenCopy) != gKeptScreenStamp ||
      GetImageSize(gKeptScreenCopy, &w, &h) != 0 || w != kScreenWidth || h != kScreenHeight) {
    gKeptScreenCopy = CreateFrozenScreen();
    return gKeptScreenCopy;
  }
  CopyScreenToImage(0, 0, kScreenWidth, kScreenHeight, gKeptScreenCopy, 1);
  return gKeptScreenCopy;
}
}  // namespace

void StartDrawnBattle(int musicContext) {
  RunSceneFrames(0);
  BattleScreenCopy = FreezeScreenIntoKeptCopy();
  ReserveBattleCamera();
  gEntrancePicture = -1;
  gBackdropLoaded = false;
  std::fill(std::begin(gFaceLoadedFor), std::end(gFaceLoadedFor), 0);
  StartPreparation();
  PlayBattleIntro();
  PlayContextMusic(musicContext, 0);
  LoadTheRest();
  if (!gBackdropLoaded) LoadBattleBackdrop();
  ClearAllEffects();
}

int EntranceEffectId(int character) {
  if (!IsCharacterId(character)) return kEntranceHopId;
  const CharacterProfile& p = CharacterProfiles[character];
  if ((p.PersonalId == 57 || p.PersonalId == 58) && p.Kind != 3) return kEntranceLightId;
  if (IsGhostlyCharacter(character)) return kEntranceFadeId;
  return kEntranceHopId;
}

void SetBodyHome(int unit, int position) {
  Effect* body = BattleUnitBody(unit);
  int x = 0, y = 0;
  if (body == nullptr || !BattleHomePosition(UnitSideOf(unit), position, &x, &y)) return;
  body->X = BodyHomeX(*body) = x;
  body->Y = BodyHomeY(*body) = y;
  UpdateSpriteShadowLine(*body);
}

void PlaceDrawnFighter(int unit) {
  if (!IsOccupiedUnit(unit)) return;
  const int c = BattleUnits[unit].Character;
  if (!IsCharacterId(c)) return;
  if (gFaceLoadedFor[unit] != c || FaceSlotLoaded[unit] != 1) LoadCharacterFace(c, unit, 0);
  gFaceLoadedFor[unit] = 0;
  if (CreateUnitBody(unit, 0, 0) == kNoEffect) return;
  SetUnitHomePosition(unit);
}

void EnterDrawnBattle() {
  if (Settings.FadeOff != 1) {
    // Off the field, outward and up, for the entrances to bring in.
    for (int unit = 1; unit <= kLastBattleUnit; unit++) {
      Effect* body = BattleUnitBody(unit);
      if (!IsOccupiedUnit(unit) || BattleUnits[unit].Down != 0 || body == nullptr) continue;
      body->X += unit < kFirstDefenderUnit ? 300 : -300;
      body->Y -= 100;
    }
  }
  BackgroundMode = 2;
  PlayFieldEntrance();
  DecodeCommonTo(kDecodingShares);
  StartUnitEntrances();
}

namespace {
// The take-down's releases and the map's music, done a share a frame behind
// the first frames of the in-half so that none pays for them all.
bool TakeDownShare(int n) {
  switch (n) {
    case 0:
      StartSwappedInMusic();
      return true;
    case 1:
      if (BattleBackgroundImage >= 0) DeleteImage(BattleBackgroundImage);
      BattleBackgroundImage = -1;
      ReleaseBattleCamera();
      return true;
    case 2:
      for (int s = 50; s <= 149; s++) UnloadSoundEffect(s);
      return true;
    default:
      for (int slot = 0; slot < kFaceSlotsInBattle; slot++) FreeFaceSlot(slot);
      return false;
  }
}

// Behind the out-half's last frames, a cloud a frame, then all of them
// looked up again (a full store of kept samples starts afresh while they
// are kept): the map's clouds' first stretches, which the in-half's first
// frame would otherwise make.
bool CloseOutShare(int n) {
  const int cloud = n - (kTransitionFrames - 2 - kAmbientCloudCount);
  const bool map = BattleState.SavedBackgroundMode == kBackgroundStrategyMap;
  if (map && cloud >= 0 && cloud < kAmbientCloudCount) KeepMapCloudAhead(cloud);
  if (map && cloud == kAmbientCloudCount) {
    for (int c = 0; c < kAmbientCloudCount; c++) KeepMapCloudAhead(c);
  }
  return cloud < kAmbientCloudCount;
}
}  // namespace

void CloseDrawnBattle() {
  PlayTransitionOutWith(CloseOutShare);
  ClearEffectsExceptHeld();
  if (BattleScreenCopy >= 0 && BattleScreenCopy != gKeptScreenCopy) DeleteImage(BattleScreenCopy);
  gKeptScreenStamp = GetImageStamp(gKeptScreenCopy);
  BattleScreenCopy = -1;
  SwapInPreviousMusic();
  BackgroundMode = BattleState.SavedBackgroundMode;
  if (BackgroundMode == kBackgroundStrategyMap) {
    StartMapAmbientEffects();
  } else if (BackgroundMode == kBackgroundDungeon) {
    SetDungeonAmbientEffect();
  }
  PlayTransitionInWith(TakeDownShare);
}
