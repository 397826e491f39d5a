#include "effects/arts/art_kind_pages.h"

#include <cstring>
#include <map>
#include <tuple>

#include "effects/arts/art_protocol.h"
#include "effects/arts/map_kind_pages.h"
#include "effects/arts/weapon_pages.h"
#include "effects/body_reactions.h"
#include "effects/effect_kit.h"
#include "effects/effect_layers.h"
#include "effects/hit_marks.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "model/battle_records.h"
#include "model/master_data.h"
#include "model/record_ids.h"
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

int CountOfKind(int kind) {
  int n = 0;
  for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == kind;
  return n;
}

Effect* BodyOf(int unit) {
  const int index = BattleUnits[unit].SpriteEffect;
  return IsEffectIndex(index) && Effects[index].Id == kBodyEffectId ? &Effects[index] : nullptr;
}

// A record of the kind for unit in the layer; nullptr when the pool is full.
Effect* KindRecord(int kind, int layer, int unit) {
  const int index = SpawnEffectRecord(kind, layer, 0);
  if (index == kNoEffect) return nullptr;
  Effects[index].ActingUnit = unit;
  return &Effects[index];
}

void FillSlot(int unit, int state, int reaction) {
  HitRecord& h = HitRecords[unit][0];
  h = HitRecord{};
  h.State = state;
  h.Reaction = reaction;
  h.Valid = 1;
  h.Amount = 10;
}

// ---- kind 5: trails of afterimages drifting off the defenders

ArtKindStart StartAfterimages() {
  for (int unit = 7; unit <= 12; unit++) {
    Effect* body = BodyOf(unit);
    if (body == nullptr) continue;
    for (int k = 0; k < 5; k++) {
      const int index = SpawnBodyAfterimage(*body, 3 + k);
      if (index == kNoEffect) continue;
      Effect& a = Effects[index];
      a.Timer = -2 * k;
      a.DriftX = unit % 2 == 0 ? -3 : 3;
      a.DriftY = unit % 3 - 1;
      a.Tint = unit == 12 ? 15 : 0;
    }
  }
  return {CountOfKind(kAfterimageEffectId), 0};
}

// ---- kind 6: flashes on three tossed fighters, following and placed once

ArtKindStart StartAttachedFlashes() {
  ActAs(1);
  for (int unit = 7; unit <= 12; unit++) {
    if (Effect* toss = KindRecord(kHitReactionEffectId, 1, unit)) {
      toss->Duration = 12;
      toss->Param1 = 3;
      toss->Mirror = 0;
    }
    Effect* f = KindRecord(kAttachedFlashEffectId, 2, unit);
    if (f == nullptr) continue;
    f->Duration = 8;
    f->AltImage1 = -15;
    f->AltImage2 = -5;
    f->Image = 51;
    f->Blend = 5;
    f->Alpha = f->Param2 = 220;
    f->ScaleX = 80;
    f->EndFade = unit <= 9 ? 0 : 1;  // 7..9 follow the body up, 10..12 stay
    f->Tint = unit % 2 == 0 ? 15 : 0;
    f->Timer = -(unit - 7);
  }
  return {CountOfKind(kAttachedFlashEffectId), 0};
}

// ---- kind 8: the four dodges

ArtKindStart StartDodges() {
  ActAs(1);
  for (int variant = 0; variant <= 3; variant++) {
    const int unit = 8 + variant;
    FillSlot(unit, 0, 0);
    SpawnMissEffect(unit, variant, 0, 0, 0);
  }
  return {CountOfKind(kDodgeEffectId), 0};
}

// ---- kind 11: guards without a shield (7..9) and with one (10..12)

int FirstShield() {
  for (int item = 1; item < kItemRows - 2; item++) {
    if (ItemDefinitions[item].Type == 11 && ItemDefinitions[item].Icon > 0) return item;
  }
  return 0;
}

ArtKindStart StartGuards() {
  ActAs(1);
  const int shield = FirstShield();
  ArtKindStart s{0, 0};
  for (int unit = 7; unit <= 12; unit++) {
    BattleUnits[unit].CarriedItem = unit >= 10 ? shield : 0;
    FillSlot(unit, 1, 1);
    Effect* body = BodyOf(unit);
    int x = 0, y = 0;
    if (body != nullptr && unit % 2 == 0) {
      x = body->X - 16;
      y = body->Y;
    }
    SpawnTargetReaction(unit, 0, x, y, 0);
    s.Hits++;
  }
  s.Shown = CountOfKind(kGuardReactionEffectId);
  return s;
}

// ---- kind 12: fire on three defenders, puffs and their numbers

ArtKindStart StartPuffs() {
  ActAs(1);
  for (int unit : {7, 9, 11}) {
    int x = 0, y = 0;
    ArtImpactPoint(BattleUnits[unit].SpriteEffect, &x, &y);
    SpawnConditionDisplay(unit, x, y, 13, 25 * unit, 0);
  }
  return {CountOfKind(kConditionPuffEffectId), 0};
}

// ---- kind 13: recovery flashes on the six attackers, green and blue, with
// and without their numbers

