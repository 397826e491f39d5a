// Healing and arts a computer division uses on the map.
#pragma once

enum ArtPurpose {
  kArtPurposeHeal = 0,
  kArtPurposeAddMember,
  kArtPurposeMovement,
  kArtPurposeBattle
};

#include <cstdint>

enum ArtGroup { kArtGroupA = 1, kArtGroupB, kArtGroupC, kArtGroupD, kArtGroupE, kArtGroupF };

// The working record of the art and item choice.
struct ArtChoice {
  int32_t Division;
  int32_t Art;  // 0 none
  int32_t Rating;
};
static_assert(sizeof(ArtChoice) == 12);

int IsArtInGroup(int art, int group);
// The art's rating for user in division: the healing estimate for groups A to C.
int RateArt(int division, int user, int art, int group);
// The member slot that receives the art, or -1.
int PickArtTarget(int division, int slot, int art, int group);

// Heals members below half Hp or Ap with the division's Rp; 1 when one was healed.
int HealMembersWithRp(int division);
// 1 when an art was used.
int UseMemberArt(int division, int purpose);
int UseDivisionItemArt(int division, int purpose);
