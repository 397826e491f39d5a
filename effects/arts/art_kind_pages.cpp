/*
 * Holds the table of kind pages and the play that runs one of them. BeginArtKindPlay saves the
 * damage, support and allocation hooks and puts counting hooks in their place. It then calls the
 * page's Start with gStarting set, so every record that Start allocates, and every record those
 * records later allocate, is followed. Each frame, ArtKindPlayFrameDone counts frames and the
 * followed records still alive. It ends the play after a run of empty frames or at a frame cap.
 * EndArtKindPlay must follow, because it puts the saved hooks back and reports the frames run, the
 * records left and the (actor, target, slot) triples applied more than once. The Start functions
 * build small scenes by filling hit records and spawning records directly.
 */
#include "effects/arts/art_kind_pages.h"

#include <cstring>
#include <map>
#include <tuple>

#include "effects/arts/art_protocol.h"
#include "effects/arts/bead_chain_pages.h"
#include "effects/arts/cast_dash_pages.h"
#include "effects/arts/charge_rush_pages.h"
#include "effects/arts/close_area_pages.h"
#include "effects/arts/field_art_pages.h"
#include "effects/arts/late_art_pages.h"
#include "effects/arts/map_kind_pages.h"
#include "effects/arts/missile_art_pages.h"
#include "effects/arts/rush_volley_pages.h"
#include "effects/arts/spell_shot_pages.h"
#include "effects/arts/strike_area_pages.h"
#include "effects/arts/throw_flight_pages.h"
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
// This is true only while the page's Start runs.
bool gStarting = false;
// The count of frames in a row with no followed record alive. It goes back to 0 whenever one is
// alive.
int gTail = 0;
int gFrames = 0;
ArtKindResult gResult;
void (*gSavedDamage)(int, int, int) = nullptr;
void (*gSavedSupport)(int, int, int) = nullptr;
void (*gSavedAllocated)(int) = nullptr;
std::map<std::tuple<int, int, int>, int> gHanded;  // (actor, target, slot): times

// A record is followed when the page's start or a followed record took it.
void OnAllocated(int index) {
  // The parent is whichever record was running when the allocation happened, so a chain of spawns
  // stays followed. Each allocation overwrites the flag, so a reused pool index loses the flag of
  // its earlier record.
  const int parent = CurrentEffectIndex;
  gFollowed[index] = gStarting || (IsEffectIndex(parent) && gFollowed[parent]);
  // The saved hook still runs, so any earlier listener keeps seeing allocations.
  if (gSavedAllocated != nullptr) gSavedAllocated(index);
}

void Count(int actor, int target, int slot) {
  // Applied counts every application. gHanded counts per triple, so the same slot applied twice
  // gives that triple 2.
  gResult.Applied++;
  gHanded[{actor, target, slot}]++;
}
void CountDamage(int actor, int target, int slot) {
  Count(actor, target, slot);
  // The saved hook still applies the hit, so the page plays as a battle would.
  if (gSavedDamage != nullptr) gSavedDamage(actor, target, slot);
}
void CountSupport(int actor, int target, int slot) {
  Count(actor, target, slot);
  if (gSavedSupport != nullptr) gSavedSupport(actor, target, slot);
}

// ---- starters' kit

// The context of a record of unit: what a routine of that unit sees.
void ActAs(int unit) {
  // The probe acts as both actor and target, so the loaded context is that of the unit's own
  // record.
  Effect probe{};
  probe.ActingUnit = unit;
  probe.TargetUnit = unit;
  LoadEffectContext(probe);
  // With no current record, whatever is spawned next has no parent. It is followed only through
  // gStarting.
  CurrentEffectIndex = kNoEffect;
}

// ---- kind 7: the seven motions on the defenders and one more

