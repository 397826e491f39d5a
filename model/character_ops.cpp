/*
 * Keeps the character tables consistent as characters are recalculated, released, created, placed
 * and copied. RecalculateCharacter rebuilds the eight derived values from level, growth, hard-mode
 * scaling, class multipliers, situational skills, equipment and equipped skills, and stores them
 * once. RecordParts bundles pointers to the ten tables that character rows and registry entries
 * share, so CopyParts and EmptyParts serve both; the state table is copied or cleared on its own.
 * SkillPointsChecked is shared between RecalculateCharacter, which sets it, and CopyParts and
 * ForgetCheckedSkillPoints, which clear it. Any other code that writes a skill-point row must
 * clear the flag, or the zeroing for commons is skipped.
 */
#include "model/character_ops.h"

#include <algorithm>
#include <cstring>

#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/model_hooks.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

// Skill ids tested by RecalculateCharacter, and the play-statistic index that ReleaseCharacter
// increments.
constexpr int kSkillGiantHp = 56;
constexpr int kSkillRevivalAura = 63;
constexpr int kSkillLastStand = 80;
constexpr int kSkillAvenger = 82;
constexpr int kStatisticCommonDeaths = 6;

// 1 for a character whose skill-point row is known to be all zero.
static uint8_t SkillPointsChecked[kCharacterRows];

// Id 0 forgets every row at once, which suits a reload of the whole table. Ids outside 1..2001 are
// ignored.
void ForgetCheckedSkillPoints(int id) {
  if (id == 0) {
    std::memset(SkillPointsChecked, 0, sizeof SkillPointsChecked);
  } else if (id > 0 && id < kCharacterRows) {
    SkillPointsChecked[id] = 0;
  }
}

// Any id outside the table reads as unchecked, never as an index.
int AreSkillPointsChecked(int id) {
  return id > 0 && id < kCharacterRows ? SkillPointsChecked[id] : 0;
}

