/*
 * Sets up a new game once the scenario files are loaded. StartScenario adds the scenario's parts
 * in order: a registered player country, free characters, registry characters and random
 * countries, then rogues in dungeons. It then passes over every character and country to apply
 * scenario rules, removes dungeons the scenario keeps closed, and recounts the world. Random
 * countries are built from a free unique character, an unowned castle and nearby bases. Each base
 * of a registered country gets garrison divisions from templates. StrengthenComCharacters raises
 * computer characters' levels and gear, and gives each one an item rolled through a borrowed chest
 * slot into the monster country's storehouse.
 */
#include "title/scenario_start.h"

#include <cstring>

#include "dungeon/encounters.h"
#include "dungeon/rogue_placement.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/notice.h"
#include "map/map_images.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/storehouse.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "strategy/field_actions.h"
#include "strategy/shops.h"
#include "title/free_characters.h"
#include "title/treasures.h"

namespace {

constexpr int kTerrainCastle = 10;
constexpr int kTerrainDungeon = 15;
constexpr int kUnplacedRegistryEntry = 29;

int CellTerrain(int cell) { return IsMapCell(cell) ? MapCells[cell].Terrain : 0; }

int BaseCell(int base) { return IsBaseId(base) ? Bases[base].Cell : 0; }

// A request counts only when its first member entry is positive.
int IsRequestPresent(const NewCountryRequest* request) {
  return request != nullptr && request->Members[0] > 0;
}

// Friendship 50 both ways between c and every existing country.
void BefriendExistingCountries(int c) {
  // Countries without a sovereign are skipped; c itself is included only if it already has one.
  for (int k = 1; k <= kMaxCountryId; k++) {
    if (Countries[k].Sovereign <= 0) continue;
    Relations[c][k].Friendship = 50;
    Relations[k][c].Friendship = 50;
  }
}

// A character loaded from the registry, standing by at its start level and class.
void SetUpRegistryCharacter(int id) {
  const CharacterProfile& p = CharacterProfiles[id];
  CharacterState& s = CharacterStates[id];
  s.Status = 1;
  s.Level = p.StartLevel;
  s.Class = p.RegisteredClass > 0 ? p.RegisteredClass : p.StartClass;
  s.Life = 2;
}

void PutAtBase(int id, int country, int base) {
  CharacterState& s = CharacterStates[id];
  s.Country = country;
  s.Cell = BaseCell(base);
  s.Base = base;
}

// Copies only kItemRecordCopiedBytes of the template, then the name, terminated inside its field.
// An invalid id leaves slot and name untouched.
void CopyTemplateItem(int item, ItemRecord* slot, ItemName* name) {
  if (!IsItemId(item)) return;
  std::memcpy(slot, &ItemTemplates[item], kItemRecordCopiedBytes);
  *name = ItemNames[item];
  TerminateField(name->Text, sizeof name->Text);
}

// Personal ids kept in place by scenario: 1 until round 50, 2 for good.
int StationaryFor(int scenario, int personalId) {
  static const int kScenario2[] = {43, 46, 52};
  static const int kScenario3Round50[] = {27, 28, 31, 43, 44, 47, 49, 50, 53, 55, 56, 59, 65};
  switch (scenario) {
    case 1:
      return personalId == 31 ? 1 : 0;
    case 2:
      for (int p : kScenario2) {
        if (p == personalId) return 1;
      }
      return 0;
    case 3:
      if (personalId == 26 || personalId == 29) return 2;
      for (int p : kScenario3Round50) {
        if (p == personalId) return 1;
      }
      return 0;
    default:
      return 0;
  }
}

void SetUpCharacter(int scenario, int id) {
  CharacterState& s = CharacterStates[id];
  CharacterProfile& p = CharacterProfiles[id];
  if (s.Base == 0) PlaceAtRandomBase(id);
  // Kind 3 characters are rebuilt from their template and return before the stationary rule, so
  // they keep 0.
  if (p.Kind == 3) InitCharacterFromTemplate(id, p.PersonalId);
  s.Life = (p.Nature == 2 || p.Nature == 3) ? 1 : 2;
  s.Stationary = 0;
  if (scenario >= 1 && scenario <= 4 && p.Kind == 0) s.Undismissable = 1;
  if (p.Kind == 3) return;
  s.Stationary = StationaryFor(scenario, p.PersonalId);
}

void SetUpCountry(int scenario, int c) {
  Country& country = Countries[c];
  // Scaled here, so a random country's 1..10 becomes 1000..10000 and a registered country's 1
  // becomes 1000.
  for (int32_t& points : country.TechPoints) points *= 1000;

  // Pairs of item id and count, putting 14 items into each country's storehouse.
  static const int kStarterStock[][2] = {{10, 5}, {19, 5}, {21, 3}, {44, 1}};
  for (const auto& stock : kStarterStock) {
    for (int n = 0; n < stock[1]; n++)
      AddItemToStorehouse(c, &ItemNames[stock[0]], &ItemTemplates[stock[0]]);
  }

  // Scenario 1 keeps only countries 1 and 9 active, and scenario 2 only 1, 10 and 11; the rest
  // become Dormant. Scenario 3 marks countries 1..16 as story countries.
  switch (scenario) {
    case 1:
      if (c == 1 || c == 9) {
        country.StoryCountry = 1;
      } else {
        country.Dormant = 1;
      }
      break;
    case 2:
      if (c != 1 && c != 10 && c != 11) country.Dormant = 1;
      if (c == 1 || c == 3 || c == 10 || c == 11) country.StoryCountry = 1;
      break;
    case 3:
      if (c <= 16) country.StoryCountry = 1;
      break;
    default:
      break;
  }
}

// A dungeon base whose dungeon is closed in this scenario loses tile layer 6 of its cell, its
// cell's base link and the first 30 words of its record.
void RemoveClosedDungeons() {
  for (int b = 1; b <= kMaxBaseId; b++) {
    int cell = Bases[b].Cell;
    if (cell <= 0 || !IsMapCell(cell) || MapCells[cell].Terrain != kTerrainDungeon) continue;
    if (IsDungeonOpenInScenario(Bases[b].DungeonId)) continue;
    MapCells[cell].Tiles[6] = 0;
    MapCells[cell].Base = 0;
    std::memset(&Bases[b], 0, 30 * 4);
  }
}

// Positions are 1-based slot numbers, given only where none is set, so a position loaded from the
// files is kept.
void NumberDivisionPlaces() {
  for (int d = 1; d <= kMaxDivisionId; d++) {
    for (int j = 0; j < kDivisionMembers; j++) {
      int m = Divisions[d].Members[j];
      if (IsCharacterId(m) && CharacterStates[m].Position == 0) CharacterStates[m].Position = j + 1;
    }
  }
}

// One of count candidates, uniformly: RollRandom(count - 1).
int PickOne(const int* candidates, int count) {
  if (count <= 0) return 0;
  return candidates[RollRandom(count - 1)];
}

}  // namespace

