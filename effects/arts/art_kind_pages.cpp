#include "effects/arts/art_kind_pages.h"

#include <cstring>
#include <map>
#include <tuple>

#include "effects/arts/art_protocol.h"
#include "effects/arts/map_kind_pages.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "model/battle_records.h"
#include "platform/platform.h"

namespace {

// ---- the play: followed records and counted hits

bool gFollowed[kEffectCount];
bool gStarting = false;
int gTail = 0;
int gFrames = 0;
ArtKindResult gResult;
void (*gSavedDamage)(int, int, int) = nullptr;
void (*gSavedSupport)(int, int, int) = nullptr;
void (*gSavedAllocated)(int) = nullptr;
std::map<std::tuple<int, int, int>, int> gHanded;  // (actor, target, slot): times

// A record is followed when the page's start or a followed record took it.
void OnAllocated(int index) {
  const int parent = CurrentEffectIndex;
  gFollowed[index] = gStarting || (IsEffectIndex(parent) && gFollowed[parent]);
  if (gSavedAllocated != nullptr) gSavedAllocated(index);
}

void Count(int actor, int target, int slot) {
  gResult.Applied++;
  gHanded[{actor, target, slot}]++;
}
void CountDamage(int actor, int target, int slot) {
  Count(actor, target, slot);
  if (gSavedDamage != nullptr) gSavedDamage(actor, target, slot);
}
void CountSupport(int actor, int target, int slot) {
  Count(actor, target, slot);
  if (gSavedSupport != nullptr) gSavedSupport(actor, target, slot);
}

// ---- starters' kit

// The context of a record of unit: what a routine of that unit sees.
void ActAs(int unit) {
  Effect probe{};
  probe.ActingUnit = unit;
  probe.TargetUnit = unit;
  LoadEffectContext(probe);
  CurrentEffectIndex = kNoEffect;
}

// ---- kind 7: the seven motions on the defenders and one more

ArtKindStart StartHitReactions() {
  ArtKindStart s{0, 0};
  ActAs(1);  // the attacker on the right: knock-backs go left
  for (int motion = 0; motion <= 6; motion++) {
    const int unit = 7 + motion % 6;
    const int slot = motion / 6;
    HitRecord& h = HitRecords[unit][slot];
    h = HitRecord{};
    h.State = 1;
    h.Valid = 1;
    h.Amount = 10;
    const int index = SpawnTargetReaction(unit, slot, 0, 0, 0);
    s.Hits++;
    if (index == kNoEffect) continue;
    Effect& r = Effects[index];
    r.Param1 = motion;
    r.Param3 = motion % 3;  // flash, blink, steady
    r.Param2 = motion % 3 == 0 ? 0 : 110;
    r.Timer = slot == 0 ? 0 : -12;  // the seventh after the first on its unit
    s.Shown++;
  }
  return s;
}

}  // namespace

// Keep the battle kinds in id order; the map and dungeon kinds follow them.
const ArtKindPage kArtKindPages[] = {
    {7, "反応 7: ひるみ・回転・揺れ・跳ね上げ・回転・跳躍回転・滑り", StartHitReactions, nullptr},
    // Map and dungeon kinds.
    {2, "雲 2: 野戦マップを流れる雲と影", StartCloudKind, RunMapKindFrame},
    {125, "マップ効果 125: 拠点帰還の音", StartMapChimeKind, RunMapKindFrame},
    {126, "マップ効果 126: 紋章・光輪・光線 (暗転)", StartMapEmblemKind, RunMapKindFrame},
    {127, "マップ効果 127: 炸裂と棘", StartMapBurstKind, RunMapKindFrame},
    {152, "マップ効果 152: 召喚の光と火花 (暗転)", StartMapSummonKind, RunMapKindFrame},
    {153, "マップ効果 153: 顔アイコンの明滅", StartMapIconKind, RunMapKindFrame},
    {202, "裂け目 202: 閃光・破片・黒い渦", StartRiftFlashKind, RunMapKindFrame},
    {203, "裂け目 203: 揺らめく渦 (40 フレーム後から)", StartRiftMarkerKind, RunMapKindFrame},
    {128, "宝箱の罠 128: 星と閃光", StartStarTrapKind, RunDungeonKindFrame},
    {129, "宝箱の罠 129: 炎と赤い閃光", StartFlameTrapKind, RunDungeonKindFrame},
    {130, "宝箱の罠 130: 輪と閃光 (全員)", StartRingTrapKind, RunDungeonKindFrame},
    {131, "宝箱の罠 131: 輪と閃光 (全員)", StartDrainTrapKind, RunDungeonKindFrame},
    {170, "迷宮 170: 警報の五つの脈動", StartAlarmKind, RunDungeonKindFrame},
    {171, "迷宮 171: 転移の閃光", StartWarpFlashKind, RunDungeonKindFrame},
    {172, "迷宮 172: 全員の叫び", StartPartyCryKind, RunDungeonKindFrame},
    {173, "迷宮 173: 漂う黒い塵", StartDriftKind, RunDungeonKindFrame},
};
const int kArtKindPageCount = static_cast<int>(sizeof kArtKindPages / sizeof kArtKindPages[0]);

const ArtKindPage* FindArtKindPage(int kind) {
  for (const ArtKindPage& p : kArtKindPages) {
    if (p.Kind == kind) return &p;
  }
  return nullptr;
}

void RunArtFieldFrame() {
  DrawBlendedBox(0, 0, 800, 600, MakeColor(34, 40, 52), 0, 0, 255);
  for (int band = 0; band < 6; band++) {
    DrawBlendedBox(0, 140 + 60 * band, 800, 22, MakeColor(70, 76, 60), 0, 0, 255);
  }
  if (BattleState.BackdropShade == 2) {
    DrawBlendedBox(0, 0, 800, 600, MakeColor(0, 0, 0), 0, 0, 150);
  }
  RunBattleFieldLayers();
}

void BeginArtKindPlay(const ArtKindPage& page) {
  std::memset(gFollowed, 0, sizeof gFollowed);
  gHanded.clear();
  gResult = ArtKindResult{};
  gResult.Kind = page.Kind;
  gTail = 0;
  gFrames = 0;
  gSavedDamage = ApplyDamageHitHook;
  gSavedSupport = ApplySupportHitHook;
  gSavedAllocated = EffectAllocatedHook;
  ApplyDamageHitHook = CountDamage;
  ApplySupportHitHook = CountSupport;
  EffectAllocatedHook = OnAllocated;
  gStarting = true;
  const ArtKindStart s = page.Start();
  gStarting = false;
  gResult.Shown = s.Shown;
  gResult.Hits = s.Hits;
}

int ArtKindPlayLiveRecords() {
  int n = 0;
  for (int i = 0; i < kEffectCount; i++) n += gFollowed[i] && Effects[i].Id > 0;
  return n;
}

int ArtKindPlayFrameDone() {
  gFrames++;
  if (ArtKindPlayLiveRecords() > 0) {
    gTail = 0;
  } else {
    gTail++;
  }
  return gTail < kKindPageTailFrames && gFrames < kKindPageMaxFrames;
}

ArtKindResult EndArtKindPlay() {
  ApplyDamageHitHook = gSavedDamage;
  ApplySupportHitHook = gSavedSupport;
  EffectAllocatedHook = gSavedAllocated;
  gResult.Frames = gFrames;
  gResult.Left = ArtKindPlayLiveRecords();
  for (const auto& [key, times] : gHanded) gResult.Twice += times > 1;
  return gResult;
}
