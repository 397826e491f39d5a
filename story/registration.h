// Registering characters into the player's registry slots (entries 200 to
// 279, "No." 1 to 80) for later games: the step after a won campaign, the
// slot screen, the copy and the refresh of registered characters in play.
// Everything here changes the tables in memory; the callers write the files.
#pragma once

#include "roster/lists.h"

constexpr int kRegistryPreviewSlot = 1999;  // an occupied slot is viewed in this work slot
constexpr int kRegistrySlotsPerPage = 40;

// The step after a won campaign: the player's random characters offered one
// by one, each stored in a slot he picks, until he ends it.
void RunCharacterRegistration();
// Zeroes the 2000 rows, then lists the country's characters in play of Kind 1
// by id (row state 5); one linked to a slot is written back into it first,
// leaves play and is listed greyed.
void BuildRegistrationList(int country, ListEntry* list);
// Every character of Kind 1 or 2 linked to a slot copied into it again (keep 1).
void RefreshAllRegisteredCharacters();
// The slot screen: 1 when the character was stored, 0 when the player left
// it or the program is ending. keep 0: the character leaves play once stored.
int ChooseRegistrySlot(int character, int keep);
// The character's records into slot 200..279 (granted items left out, Kind 2,
// RegisteredClass its class); keep 0 then takes him out of play.
void CopyCharacterToRegistry(int character, int slot, int keep);

// The slot screen's places, for scripts and tests: slot i (0..39) of a page.
int RegistrySlotX(int i);
int RegistrySlotY(int i);
