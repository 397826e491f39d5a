/*
 * Creates, places and runs wandering monster encounters kept as rows of DungeonEncounters.
 * RefreshDungeonEncounters loads each open dungeon no division is exploring and renews it:
 * RemoveWanderingEncounters clears its rows, then PlaceFloorEncounters puts a few on free rooms of
 * each floor through CreateEncounter, whose monsters come from kMonsterTable or, rarely, as a
 * whole group from kFixedGroups. When one is met, RunDungeonEncounter fills a free division with
 * monster characters, fights directly or through RunEncounterPrompt, then deletes the monsters
 * still of the monster country, clears the division, frees the face slots and may reveal a chest.
 * EncounterBattleHook and EncounterTreasureHook, when set, take over the battle and the choice of
 * chest.
 */
#include "dungeon/encounters.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "battle/battle_flow.h"
#include "dungeon/dungeon_events.h"
#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/dungeon_view.h"
#include "dungeon/movement.h"
#include "dungeon/screen_parts.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"

// Returns the DungeonObjects row of a chest to reveal after a prompted fight the party survives;
// values outside 1..kDungeonObjectRows-1 count as none, and while unset no chest is revealed.
int (*EncounterTreasureHook)(int dungeon, int floor, int cell) = nullptr;
// When set, takes every dungeon battle in place of RunBattle, with the kind always 1.
int (*EncounterBattleHook)(int attacker, int defender, int kind, int autoBattle, int surprise,
                           int musicContext) = nullptr;

