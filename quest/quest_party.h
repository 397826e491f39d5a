// The quest mode's parties: forming, the party command screen, disbanding
// and the change of the operated party.
#pragma once

constexpr int kQuestCave = 90;                       // the dungeon the parties explore
constexpr int kQuestPartySize = 5;                   // members of a quest party, slots 0..4
constexpr int kPartyDraftEntries = kQuestPartySize;  // entry 0 the leader, 0 = empty

// The party command screen of a party (division id); returns on a right
// click, when the party lost its leader or an item use reported 100.
void RunPartyCommandMenu(int party);
// The forming screen: 1 when a party was formed, 0 when the player left.
int RunPartyFormation();
// Moves the party's items into the guild's storehouse (slots 0..19) and
// frees its members; refused with a notice when the items do not fit.
void DisbandParty(int party);
// The player picks another party to operate; the scene follows it into the
// town or the dungeon.
void ChangeOperatedParty();

// The guild's characters standing by in the town, outside any party, for
// draft entry 0..4 (drafted ones grey); the chosen one, also written into
// the draft, or 0 when the player left the list.
int PickFormationMember(int entry, int draft[kPartyDraftEntries]);
// A party of the draft's members in their slots; the new division, or 0
// (with a notice) when no division record is free or the draft has no leader.
int CreateParty(const int draft[kPartyDraftEntries]);
