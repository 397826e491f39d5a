// Random free characters of a new game: made up whole, standing by in towns
// and castles that no country owns.
#pragma once

// The scenario's free characters; in scenarios 1 and 2 placed in the bases
// of the story countries.
void CreateFreeCharacters(int scenario);
// One random free character; its id, or 0 when no character slot is free.
int CreateRandomCharacter();
// Base values, growth, growth potential and level from the character's age.
void RollCharacterStats(int id);
// Class with the tendencies and karma that go with it.
void RollCharacterClass(int id);
void RollStartingSkills(int id);
void GiveStartingEquipment(int id);
// Colour entries 0..11 of the face.
void RollFacePalette(int id);
// A personal number that no other character and no registry entry of this
// installation holds, with the creator's installation and the date.
void AssignUniqueCharacterNumber(int id);