namespace {

// One row of the monster table: the dungeon and its floors, the three tier
// columns (0-terminated) and the fixed group of the leader's draw (0 none).
struct MonsterTableRow {
  int Dungeon, FirstFloor, LastFloor;
  // Column 0 draws the leader (slot 0), column 1 slots 1 and 2, column 2 slots 3 to 5; each holds
  // at most 8 ids, ended by the first 0.
  int Tiers[3][8];
  // Only a draw from column 0 can turn into this group, in PickEncounterMonster.
  int FixedGroup;
};

// Every row matching the dungeon and floor is drawn in turn and the last draw is kept. Floor 10 of
// dungeon 90 matches both the 10..11 and 7..10 rows, so it gets two tries at a fixed group and its
// monster from the later row; floors 0..4 there match no row, so CreateEncounter finds no monster.
constexpr MonsterTableRow kMonsterTable[] = {
    {1, 0, 19, {{501}, {501}, {501}}, 0},
    {2, 0, 19, {{500, 511, 507, 508, 509}, {500, 507}, {511, 508, 509}}, 1004},
    {3, 0, 19, {{503, 515, 516, 517}, {515, 516}, {503, 517}}, 1004},
    {4, 0, 19, {{505, 512, 514}, {505, 514}, {512}}, 1005},
    {5, 0, 19, {{522, 523}, {522}, {523}}, 1009},
    {6, 0, 19, {{504, 525, 526, 527}, {504, 527}, {525, 526}}, 1008},
    {7, 0, 19, {{530, 531, 532}, {530, 532}, {531}}, 1005},
    {8, 0, 19, {{535}, {535}, {535}}, 0},
    {9, 0, 19, {{537, 538}, {537}, {538}}, 1016},
    {10, 0, 19, {{540, 541, 543, 544}, {540}, {541}}, 1009},
    {11, 0, 19, {{545, 546, 503}, {545}, {546, 503}}, 1004},
    {12, 0, 19, {{521, 500, 511}, {500}, {511}}, 0},
    {13, 0, 19, {{549, 550, 551}, {549, 550}, {550, 551}}, 1016},
    {14, 0, 19, {{553, 555}, {555, 557, 558}, {555, 557, 558}}, 1021},
    {15, 0, 19, {{503, 515}, {503, 515}, {503, 515}}, 1004},
    {16, 0, 19, {{572, 573, 564, 565, 574, 575}, {572, 573, 564}, {565, 574, 575}}, 1023},
    {17,
     0,
     19,
     {{577, 578, 579, 543, 544, 557, 558}, {577, 578, 579, 543, 557, 558}, {544, 557, 558, 578}},
     1009},
    {90,
     18,
     19,
     {{561, 562, 500, 511, 560, 569, 521}, {561, 500, 560, 569}, {562, 511, 560, 521}},
     1009},
    {90,
     15,
     17,
     {{507, 508, 509, 522, 523, 560, 521}, {507, 522, 560}, {508, 509, 523, 560, 521}},
     1009},
    {90, 12, 14, {{501, 535, 503, 545, 546}, {501, 535, 545}, {503, 535, 546}}, 1004},
    {90, 10, 11, {{515, 516, 517, 503, 563}, {515, 516}, {517, 503}}, 1004},
    {90, 7, 10, {{540, 541, 564, 565, 563}, {540, 564}, {541, 565}}, 1023},
    {90, 5, 6, {{504, 525, 526, 527}, {557, 558, 564, 543}, {557, 558, 565, 544}}, 1008},
};

// The fixed groups 1000..1029: weight, then template and place per slot.
struct FixedGroupRow {
  // Percent applied to each member's gold when it joins, plus RollRandom(20) less 10.
  int Weight;
  // Pairs of template and formation place; a 0 template ends the list.
  int Members[6][2];
};

// Indexed by group less kFirstFixedGroup: group 1004 is row 4, template 519 alone in place 1 at
// weight 100.
constexpr FixedGroupRow kFixedGroups[30] = {
    {100, {{502, 1}, {501, 2}, {501, 3}}},
    {100, {{506, 6}, {507, 2}, {507, 3}, {508, 4}, {509, 5}}},
    {100, {{510, 1}}},
    {100, {{513, 1}, {505, 2}, {505, 3}, {512, 4}, {512, 5}}},
    {100, {{519, 1}}},
    {100, {{520, 1}}},
    {200, {{524, 6}, {522, 2}, {522, 3}, {523, 4}, {523, 5}}},
    {200, {{528, 1}}},
    {200, {{529, 1}}},
    {200, {{534, 1}}},
    {200, {{533, 6}, {532, 2}, {530, 3}, {531, 4}, {531, 5}}},
    {200, {{536, 6}, {535, 2}, {535, 3}, {535, 4}, {535, 5}}},
    {200, {{539, 6}, {537, 2}, {537, 3}, {538, 4}, {538, 5}}},
    {200, {{542, 6}, {543, 2}, {543, 3}, {541, 4}, {544, 5}}},
    {200, {{543, 1}, {543, 2}, {543, 3}, {541, 4}, {541, 5}}},
    {200, {{540, 2}, {540, 3}, {544, 4}, {544, 5}, {544, 6}}},
    {100, {{548, 1}}},
    {200, {{547, 6}, {545, 2}, {545, 3}, {546, 4}, {546, 5}}},
    {200, {{506, 6}, {500, 2}, {500, 3}, {511, 4}, {511, 5}}},
    {200, {{552, 6}, {549, 2}, {549, 3}, {550, 4}, {551, 5}}},
    {200, {{554, 6}, {553, 2}, {553, 3}}},
    {200, {{556, 1}}},
    {200, {{559, 6}, {515, 2}, {515, 3}, {503, 4}, {503, 5}}},
    {200, {{566, 1}}},
    {200, {{567, 1}}},
    {200, {{568, 6}, {560, 2}, {560, 3}}},
    {100, {{572, 1}, {573, 2}, {572, 3}, {574, 4}, {575, 5}, {573, 6}}},
    {200, {{570, 4}, {571, 5}, {572, 1}, {573, 2}, {573, 3}}},
    {200, {{525, 6}, {527, 3}, {504, 1}, {527, 2}, {526, 4}, {525, 5}}},
    {200, {{576, 1}}},
};

// Counts entries up to the first 0 (at most 8) and divides a roll bounded by 100 per entry by 100,
// so each entry gets a run of 100 roll values; an empty column gives 0.
int DrawFromColumn(const int* column) {
  int n = 0;
  while (n < 8 && column[n] != 0) n++;
  if (n == 0) return 0;
  return column[RollRandom(100 * n - 1) / 100];
}

// Any row of DungeonEncounters, wandering or not.
int IsEncounterRecord(int record) { return record >= 0 && record < kDungeonEncounterRows; }

// A dungeon in which some division explores.
int IsDungeonExplored(int dungeon) {
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    if (v.Status != kDivisionInDungeon || !IsMapCell(v.Cell)) continue;
    const int base = MapCells[v.Cell].Base;
    if (IsBaseId(base) && Bases[base].DungeonId == dungeon) return 1;
  }
  return 0;
}

