/*
 * Checks the world tables against the rules they must keep and gathers the broken rules in a text
 * report. Each check writes into a Report; Fail sets its broken flag and appends a line only while
 * a text is attached and still short, and it builds a lambda label only then. CheckWorldInvariants
 * runs every check with a text. CheckLoadedWorldInvariants and LoadedWorldBreaksRules run the load
 * subset through CheckLoaded; the latter has no text, so the first broken rule ends its run.
 * Whole-table passes without branches (RelationsSymmetric, EconomyValuesHold) come first, so the
 * walks that report each entry run only when something broke.
 */
#include "model/world_invariants.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/static_pages.h"

namespace {

// The report keeps its first lines; a failure's text is made only while it
// is kept (a damaged save breaks thousands of rules).
constexpr size_t kReportBytes = 4000;

// Whether a rule broke, and the report's lines when there is a text to
// write them to (a load only asks whether any broke: it builds none).
struct Report {
  // When this is null, only broken is kept and no label is ever built.
  std::string* text = nullptr;
  // Set to 1 by any failure and never cleared.
  int broken = 0;
};

// The size test comes before the append, so a line started just under kReportBytes can carry the
// text past it; every later failure then only sets broken.
void Fail(Report& out, const char* what) {
  out.broken = 1;
  if (out.text != nullptr && out.text->size() < kReportBytes) out.text->append(what).append("\n");
}

// The overload for a callable label: what() runs only when its line is kept, so a check that fails
// thousands of times formats strings only up to the cap.
template <class Text>
void Fail(Report& out, const Text& what) {
  out.broken = 1;
  if (out.text != nullptr && out.text->size() < kReportBytes) *out.text += what() + "\n";
}

// Row 0 of each table is the empty entry. It must stay zero over the words its reset clears, and
// the name tables must hold their dash texts instead.
void CheckRowZero(Report& out) {
  // The cleared word counts are multiplied by 4 to give the bytes compared.
  if (!AllZeroBytes(&CharacterProfiles[0], kCharacterProfileClearedWords * 4))
    Fail(out, "CharacterProfiles[0] not empty");
  if (!AllZeroBytes(&CharacterStates[0], kCharacterStateClearedWords * 4))
    Fail(out, "CharacterStates[0] not empty");
  // The break leaves a single line for the palette, however many of its entries differ.
  for (int e = 0; e < kFacePaletteUsedEntries; e++) {
    const FacePaletteEntry& c = CharacterFacePalettes[0].Entries[e];
    if (c.Red != 0 || c.Green != 0 || c.Blue != 0 || c.On != 0) {
      Fail(out, "CharacterFacePalettes[0] not empty");
      break;
    }
  }
  // Unlike the palette, each non-zero equipment slot adds its own line.
  for (int s = 0; s < kCharacterUsedItemSlots; s++) {
    if (!AllZeroBytes(&CharacterEquipmentSets[0].Slots[s], kItemRecordCopiedBytes))
      Fail(out, "CharacterEquipmentSets[0] not empty");
  }
  if (!AllZeroBytes(&RegistryProfiles[0], kCharacterProfileClearedWords * 4))
    Fail(out, "RegistryProfiles[0] not empty");
  if (!AllZeroBytes(&Countries[0], kCountryClearedWords * 4)) Fail(out, "Countries[0] not empty");
  if (!AllZeroBytes(&Bases[0], sizeof Bases[0])) Fail(out, "Bases[0] not empty");
  if (!AllZeroBytes(&Divisions[0], kDivisionClearedWords * 4)) Fail(out, "Divisions[0] not empty");
  if (!AllZeroBytes(&ItemTemplates[0], kItemRecordCopiedBytes))
    Fail(out, "ItemTemplates[0] not empty");
  if (!AllZeroBytes(&ItemDefinitions[0], kItemDefinitionClearedWords * 4))
    Fail(out, "ItemDefinitions[0] not empty");
  if (!AllZeroBytes(&SkillDefinitions[0], kSkillDefinitionClearedWords * 4))
    Fail(out, "SkillDefinitions[0] not empty");
  if (!AllZeroBytes(&ArtDefinitions[0], kArtDefinitionClearedWords * 4))
    Fail(out, "ArtDefinitions[0] not empty");
  if (!AllZeroBytes(&ClassDefinitions[0], kClassDefinitionClearedWords * 4))
    Fail(out, "ClassDefinitions[0] not empty");
  if (!AllZeroBytes(&CommonTemplates[0], kCommonTemplateClearedWords * 4))
    Fail(out, "CommonTemplates[0] not empty");
  if (!AllZeroBytes(&DungeonObjects[0], kDungeonObjectClearedWords * 4))
    Fail(out, "DungeonObjects[0] not empty");
  if (!AllZeroBytes(CharacterSkillSets[0].Acquired, kSkillUsedWords * 4))
    Fail(out, "CharacterSkillSets[0] not empty");
  if (!AllZeroBytes(CharacterSkillPointSets[0].Points, kSkillUsedWords * 4))
    Fail(out, "CharacterSkillPointSets[0] not empty");
  // A row the recalculation takes as all zero must be: a write that did not
  // call ForgetCheckedSkillPoints would keep a common's points.
  for (int id = 1; id <= kMaxCharacterId; id++) {
    // Every character row is tested here, not only row 0.
    if (AreSkillPointsChecked(id) &&
        !AllZeroBytes(CharacterSkillPointSets[id].Points, kSkillUsedWords * 4))
      Fail(out, [&] {
        return "skill points of character " + std::to_string(id) + " written unnoticed";
      });
  }
  if (!AllZeroBytes(&CharacterGrowthPointSets[0], kGrowthPointClearedWords * 4))
    Fail(out, "CharacterGrowthPointSets[0] not empty");
  for (int s = 0; s < kDivisionUsedItemSlots; s++) {
    if (!AllZeroBytes(&DivisionItemSets[0].Slots[s], kItemRecordCopiedBytes))
      Fail(out, "DivisionItemSets[0] not empty");
  }
  for (int s = 0; s < kStorehouseUsedSlots; s++) {
    if (!AllZeroBytes(&Storehouses[0].Slots[s], kItemRecordCopiedBytes))
      Fail(out, "Storehouses[0] not empty");
  }
  // Row 0 and column 0 of the relation matrix are both tested for each country, and the break
  // leaves a single line for the whole matrix.
  for (int c = 0; c <= kMaxCountryId; c++) {
    if (!AllZeroBytes(&Relations[0][c], kRelationClearedWords * 4) ||
        !AllZeroBytes(&Relations[c][0], kRelationClearedWords * 4)) {
      Fail(out, "relations of country 0 not empty");
      break;
    }
  }
  // The names are compared as C strings, so bytes after the terminator are not looked at.
  if (std::strcmp(CountryNames[0].Text, kDashes8) != 0)
    Fail(out, "CountryNames[0] is not the empty country name");
  if (std::strcmp(CharacterNames[0].Text, kDashes8) != 0)
    Fail(out, "CharacterNames[0] is not the template name");
  if (std::strcmp(ItemNames[0].Text, kDashes10) != 0)
    Fail(out, "ItemNames[0] is not the empty item name");
}

// Whether every relation matches its mirror, walked in squares so the
// mirror's rows stay in the cache (a row by row walk reads the mirror a
// column at a time). A square on the diagonal compares each pair twice: its
// loops have constant bounds and no test a pair.
bool RelationsSymmetric() {
  // Example: rows a0..a0+7 against columns b0..b0+7 are compared with rows b0..b0+7 against
  // columns a0..a0+7.
  constexpr int kSquare = 8;
  // The squares must tile the matrix exactly, with no rows or columns left over.
  static_assert((kMaxCountryId + 1) % kSquare == 0);
  for (int a0 = 0; a0 <= kMaxCountryId; a0 += kSquare) {
    // Differences within one band of rows are ORed together, so a single test per band decides.
    uint32_t differ = 0;
    // b0 starts at a0, so only the squares on or above the diagonal are walked; each square below
    // is the mirror of one above.
    for (int b0 = a0; b0 <= kMaxCountryId; b0 += kSquare) {
      for (int i = 0; i < kSquare; i++) {
        // Row a0 + i of the square and its mirror's column, by constant steps.
        const Relation* const row = &Relations[a0 + i][b0];
        const Relation* const mirror = &Relations[b0][a0 + i];
#pragma GCC unroll 8
        for (int j = 0; j < kSquare; j++) {
          const Relation& x = row[j];
          // Each step of kCountryRows moves down one row of the same column, reaching Relations[b0
          // + j][a0 + i].
          const Relation& y = mirror[j * kCountryRows];
          // An XOR is non-zero exactly where two fields differ, and the OR keeps a difference in
          // either field.
          differ |= static_cast<uint32_t>((x.Status ^ y.Status) | (x.Friendship ^ y.Friendship));
        }
      }
    }
    // The walk stops at the first band that differs.
    if (differ != 0) return false;
  }
  return true;
}

// The branch-free pass decides first; the pair-by-pair walk below runs only when some pair
// differs.
void CheckRelations(Report& out) {
  if (RelationsSymmetric()) return;
  if (out.text == nullptr) {  // no text to tell the pairs in
    out.broken = 1;
    return;
  }
  // The failures are told in row order.
  for (int a = 0; a <= kMaxCountryId; a++) {
    // Starting at a + 1 reads each pair once and skips the diagonal, where a relation is its own
    // mirror.
    for (int b = a + 1; b <= kMaxCountryId; b++) {
      const Relation& x = Relations[a][b];
      const Relation& y = Relations[b][a];
      if (x.Status != y.Status || x.Friendship != y.Friendship) {
        Fail(out, [&] {
          return "relation " + std::to_string(a) + "/" + std::to_string(b) + " not symmetric";
        });
      }
    }
  }
}

// A fresh recount by the country rules: people, guests, divisions and upkeep
// of the characters in play, towns and castles of the owned bases, and the
// counts of each base whose owner exists.
struct Recount {
  // The country arrays are indexed by country id and the base arrays by base id; all start at zero
  // for each recount.
  int characters[kCountryRows] = {};
  int guests[kCountryRows] = {};
  int divisions[kCountryRows] = {};
  long long upkeep[kCountryRows] = {};
  int towns[kCountryRows] = {};
  int castles[kCountryRows] = {};
  int baseCharacters[kBaseRows] = {};
  int baseFree[kBaseRows] = {};
  int baseDivisions[kBaseRows] = {};
  int baseHome[kBaseRows] = {};
  int baseHomeDivisions[kBaseRows] = {};
};

// A country exists only with an id in 1..kMaxCountryId and a sovereign, so 0 and out-of-range
// owners never count.
int Exists(int c) { return c >= 1 && c <= kMaxCountryId && Countries[c].Sovereign > 0; }

void CountAfresh(Recount& r) {
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    // Bases off the map (cell 0 or past the map rows), or whose owner does not exist, add to no
    // town or castle count.
    if (base.Cell <= 0 || base.Cell >= kMapCellRows || !Exists(base.Owner)) continue;
    int terrain = MapCells[base.Cell].Terrain;
    if (terrain == 8) r.towns[base.Owner]++;
    if (terrain == 10) r.castles[base.Owner]++;
  }
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    if (s.Status <= 0 || !Exists(s.Country)) continue;
    int c = s.Country;
    r.characters[c]++;
    if (CharacterProfiles[id].Kind == 2) r.guests[c]++;
    // A Base outside 1..kMaxBaseId counts as no base.
    int b = (s.Base >= 1 && s.Base <= kMaxBaseId) ? s.Base : 0;
    if (b > 0) {
      // A character in Status 1 at a base its own country holds counts there, and counts as free
      // when it is in no division. The home counts below take any live status and any owner.
      if (Bases[b].Owner == c && s.Status == 1) {
        r.baseCharacters[b]++;
        if (s.Division == 0) r.baseFree[b]++;
      }
      r.baseHome[b]++;
    }
    // A division is counted once, through its leader: the character in slot 0 whom the division
    // lists as Members[0].
    if (s.Division >= 1 && s.Division <= kMaxDivisionId && s.DivisionSlot == 0 &&
        Divisions[s.Division].Members[0] == id) {
      r.divisions[c]++;
      if (b > 0 && s.Status == 1 && Bases[b].Owner == c) r.baseDivisions[b]++;
      if (b > 0) r.baseHomeDivisions[b]++;
    }
    // Upkeep adds Cost into a long long, so the sum cannot wrap before CheckCountryCounts caps it.
    r.upkeep[c] += s.Cost;
  }
}

