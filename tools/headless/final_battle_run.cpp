/*
 * Runs a headless final battle. It starts scenario 3 for country 1, rebuilds division 1 as the six
 * members of kFinalParty, raises their level, fits each one from shop-stockable gear and fills HP
 * and AP. It can optionally fight the guardian scene first, then loads the demon king into a new
 * monster-side division and runs the battle. For each slot, EquipFromShops either keeps the
 * current item's type or asks TypeForEmptySlot for one. BestShopItem then scans item ids 1..499
 * for the highest ScoreItemForCharacter among stockable, equippable items. FightFinalBattle
 * returns its findings in a FinalBattleOutcome, which RunFinalBattleScene prints.
 */
#include "tools/headless/final_battle_run.h"

#include <cstdio>

#include "battle/battle_flow.h"
#include "com/com_equipment.h"
#include "dungeon/final_battle.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/battle_records.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/equipment_rules.h"
#include "roster/roster_rules.h"
#include "strategy/shops.h"
#include "tools/headless/story_steps.h"

// Personal ids; the position in this list is the member's division slot.
const int kFinalParty[kFinalPartySize] = {1, 11, 3, 12, 2, 10};

namespace {

constexpr int kPlayer = 1;
constexpr int kPartyDivision = 1;
constexpr int kFinalMusic = 3, kGuardianMusic = 2;

// An id outside the item range reads as type 0, which EquipFromShops skips.
int TypeOf(int item) { return IsItemId(item) ? ItemDefinitions[item].Type : 0; }

int IsShopBase(int base) {
  const int cell = Bases[base].Cell;
  // A base whose cell is 0 or off the map never counts as a shop, so its stock chance is never
  // asked.
  if (cell <= 0 || !IsMapCell(cell)) return 0;
  return MapCells[cell].Terrain == 8 || MapCells[cell].Terrain == 10;
}

int Worn(int character, int item) {
  for (int s = 0; s < 4; s++) {
    if (CharacterEquipmentSets[character].Slots[s].ItemId == item) return 1;
  }
  return 0;
}

// The best shop item of the type for the slot; hands 0 takes any.
int BestShopItem(int character, int type, int hands, int current) {
  int chosen = 0, best = 0;
  for (int id = 1; id <= 499; id++) {
    // Skips ids whose template holds a different item id, and items no shop base can stock.
    if (TypeOf(id) != type || ItemTemplates[id].ItemId != id || !ShopsCanStock(id)) continue;
    if (hands > 0 && ItemDefinitions[id].Hands != hands) continue;
    // For type 12, an item already worn in another slot is skipped so that it is not chosen twice.
    // The slot's own current item can still win.
    if (type == 12 && id != current && Worn(character, id)) continue;
    if (!CanEquipItem(character, ItemTemplates[id])) continue;
    const int score = ScoreItemForCharacter(character, ItemTemplates[id], type);
    // The first passing item is taken whatever its score; after that only a strictly higher score
    // replaces it, so ties keep the lower id.
    if (chosen == 0 || score > best) chosen = id, best = score;
  }
  return chosen;
}

// Country 3's sovereign, come over at the rally, joins the party.
void JoinParty(int character, int slot) {
  CharacterState& s = CharacterStates[character];
  // Moves the character's count between countries only when he is not the player's already.
  if (s.Country != kPlayer) {
    if (IsCountryId(s.Country)) Countries[s.Country].CharacterCount--;
    Countries[kPlayer].CharacterCount++;
    s.Country = kPlayer;
  }
  Division& d = Divisions[kPartyDivision];
  // The member takes the division's status, base and cell so that he stands where the party
  // stands.
  s.Status = d.Status;
  s.Base = d.HomeBase;
  s.Cell = d.Cell;
  s.Division = kPartyDivision;
  s.DivisionSlot = slot;
  s.Position = 0;
  d.Members[slot] = character;
}

// Division 1 becomes the party of kFinalParty, in that order.
int FormParty() {
  Division& d = Divisions[kPartyDivision];
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int m = d.Members[slot];
    // Old members are released from division 1 before it is refilled.
    if (IsCharacterId(m) && m != 0) CharacterStates[m].Division = 0;
    d.Members[slot] = 0;
  }
  for (int slot = 0; slot < kFinalPartySize; slot++) {
    const int c = FindCharacterByPersonalId(kFinalParty[slot]);
    // A missing member ends with 0, leaving only the slots filled so far.
    if (c == 0) {
      std::fprintf(stderr, "final: P%d is not in play\n", kFinalParty[slot]);
      return 0;
    }
    JoinParty(c, slot);
  }
  for (int slot = 0; slot < kFinalPartySize; slot++)
    AssignMemberPosition(kPartyDivision, d.Members[slot]);
  return 1;
}