// A common template that holds a type.
int IsMonsterTemplate(int t) { return IsTemplateId(t) && CommonTemplates[t].BaseLevel > 0; }

// The formation place of a rolled group's leader: back row with a ranged
// weapon or a staff, or without weapon when magic is not below strength.
int LeaderPlace(int t) {
  const CommonTemplate& c = CommonTemplates[t];
  const int item = c.Equipment[0];
  if (item > 0) {
    const int type = IsItemId(item) ? ItemDefinitions[item].Type : 0;
    return type >= 5 && type <= 7 ? 6 : 1;
  }
  return c.BaseStr > c.BaseMag ? 1 : 6;
}

// Sums Agi plus Level of each member and averages over two or more; one member gives its own sum,
// none gives 0. Members with (Agi 30, Level 10) and (20, 10) give (40 + 30) / 2 = 35.
int64_t MemberStrength(int division) {
  int64_t sum = 0;
  int count = 0;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int m = DivisionMemberAt(division, slot);
    if (m == 0) continue;
    sum += CharacterStates[m].Agi + CharacterStates[m].Level;
    count++;
  }
  return count >= 2 ? sum / count : sum;
}

// One summary line for DungeonLogSink; snprintf cuts it at 127 characters.
void LogEncounter(int record, int group, int awareness, int members, int outcome, int chest) {
  char line[128];
  std::snprintf(line, sizeof line,
                "encounter rec=%d group=%d aware=%d members=%d outcome=%d chest=%d", record, group,
                awareness, members, outcome, chest);
  LogDungeon(line);
}

}  // namespace

int FightDungeonBattle(int attacker, int defender, int autoBattle, int surprise, int music) {
  if (EncounterBattleHook != nullptr)
    return EncounterBattleHook(attacker, defender, 1, autoBattle, surprise, music);
  return RunBattle(attacker, defender, 1, autoBattle, surprise, music);
}

// Zeroes only the first kEncounterClearedWords words, 4 bytes each, of a row; rows out of range
// are ignored.
void ClearEncounter(int record) {
  if (!IsEncounterRecord(record)) return;
  std::memset(DungeonEncounters[record].Words, 0, kEncounterClearedWords * 4);
}

// Returns a template id, a fixed group id, or 0 for a tier outside 0..2 or no matching row. The
// fixed group is taken on a roll under 100 of RollRandom(1000) for the work record used by traps
// and under 10 otherwise, so trap encounters get it ten times as often.
int PickEncounterMonster(int dungeon, int floor, int record, int tier) {
  if (tier < 0 || tier > 2) return 0;
  int result = 0;
  for (const MonsterTableRow& row : kMonsterTable) {
    if (row.Dungeon != dungeon || floor < row.FirstFloor || floor > row.LastFloor) continue;
    result = DrawFromColumn(row.Tiers[tier]);
    if (tier == 0 && row.FixedGroup != 0 &&
        RollRandom(1000) < (record == kWorkEncounter ? 100 : 10))
      return row.FixedGroup;
  }
  return result;
}