int StartScenario(int scenario, NewCountryRequest* request, int playerCountry) {
  // A failed load or a quit request ends set-up before any of it runs.
  if (!LoadScenarioFiles(scenario) || QuitFlag == 1) return 0;
  // Set now because PickFreeUnique reads it while random countries are created; it is written
  // again below.
  ScenarioState.ScenarioNumber = scenario;
  // The recount and recalculation below work for the player's country.
  if (IsCountryId(playerCountry)) ScenarioState.PlayerCountry = playerCountry;

  // Order matters: free characters must exist before random countries draw sovereigns from them.
  // In scenario 5, the registry characters loaded here also become candidates, since
  // PickFreeUnique accepts any kind but 3 there.
  if (IsRequestPresent(request)) CreateRegisteredCountry(request);
  if (scenario != 6) CreateFreeCharacters(scenario);
  if (scenario == 5) PlaceRegistryCharacters(request);
  if (scenario != 1 && scenario != 2 && scenario != 6) CreateRandomCountries();

  // Scenarios 3 and 5 get ten rogues in random dungeons, scenario 1 one rogue in dungeon 4, and
  // scenario 2 five rogues in dungeons numbered RollRandom(399) / 100 + 1.
  if (scenario == 3 || scenario == 5) {
    for (int i = 0; i < 10; i++) PlaceRogueInRandomDungeon();
  } else if (scenario == 1) {
    PlaceRogueInDungeon(4, 1);
  } else if (scenario == 2) {
    for (int i = 0; i < 5; i++) PlaceRogueInDungeon(RollRandom(399) / 100 + 1, 0);
  }

  // Runs after all creation, so new characters and countries get the scenario rules too.
  for (int id = 1; id <= kMaxCharacterId; id++) {
    if (CharacterStates[id].Status > 0) SetUpCharacter(scenario, id);
  }
  // Countries from kMonsterCountry up are not set up.
  for (int c = 1; c < kMonsterCountry; c++) {
    if (Countries[c].Sovereign > 0) SetUpCountry(scenario, c);
  }
  RemoveClosedDungeons();
  NumberDivisionPlaces();

  ScenarioState.AideId = 9;
  ScenarioState.ScenarioNumber = scenario;
  ScenarioState.EventCycle = 1;

  RelocateAllCharacters();
  RecalculateAllCharacters(1);
  RecountCountryResources(1);
  if (scenario != 6) {
    RestockShops();
    RefreshDungeonEncounters();
    BuildMapImages();
  }
  ScenarioState.TurnPhase = 0;
  ScenarioState.PhasePassCount = 0;
  ScenarioState.TotalTurn = 1;
  return 1;
}

