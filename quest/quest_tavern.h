// The tavern of the quest town and the guild's created characters: the
// lists of them, the count against the creation cap, adding them to parties
// and taking them out again.
#pragma once

#include "roster/lists.h"

constexpr int kEditorWorkSlot = 1990;     // the character being built in the editor
constexpr int kCreationCap = 100;         // created characters the tavern allows
constexpr int kQuestGuild = 1;            // the guild's country
constexpr int kCreatedCharacterLife = 2;  // lives of a new character
constexpr int kQuestTownBase = 76;        // the guild's town
constexpr int kQuestTownCell = 5072;
constexpr int kHostess = 2;           // the tavern's hostess
constexpr int kHostessFaceSlot = 40;  // her face while the tavern is open

// Created-character list modes.
enum CreatedListMode {
  kCreatedListEdit = 0,
  kCreatedListRegister = 1,
  kCreatedListInspect = 2,
};
// Party member list modes.
enum PartyMemberMode {
  kPartyMemberAdd = 0,
  kPartyMemberRemove = 1,
};

// 1 for a character of Kind 1 or 2 in play (Status above 0).
int IsCreatedCharacterInPlay(int character);
// The creation cap count: every character with a personal id of Kind 1 or 2.
int CountCreatedCharacters();
// Zeroes the 2000 rows and lists the created characters in play by id; in
// the register mode those linked to a registry slot are greyed (word 1 = 1).
void BuildCreatedCharacterList(ListEntry* list, int mode);
// Add mode: every created character in play, greyed when in a party; remove
// mode: the party's created members only.
void BuildPartyMemberList(int party, int mode, ListEntry* list);
// The work slot copied into the first free id 1..1899 as a new character of
// the guild standing by in its town; the new id, or 0 (nothing written) when
// no id is free.
int PlaceCreatedCharacter(int workSlot);
// Puts the character into the party's first free member slot (0..4) at the
// first free place; 0 when the party is full or not a division.
int AddPartyMember(int party, int character);
// Takes a member other than the leader out and moves the rest forward; 0
// when he is not a member or is the leader.
int RemovePartyMember(int party, int character);
// The list screens: the chosen character, or 0 when the player left.
int AddOrRemovePartyMember(int party, int mode);
// Edit, register or inspect; 0 or less when the player left the list.
int RunCreatedCharacterList(int mode);

// The tavern screen; returns on a right click or when the scene changes.
void RunTavern();