namespace {

// The eight derived values in their fixed order.
constexpr int32_t CharacterState::*kDerivedValues[8] = {
    &CharacterState::MaxHp, &CharacterState::MaxAp, &CharacterState::Str, &CharacterState::Vit,
    &CharacterState::Dex,   &CharacterState::Agi,   &CharacterState::Mag, &CharacterState::Com};

// The eight derived values, worked on in a local copy: MaxHp, MaxAp, Str,
// Vit, Dex, Agi, Mag, Com.
struct DerivedValues {
  // Indices follow kDerivedValues. The loops that read the profile's Base and Growth words and an
  // item's bonus words as arrays depend on that same order.
  int32_t v[8];
  void Load(const CharacterState& s) {
    for (int i = 0; i < 8; i++) v[i] = s.*kDerivedValues[i];
  }
  void Store(CharacterState& s) const {
    for (int i = 0; i < 8; i++) s.*kDerivedValues[i] = v[i];
  }
};

// Only indices 2..7, the six stats, change; MaxHp and MaxAp stay as they are. Each sum is worked
// in 64 bits and clamped back.
void AddToSixStats(DerivedValues& d, int64_t amount) {
  for (int i = 2; i < 8; i++) d.v[i] = Clamp32(d.v[i] + amount);
}

// Integer division truncates, so 81 at 125 percent becomes 101.
void ScaleValue(int32_t* v, int32_t percent) {
  if (percent == 100) return;  // most classes leave most values as they are
  *v = Clamp32(static_cast<int64_t>(*v) * percent / 100);
}

// The upkeep of a character whose derived values are d.
int32_t UpkeepOf(int id, const DerivedValues& d) {
  // The sovereign of his own country costs nothing, and commons take their template cost: 3000 /
  // 60 + 50 = 100. For others, take MaxHp 200, MaxAp 20 and six stats of 10: c = (100 + 20 + 180)
  // / 2 = 150. With CostFactor 100 and Karma 50, f = 100 and the upkeep is 150. f never drops
  // below 10.
  const CharacterProfile& p = CharacterProfiles[id];
  const CharacterState& s = CharacterStates[id];
  if (IsCountryId(s.Country) && Countries[s.Country].Sovereign == id) return 0;
  if (p.Kind == 3) return CommonTemplateOf(p.PersonalId).Cost / 60 + 50;
  int64_t c = d.v[0] / 2 + static_cast<int64_t>(d.v[1]);
  for (int i = 2; i < 8; i++) c += 3 * static_cast<int64_t>(d.v[i]);
  c /= 2;
  int64_t f = static_cast<int64_t>(ClassDefinitionOf(s.Class).CostFactor) + p.Karma - 50;
  if (p.Kind == 2) f += 25;
  if (f < 10) f = 10;
  return MulDivClamp32(c, f, 100);
}

// The bonus a skill gives, on values d of a character whose profile has
// baseHp.
void ApplySkillBonusTo(DerivedValues& d, int64_t baseHp, int skill) {
  // Kind 1 adds a percentage of the profile's BaseHp: 10 on BaseHp 200 adds 20. Kinds 3..8 land on
  // index kind − 1, so kind 3 is Str and kind 8 is Com. Kind 11 with amount 2 adds 40 Hp on BaseHp
  // 200, 20 Ap and 2 to each stat. Every other kind changes nothing.
  const SkillDefinition& def = SkillDefinitionOf(skill);
  int64_t amount = def.BonusAmount;
  switch (def.BonusKind) {
    case 1:
      d.v[0] = Clamp32(d.v[0] + baseHp * amount / 100);
      break;
    case 2:
      d.v[1] = Clamp32(d.v[1] + amount);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      d.v[def.BonusKind - 1] = Clamp32(d.v[def.BonusKind - 1] + amount);
      break;
    case 11:
      d.v[0] = Clamp32(d.v[0] + static_cast<int64_t>(MulDivClamp32(amount * 10, baseHp, 100)));
      d.v[1] = Clamp32(d.v[1] + amount * 10);
      AddToSixStats(d, amount);
      break;
    default:
      break;
  }
}

// 1 when any of the words is non-zero. The whole row is or-ed without an early
// exit, four words a step in two lanes: almost every row tested is all zero.
int AnyWordSet(const int32_t* words, int count) {
  // The memcpy loads put no alignment demand on words. With count 250, 31 steps cover 248 words
  // and the tail loop ors the last 2.
  typedef uint32_t Words4 __attribute__((vector_size(16)));
  Words4 even = {0, 0, 0, 0}, odd = {0, 0, 0, 0};
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    Words4 a, b;
    std::memcpy(&a, words + i, sizeof a);
    std::memcpy(&b, words + i + 4, sizeof b);
    even |= a;
    odd |= b;
  }
  even |= odd;
  uint32_t any = even[0] | even[1] | even[2] | even[3];
  for (; i < count; i++) any |= static_cast<uint32_t>(words[i]);
  return any != 0;
}

// Members of the division, other than the character's own slot, lying at 0 Hp.
int CountFallenComrades(int id) {
  // Callers must already have a valid division in the state. Empty or non-character slots are
  // skipped.
  const CharacterState& s = CharacterStates[id];
  int fallen = 0;
  for (int m = 0; m < kDivisionMembers; m++) {
    int other = Divisions[s.Division].Members[m];
    if (m == s.DivisionSlot || !IsCharacterId(other)) continue;
    if (CharacterStates[other].Hp <= 0) fallen++;
  }
  return fallen;
}

void CopyEquipmentSlot(int id, int slot, int item) {
  // An invalid item id falls back to item 0, the empty record. Only the copied prefix of the
  // record is written.
  int source = IsItemId(item) ? item : 0;
  std::memcpy(&CharacterEquipmentSets[id].Slots[slot], &ItemTemplates[source],
              kItemRecordCopiedBytes);
  CharacterEquipmentNameSets[id].Names[slot] = ItemNames[source];
}

// Copies the record parts shared by character rows and registry entries.
struct RecordParts {
  // There is no state pointer, because the registry keeps no state table.
  CharacterName* Name;
  CharacterLineSet* Lines;
  CharacterLineFlagSet* LineFlags;
  CharacterProfile* Profile;
  CharacterSkillSet* Skills;
  CharacterEquipmentSet* Equipment;
  CharacterEquipmentNameSet* EquipmentNames;
  CharacterFacePalette* Palette;
  CharacterGrowthPointSet* Growth;
  CharacterSkillPointSet* SkillPoints;
};

