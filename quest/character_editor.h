// The quest mode's character editor: a new character built in the work slot
// and copied into the guild, or a created character's speech, lines and looks
// changed in place.
#pragma once

#include "roster/lists.h"

constexpr int kEditorCreate = 0;
constexpr int kEditorEdit = 1;
constexpr int kEditorFaceSlot = 60;
constexpr int kEditorLineBytes = 60;  // longest line, codes counted 10 bytes
constexpr int kEditorBaseBounds = 8;  // Hp, Ap, Str..Com
constexpr int kSpeechTypesOffered = 12;
constexpr int kLineKinds = 23;

extern const char* const kSpeechTypeNames[kSpeechTypesOffered];
extern const char* const kLineKindNames[kLineKinds];

// The editor; create mode works on the work slot and clears it on closing.
void RunCharacterEditor(int character, int mode);
// Base values, growth and defaults of a new character; fills the eight
// lower bounds and returns the bonus points.
int RollNewCharacterBase(int character, int* bounds);
// Create mode's opening on the character: the base, a new identity, the
// battle lines of its speech type and line 0; the bonus points.
int StartNewCharacter(int character, int* bounds);
// Text entry of a line; a line too long is refused with a notice.
void EditCharacterLine(int character, int line);
// The length the line rule counts: bytes, plus 8 for each "@k", "@d" or
// "@w" at an even offset.
int CountedLineLength(const char* text);
// Stores the line when it passes the rule; 0 (line unchanged) when too long.
int SetCharacterLine(int character, int line, const char* text);
// Stores v in tendency t (0 Attack, 1 Recovery, 2 Assist) and moves the
// other two until the three sum to 100.
void BalanceTendencies(int character, int tendency, int value);
// Base value k (0 Hp .. 7 Com) raised (sign 1) against a bonus point or
// lowered (sign -1) down to its bound for one back; 0 when nothing changed.
int StepBaseValue(int character, int k, int sign, int* bonus, const int* bounds);
// Class screen, starting skill, confirmation and the copy into the guild;
// 1 when the character was made, 0 when the player went back; bonus is the
// points left unspent, which the card names.
int FinishCharacterCreation(int workSlot, int startingSkill, int bonus = 0);
// The detail card before the question: the work slot shown as the guild's,
// with the lives a new character gets, and a line for unspent points.
void ShowCreationCard(int workSlot, int bonus);
// The steps after the class was chosen: skill, recalculation, equipping.
void ApplyCreationChoices(int workSlot, int startingSkill);
// "いいえ" at the last question: the choices taken back, the class kept.
void UndoCreationChoices(int workSlot, int startingSkill);

// The face picker: FaceNumber set to the sheet + 1 of the face clicked.
void RunFacePicker(int character);
// The colour list of entries 0..13 with the portrait and "自動".
void RunFaceColourList(int character);
// Red, green and blue of one entry by bars, number entry, "初期化" and "自動".
void RunFaceColourSliders(int character, int entry);
// Automatic colours for entries 0..11 (12 and 13 kept).
void RandomizeFaceColours(int character);
void RandomizeFaceColour(int character, int entry);
// The sheets the picker offers, in order (73 of them); the count.
int ListOfferedFaces(int* sheets);
// The picker's place of the i-th offered face.
int FacePickerX(int i);
int FacePickerY(int i);
// Face slot 60 built again for the character.
void RebuildEditorPortrait(int character);

// The starting-skill list and picker: the chosen skill, 0 when left.
int ChooseStartingSkill();
// Fills the list (skill ids in word 0, 0 ends it) as the picker offers them;
// the count.
int BuildStartingSkillList(ListEntry* list);
int RunSkillPicker(ListEntry* list, ListState* view);