// Record 0 asks for the first wandering row 1..kLastWanderingEncounter whose dungeon word is 0,
// falling back to kOverflowEncounter, overwritten, when all are taken. Returns the record, or 0
// when no monster is drawn.
int CreateEncounter(int dungeon, int floor, int room, int record) {
  if (record == 0) {
    record = kOverflowEncounter;
    for (int r = 1; r <= kLastWanderingEncounter; r++) {
      if (DungeonEncounters[r].Words[kEncounterDungeon] != 0) continue;
      record = r;
      break;
    }
  }
  if (!IsEncounterRecord(record)) return 0;
  ClearEncounter(record);  // a reused record keeps none of its old monsters
  int32_t* w = DungeonEncounters[record].Words;
  int sizes[2];
  // Two counts, for slots 1-2 and slots 3-5: the first roll divided by 100 gives 0 or 1, and 1
  // more is added on a roll under 128 of 256, so each is 0..2.
  for (int& s : sizes) {
    s = RollRandom(199) / 100;
    if (RollRandom(256) < 128) s++;
  }
  int group = 1, monsters = 0;
  // The leader is always drawn; counts {1, 2} draw slots 1, 3 and 4 and skip 2 and 5. A count is
  // used up even when the draw is 0, and a fixed group, which only slot 0 can yield, ends the
  // loop.
  for (int i = 0; i < 6 && group == 1; i++) {
    const int tier = i == 0 ? 0 : i < 3 ? 1 : 2;
    if (tier > 0 && sizes[tier - 1] < 1) continue;
    const int drawn = PickEncounterMonster(dungeon, floor, record, tier);
    if (drawn >= kFirstFixedGroup) {
      group = drawn;
      break;
    }
    w[kEncounterTemplates + i] = drawn;
    if (drawn != 0) monsters++;
    if (tier > 0) sizes[tier - 1]--;
  }
  // Nothing drawn leaves the record cleared and free.
  if (group == 1 && monsters == 0) {
    ClearEncounter(record);
    return 0;
  }
  // A fixed group lists its members itself, so no template words are kept.
  if (group != 1) {
    for (int i = 0; i < 6; i++) w[kEncounterTemplates + i] = 0;
  }
  w[kEncounterDungeon] = dungeon;
  w[kEncounterFloor] = floor;
  w[kEncounterCell] = room;
  w[kEncounterGroup] = group;
  // Awareness becomes 1 on a roll of 250 or more of 300; a second roll of 50 or less then sets 2
  // whatever the first gave. It picks the prompt's notice and the battle's surprise value.
  int awareness = 0;
  if (RollRandom(300) >= 250) awareness = 1;
  if (RollRandom(300) <= 50) awareness = 2;
  w[kEncounterAwareness] = awareness;
  return record;
}

// list holds pairs of room and used flag. Up to 100 random picks among the first n entries look
// for an unused one; a hit creates a wandering encounter on that room and returns n-1, the count
// the caller passes next, while 100 misses return n unchanged.
int PlaceOneEncounter(int dungeon, int floor, int (*list)[2], int n) {
  if (n < 1) return n;
  for (int tries = 0; tries < 100; tries++) {
    const int i = RollRandom(n - 1);
    if (list[i][1] != 0) continue;
    CreateEncounter(dungeon, floor, list[i][0], 0);
    list[i][1] = 1;
    return n - 1;
  }
  return n;
}

// Candidate rooms are not rock and hold no kind-3 object of this dungeon and floor. The count is n
// / 6 plus RollRandom(4) less 2, at most 8: 30 candidates and a roll of 1 give 4 encounters; a
// count of 0 or below places none.
void PlaceFloorEncounters(int dungeon, int floor) {
  if (floor < 0 || floor >= kDungeonFloors) return;
  int occupied[kDungeonRooms] = {};
  for (int o = 0; o < 550; o++) {
    const DungeonObject& obj = DungeonObjects[o];
    if (obj.Kind == 3 && obj.Dungeon == dungeon && obj.Floor == floor && obj.Cell >= 0 &&
        obj.Cell < kDungeonRooms)
      occupied[obj.Cell] = 1;
  }
  int list[kDungeonRooms][2];
  int n = 0;
  for (int room = 0; room < kDungeonRooms; room++) {
    if (DungeonCells[floor][room].WallCode < 1 || occupied[room]) continue;
    list[n][0] = room;
    list[n][1] = 0;
    n++;
  }
  if (n == 0) return;
  int count = n / 6 + RollRandom(4) - 2;
  if (count > 8) count = 8;
  for (int i = 0; i < count && n >= 1; i++) n = PlaceOneEncounter(dungeon, floor, list, n);
}

