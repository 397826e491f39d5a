/*
 * Carries out arts used outside battle. UseArtOutsideBattle pays the user's AP and Life costs and
 * marks a map division's art as used. It then sends the art to SummonFromArt, to
 * ApplyArtOutsideBattle once, or to ApplyArtOutsideBattle for each member of the target division,
 * chosen by kind and scope. After that it shows the map effect, uses up a charge of a consumable
 * item, and runs the two arts that change place through hooks. The hooks are function pointers
 * that stay null until they are set, and each one is checked before it is called. Summons seat a
 * character created from a template in the first free slot and the lowest free position.
 */
#include "battle/field_arts.h"

#include <cstdint>

#include "battle/art_rules.h"
#include "battle/special_items.h"
#include "battle/support_rules.h"
#include "effects/effect_record.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "map/map_view.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"

// Stays null until it is set; UseArtOutsideBattle checks it before calling.
void (*EnterAdjacentBaseHook)(int division, int flag) = nullptr;

namespace {

constexpr int kArtKindMap = 2;
constexpr int kArtKindRecovery = 3;
constexpr int kArtKindSummon = 4;
constexpr int kScopeOne = 0;
constexpr int kScopeSide = 2;
constexpr int kScopeUser = 5;
constexpr int kUsedItemSlots = 10;

// Excludes 0 and the last two rows of the art table.
int IsArt(int art) { return art >= 1 && art < kArtRows - 2; }

// Gives 0 for a bad division, a bad slot or an empty seat, so callers test a single value.
int MemberAt(int division, int slot) {
  if (!IsDivisionId(division) || !IsMemberSlot(slot)) return 0;
  int m = Divisions[division].Members[slot];
  return IsCharacterId(m) ? m : 0;
}

// The art's map effect, shown only for the player's own turn; the map's
// frames run until it has ended.
void ShowMapArtEffect(int division, int art, int targetDivision) {
  const int country = CurrentCountry;
  // Only the player country's own turn shows the effect; a computer-run turn, or an art whose
  // MapEffect is below 1, shows nothing.
  if (country != ScenarioState.PlayerCountry || !IsCountryId(country)) return;
  if (Countries[country].ComActing != 0 || ArtDefinitions[art].MapEffect < 1) return;
  MapViewMode = 0;
  const int i = AllocateEffect(0);
  if (i == kNoEffect) return;
  Effect& e = Effects[i];
  e.Id = ArtDefinitions[art].MapEffect;
  e.Layer = 1;
  e.WaitClass = 2;
  e.ActingUnit = division;
  e.TargetUnit = targetDivision;
  e.Param1 = art;
  // Blocks until the effect's frames have run.
  RunSceneFrames(-2);
}

}  // namespace

void (*LeaveDungeonByArtHook)() = nullptr;
void (*DungeonFacesChangedHook)(int division) = nullptr;

int MapArtEffectOf(int art) {
  // Arts 120 to 124 map to 1 to 5, and arts 156 to 160 map to 6 to 10; art 158, for example, gives
  // 8.
  if (art >= 120 && art <= 124) return art - 119;
  if (art >= 156 && art <= 160) return art - 150;
  return 0;
}

void UseArtOutsideBattle(int division, int memberSlot, int art, int targetDivision, int targetSlot,
                         int itemSlot) {
  int user = MemberAt(division, memberSlot);
  if (user == 0 || !IsArt(art) || !IsDivisionId(targetDivision)) return;
  const ArtDefinition& a = ArtDefinitions[art];
  CharacterState& u = CharacterStates[user];
  // The subtraction is done in 64 bits, then Clamp32 brings the result back into int range, so a
  // large cost cannot wrap the value.
  u.Ap = Clamp32(static_cast<int64_t>(u.Ap) - ComputeArtApCost(user, art));
  u.Life = Clamp32(static_cast<int64_t>(u.Life) - a.LifeCost);
  Division& d = Divisions[division];
  // ArtUsed is set only for a division on the map, not for one in a dungeon.
  if (d.Status == kDivisionOnMap) d.ArtUsed = 1;
  // A summon ignores the target. Single and user scope apply to one member. Side scope applies to
  // every member, skipping those at 0 HP or below unless OnDowned is above 0. Any other scope
  // applies nothing, but the costs are still paid and the effect is still shown.
  if (a.Kind == kArtKindSummon) {
    SummonFromArt(division, art);
  } else if (a.Scope == kScopeOne || a.Scope == kScopeUser) {
    ApplyArtOutsideBattle(division, memberSlot, art, targetDivision, targetSlot, itemSlot);
  } else if (a.Scope == kScopeSide) {
    for (int slot = 0; slot < kDivisionMembers; slot++) {
      int t = MemberAt(targetDivision, slot);
      if (t == 0 || (CharacterStates[t].Hp <= 0 && a.OnDowned <= 0)) continue;
      ApplyArtOutsideBattle(division, memberSlot, art, targetDivision, slot, itemSlot);
    }
  }
  ShowMapArtEffect(division, art, targetDivision);
  // Slots 0 to 9 are item uses; -1, the member's own art, skips this step.
  if (itemSlot >= 0 && itemSlot < kUsedItemSlots) {
    ItemRecord& item = DivisionItemSets[division].Slots[itemSlot];
    if (item.ItemId != 0 && ItemDefinitionOf(item.ItemId).Consumable > 0) {
      item.Uses--;
      // When the uses run out, the item record and its name are both cleared.
      if (item.Uses <= 0) ClearItem(&DivisionItemNameSets[division].Names[itemSlot], &item);
    }
  }
  // Both arts play sound 5 whatever follows. Art 193 leaves the dungeon only when the division is
  // in one.
  if (art == 193) {
    PlayUiSound(5);
    if (d.Status == kDivisionInDungeon && LeaveDungeonByArtHook != nullptr) LeaveDungeonByArtHook();
  } else if (art == 212) {
    PlayUiSound(5);
    if (EnterAdjacentBaseHook != nullptr) EnterAdjacentBaseHook(division, 1);
  }
}