RecordParts CharacterParts(int id) {
  return {&CharacterNames[id],
          &CharacterLineSets[id],
          &CharacterLineFlagSets[id],
          &CharacterProfiles[id],
          &CharacterSkillSets[id],
          &CharacterEquipmentSets[id],
          &CharacterEquipmentNameSets[id],
          &CharacterFacePalettes[id],
          &CharacterGrowthPointSets[id],
          &CharacterSkillPointSets[id]};
}

RecordParts RegistryParts(int entry) {
  return {&RegistryNames[entry],
          &RegistryLineSets[entry],
          &RegistryLineFlagSets[entry],
          &RegistryProfiles[entry],
          &RegistrySkillSets[entry],
          &RegistryEquipmentSets[entry],
          &RegistryEquipmentNameSets[entry],
          &RegistryFacePalettes[entry],
          &RegistryGrowthPointSets[entry],
          &RegistrySkillPointSets[entry]};
}

// Only the used parts are copied: 30 lines, 80 profile words, 250 skill words, 10 slots, 16
// palette entries without their spare words, and 20 growth words. Spare words at the destination
// keep what they held.
void CopyParts(const RecordParts& to, const RecordParts& from) {
  *to.Name = *from.Name;
  for (int i = 0; i < kCharacterUsedLines; i++) {
    to.Lines->Lines[i] = from.Lines->Lines[i];
    to.LineFlags->Flags[i] = from.LineFlags->Flags[i];
  }
  std::memcpy(to.Profile, from.Profile, kCharacterProfileClearedWords * 4);
  std::memcpy(to.Skills->Acquired, from.Skills->Acquired, kSkillUsedWords * 4);
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    std::memcpy(&to.Equipment->Slots[s], &from.Equipment->Slots[s], kItemRecordCopiedBytes);
    to.EquipmentNames->Names[s] = from.EquipmentNames->Names[s];
  }
  for (int e = 0; e < kFacePaletteUsedEntries; e++) {
    FacePaletteEntry& t = to.Palette->Entries[e];
    const FacePaletteEntry& f = from.Palette->Entries[e];
    t.Red = f.Red;
    t.Green = f.Green;
    t.Blue = f.Blue;
    t.On = f.On;
  }
  std::memcpy(to.Growth, from.Growth, kGrowthPointClearedWords * 4);
  std::memcpy(to.SkillPoints->Points, from.SkillPoints->Points, kSkillUsedWords * 4);
  // When the destination lies in the character tables, its id comes from the pointer difference.
  // That id's checked flag is cleared, so the next recalculation looks at the new skill points
  // again. Registry destinations fall outside the range.
  const CharacterSkillPointSet* rows = CharacterSkillPointSets;
  if (to.SkillPoints >= rows && to.SkillPoints < rows + kCharacterRows)
    ForgetCheckedSkillPoints(static_cast<int>(to.SkillPoints - rows));
}

// Empties the parts: name and lines from character row 0, the rest zero.
void EmptyParts(const RecordParts& to) {
  *to.Name = CharacterNames[0];
  for (int i = 0; i < kCharacterUsedLines; i++) {
    to.Lines->Lines[i] = CharacterLineSets[0].Lines[i];
    to.LineFlags->Flags[i] = 0;
  }
  std::memset(to.Profile, 0, kCharacterProfileClearedWords * 4);
  std::memset(to.Skills->Acquired, 0, kSkillUsedWords * 4);
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    std::memset(&to.Equipment->Slots[s], 0, kItemRecordCopiedBytes);
    to.EquipmentNames->Names[s] = ItemNames[0];
  }
  for (int e = 0; e < kFacePaletteUsedEntries; e++) {
    FacePaletteEntry& t = to.Palette->Entries[e];
    t.Red = t.Green = t.Blue = t.On = 0;
  }
  std::memset(to.Growth, 0, kGrowthPointClearedWords * 4);
  std::memset(to.SkillPoints->Points, 0, kSkillUsedWords * 4);
}

