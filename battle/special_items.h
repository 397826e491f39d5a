// Special items used on a character outside battle.
#pragma once

struct ItemRecord;

constexpr int kSkillBookArt = 163;
constexpr int kTitleItemArt = 192;
constexpr int kGrowthItemArt = 233;

// Whether an item of this art is a special item a character can use.
int IsSpecialItemArt(int art);
// The effect of the item on character c, by the item's art: 163 teaches its
// skill, 192 grants its title, 233 adds 10 growth potential. The caller uses
// the item up afterwards.
void ApplySpecialItemEffect(int c, const ItemRecord& item);
