/*
 * Works out what a character's arts cost and require, which carried weapon an art takes up, and
 * the commands a battle unit falls back to. ComputeArtApCost and the level test read battle skill
 * counts. SelectWeaponForArt rates each fitting weapon by putting it in the unit's weapon slot and
 * estimating damage, then restores the slot. While a WeaponChoiceMemo lives, a repeated keep-1
 * question reuses the last answer. ValidateCommand turns an item or art command that can no longer
 * be paid into a weapon attack through SetWeaponAttackCommand, and then into defence. The armour
 * and load sums total the used equipment slots in 64 bits before clamping.
 */
#include "battle/art_rules.h"

#include "battle/battle_tables.h"
#include "battle/hit_rules.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"

namespace {

// Null for an empty unit, for a slot outside the equipment set, or for a unit without a valid
// character; otherwise a pointer into the character's own equipment set.
const ItemRecord* UnitItem(int unit, int slot) {
  if (!IsOccupiedUnit(unit) || slot < 0 || slot >= kCharacterEquipmentSlots) return nullptr;
  int c = BattleUnits[unit].Character;
  if (!IsCharacterId(c)) return nullptr;
  return &CharacterEquipmentSets[c].Slots[slot];
}

int ItemType(int item) { return ItemDefinitionOf(item).Type; }
// Types 1..4 and 7 count as melee and 5..6 as ranged. Types 8 and 9 are weapons in neither group,
// so the row rules of SetWeaponAttackCommand weigh them by At alone.
int IsMeleeType(int type) { return type == 1 || type == 2 || type == 3 || type == 4 || type == 7; }
int IsRangedType(int type) { return type == 5 || type == 6; }

}  // namespace

int IsWeaponItem(int item) {
  if (!IsItemId(item)) return 0;
  int type = ItemType(item);
  return type >= 1 && type <= 9;
}

// Kinds 1..9 need that exact type, except that kind 4 also takes item 137 when it is a weapon.
// Kind 10 takes any weapon, 11 any non-ranged one and 12 only ranged ones. Any other kind, 0
// included, fits nothing.
int FitsWeaponKind(int item, int kind) {
  if (!IsWeaponItem(item)) return 0;
  int type = ItemType(item);
  if (kind >= 1 && kind <= 9) return type == kind || (kind == 4 && item == 137);
  if (kind == 10) return 1;
  if (kind == 11) return !IsRangedType(type);
  if (kind == 12) return IsRangedType(type);
  return 0;
}

int ComputeArtApCost(int character, int art) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  int64_t cost = a.ApCost;  // a word of the art file: any value
  int64_t percent = 100;
  // Percent and cost are adjusted separately. Example: ApCost 10 with skills 6 and 91 gives
  // percent 130 and cost 11, so 11 * 130 / 100 = 14. An art of kind 3 with only skills 6 and 70
  // gives 10 * 40 / 100 = 4.
  if (BattleSkillCount(character, 6) > 0) percent -= 20;
  if (a.Kind == 3 && BattleSkillCount(character, 70) > 0) percent -= 40;
  if (BattleSkillCount(character, 91) > 0) {
    cost += 1;
    percent += 50;
  }
  if (BattleSkillCount(character, 155) > 0) {
    cost += 1;
    percent += 50;
  }
  const int64_t scaled = cost * percent / 100;
  return scaled < 0 ? 0 : Clamp32(scaled);  // a cost never gives Ap
}

// Skills 49 and 56 each lower the required level by 4, so a level-20 art needs level 12 with both.
// An invalid character never meets it.
int MeetsArtLevelRequirement(int character, int art) {
  if (!IsCharacterId(character)) return 0;
  int need = ArtDefinitionOf(art).Level;
  if (BattleSkillCount(character, 49) > 0) need -= 4;
  if (BattleSkillCount(character, 56) > 0) need -= 4;
  return CharacterStates[character].Level >= need ? 1 : 0;
}

