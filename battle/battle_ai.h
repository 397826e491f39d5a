// The battle AI: each automatic fighter's command by its operation mode and
// tendencies, the usable-arts list shared with the menus and the map, and the
// leader's use of division items.
#pragma once

#include <cstdint>

#include "model/scripted_arts.h"

constexpr int kUsableArtEntries = 350;

// UsableArtEntry.State values.
constexpr int kArtUsable = 0;
constexpr int kArtGreyed = 2;

struct UsableArtEntry {
  int32_t Art;  // 0 ends the list
  int32_t State;
  int32_t ApCost;
};
using UsableArtsList = UsableArtEntry[kUsableArtEntries];

// ListUsableArts contexts.
constexpr int kArtsInBattle = 0;
constexpr int kArtsOnMap = 1;

// ChooseAttackArt filters.
constexpr int kAnyAttackArt = 0;
constexpr int kAreaAttackArts = 2;
constexpr int kSingleAttackArts = 3;
constexpr int kCheapAttackArts = 4;

// SupportKind values.
constexpr int kSupportHp = 0;
constexpr int kSupportAp = 1;
constexpr int kSupportCure = 2;
constexpr int kSupportRevive = 3;
constexpr int kSupportDispel = 4;
constexpr int kSupportRaiseAt = 5;
constexpr int kSupportRaiseHp = 9;
constexpr int kSupportLowerAt = 10;
constexpr int kSupportLowerHp = 14;

struct AttackComparison {
  int32_t Unit;
  int32_t Target;  // the default target
  int32_t KnockOutOnly;
  int32_t Candidate;
  int32_t Best;  // 0 none
  int32_t Worth;
  int32_t Condition;
  // Best's hit chance on Target and Ap cost, kept from the comparison that
  // took it; -1 when not worked out.
  int32_t BestHit = -1;
  int32_t BestCost = -1;
};

struct SupportComparison {
  int32_t Unit;
  int32_t Candidate;
  int32_t Kind;
  int32_t Best;  // 0 none
  int32_t Score;
};

// Decisions made since the program started, for the benchmarks.
extern int64_t BattleAiDecisions;

void DecideUnitCommand(int unit);
// Entries filled; unit 0 and context 1 for the map. The last argument is unused.
int ListUsableArts(int unit, int character, UsableArtsList& list, int context, int spare);
// The same entries, written over whatever the list held, and the entry of
// art 0 that ends them when there is room; the rest is left as it was.
int ListUsableArtsEnded(int unit, int character, UsableArtsList& list, int context);
int AddUsableArt(int unit, int character, UsableArtsList& list, int context, int art, int count);
int ChooseAttackArt(int unit, const UsableArtsList& list, int filter);
void CompareAttackArt(AttackComparison& context);
int WouldConditionTakeEffect(int unit, int target, int art);
void FallBackToWeaponAttack(int unit);

int ChooseRecoveryArt(int unit, const UsableArtsList& list);
int ChooseSupportArt(int unit, const UsableArtsList& list, int kind);
int CompareSupportArt(SupportComparison& context);
int ComputeSupportNeed(int unit, int art, int kind);
int ScoreSupportOnUnit(int unit, int other, int art, int kind, int sofar);
int SumSupportScore(int unit, int art, int kind);
int CountSupportBeneficiaries(int unit, int art, int kind);
int IsSupportCovered(int unit, int art, int kind);
int ChooseAssistArt(int unit, const UsableArtsList& list);

// Variant 0 the erratic mode, 1 area arts only (mode 23).
int ChooseRandomArt(int unit, const UsableArtsList& list, int variant);
void RunScriptedAi(int unit, const UsableArtsList& list);
int ChooseSupportItem(int unit, int kind);
int ChooseAttackItem(int unit, int knockOutOnly);
int ChooseAssistItem(int unit);
int DeferToHealer(int unit);
