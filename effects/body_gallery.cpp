/*
 * Shows battle unit bodies page by page over the loaded world's characters. RunBodyGallery picks
 * one fighter per weapon group, with group 0 bare-handed, and lends the group's lowest-level
 * weapon where nobody carries one. Then, for each facing and each of two pose pages, it fills
 * battle units 1-5 with those fighters, and ShowPosePage spawns their bodies through PlaceBody. A
 * last page fills all twelve units and gives each a condition. The pages write into the world's
 * equipment, character and item records and into BattleUnits, and the gallery ends by clearing
 * effects, faces and every unit.
 */
#include "effects/body_gallery.h"

#include <cstring>

#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/face_slots.h"

namespace {

// Group g stands on battle unit g + 1 and on pose row g; group 0 is the bare-handed row.
constexpr int kGroups = 5;
constexpr int kPosesPerPage = 12;
constexpr int kShieldType = 11;
// The named poses, two pages of twelve.
constexpr int kPagePoses[2][kPosesPerPage] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                              {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24}};
constexpr const char* kGroupNames[kGroups] = {"素手", "剣・大剣・杖", "弓", "槍・斧", "銃"};
// Effect images the bodies' particles and hand poses use.
constexpr int kBodyEffectImages[] = {59, 60, 107, 108, 111, 162, 163, 165, 166, 167, 170, 173, 179};

int ItemType(int item) { return IsItemId(item) ? ItemDefinitions[item].Type : 0; }

int IsFighter(int c) {
  return IsCharacterId(c) && CharacterProfiles[c].PersonalId != 0 &&
         (CharacterStates[c].Status == 1 || CharacterStates[c].Status == 2) &&
         CharacterStates[c].Hp > 0;
}

// The first of slots 0..3 holding a weapon of the group; group 0: a slot
// without a weapon. -1 when none does.
int WeaponSlotOfGroup(int c, int group) {
  for (int s = 0; s < 4; s++) {
    const int item = CharacterEquipmentSets[c].Slots[s].ItemId;
    const int type = ItemType(item);
    // Item types 1 to 7 are the weapons. For group 0 the first non-weapon slot wins, even an empty
    // one.
    const int isWeapon = type >= 1 && type <= 7;
    if (group == 0 ? !isWeapon : isWeapon && WeaponGroupOfItemType(type) == group) return s;
  }
  return -1;
}

// Scans by group, not by slot: with a group-4 weapon in slot 0 and a group-1 weapon in slot 2 it
// answers 2. Falls back to slot 0 when no slot holds a weapon.
int AnyWeaponSlot(int c) {
  for (int g = 1; g < kGroups; g++) {
    const int s = WeaponSlotOfGroup(c, g);
    if (s >= 0) return s;
  }
  return 0;
}

// Picks the shield slot with the highest Df. bestDf starts at -1, so a Df 0 shield still counts,
// and the strict > keeps the first of equal shields.
int BestShield(int c) {
  int best = 0, bestDf = -1;
  for (int s = 0; s < 4; s++) {
    const ItemRecord& r = CharacterEquipmentSets[c].Slots[s];
    if (ItemType(r.ItemId) == kShieldType && r.Df > bestDf) {
      best = r.ItemId;
      bestDf = r.Df;
    }
  }
  return best;
}

int Contains(const int* list, int n, int c) {
  for (int i = 0; i < n; i++) {
    if (list[i] == c) return 1;
  }
  return 0;
}

// A fighter of the group not in used[0..n): the player's country first, then
// anyone; 0 when nobody carries such a weapon.
int FindGroupFighter(int group, const int* used, int n, int* slot) {
  // Pass 1 looks at every fighter again, the player's too, so it only matters when pass 0 found
  // none. After a miss, *slot can hold -1, which SetUpUnit turns into slot 0.
  for (int pass = 0; pass < 2; pass++) {
    for (int c = 1; c <= kMaxCharacterId; c++) {
      if (!IsFighter(c) || Contains(used, n, c)) continue;
      if (pass == 0 && CharacterStates[c].Country != ScenarioState.PlayerCountry) continue;
      *slot = WeaponSlotOfGroup(c, group);
      if (*slot >= 0) return c;
    }
  }
  return 0;
}

