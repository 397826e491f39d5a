/*
 * Fills the dungeons' treasure chests. A chest is a DungeonObject whose Content indexes a
 * ChestItems slot. A slot holding kTreasureRequestItem is a request: At is the level, Df the kind,
 * MD the level window and SD set to 1 bars one-of-a-kind items. RollTreasureItem turns a request
 * into money, a skill book or an item; TryPlaceTreasureItem copies an item's template into the
 * slot and may add bonuses, a skill and an art. SetUpInitialTreasures resolves every chest at the
 * start of a new game, and RegenerateDungeonTreasures adds chests through CreateTreasure, so the
 * global object and chest tables are shared by all of them.
 */
#include "title/treasures.h"

#include <cstdint>
#include <cstring>

#include "dungeon/dungeon_map.h"
#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_tables.h"
#include "dungeon/encounters.h"
#include "frame/frame_loop.h"
#include "frame/scenario_state.h"
#include "model/character.h"
#include "model/country_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/roster_rules.h"
#include "strategy/field_actions.h"

namespace {

constexpr int kItemChest = 1;
constexpr int kMoneyChest = 2;
constexpr int kEventObject = 3;
constexpr int kObjectSlots = kDungeonObjectRows - 2;  // 0..549
constexpr int kChestSlots = kChestItemRows - 2;       // 0..349
constexpr int kFloors = 20;
constexpr int kRoomsPerFloor = 196;
constexpr int kRoomTiles = 49;
constexpr int kTileFloorGraphic = 3;  // word of a RoomTile: the floor graphic
constexpr int kRandomArtItem = 224;
constexpr int kSkillBookArt = 163;
constexpr int kMaxTier = 10;

int IsChestSlot(int slot) { return slot >= 0 && slot < kChestSlots; }
int IsObjectSlot(int object) { return object >= 0 && object < kObjectSlots; }

// The chest item slot of an item chest, or -1 when its content is no slot.
int ChestSlotOf(const DungeonObject& o) {
  // Only item chests qualify, because a money chest's Content holds its amount instead of a slot
  // index.
  return o.Kind == kItemChest && IsChestSlot(o.Content) ? o.Content : -1;
}

// 1 when an item chest other than the object holds the item.
int OtherChestHolds(int item, int object) {
  // Scans every object slot on each call; it keeps one-of-a-kind items from showing up in two
  // chests.
  for (int o = 0; o < kObjectSlots; o++) {
    if (o == object) continue;
    const int x = ChestSlotOf(DungeonObjects[o]);
    if (x >= 0 && ChestItems[x].ItemId == item) return 1;
  }
  return 0;
}

// An item above the wanted level never fits. For wanted 6: window 0 accepts levels 2..6, window 2
// accepts 4..6, window 1 accepts only 6, and any other window accepts every level up to 6.
int FitsLevelWindow(int level, int wanted, int window) {
  if (level > wanted) return 0;
  switch (window) {
    case 0:
      return level >= wanted - 4;
    case 1:
      return level == wanted;
    case 2:
      return level >= wanted - 2;
    default:
      return 1;
  }
}

// Kind 2 takes types 1..9, kind 3 types 10..11, kind 4 type 12, kind 5 types 13 and up, kinds
// 7..20 take the single type kind - 6 (kind 7 takes type 1), and kind 21 takes types 1..12. Any
// other kind takes every type.
int FitsKind(int type, int kind) {
  if (kind == 2) return type >= 1 && type <= 9;
  if (kind == 3) return type == 10 || type == 11;
  if (kind == 4) return type == 12;
  if (kind == 5) return type >= 13;
  if (kind >= 7 && kind <= 20) return type == kind - 6;
  if (kind == 21) return type >= 1 && type <= 12;
  return 1;
}

// The request's money: level x 1000 x P / 100, kept in the int32 range.
int32_t TreasureMoney(int level) {
  // With level 5 and a roll of 50, p is 200 and the amount is 5 x 1000 x 200 / 100 = 10000; in
  // quest mode p becomes 140 and the amount 7000. The product is computed in 128 bits so that
  // extreme levels clamp rather than wrap.
  int64_t p = static_cast<int64_t>(level) * 20 + 100 + RollRandom(100) - 50;
  if (ScenarioState.QuestMode == 1) p = p * 70 / 100;
  const __int128 amount = static_cast<__int128>(level) * 1000 * p / 100;
  if (amount > INT32_MAX) return INT32_MAX;
  if (amount < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(amount);
}

// Rarity threshold out of 10001 of an item of level v in a chest of level l.
int64_t RarityThreshold(int item, int v, int l) {
  // The fallback item returns 99999, so its rarity draw always passes.
  if (item == kFallbackTreasureItem) return 99999;
  int64_t base;
  if (v >= 10) {
    base = 25;
  } else if (v == 9) {
    base = 50;
  } else if (v == 8) {
    base = 250;
  } else if (v == 7) {
    base = 1000;
  } else {
    // For example, an item of level 3 has a base of 7000. In a chest of level 5 the factor is 70 +
    // 20 = 90, so the threshold is 6300, and the item is kept when RollRandom(10000) is below
    // 6300.
    base = 10000 - 1000 * static_cast<int64_t>(v);
  }
  int64_t factor = 70;
  if (v < l) factor += 10 * (static_cast<int64_t>(l) - v);
  return base * factor / 100;
}

int IsArmourType(int type) { return type == 10 || type == 11; }

// ---------------------------------------------------------------- extra effects

// P of a template with an extra effect: 80 + RollRandom(10), raised by up
// to three RollRandom(15).
int RaisedFromTemplate() {
  // Starts from the template's value at about 80 percent and adds up to three further random
  // raises, each with its own chance. The caller then holds the result at no less than 80 percent
  // of the template.
  int p = 80 + RollRandom(10);
  if (RollRandom(200) < 100) p += RollRandom(15);
  if (RollRandom(200) > 50) p += RollRandom(15);
  if (RollRandom(200) > 150) p += RollRandom(15);
  return p;
}

void RollRecoveryEffect(ItemRecord* r, const ItemRecord& t) {
  // ExHit is fixed at 999 for recovery effects, and the element effects below do the same.
  r->ExHit = 999;
  int base, p;
  if (t.ExKind == 0) {
    // With no template effect, kind 11 starts from a larger base than the other kinds. p starts at
    // 100 and may take up to four RollRandom(40) raises, each less likely than the one before. For
    // example, base 5 with p 140 gives an amount of 7.
    base = r->ExKind == 11 ? 4 + RollRandom(6) : 1 + RollRandom(4);
    p = 100;
    if (RollRandom(200) < 100) p += RollRandom(40);
    if (RollRandom(200) > 50) p += RollRandom(40);
    if (RollRandom(200) > 155) p += RollRandom(40);
    if (RollRandom(200) > 175) p += RollRandom(40);
  } else {
    base = t.ExAmount;
    p = RaisedFromTemplate();
  }
  r->ExAmount = Clamp32(static_cast<int64_t>(base) * p / 100);
}

void RollElementEffect(ItemRecord* r, const ItemRecord& t) {
  r->ExHit = 999;
  int base, p;
  if (t.ExKind == 0) {
    // Same scheme as recovery, with a base of 10 plus a roll and up to five RollRandom(60) raises.
    base = 10 + RollRandom(10);
    p = 100;
    if (RollRandom(200) < 100) p += RollRandom(60);
    if (RollRandom(200) > 50) p += RollRandom(60);
    if (RollRandom(200) > 155) p += RollRandom(60);
    if (RollRandom(200) > 155) p += RollRandom(60);
    if (RollRandom(200) < 25) p += RollRandom(60);
  } else {
    base = t.ExAmount;
    p = RaisedFromTemplate();
  }
  r->ExAmount = Clamp32(static_cast<int64_t>(base) * p / 100);
}

void RollStatusEffect(ItemRecord* r, const ItemRecord& t) {
  // The hit comes from half the template's hit when there is a template effect, otherwise from 10
  // plus a roll; up to three raises follow. Kind 9 always gets an amount of 1.
  int hit = t.ExKind == 0 ? 10 + RollRandom(20) : t.ExHit / 2 + RollRandom(10);
  if (RollRandom(100) < 50) hit += RollRandom(15);
  if (RollRandom(100) > 50) hit += RollRandom(15);
  if (RollRandom(100) < 25) hit += RollRandom(15);
  r->ExHit = hit;
  int amount = 1 + RollRandom(2);
  if (RollRandom(200) < 100) amount++;
  if (RollRandom(200) > 50) amount++;
  r->ExAmount = r->ExKind == 9 ? 1 : amount;
}

void AddRandomExtraEffect(ItemRecord* r, const ItemRecord& t) {
  if (r->ExKind == 0) {
    // An item with no effect yet gets one only about half the time. A draw of kind 0, 3, 8 or 10
    // also ends with no effect.
    if (RollRandom(1000) >= 500) return;
    const int kind = RollRandom(17);
    if (kind == 0 || kind == 3 || kind == 8 || kind == 10) return;
    r->ExKind = kind;
  }
  if (r->ExKind == 11 || r->ExKind == 12) {
    RollRecoveryEffect(r, t);
  } else if (r->ExKind >= 13 && r->ExKind <= 17) {
    RollElementEffect(r, t);
  } else {
    RollStatusEffect(r, t);
  }
  // When the template has an effect, the rolled hit and amount are raised to at least 80 percent
  // of the template's.
  if (t.ExKind != 0) {
    const int32_t hitFloor = Clamp32(static_cast<int64_t>(t.ExHit) * 80 / 100);
    const int32_t amountFloor = Clamp32(static_cast<int64_t>(t.ExAmount) * 80 / 100);
    if (r->ExHit < hitFloor) r->ExHit = hitFloor;
    if (r->ExAmount < amountFloor) r->ExAmount = amountFloor;
  }
}

// ---------------------------------------------------------------- skills and arts

// Candidates of rank 1..98 on items up to the tier.
int ListItemSkills(int tier, int* out) {
  // Scans rows 1 up to kSkillRows - 3. out needs room for that many ids, which is why callers pass
  // buffers of kSkillRows.
  int count = 0;
  for (int s = 1; s < kSkillRows - 2; s++) {
    const SkillDefinition& d = SkillDefinitions[s];
    if (d.Worth >= 1 && d.Worth <= 98 && d.OnItems == 1 && d.Worth <= tier) out[count++] = s;
  }
  return count;
}

int ListItemArts(int tier, int* out) {
  int count = 0;
  for (int a = 1; a < kArtRows - 2; a++) {
    const ArtDefinition& d = ArtDefinitions[a];
    if (d.Rank >= 1 && d.Rank <= 98 && d.OnItems == 1 && d.Rank <= tier) out[count++] = a;
  }
  return count;
}

// 1 when the item may take a random skill or art at all.
int TakesRandomPower(const ItemRecord* r, int held, int tier) {
  // held > 0 means the item already carries a skill or art of this sort. Only types below 13 that
  // are not one-of-a-kind qualify.
  if (r == nullptr || !IsItemId(r->ItemId) || held > 0 || tier <= 0) return 0;
  const ItemDefinition& d = ItemDefinitions[r->ItemId];
  return d.Type < 13 && d.OneOfAKind == 0;
}

int RaiseTier(int tier) {
  // Roughly half the time the tier goes up by 1, sometimes by 2 or 3, and it never goes past
  // kMaxTier. Tier 4, for example, ends between 4 and 7.
  if (RollRandom(100) >= 50) {
    tier++;
    if (RollRandom(100) >= 75) {
      tier++;
      if (RollRandom(100) <= 10) tier++;
    }
  }
  return tier > kMaxTier ? kMaxTier : tier;
}

// The chance bar of a skill or art of the rank on an item of level v, with
// the art's target bonus.
int PowerBar(int rank, int v, int targetBonus) {
  // Rank 5 on an item of level 8 with no bonus: r = 2 x 40 + 6000 = 6080 and f = 100 - 12 = 88, so
  // the bar is 5350. An item whose level is far above the rank lowers the bar. The clamp keeps
  // every candidate between a small and a large chance, never zero and never certain.
  int64_t r = (rank / 2) * 40 + 6000;
  const int64_t f = 100 - (static_cast<int64_t>(v) - rank) * 4 + targetBonus;
  r = r * f / 100;
  if (r < 1000) r = 1000;
  if (r > 9950) r = 9950;
  return static_cast<int>(r);
}

// The skill or art an item takes: the tier raised, the candidates listed,
// then up to ten draws, one taken when RollRandom(10000) is above its bar
// (bar(id, item level)). 0 when the item takes none.
template <typename List, typename Bar>
int RollRandomPower(const ItemRecord* r, int held, int tier, int* candidates, List list, Bar bar) {
  if (!TakesRandomPower(r, held, tier)) return 0;
  tier = RaiseTier(tier);
  const int count = list(tier, candidates);
  // Fewer than two candidates gives nothing.
  if (count < 2) return 0;
  const int v = ItemDefinitions[r->ItemId].Level;
  for (int tries = 0; tries < 10; tries++) {
    const int k = candidates[RollRandom(count - 1)];
    // A higher bar makes that power rarer. The first of the ten draws to beat its bar wins; if
    // none does, the result is 0.
    if (RollRandom(10000) > bar(k, v)) return k;
  }
  return 0;
}

// ---------------------------------------------------------------- refills

int FirstPlainFloorTile(int floor, int cell) {
  // 0 is returned both for tile 0 and when the room is out of range or has no plain tile, so tile
  // 0 is the fallback position.
  if (floor < 0 || floor >= kFloors || cell < 0 || cell >= kRoomsPerFloor) return 0;
  const int wall = DungeonCells[floor][cell].WallCode;
  if (wall <= 0 || wall >= kRoomPatternCount) return 0;
  for (int t = 0; t < kRoomTiles; t++) {
    const int graphic = RoomPatterns[wall].Tiles[t].Words[kTileFloorGraphic];
    if (graphic == 1 || graphic == 41) return t;
  }
  return 0;
}

int TrapForLevel(int level) {
  // Levels 1..3 choose between traps 1 and 3. Levels 4..6 use RollRandom(499)/100 to index the
  // five listed traps. Level 7 and above pick from 1..8. A level of 0 or below gives 0, meaning no
  // trap.
  if (level >= 1 && level <= 3) return RollRandom(199) / 100 == 0 ? 1 : 3;
  if (level >= 4 && level <= 6) {
    static const int kTraps[] = {1, 3, 2, 4, 5};
    return kTraps[RollRandom(499) / 100];
  }
  if (level >= 7) return 1 + RollRandom(799) / 100;
  return 0;
}

// 1 when a division stands inside the dungeon.
int IsDungeonExplored(int dungeon) {
  // A division counts when its Status is 3 and it stands on a map cell whose base has this
  // DungeonId.
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    if (v.Status != 3 || v.Cell <= 0 || !IsMapCell(v.Cell)) continue;
    const int base = MapCells[v.Cell].Base;
    if (IsBaseId(base) && Bases[base].DungeonId == dungeon) return 1;
  }
  return 0;
}

}  // namespace