// The character's division and slot when the division really holds him there.
int DivisionOf(int id) {
  // Returns 0 unless the division's slot points back to id, so stale Division or DivisionSlot
  // words have no effect.
  const CharacterState& s = CharacterStates[id];
  if (!IsDivisionId(s.Division) || !IsMemberSlot(s.DivisionSlot)) return 0;
  if (Divisions[s.Division].Members[s.DivisionSlot] != id) return 0;
  return s.Division;
}

}  // namespace

// Works on the values stored now. Repeated calls stack, and the next RecalculateCharacter discards
// them.
void ApplySkillBonus(int id, int skill) {
  if (!IsCharacterId(id)) return;
  CharacterState& s = CharacterStates[id];
  DerivedValues d;
  d.Load(s);
  ApplySkillBonusTo(d, CharacterProfiles[id].BaseHp, skill);
  d.Store(s);
}

void RecalculateCharacter(int id, int full) {
  if (!IsCharacterId(id)) return;
  CharacterProfile& p = CharacterProfiles[id];
  CharacterState& s = CharacterStates[id];

  // Commons count levels from their template's base level, all others from 1. At level 10 from 1,
  // GrowthHp 1560 adds 9 × 1560 / 100 = 140 to BaseHp.
  int64_t baseLevel = 1;
  if (p.Kind == 3) {
    baseLevel = CommonTemplateOf(p.PersonalId).BaseLevel;
    // Commons hold no skill points; cleared only when some are set, since
    // reading the row costs less than writing it on every recalculation, and
    // read only when written since the last look.
    if (!SkillPointsChecked[id]) {
      int32_t* points = CharacterSkillPointSets[id].Points;
      if (AnyWordSet(points, kSkillUsedWords)) std::memset(points, 0, kSkillUsedWords * 4);
      SkillPointsChecked[id] = 1;
    }
  }
  // The values are worked out in d and stored once, before the clamp: nothing
  // read on the way reads them from the record.
  DerivedValues d;
  const int32_t* growth = &p.GrowthHp;
  const int32_t* base = &p.BaseHp;
  const int64_t levels = static_cast<int64_t>(s.Level) - baseLevel;
  if (levels == 0) {
    for (int i = 0; i < 8; i++) d.v[i] = base[i];
  } else {
    for (int i = 0; i < 8; i++) d.v[i] = Clamp32(levels * growth[i] / 100 + base[i]);
  }

  // Only non-player characters in a hard-mode dungeon get 125%. With the giant-Hp skill, MaxHp is
  // scaled again, to about 156%.
  if (ScenarioState.HardMode == 1 && s.Country != ScenarioState.PlayerCountry &&
      ScenarioState.InDungeon == 1) {
    for (int i = 0; i < 8; i++) ScaleValue(&d.v[i], 125);
    if (CountCharacterSkill(id, kSkillGiantHp) > 0) ScaleValue(&d.v[0], 125);
  }

  // Upkeep is taken here, before class multipliers and any bonus, so equipment never raises cost.
  s.Cost = UpkeepOf(id, d);

  const ClassDefinition& cls = ClassDefinitionOf(s.Class);
  for (int i = 0; i < 8; i++) ScaleValue(&d.v[i], cls.StatMultipliers[i]);

  int division = DivisionOf(id);
  // Nature 2 or 3 only gains when the skill is present in the division.
  if ((p.Nature == 2 || p.Nature == 3) && HasSkillInDivision(division, kSkillRevivalAura))
    AddToSixStats(d, 4);
  // The cheap tests first: every character is recalculated before each battle.
  if (s.Hp > 0 && static_cast<int64_t>(s.Hp) * 100 <= static_cast<int64_t>(d.v[0]) * 25 &&
      CountCharacterSkill(id, kSkillLastStand) > 0) {
    AddToSixStats(d, 10);
  }
  if (division > 0 && s.Hp > 0 && CountCharacterSkill(id, kSkillAvenger) > 0) {
    // Each fallen division member adds 2 to every stat.
    AddToSixStats(d, 2 * static_cast<int64_t>(CountFallenComrades(id)));
  }

  const int64_t baseHp = p.BaseHp;
  for (int slot = 0; slot < kCharacterUsedItemSlots; slot++) {
    const ItemRecord& item = CharacterEquipmentSets[id].Slots[slot];
    // A slot whose ItemId is 0 or below is empty. AddPinned32 adds the item's eight words in the
    // derived order.
    if (item.ItemId <= 0) continue;
    const int32_t* bonus = &item.Hp;
    for (int i = 0; i < 8; i++) d.v[i] = AddPinned32(d.v[i], bonus[i]);
    if (SkillDefinitionOf(item.Skill).BonusKind > 0) ApplySkillBonusTo(d, baseHp, item.Skill);
  }

  // A class skill overwrites the matching equipped slot, so its bonus counts below and the change
  // stays in the profile.
  for (int k = 0; k < 6; k++) {
    if (cls.ClassSkills[k] > 0) p.EquippedSkills[k] = cls.ClassSkills[k];
  }
  for (int k = 0; k < 6; k++) {
    if (SkillDefinitionOf(p.EquippedSkills[k]).BonusKind > 0)
      ApplySkillBonusTo(d, baseHp, p.EquippedSkills[k]);
  }
  d.Store(s);

  // Only full == 1 refills Hp and Ap. Otherwise they stay, and may exceed a lowered maximum until
  // the hook clamps them.
  if (full == 1) {
    s.Hp = s.MaxHp;
    s.Ap = s.MaxAp;
  }
  // Characters outside the player's country lose these two settings on every recalculation.
  if (s.Country != ScenarioState.PlayerCountry) {
    p.ItemUse = 0;
    p.TargetPolicy = 0;
  }
  if (ModelHooks.ClampCharacterStats != nullptr) ModelHooks.ClampCharacterStats(id);
}