void CreateRegisteredCountry(NewCountryRequest* request) {
  if (!IsRequestPresent(request)) return;
  const int c = request->Country;
  const int b = request->HomeBase;
  // An invalid id, the monster country, or a base without a cell makes no country.
  if (!IsCountryId(c) || c == kMonsterCountry || !IsBaseId(b) || Bases[b].Cell <= 0) return;
  // Without a place for the sovereign there is no country to make.
  if (FindFreeCharacterSlot() == 0) {
    ShowNotice("新勢力の君主を置く空きがありません");
    return;
  }

  Countries[c].Prestige = 1000;
  Countries[c].Fund = 30000;
  // Tech points start at 1, scaled to 1000 later by SetUpCountry.
  for (int32_t& points : Countries[c].TechPoints) points = 1;
  BefriendExistingCountries(c);
  Bases[b].Owner = c;

  for (int i = 0; i < kNewCountryMembers; i++) {
    int entry = request->Members[i];
    if (entry <= 0 || !IsRegistryEntry(entry)) continue;
    int s = FindFreeCharacterSlot();
    if (s == 0) continue;
    LoadCharacterFromRegistry(entry, s, 0);
    SetUpRegistryCharacter(s);
    PutAtBase(s, c, b);
    // The first member loaded becomes sovereign and names the country; this depends on Sovereign
    // being 0 beforehand.
    if (Countries[c].Sovereign == 0) {
      Countries[c].Sovereign = s;
      std::memcpy(CountryNames[c].Text, CharacterNames[s].Text, sizeof CountryNames[c].Text);
      TerminateField(CountryNames[c].Text, sizeof CountryNames[c].Text);
    }
  }
  CreateGarrisons(c);
}

void PlaceRegistryCharacters(const NewCountryRequest* request) {
  // Static to stay off the stack, and cleared on every call. An entry is marked when a kind 1 or 2
  // character in play came from it, when it is entry 29, or when the request uses it.
  static int32_t marked[kRegistryRows];
  std::memset(marked, 0, sizeof marked);
  for (int id = 1; id <= kMaxCharacterId; id++) {
    int kind = CharacterProfiles[id].Kind;
    if (CharacterProfiles[id].PersonalId == 0 || (kind != 1 && kind != 2)) continue;
    int entry = FindRegistryEntry(id);
    if (IsRegistryEntry(entry)) marked[entry] = 1;
  }
  marked[kUnplacedRegistryEntry] = 1;
  if (request != nullptr) {
    for (int entry : request->Members) {
      if (IsRegistryEntry(entry)) marked[entry] = 1;
    }
  }
  // Unmarked entries with a personal id, Nature 0 and a start level above 0 are loaded into free
  // slots. No country or base is set here.
  for (int entry = 1; entry <= kLastRegisteredEntry; entry++) {
    if (marked[entry] || RegistryProfiles[entry].PersonalId == 0) continue;
    if (RegistryProfiles[entry].Nature != 0 || RegistryProfiles[entry].StartLevel <= 0) continue;
    int s = FindFreeCharacterSlot();
    if (s == 0) continue;
    LoadCharacterFromRegistry(entry, s, 0);
    SetUpRegistryCharacter(s);
  }
}