// Dungeons 80..84 and 90 return early, so they skip the hard-mode raise below. Dungeon 90's cap
// falls as the floor deepens. Unlisted dungeons, and floors of dungeon 90 outside 0..19, start
// from 0.
int GetAreaTreasureLevel(int dungeon) {
  int cap = 0;
  switch (dungeon) {
    case 1:
    case 4:
    case 5:
    case 12:
      cap = 4;
      break;
    case 2:
    case 3:
    case 7:
    case 13:
    case 15:
      cap = 5;
      break;
    case 8:
    case 9:
    case 10:
    case 11:
      cap = 6;
      break;
    case 6:
    case 14:
    case 16:
    case 17:
      cap = 7;
      break;
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
      return 6;
    case 90:
      if (CurrentFloor >= 0 && CurrentFloor <= 4) return 7;
      if (CurrentFloor >= 5 && CurrentFloor <= 9) return 6;
      if (CurrentFloor >= 10 && CurrentFloor <= 14) return 5;
      if (CurrentFloor >= 15 && CurrentFloor <= 17) return 4;
      if (CurrentFloor >= 18 && CurrentFloor <= 19) return 3;
      break;
    default:
      break;
  }
  // In hard mode the cap may rise by 1; for example, dungeon 8 ends at 6 or 7.
  if (ScenarioState.HardMode != 0) cap += RollRandom(199) / 100;
  return cap;
}

