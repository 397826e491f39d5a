// The computer's division formation: choosing a leader and four members,
// hiring commons by class band when no one fits, and filling empty slots.
#pragma once

#include <cstdint>

constexpr int kCandidateOthers = 0;   // group 0: every kind but commons
constexpr int kCandidateCommons = 1;  // group 1: commons
constexpr int kRoleLeader = 0;
constexpr int kClassBands = 12;  // bands 0..11

// One flag per character id, set for everyone already on the list being built.
using TakenFlags = uint8_t[2000];

// Fills members[0..9] (0 none; entry 0 the leader) and items[0..9] (-1 none)
// and, in modes 0 and 2, hires commons when needed and creates the division;
// mode 1 only picks characters already in the country. 1 when the leader and
// all four members were found (and, in modes 0 and 2, the division made).
int PickDivisionMembers(int* members, int* items, int mode, int base);
// A free character of the acting country standing by (in the base when one
// is given) of the group for the role (0 leader, 1 front, 2 back), or 0.
int FindDivisionCandidate(int group, int role, const TakenFlags& taken, int base,
                          const int* members);
// One new common for the role by the role's class bands, or 0.
int HireCommonForRole(const int* members, int role, int base);
// One new common of the band's highest organisable type, or 0.
int CreateCommonOfClassBand(const int* members, int band, int role, int base);
// Fills member slot 1..4 of the division: a common, another character or a hired one.
void FillDivisionSlot(int division, int slot, int base);
// The band's type the acting country would hire (before the upgrade draw), or 0.
int FindBandType(int country, int band);