// The enemies in a division of the monster side, as the events place them:
// one alone at place 1, a pair at places 2 and 3.
int EnemyDivision(const int* enemies, int count) {
  const int division = FindFreeDivisionSlot();
  if (division == 0) return 0;
  Division& d = Divisions[division];
  d.Country = kMonsterCountry;
  for (int i = 0; i < count; i++) {
    d.Members[i] = enemies[i];
    CharacterState& s = CharacterStates[enemies[i]];
    s.Country = kMonsterCountry;
    s.Division = division;
    s.DivisionSlot = i;
    // One enemy gets position 1; two enemies get positions 2 and 3.
    s.Position = count == 1 ? 1 : 2 + i;
  }
  return division;
}

// The guardians of the player's scene, fought as the room before the demon
// king's; they leave the world afterwards. The battle's result.
int FightGuardians() {
  const GuardianScene& scene = ChooseGuardianScene(3, kPlayer);
  // A second guardian is fought only when the scene lists one.
  const int count = scene.Guardians[1] > 0 ? 2 : 1;
  int guardians[2] = {};
  for (int i = 0; i < count; i++) {
    guardians[i] = FindFreeCharacterSlot();
    // Any failure to place the guardians gives 0, which FightFinalBattle treats like any result
    // other than 1 and stops.
    if (guardians[i] == 0) return 0;
    LoadCharacterFromRegistry(scene.Guardians[i], guardians[i], 0);
    CharacterStates[guardians[i]].Country = kMonsterCountry;
  }
  const int division = EnemyDivision(guardians, count);
  if (division == 0) return 0;
  const int result = RunBattle(kPartyDivision, division, 1, 1, 0, kGuardianMusic);
  // After the battle the division is disbanded if it still has a leader, then reset. Guardians
  // still on the monster side are deleted.
  if (Divisions[division].Members[0] != 0) DisbandDivision(division);
  Divisions[division] = Division{};
  for (int g : guardians) {
    if (g > 0 && CharacterStates[g].Country == kMonsterCountry) DeleteCharacter(g);
  }
  return result;
}

}  // namespace

int TypeForEmptySlot(int character) {
  int hands = 0, armour = 0, shield = 0;
  for (int s = 0; s < 4; s++) {
    const int id = CharacterEquipmentSets[character].Slots[s].ItemId;
    const int type = TypeOf(id);
    if (type >= 1 && type <= 9) hands += ItemDefinitions[id].Hands;
    armour |= type == 10;
    shield |= type == 11;
  }
  if (hands == 0) {
    int chosen = 0, grade = 0;
    for (int type = 1; type <= 7; type++) {
      const int g = EquipGradeFor(character, type);
      if (g > grade) chosen = type, grade = g;
    }
    if (chosen > 0) return chosen;
  }
  if (!armour) return 10;
  if (!shield && hands < 2) return 11;
  return 12;
}

// True when at least one shop base has a positive stock chance for the item.
int ShopsCanStock(int item) {
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (IsShopBase(b) && ShopStockChance(item, b) > 0) return 1;
  }
  return 0;
}