// Covers dungeons 1..17 open in the scenario; scenario numbers up to 2 also skip dungeons 5 and
// up. Dungeons some division explores are left alone so their encounters stay put. LoadDungeonMap
// is called with each dungeon set in ExplorationState, which is left at 0 afterwards whatever it
// held before.
void RefreshDungeonEncounters() {
  for (int d = 1; d <= 17; d++) {
    if (!IsDungeonOpenInScenario(d)) continue;
    if (ScenarioState.ScenarioNumber <= 2 && d >= 5) continue;
    if (IsDungeonExplored(d)) continue;
    ExplorationState[kExplorationCurrentDungeon] = d;
    if (!LoadDungeonMap(1)) {  // a missing map gets no encounters
      RemoveWanderingEncounters(d);
      continue;
    }
    RenewDungeonEncounters(d);
  }
  ExplorationState[kExplorationCurrentDungeon] = 0;
}

// Scans rows 0..kLastWanderingEncounter by their dungeon word; rows beyond are kept.
void RemoveWanderingEncounters(int dungeon) {
  for (int r = 0; r <= kLastWanderingEncounter; r++) {
    if (DungeonEncounters[r].Words[kEncounterDungeon] == dungeon) ClearEncounter(r);
  }
}

// Reads DungeonCells, so this dungeon's map must be the one loaded.
void RenewDungeonEncounters(int dungeon) {
  RemoveWanderingEncounters(dungeon);
  for (int f = 0; f < kDungeonFloors; f++) PlaceFloorEncounters(dungeon, f);
}

// Weight is set to 100 before the range check, so an id outside the fixed groups returns 0 members
// with weight 100.
int FixedMonsterGroup(int group, FixedGroupMember out[6], int* weight) {
  *weight = 100;
  if (group < kFirstFixedGroup || group > kLastFixedGroup) return 0;
  const FixedGroupRow& row = kFixedGroups[group - kFirstFixedGroup];
  *weight = row.Weight;
  int count = 0;
  while (count < 6 && row.Members[count][0] != 0) {
    out[count] = {row.Members[count][0], row.Members[count][1]};
    count++;
  }
  return count;
}

// Makes a monster-country character from the template, puts it in the slot at the given formation
// place and copies its monster values. The division gains the template's gold times (weight +
// RollRandom(20) - 10) percent, halved in the quest mode and kept within int32: gold 50 at weight
// 200 and a roll of 10 adds 100, or 50 in the quest mode. Returns the character, 0 when nothing
// was made.
int AddMonsterToDivision(int templateId, int division, int slot, int place, int weight) {
  if (!IsMonsterTemplate(templateId) || !IsDivisionId(division) || slot < 0 ||
      slot >= kDivisionMembers)
    return 0;
  const int c = CreateCharacterFromTemplate(templateId, kMonsterCountry);
  if (c == 0) return 0;
  Division& d = Divisions[division];
  CharacterState& s = CharacterStates[c];
  d.Members[slot] = c;
  s.Division = division;
  s.DivisionSlot = slot;
  s.Position = place;
  std::memcpy(s.MonsterValues, CommonTemplates[templateId].MonsterValues, sizeof s.MonsterValues);
  int64_t money =
      static_cast<int64_t>(CommonTemplates[templateId].Gold) * (weight + RollRandom(20) - 10) / 100;
  if (ScenarioState.QuestMode == 1) money /= 2;
  int64_t gold = d.Gold + money;
  if (gold > INT32_MAX) gold = INT32_MAX;
  if (gold < INT32_MIN) gold = INT32_MIN;
  d.Gold = static_cast<int32_t>(gold);
  return c;
}

