#include <algorithm>

#include "battle/art_rules.h"
#include "battle/battle_records.h"
#include "battle/battle_rules.h"
#include "model/character_ops.h"
#include "model/record_ids.h"

namespace {

int FirstStandingUnit(int side) {
  int first = side == 0 ? 1 : kFirstDefenderUnit;
  for (int i = first; i < first + 6; i++) {
    if (IsOccupiedUnit(i) && BattleUnits[i].Down == 0) return i;
  }
  return 0;
}

}  // namespace

// TODO(stub): pays the costs and hits the commanded target once (the first
// standing enemy when the command names none) for the weapon's At plus Str.
int ResolveAction(int unit) {
  if (!IsOccupiedUnit(unit) || !IsCharacterId(BattleUnits[unit].Character)) return 0;
  BattleUnit& u = BattleUnits[unit];
  int c = u.Character;
  for (int t = 1; t <= kLastBattleUnit; t++) {
    for (int n = 0; n <= kMaxHitsPerTarget; n++) {
      std::fill_n(reinterpret_cast<int32_t*>(&HitRecords[t][n]), kHitRecordClearedWords, 0);
    }
  }
  int art = 0;
  if (u.Command == kCommandArt) {
    art = IsArtId(u.ArtOrSlot) ? u.ArtOrSlot : 0;
  } else if (u.Command == kCommandItem && u.ArtOrSlot >= 0 && u.ArtOrSlot < kCharacterUsedItemSlots) {
    ItemRecord& item = CharacterEquipmentSets[c].Slots[u.ArtOrSlot];
    art = IsArtId(item.Art) ? item.Art : 0;
    HitRecords[unit][0].ItemUsed = item.ItemId;
    if (ItemDefinitionOf(item.ItemId).UseKind > 0) {
      item.Uses--;
      if (item.Uses <= 0) ResetItemSlot(&item, &CharacterEquipmentNameSets[c].Names[u.ArtOrSlot]);
    }
  }
  CharacterState& s = CharacterStates[c];
  const ArtDefinition& a = ArtDefinitionOf(art);
  s.Ap -= ComputeArtApCost(c, art);
  u.Sp -= a.Sp;
  s.Life -= a.LifeCost;

  int other = 1 - UnitSideOf(unit);
  int target = u.Target;
  if (!IsOccupiedUnit(target) || UnitSideOf(target) != other || BattleUnits[target].Down) {
    target = FirstStandingUnit(other);
  }
  if (target == 0) return 0;
  int at = 0;
  if (u.WeaponSlot >= 0 && u.WeaponSlot < kCharacterUsedItemSlots) {
    at = CharacterEquipmentSets[c].Slots[u.WeaponSlot].At;
  }
  HitRecord& h = HitRecords[target][0];
  h.State = 1;
  h.Amount = at + s.Str < 1 ? 1 : at + s.Str;
  h.Art = art;
  h.Valid = 1;
  return target;
}
