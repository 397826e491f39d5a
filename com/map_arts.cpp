#include "com/map_arts.h"

// TODO(stub): no healing or art use on the map yet.
void HealMembersWithRp(int division) { (void)division; }
void UseMemberArt(int division, int purpose) {
  (void)division;
  (void)purpose;
}
void UseDivisionItemArt(int division, int purpose) {
  (void)division;
  (void)purpose;
}