// The labels of the checks below are functions called only when a check
// fails: a load checks every country and base, and most of them hold.
template <class Label>
void Compare(Report& out, const Label& what, long long stored, long long counted) {
  // The label is formatted only on a mismatch.
  if (stored != counted)
    Fail(out, [&] {
      return what() + " " + std::to_string(stored) + " != recount " + std::to_string(counted);
    });
}

std::string CountryLabel(int c, const char* field) {
  return "country " + std::to_string(c) + " " + field;
}

// withUpkeep 0: the upkeep, which follows the characters' levels, is left out.
void CheckCountryCounts(Report& out, int withUpkeep = 1) {
  // The storage is static and reused across calls; the assignment zeroes it first, so no count
  // carries over from an earlier check.
  static Recount r;
  r = Recount();
  CountAfresh(r);
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    if (k.Sovereign <= 0) continue;
    // id(field) returns a label lambda, so nothing is formatted unless a Compare fails.
    auto id = [c](const char* field) { return [c, field] { return CountryLabel(c, field); }; };
    Compare(out, id("CharacterCount"), k.CharacterCount, r.characters[c]);
    Compare(out, id("GuestCount"), k.GuestCount, r.guests[c]);
    Compare(out, id("DivisionCount"), k.DivisionCount, r.divisions[c]);
    Compare(out, id("TownCount"), k.TownCount, r.towns[c]);
    Compare(out, id("CastleCount"), k.CastleCount, r.castles[c]);
    // Example: a recounted upkeep of 3,000,000,000 is compared as 2,147,483,647.
    long long upkeep = r.upkeep[c] > INT32_MAX ? INT32_MAX : r.upkeep[c];
    if (withUpkeep) Compare(out, id("Upkeep"), k.Upkeep, upkeep);
  }
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& base = Bases[b];
    if (base.Cell <= 0 || !Exists(base.Owner)) continue;
    auto id = [b](const char* field) {
      return [b, field] { return "base " + std::to_string(b) + " " + field; };
    };
    Compare(out, id("CharacterCount"), base.CharacterCount, r.baseCharacters[b]);
    Compare(out, id("FreeCharacterCount"), base.FreeCharacterCount, r.baseFree[b]);
    Compare(out, id("DivisionCount"), base.DivisionCount, r.baseDivisions[b]);
    Compare(out, id("HomeCharacterCount"), base.HomeCharacterCount, r.baseHome[b]);
    Compare(out, id("HomeDivisionCount"), base.HomeDivisionCount, r.baseHomeDivisions[b]);
  }
}