// An empty or unknown item, or one of type 10 or above, attacks with art 14. Otherwise the item's
// own art wins, types 1..7 map to the art of the same number, and types 8..9 map to art 1. A type
// of 0 or less gives 0.
int GetWeaponAttackArt(int item) {
  if (item == 0 || !IsItemId(item)) return 14;
  const ItemDefinition& d = ItemDefinitions[item];
  if (d.Type >= 10) return 14;
  if (d.Art > 0) return d.Art;
  if (d.Type >= 1 && d.Type <= 7) return d.Type;
  if (d.Type == 8 || d.Type == 9) return 1;
  return 0;
}

// With an art, the damage estimate with the weapon in hand; else its At.
static int RateWeapon(int unit, int target, int art, const ItemRecord& item) {
  // The estimate reads the unit's current weapon slot, which SelectWeaponForArt sets to the slot
  // being rated before this call.
  return art > 0 ? ComputeDamage(unit, target, art, 0, kDamageInHand) : item.At;
}

namespace {

// The last answer of SelectWeaponForArt under a WeaponChoiceMemo.
struct WeaponChoice {
  // These fields are the question key. Former is the slot in hand when asked, so a changed hand
  // never matches.
  int Unit, Art, Kind, Target, Former;
  int Best;
  int64_t Estimates;  // the damage estimates the answer took
};
// These hold the nesting depth of live memos and whether LastWeaponChoice holds an answer. Only
// the outermost memo clears the kept answer, on creation and on destruction, so nested memos share
// one answer.
int WeaponChoiceMemoDepth = 0;
int WeaponChoiceKept = 0;
WeaponChoice LastWeaponChoice;

}  // namespace

WeaponChoiceMemo::WeaponChoiceMemo() {
  if (WeaponChoiceMemoDepth++ == 0) WeaponChoiceKept = 0;
}

WeaponChoiceMemo::~WeaponChoiceMemo() {
  if (--WeaponChoiceMemoDepth == 0) WeaponChoiceKept = 0;
}

// Kind 0 answers 0 before any other check. The target counts only when it is a battle unit on the
// other side; otherwise ratings use target 0. A memo hit adds the estimates the remembered answer
// took to BattleEstimateCount, so the count is the same whether or not the answer was reused.
int SelectWeaponForArt(int unit, int art, int kind, int keep) {
  if (kind == 0) return 0;
  if (!IsOccupiedUnit(unit)) return -1;
  BattleUnit& u = BattleUnits[unit];
  int target = u.Target;
  if (!IsBattleUnit(target) || UnitSideOf(target) == UnitSideOf(unit)) target = 0;
  int former = u.WeaponSlot;
  // Only keep 1 answers are remembered, since keep 0 changes the weapon in hand, which is part of
  // the key.
  const int memo = keep == 1 && WeaponChoiceMemoDepth > 0;
  const WeaponChoice key{unit, art, kind, target, former, 0, 0};
  if (memo && WeaponChoiceKept) {
    const WeaponChoice& w = LastWeaponChoice;
    if (w.Unit == key.Unit && w.Art == key.Art && w.Kind == key.Kind && w.Target == key.Target &&
        w.Former == key.Former) {
      BattleEstimateCount += w.Estimates;
      return w.Best;
    }
  }
  const int64_t estimatesBefore = BattleEstimateCount;
  int best = -1, bestRating = 0, bestEx = 0;
  int fits = 0, only = -1;
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    if (!FitsWeaponKind(UnitItem(unit, s)->ItemId, kind)) continue;
    fits++;
    only = s;
  }
  if (fits == 1) {
    // A lone fitting weapon is the answer whatever it rates; its estimate
    // (which changes nothing) is counted as if taken.
    best = only;
    if (art > 0) BattleEstimateCount++;
  }
  // With two or more fitting weapons, each is rated while in hand. Ties go to the earlier slot
  // unless the later one has an ExKind and the current best has none. Example: ratings 30, 45, and
  // 45 with an ExKind pick the third slot.
  for (int s = 0; fits > 1 && s < kCharacterUsedItemSlots; s++) {
    const ItemRecord* item = UnitItem(unit, s);
    if (!FitsWeaponKind(item->ItemId, kind)) continue;
    u.WeaponSlot = s;
    int rating = RateWeapon(unit, target, art, *item);
    int ex = item->ExKind > 0;
    if (best < 0 || rating > bestRating || (rating == bestRating && ex && !bestEx)) {
      best = s;
      bestRating = rating;
      bestEx = ex;
    }
  }
  // The hand is always restored before returning, so rating leaves no trace; keep 0 then takes up
  // the winner. With no fitting weapon the result is -1 and the hand is unchanged.
  u.WeaponSlot = former;
  if (keep == 0 && best >= 0) u.WeaponSlot = best;
  if (memo) {
    LastWeaponChoice = key;
    LastWeaponChoice.Best = best;
    LastWeaponChoice.Estimates = BattleEstimateCount - estimatesBefore;
    WeaponChoiceKept = 1;
  }
  return best;
}

