// The quest mode's parties: forming, the party command screen, disbanding
// and the change of the operated party.
#pragma once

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
