/*
 * Recomputes each existing country's income, caps, counts and upkeep from its bases and
 * characters, then pins every country row's values to their ranges. Alongside sit helpers for
 * relations, deleting a country, finding free rows in the global tables, cell distances, and tests
 * of characters' skills, arts, shields and division items. RecountCountryResources runs the
 * recount in a fixed order: StartCountryCount zeroes and seeds each existing country, CountBase
 * adds each base's share, CountCharacters adds the characters, and only then is each row clamped.
 * The existence flags are taken once at the start and read by every pass, and all state lives in
 * the global tables.
 */
#include "model/country_ops.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/model_hooks.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"

constexpr int kTerrainTown = 8;
constexpr int kTerrainCastle = 10;
constexpr int kSkillPatronage = 89;

// The countries that exist, by id (row 0 never): read once per recount, which
// changes no sovereign.
typedef uint8_t CountryFlags[kMaxCountryId + 1];

// Must run before CountBase and CountCharacters, which only add to the counters zeroed here.
// Income starts at Prestige plus 10000, so prestige 2000 gives 12000, or 13200 after the patronage
// raise of 110/100. The tech cap starts at 10 for the player's country, 50 for others, and 99 for
// others in hard mode.
static void StartCountryCount(int c) {
  Country& k = Countries[c];
  k.Income = Clamp32(static_cast<int64_t>(k.Prestige) + 10000);
  k.CharacterCount = k.CastleCount = k.TownCount = k.DivisionCount = k.Upkeep = k.GuestCount = 0;
  k.CharacterCap = 50;
  k.DivisionCap = 10;
  k.GuestCap = 5;
  k.TechLevelCap = 10;
  if (c != ScenarioState.PlayerCountry) {
    k.TechLevelCap += 40;
    if (ScenarioState.HardMode == 1) k.TechLevelCap = 99;
  }
  if (CountCharacterSkill(k.Sovereign, kSkillPatronage) > 0)
    k.Income = Clamp32(static_cast<int64_t>(k.Income) * 110 / 100);
  // Levels come from points by whole thousands, so 45678 points give level 45; the clamp after the
  // base pass still holds each level to the final cap.
  for (int f = 0; f < 5; f++) k.TechLevels[f] = k.TechPoints[f] / 1000;
}

// A base's counters are zeroed even when it has no valid cell or no existing owner, so such a base
// reads as empty after every recount.
static void CountBase(int b, const CountryFlags& exists) {
  Base& base = Bases[b];
  base.CharacterCount = base.DivisionCount = base.FreeCharacterCount = 0;
  base.HomeCharacterCount = base.HomeDivisionCount = 0;
  if (base.Cell <= 0 || !IsMapCell(base.Cell)) return;
  int terrain = MapCells[base.Cell].Terrain;
  // Set for any town or castle, whether or not its owner exists.
  if (terrain == kTerrainTown || terrain == kTerrainCastle) base.GarrisonTarget = 2;
  if (!IsCountryId(base.Owner) || !exists[base.Owner]) return;
  Country& k = Countries[base.Owner];
  if (terrain == kTerrainTown) {
    k.TownCount++;
    k.CharacterCap += 15;
    k.DivisionCap += 3;
    k.TechLevelCap += 3;
  } else if (terrain == kTerrainCastle) {
    k.CastleCount++;
    k.CharacterCap += 15;
    k.DivisionCap += 3;
    k.TechLevelCap += 2;
    k.GuestCap += 2;
  }
  k.Income = Clamp32(static_cast<int64_t>(k.Income) + base.Wealth);
  // Pinned after each addition, so the final cap is the smaller of 99 and the sum; in scenarios
  // numbered below 3 it never exceeds 35.
  if (k.TechLevelCap > 99) k.TechLevelCap = 99;
  if (ScenarioState.ScenarioNumber < 3 && k.TechLevelCap > 35) k.TechLevelCap = 35;
}

