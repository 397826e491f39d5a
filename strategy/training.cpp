/*
 * Prices and performs training level-ups, cycles a base's delegation setting, and lets registered
 * characters join a country. GetTrainingCost is the single gate for training: it prices a player
 * character on a scratch recalculation, restores every record it touched, and then checks
 * eligibility; TrainCharacter and BuildTrainingList both depend on it. Joining goes through the
 * work slots from kFirstJoinWorkSlot to kMaxCharacterId. BuildJoinList clears these slots, loads
 * each registry entry that has a personal id into the next slot, and prices it.
 * JoinRegisteredCharacter then copies a chosen slot into a free id and empties the work slots
 * again.
 */
#include "strategy/training.h"

#include <cstring>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

// The cap is taken from the sum of the five TechPoints as sum/5000*122/1000 + 3, truncated at
// every division and limited to 15. For example, a sum of 250000 gives 50, then 6100, then 6, so
// the cap is 9. A sum of 0 gives a cap of 3. An invalid country gives 0, so GetTrainingCost then
// refuses every character.
int GetTrainingLevelCap(int country) {
  if (!IsCountryId(country)) return 0;
  int64_t sum = 0;
  for (int f = 0; f < 5; f++) sum += Countries[country].TechPoints[f];
  int64_t cap = sum / 5000 * 122 / 1000 + 3;
  return static_cast<int>(cap < 15 ? cap : 15);
}

// *cost is zeroed first so every early return reports a price of 0. Only the player's country is
// priced; other countries keep 0, so for them the fund test at the end passes whenever Fund is not
// negative.
int GetTrainingCost(int character, int* cost) {
  *cost = 0;
  if (!IsCharacterId(character)) return 0;
  CharacterState& s = CharacterStates[character];
  int country = s.Country;
  if (!IsCountryId(country)) return 0;
  // RecalculateCharacter runs with the sovereign link and Karma cleared, so the Cost it leaves is
  // the upkeep without those two influences. The saved copies are written back before eligibility
  // is read.
  if (country == ScenarioState.PlayerCountry) {
    // Priced on a scratch recalculation; every record is put back as it was.
    CharacterState state = s;
    CharacterProfile profile = CharacterProfiles[character];
    int32_t sovereign = Countries[country].Sovereign;
    if (sovereign == character) Countries[country].Sovereign = 0;
    CharacterProfiles[character].Karma = 0;
    RecalculateCharacter(character, 0);
    // The price is Cost*(Level*100+1000)/100, which equals Cost*(Level+10). For example, Cost 40
    // at Level 5 gives 40*1500/100 = 600. It is computed in int64 and clamped into the int range.
    int64_t price =
        static_cast<int64_t>(s.Cost) * (static_cast<int64_t>(s.Level) * 100 + 1000) / 100;
    *cost = Clamp32(price);
    Countries[country].Sovereign = sovereign;
    CharacterProfiles[character] = profile;
    // s refers to the live record, so assigning the saved copy also undoes the recalculation. The
    // test below therefore sees the original Status and Level.
    s = state;
  }
  const Country& k = Countries[country];
  return s.Status == 1 && s.Level < 15 && s.Level < GetTrainingLevelCap(country) && k.Fund >= *cost;
}

// GetTrainingCost both checks eligibility and gives the price, so the fund is charged exactly what
// was checked. Exp restarts at 0 on each new level.
int TrainCharacter(int character) {
  int cost = 0;
  if (!GetTrainingCost(character, &cost)) return 0;
  CharacterState& s = CharacterStates[character];
  s.Level++;
  s.Exp = 0;
  Countries[s.Country].Fund -= cost;
  RecalculateCharacter(character, 0);
  RecountCountryResources(1);  // his upkeep grew with the level
  if (s.Country == ScenarioState.PlayerCountry) PlaySoundEffect(29, 0, Settings.SoundOff);
  return 1;
}

// Every row is zeroed, and the loop stops at capacity minus one, so at least the final row always
// stays empty. Column 0 holds the id, column 1 is 1 when training is refused, and column 3 holds
// the price. Characters of Kind 3 and any whose Status is not 1 are left out.
void BuildTrainingList(ListEntry* rows) {
  std::memset(rows, 0, sizeof(ListEntry) * kCharacterListCapacity);
  int n = 0;
  for (int id = 1; id <= kMaxCharacterId && n < kCharacterListCapacity - 1; id++) {
    const CharacterState& s = CharacterStates[id];
    if (s.Status != 1 || s.Country != CurrentCountry || CurrentCountry <= 0) continue;
    if (CharacterProfiles[id].Kind == 3) continue;
    int cost = 0;
    rows[n][0] = id;
    rows[n][1] = !GetTrainingCost(id, &cost);
    rows[n][3] = cost;
    n++;
  }
}

void StepBaseDelegation(int base) {
  if (!IsBaseId(base)) return;
  // The setting cycles 0, 1, 2, 0.
  Bases[base].Delegation = (Bases[base].Delegation + 1) % 3;
}

// The base must be valid and owned by the given positive country. Its Cell must be positive and a
// valid map cell whose Terrain is other than 15.
int IsDelegableBase(int base, int country) {
  if (!IsBaseId(base) || Bases[base].Cell <= 0 || Bases[base].Owner != country || country <= 0)
    return 0;
  if (!IsMapCell(Bases[base].Cell)) return 0;
  return MapCells[Bases[base].Cell].Terrain != 15;
}

