// The character detail screen and its panels, which the registry view of the
// title screens also draws on their own.
#pragma once

#include <cstdint>

#include "roster/lists.h"

constexpr int kAcquiredListCapacity = 250;
constexpr int kAcquiredPerPage = 44;
constexpr int kDetailFaceSlot = 60;

// Set by the game at start-up: whether a common may be reorganised, and the
// reorganisation screen that picks his new class.
extern int (*CanReorganiseCommonHook)(int character);
extern void (*ChooseReorganisationClassHook)(int character);

// Lock values of a skill or equipment slot.
constexpr int kSlotFree = 0;
constexpr int kSlotClassFixed = 1;  // skills only, drawn with "*"
constexpr int kSlotLocked = 2;

// The pager of the acquired list.
struct SkillPager {
  int32_t Page;
  int32_t LastPage;
  int32_t UnmarkedStyle;  // drawing style of unmarked entries
  int32_t SkillMode;      // 1 while an equipped-skill slot is being chosen for
};

// What the screen keeps while it runs.
struct DetailScreenState {
  int32_t SkillLocks[6];
  int32_t EquipmentLocks[4];
  int32_t Editable;   // the player's own character, present
  int32_t Foreign;    // made by another installation
  int32_t SkillSlot;  // the slot skill mode chooses for
  SkillPager Pager;
  ListEntry Acquired[kAcquiredListCapacity];
};

// The state of the last screen opened; it stays after the screen closed.
extern DetailScreenState DetailScreen;

// Hover codes of the screen.
enum DetailHover {
  kDetailHoverNone = 0,
  kDetailMove = 1,
  kDetailClassChange = 2,
  kDetailDismiss = 3,
  kDetailErase = 4,
  kDetailReorganise = 5,
  kDetailSkillSlot = 100,  // ..105
  kDetailEquipSlot = 150,  // ..153
  kDetailAcquired = 200,   // ..243
  kDetailPreviousPage = 259,
  kDetailNextPage = 260,
};

// One frame's panels of the screen (its commands when st is editable), the
// tendency panel at x tendencyX; the hover code.
int DrawDetailPanels(int character, DetailScreenState* st, int restricted, int popIn,
                     int tendencyX);

// The character detail screen; restricted 1 disables "解雇" and "消去".
void RunCharacterDetailScreen(int character, int restricted);
// A line the next detail screens show in a box below their panels (the
// editor's unspent bonus points); nullptr or "" shows none.
extern const char* DetailScreenNote;
constexpr int kDetailNoteX = 10, kDetailNoteY = 390;

// The acquired skills in id order, the pager on page 0 and the class-fixed
// (1) and, away from a base, locked (2) skill slots.
void BuildSkillLists(int character, int32_t* skillLocks, ListEntry* acquired, SkillPager* pager);
// Marks (word 1) the acquired entries that are one of his equipped skills.
void MarkEquippedSkills(int character, ListEntry* acquired);
// The locks, the editable and foreign marks and the lists of a screen opened
// for the character.
void OpenDetailScreenState(int character, DetailScreenState* state);

// The standard value of his level: index 0 Hp, 1 Ap, 2..7 Str..Com.
int StandardValue(int character, int index);
// The grade letter shown for a grade 0..3.
const char* GradeLetter(int grade);
// The grade the aptitude panel shows for kind 1..7 (weapons) or 8 (armour).
int AptitudeGrade(int character, int kind);

// A command's state on the screen: -1 not shown, 0 disabled, 1 enabled.
int DetailCommandState(int character, int command, int restricted, int foreign);

// The panels. Those with rows return the hovered row (1-based) or 0.
void DrawCharacterProfilePanel(int character, int x, int y);
void DrawCharacterStatsPanel(int character, int x, int y);
void DrawCharacterTextPanel(int character, int x, int y, int popIn);
int DrawEquippedSkillsPanel(int character, int x, int y, int editable, int skillMode,
                            const int32_t* skillLocks);
int DrawEquipmentPanel(int character, int x, int y, const int32_t* equipmentLocks);
// 1..44 an entry, 60 "<<<", 61 ">>>".
int DrawAcquiredSkillsPanel(int character, int x, int y, const ListEntry* acquired,
                            const SkillPager* pager);
void DrawWeaponAptitudePanel(int character, int x, int y);
void DrawTendencyPanel(int character, int x, int y);
