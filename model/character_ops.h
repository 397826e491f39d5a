// Operations on whole characters: derived values, creation from a common
// template, copies, registry loads, finders, release and deletion.
#pragma once

// Derives the eight values, the upkeep and the equipped skills; full 1
// refills Hp and Ap.
void RecalculateCharacter(int id, int full);
void RecalculateAllCharacters(int full);
// A common's skill-point row, once found all zero by a recalculation, is not
// read again until ForgetCheckedSkillPoints: every write to a character's
// skill points calls it (id 0 forgets every row, after a table load).
void ForgetCheckedSkillPoints(int id);
// 1 when the row is taken as all zero without being read.
int AreSkillPointsChecked(int id);
void ApplySkillBonus(int id, int skill);
// Takes a character that left a battle or dungeon out of its division.
void ReleaseCharacter(int id);
// A new common of the template, or 0 when no id 1..1899 is free.
int CreateCharacterFromTemplate(int templateId, int country);
void InitCharacterFromTemplate(int id, int templateId);
// What a common takes from its type: name, ids, base values, behaviour,
// level, class, looks, skills, face colours and line 0.
void ApplyCommonTemplate(int id, int templateId);
// Home base among the country's towns and castles; the base, or 0 when the
// country has none (the character is then left where he is).
int PlaceAtRandomBase(int id);
void CopyCharacter(int target, int source);
// mode 0 recalculates with full Hp and Ap, 1 without, others not at all.
void LoadCharacterFromRegistry(int entry, int id, int mode);
// The character's name, lines, profile, skills, equipment, face colours,
// growth and skill points into the registry entry, as they are.
void CopyCharacterRecordsToRegistry(int id, int entry);
int FindRegistryEntry(int id);                  // 200..279, or 0
int FindFreeCharacterSlot();                    // 1..1899, or 0
int FindCharacterByPersonalId(int personalId);  // non-common, or 0
void DeleteCharacter(int id);
void ClearRegistryEntry(int entry);