namespace {

// Asks the memory for the rows a recalculation of id reads, ahead of it: the
// hardware's own fetching stops at every page.
void PrefetchCharacterRows(int id) {
  // Touches one address every 64 bytes across each row.
  auto fetch = [](const void* row, size_t bytes) {
    const char* p = static_cast<const char*>(row);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(p + at);
  };
  fetch(&CharacterStates[id], sizeof(CharacterState));
  fetch(&CharacterProfiles[id], sizeof(CharacterProfile));
  // A common's skill-point row is read only while it is not known to be zero.
  if (!SkillPointsChecked[id]) fetch(CharacterSkillPointSets[id].Points, kSkillUsedWords * 4);
  // The stat clamp after the recalculation reads and writes the growth row.
  fetch(&CharacterGrowthPointSets[id], sizeof(CharacterGrowthPointSet));
  // Only the start of each of the ten used equipment slots is fetched.
  for (int slot = 0; slot < kCharacterUsedItemSlots; slot++)
    __builtin_prefetch(&CharacterEquipmentSets[id].Slots[slot]);
}

}  // namespace

void RecalculateAllCharacters(int full) {
  // Rows are fetched two ids ahead of the one being recalculated, and never beyond id 1999. Rows
  // with Status 0 or below are skipped.
  constexpr int kAhead = 2;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (id + kAhead <= kMaxCharacterId) PrefetchCharacterRows(id + kAhead);
    if (CharacterStates[id].Status > 0) RecalculateCharacter(id, full);
  }
}

