/*
 * Picks and uses the arts a computer division uses on the map: healing with Rp, arts from a
 * member's usable list, and arts carried on the division's items. A purpose maps to an ordered
 * list of art groups. For each group, candidates are filtered by IsArtInGroup and rated by RateArt
 * through ConsiderArt. The winner gets a member slot from PickArtTarget, and UseArtOutsideBattle
 * applies it. Each entry point returns 1 as soon as one art is used, so a call uses at most one
 * art, and all three act only while SceneId is 1.
 */
#include "com/map_arts.h"

#include <cstddef>
#include <cstdint>

#include "battle/art_rules.h"
#include "battle/battle_ai.h"
#include "battle/field_arts.h"
#include "battle/support_rules.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/record_ids.h"
#include "strategy/field_actions.h"

namespace {

// Below half Hp, or Ap below half of MaxAp (rounded down).
int NeedsRest(const CharacterState& s) {
  // 64-bit products keep Hp times 100 from overflowing. With MaxHp 100, Hp 49 gives 4900 < 5000
  // and rests, while Hp 50 does not. With MaxAp 7 the half is 3, so Ap 2 rests and Ap 3 does not.
  return static_cast<int64_t>(s.Hp) * 100 < static_cast<int64_t>(s.MaxHp) * 50 ||
         s.Ap < s.MaxAp / 2;
}

// The art rows that make up groups A, B, C and E; InList tests membership by linear search.
const int kGroupA[] = {16, 29, 104, 109, 161};
const int kGroupB[] = {27, 106, 162, 165, 167, 173};
const int kGroupC[] = {11, 15, 35, 102, 107, 137, 144, 152, 166};
const int kGroupE[] = {121, 122, 123, 124, 156, 157, 158, 159, 160};
// Group D is this single art.
constexpr int kMovementArt = 120;
// Scope values PickArtTarget handles apart: kScopeSide answers slot 0, kScopeUser the user's own
// slot.
constexpr int kScopeSide = 2;
constexpr int kScopeUser = 5;
// UseDivisionItemArt scans item slots 0 to 9 only.
constexpr int kUsedItemSlots = 10;

template <std::size_t N>
int InList(const int (&list)[N], int art) {
  for (int a : list) {
    if (a == art) return 1;
  }
  return 0;
}

// Only PickArtTarget asks this: groups A to C choose the target by heal estimate, and the others
// take the last occupied slot.
int IsHealingGroup(int group) {
  return group == kArtGroupA || group == kArtGroupB || group == kArtGroupC;
}

// Answers 0 for an empty slot or an invalid id, so callers skip on 0.
int MemberOf(int division, int slot) {
  int m = Divisions[division].Members[slot];
  return IsCharacterId(m) ? m : 0;
}

// Downed members count as hurt too, since only Hp and Ap against their maxima are tested.
int AnyMemberHurt(int division) {
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    int m = MemberOf(division, slot);
    if (m == 0) continue;
    const CharacterState& s = CharacterStates[m];
    if (s.Hp < s.MaxHp || s.Ap < s.MaxAp) return 1;
  }
  return 0;
}

int HealEstimate(int user, int target, int art) { return ComputeHealAmount(user, target, art, 1); }

// The groups a purpose tries, in order of preference; 0 ends the list.
const int* PurposeGroups(int purpose) {
  // Heal tries A, then B, then C. The first group that yields a choice is used even when a later
  // group would rate higher.
  static const int kHeal[] = {kArtGroupA, kArtGroupB, kArtGroupC, 0};
  static const int kAdd[] = {kArtGroupF, 0};
  static const int kMove[] = {kArtGroupD, 0};
  static const int kBattle[] = {kArtGroupE, 0};
  // Unknown purposes get an empty list, so callers use nothing.
  static const int kNone[] = {0};
  switch (purpose) {
    case kArtPurposeHeal:
      return kHeal;
    case kArtPurposeAddMember:
      return kAdd;
    case kArtPurposeMovement:
      return kMove;
    case kArtPurposeBattle:
      return kBattle;
    default:
      return kNone;
  }
}