void CreateRandomCountries() {
  // Stops at the first failure, since a failure means no slot, sovereign or castle is left.
  for (int i = 0; i < 30; i++) {
    if (!CreateRandomCountry()) break;
  }
}

int CreateRandomCountry() {
  // All three picks come before any write, so a failure returns 0 with nothing changed.
  const int c = FindFreeCountrySlot();
  if (c == 0) return 0;
  const int v = PickFreeUnique();
  if (v == 0) return 0;
  const int b = PickFreeBase(c, 0);
  if (b == 0) return 0;

  std::memcpy(CountryNames[c].Text, CharacterNames[v].Text, sizeof CountryNames[c].Text);
  TerminateField(CountryNames[c].Text, sizeof CountryNames[c].Text);
  Country& country = Countries[c];
  country.Sovereign = v;
  // Prestige is 1000 plus ten times a roll of up to 50, and fund is 30000 plus a hundred times a
  // roll of up to 200. Each tech value is a roll plus 1, scaled by 1000 in SetUpCountry.
  country.Prestige = RollRandom(50) * 10 + 1000;
  country.Fund = RollRandom(200) * 100 + 30000;
  for (int32_t& points : country.TechPoints) points = RollRandom(9) + 1;
  for (int m = 1; m <= 9; m++) MaterialStocks[c].Amounts[m] += 5;

  PutAtBase(v, c, b);
  Bases[b].Owner = c;
  BefriendExistingCountries(c);

  // Up to four more free uniques join at the home base.
  for (int i = 0; i < 4; i++) {
    int f = PickFreeUnique();
    if (f == 0) break;
    PutAtBase(f, c, b);
  }
  // Extra bases must be unowned and near a base the country already holds, so each new base widens
  // the search. After each one, a roll below 128 stops the loop, ending it about half the time.
  for (int i = 0; i < 5; i++) {
    int t = PickFreeBase(c, 1);
    if (t == 0) break;
    Bases[t].Owner = c;
    if (RollRandom(256) < 128) break;
  }

  // Twelve template characters join as common troops at the home base; a failed creation is
  // skipped.
  static const int kCommons[] = {1, 2, 11, 12, 21, 22, 31, 32, 41, 42, 51, 52};
  for (int t : kCommons) {
    int m = CreateCharacterFromTemplate(t, c);
    if (m == 0) continue;
    CharacterStates[m].Status = 1;
    PutAtBase(m, c, b);
  }
  return 1;
}

int PickFreeUnique() {
  static int candidates[kCharacterRows];
  int count = 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    const CharacterProfile& p = CharacterProfiles[id];
    if (s.Status != 1 || s.Country != 0 || p.Kind == 3) continue;
    // Outside scenario 5 only kind 1 qualifies; in scenario 5 any kind but 3 does.
    if (ScenarioState.ScenarioNumber != 5 && p.Kind != 1) continue;
    candidates[count++] = id;
  }
  return PickOne(candidates, count);
}

int PickFreeBase(int country, int mode) {
  static int candidates[kBaseRows];
  int count = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    if (base.Cell <= 0 || base.Owner != 0) continue;
    int terrain = CellTerrain(base.Cell);
    if (terrain == kTerrainDungeon) continue;
    if (mode == 0) {
      if (terrain != kTerrainCastle) continue;
    } else {
      int near = 0;
      // Integer division lets a cell distance of up to 415 count, since 415 / 32 is 12.
      for (int o = 1; o <= kMaxBaseId && !near; o++) {
        if (Bases[o].Cell > 0 && Bases[o].Owner == country &&
            GetCellDistance(base.Cell, Bases[o].Cell) / 32 <= 12)
          near = 1;
      }
      if (!near) continue;
    }
    candidates[count++] = b;
  }
  return PickOne(candidates, count);
}

void CreateGarrisons(int country) {
  if (!IsCountryId(country)) return;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Cell <= 0 || Bases[b].Owner != country) continue;
    for (int i = 0; i < 3; i++) CreateGarrisonDivision(country, b);
  }
}

