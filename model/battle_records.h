// The battle in progress: its state, the twelve fighters and the hit records
// of the action being carried out. None of them is saved with the game.
#pragma once

#include <cstdint>

#include "model/record_ids.h"

constexpr int kBattleStateWords = 52;  // 0..49 cleared at every battle start

struct BattleState {
  int32_t Kind;  // 0 field battle, 1 dungeon or quest battle
  int32_t AttackerDivision;
  int32_t DefenderDivision;
  int32_t Auto;   // 1 nothing drawn, hits applied at once
  int32_t Round;  // 1 from the first round start on
  int32_t BackdropShade;
  int32_t ZoomPercent;  // 10..100
  int32_t SavedBackgroundMode;
  int32_t DivisionItemSlot;    // 0..9; 0 after use
  int32_t DivisionItemTarget;  // unit; 0 after use
  int32_t PlayerSide;          // 0 player attacks, 1 player defends, 2 no part
  int32_t Reserved11;
  int32_t FocusedUnit;
  int32_t Result;  // 0 running or quit, 1 attacker won, 2 defender won, 3 undecided
  int32_t MenuRequest;
  int32_t CaptionArt;
  int32_t CaptionTimer;
  int32_t Reserved17[6];
  int32_t AttackerItemUsed;
  int32_t DefenderItemUsed;
  int32_t Surprise;  // 1 units 7..12, 2 units 1..6 do not act in round 1
  int32_t Reserved26[3];
  int32_t PersuasionTried;
  int32_t Reserved30;
  int32_t SavedCommand;
  int32_t SavedTarget;
  int32_t SavedArtOrSlot;
  int32_t Reserved34[16];
  int32_t Spare50[2];  // never cleared
};
static_assert(sizeof(BattleState) == kBattleStateWords * 4);
constexpr int kBattleStateClearedWords = 50;
extern struct BattleState BattleState;

// BattleResult values.
constexpr int kBattleRunning = 0;
constexpr int kAttackerWon = 1;
constexpr int kDefenderWon = 2;
constexpr int kBattleUndecided = 3;

constexpr int kBattleUnitRows = 22;  // fighters 1..6 attacker, 7..12 defender
constexpr int kFirstDefenderUnit = 7;
constexpr int kLastBattleUnit = 12;
constexpr int kNoFurtherAction = 99999;
constexpr int kActsFirst = 90000;

// BattleUnit.Command values.
constexpr int kCommandArt = 0;
constexpr int kCommandDefend = 1;
constexpr int kCommandItem = 2;

struct BattleUnit {
  int32_t Character;  // 0 = empty place
  int32_t Division;
  int32_t MemberSlot;
  int32_t SpriteEffect;
  int32_t WeaponSlot;
  int32_t AtMod;  // timed modifiers: rounds raised (> 0) or lowered (< 0)
  int32_t DfMod;
  int32_t HitMod;
  int32_t SpdMod;
  int32_t HpMod;
  int32_t Poison;
  int32_t Stun;
  int32_t Side;  // 0 attacking, 1 defending
  int32_t Row;   // 0 front, 1 back
  int32_t GaugeFrames;
  int32_t Command;
  int32_t Target;
  int32_t ArtOrSlot;
  int32_t Initiative;
  int32_t Acting;
  int32_t Down;
  int32_t Paralysis;
  int32_t Condition3;
  int32_t CarriedItem;
  int32_t StartRow;
  int32_t Covering;
  int32_t Reacting;
  int32_t EvasionRound;
  int32_t ExtraAction;
  int32_t Gauge;
  int32_t CounterFlag;
  int32_t Reserved31;
  int32_t ActionsTaken;
  int32_t RoundInitiative;
  int32_t ActionsPerRound;
  int32_t ScriptStep;
  int32_t Sp;  // 0..10
  int32_t Persuaded;
  int32_t StartHp;
  int32_t Reserved39;
  int32_t Spare40[2];  // never cleared
};
static_assert(sizeof(BattleUnit) == 168);
constexpr int kBattleUnitClearedWords = 40;
extern BattleUnit BattleUnits[kBattleUnitRows];

constexpr int kHitRecordUnits = 22;  // row = target unit
constexpr int kHitRecordSlots = 33;  // slot = hit number 0..29
constexpr int kMaxHitsPerTarget = 30;
struct HitRecord {
  int32_t State;  // 1 hit, 0 missed, -1 parried or nullified
  int32_t Amount;
  int32_t Critical;
  int32_t Reaction;
  int32_t Condition1;
  int32_t Condition1Value;
  int32_t Reserved6;
  int32_t ItemUsed;  // acting unit's row, slot 0 only
  int32_t Art;
  int32_t Valid;
  int32_t Condition2;
  int32_t Condition2Value;
  int32_t Reserved12[8];
  int32_t Spare20[2];  // never cleared
};
static_assert(sizeof(HitRecord) == 88);
constexpr int kHitRecordClearedWords = 20;
extern HitRecord HitRecords[kHitRecordUnits][kHitRecordSlots];

// Names of the added condition codes 0..17 as the panels show them.
constexpr int kAddedConditionCount = 18;
extern const char* const AddedConditionNames[kAddedConditionCount];

extern int32_t BattleCameraX;
extern int32_t BattleCameraY;
extern int32_t BattleScreenCopy;       // image handle, -1 none
extern int32_t BattleBackgroundImage;  // image handle, -1 none

inline int IsBattleUnit(int unit) { return unit >= 1 && unit <= kLastBattleUnit; }
inline int IsOccupiedUnit(int unit) {
  return IsBattleUnit(unit) && BattleUnits[unit].Character > 0;
}
// The character a battle unit stands for; 0 for no unit or no character.
inline int UnitCharacter(int unit) {
  return IsBattleUnit(unit) && IsCharacterId(BattleUnits[unit].Character)
             ? BattleUnits[unit].Character
             : 0;
}
inline int UnitSideOf(int unit) { return unit >= kFirstDefenderUnit ? 1 : 0; }

// Clears the battle state, the units and the hit records (a new world).
void ClearBattleRecords();