void ReleaseCharacter(int id) {
  if (!IsCharacterId(id)) return;
  CharacterState& s = CharacterStates[id];
  int division = DivisionOf(id);
  // A member only gives up his slot and the positions are reset. A leader's division is disbanded
  // through the hook instead.
  if (division > 0) {
    if (s.DivisionSlot > 0) {
      Divisions[division].Members[s.DivisionSlot] = 0;
      s.Division = 0;
      s.DivisionSlot = 0;
      if (ModelHooks.ResetDivisionPositions != nullptr) ModelHooks.ResetDivisionPositions(division);
    } else {
      if (ModelHooks.DisbandDivision != nullptr) ModelHooks.DisbandDivision(division);
      if (ScenarioState.QuestMode == 1) ScenarioState.OperatedParty = 0;
      // A leader without a base was deleted with his division.
      if (CharacterProfiles[id].PersonalId == 0) return;
    }
  }
  // A common is never kept: a player-country common counts as a death in the statistics and its
  // row is emptied.
  if (CharacterProfiles[id].Kind == 3) {
    if (ScenarioState.PlayerCountry > 0 && s.Country == ScenarioState.PlayerCountry) {
      ScenarioState.PlayStatistics[kStatisticCommonDeaths]++;
    }
    DeleteCharacter(id);
    return;
  }
  // Others go back to the cell of their base, when that base is valid.
  if (IsBaseId(s.Base)) s.Cell = Bases[s.Base].Cell;
  // In quest mode the character is at a base at once, with full Hp and Ap. Otherwise he
  // recuperates for 5 turns with Life 0.
  if (ScenarioState.QuestMode == 1) {
    s.Status = 1;
    s.Life = 2;
    s.Hp = s.MaxHp;
    s.Ap = s.MaxAp;
  } else {
    s.Status = 4;
    s.RecuperationTurns = 5;
    s.Life = 0;
  }
  s.Stationary = 0;
  s.Division = 0;
  s.DivisionSlot = 0;
  s.DownCount = 0;
}

// Returns the new id, or 0 when the template is invalid or every row 1..1899 is taken. The
// country, cell and base are set after the template's full recalculation has run.
int CreateCharacterFromTemplate(int templateId, int country) {
  if (!IsTemplateId(templateId)) return 0;
  int id = FindFreeCharacterSlot();
  if (id == 0) return 0;
  InitCharacterFromTemplate(id, templateId);
  if (country > 0 && IsCountryId(country)) {
    CharacterState& s = CharacterStates[id];
    s.Country = country;
    int sovereign = Countries[country].Sovereign;
    if (IsCharacterId(sovereign)) {
      s.Cell = CharacterStates[sovereign].Cell;
      s.Base = CharacterStates[sovereign].Base;
    }
  }
  return id;
}

void ApplyCommonTemplate(int id, int templateId) {
  if (!IsCharacterId(id) || !IsTemplateId(templateId)) return;
  const CommonTemplate& t = CommonTemplates[templateId];
  CharacterProfile& p = CharacterProfiles[id];
  CharacterState& s = CharacterStates[id];
  // The copied name is terminated in case the template's fills all 32 bytes.
  std::memcpy(CharacterNames[id].Text, CommonTemplateNames[templateId].Text, sizeof(CharacterName));
  TerminateField(CharacterNames[id].Text, sizeof(CharacterName));
  // A common's PersonalId is its template id, and non-zero marks the row as taken. This is why
  // FindCharacterByPersonalId skips kind 3.
  p.PersonalId = templateId;
  p.Kind = 3;
  const int32_t* templateBase = &t.BaseHp;
  int32_t* base = &p.BaseHp;
  for (int i = 0; i < 8; i++) base[i] = templateBase[i];
  p.Karma = t.Karma;
  p.SettingsLocked = t.BattleSwitch;
  p.OperationMode = t.OperationMode;
  p.AttackTendency = t.Tendencies[0];
  p.RecoveryTendency = t.Tendencies[1];
  p.AssistTendency = t.Tendencies[2];
  s.Level = t.BaseLevel;
  s.Class = t.Class;
  p.FaceNumber = t.FaceNumber;
  p.Gender = t.Gender;
  p.Nature = t.Nature;
  s.SpriteVariant = t.SpriteVariant;
  s.Life = 2;
  // Acquired skills are rebuilt from the six template skills alone. Invalid ids still fill
  // EquippedSkills but are never marked acquired.
  std::memset(CharacterSkillSets[id].Acquired, 0, kSkillUsedWords * 4);
  for (int k = 0; k < 6; k++) {
    p.EquippedSkills[k] = t.Skills[k];
    if (IsSkillId(t.Skills[k])) CharacterSkillSets[id].Acquired[t.Skills[k]] = 1;
  }
  // Leaves Status, growth, equipment and battle lines untouched; InitCharacterFromTemplate fills
  // them.
  for (int e = 0; e < kFacePaletteUsedEntries; e++) {
    FacePaletteEntry& to = CharacterFacePalettes[id].Entries[e];
    const FacePaletteEntry& from = CommonTemplateFacePalettes[templateId].Entries[e];
    to.Red = from.Red;
    to.Green = from.Green;
    to.Blue = from.Blue;
    to.On = from.On;
  }
  std::memcpy(CharacterLineSets[id].Lines[0].Text, CommonTemplateLines[templateId].Text,
              sizeof(LineText));
  TerminateField(CharacterLineSets[id].Lines[0].Text, sizeof(LineText));
}

