// The commands of one division: its members panel, member changes and
// removals, battle control and the member positions screen.
#pragma once

// Hover codes of the members panel.
constexpr int kMembersName = 1;        // 1..6: member 0..5
constexpr int kMembersChange = 11;     // 11..16: "変更" of slot 0..5
constexpr int kMembersRemove = 21;     // 21 "解散", 22..26 "解除"
constexpr int kMembersControl = 31;    // 31..36: the battle control word
constexpr int kMembersPositions = 40;  // "隊列変更"

// The members' window at (x, y); the hovered code or 0. own 1 adds the
// commands of the player's own division.
int DrawDivisionMembersPanel(int division, int x, int y, int own);
// The word the panel shows for an operation mode.
const char* BattleControlWord(int mode);

// 1 when the character may not be chosen for the division's slot.
int IsMemberCandidateGreyed(int division, int slot, int character);
// The player picks the character for a slot among those standing by in the
// division's base.
void ChangeDivisionMember(int division, int slot);
// Slot 0 disbands the division, another slot releases that member; the
// counts are recounted.
void RemoveMemberOrDisband(int division, int slot);
// The battle settings panel of a member at the pointer.
void ChooseBattleControl(int character);

// The members' positions 1..6 rearranged by the player.
void RunPositionChangeScreen(int division);
// Gives the member the position; the member who held it takes his old one.
void SwapMemberPosition(int division, int character, int position);
