// Range tests for ids read from records, before they index a table, and the
// saturating arithmetic of the derived values.
#pragma once

#include <cstdint>

#include "model/character.h"
#include "model/master_data.h"
#include "model/world_tables.h"

inline int IsCharacterId(int id) { return id >= 1 && id <= kMaxCharacterId; }
inline int IsCountryId(int id) { return id >= 1 && id <= kMaxCountryId; }
inline int IsBaseId(int id) { return id >= 1 && id <= kMaxBaseId; }
inline int IsDivisionId(int id) { return id >= 1 && id <= kMaxDivisionId; }
inline int IsMemberSlot(int slot) { return slot >= 0 && slot < kDivisionMembers; }
inline int IsMapCell(int cell) { return cell >= 0 && cell < kMapCellRows; }
inline int IsItemId(int id) { return id >= 1 && id < kItemRows - 2; }
inline int IsSkillId(int id) { return id >= 1 && id < kSkillRows - 2; }
inline int IsClassId(int id) { return id >= 1 && id < kClassRows - 2; }
inline int IsTemplateId(int id) { return id >= 1 && id < kCommonTemplateRows - 2; }
inline int IsRegistryEntry(int entry) { return entry >= 1 && entry < kRegistryRows - 2; }

// Top bit set when v lies outside 0..hi (hi below 2^31). Or'd over a block
// of words it tells with one test whether any is, without a branch a word.
inline uint32_t OutOfRangeBits(int32_t v, uint32_t hi) {
  return (hi - static_cast<uint32_t>(v)) | static_cast<uint32_t>(v);
}
inline bool AnyOutOfRange(uint32_t bits) { return (bits >> 31) != 0; }

// Master rows by id; an id out of range reads the empty row 0.
inline const ItemDefinition& ItemDefinitionOf(int item) {
  return ItemDefinitions[IsItemId(item) ? item : 0];
}
// The four item lists of the shops and crafting by item type: 0 weapons,
// 1 armour, 2 accessories, 3 the rest; any other list holds nothing.
inline int IsItemTypeInList(int type, int list) {
  switch (list) {
    case 0:
      return type < 10;
    case 1:
      return type == 10 || type == 11;
    case 2:
      return type == 12;
    case 3:
      return type == 13;
    default:
      return 0;
  }
}
inline const SkillDefinition& SkillDefinitionOf(int skill) {
  return SkillDefinitions[IsSkillId(skill) ? skill : 0];
}
inline const ClassDefinition& ClassDefinitionOf(int cls) {
  return ClassDefinitions[IsClassId(cls) ? cls : 0];
}
inline const CommonTemplate& CommonTemplateOf(int t) {
  return CommonTemplates[IsTemplateId(t) ? t : 0];
}

// 64-bit results pinned to the int32 range, so that garbage in a record
// cannot overflow the rules.
inline int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}
// a * b / d (d > 0) pinned to the int32 range, exact for any int64 a and b.
inline int32_t MulDivClamp32(int64_t a, int64_t b, int64_t d) {
  __int128 v = static_cast<__int128>(a) * b / d;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}
// Clamp32(a + b) for two 32-bit values, without widening: a sum out of range
// overflows only when both have b's sign.
inline int32_t AddPinned32(int32_t a, int32_t b) {
  int32_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT32_MAX : INT32_MIN;
  return sum;
}
inline int32_t ClampRange(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