// Membership is checked both ways: each listed member must point back to its division and slot,
// and each character that names a division must be listed at the slot it names.
void CheckDivisionMembers(Report& out) {
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    // A division with an empty slot 0 is unused, and its other slots are not looked at.
    if (v.Members[0] == 0) continue;
    for (int slot = 0; slot < kDivisionMembers; slot++) {
      int m = v.Members[slot];
      if (m == 0) continue;
      auto id = [d, slot] {
        return "division " + std::to_string(d) + " slot " + std::to_string(slot);
      };
      // An out-of-range id is reported, and its back-link is not read.
      if (m < 1 || m > kMaxCharacterId) {
        Fail(out, [&] { return id() + " holds id " + std::to_string(m); });
        continue;
      }
      if (CharacterStates[m].Division != d || CharacterStates[m].DivisionSlot != slot) {
        Fail(out, [&] {
          return id() + ": character " + std::to_string(m) + " points to division " +
                 std::to_string(CharacterStates[m].Division) + " slot " +
                 std::to_string(CharacterStates[m].DivisionSlot);
        });
      }
    }
  }
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    // Division 0 means none; any other value must name a valid slot that lists this character.
    if (s.Division == 0) continue;
    if (s.Division < 1 || s.Division > kMaxDivisionId || s.DivisionSlot < 0 ||
        s.DivisionSlot >= kDivisionMembers || Divisions[s.Division].Members[s.DivisionSlot] != id) {
      Fail(out, [&] {
        return "character " + std::to_string(id) + " is not in division " +
               std::to_string(s.Division) + " slot " + std::to_string(s.DivisionSlot);
      });
    }
  }
}