// Starts from a roll within the cap, then climbs at most three times with chances of 300, 150 and
// 75 out of 1000. The result is held at the cap and stops climbing at 10. For example, with cap 4
// a start of 2 rises to 3 30 percent of the time, and a further rise reaches the cap.
int RollTreasureLevel(int cap) {
  int level = RollRandom(cap) + 1;
  int threshold = 300;
  for (int i = 0; i < 3; i++) {
    if (level >= 10) break;
    if (level >= cap) {
      level = cap;
      break;
    }
    if (RollRandom(1000) >= threshold) break;
    level++;
    threshold /= 2;
  }
  return level;
}

void RollTreasureItem(int slot, int object, int tier) {
  if (!IsChestSlot(slot) || !IsObjectSlot(object)) return;
  ItemRecord& x = ChestItems[slot];
  DungeonObject& o = DungeonObjects[object];
  // An At of 0 means the request's level has not been rolled yet, so it is taken from the
  // dungeon's cap.
  if (x.At == 0) x.At = RollTreasureLevel(GetAreaTreasureLevel(o.Dungeon));
  const int level = x.At;
  const int kind = x.Df;

  if (kind == 6) {
    x.ItemId = kSkillBookItem;
    FillSkillBook(slot);
    return;
  }
  // For money the object turns into a money chest and the amount goes into its Content. The slot
  // is then zeroed, which leaves it without an item.
  if (kind == 1) {
    const int32_t amount = TreasureMoney(level);
    o.Kind = kMoneyChest;
    o.Content = amount;
    std::memset(&x, 0, kItemRecordCopiedBytes);
    return;
  }

  if (tier < 1) tier = GetAreaTreasureLevel(o.Dungeon);
  // The candidate buffer is static and shared across calls.
  static int candidates[kItemRows];
  int count = 0;
  for (int i = 1; i < kItemRows - 2; i++) {
    const ItemDefinition& d = ItemDefinitions[i];
    if (d.Type <= 0 || d.NoTreasure != 0) continue;
    // Outside hard mode, items of level 10 and above never appear.
    if (ScenarioState.HardMode == 0 && d.Level >= 10) continue;
    if (!FitsLevelWindow(d.Level, level, x.MD) || !FitsKind(d.Type, kind)) continue;
    if (d.OneOfAKind != 0 && (x.SD == 1 || OtherChestHolds(i, object))) continue;
    candidates[count++] = i;
  }
  if (count > 0) {
    // TryPlaceTreasureItem can refuse an item through its rarity draw or because the item is
    // owned. After 200 failed draws the fallback item is placed, and its rarity draw always
    // passes.
    for (int tries = 0; tries < 200; tries++) {
      const int id = candidates[RollRandom(count - 1)];
      if (id >= 1 && id <= 498 && ItemDefinitions[id].Type > 0 &&
          TryPlaceTreasureItem(slot, id, tier))
        return;
    }
  }
  TryPlaceTreasureItem(slot, kFallbackTreasureItem, tier);
}