// Counts the active characters into their countries and bases; returns how
// many are active.
static int CountCharacters(const CountryFlags& exists) {
  int active = 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    const int32_t status = s.Status;
    if (status <= 0) continue;
    active++;
    const int32_t c = s.Country;
    if (!IsCountryId(c) || !exists[c]) continue;
    Country& k = Countries[c];
    k.CharacterCount++;
    if (CharacterProfiles[id].Kind == 2) k.GuestCount++;
    const int32_t division = s.Division;
    const int32_t b = IsBaseId(s.Base) ? s.Base : 0;
    // Standing means present at the base (status 1) and the base belongs to the character's own
    // country; home counts take every character whose base is valid, present or not.
    const int standing = b > 0 && status == 1 && Bases[b].Owner == c;
    if (b > 0) {
      if (standing) {
        Bases[b].CharacterCount++;
        if (division == 0) Bases[b].FreeCharacterCount++;
      }
      Bases[b].HomeCharacterCount++;
    }
    // A division is counted only through its leader, the character in slot 0 who is also
    // Members[0], so each division adds one however many members it has.
    if (IsDivisionId(division) && s.DivisionSlot == 0 && Divisions[division].Members[0] == id) {
      k.DivisionCount++;
      if (standing) Bases[b].DivisionCount++;
      if (b > 0) Bases[b].HomeDivisionCount++;
    }
    k.Upkeep = AddPinned32(k.Upkeep, s.Cost);
  }
  return active;
}

namespace {

// A GCC vector of four 32-bit words; comparing two of them gives a per-lane all-ones mask where
// the left is greater.
typedef uint32_t Words4 __attribute__((vector_size(16)));

Words4 LoadWords4(const void* words) {
  Words4 v;
  // Copying avoids any alignment or aliasing demand on the fields read as four words.
  std::memcpy(&v, words, sizeof v);
  return v;
}

// Whether every value ClampCountryValues pins is already in its range: the
// words are tested four at a time as unsigned, so that negative values are
// out too; a lane whose bound is the largest word is never out.
int CountryValuesSettled(const Country& k, const MaterialStock& stock) {
  const uint32_t kAny = 0xFFFFFFFFu;
  const int32_t cap = k.TechLevelCap;
  // With a negative cap the row is handed to PinCountryRow.
  if (cap < 0) return 0;  // no level in range is at or below it
  const uint32_t levelMost = cap < 99 ? static_cast<uint32_t>(cap) : 99u;
  const Words4 levels = {levelMost, levelMost, levelMost, levelMost};
  const Words4 points = {99000u, 99000u, 99000u, 99000u};
  const Words4 stocks = {999u, 999u, 999u, 999u};
  const Words4 stocksTail = {999u, 999u, 999u, kAny};  // words 20 to 22, and 23 unclamped
  // Sovereign, Prestige, Fund, Income.
  static_assert(offsetof(Country, Prestige) == 4 && offsetof(Country, Fund) == 8);
  // Prestige is held to 0..10000 and Fund to 0..9999999; Sovereign and Income lanes take the
  // all-ones bound.
  Words4 out = LoadWords4(&k) > Words4{kAny, 10000u, 9999999u, kAny};
  // The two overlapping loads cover the five levels, levels 1 to 3 being tested twice.
  out |= LoadWords4(&k.TechLevels[0]) > levels;  // levels 0 to 3, then 1 to 4
  out |= LoadWords4(&k.TechLevels[1]) > levels;
  out |= LoadWords4(&k.TechPoints[0]) > points;
  out |= LoadWords4(&k.TechPoints[1]) > points;
  static_assert(kMaterialCount == 22, "the stocks are five blocks and a tail of three");
  for (int m = 0; m < 20; m += 4) out |= LoadWords4(stock.Amounts + m) > stocks;
  out |= LoadWords4(stock.Amounts + 20) > stocksTail;
  return (out[0] | out[1] | out[2] | out[3]) == 0;
}

// Pins the row's values to their ranges.
__attribute__((noinline)) void PinCountryRow(Country& k, MaterialStock& stock) {
  // Each field is pinned to 0..hi; a level is then also held to the cap, so level 60 with cap 45
  // becomes 45.
  auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  k.Prestige = clamp(k.Prestige, 10000);
  k.Fund = clamp(k.Fund, 9999999);
  const int32_t cap = k.TechLevelCap;
  for (int f = 0; f < 5; f++) {
    const int32_t level = clamp(k.TechLevels[f], 99);
    k.TechLevels[f] = level > cap ? cap : level;
    k.TechPoints[f] = clamp(k.TechPoints[f], 99000);
  }
  int32_t* amounts = stock.Amounts;
  for (int m = 0; m <= kMaterialCount; m++) {
    // The unsigned test catches negatives as well as values above 999; negatives go to 0, the rest
    // to 999.
    if (static_cast<uint32_t>(amounts[m]) > 999u) amounts[m] = amounts[m] < 0 ? 0 : 999;
  }
}

// The values are in range nearly always: they are tested together, and
// pinned and stored only when one of them is out. Inlined in the recount's
// loop over every row.
inline __attribute__((always_inline)) void ClampCountryRow(Country& k, MaterialStock& stock) {
  if (!CountryValuesSettled(k, stock)) PinCountryRow(k, stock);
}

}  // namespace

