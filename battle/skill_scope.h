// Skill tests of the two units of one rule evaluation, read once: the rules
// ask dozens of times whether the actor or the target has a skill.
#pragma once

#include <cstdint>

#include "battle/battle_tables.h"
#include "model/battle_records.h"
#include "model/country_ops.h"
#include "model/record_ids.h"

// Left unset until taken: a scope under the battle's tables never reads it.
struct SkillSnapshot {
  uint64_t Bits[4];
  int16_t Ids[16];
  int Count;

  void Take(int character) {
    *this = SkillSnapshot{};
    if (!IsCharacterId(character)) return;
    for (int skill : CharacterProfiles[character].EquippedSkills) Add(skill);
    for (int s = 0; s < kCharacterUsedItemSlots; s++)
      Add(CharacterEquipmentSets[character].Slots[s].Skill);
  }
  void Add(int skill) {
    if (skill <= 0 || skill >= 256) return;
    Bits[skill >> 6] |= uint64_t{1} << (skill & 63);
    Ids[Count++] = static_cast<int16_t>(skill);
  }
  int Has(int skill) const {
    return skill > 0 && skill < 256 && (Bits[skill >> 6] >> (skill & 63) & 1);
  }
  int CountOf(int skill) const {
    if (!Has(skill)) return 0;
    int n = 0;
    for (int k = 0; k < Count; k++) n += Ids[k] == skill;
    return n;
  }
};

// While alive, skill tests of the two units read their snapshots; scopes nest.
class SkillScope {
 public:
  SkillScope(int actor, int target) : actor_(actor), target_(target), previous_(current_) {
    current_ = this;
    if (BattleTablesActive()) return;  // the battle's tables answer instead
    if (IsOccupiedUnit(actor)) a_.Take(BattleUnits[actor].Character);
    if (IsOccupiedUnit(target)) t_.Take(BattleUnits[target].Character);
  }
  ~SkillScope() { current_ = previous_; }
  SkillScope(const SkillScope&) = delete;
  SkillScope& operator=(const SkillScope&) = delete;

  // CountCharacterSkill of the unit's character.
  static int UnitSkillCount(int unit, int skill) {
    if (BattleTablesActive()) {
      return BattleSkillCount(IsBattleUnit(unit) ? BattleUnits[unit].Character : 0, skill);
    }
    return ScopedSkillCount(unit, skill);
  }

 private:
  [[gnu::noinline]] static int ScopedSkillCount(int unit, int skill) {
    for (const SkillScope* s = current_; s; s = s->previous_) {
      if (unit == s->actor_ && IsOccupiedUnit(unit)) return s->a_.CountOf(skill);
      if (unit == s->target_ && IsOccupiedUnit(unit)) return s->t_.CountOf(skill);
    }
    int c = IsBattleUnit(unit) ? BattleUnits[unit].Character : 0;
    return CountCharacterSkill(IsCharacterId(c) ? c : 0, skill);
  }

  int actor_, target_;
  SkillSnapshot a_, t_;
  const SkillScope* previous_;
  static inline const SkillScope* current_ = nullptr;
};

// One unit's skill counts for a run of tests: the battle's table row when it
// holds the unit's character, read without the lookups each test would
// repeat; else the answers of SkillScope::UnitSkillCount.
class UnitSkills {
 public:
  explicit UnitSkills(int unit) : unit_(unit), row_(RowFor(unit)) {}
  int Count(int skill) const {
    if (row_ != nullptr && skill >= 0 && skill < kBattleSkillIds) return row_[skill];
    return SkillScope::UnitSkillCount(unit_, skill);
  }
  int Has(int skill) const { return Count(skill) > 0; }
  // The table row of counts by skill id, null when there is none.
  const uint8_t* Row() const { return row_; }

 private:
  static const uint8_t* RowFor(int unit) {
    if (!BattleTablesActive() || !IsBattleUnit(unit)) return nullptr;
    const int c = BattleUnits[unit].Character;
    return c >= 0 && c < kCharacterRows ? BattleSkillRows[c] : nullptr;
  }
  int unit_;
  const uint8_t* row_;
};