// Takes art as the choice when its rating is above 0 and beats the choice;
// 1 when it did.
int ConsiderArt(ArtChoice& choice, int user, int art, int group) {
  if (!IsArtInGroup(art, group)) return 0;
  int rating = RateArt(choice.Division, user, art, group);
  // A later art must rate strictly higher, so ties keep the earlier one: ratings 5, 7, 7 keep the
  // first 7.
  if (rating <= 0 || (choice.Art != 0 && rating <= choice.Rating)) return 0;
  choice.Art = art;
  choice.Rating = rating;
  return 1;
}

}  // namespace

int IsArtInGroup(int art, int group) {
  // Row 0 and the last two rows belong to no group; this also bounds the ArtDefinitions read for
  // group F.
  if (art < 1 || art >= kArtRows - 2) return 0;
  switch (group) {
    case kArtGroupA:
      return InList(kGroupA, art);
    case kArtGroupB:
      return InList(kGroupB, art);
    case kArtGroupC:
      return InList(kGroupC, art);
    case kArtGroupD:
      return art == kMovementArt;
    case kArtGroupE:
      return InList(kGroupE, art);
    case kArtGroupF:
      // Group F has no list: membership comes from the art's Kind field.
      return ArtDefinitions[art].Kind == 4;
    default:
      return 0;
  }
}

int RateArt(int division, int user, int art, int group) {
  // An invalid division or user rates 0, which ConsiderArt never takes.
  if (!IsDivisionId(division) || !IsCharacterId(user)) return 0;
  const ArtDefinition& a = ArtDefinitions[art];
  switch (group) {
    // D rates a flat 1, E a random roll plus 1 so the pick varies between calls, and F its ApCost
    // so the costliest wins.
    case kArtGroupD:
      return 1;
    case kArtGroupE:
      return RollRandom(11) + 1;
    case kArtGroupF:
      return a.ApCost;
    default:
      break;
  }
  if (a.Scope == kScopeUser) return HealEstimate(user, user, art);
  int64_t sum = 0;
  int best = 0;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    int m = MemberOf(division, slot);
    if (m == 0) continue;
    int e = HealEstimate(user, m, art);
    sum += e;
    if (e > best) best = e;
  }
  // A positive scope rates by the total over all members, clamped to 32 bits; otherwise by the
  // best single member. Estimates 30, 0, 50 give 80 or 50.
  return a.Scope > 0 ? Clamp32(sum) : best;
}

int PickArtTarget(int division, int slot, int art, int group) {
  if (!IsDivisionId(division)) return -1;
  const ArtDefinition& a = ArtDefinitions[art];
  if (a.Scope == kScopeSide) return 0;
  if (a.Scope == kScopeUser) return slot;
  // Estimates here use the slot-0 member as user, whichever slot casts.
  int leader = MemberOf(division, 0);
  int choice = -1, best = 0;
  for (int s = 0; s < kDivisionMembers; s++) {
    int m = MemberOf(division, s);
    if (m == 0) continue;
    // Non-healing groups end on the last occupied slot.
    if (!IsHealingGroup(group)) {
      choice = s;
      continue;
    }
    int e = HealEstimate(leader, m, art);
    // A member with an estimate at least equal to the best replaces the choice, so ties move it
    // later. In group B, a member with more Ap than the current choice is passed over.
    if (choice >= 0) {
      if (e < best) continue;
      int current = MemberOf(division, choice);
      if (group == kArtGroupB && CharacterStates[m].Ap > CharacterStates[current].Ap) continue;
    }
    choice = s;
    best = e;
  }
  return choice;
}