// Divisions in Status 2 stand on the map, so the division and its cell must name each other.
void CheckFieldDivisions(Report& out) {
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    if (v.Members[0] == 0 || v.Status != 2) continue;
    if (v.Cell <= 0 || v.Cell >= kMapCellCount) {
      Fail(out, [&] {
        return "field division " + std::to_string(d) + " stands on cell " + std::to_string(v.Cell);
      });
    } else if (MapCells[v.Cell].Division != d) {
      Fail(out, [&] {
        return "field division " + std::to_string(d) + " on cell " + std::to_string(v.Cell) +
               " but the cell holds " + std::to_string(MapCells[v.Cell].Division);
      });
    }
  }
  // Every cell that holds a division must hold a live one in Status 2 that stands on that very
  // cell.
  for (int cell = 0; cell < kMapCellRows; cell++) {
    int d = MapCells[cell].Division;
    if (d == 0) continue;
    if (d < 1 || d > kMaxDivisionId || Divisions[d].Members[0] == 0 || Divisions[d].Status != 2 ||
        Divisions[d].Cell != cell) {
      Fail(out, [&] {
        return "cell " + std::to_string(cell) + " holds division " + std::to_string(d) +
               " that is not on it";
      });
    }
  }
}

// Both bounds are inclusive, and the label is formatted only when the value falls outside them.
template <class Label>
void CheckRange(Report& out, const Label& what, long long v, long long lo, long long hi) {
  if (v < lo || v > hi)
    Fail(out, [&] {
      return what() + " " + std::to_string(v) + " outside " + std::to_string(lo) + ".." +
             std::to_string(hi);
    });
}