// An art command counts only with a valid art id. An item command uses the art of the slot's item,
// and gets 0 when the slot is out of range. Any other command gives 0.
int GetCommandArt(int unit) {
  if (!IsOccupiedUnit(unit)) return 0;
  const BattleUnit& u = BattleUnits[unit];
  if (u.Command == kCommandArt) return IsArtId(u.ArtOrSlot) ? u.ArtOrSlot : 0;
  if (u.Command == kCommandItem) {
    const ItemRecord* item = UnitItem(unit, u.ArtOrSlot);
    return item && IsArtId(item->Art) ? item->Art : 0;
  }
  return 0;
}

// Unless keepWeapon is nonzero, the held weapon is chosen by comparing the best weapon so far with
// each later one. In row 0 melee beats ranged, in row 1 ranged beats melee, and otherwise the
// higher template At wins, ties keeping the earlier. The target survives only if the previous art
// had Scope 0 and Kind 1. It is still dropped when the new art has Reach 1 and the target stands
// in row 1.
void SetWeaponAttackCommand(int unit, int keepWeapon) {
  if (!IsOccupiedUnit(unit)) return;
  BattleUnit& u = BattleUnits[unit];
  int before = GetCommandArt(unit);
  if (keepWeapon == 0) {
    int choice = -1;
    for (int s = 0; s < kCharacterUsedItemSlots; s++) {
      const ItemRecord* w = UnitItem(unit, s);
      if (!IsWeaponItem(w->ItemId)) continue;
      if (choice < 0) {
        choice = s;
        continue;
      }
      const ItemRecord* b = UnitItem(unit, choice);
      int bt = ItemType(b->ItemId), wt = ItemType(w->ItemId);
      int take;
      if (u.Row == 0 && IsRangedType(bt) && IsMeleeType(wt)) {
        take = 1;
      } else if (u.Row == 0 && IsMeleeType(bt) && IsRangedType(wt)) {
        take = 0;
      } else if (u.Row == 1 && IsMeleeType(bt) && IsRangedType(wt)) {
        take = 1;
      } else if (u.Row == 1 && IsRangedType(bt) && IsMeleeType(wt)) {
        take = 0;
      } else {
        take = ItemTemplates[w->ItemId].At > ItemTemplates[b->ItemId].At;
      }
      if (take) choice = s;
    }
    if (choice >= 0) u.WeaponSlot = choice;
  }
  const ItemRecord* weapon = UnitItem(unit, u.WeaponSlot);
  u.Command = kCommandArt;
  u.ArtOrSlot = GetWeaponAttackArt(weapon ? weapon->ItemId : 0);
  const ArtDefinition& was = ArtDefinitionOf(before);
  int keepTarget = before > 0 && was.Scope == 0 && was.Kind == 1;
  if (keepTarget && ArtDefinitionOf(u.ArtOrSlot).Reach == 1 && IsBattleUnit(u.Target) &&
      BattleUnits[u.Target].Row == 1) {
    keepTarget = 0;
  }
  if (!keepTarget) u.Target = 0;
}