// Row 0 is accepted as well as real countries; other ids are ignored.
void ClampCountryValues(int country) {
  if (country < 0 || country > kMaxCountryId) return;
  ClampCountryRow(Countries[country], MaterialStocks[country]);
}

void RecountCountryResources(int quiet) {
  CountryFlags exists;
  // Row 0 never counts as a country, so characters and bases with country 0 add to nothing.
  exists[0] = 0;
  for (int c = 1; c <= kMaxCountryId; c++) {
    exists[c] = Countries[c].Sovereign > 0;
    if (exists[c]) StartCountryCount(c);
  }
  for (int b = 1; b <= kMaxBaseId; b++) CountBase(b, exists);
  ScenarioState.ActiveCharacterCount = CountCharacters(exists);
  // Every row is clamped, row 0 and countries without a sovereign included, though only existing
  // rows were recounted.
  for (int c = 0; c <= kMaxCountryId; c++) ClampCountryRow(Countries[c], MaterialStocks[c]);
  // The player's tables are refreshed only while the player's country is the current one, and only
  // when the hook is set.
  if (CurrentCountry == ScenarioState.PlayerCountry) {
    if (ModelHooks.RefreshPlayerTables != nullptr) ModelHooks.RefreshPlayerTables(quiet);
  }
}

// Only prestige and tech points are tested, the values StartCountryCount derives income and levels
// from; the unsigned compares put negatives out of range too.
int CountInputsInRange() {
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    if (k.Sovereign <= 0) continue;
    int out = static_cast<uint32_t>(k.Prestige) > 10000u;
    for (int f = 0; f < 5; f++) out |= static_cast<uint32_t>(k.TechPoints[f]) > 99000u;
    if (out) return 0;
  }
  return 1;
}

int SyncCountryRelation(int a, int b) {
  if (a < 0 || a > kMaxCountryId || b < 0 || b > kMaxCountryId) return 0;
  // a's side is the one kept: a friendship of 200 becomes 150, and b's side gets the same status
  // and 150.
  Relation& ab = Relations[a][b];
  ab.Friendship = ClampRange(ab.Friendship, 0, 150);
  Relations[b][a].Status = ab.Status;
  Relations[b][a].Friendship = ab.Friendship;
  return ab.Friendship;
}

void DeleteCountry(int country) {
  if (!IsCountryId(country)) return;
  // Only the leading cleared words are zeroed, so any later words of the row keep their values.
  std::memset(&Countries[country], 0, kCountryClearedWords * 4);
  // Both directions, so that relations stay symmetric when the row is reused.
  for (int o = 0; o <= kMaxCountryId; o++) {
    std::memset(&Relations[country][o], 0, kRelationClearedWords * 4);
    std::memset(&Relations[o][country], 0, kRelationClearedWords * 4);
  }
  std::memset(&MaterialStocks[country], 0, kMaterialClearedWords * 4);
  for (int s = 0; s < kStorehouseUsedSlots; s++)
    ClearItem(&StorehouseItemNames[country].Names[s], &Storehouses[country].Slots[s]);
  for (int id = 1; id <= kMaxCharacterId; id++) {
    // Characters of the deleted country with Kind 3 are deleted; all others stay but belong to no
    // country.
    if (CharacterStates[id].Country != country) continue;
    if (CharacterProfiles[id].Kind == 3) {
      DeleteCharacter(id);
    } else {
      CharacterStates[id].Country = 0;
    }
  }
}