int TryPlaceTreasureItem(int slot, int item, int tier) {
  if (!IsChestSlot(slot) || !IsItemId(item)) return 0;
  ItemRecord& x = ChestItems[slot];
  const ItemDefinition& d = ItemDefinitions[item];
  // The request's level is read before the memcpy below overwrites the slot, so the chest's level
  // still decides the bonuses.
  const int level = x.At;
  const int v = d.Level;
  if (d.OneOfAKind != 0 && IsUniqueItemOwned(item)) return 0;
  if (RollRandom(10000) >= RarityThreshold(item, v, level)) return 0;

  std::memcpy(&x, &ItemTemplates[item], kItemRecordCopiedBytes);
  x.ItemId = item;
  if (item == kRandomArtItem) x.Art = 181 + RollRandom(499) / 100;
  // Only ordinary items of types 1..12 below the chest's level get extras. A level-9 chest holding
  // a level-6 item gets 5 to 7 bonuses, and each of a skill and an art has about a 5 percent
  // chance. Passing character 0 means the acquired-skill rule never applies.
  if (d.OneOfAKind == 0 && v < level && d.Type >= 1 && d.Type <= 12) {
    int n = 2;
    if (level == 8) n += 2;
    if (level == 9) n += 3;
    if (level >= 10) n += 4;
    if (RollRandom(512) > 256) n++;
    if (RollRandom(1024) < 256) n++;
    for (int i = 0; i < n; i++) AddRandomItemBonus(&x);
    if (RollRandom(1000) >= 950) AddRandomItemSkill(&x, tier, 0);
    if (RollRandom(1000) >= 950) AddRandomItemArt(&x, tier);
  }
  return 1;
}