void InitCharacterFromTemplate(int id, int templateId) {
  if (!IsCharacterId(id) || !IsTemplateId(templateId)) return;
  const CommonTemplate& t = CommonTemplates[templateId];
  CharacterProfile& p = CharacterProfiles[id];
  ApplyCommonTemplate(id, templateId);
  CharacterStates[id].Status = 1;
  // Growth is in hundredths per level: 15.6 Hp, 1.6 Ap and 0.75 for each stat.
  p.GrowthHp = 1560;
  p.GrowthAp = 160;
  p.GrowthStr = p.GrowthVit = p.GrowthDex = p.GrowthAgi = p.GrowthMag = p.GrowthCom = 75;
  p.GrowthPotential = 100;
  p.Pride = t.Resolve;
  // A Resolve of 10 is kept as it is. Any other value is shifted by RollRandom(4) − 2 and kept to
  // 0..9.
  if (p.Pride != 10)
    p.Pride = ClampRange(Clamp32(static_cast<int64_t>(p.Pride) + RollRandom(4) - 2), 0, 9);
  p.SpeechType = t.SpeechType;
  for (int slot = 0; slot < kCharacterUsedItemSlots; slot++)
    CopyEquipmentSlot(id, slot, t.Equipment[slot]);
  if (ModelHooks.AssignBattleLines != nullptr)
    ModelHooks.AssignBattleLines(p.SpeechType, &CharacterLineSets[id], &CharacterLineFlagSets[id]);
  // Runs last, so the equipment and skills are in place, and it fills Hp and Ap.
  RecalculateCharacter(id, 1);
}

int PlaceAtRandomBase(int id) {
  if (!IsCharacterId(id)) return 0;
  CharacterState& s = CharacterStates[id];
  // Country 0 (a free character) takes the unowned towns and castles.
  if (s.Country < 0 || s.Country > kMaxCountryId) return 0;
  // Bases run 1..kMaxBaseId, so the array cannot hold more candidates than that.
  int candidates[kMaxBaseId];
  int count = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    if (base.Cell <= 0 || !IsMapCell(base.Cell) || base.Owner != s.Country) continue;
    int terrain = MapCells[base.Cell].Terrain;
    if (terrain == 8 || terrain == 10) candidates[count++] = b;
  }
  if (count == 0) return 0;
  int chosen = 0;
  if (count == 1) {
    chosen = candidates[0];
  } else {
    // After 100 failed tries, the first candidate is used.
    for (int tries = 0; tries < 100 && chosen <= 0; tries++) {
      int index = RollRandom(count - 1);
      if (index >= 0 && index < count) chosen = candidates[index];
    }
    if (chosen <= 0) chosen = candidates[0];
  }
  int cell = Bases[chosen].Cell;
  s.Base = chosen;
  // Cell and Status are only set for a character not yet on the map. Base is always replaced.
  if (s.Cell == 0) {
    s.Cell = cell;
    s.Status = 1;
  }
  int division = DivisionOf(id);
  if (division > 0) {
    Divisions[division].Country = s.Country;
    // Slot 0, the leader's, is skipped. Members in slots 1 onward share the base, and only those
    // off the map are placed.
    for (int m = 1; m < kDivisionMembers; m++) {
      int member = Divisions[division].Members[m];
      if (!IsCharacterId(member)) continue;
      CharacterStates[member].Base = chosen;
      if (CharacterStates[member].Cell == 0) {
        CharacterStates[member].Cell = cell;
        CharacterStates[member].Status = 1;
      }
    }
  }
  return chosen;
}