int FindFreeCountrySlot() {
  // A row is free only with no sovereign and the same name as row 0, which the table checks set to
  // dashes; rows past 189 are never handed out.
  for (int c = 1; c <= 189; c++) {
    if (Countries[c].Sovereign == 0 &&
        std::strncmp(CountryNames[c].Text, CountryNames[0].Text, sizeof(NameText)) == 0)
      return c;
  }
  return 0;
}

int FindFreeDivisionSlot() {
  for (int d = 1; d <= kMaxDivisionId; d++) {
    // A division is free when its leader slot is empty; the row and its item slots are cleared
    // before the id is returned, so the caller gets a blank division.
    if (Divisions[d].Members[0] != 0) continue;
    std::memset(&Divisions[d], 0, kDivisionClearedWords * 4);
    for (int s = 0; s < kDivisionUsedItemSlots; s++)
      ClearItem(&DivisionItemNameSets[d].Names[s], &DivisionItemSets[d].Slots[s]);
    return d;
  }
  return 0;
}

int FindFreeBaseSlot() {
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Cell == 0) return b;
  }
  return 0;
}

int FindFreeDungeonObject() {
  // Row 0 is never returned, so -1 stands for none; the last two rows are never searched.
  for (int o = 1; o < kDungeonObjectRows - 2; o++) {
    if (DungeonObjects[o].Kind != 0) continue;
    std::memset(&DungeonObjects[o], 0, kDungeonObjectClearedWords * 4);
    return o;
  }
  return -1;
}

int FindFreeChestItemSlot() {
  for (int s = 0; s < kChestItemRows - 2; s++) {
    if (ChestItems[s].ItemId != 0) continue;
    // Only the copied words 0..29 are cleared, leaving words 30 and 31 as they were.
    std::memset(&ChestItems[s], 0, kItemRecordCopiedBytes);
    return s;
  }
  return -1;
}

int IsDivisionMember(int division, int character) {
  if (!IsDivisionId(division) || character <= 0) return 0;
  for (int m = 0; m < kDivisionMembers; m++) {
    if (Divisions[division].Members[m] == character) return 1;
  }
  return 0;
}

int GetCellDistance(int cellA, int cellB) {
  // An invalid cell is measured as cell 0. Cells are 32 pixels apart, so column 1 row 2 to column
  // 4 row 0 gives 96 + 64 = 160.
  const MapCell& a = MapCells[IsMapCell(cellA) ? cellA : 0];
  const MapCell& b = MapCells[IsMapCell(cellB) ? cellB : 0];
  return Clamp32(std::llabs(static_cast<int64_t>(a.X) - b.X) +
                 std::llabs(static_cast<int64_t>(a.Y) - b.Y));
}

int FindNearestOpenCell(int cell) {
  int best = 0, bestDistance = 0, found = 0;
  for (int c = 0; c < kMapCellCount; ++c) {
    const MapCell& m = MapCells[c];
    // Open means no division on it, not water, and terrain other than 0, 5 and 13.
    if (m.Division != 0 || m.Water == 1) continue;
    if (m.Terrain == 0 || m.Terrain == 5 || m.Terrain == 13) continue;
    int distance = GetCellDistance(c, cell);
    // The strict comparison keeps the lowest-index cell among equally near ones.
    if (!found || distance < bestDistance) {
      best = c;
      bestDistance = distance;
      found = 1;
    }
  }
  return best;
}

int GetManhattanDistance(int x1, int y1, int x2, int y2) {
  return Clamp32(std::llabs(static_cast<int64_t>(x1) - x2) +
                 std::llabs(static_cast<int64_t>(y1) - y2));
}