void AddRandomItemBonus(ItemRecord* r) {
  if (r == nullptr || !IsItemId(r->ItemId)) return;
  const int type = ItemDefinitions[r->ItemId].Type;
  const ItemRecord& t = ItemTemplates[r->ItemId];
  int field = -1;
  // Field 13 adds an extra effect instead of a stat change. Types outside 1..12 leave field at -1,
  // so only the weight rule at the end applies to them.
  if (type >= 1 && type <= 9) {
    field = RollRandom(13);
  } else if (type >= 10 && type <= 12) {
    field = RollRandom(11);
  }
  if (field == 13) {
    AddRandomExtraEffect(r, t);
    return;
  }

  if (field >= 0) {
    int32_t* value = nullptr;
    int32_t templateValue = 0;
    int g = 0;
    int32_t* stats[] = {&r->Str, &r->Vit, &r->Dex, &r->Agi, &r->Mag, &r->Com};
    const int32_t templateStats[] = {t.Str, t.Vit, t.Dex, t.Agi, t.Mag, t.Com};
    switch (field) {
      case 0:
        value = &r->Df;
        templateValue = t.Df;
        g = IsArmourType(type) ? RollRandom(7) : RollRandom(5);
        break;
      case 1: {
        value = &r->Wt;
        templateValue = t.Wt;
        // The weight step is up to about 20 percent of the current weight, and at least 1.
        g = Clamp32(static_cast<int64_t>(r->Wt) * RollRandom(20) / 100);
        if (g < 1) g = 1;
        break;
      }
      case 2:
        value = &r->Hp;
        templateValue = t.Hp;
        g = 4 * RollRandom(5);
        break;
      case 3:
        value = &r->Ap;
        templateValue = t.Ap;
        g = 2 * RollRandom(4);
        break;
      case 10:
        value = &r->MD;
        templateValue = t.MD;
        g = IsArmourType(type) ? RollRandom(7) : RollRandom(5);
        break;
      case 11:
        value = &r->SD;
        templateValue = t.SD;
        g = RollRandom(5);
        break;
      case 12:
        value = &r->At;
        templateValue = t.At;
        g = RollRandom(7);
        break;
      default:
        // Fields 4..9 map onto the six stats and change them by 1.
        value = stats[field - 4];
        templateValue = templateStats[field - 4];
        g = 1;
        break;
    }
    // A field the template already has above 0 changes about 250 times in 300, any other field
    // about 50 in 300. A change raises the value 700 times in 900 and lowers it otherwise.
    if (RollRandom(300) <= (templateValue > 0 ? 250 : 50)) {
      const int64_t changed = RollRandom(900) < 700 ? static_cast<int64_t>(*value) + g
                                                    : static_cast<int64_t>(*value) - g;
      *value = Clamp32(changed);
    }
  }
  // An item whose template has weight keeps at least 1, and no weight goes below 0.
  if (r->Wt <= 0 && t.Wt > 0) r->Wt = 1;
  if (r->Wt < 0) r->Wt = 0;
}