ArtKindStart StartRecoveryFlashes() {
  for (int unit = 1; unit <= 6; unit++) {
    Effect* f = KindRecord(kRecoveryFlashEffectId, 2, unit);
    if (f == nullptr) continue;
    f->Param1 = unit > 3 ? 1 : 0;
    f->Param2 = 40 * unit;
    f->Param3 = unit % 3 == 0 ? 0 : 1;
  }
  return {CountOfKind(kRecoveryFlashEffectId), 0};
}

// ---- kind 17: item icons in four fighters' hands (the last one's item
// unknown: nothing drawn, ends on time)

ArtKindStart StartItemIcons() {
  int item = 1;
  for (int unit = 1; unit <= 4; unit++) {
    while (item < kItemRows - 2 && ItemDefinitions[item].Icon <= 0) item++;
    Effect* body = BodyOf(unit);
    Effect* icon = KindRecord(kItemIconEffectId, 2, unit);
    if (icon == nullptr || body == nullptr) continue;
    icon->Duration = 10 + 2 * unit;
    icon->X = body->X - 12;
    icon->Y = body->Y - 4;
    icon->Angle = 30 * (unit - 1);
    icon->Param1 = unit == 4 ? kItemRows : item++;
  }
  return {CountOfKind(kItemIconEffectId), 0};
}

// ---- kind 27: parries, two in one frame, one later

ArtKindStart StartParries() {
  ActAs(1);
  for (int unit : {7, 8, 11}) {
    FillSlot(unit, -1, 0);
    const int index = SpawnMissEffect(unit, -1, 0, 0, 0);
    if (IsEffectIndex(index) && unit == 11) Effects[index].Timer = -12;
  }
  return {CountOfKind(kNullifyReactionEffectId), 0};
}

}  // namespace

// Keep the battle kinds in id order; the map and dungeon kinds follow them.
const ArtKindPage kArtKindPages[] = {
    {5, "残像 5: 流れる残像", StartAfterimages, nullptr},
    {6, "閃光 6: 追う光 (上) と残る光 (下)", StartAttachedFlashes, nullptr},
    {7, "反応 7: ひるみ・回転・揺れ・跳ね上げ・回転・跳躍回転・滑り", StartHitReactions, nullptr},
    {8, "回避 8: 傾き・跳び退き・身かわし・宙返り", StartDodges, nullptr},
    {11, "防御 11: 盾なし (上) と盾 (下)", StartGuards, nullptr},
    {12, "炎 12: 燃える煙", StartPuffs, nullptr},
    {13, "回復 13: 緑と青の光、数字あり・なし", StartRecoveryFlashes, nullptr},
    {17, "道具 17: 道具の絵ときらめき", StartItemIcons, nullptr},
    {27, "無効 27: 受け流しと停止", StartParries, nullptr},
    // Weapon attacks.
    {4, "通常攻撃 4: 駆け寄って斬る", StartWeaponKindPage<4>, nullptr},
    {30, "居合 30: 残像の踏み込み", StartWeaponKindPage<30>, nullptr},
    {31, "斬撃 31: 火花の一閃", StartWeaponKindPage<31>, nullptr},
    {33, "斬撃 33: 切り上げ", StartWeaponKindPage<33>, nullptr},
    {34, "突き 34: 長い突きの光", StartWeaponKindPage<34>, nullptr},
    {36, "駆け抜け 36: 斬り抜けて振り向きざま", StartWeaponKindPage<36>, nullptr},
    {37, "二段 37: 二本の突きの光", StartWeaponKindPage<37>, nullptr},
    {38, "振り下ろし 38: 頭上からの弧", StartWeaponKindPage<38>, nullptr},
    {40, "回転斬り 40: 二つの弧", StartWeaponKindPage<40>, nullptr},
    {41, "振り下ろし 41: 下からの弧", StartWeaponKindPage<41>, nullptr},
    {42, "打撃 42: 重い一撃", StartWeaponKindPage<42>, nullptr},
    {44, "溜め 44: 光を溜めて通常攻撃へ", StartWeaponKindPage<44>, nullptr},
    {45, "打撃 45: 冷たい一撃", StartWeaponKindPage<45>, nullptr},
    {46, "一閃 46: 鋭い弧", StartWeaponKindPage<46>, nullptr},
    {48, "回転 48: 前列を薙ぐ (y 292)", StartWeaponKindPage<48>, nullptr},
    {49, "二段 49: 弧を二度", StartWeaponKindPage<49>, nullptr},
    {57, "十字斬り 57: 斬り抜ける二撃", StartWeaponKindPage<57>, nullptr},
    {58, "三回転 58: 三つの回転 (六人)", StartWeaponKindPage<58>, nullptr},
    {59, "跳躍 59: 消えて頭上から", StartWeaponKindPage<59>, nullptr},
    {62, "振り向き斬り 62: 二つの弧", StartWeaponKindPage<62>, nullptr},
    {63, "双撃 63: 二度の打撃", StartWeaponKindPage<63>, nullptr},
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
    DrawBlendedBox(0, 0, 800, 600, MakeColor(0, 0, 0), 0, 1, 150);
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
  return gTail <= kKindPageTailFrames && gFrames < kKindPageMaxFrames;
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