void CopyCharacter(int target, int source) {
  // Source 0 copies the empty template row. A target equal to its source is refused.
  if (!IsCharacterId(target) || source < 0 || source > kMaxCharacterId || target == source) return;
  CopyParts(CharacterParts(target), CharacterParts(source));
  // Only the 40 cleared state words are copied; the two spare words stay.
  std::memcpy(&CharacterStates[target], &CharacterStates[source], kCharacterStateClearedWords * 4);
}

void CopyCharacterRecordsToRegistry(int id, int entry) {
  if (!IsRegistryEntry(entry) || !IsCharacterId(id)) return;
  // Registry entries keep no state, so only the record parts are copied.
  CopyParts(RegistryParts(entry), CharacterParts(id));
}

void LoadCharacterFromRegistry(int entry, int id, int mode) {
  if (!IsRegistryEntry(entry) || !IsCharacterId(id)) return;
  CopyParts(CharacterParts(id), RegistryParts(entry));
  CharacterProfile& p = CharacterProfiles[id];
  CharacterState& s = CharacterStates[id];
  // Level and class come from the profile: RegisteredClass when set, otherwise StartClass. Other
  // state words keep what the row held.
  s.Level = p.StartLevel;
  s.Class = p.RegisteredClass > 0 ? p.RegisteredClass : p.StartClass;
  s.Life = 2;
  // Mode 0 recalculates and refills Hp and Ap, mode 1 recalculates and keeps them, and any other
  // mode does not recalculate.
  if (mode == 0) RecalculateCharacter(id, 1);
  if (mode == 1) RecalculateCharacter(id, 0);
}

int FindRegistryEntry(int id) {
  if (!IsCharacterId(id)) return 0;
  const CharacterProfile& p = CharacterProfiles[id];
  // Only kinds 1 and 2 can have registered entries. A match needs the same PersonalId,
  // CreatorInstallIdA and all six CreatedAt words, and the first match among 200..279 wins.
  if (p.Kind != 1 && p.Kind != 2) return 0;
  for (int e = kFirstRegisteredEntry; e <= kLastRegisteredEntry; e++) {
    const CharacterProfile& r = RegistryProfiles[e];
    if (r.PersonalId == p.PersonalId && r.CreatorInstallIdA == p.CreatorInstallIdA &&
        std::memcmp(r.CreatedAt, p.CreatedAt, sizeof p.CreatedAt) == 0) {
      return e;
    }
  }
  return 0;
}

int FindFreeCharacterSlot() {
  // Ids 1900..1999 are never handed out.
  for (int id = 1; id <= kMaxAllocatedCharacterId; id++) {
    if (CharacterProfiles[id].PersonalId == 0) return id;
  }
  return 0;
}

int FindCharacterByPersonalId(int personalId) {
  if (personalId <= 0) return 0;
  // Returns the first match. Commons are excluded, since their PersonalId is a template id.
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (CharacterProfiles[id].PersonalId == personalId && CharacterProfiles[id].Kind != 3)
      return id;
  }
  return 0;
}

void DeleteCharacter(int id) {
  if (!IsCharacterId(id)) return;
  // Detaches from the division as ReleaseCharacter does, but without resetting the positions.
  int division = DivisionOf(id);
  if (division > 0) {
    if (CharacterStates[id].DivisionSlot > 0) {
      Divisions[division].Members[CharacterStates[id].DivisionSlot] = 0;
    } else if (ModelHooks.DisbandDivision != nullptr) {
      ModelHooks.DisbandDivision(division);
    }
  }
  // The emptied profile has PersonalId 0, so FindFreeCharacterSlot can hand the row out again.
  EmptyParts(CharacterParts(id));
  std::memset(&CharacterStates[id], 0, kCharacterStateClearedWords * 4);
}

void ClearRegistryEntry(int entry) {
  if (!IsRegistryEntry(entry)) return;
  // The entry takes the empty values held in character row 0.
  EmptyParts(RegistryParts(entry));
}
