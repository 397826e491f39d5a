// The computer's garrison balancing: divisions standing by moved between the
// acting country's bases, towards the bases facing its enemies.
#pragma once

#include <cstdint>

// 1 when the acting country's base lies within 480 px of a town or castle of
// a country at war with it that is not dormant.
int IsFrontLineBase(int base);
// 1 when a division hostile to the acting country, of a country of higher
// prestige, stands on the base's cell.
int IsBlockedBase(int base);
// Members 0..4 in order: Str + Vit + Dex + Agi + Mag added, the running sum
// times 5 after every member who is not a common.
int64_t DivisionTransferScore(int division);

int SendSurplusToFront(int base);
int SendDivisionToFrontBase(int base);   // 1 when a division was sent
int ReinforceFromSurplusBase(int base);  // 1 when a source base was found
int ReinforceFromLargerBase(int base, int average);
// Moves the strongest (1) or weakest (0) movable division of from into to; 1 when moved.
int TransferDivisionBetweenBases(int from, int to, int strongest);