void EquipFromShops(int character) {
  if (!IsCharacterId(character) || character == 0) return;
  for (int slot = 0; slot < 4; slot++) {
    const int current = CharacterEquipmentSets[character].Slots[slot].ItemId;
    const int type = current != 0 ? TypeOf(current) : TypeForEmptySlot(character);
    // Types outside 1..12 are skipped, including 0 for an unknown item.
    if (type < 1 || type > 12) continue;
    // A filled slot is replaced only by an item with the same hands count; an empty slot takes
    // any.
    const int hands = current != 0 ? ItemDefinitions[current].Hands : 0;
    const int item = BestShopItem(character, type, hands, current);
    // With no candidate the slot is left as it is.
    if (item != 0) EquipItem(character, slot, item, 0, 0);
  }
}

FinalBattleOutcome FightFinalBattle(int partyLevel, int revivalTurns, int guardians, FILE* gear) {
  FinalBattleOutcome out;
  // On a failed start or party, the default outcome is returned.
  if (!StartStoryGame(3, kPlayer) || !FormParty()) return out;
  RaisePartyLevel(kPartyDivision, partyLevel);
  for (int m : Divisions[kPartyDivision].Members) {
    if (!IsCharacterId(m) || m == 0) continue;
    EquipFromShops(m);
    RecalculateCharacter(m, 1);
    // HP and AP are filled after the recalculation so that the battle starts at the new maximums.
    CharacterStates[m].Hp = CharacterStates[m].MaxHp;
    CharacterStates[m].Ap = CharacterStates[m].MaxAp;
    if (gear == nullptr) continue;
    const CharacterState& s = CharacterStates[m];
    std::fprintf(gear,
                 "member P%d class=%d lv=%d pos=%d hp=%d items=", CharacterProfiles[m].PersonalId,
                 s.Class, s.Level, s.Position, s.MaxHp);
    for (int slot = 0; slot < 4; slot++)
      std::fprintf(gear, "%s%d", slot > 0 ? "," : "", CharacterEquipmentSets[m].Slots[slot].ItemId);
    std::fprintf(gear, "\n");
  }
  CurrentCountry = kPlayer;
  if (guardians) {
    out.Guardians = FightGuardians();
    // Any guardian result other than 1 ends the run, with that result reported as the final one.
    if (out.Guardians != 1) {
      out.Result = out.Guardians;
      return out;
    }
  }
  const int king = FindFreeCharacterSlot();
  if (king == 0) return out;
  // The revival turns go into the scenario state before LoadDemonKing, which also receives them.
  ScenarioState.RevivalTurns = revivalTurns;
  out.Form = LoadDemonKing(king, revivalTurns);
  const int division = EnemyDivision(&king, 1);
  if (division == 0) return out;
  out.Result = RunBattle(kPartyDivision, division, 1, 1, 0, kFinalMusic);
  // Round is read from BattleState after the battle has finished.
  out.Rounds = BattleState.Round;
  for (int m : Divisions[kPartyDivision].Members) {
    if (IsCharacterId(m) && m != 0 && CharacterStates[m].Hp > 0) out.Standing++;
  }
  out.KingHp = CharacterStates[king].Hp;
  out.KingMaxHp = CharacterStates[king].MaxHp;
  return out;
}

void RunFinalBattleScene(int partyLevel, int revivalTurns, int guardians) {
  // The gear lines go to standard output ahead of the summary line.
  const FinalBattleOutcome o = FightFinalBattle(partyLevel, revivalTurns, guardians, stdout);
  std::printf(
      "final level=%d turns=%d guardians=%d form=%d result=%d rounds=%d standing=%d king=%d/%d\n",
      partyLevel, revivalTurns, o.Guardians, o.Form, o.Result, o.Rounds, o.Standing, o.KingHp,
      o.KingMaxHp);
  QuitFlag = 1;
}
