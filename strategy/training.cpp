#include "strategy/training.h"

#include <cstring>

#include "frame/globals.h"
#include "frame/sound.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/scenario_state.h"
#include "model/settings.h"
#include "model/world_tables.h"

int GetTrainingLevelCap(int country) {
  if (!IsCountryId(country)) return 0;
  int64_t sum = 0;
  for (int f = 0; f < 5; f++) sum += Countries[country].TechPoints[f];
  int64_t cap = sum / 5000 * 122 / 1000 + 3;
  return static_cast<int>(cap < 15 ? cap : 15);
}

int GetTrainingCost(int character, int* cost) {
  *cost = 0;
  if (!IsCharacterId(character)) return 0;
  CharacterState& s = CharacterStates[character];
  int country = s.Country;
  if (!IsCountryId(country)) return 0;
  if (country == ScenarioState.PlayerCountry) {
    // Priced on a scratch recalculation; every record is put back as it was.
    CharacterState state = s;
    CharacterProfile profile = CharacterProfiles[character];
    int32_t sovereign = Countries[country].Sovereign;
    if (sovereign == character) Countries[country].Sovereign = 0;
    CharacterProfiles[character].Karma = 0;
    RecalculateCharacter(character, 0);
    int64_t price = static_cast<int64_t>(s.Cost) * (static_cast<int64_t>(s.Level) * 100 + 1000) / 100;
    *cost = Clamp32(price);
    Countries[country].Sovereign = sovereign;
    CharacterProfiles[character] = profile;
    s = state;
  }
  const Country& k = Countries[country];
  return s.Status == 1 && s.Level < 15 && s.Level < GetTrainingLevelCap(country) && k.Fund >= *cost;
}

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

void BuildTrainingList(CharacterListRow* rows) {
  std::memset(rows, 0, sizeof(CharacterListRow) * kCharacterListRows);
  int n = 0;
  for (int id = 1; id <= kMaxCharacterId && n < kCharacterListRows - 1; id++) {
    const CharacterState& s = CharacterStates[id];
    if (s.Status != 1 || s.Country != CurrentCountry || CurrentCountry <= 0) continue;
    if (CharacterProfiles[id].Kind == 3) continue;
    int cost = 0;
    rows[n].Character = id;
    rows[n].Disabled = !GetTrainingCost(id, &cost);
    rows[n].Value = cost;
    n++;
  }
}

void StepBaseDelegation(int base) {
  if (!IsBaseId(base)) return;
  Bases[base].Delegation = (Bases[base].Delegation + 1) % 3;
}

int IsDelegableBase(int base, int country) {
  if (!IsBaseId(base) || Bases[base].Cell <= 0 || Bases[base].Owner != country || country <= 0) return 0;
  if (!IsMapCell(Bases[base].Cell)) return 0;
  return MapCells[Bases[base].Cell].Terrain != 15;
}