void CreateGarrisonDivision(int country, int base) {
  if (!IsCountryId(country) || !IsBaseId(base)) return;
  const int d = FindFreeDivisionSlot();
  if (d == 0) return;
  // Slot 0 draws a leader template, slots 1 and 2 share the one template chosen by g, and slots 3
  // and 4 draw rear templates. A roll of 50 or more then moves to the next template number, as 21
  // to 22.
  static const int kLeaders[] = {21, 31, 41, 51, 61, 71, 81, 91, 101};
  static const int kSecond[] = {1, 31, 71, 81, 91, 101};
  static const int kRear[] = {11, 21, 41, 51, 61, 71};
  const int g = RollRandom(599) / 100;
  const int cell = BaseCell(base);

  for (int slot = 0; slot < 5; slot++) {
    int t;
    if (slot == 0) {
      t = kLeaders[RollRandom(899) / 100];
    } else if (slot <= 2) {
      t = kSecond[g];
    } else {
      t = kRear[RollRandom(599) / 100];
    }
    if (RollRandom(100) >= 50) t++;
    int m = CreateCharacterFromTemplate(t, country);
    if (m == 0) continue;
    RecalculateCharacter(m, 1);
    Divisions[d].Members[slot] = m;
    CharacterState& s = CharacterStates[m];
    s.Division = d;
    s.DivisionSlot = slot;
    s.Country = country;
    s.Cell = cell;
    s.Base = base;
  }
  // Without a leader the row would still read as free.
  if (Divisions[d].Members[0] == 0) {
    // The first filled slot moves up to lead. If all five creations failed, the division gets no
    // Status and stays free.
    for (int slot = 1; slot < kDivisionMembers; slot++) {
      int m = Divisions[d].Members[slot];
      if (m == 0) continue;
      Divisions[d].Members[0] = m;
      Divisions[d].Members[slot] = 0;
      CharacterStates[m].DivisionSlot = 0;
      break;
    }
    if (Divisions[d].Members[0] == 0) return;
  }
  Division& division = Divisions[d];
  division.Country = country;
  division.Cell = cell;
  division.HomeBase = base;
  division.Status = 1;
  for (int slot = 0; slot < 4; slot++) {
    CopyTemplateItem(slot < 3 ? 10 : 19, &DivisionItemSets[d].Slots[slot],
                     &DivisionItemNameSets[d].Names[slot]);
  }
}

namespace {

// The hard-mode replacement by item type (1..11) and grade (3..0); 0 none.
int ReplacementItem(int type, int grade) {
  static const int kByType[12][4] = {
      {0, 0, 0, 0},     {82, 82, 82, 47}, {101, 101, 101, 91}, {94, 94, 94, 95},
      {98, 98, 98, 99}, {57, 57, 57, 58}, {87, 87, 87, 88},    {62, 62, 62, 63},
      {0, 0, 0, 0},     {0, 0, 0, 0},     {0, 67, 50, 71},     {0, 52, 54, 75},
  };
  // Types 8 and 9 are all zero, so they are never replaced; an out-of-range type or grade also
  // gives 0.
  if (type < 1 || type > 11 || grade < 0 || grade > 3) return 0;
  return kByType[type][grade];
}

void StrengthenEquipment(int id, int slot) {
  ItemRecord& item = CharacterEquipmentSets[id].Slots[slot];
  if (!IsItemId(item.ItemId)) return;
  const ItemDefinition& def = ItemDefinitionOf(item.ItemId);
  const int type = def.Type;
  if (type < 1 || type > 11) return;
  // Upgraded or one-of-a-kind items are kept and only raised: types 1..6 to At 100, type 7 to At
  // 70 and Mag 6. Other types keep their values.
  if (item.AtDfUpgrades != 0 || def.OneOfAKind != 0) {
    if (type <= 6) {
      if (item.At < 100) item.At = 100;
    } else if (type == 7) {
      if (item.At < 70) item.At = 70;
      if (item.Mag < 6) item.Mag = 6;
    }
  } else {
    // Armour and shields of grade 0 have no replacement and stay as they are.
    int replacement = ReplacementItem(type, def.Grade);
    if (replacement != 0) EquipItem(id, slot, replacement, 0, 0);
  }
  // Read again because EquipItem may have replaced the record; whatever ends up in the slot is
  // tied to the character.
  ItemRecord& now = CharacterEquipmentSets[id].Slots[slot];
  if (now.ItemId == 0) return;
  now.ExclusiveOwner = CharacterProfiles[id].PersonalId;
  now.Granted = 1;
}

int IsSovereign(int id) {
  int c = CharacterStates[id].Country;
  return IsCountryId(c) && Countries[c].Sovereign == id;
}

}  // namespace