// Returns 0 without touching the record when it cannot start: bad record, quitting, no exploring
// division or no free division. Plain groups fill slots in order, the leader placed by LeaderPlace
// and template i at place i+1; fixed groups keep their listed slot and place.
int RunDungeonEncounter(int encounter, int direct, int music) {
  if (!IsEncounterRecord(encounter) || QuitFlag) return 0;
  const int party = ExploringDivision();
  if (party == 0) return 0;
  const int monsters = FindFreeDivisionSlot();
  if (monsters == 0) return 0;  // no free division: the encounter waits
  int32_t* w = DungeonEncounters[encounter].Words;
  const int group = w[kEncounterGroup], awareness = w[kEncounterAwareness];
  Divisions[monsters].Country = kMonsterCountry;
  int created[kDivisionMembers] = {};
  int count = 0;
  if (group == 1) {
    for (int i = 0; i < 6; i++) {
      const int t = w[kEncounterTemplates + i];
      if (!IsMonsterTemplate(t)) continue;
      const int place = i == 0 ? LeaderPlace(t) : i + 1;
      const int c = AddMonsterToDivision(t, monsters, count, place, 100);
      if (c == 0) break;  // no free character
      created[count++] = c;
    }
  } else {
    FixedGroupMember members[6];
    int weight = 100;
    const int n = FixedMonsterGroup(group, members, &weight);
    for (int i = 0; i < n; i++) {
      if (!IsMonsterTemplate(members[i].Template)) continue;
      const int c =
          AddMonsterToDivision(members[i].Template, monsters, i, members[i].Place, weight);
      if (c == 0) break;
      created[count++] = c;
    }
  }
  int outcome = 0, chest = 0;
  if (count == 0) {
    // Nobody to fight: the record goes, nothing else happens.
    std::memset(&Divisions[monsters], 0, 20 * 4);
    ClearEncounter(encounter);
    LogEncounter(encounter, group, awareness, 0, 1, 0);
    return 0;
  }
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int m = DivisionMemberAt(monsters, slot);
    if (m != 0) LoadCharacterFace(m, kMonsterFaceSlot + slot, 0);
  }
  // direct 1 fights at once, manual, with no surprise; otherwise the prompt returns 1 after a
  // fight, 2 after an escape and 0 on quit.
  if (direct == 1) {
    FightDungeonBattle(party, monsters, 0, 0, music);
    outcome = 1;
  } else {
    outcome = RunEncounterPrompt(monsters, awareness);
  }
  // Walks the slots from last to first, deleting members still of the monster country; members
  // whose country changed stay.
  for (int slot = kDivisionMembers - 1; slot >= 0; slot--) {
    const int m = DivisionMemberAt(monsters, slot);
    if (m != 0 && CharacterStates[m].Country == kMonsterCountry) DeleteCharacter(m);
  }
  // Monsters the battle took out of the division go too, unless won over.
  for (int i = 0; i < count; i++) {
    const int c = created[i];
    if (CharacterStates[c].Country == kMonsterCountry) DeleteCharacter(c);
  }
  // The division's first 20 words are zeroed only while it still belongs to the monster country.
  if (Divisions[monsters].Country == kMonsterCountry) std::memset(&Divisions[monsters], 0, 20 * 4);
  // The monster faces live in ten slots from kMonsterFaceSlot and are freed here;
  // LoadDivisionFaces reloads the party's faces at the end.
  for (int slot = kMonsterFaceSlot; slot < kMonsterFaceSlot + 10; slot++) {
    if (FaceSlotLoaded[slot]) FreeFaceSlot(slot);
  }
  // Only a fought encounter is cleared; after an escape the record stays in its room. A chest can
  // follow only a prompted fight the party survives, on a roll under 500 of 1000 in the quest mode
  // and 50 otherwise.
  if (outcome == 1) {
    ClearEncounter(encounter);
    if (direct == 0 && !IsDivisionDefeated(party) &&
        RollRandom(1000) < (ScenarioState.QuestMode == 1 ? 500 : 50)) {
      const Division& p = Divisions[party];
      if (EncounterTreasureHook != nullptr)
        chest = EncounterTreasureHook(ExplorationState[kExplorationCurrentDungeon], CurrentFloor,
                                      p.FloorCell);
      // A chest row is revealed by clearing Hidden, with sound 24 and the leader's speech 21;
      // other hook results count as no chest.
      if (chest >= 1 && chest < kDungeonObjectRows) {
        PlaySoundEffect(24, 0, 0);
        DungeonObjects[chest].Hidden = 0;
        ShowPartySpeech(DivisionMemberAt(party, 0), 21);
      } else {
        chest = 0;
      }
    }
  }
  LogEncounter(encounter, group, awareness, count, outcome, chest);
  LoadDivisionFaces(party);
  return 1;
}

// Party strength less monster strength, at least 40, against a roll of RollRandom(100): 35 against
// 20 gives 15, raised to 40; 90 against 20 gives 70. awareness plays no part.
int RollEncounterEscape(int awareness, int monsters) {
  (void)awareness;
  const int party = ExploringDivision();
  int64_t chance = MemberStrength(party) - MemberStrength(monsters);
  if (chance < 40) chance = 40;
  return RollRandom(100) < chance ? 1 : 0;
}