// Needs Ap for the computed cost, the unit's SP for the art's SP cost and the character's Life for
// its Life cost.
static int CanPayArt(int unit, int art) {
  const BattleUnit& u = BattleUnits[unit];
  const CharacterState& s = CharacterStates[u.Character];
  const ArtDefinition& a = ArtDefinitionOf(art);
  return s.Ap >= ComputeArtApCost(u.Character, art) && u.Sp >= a.SpCost && s.Life >= a.LifeCost;
}

// Works in two steps. First, an item command whose slot holds no record, no art, or a used-up
// consumable becomes a weapon attack with the weapon kept. Then any non-defend command whose art
// cannot be paid is changed the same way. If even the weapon attack costs more Ap than the
// character has, the unit defends with its target and art cleared.
void ValidateCommand(int unit) {
  if (!IsOccupiedUnit(unit) || !IsCharacterId(BattleUnits[unit].Character)) return;
  BattleUnit& u = BattleUnits[unit];
  if (u.Command == kCommandItem) {
    const ItemRecord* item = UnitItem(unit, u.ArtOrSlot);
    int usedUp = item && item->Uses == 0 && ItemDefinitionOf(item->ItemId).Consumable == 1;
    if (!item || item->Art == 0 || usedUp) SetWeaponAttackCommand(unit, 1);
  }
  if (u.Command == kCommandDefend) return;
  if (!CanPayArt(unit, GetCommandArt(unit))) SetWeaponAttackCommand(unit, 1);
  const CharacterState& s = CharacterStates[u.Character];
  if (ComputeArtApCost(u.Character, GetCommandArt(unit)) > s.Ap) {
    u.Command = kCommandDefend;
    u.Target = 0;
    u.ArtOrSlot = 0;
  }
}

// Each used slot adds its Df, MD or SD, weighted by the item's DamageKind against karma around 50.
// Example: karma 80 makes a kind-1 item count 100 - 30 = 70 percent and a kind-2 item 100 + 30 / 3
// = 110 percent. Karma 20 gives 110 and 70 the other way round. Items of other kinds count in
// full.
int SumArmour(int character, int kind) {
  if (!IsCharacterId(character)) return 0;
  // Armour words and karma come from files: any value.
  const int64_t karma = CharacterProfiles[character].Karma;
  int64_t sum = 0;
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    const ItemRecord& item = CharacterEquipmentSets[character].Slots[s];
    if (item.ItemId <= 0) continue;
    int64_t w = 100;
    int alignment = ItemDefinitionOf(item.ItemId).DamageKind;  // 1 light, 2 dark
    if (alignment == 1) {
      if (karma > 50) w -= karma - 50;
      if (karma < 50) w += (50 - karma) / 3;
    } else if (alignment == 2) {
      if (karma > 50) w += (karma - 50) / 3;
      if (karma < 50) w -= 50 - karma;
    }
    const int64_t field = kind == 0 ? item.Df : (kind == 1 ? item.MD : item.SD);
    sum += field * w / 100;
  }
  return Clamp32(sum);
}

// Totals the weight of used slots and subtracts a third of Str plus Vit, never going below 0.
// Example: weight 50 with Str 30 and Vit 15 gives 50 - 15 = 35.
int ComputeEquipmentLoad(int character) {
  if (!IsCharacterId(character)) return 0;
  int64_t weight = 0;
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    const ItemRecord& item = CharacterEquipmentSets[character].Slots[s];
    if (item.ItemId > 0) weight += item.Wt;
  }
  const CharacterState& c = CharacterStates[character];
  const int64_t load = weight - (static_cast<int64_t>(c.Str) + c.Vit) / 3;
  return load < 0 ? 0 : Clamp32(load);
}