ArtKindStart StartHitReactions() {
  ArtKindStart s{0, 0};
  ActAs(1);  // the attacker on the right: knock-backs go left
  for (int motion = 0; motion <= 6; motion++) {
    // Motions 0..5 go to units 7..12 in slot 0. Motion 6 wraps back to unit 7 in slot 1.
    const int unit = 7 + motion % 6;
    const int slot = motion / 6;
    HitRecord& h = HitRecords[unit][slot];
    h = HitRecord{};
    h.State = 1;
    h.Valid = 1;
    h.Amount = 10;
    const int index = SpawnTargetReaction(unit, slot, 0, 0, 0);
    // Hits counts every attempt. Shown below counts only the reactions that found a free record.
    s.Hits++;
    if (index == kNoEffect) continue;
    Effect& r = Effects[index];
    // The reaction's fields are overwritten after the spawn, so each unit shows the motion picked
    // here.
    r.Param1 = motion;
    r.Param3 = motion % 3;  // flash, blink, steady
    // Param2 is 0 for motions 0, 3 and 6 and 110 for the others.
    r.Param2 = motion % 3 == 0 ? 0 : 110;
    r.Timer = slot == 0 ? 0 : -12;  // the seventh after the first on its unit
    s.Shown++;
  }
  return s;
}

int CountOfKind(int kind) {
  int n = 0;
  // This counts every record of the id in the pool, whether followed or not.
  for (int i = 0; i < kEffectCount; i++) n += Effects[i].Id == kind;
  return n;
}

Effect* BodyOf(int unit) {
  const int index = BattleUnits[unit].SpriteEffect;
  // nullptr when the unit has no valid sprite index or the record there is not a body.
  return IsEffectIndex(index) && Effects[index].Id == kBodyEffectId ? &Effects[index] : nullptr;
}

// A record of the kind for unit in the layer; nullptr when the pool is full.
Effect* KindRecord(int kind, int layer, int unit) {
  // Only the acting unit is set here. Duration, image and the rest are left to the caller.
  const int index = SpawnEffectRecord(kind, layer, 0);
  if (index == kNoEffect) return nullptr;
  Effects[index].ActingUnit = unit;
  return &Effects[index];
}

// Always slot 0, with an amount of 10.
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
      // Five afterimages per defender start 0, 2, 4, 6 and 8 frames apart.
      const int index = SpawnBodyAfterimage(*body, 3 + k);
      if (index == kNoEffect) continue;
      Effect& a = Effects[index];
      a.Timer = -2 * k;
      // Even units drift left and odd units drift right.
      a.DriftX = unit % 2 == 0 ? -3 : 3;
      // unit % 3 - 1 gives unit 7 → 0, unit 8 → 1 and unit 9 → -1.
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
    // Each defender is tossed (Param1 3) for 12 frames, so the flash has a moving body to follow.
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
    // Alpha and Param2 both get 220.
    f->Alpha = f->Param2 = 220;
    f->ScaleX = 80;
    f->EndFade = unit <= 9 ? 0 : 1;  // 7..9 follow the body up, 10..12 stay
    f->Tint = unit % 2 == 0 ? 15 : 0;
    // The flashes start one frame apart: 0 on unit 7 down to -5 on unit 12.
    f->Timer = -(unit - 7);
  }
  return {CountOfKind(kAttachedFlashEffectId), 0};
}

// ---- kind 8: the four dodges

ArtKindStart StartDodges() {
  ActAs(1);
  for (int variant = 0; variant <= 3; variant++) {
    // Dodge variants 0..3 go to units 8..11, each on a slot filled as a miss.
    const int unit = 8 + variant;
    FillSlot(unit, 0, 0);
    SpawnMissEffect(unit, variant, 0, 0, 0);
  }
  return {CountOfKind(kDodgeEffectId), 0};
}

// ---- kind 11: guards without a shield (7..9) and with one (10..12)

