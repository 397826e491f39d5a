// Healing and arts a computer division uses on the map.
#pragma once

enum ArtPurpose {
  kArtPurposeHeal = 0,
  kArtPurposeAddMember,
  kArtPurposeMovement,
  kArtPurposeBattle
};

void HealMembersWithRp(int division);
void UseMemberArt(int division, int purpose);
void UseDivisionItemArt(int division, int purpose);