// For a group nobody carries: the lowest weapon of the group goes into the
// slot 0 of a fighter not shown yet.
int LendGroupWeapon(int group, const int* used, int n, int* slot) {
  int weapon = 0;
  // Picks the lowest Level among the group's weapons with an Icon above 0; on equal Level the
  // lower item id stays. The last two item rows are never looked at.
  for (int item = 1; item < kItemRows - 2; item++) {
    const int type = ItemType(item);
    if (type < 1 || type > 7 || WeaponGroupOfItemType(type) != group) continue;
    if (ItemDefinitions[item].Icon <= 0) continue;
    if (weapon == 0 || ItemDefinitions[item].Level < ItemDefinitions[weapon].Level) weapon = item;
  }
  if (weapon == 0) return 0;
  for (int c = 1; c <= kMaxCharacterId; c++) {
    if (!IsFighter(c) || Contains(used, n, c)) continue;
    // Overwrites slot 0 of the first free fighter in CharacterEquipmentSets itself.
    CharacterEquipmentSets[c].Slots[0].ItemId = weapon;
    *slot = 0;
    return c;
  }
  return 0;
}

void SetUpUnit(int unit, int c, int weaponSlot) {
  // The unit is wiped first so nothing from an earlier page survives, and SpriteEffect then marks
  // it as having no body yet. With c 0 the unit stays empty and no face is loaded.
  std::memset(&BattleUnits[unit], 0, sizeof(BattleUnit));
  BattleUnits[unit].Character = c;
  BattleUnits[unit].Side = UnitSideOf(unit);
  BattleUnits[unit].SpriteEffect = kNoEffect;
  if (c == 0) return;
  BattleUnits[unit].WeaponSlot = weaponSlot < 0 ? 0 : weaponSlot;
  BattleUnits[unit].CarriedItem = BestShield(c);
  LoadCharacterFace(c, unit, 0);
}

Effect* PlaceBody(int unit, int x, int y, int pose, int mirror) {
  const int index = CreateUnitBody(unit, x, y);
  if (index == kNoEffect) return nullptr;
  Effect& e = Effects[index];
  BodyPose(e) = pose;
  e.Mirror = mirror;
  BodyShadowY(e) = y + 19;
  BodyHandImage(e) = 1;
  return &e;
}

void DrawGround() {
  DrawBlendedBox(0, 0, 800, 600, MakeColor(34, 40, 52), 0, 0, 255);
  // Band tops fall at y = 100 + 100 * band and are 34 pixels high, so each lies under a pose row
  // drawn at y = 90 + 100 * g.
  for (int band = 0; band < 6; band++) {
    DrawBlendedBox(0, 60 + 100 * band + 40, 800, 34, MakeColor(86, 92, 70), 0, 0, 255);
  }
  SetDrawBlendMode(kBlendNone, 255);
}

void DrawTitle(const char* title) { DrawColoredText(12, 8, title, 255, 230, 150, NormalFont); }