// PushPartyBack gets the first say; when it returns 0 the party takes the first open exit in the
// order up, down, left, right, uncounted. A room with no open exit keeps the party where it is.
void StepBackFromEncounter() {
  const int party = ExploringDivision();
  if (party == 0) return;
  if (PushPartyBack()) return;
  const int room = Divisions[party].FloorCell;
  if (room < 0 || room >= kDungeonRooms) return;
  ListRoomCommands(room, &RoomCommands);
  for (int exit = 0; exit < 4; exit++) {
    if (RoomCommands.Flags[exit] == 0) continue;
    MoveParty(exit + 1, kMoveUncounted);
    return;
  }
}

int RunEncounterPrompt(int division, int awareness) {
  static const char* const kNotices[3] = {"何者かが立ちふさがった！",
                                          "何者かがいる・・・まだ気づいていないようだ。",
                                          "何者かが突然襲い掛かってきた！"};
  static const char* const kBoxes[3] = {"戦闘開始（マニュアル）", "戦闘開始（オート）", "逃げる"};
  const int party = ExploringDivision();
  PlaySoundEffect(26, 0, 0);
  FadeOutMusic(0, 1);
  if (awareness >= 0 && awareness <= 2) ShowNotice(kNotices[awareness]);
  const int boxes = awareness == 2 ? 2 : 3;
  // Awareness outside 0..2 shows no notice and fights with surprise 0.
  const int surprise = awareness >= 0 && awareness <= 2 ? awareness : 0;
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawDungeonMiniMap(-1, -1);
    DrawDungeonBar();
    DrawDivisionPanel(party, 0, 0, -1, 0);
    DrawDivisionPanel(division, 0, 1, -1, 0);
    int hover = -1;
    for (int b = 0; b < boxes; b++) {
      const int y = 227 + 45 * b;
      const int over = DrawLabelBox(kBoxes[b], 305, y, 190, 0);
      if (over || (MousePosition[0] >= 305 && MousePosition[0] < 495 && MousePosition[1] >= y &&
                   MousePosition[1] < y + 45))
        hover = b;
    }
    DrawCursor();
    EndFrame();
    if (!WasMouseClicked(0, kClickOnce) || hover < 0) continue;
    PlaySoundEffect(kSoundDecide, 0, 0);
    if (hover == 0) {
      FadeOutMusic(0, 2);
      FightDungeonBattle(party, division, 0, surprise, 1);
      return 1;
    }
    if (hover == 1) {
      FightDungeonBattle(party, division, 1, surprise, 1);
      FadeInMusic(0);
      return 1;
    }
    if (!RollEncounterEscape(awareness, division)) {
      ShowNotice("しかし逃げ切れなかった！");
      FadeOutMusic(0, 2);
      FightDungeonBattle(party, division, 0, 2, 1);
      return 1;
    }
    FadeInMusic(0);
    StepBackFromEncounter();
    return 2;
  }
  QuitFlag = 1;
  return 0;
}

// Uses the work record, cleared before and after, so nothing stays in the dungeon; created on the
// party's room with awareness forced to 0, it is fought directly with no prompt.
void RunTrapEncounter() {
  const int party = ExploringDivision();
  if (party == 0) return;
  ClearEncounter(kWorkEncounter);
  if (CreateEncounter(ExplorationState[kExplorationCurrentDungeon], CurrentFloor,
                      Divisions[party].FloorCell, kWorkEncounter) != 0) {
    DungeonEncounters[kWorkEncounter].Words[kEncounterAwareness] = 0;
    RunDungeonEncounter(kWorkEncounter, 1, 1);
  }
  ClearEncounter(kWorkEncounter);
}

// Scenario 1 opens only dungeon 4, scenario 2 dungeons 1..4, any other scenario every dungeon.
int IsDungeonOpenInScenario(int dungeon) {
  switch (ScenarioState.ScenarioNumber) {
    case 1:
      return dungeon == 4 ? 1 : 0;
    case 2:
      return dungeon >= 1 && dungeon <= 4 ? 1 : 0;
    default:
      return 1;
  }
}