// Flags and links are range-checked for every country; prestige and technology levels are checked
// only for countries with a sovereign.
void CheckCountryValues(Report& out) {
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    auto id = [c](const char* field) { return [c, field] { return CountryLabel(c, field); }; };
    CheckRange(out, id("Sovereign"), k.Sovereign, 0, kMaxCharacterId);
    CheckRange(out, id("TurnDone"), k.TurnDone, 0, 1);
    CheckRange(out, id("Dormant"), k.Dormant, 0, 1);
    CheckRange(out, id("ComActing"), k.ComActing, 0, 1);
    CheckRange(out, id("WarTarget"), k.WarTarget, 0, kMaxCountryId);
    if (k.Sovereign <= 0) continue;
    CheckRange(out, id("Prestige"), k.Prestige, 0, 10000);
    for (int t = 0; t < 5; t++) {
      CheckRange(
          out, [c, t] { return CountryLabel(c, "TechLevels[") + std::to_string(t) + "]"; },
          k.TechLevels[t], 0, 99);
    }
  }
}

// Whether the values CheckEconomyValues tests all hold, without a branch a
// value (a load checks some 20,000 of them).
bool EconomyValuesHold() {
  // 0 lies inside the range as well, so empty slots pass.
  constexpr uint32_t kLastItem = kItemRows - 3;  // an item slot holds 0 or an item id
  uint32_t bits = 0;
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    if (k.Sovereign <= 0) continue;  // not checked: its rows stay unread
    // The limits match the ranges CheckEconomyValues reports: fund 0..9999999, technology points
    // 0..99999, materials 0..999.
    uint32_t row = OutOfRangeBits(k.Fund, 9999999);
    for (int32_t points : k.TechPoints) row |= OutOfRangeBits(points, 99999);
    for (int m = 1; m <= kMaterialCount; m++)
      row |= OutOfRangeBits(MaterialStocks[c].Amounts[m], 999);
    for (int s = 0; s < kStorehouseUsedSlots; s++)
      row |= OutOfRangeBits(Storehouses[c].Slots[s].ItemId, kLastItem);
    bits |= row;
  }
  for (int d = 1; d <= kMaxDivisionId; d++) {
    for (int s = 0; s < kDivisionUsedItemSlots; s++)
      bits |= OutOfRangeBits(DivisionItemSets[d].Slots[s].ItemId, kLastItem);
  }
  // Any set bit means some value fell outside its range; the detailed pass then finds which.
  return !AnyOutOfRange(bits);
}