void ApplyArtOutsideBattle(int division, int memberSlot, int art, int targetDivision,
                           int targetSlot, int itemSlot) {
  int user = MemberAt(division, memberSlot);
  int target = MemberAt(targetDivision, targetSlot);
  if (user == 0 || target == 0 || !IsArt(art)) return;
  const ArtDefinition& a = ArtDefinitions[art];
  if (a.Kind == kArtKindMap) {
    int effect = MapArtEffectOf(art);
    if (effect > 0) Divisions[targetDivision].MapArtEffect = effect;
    // The special item's effect needs an item slot in range to read the item from.
    if (IsSpecialItemArt(art) && itemSlot >= 0 && itemSlot < kUsedItemSlots) {
      ApplySpecialItemEffect(target, DivisionItemSets[division].Slots[itemSlot]);
    }
  } else if (a.Kind == kArtKindRecovery) {
    CharacterState& t = CharacterStates[target];
    int amount = ComputeHealAmount(user, target, art, 0);
    if (IsApRecoveryArt(art)) {
      // The addition is done in 64 bits, then clamped to int range; ClampCharacterStats then
      // limits the stats further.
      t.Ap = Clamp32(static_cast<int64_t>(t.Ap) + amount);
    } else {
      t.Hp = Clamp32(static_cast<int64_t>(t.Hp) + amount);
    }
    // Art 173 overrides the heal amount with full HP and AP.
    if (art == 173) {
      t.Hp = t.MaxHp;
      t.Ap = t.MaxAp;
    }
    ClampCharacterStats(target);
  }
}

int SummonTemplateOf(int art) {
  switch (art) {
    case 145:
      return 500;
    case 146:
      return 503;
    case 147:
      return 504;
    case 171:
      return 507;
    case 172:
      return 518;
    default:
      return 0;
  }
}

// The checks run in order: a full division gives kSummonNoSlot even when the country is also at
// its cap.
int SummonRoomOf(int division) {
  if (!IsDivisionId(division)) return kSummonNoSlot;
  const Division& d = Divisions[division];
  // The free slot is the first slot that does not hold a valid character id.
  int slot = 0;
  while (slot < kDivisionMembers && IsCharacterId(d.Members[slot])) slot++;
  if (slot == kDivisionMembers) return kSummonNoSlot;
  // FindFreeCharacterSlot returning 0 or less counts as no free character row.
  if (!IsCountryId(d.Country) || FindFreeCharacterSlot() <= 0) return kSummonNoCharacter;
  const Country& country = Countries[d.Country];
  return country.CharacterCount < country.CharacterCap ? kSummonRoom : kSummonNoCharacter;
}

void SummonFromArt(int division, int art) {
  int templateId = SummonTemplateOf(art);
  // The room is checked again here, so this function is safe to call without SummonRoomOf first.
  if (templateId == 0 || SummonRoomOf(division) != kSummonRoom) return;
  Division& d = Divisions[division];
  // Uses the same scan as SummonRoomOf, so it finds the same free slot.
  int slot = 0;
  while (slot < kDivisionMembers && IsCharacterId(d.Members[slot])) slot++;
  int c = CreateCharacterFromTemplate(templateId, d.Country);
  // A failed creation returns 0, and the division is left unchanged.
  if (c == 0) return;
  int taken = 0;  // places held, bit per place 1..6
  // Builds a bitmask of held positions: members at positions 1 and 2 give taken = 6, and the
  // summon then takes position 3.
  for (int id : d.Members) {
    int place = IsCharacterId(id) ? CharacterStates[id].Position : 0;
    if (place >= 1 && place <= 6) taken |= 1 << place;
  }
  CharacterState& s = CharacterStates[c];
  d.Members[slot] = c;
  s.Status = d.Status;
  s.Division = division;
  s.DivisionSlot = slot;
  s.Cell = d.Cell;
  s.Base = d.HomeBase;
  // The search starts at 1 and stops at 6, so with all six positions held the summon still takes
  // 6.
  s.Position = 1;
  while (s.Position < 6 && (taken & (1 << s.Position))) s.Position++;
  s.Temporary = 1;  // summoned
  // The new member counts at once, with his upkeep and home base.
  RecountCountryResources(1);
  // The dungeon's party panel shows the new member's face at once; the quest
  // town draws no faces and its member cards load theirs when opened.
  if (d.Status == kDivisionInDungeon && DungeonFacesChangedHook != nullptr)
    DungeonFacesChangedHook(division);
}
