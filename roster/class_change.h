// The class change screen and its two candidate lists.
#pragma once

#include "roster/lists.h"

constexpr int kClassCandidateCapacity = 100;
constexpr int kClassesPerPage = 24;
constexpr int kClassFaceSlot = 61;         // 61..84: the page's class faces
constexpr int kClassFaceSlotLast = 99;     // freed on closing
constexpr int kClassChangeFaceSlot = 60;   // the character's portrait
constexpr int kClassFemaleOnly = 117;      // with every class of group 9
constexpr int kClassScreenPrevious = 100;  // hover codes of "<<<" and ">>>"
constexpr int kClassScreenNext = 101;

// The player picks a class for the character. Mode 0: the classes his values
// at his level qualify him for, and the full change; mode 1: the classes of a
// created character, and only his class is set. 1 when the class changed.
int RunClassChangeScreen(int character, int mode);
// The screen over a candidate list already built (view: page and last page).
int RunClassCandidateScreen(int character, int mode, const ListEntry* list, ListState* view);
// Mode 0's candidates: word 0 of an entry the class, word 1 = 1 for his
// current class (not choosable). The pager's word 0 is the page, 0 after
// building, word 1 the last page.
void BuildClassChangeList(int character, ListEntry* list, ListState* pager);
// Mode 1's candidates, by the eight base values alone (and gender for the
// women's class of group 9); the same forms.
void ListClassChangeCandidates(int character, ListEntry* list, ListState* view);
// The default faces (by the character's gender and colours) of the classes on
// the pager's page into face slots 61 onward.
void LoadClassFaces(int character, const ListEntry* list, const ListState* pager);
// 1 for class 117 and every class whose first exclusive group is 9.
int IsFemaleOnlyClass(int cls);
// Changes the class: class skills in, skills not acquired out, doubles out,
// equipment the class refuses put away. 0 (and nothing changed) when the
// storehouse has no room for what would have to come off.
int ApplyClassChange(int character, int cls);