int FirstShield() {
  // Searches rows 1 to kItemRows - 3. It returns 0 when no row has type 11 with an icon, and then
  // units 10..12 carry nothing.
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
    // The even units 8, 10 and 12 react at a point 16 left of their body. The odd units pass (0,
    // 0).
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
  // Fire (condition 13) goes on units 7, 9 and 11, with values 25 × unit: 175, 225 and 275.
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
    // Units 4..6 get Param1 1. Param2 runs 40 to 240.
    f->Param1 = unit > 3 ? 1 : 0;
    f->Param2 = 40 * unit;
    // Units 3 and 6 get Param3 0, and the other four get 1.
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
    // The four icons last 12, 14, 16 and 18 frames and are turned 0, 30, 60 and 90 degrees.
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
    // State -1 makes each miss a nullified hit. Unit 11's record then starts 12 frames late.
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
    {15, "治癒 15: 詠唱の紋章と癒しの輪", StartSpellShotKind<15>, nullptr},
    {16, "道具 16: 味方全体に生命の水", StartSpellShotKind<16>, nullptr},
    {17, "道具 17: 道具の絵ときらめき", StartItemIcons, nullptr},
    {18, "能力 18: 上がる赤い柱と外れた弱体", StartSpellShotKind<18>, nullptr},
    {19, "捨て身 19: 残像の突進と二連撃", StartSpellShotKind<19>, nullptr},
    {20, "火球 20: 飛ぶ火の玉と敵列の爆発", StartSpellShotKind<20>, nullptr},
    {22, "手当て 22: 足元から昇る光", StartSpellShotKind<22>, nullptr},
    {23, "大治癒 23: 重なる輪と光の破片", StartSpellShotKind<23>, nullptr},
    {24, "道具 24: 青く昇る柱と赤く沈む柱", StartSpellShotKind<24>, nullptr},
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
    {50, "射撃 50: 引き絞る弓と飛ぶ矢 (命中・外れ)", StartSpellShotKind<50>, nullptr},
    {53, "速射 53: 続けざまの二矢", StartSpellShotKind<53>, nullptr},
    {54, "銃撃 54: 銃口の閃光と煙", StartSpellShotKind<54>, nullptr},
    {56, "二連射 56: 二度の射撃", StartSpellShotKind<56>, nullptr},
    {60, "狙い射ち 60: 狙いの光と長い引き", StartSpellShotKind<60>, nullptr},
    {61, "狙撃 61: 重い一撃", StartSpellShotKind<61>, nullptr},
    {64, "氷晶の礫 64: 詠唱から六つの礫", StartSpellShotKind<64>, nullptr},
    {66, "投げナイフ 66: 散って戻る六本の刃", StartSpellShotKind<66>, nullptr},
    {67, "神託の雷 67: 敵陣に落ちる六つの雷", StartSpellShotKind<67>, nullptr},
    {68, "疾風 68: 斬線を駆け抜ける突進", StartRushVolleyKind<68>, nullptr},
    {69, "背面 69: 背後からの二振りと交差の斬線", StartRushVolleyKind<69>, nullptr},
    {70, "薙ぎ 70: 跳んで向き直り前列を一閃", StartRushVolleyKind<70>, nullptr},
    {71, "乱撃 71: 集中線と十の斬撃", StartRushVolleyKind<71>, nullptr},
    {72, "連突 72: 六つの斬線 (外れ一つ)", StartRushVolleyKind<72>, nullptr},
    {74, "光槍 74: 手に集まる光と突き", StartRushVolleyKind<74>, nullptr},
    {75, "斉射 75: 集中線と五度の斉射", StartRushVolleyKind<75>, nullptr},
    {76, "連射 76: 十字に散る五発", StartRushVolleyKind<76>, nullptr},
    {77, "交差 77: 斜めに散る五発", StartRushVolleyKind<77>, nullptr},
    {78, "旋回 78: 回転跳躍と火の粉", StartRushVolleyKind<78>, nullptr},
    {79, "螺旋 79: 二十の輪と火の粉", StartRushVolleyKind<79>, nullptr},
    {80, "光弾 80: 手に集まる星と光の弾", StartRushVolleyKind<80>, nullptr},
    {82, "気弾 82: 二振りと二つの弾", StartRushVolleyKind<82>, nullptr},
    {83, "斬上 83: 打ち上げと落ちる斬線", StartRushVolleyKind<83>, nullptr},
    {84, "車輪 84: 大振りと横切る斬線", StartRushVolleyKind<84>, nullptr},
    // Charge strike, shot, drain, pillar, rush and blade arts.
    {85, "術 85: 光の帯と突き", StartChargePage085, nullptr},
    {86, "術 86: 炎の溜めと光の輪と放射", StartChargePage086, nullptr},
    {87, "術 87: 地を走る噴出", StartChargePage087, nullptr},
    {88, "術 88: 三筋に広がる噴出", StartChargePage088, nullptr},
    {89, "術 89: 足元の光輪と一矢", StartShotPage089, nullptr},
    {90, "術 90: 四連射", StartShotPage090, nullptr},
    {91, "術 91: 暗い戦場の乱れ撃ち", StartVolleyPage091, nullptr},
    {92, "術 92: 吸い戻る光の群れ", StartDrainPage092, nullptr},
    {94, "術 94: 光の玉と敵陣からの吸収", StartDrainPage094, nullptr},
    {95, "術 95: 大地の柱と降る火花", StartPillarPage095, nullptr},
    {96, "術 96: 影絵の十一連撃", StartRushPage096, nullptr},
    {97, "術 97: 往復する影の六連撃", StartRushPage097, nullptr},
    {98, "術 98: 光の刃の二太刀", StartBladePage098, nullptr},
    {99, "術 99: 光の玉から扇の十六刃", StartBladePage099, nullptr},
    // Support, thrown, charged slash, charging, leaping and blessing arts.
    {114, "術 114: 味方陣に光の柱と降る光", StartSupportPage114, nullptr},
    {116, "術 116: 一人に光の輪", StartSupportPage116, nullptr},
    {117, "術 117: 自身の輝きと火花", StartSupportPage117, nullptr},
    {118, "術 118: 自身へ集まる光条", StartSupportPage118, nullptr},
    {119, "術 119: 中央の閃光と全員の輝き", StartSupportPage119, nullptr},
    {120, "術 120: 光の柱と昇る光", StartSupportPage120, nullptr},
    {121, "術 121: 敵陣に影の炸裂", StartSupportPage121, nullptr},
    {122, "技 122: 道具を投げて炸裂", StartThrowPage122, nullptr},
    {123, "術 123: 降る光の柱 (霧)", StartFallingPage123, nullptr},
    {124, "術 124: 広がる光の粒", StartSupportPage124, nullptr},
    {135, "技 135: 身かわしと二つの手裏剣", StartStarPage135, nullptr},
    {137, "技 137: 跳んで回る六つの手裏剣", StartStarPage137, nullptr},
    {138, "技 138: 跳び去って爆弾の雨", StartBombPage138, nullptr},
    {141, "技 141: 溜めて全員を薙ぐ", StartSlashPage141, nullptr},
    {142, "技 142: 溜めて突進、残像の一撃", StartSlashPage142, nullptr},
    {143, "技 143: 割れる斬り跡と駆け抜け", StartSlashPage143, nullptr},
    {145, "技 145: 気を溜めて滑り込み連斬", StartChargePage145, nullptr},
    {146, "技 146: 高く跳んで斬り下ろす", StartLeapPage146, nullptr},
    {147, "術 147: 祝福の光", StartBlessingPage147, nullptr},
    // Short strike, burst, casting, area and whirlwind arts.
    {148, "技 148: 光を集めて投げる", StartThrowPage148, nullptr},
    {148, "技 148: 闇を集めて投げる (暗)", StartDarkThrowPage148, nullptr, 1},
    {150, "技 150: 翼で舞い上がり急降下", StartFlightPage150, nullptr},
    {150, "技 150: 闇の翼で急降下 (暗)", StartDarkFlightPage150, nullptr, 1},
    {151, "技 151: 天から落ちる大いなる光", StartFlightPage151, nullptr},
    {151, "技 151: 天から落ちる闇 (暗)", StartDarkFlightPage151, nullptr, 1},
    {158, "技 158: 踏み込み、残像の突き", StartLungePage158, nullptr},
    {159, "術 159: 光の炸裂 (右) と闇の炸裂 (左)", StartBurstPage159, nullptr},
    {160, "効果 160: ＡＰを得た者に集まる光", StartApBurstPage160, nullptr},
    {161, "技 161: 三つの構えで打ち、的が滑る", StartQuickStrikePage161, nullptr},
    {162, "術 162: 歩み寄って全員を癒す (一人は効果なし)", StartSupportPage162, nullptr},
    {163, "術 163: 三度の雷 (一度だけの的あり)", StartBoltWavesPage163, nullptr},
    {164, "術 164: 戦場を渡る光の輪", StartRingWavePage164, nullptr},
    {165, "説得 165: 歩み寄って向き合う", StartPersuasionPage165, nullptr},
    {166, "技 166: そのまま武器で攻撃", StartFollowUpPage166, nullptr},
    {168, "術 168: 立ち昇る光の柱と光輪", StartLightColumnPage168, nullptr},
    {174, "消滅 174: 白い閃光と光の粒", StartDissolvePage174, nullptr},
    {177, "術 177: 三本の光の柱", StartPillarsPage177, nullptr},
    {181, "術 181: 一点に集まる闇と影 (闇の型)", StartGatheredBurstPage181, nullptr},
    {186, "技 186: 手元の光から武器で攻撃", StartFollowUpPage186, nullptr},
    {189, "技 189: 駆け寄り、溜めて四度薙ぐ", StartWhirlwindPage189, nullptr},
    {191, "武器の光 191: 十二の光り方", StartGlowPage191, RunGlowPageFrame},
    {204, "消滅 204: 三度の閃光と闇", StartVanishPage204, nullptr},
    // Beam, line, blast, streak, mass, missile, dash and lightning arts.
    {101, "天光 101: 暗転・沈む者・天からの突き", StartFieldArtPage<101>, nullptr},
    {102, "光の列 102: 手の光と弧を描く光の粒", StartFieldArtPage<102>, nullptr},
    {104, "光の列 104: 六つの的へ六度ずつ (記録が尽きる)", StartFieldArtPage<104>, nullptr},
    {105, "光弾 105: 中央へ歩み、光を放つ", StartFieldArtPage<105>, nullptr},
    {106, "光球 106: 炎・光の溜め・炸裂", StartFieldArtPage<106>, nullptr},
    {107, "流星 107: 渦と二十四の流星", StartFieldArtPage<107>, nullptr},
    {109, "落岩 109: 沈む者と落ちる巨岩", StartFieldArtPage<109>, nullptr},
    {110, "支援 110: 縮む輪と白い光", StartFieldArtPage<110>, nullptr},
    {111, "魔弾 111: 一つの魔弾", StartFieldArtPage<111>, nullptr},
    {113, "魔弾 113: 六つの魔弾 (三つ目は外れ)", StartFieldArtPage<113>, nullptr},
    {132, "踏込み 132: 駆け寄って一撃", StartFieldArtPage<132>, nullptr},
    {133, "疾風 133: 前列を駆け抜ける弧", StartFieldArtPage<133>, nullptr},
    {134, "閃光突き 134: 光の帯・身かわし・突き", StartFieldArtPage<134>, nullptr},
    {140, "雷 140: 六度の雷 (二度だけの的あり)", StartFieldArtPage<140>, nullptr},
    // Swing bolts, bead chains, flashes, missiles, thrown objects, darts and missile spells.
    // Casting arts at the actor, dash and weapon arts.
    // Close-combat arts, area arts and the gauge burst.
    {175, "技 175: 黒い戦場で敵ごとに二振り (外れ一つ)", StartSwingPage175, nullptr},
    {176, "技 176: 低く高く四度の振り", StartSwingPage176, nullptr},
    {178, "術 178: 詠唱と光の珠の鎖", StartChainPage178, nullptr},
    {180, "術 180: 巨大な斬撃", StartSlashPage180, nullptr},
    {182, "術 182: 闇の礫", StartBoltPage182, nullptr},
    {183, "魔弾 183: 一つの魔弾 (色なし)", StartMissileArtPage<183>, nullptr},
    {185, "魔弾 185: 炎の四連弾", StartMissileArtPage<185>, nullptr},
    {187, "投擲 187: 弧を描いて回る礫", StartMissileArtPage<187>, nullptr},
    {190, "冥炎 190: 炎の溜めと降りそそぐ火花", StartCastDashPage<190>, nullptr},
    {192, "闇渦 192: 黒い渦に呑まれ吐き出される", StartCastDashPage<192>, nullptr},
    {193, "集光 193: 光の筋と戻ってくる光", StartCastDashPage<193>, nullptr},
    {194, "光柱 194: 敵陣に立つ光の柱", StartCastDashPage<194>, nullptr},
    {195, "魔光 195: 六つの的へ六度、四方から", StartMissileArtPage<195>, nullptr},
    {197, "魔弾 197: 八方から八つの魔弾", StartMissileArtPage<197>, nullptr},
    {198, "闇月 198: 振り向きざまの三日月", StartCastDashPage<198>, nullptr},
    {199, "黒雷 199: 天から落ちる黒い雷", StartCastDashPage<199>, nullptr},
    {200, "滅光 200: 闇に沈む戦場と六度の打撃", StartCastDashPage<200>, nullptr},
    {205, "魔光砲 205: 紅の光 (設定 0-3)、闇の光 (設定 4-5)", StartCastDashPage<205>, nullptr},
    {206, "一閃 206: その場の一撃", StartCastDashPage<206>, nullptr},
    {207, "影矢 207: 弓を引いて射る", StartCastDashPage<207>, nullptr},
    {208, "早撃ち 208: 銃を撃つ", StartCastDashPage<208>, nullptr},
    {209, "投擲 209: 一本の投げ矢", StartMissileArtPage<209>, nullptr},
    {211, "穿光突 211: 光る揺れ、そして突き", StartCastDashPage<211>, nullptr},
    {212, "投擲 212: 六本の投げ矢", StartMissileArtPage<212>, nullptr},
    {213, "光玉投げ 213: 弧を描いて炸裂する玉", StartCastDashPage<213>, nullptr},
    {214, "術 214: 離れる二筋の光と閃光", StartFlashPage214, nullptr},
    {215, "迅雷六連 215: 六連撃", StartFlurryPage215, nullptr},
    {216, "旋風舞 216: 灰色の場で舞う六撃", StartWhirlPage216, nullptr},
    {217, "魔弾 217: 暗転・手に掛かり跳ねる魔弾", StartMissileArtPage<217>, nullptr},
    {219, "魔弾 219: 天から降る魔弾の雨", StartMissileArtPage<219>, nullptr},
    {220, "光弾 220: 暗転・まっすぐ飛ぶ光弾", StartMissileArtPage<220>, nullptr},
    {222, "光弾 222: 三つ続く光弾", StartMissileArtPage<222>, nullptr},
    {223, "術 223: 手から伸びる珠の鎖", StartChainPage223, nullptr},
    {224, "術 224: 曲がる珠の鎖 (六人に三度)", StartChainPage224, nullptr},
    {225, "剛撃 225: 踏み込みの一撃", StartBlowPage225, nullptr},
    {226, "瘴気 226: 降りそそぐ光の欠片 (四度)", StartFallingPairsPage226, nullptr},
    {227, "魂喰らい 227: 光の玉を吸い寄せ三度", StartDrainPage227, nullptr},
    {228, "大地砕き 228: 集めて砕く", StartSmashPage228, nullptr},
    {229, "吐息 229: 三つの閃光", StartBurstPage229, nullptr},
    {230, "溜め 230: 満ちたゲージの閃き", StartGaugeBurstPage230, nullptr},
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
// FindArtKindPage returns only rows whose Variant is 0. The rows marked 1 are reached only by
// walking the table, as the gallery does.
const int kArtKindPageCount = static_cast<int>(sizeof kArtKindPages / sizeof kArtKindPages[0]);

// Returns the first matching row, or nullptr when the kind has no row with Variant 0.
const ArtKindPage* FindArtKindPage(int kind) {
  for (const ArtKindPage& p : kArtKindPages) {
    if (p.Kind == kind && p.Variant == 0) return &p;
  }
  return nullptr;
}

void RunArtFieldFrame() {
  DrawBlendedBox(0, 0, 800, 600, MakeColor(34, 40, 52), 0, 0, 255);
  for (int band = 0; band < 6; band++) {
    DrawBlendedBox(0, 140 + 60 * band, 800, 22, MakeColor(70, 76, 60), 0, 0, 255);
  }
  // The battle's backdrop shades: 3 a black field, 4 a white one, 14, 24
  // and 34 whitened less and less, 1 and 2 a dimmed one.
  const int shade = BattleState.BackdropShade;
  // Shade 3 covers the field with opaque black and shade 4 with opaque white.
  if (shade == 3 || shade == 4) {
    const int v = shade == 3 ? 0 : 255;
    DrawBlendedBox(0, 0, 800, 600, MakeColor(v, v, v), 0, 0, 255);
  } else if (shade == 14 || shade == 24 || shade == 34) {
    // The alpha drops by 70 per step: shade 14 → 185, 24 → 115, 34 → 45.
    DrawBlendedBox(0, 0, 800, 600, MakeColor(255, 255, 255), 0, 1, 185 - 70 * (shade / 10 - 1));
  } else if (BattleState.BackdropShade == 1 || BattleState.BackdropShade == 2) {
    // Black is drawn at 150 for shade 2 and 90 for shade 1. Any other shade leaves the field as
    // drawn.
    DrawBlendedBox(0, 0, 800, 600, MakeColor(0, 0, 0), 0, 1,
                   BattleState.BackdropShade == 2 ? 150 : 90);
  }
  // The battle layers are drawn last, over the backdrop and its shade.
  RunBattleFieldLayers();
}

void BeginArtKindPlay(const ArtKindPage& page) {
  // All play state is reset, so nothing carries over from the previous page.
  std::memset(gFollowed, 0, sizeof gFollowed);
  gHanded.clear();
  gResult = ArtKindResult{};
  gResult.Kind = page.Kind;
  gTail = 0;
  gFrames = 0;
  // The current hooks are saved before being replaced. Without a matching EndArtKindPlay, the
  // counting hooks would stay in place.
  gSavedDamage = ApplyDamageHitHook;
  gSavedSupport = ApplySupportHitHook;
  gSavedAllocated = EffectAllocatedHook;
  ApplyDamageHitHook = CountDamage;
  ApplySupportHitHook = CountSupport;
  EffectAllocatedHook = OnAllocated;
  // The flag is set around Start, so records it allocates count as followed even when no record is
  // running.
  gStarting = true;
  const ArtKindStart s = page.Start();
  gStarting = false;
  gResult.Shown = s.Shown;
  gResult.Hits = s.Hits;
}

int ArtKindPlayLiveRecords() {
  int n = 0;
  // A followed index counts only while its record's Id is above 0.
  for (int i = 0; i < kEffectCount; i++) n += gFollowed[i] && Effects[i].Id > 0;
  return n;
}

int ArtKindPlayFrameDone() {
  gFrames++;
  // Any live followed record restarts the tail count.
  if (ArtKindPlayLiveRecords() > 0) {
    gTail = 0;
  } else {
    gTail++;
  }
  // This stays true until gTail exceeds kKindPageTailFrames, so kKindPageTailFrames + 1 empty
  // frames are drawn before the play stops. It also stops once gFrames reaches kKindPageMaxFrames.
  return gTail <= kKindPageTailFrames && gFrames < kKindPageMaxFrames;
}

ArtKindResult EndArtKindPlay() {
  ApplyDamageHitHook = gSavedDamage;
  ApplySupportHitHook = gSavedSupport;
  EffectAllocatedHook = gSavedAllocated;
  gResult.Frames = gFrames;
  // Left is nonzero when the cap, a click or a quit cut the play short while records were still
  // alive.
  gResult.Left = ArtKindPlayLiveRecords();
  // Twice counts triples, not extra applications: a triple applied three times adds 1.
  for (const auto& [key, times] : gHanded) gResult.Twice += times > 1;
  return gResult;
}