// Poses of one page for the five group fighters.
void ShowPosePage(const int* fighters, int page, int mirror) {
  // After the clear, each group unit with a fighter gets twelve bodies, pose i at x = 150 + 54 *
  // i, so the twelfth stands at x = 744.
  ClearAllEffects();
  for (int g = 0; g < kGroups; g++) {
    if (fighters[g] == 0) continue;
    for (int i = 0; i < kPosesPerPage; i++) {
      PlaceBody(g + 1, 150 + 54 * i, 90 + 100 * g, kPagePoses[page][i], mirror);
    }
  }
  char title[80];
  std::snprintf(title, sizeof title, "%s  構え %d-%d", mirror ? "右向き" : "左向き",
                kPagePoses[page][0], kPagePoses[page][kPosesPerPage - 1]);
  // Redraws until BeginFrame answers 0 or a click or Enter ends the page. The number over pose i
  // sits ten pixels right of its body's x.
  while (BeginFrame(0, 5)) {
    DrawGround();
    DrawTitle(title);
    for (int i = 0; i < kPosesPerPage; i++) {
      DrawColoredNumber(160 + 54 * i, 40, kPagePoses[page][i], 220, 220, 220, SmallFont);
    }
    for (int g = 0; g < kGroups; g++) {
      const int y = 100 + 100 * g;
      DrawColoredText(10, y, kGroupNames[g], 255, 230, 150, SmallFont);
      const char* name = fighters[g] ? CharacterNames[fighters[g]].Text : "なし";
      DrawColoredText(10, y + 16, name, 220, 220, 220, SmallFont);
    }
    RunBattleEffectPasses();
    EndFrame();
    if (WasMouseClicked(0, 1) || WasKeyPressed(kSlotEnter, 0)) break;
  }
}

struct ConditionCase {
  const char* label;
  int pose;
};

// Twelve fighters, one condition each, as the two sides of a battle.
void ShowConditionPage() {
  static const ConditionCase kCases[kLastBattleUnit + 1] = {
      {"", 1},          {"選択中", 1},   {"毒", 4},           {"気絶", 4},
      {"麻痺", 5},      {"能力上昇", 1}, {"能力低下", 1},     {"瀕死", 4},
      {"霊体", 1},      {"闇の気", 1},   {"ゲージ満タン", 1}, {"再生・光", 1},
      {"武器の気", 12},
  };
  ClearAllEffects();
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    BattleUnit& u = BattleUnits[unit];
    if (u.Character == 0) continue;
    const int side = UnitSideOf(unit);
    // Units 1-6 and 7-12 share rows 0-5 and alternate between two columns by row. A side-0 unit in
    // row 1 (unit 2 or 8) stands at x = 640, y = 190.
    const int row = (unit - 1) % 6;
    const int x = side == 0 ? 520 + 120 * (row % 2) : 150 + 120 * (row % 2);
    const int y = 110 + 80 * row;
    Effect* e = PlaceBody(unit, x, y, kCases[unit].pose, side);
    if (e == nullptr) continue;
    BodyShowGauges(*e) = 1;
    const int c = u.Character;
    // Each case writes its condition after the body exists. The Hp and Nature changes go into the
    // character records and the sprite into the item table, so they stay there.
    switch (unit) {
      case 1:
        BodyGlow(*e) = 1;
        break;
      case 2:
        u.Poison = 3;
        break;
      case 3:
        u.Stun = 1;
        break;
      case 4:
        u.Paralysis = 1;
        break;
      case 5:
        u.AtMod = 3;
        break;
      case 6:
        u.DfMod = -3;
        break;
      case 7:
        // Sets Hp to just over a fifth of MaxHp: MaxHp 100 gives Hp 21.
        CharacterStates[c].Hp = CharacterStates[c].MaxHp / 5 + 1;
        break;
      case 8:
        CharacterProfiles[c].Nature = 3;
        break;
      case 9:
        CharacterProfiles[c].Nature = 4;
        break;
      case 10:
        u.Gauge = 1000;
        break;
      case 11:
        u.HpMod = 2;
        BodyGlow(*e) = 126;  // a cyan additive overlay
        break;
      case 12: {
        const int weapon = UnitWeaponItem(unit);
        const int type = ItemType(weapon);
        // Only a weapon without a sprite gets sprite 14. Because the change is made to the item
        // definition, every holder of that item shows it.
        if (type >= 1 && type <= 7 && ItemDefinitions[weapon].WeaponSprite == 0) {
          ItemDefinitions[weapon].WeaponSprite = 14;
        }
        break;
      }
    }
  }
  while (BeginFrame(0, 5)) {
    DrawBlendedBox(0, 0, 800, 600, MakeColor(34, 40, 52), 0, 0, 255);
    DrawBlendedBox(0, 80, 800, 500, MakeColor(78, 86, 64), 0, 0, 255);
    SetDrawBlendMode(kBlendNone, 255);
    DrawTitle("状態と名前・体力ゲージ (右: 攻撃側 1-6, 左: 防御側 7-12)");
    // Labels follow each body's current position, read back from Effects, 42 pixels below it.
    // Units without a body record are skipped.
    for (int unit = 1; unit <= kLastBattleUnit; unit++) {
      const int idx = BattleUnits[unit].SpriteEffect;
      if (BattleUnits[unit].Character == 0 || !IsEffectIndex(idx)) continue;
      const Effect& e = Effects[idx];
      DrawColoredText(e.X - 10, e.Y + 42, kCases[unit].label, 255, 230, 150, SmallFont);
    }
    RunBattleEffectPasses();
    EndFrame();
    if (WasMouseClicked(0, 1) || WasKeyPressed(kSlotEnter, 0)) break;
  }
}

}  // namespace