// The price is 10 times the upkeep. Each occupied slot 0..3 adds 10*(At+Df+MD) + 30*SD +
// 100*(Worth/2) + 100*(Rank/2). An Art outside 1..kArtRows-3 falls back to row 0. For example,
// Cost 50 plus one item with At 5, Df 3, MD 0, SD 1, Worth 7 and Rank 4 gives 500+110+300+200 =
// 1110.
int GetJoinCost(int character) {
  if (!IsCharacterId(character)) return 0;
  int64_t cost = static_cast<int64_t>(CharacterStates[character].Cost) * 10;
  for (int slot = 0; slot < 4; slot++) {
    const ItemRecord& r = CharacterEquipmentSets[character].Slots[slot];
    if (r.ItemId <= 0) continue;
    cost += 10 * static_cast<int64_t>(r.At) + 10 * static_cast<int64_t>(r.Df) +
            10 * static_cast<int64_t>(r.MD) + 30 * static_cast<int64_t>(r.SD);
    cost += 100 * static_cast<int64_t>(SkillDefinitionOf(r.Skill).Worth / 2);
    int art = r.Art >= 1 && r.Art < kArtRows - 2 ? r.Art : 0;
    cost += 100 * static_cast<int64_t>(ArtDefinitions[art].Rank / 2);
  }
  return Clamp32(cost);
}

int IsRegistryEntryInPlay(int entry) {
  if (entry < 1 || entry >= kRegistryRows) return 0;
  const CharacterProfile& r = RegistryProfiles[entry];
  // The scan stops before the work slots. Those hold loaded copies of these same entries and would
  // otherwise always match.
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (id >= kFirstJoinWorkSlot) break;  // the work copies themselves
    const CharacterProfile& p = CharacterProfiles[id];
    // A match needs the personal id, the creator id and every byte of CreatedAt to be equal.
    if (p.PersonalId == r.PersonalId && p.CreatorInstallIdA == r.CreatorInstallIdA &&
        std::memcmp(p.CreatedAt, r.CreatedAt, sizeof p.CreatedAt) == 0) {
      return 1;
    }
  }
  return 0;
}

void ClearJoinWorkSlots() {
  for (int id = kFirstJoinWorkSlot; id <= kMaxCharacterId; id++) DeleteCharacter(id);
}

void BuildJoinList(ListEntry* rows) {
  std::memset(rows, 0, sizeof(ListEntry) * kCharacterListCapacity);
  // Stale copies from an earlier listing are deleted first, so slot kFirstJoinWorkSlot+n always
  // holds the nth listed entry.
  ClearJoinWorkSlots();
  int n = 0;
  int64_t fund = IsCountryId(CurrentCountry) ? Countries[CurrentCountry].Fund : 0;
  for (int entry = kFirstRegisteredEntry; entry <= kLastRegisteredEntry; entry++) {
    if (RegistryProfiles[entry].PersonalId <= 0) continue;
    // The in-play check only scans ids below the work slots, so loading the copy next does not
    // affect it.
    int inPlay = IsRegistryEntryInPlay(entry);
    int slot = kFirstJoinWorkSlot + n;
    LoadCharacterFromRegistry(entry, slot, 0);
    CharacterStates[slot].Status = 1;
    rows[n][0] = slot;
    rows[n][3] = GetJoinCost(slot);
    // A row is greyed when its character is already in play or its price exceeds the fund read
    // once above.
    rows[n][1] = inPlay || fund < rows[n][3];
    n++;
  }
}

// Every check (a loaded work slot, a valid CurrentCountry, a free id and the sovereign's base)
// comes before any change. A failure therefore returns 0 with nothing altered.
int JoinRegisteredCharacter(int slot) {
  if (slot < kFirstJoinWorkSlot || slot > kMaxCharacterId ||
      CharacterProfiles[slot].PersonalId <= 0)
    return 0;
  if (!IsCountryId(CurrentCountry)) return 0;
  Country& k = Countries[CurrentCountry];
  int id = FindFreeCharacterSlot();
  int base = IsCharacterId(k.Sovereign) ? CharacterStates[k.Sovereign].Base : 0;
  if (id <= 0 || !IsBaseId(base)) return 0;
  // The price is read from the work slot before the copy, so it matches what the list showed.
  int cost = GetJoinCost(slot);
  PlaySoundEffect(4, 0, Settings.SoundOff);
  CopyCharacter(id, slot);
  CharacterState& s = CharacterStates[id];
  const CharacterProfile& p = CharacterProfiles[id];
  s.Status = 1;
  s.Country = CurrentCountry;
  s.Base = base;
  s.Cell = Bases[base].Cell;
  s.Level = p.StartLevel;
  // A positive RegisteredClass takes precedence over the profile's StartClass.
  s.Class = p.RegisteredClass > 0 ? p.RegisteredClass : p.StartClass;
  s.Life = 2;
  // The subtraction is done in int64 and then clamped, so a large price cannot wrap the fund.
  k.Fund = Clamp32(static_cast<int64_t>(k.Fund) - cost);
  RecalculateCharacter(id, 1);
  // The work slots are emptied only after the new id has its own copy and has been recalculated.
  ClearJoinWorkSlots();
  RecountCountryResources(1);
  return id;
}