// A skill held in several places counts once per place, so two equipped copies give 2.
int CountCharacterSkill(int character, int skill) {
  if (!IsCharacterId(character) || skill == 0) return 0;
  int count = 0;
  for (int k = 0; k < 6; k++) {
    if (CharacterProfiles[character].EquippedSkills[k] == skill) count++;
  }
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    if (CharacterEquipmentSets[character].Slots[s].Skill == skill) count++;
  }
  return count;
}

int HasSkillInDivision(int division, int skill) {
  if (!IsDivisionId(division) || skill == 0) return 0;
  for (int m = 0; m < kDivisionMembers; m++) {
    int id = Divisions[division].Members[m];
    // Only members with Hp above 0 are asked, so a division whose holders are all down has no
    // skill.
    if (IsCharacterId(id) && CharacterStates[id].Hp > 0 && CountCharacterSkill(id, skill) > 0)
      return 1;
  }
  return 0;
}

static int SkillGivesArt(int skill, int art) {
  if (!IsSkillId(skill)) return 0;
  for (int a = 0; a < 6; a++) {
    if (SkillDefinitions[skill].Arts[a] == art) return 1;
  }
  return 0;
}

int HasSkillEffect(int character, int art) {
  if (!IsCharacterId(character) || art == 0) return 0;
  for (int k = 0; k < 6; k++) {
    if (SkillGivesArt(CharacterProfiles[character].EquippedSkills[k], art)) return 1;
  }
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    const ItemRecord& item = CharacterEquipmentSets[character].Slots[s];
    // An item gives the art either through its skill's arts or through its own Art field.
    if (SkillGivesArt(item.Skill, art) || item.Art == art) return 1;
  }
  return 0;
}

int GetBestEquippedShield(int character) {
  if (!IsCharacterId(character)) return 0;
  int best = 0;
  int bestLevel = 0;
  // Only the first four equipment slots are searched; item type 11 is taken as a shield, and among
  // equal levels the earliest slot wins.
  for (int s = 0; s < 4; s++) {
    int id = CharacterEquipmentSets[character].Slots[s].ItemId;
    if (!IsItemId(id) || ItemDefinitions[id].Type != 11) continue;
    if (best == 0 || ItemDefinitions[id].Level > bestLevel) {
      best = id;
      bestLevel = ItemDefinitions[id].Level;
    }
  }
  return best;
}

int ConsumeDivisionItem(int division, int item, int consume) {
  if (!IsDivisionId(division) || item <= 0) return 0;
  ItemRecord* slot = nullptr;
  ItemName* name = nullptr;
  // The division's own items are searched before the members' first four slots, in member order,
  // and the first match is the one used.
  for (int s = 0; s < kDivisionUsedItemSlots && slot == nullptr; s++) {
    if (DivisionItemSets[division].Slots[s].ItemId == item) {
      slot = &DivisionItemSets[division].Slots[s];
      name = &DivisionItemNameSets[division].Names[s];
    }
  }
  for (int m = 0; m < kDivisionMembers && slot == nullptr; m++) {
    int id = Divisions[division].Members[m];
    if (!IsCharacterId(id)) continue;
    for (int s = 0; s < 4 && slot == nullptr; s++) {
      if (CharacterEquipmentSets[id].Slots[s].ItemId == item) {
        slot = &CharacterEquipmentSets[id].Slots[s];
        name = &CharacterEquipmentNameSets[id].Names[s];
      }
    }
  }
  if (slot == nullptr) return 0;
  if (consume != 1) return 1;
  // Uses 2 becomes 1 and stays; Uses 1 becomes 0 and the slot is cleared; an item with Uses 0 or
  // less is never used up.
  if (slot->Uses > 0) {
    slot->Uses--;
    if (slot->Uses == 0) ClearItem(name, slot);
  }
  return 1;
}

int IsHostileDivision(int division, int country) {
  if (!IsDivisionId(division)) return 0;
  int other = Divisions[division].Country;
  if (other == country) return 0;
  // A country id out of range on either side counts as hostile.
  if (country < 0 || country > kMaxCountryId || other < 0 || other > kMaxCountryId) return 1;
  // Status below 1 in country's row towards the other is hostile.
  return Relations[country][other].Status < 1 ? 1 : 0;
}