int HealMembersWithRp(int division) {
  if (SceneId != 1 || !IsDivisionId(division)) return 0;
  Division& d = Divisions[division];
  int healed = 0;
  // The loop stops once d.Rp falls below 1.
  for (int slot = 0; slot < kDivisionMembers && d.Rp >= 1; slot++) {
    int m = d.Members[slot];
    if (!IsCharacterId(m)) continue;
    int nature = CharacterProfiles[m].Nature;
    // Characters of Nature 2 or 3 are never healed here.
    if (nature == 2 || nature == 3 || !NeedsRest(CharacterStates[m])) continue;
    HealMember(division, slot);
    healed = 1;
  }
  return healed;
}

int UseMemberArt(int division, int purpose) {
  if (SceneId != 1 || !IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  // A division with Acted 2 or ArtUsed 1 uses no art.
  if (d.Acted == 2 || d.ArtUsed == 1) return 0;
  if (purpose == kArtPurposeAddMember && SummonRoomOf(division) != kSummonRoom) return 0;
  // With every member whole no healing art rates above 0.
  if (purpose == kArtPurposeHeal && !AnyMemberHurt(division)) return 0;
  // One static list is reused across calls and refilled for each member.
  static UsableArtsList list;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    int m = MemberOf(division, slot);
    // A downed member uses nothing, as the player's user choice greys him.
    if (m == 0 || CharacterStates[m].Hp <= 0) continue;
    int count = ListUsableArts(0, m, list, kArtsOnMap, 0);
    for (const int* group = PurposeGroups(purpose); *group != 0; group++) {
      ArtChoice choice{division, 0, 0};
      for (int i = 0; i < count; i++) {
        if (list[i].State != kArtUsable) continue;
        // Group D takes the first usable movement art without rating it.
        if (*group == kArtGroupD && IsArtInGroup(list[i].Art, kArtGroupD)) {
          choice.Art = list[i].Art;
          break;
        }
        ConsiderArt(choice, m, list[i].Art, *group);
      }
      if (choice.Art == 0) continue;
      int target = PickArtTarget(division, slot, choice.Art, *group);
      // A target of -1 ends the whole call; no other group or member is tried.
      if (target < 0) return 0;
      UseArtOutsideBattle(division, slot, choice.Art, division, target, -1);
      return 1;
    }
  }
  return 0;
}

int UseDivisionItemArt(int division, int purpose) {
  if (SceneId != 1 || !IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  int leader = MemberOf(division, 0);
  // The add-member purpose is never served from items.
  if (leader == 0 || d.Acted == 2 || d.ArtUsed == 1 || purpose == kArtPurposeAddMember) return 0;
  for (const int* group = PurposeGroups(purpose); *group != 0; group++) {
    ArtChoice choice{division, 0, 0};
    int itemSlot = -1;
    for (int slot = 0; slot < kUsedItemSlots; slot++) {
      const ItemRecord& item = DivisionItemSets[division].Slots[slot];
      int art = item.Art;
      if (item.ItemId == 0 || art < 1 || art >= kArtRows - 2) continue;
      int timing = ArtDefinitions[art].Usage;
      // Only arts whose Usage is 1 or 2 are considered.
      if (timing != 1 && timing != 2) continue;
      if (!MeetsArtLevelRequirement(leader, art)) continue;
      // A consumable with no uses left is skipped; non-consumables are usable regardless of Uses.
      if (ItemDefinitionOf(item.ItemId).Consumable > 0 && item.Uses <= 0) continue;
      if (ComputeArtApCost(leader, art) > CharacterStates[leader].Ap) continue;
      // itemSlot moves only when ConsiderArt took the art, so it names the item of the winning
      // art.
      if (ConsiderArt(choice, leader, art, *group)) itemSlot = slot;
    }
    if (choice.Art == 0) continue;
    int target = PickArtTarget(division, 0, choice.Art, *group);
    if (target < 0) return 0;
    UseArtOutsideBattle(division, 0, choice.Art, division, target, itemSlot);
    return 1;
  }
  return 0;
}