// Money, technology points, material stocks and the items of storehouses and
// divisions stay within what the rules allow.
void CheckEconomyValues(Report& out) {
  // The detailed walk below runs only when the branch-free pass found something out of range.
  if (EconomyValuesHold()) return;
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    if (k.Sovereign <= 0) continue;
    CheckRange(
        out, [c] { return CountryLabel(c, "Fund"); }, k.Fund, 0, 9999999);
    for (int t = 0; t < 5; t++) {
      CheckRange(
          out, [c, t] { return CountryLabel(c, "TechPoints[") + std::to_string(t) + "]"; },
          k.TechPoints[t], 0, 99999);
    }
    for (int m = 1; m <= kMaterialCount; m++) {
      CheckRange(
          out, [c, m] { return CountryLabel(c, "material ") + std::to_string(m); },
          MaterialStocks[c].Amounts[m], 0, 999);
    }
    for (int s = 0; s < kStorehouseUsedSlots; s++) {
      int item = Storehouses[c].Slots[s].ItemId;
      // 0 is an empty slot; any other id must pass IsItemId.
      if (item != 0 && !IsItemId(item))
        Fail(out, [&] {
          return CountryLabel(c, "storehouse slot ") + std::to_string(s) + " item " +
                 std::to_string(item);
        });
    }
  }
  for (int d = 1; d <= kMaxDivisionId; d++) {
    for (int s = 0; s < kDivisionUsedItemSlots; s++) {
      int item = DivisionItemSets[d].Slots[s].ItemId;
      if (item != 0 && !IsItemId(item))
        Fail(out, [&] {
          return "division " + std::to_string(d) + " item slot " + std::to_string(s) + " item " +
                 std::to_string(item);
        });
    }
  }
}

// The monster side holds divisions without a sovereign; nothing else may
// belong to a country that has none.
void CheckHolders(Report& out) {
  // gone is true only for ids from 1 below kMonsterCountry without a sovereign; the monster
  // country and ids outside that span are never gone.
  auto gone = [](int c) { return c >= 1 && c < kMonsterCountry && Countries[c].Sovereign <= 0; };
  for (int b = 1; b <= kMaxBaseId; b++) {
    // Unlike divisions, bases may not belong to the monster country either.
    if (Bases[b].Cell > 0 && (gone(Bases[b].Owner) || Bases[b].Owner == kMonsterCountry)) {
      Fail(out, [&] {
        return "base " + std::to_string(b) + " held by country " + std::to_string(Bases[b].Owner) +
               " without sovereign";
      });
    }
  }
  int monsters = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] == 0) continue;
    if (gone(Divisions[d].Country)) {
      Fail(out, [&] {
        return "division " + std::to_string(d) + " held by country " +
               std::to_string(Divisions[d].Country) + " without sovereign";
      });
    }
    // Only live divisions reach this count, because unused ones were skipped above.
    if (Divisions[d].Country == kMonsterCountry) monsters++;
  }
  if (monsters > 10)
    Fail(out, [&] { return std::to_string(monsters) + " monster divisions (at most 10)"; });
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterState& s = CharacterStates[id];
    if (s.Status <= 0) continue;
    if (gone(s.Country)) {
      Fail(out, [&] {
        return "character " + std::to_string(id) + " held by country " + std::to_string(s.Country) +
               " without sovereign";
      });
    }
    // Rows from 1900 on are work rows and may not hold a character in play.
    if (id >= 1900)
      Fail(out, [&] {
        return "character " + std::to_string(id) + " in play in the work rows 1900-1999";
      });
  }
}

}  // namespace

// Runs every check, row zero first, into one report; an empty string means every rule held.
std::string CheckWorldInvariants() {
  std::string text;
  Report out{&text};
  CheckRowZero(out);
  CheckRelations(out);
  CheckCountryCounts(out);
  CheckDivisionMembers(out);
  CheckFieldDivisions(out);
  CheckCountryValues(out);
  CheckEconomyValues(out);
  CheckHolders(out);
  return text;
}

namespace {

// Row zero is not checked on a load, and upkeep is left out of the country counts.
void CheckLoaded(Report& out) {
  // Without a text to write, the first rule broken is all there is to tell.
  void (*const checks[])(Report&) = {
      CheckRelations,       [](Report& r) { CheckCountryCounts(r, 0); },
      CheckDivisionMembers, CheckCountryValues,
      CheckEconomyValues,   CheckHolders};
  // With a text, every check runs; without one, the loop ends at the first check that breaks a
  // rule.
  for (auto check : checks) {
    check(out);
    if (out.broken && out.text == nullptr) return;
  }
}

}  // namespace

// Runs the load checks and lists each failure, up to the report cap.
std::string CheckLoadedWorldInvariants() {
  std::string text;
  Report out{&text};
  CheckLoaded(out);
  return text;
}

// Without a text, this only answers whether a rule broke, stopping at the first failing check; it
// returns 1 when one did.
int LoadedWorldBreaksRules() {
  Report out;
  CheckLoaded(out);
  return out.broken;
}
