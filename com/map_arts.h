// Healing and arts a computer division uses on the map.
#pragma once

enum ArtPurpose {
  kArtPurposeHeal = 0,
  kArtPurposeAddMember,
  kArtPurposeMovement,
  kArtPurposeBattle
};

// Heals members below half Hp or Ap with the division's Rp; 1 when one was healed.
int HealMembersWithRp(int division);
// 1 when an art was used.
int UseMemberArt(int division, int purpose);
int UseDivisionItemArt(int division, int purpose);