void FillSkillBook(int slot) {
  if (!IsChestSlot(slot)) return;
  ItemRecord& x = ChestItems[slot];
  // A book that already holds a skill is left as it is.
  if (x.Skill > 0) return;
  const int level = x.At;
  static int candidates[kSkillRows];
  int count = 0;
  for (int s = 1; s < kSkillRows - 2; s++) {
    const SkillDefinition& d = SkillDefinitions[s];
    if (d.Worth < 1 || d.Worth > 98 || d.Category == 1 || d.Category == 3) continue;
    // Candidates have a worth within level - 2 .. level, or exactly level when MD is 1.
    if (d.Worth < level - 2 || d.Worth > level) continue;
    if (x.MD == 1 && d.Worth != level) continue;
    candidates[count++] = s;
  }
  if (count == 0) {
    // With no candidate, the slot becomes a level-1 request and the fallback item is placed
    // instead.
    x.ItemId = kTreasureRequestItem;
    x.At = 1;
    x.Df = 0;
    TryPlaceTreasureItem(slot, kFallbackTreasureItem, 0);
    return;
  }
  // At and Df held request fields, so they are cleared before the slot becomes a one-use book.
  x.At = 0;
  x.Df = 0;
  x.Skill = candidates[RollRandom(count - 1)];
  x.Art = kSkillBookArt;
  x.Uses = 1;
}