void StrengthenComCharacters() {
  for (int id = 1; id <= kMaxCharacterId; id++) {
    CharacterState& s = CharacterStates[id];
    int kind = CharacterProfiles[id].Kind;
    // Only kind 0 and 1 characters of computer countries are raised; the player's country and
    // unaffiliated characters are skipped.
    if (s.Status <= 0 || s.Country <= 0 || s.Country == ScenarioState.PlayerCountry) continue;
    if (kind != 0 && kind != 1) continue;
    if (s.Level < 10) s.Level = 10;
    if (IsSovereign(id)) {
      s.Level = 15;
      // A sovereign becomes stationary at least until round 50; an existing 2 is kept.
      if (s.Stationary == 0) s.Stationary = 1;
    }
    for (int slot = 0; slot < 4; slot++) StrengthenEquipment(id, slot);
    GiveCarriedItem(id);
  }
}

void GiveCarriedItem(int id) {
  if (!IsCharacterId(id)) return;
  const int o = FindFreeDungeonObject();
  const int s = FindFreeChestItemSlot();
  // Needs a free dungeon object, a free chest slot and a free monster-storehouse slot. Without any
  // of them nothing is given and nothing is touched.
  if (o < 0 || s < 0) return;
  int p = -1;
  for (int slot = 0; slot < kStorehouseUsedSlots; slot++) {
    if (Storehouses[kMonsterCountry].Slots[slot].ItemId == 0) {
      p = slot;
      break;
    }
  }
  if (p < 0) return;

  const int c = CharacterStates[id].Country;
  // Non-sovereigns roll at level 6 and sovereigns at 0, except in scenario 3. There, country 2's
  // sovereign rolls at 10, other countries 1..16 at 9 and the rest at 8, and both of these bar
  // one-of-a-kind items.
  int level = 6;
  int noOneOfAKind = 0;
  if (IsSovereign(id)) {
    level = 0;
    if (ScenarioState.ScenarioNumber == 3) {
      if (c == 2) {
        level = 10;
      } else {
        level = (c >= 1 && c <= 16) ? 9 : 8;
        noOneOfAKind = 1;
      }
    }
  }

  int held[4];
  int count = 0;
  for (int slot = 0; slot < 4; slot++) {
    if (CharacterEquipmentSets[id].Slots[slot].ItemId != 0) held[count++] = slot;
  }
  if (count == 0) return;
  // A random filled equipment slot decides the item type: with three filled slots, RollRandom(299)
  // / 100 picks one of indexes 0..2.
  const int picked = held[RollRandom(100 * count - 1) / 100];
  const int type = ItemDefinitionOf(CharacterEquipmentSets[id].Slots[picked].ItemId).Type;

  ItemRecord& request = ChestItems[s];
  std::memset(&request, 0, kItemRecordCopiedBytes);
  request.ItemId = kTreasureRequestItem;
  request.At = level;     // level
  request.Df = type + 6;  // exactly this item type
  request.MD = 2;         // levels L - 2 .. L
  request.SD = noOneOfAKind;
  RollTreasureItem(s, o, level);

  // Only a rolled item is handed over; an unresolved request is no item.
  const int rolled = request.ItemId;
  // A rolled item that differs from its template gets the mark appended to its name.
  if (IsItemId(rolled) && rolled != kTreasureRequestItem) {
    ItemName& name = StorehouseItemNames[kMonsterCountry].Names[p];
    name = ItemNames[rolled];
    TerminateField(name.Text, sizeof name.Text);
    if (std::memcmp(&request, &ItemTemplates[rolled], kItemRecordCopiedBytes) != 0)
      JoinText(name.Text, name.Text, "＋");
    std::memcpy(&Storehouses[kMonsterCountry].Slots[p], &request, kItemRecordCopiedBytes);
    Storehouses[kMonsterCountry].Slots[p].ExclusiveOwner = CharacterProfiles[id].PersonalId;
  }
  // The borrowed object and chest slot are cleared whether or not an item came out.
  std::memset(&DungeonObjects[o], 0, kDungeonObjectClearedWords * 4);
  std::memset(&request, 0, kItemRecordCopiedBytes);
}