int RunBodyGallery() {
  for (int n : kBodyEffectImages) LoadEffectImage(n);
  int fighters[kGroups] = {0}, slots[kGroups] = {0}, found = 0;
  for (int g = 0; g < kGroups; g++) {
    // Passing g as the count excludes only the fighters of earlier groups, so one character stands
    // for at most one group.
    fighters[g] = FindGroupFighter(g, fighters, g, &slots[g]);
    found += fighters[g] != 0;
  }
  // found counts the groups filled before any lending; with none, no page is shown and the answer
  // is 0.
  if (found == 0) return 0;
  for (int g = 0; g < kGroups; g++) {
    // The used list here spans all five groups, so a lent weapon never goes to a fighter already
    // shown.
    if (fighters[g] == 0) fighters[g] = LendGroupWeapon(g, fighters, kGroups, &slots[g]);
  }
  int pages = 0;
  // Facing is the outer loop, so both left-facing pages come before the right-facing ones. A set
  // QuitFlag stops between pages, and pages counts only the pages shown, at most five.
  for (int mirror = 0; mirror < 2 && QuitFlag == 0; mirror++) {
    for (int page = 0; page < 2 && QuitFlag == 0; page++) {
      for (int unit = 1; unit <= kLastBattleUnit; unit++) {
        SetUpUnit(unit, unit <= kGroups ? fighters[unit - 1] : 0,
                  unit <= kGroups ? slots[unit - 1] : 0);
      }
      ShowPosePage(fighters, page, mirror);
      pages++;
    }
  }
  if (QuitFlag == 0) {
    // The player's fighters on the attacking side, others facing them; the
    // places left are filled by anyone not shown yet.
    int shown[kLastBattleUnit + 1] = {0};
    for (int pass = 0; pass < 3; pass++) {
      for (int unit = 1; unit <= kLastBattleUnit; unit++) {
        // Pass 0 fills side-0 units with the player's fighters, pass 1 fills side-1 units with the
        // others, and pass 2 fills any unit still empty with anyone left. With three fighters of
        // the player, pass 2 puts others on the remaining three side-0 units.
        if (shown[unit] != 0 || (pass < 2 && UnitSideOf(unit) != pass)) continue;
        for (int c = 1; c <= kMaxCharacterId && shown[unit] == 0; c++) {
          if (!IsFighter(c) || Contains(shown, kLastBattleUnit + 1, c)) continue;
          const bool own = CharacterStates[c].Country == ScenarioState.PlayerCountry;
          if (pass < 2 && own != (pass == 0)) continue;
          shown[unit] = c;
        }
      }
    }
    for (int unit = 1; unit <= kLastBattleUnit; unit++) {
      SetUpUnit(unit, shown[unit], shown[unit] ? AnyWeaponSlot(shown[unit]) : 0);
    }
    ShowConditionPage();
    pages++;
  }
  ClearAllEffects();
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    FreeFaceSlot(unit);
    SetUpUnit(unit, 0, 0);
  }
  return pages;
}