void AddRandomItemSkill(ItemRecord* r, int tier, int character) {
  static int candidates[kSkillRows];
  const int k = RollRandomPower(
      r, r != nullptr ? r->Skill : 0, tier, candidates, ListItemSkills, [&](int skill, int v) {
        const int bar = PowerBar(SkillDefinitions[skill].Worth, v, 0);
        // A skill the character already has gets a quarter of the bar, so it passes its draw more
        // easily.
        return IsCharacterId(character) && CharacterSkillSets[character].Acquired[skill] != 0
                   ? bar / 4
                   : bar;
      });
  if (k > 0) r->Skill = k;
}

void AddRandomItemArt(ItemRecord* r, int tier) {
  static int candidates[kArtRows];
  const int k = RollRandomPower(
      r, r != nullptr ? r->Art : 0, tier, candidates, ListItemArts, [](int art, int v) {
        const int target = ArtDefinitions[art].Scope;
        // Scopes 1 and 3 add 10 to the factor and scopes 2 and 4 add 20, raising the bar. For
        // example, rank 6 on a level-6 item with scope 2 gives 6120 x 120 / 100 = 7344.
        const int bonus = (target == 1 || target == 3) ? 10 : (target == 2 || target == 4) ? 20 : 0;
        return PowerBar(ArtDefinitions[art].Rank, v, bonus);
      });
  if (k > 0) r->Art = k;
}

void SetUpInitialTreasures() {
  for (int o = 0; o < kObjectSlots; o++) {
    const int x = ChestSlotOf(DungeonObjects[o]);
    if (x < 0) continue;
    // held keeps the id the slot had before the calls below, so the uniqueness test applies to the
    // pre-placed item.
    const int held = ChestItems[x].ItemId;
    if (ChestItems[x].ItemId == kSkillBookItem) FillSkillBook(x);
    if (ChestItems[x].ItemId == kTreasureRequestItem) RollTreasureItem(x, o, 0);
    if (!IsItemId(held) || ItemDefinitions[held].OneOfAKind == 0) continue;
    // The replacement happens only when someone owns the item or another chest holds it.
    if (!IsUniqueItemOwned(held) && !OtherChestHolds(held, o)) continue;

    // A one-of-a-kind item that exists elsewhere: an item of its group instead.
    ItemRecord& request = ChestItems[x];
    std::memset(&request, 0, kItemRecordCopiedBytes);
    const int type = ItemDefinitions[held].Type;
    request.ItemId = kTreasureRequestItem;
    request.At = GetAreaTreasureLevel(DungeonObjects[o].Dungeon);
    // MD 1 requires an exact level match. Df picks the item's group by type: 2 for types 1..9, 3
    // for 10..11, 4 for 12, and 0 (any) otherwise.
    request.MD = 1;
    request.Df = (type >= 1 && type <= 9) ? 2 : IsArmourType(type) ? 3 : type == 12 ? 4 : 0;
    RollTreasureItem(x, o, 0);
  }
}

int CreateTreasure(int dungeon, int floor, int cell) {
  const int o = FindFreeDungeonObject();
  const int x = FindFreeChestItemSlot();
  // Both a free object and a free chest slot are needed, otherwise nothing is created.
  if (o < 0 || x < 0) return 0;
  const int cap = GetAreaTreasureLevel(dungeon);
  const int level = RollTreasureLevel(cap);

  ItemRecord& request = ChestItems[x];
  request.ItemId = kTreasureRequestItem;
  request.At = level;
  // The kind comes from 0..5, so money is possible but skill books (kind 6) never appear.
  request.Df = RollRandom(599) / 100;

  DungeonObject& chest = DungeonObjects[o];
  chest.Kind = kItemChest;
  chest.Dungeon = dungeon;
  chest.Floor = floor;
  chest.Cell = cell;
  chest.Content = x;
  // Each of a trap, hiding and adding 100 to TrapLock happens about half the time, independently.
  if (RollRandom(512) >= 256) chest.TrapLock = TrapForLevel(level);
  chest.Hidden = RollRandom(256) >= 128 ? 1 : 0;
  if (RollRandom(256) < 128) chest.TrapLock += 100;
  chest.Tile = FirstPlainFloorTile(floor, cell);
  // The area's cap is passed as the tier for skills and arts.
  RollTreasureItem(x, o, cap);
  return o;
}

void RefillDungeonFloor(int dungeon, int floor) {
  if (floor < 0 || floor >= kFloors) return;
  int marked[kRoomsPerFloor] = {};
  int chests = 0;
  // Counts both chest kinds already on the floor and marks cells that hold event objects, which
  // never get a new chest.
  for (int o = 0; o < kObjectSlots; o++) {
    const DungeonObject& object = DungeonObjects[o];
    if (object.Dungeon != dungeon || object.Floor != floor) continue;
    if (object.Kind == kEventObject && object.Cell >= 0 && object.Cell < kRoomsPerFloor)
      marked[object.Cell] = 1;
    if (object.Kind == kItemChest || object.Kind == kMoneyChest) chests++;
  }
  int cells[kRoomsPerFloor];
  int used[kRoomsPerFloor] = {};
  int n = 0;
  for (int c = 0; c < kRoomsPerFloor; c++) {
    if (DungeonCells[floor][c].WallCode > 0 && !marked[c]) cells[n++] = c;
  }
  // New chests are added until the floor holds five; for example, a floor with 3 gets at most 2. A
  // placement whose 100 draws all hit used cells adds nothing.
  for (int placement = 0; placement < 5 && chests < 5 && n > 0; placement++) {
    for (int draw = 0; draw < 100; draw++) {
      const int k = RollRandom(n - 1);
      if (used[k]) continue;
      CreateTreasure(dungeon, floor, cells[k]);
      used[k] = 1;
      n--;
      chests++;
      break;
    }
  }
}

void RegenerateDungeonTreasures() {
  for (int d = 1; d <= 17; d++) {
    if (d == 6 || !IsDungeonOpenInScenario(d)) continue;
    // Dungeons 5 and up refill only from scenario 3 on, and dungeon 6 never does.
    if (d >= 5 && ScenarioState.ScenarioNumber < 3) continue;
    if (IsDungeonExplored(d)) continue;
    // The current-dungeon entry is set before LoadDungeonMap so that DungeonCells hold this
    // dungeon's floors, and it is cleared after the loop.
    ExplorationState[kExplorationCurrentDungeon] = d;
    LoadDungeonMap(1);
    for (int f = 0; f < kFloors; f++) RefillDungeonFloor(d, f);
  }
  ExplorationState[kExplorationCurrentDungeon] = 0;
}
