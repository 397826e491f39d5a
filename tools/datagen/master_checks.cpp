/*
 * Validates a MasterSet of game tables and collects every broken rule as a message rather than
 * stopping at the first. CheckMasterSet builds a Checker, whose constructor marks which rows of
 * each table count as defined; it then runs the per-table checks in a fixed order. Each check
 * appends through Fail, which prefixes the row's location, and uses the Checker's lookups to test
 * references between tables. The template checks also simulate fresh commons in battle through
 * CommonFighter and PlainHit, to keep damage within set bands.
 */
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/art_kinds.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/face_sheets.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/master_people.h"

namespace {

// Shared state of one validation run: a reference to the set under test, which must outlive the
// checker, the messages gathered so far, and per-table defined-row masks sized to each table's row
// count.
struct Checker {
  const MasterSet& s;
  std::vector<std::string> errors;
  // Defined rows of each table: rows 0 and the last two stay empty; unused
  // rows hold the empty names.
  std::vector<bool> items, skills, arts, classes, templates, registry;

  // Fills the masks. An item row counts when its type is positive, and row 499 is forced in so its
  // name is checked although its type is 0. Registry rows 1..199 count when their personal id is
  // positive. Rows the loops skip stay false.
  explicit Checker(const MasterSet& set)
      : s(set),
        items(kItemRows),
        skills(kSkillRows),
        arts(kArtRows),
        classes(kClassRows),
        templates(kCommonTemplateRows),
        registry(kRegistryRows) {
    for (int i = 1; i < kItemRows - 2; ++i) items[i] = s.ItemDefinitions[i].Type > 0 || i == 499;
    // Skills here go by the rows the set's Origin records under "skills", not by the name test
    // Skill() uses, so the mask and the lookup can disagree for a row.
    for (int i = 1; i < kSkillRows - 2; ++i)
      skills[i] = s.Origin.count("skills") && s.Origin.at("skills").count(i);
    for (int i = 1; i < kArtRows - 2; ++i) arts[i] = Art(i);
    for (int i = 1; i < kClassRows - 2; ++i) classes[i] = Class(i);
    for (int i = 1; i < kCommonTemplateRows - 2; ++i) templates[i] = Template(i);
    for (int i = 1; i < 200; ++i) registry[i] = s.RegistryProfiles[i].PersonalId > 0;
  }

  // Appends one message shaped "<Where>: <table> <id>: <what>" and never stops the run, so one row
  // can gather several messages.
  void Fail(const std::string& table, int id, const std::string& what) {
    errors.push_back(s.Where(table, id) + ": " + table + " " + std::to_string(id) + ": " + what);
  }
  // Defined only if the type is positive and the template row at the same index points back to
  // this id; this excludes the treasure-request marker 499, whose type is 0.
  bool Item(int id) const {
    return id > 0 && id < kItemRows && s.ItemDefinitions[id].Type > 0 &&
           s.ItemTemplates[id].ItemId == id;
  }
  bool Art(int id) const { return id > 0 && id < kArtRows && s.ArtDefinitions[id].Kind > 0; }
  // A skill row is defined when its name is not the ten-dash placeholder.
  bool Skill(int id) const {
    return id > 0 && id < kSkillRows && std::strcmp(s.SkillNames[id].Text, kDashes10) != 0;
  }
  // A class is defined by a positive first multiplier, the one CommonFighter applies to Hp.
  bool Class(int id) const {
    return id > 0 && id < kClassRows && s.ClassDefinitions[id].StatMultipliers[0] > 0;
  }
  bool Template(int id) const {
    return id > 0 && id < kCommonTemplateRows && s.CommonTemplates[id].BaseLevel > 0;
  }
};

// True when a name or help text equals the table's placeholder dashes, the form an unused row must
// hold.
bool Empty(const char* text, const char* dashes) { return std::strcmp(text, dashes) == 0; }

// Row fitness of a new common of the type, as the division formation tests
// it: the class family, the skills he starts with (class skills over the
// type's own) and the weapons of slots 0..3. role 1 front, 2 back.
bool TypeFitsRow(const Checker& c, int id, int role) {
  const CommonTemplate& t = c.s.CommonTemplates[id];
  const ClassDefinition& cls = c.s.ClassDefinitions[t.Class];
  auto in = [](int v, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
  };
  // The class's first exclusive group serves as its family; some families rule out a row before
  // skills or weapons are looked at.
  int family = cls.ExclusiveGroups[0];
  if (role == 1 && in(family, {2, 4, 6, 7, 14})) return false;
  if (role == 2) {
    if (in(family, {5, 12, 13, 15, 16})) return false;
    for (int k = 0; k < 6; ++k) {
      // A class skill in slot k overrides the template's skill k. For the back row one listed
      // skill is enough: a class with no skill in slot 2 and a template skill 48 there fits,
      // unless its family is excluded.
      int skill = cls.ClassSkills[k] > 0 ? cls.ClassSkills[k] : t.Skills[k];
      if (in(skill, {2, 19, 23, 48, 50, 88})) return true;
    }
  }
  // Otherwise a weapon decides. Types 1..4 and 7 in any of the first four slots fit the front,
  // types 5 and 6 the back; undefined items count as type 0 and fit neither.
  for (int slot = 0; slot < 4; ++slot) {
    int item = t.Equipment[slot];
    int type = c.Item(item) ? c.s.ItemDefinitions[item].Type : 0;
    if (role == 1 && in(type, {1, 2, 3, 4, 7})) return true;
    if (role == 2 && in(type, {5, 6})) return true;
  }
  return false;
}

// The class bands the computer hires from: bands 0..10 the odd ids 10b+1 ..
// 10b+9, band 11 id 126; each a type whose technology rises within its band,
// fit for the rows the band is hired for.
void CheckClassBands(Checker& c) {
  // Bands hired for each row; band 7 is in both sets and must fit both.
  const std::set<int> front = {0, 3, 7, 8, 9, 10, 11};
  const std::set<int> back = {1, 2, 4, 5, 6, 7};
  for (int band = 0; band <= 11; ++band) {
    std::vector<int> ids;
    if (band == 11) {
      ids.push_back(126);
    } else {
      // Band b holds ids 10b+1, 10b+3, ..., 10b+9, so band 2 is 21, 23, 25, 27 and 29.
      for (int id = 10 * band + 1; id <= 10 * band + 9; id += 2) ids.push_back(id);
    }
    // lastSum and last track the previous defined template of the band; undefined ids are skipped,
    // so the comparison bridges the gap.
    int lastSum = -1;
    const int32_t* last = nullptr;
    for (int id : ids) {
      if (!c.Template(id)) continue;  // reported with the templates
      const CommonTemplate& t = c.s.CommonTemplates[id];
      int sum = 0;
      for (int f = 0; f < 5; ++f) {
        // Each of the five tech fields must not drop from the previous type, and their sum must
        // strictly rise. Levels {1,0,0,0,0} followed by {1,0,0,0,0} fail on the sum, though no
        // field falls.
        sum += t.RequiredTechLevels[f];
        if (last != nullptr && t.RequiredTechLevels[f] < last[f])
          c.Fail("templates", id,
                 "technology must not fall within class band " + std::to_string(band));
      }
      if (sum <= lastSum)
        c.Fail("templates", id, "technology must rise within class band " + std::to_string(band));
      lastSum = sum;
      // Points into the template row held by the set, which stays valid for the rest of the loop.
      last = t.RequiredTechLevels;
      if (front.count(band) && !TypeFitsRow(c, id, 1))
        c.Fail("templates", id, "class band " + std::to_string(band) + " must fit the front row");
      if (back.count(band) && !TypeFitsRow(c, id, 2))
        c.Fail("templates", id, "class band " + std::to_string(band) + " must fit the back row");
    }
  }
  // Some leaders know how to command.
  int commanders = 0;
  // A band's leader is its first id, 10b+1, or 126 for band 11; bands 0, 1 and 8 are not asked.
  for (int band : {2, 3, 4, 5, 6, 7, 9, 10, 11}) {
    int id = band == 11 ? 126 : 10 * band + 1;
    if (!c.Template(id)) continue;
    const CommonTemplate& t = c.s.CommonTemplates[id];
    const ClassDefinition& cls = c.s.ClassDefinitions[t.Class];
    for (int k = 0; k < 6; ++k) {
      // Same override as in TypeFitsRow: a class skill replaces the template's skill in its slot.
      int skill = cls.ClassSkills[k] > 0 ? cls.ClassSkills[k] : t.Skills[k];
      if (skill == 35 || skill == 51 || skill == 84) {
        commanders++;
        break;
      }
    }
  }
  // One commander among all the leaders is enough; the failure is filed under template 21, band
  // 2's leader.
  if (commanders == 0) c.Fail("templates", 21, "no leader band knows skill 35, 51 or 84");
}

// A fresh common of the type as a battle sees him at his own level: the
// template's values (the six stats 2 higher on load) scaled by the class,
// the items' bonuses added, the weapon in slot 0 and the armour summed.
struct BandFighter {
  int Level = 0, Hp = 0, Str = 0, Vit = 0, Dex = 0, WeaponType = 0, WeaponAt = 0, Armour = 0;
};

BandFighter CommonFighter(const Checker& c, int id) {
  const CommonTemplate& t = c.s.CommonTemplates[id];
  const int* m = c.s.ClassDefinitions[t.Class].StatMultipliers;
  BandFighter f;
  f.Level = t.BaseLevel;
  // Hp scales by multiplier 0 with no load bonus. Str, Vit and Dex get the 2 first: BaseStr 10
  // with multiplier 120 gives 12 * 120 / 100 = 14.
  f.Hp = t.BaseHp * m[0] / 100;
  f.Str = (t.BaseStr + 2) * m[2] / 100;
  f.Vit = (t.BaseVit + 2) * m[3] / 100;
  f.Dex = (t.BaseDex + 2) * m[4] / 100;
  // Item bonuses are added after scaling, so the class multipliers never touch them.
  for (int slot = 0; slot < 4; ++slot) {
    int item = t.Equipment[slot];
    if (!c.Item(item)) continue;
    const ItemRecord& r = c.s.ItemTemplates[item];
    f.Hp += r.Hp;
    f.Str += r.Str;
    f.Vit += r.Vit;
    f.Dex += r.Dex;
    f.Armour += r.Df;
    // Only slot 0 supplies the weapon type, and its attack counts only if the common's level
    // reaches the weapon's required level. A weapon of higher level still sets the type used for
    // the stat term.
    if (slot == 0 && c.s.ItemDefinitions[item].Type <= 7) {
      f.WeaponType = c.s.ItemDefinitions[item].Type;
      if (c.s.ItemDefinitions[item].RequiredLevel <= f.Level) f.WeaponAt = r.At;
    }
  }
  return f;
}

// The plain weapon attack's hit of a on t before the random spread: the stat
// term of the weapon type weighed by the basic art's rate, the weapon's
// attack, less four times Vit and the armour; at least 10.
int PlainHit(const Checker& c, const BandFighter& a, const BandFighter& t) {
  int term;
  switch (a.WeaponType) {
    case 3:
    case 7:
      term = (a.Str + a.Dex) * 150 / 100;
      break;
    case 4:
      term = 3 * a.Str;
      break;
    case 5:
      term = a.Str + 2 * a.Dex;
      break;
    case 6:
      term = 3 * a.Dex;
      break;
    case 0:
      term = a.Dex + 2 * a.Str + a.Str * 150 / 100;
      break;
    default:
      term = a.Dex + 2 * a.Str;
      break;
  }
  // Arts 1..7 are the basic attacks of the weapon types, as CheckArts requires; without a weapon,
  // the bare-hand art 14 gives the rate.
  int art = a.WeaponType >= 1 ? a.WeaponType : 14;
  int rate = c.s.ArtDefinitions[art].Rate;
  // Example: type 1, Str 14, Dex 10, rate 100, weapon attack 20 gives term 38, then 38 * 150 / 100
  // = 57 and b = 57 + 10 + 20 = 87. Against Vit 12 and armour 15 the hit is 87 - 48 - 15 = 24.
  int b = term * 150 / 100 * rate / 100 + 10 + a.WeaponAt;
  // The clamp keeps every hit at 10 or more, however well armoured the target.
  return std::clamp(b - 4 * t.Vit - t.Armour, 10, 9999);
}

// Percent of the defender's MaxHp one landed plain hit takes between commons
// of one level: the median of a level must let four rounds decide a battle
// of even sides without a first blow deciding it; each type stays within a
// wider band (a staff bearer's plain hit is not his attack and only takes).
constexpr int kLevelHitLow = 40;
constexpr int kLevelHitHigh = 130;
// The type bands apply to a template's average over all commons of its level, itself included; the
// level band applies to the median of every pair's share.
constexpr int kTypeDealsLow = 35;
constexpr int kTypeDealsHigh = 160;
constexpr int kTypeTakesLow = 12;
constexpr int kTypeTakesHigh = 250;
// Percent of the family weapon's attack at the same level a hand-made
// weapon of its type may carry.
constexpr int kMadeWeaponLow = 60;
constexpr int kMadeWeaponHigh = 170;

// Formats the " (band low..high)" suffix the damage messages end with.
std::string Band(int low, int high) {
  return " (band " + std::to_string(low) + ".." + std::to_string(high) + ")";
}

// The damage bands the battle's numbers rely on: hits between commons of one
// level against their Hp, per level and per type, and the hand-made weapons
// against the family weapon of their type and level.
void CheckDamageBands(Checker& c) {
  // Only common templates, the rows below the first monster template, are compared.
  std::vector<int> ids;
  for (int id = 1; id < kFirstMonsterTemplate; ++id)
    if (c.Template(id)) ids.push_back(id);
  std::map<int, std::vector<int>> byLevel;
  for (int id : ids) {
    BandFighter me = CommonFighter(c, id);
    // A type with no Hp cannot be divided by, so it neither judges nor is judged.
    if (me.Hp <= 0) continue;
    // n counts at least the template itself, since it meets its own level and has Hp, so the
    // averages below never divide by zero.
    int dealt = 0, taken = 0, n = 0;
    for (int other : ids) {
      BandFighter them = CommonFighter(c, other);
      if (them.Level != me.Level || them.Hp <= 0) continue;
      // share is the percent of the defender's Hp one hit takes: a hit of 24 on 60 Hp is 40.
      int share = PlainHit(c, me, them) * 100 / them.Hp;
      dealt += share;
      taken += PlainHit(c, them, me) * 100 / me.Hp;
      // Every ordered pair, the self pair included, adds one share to its level's list.
      byLevel[me.Level].push_back(share);
      n++;
    }
    dealt /= n;
    taken /= n;
    std::string level = " % of Hp a hit between commons of level " + std::to_string(me.Level);
    // Wielders of weapon type 7 are exempt from the dealt band but not from the taken band.
    if (me.WeaponType != 7 && (dealt < kTypeDealsLow || dealt > kTypeDealsHigh))
      c.Fail("templates", id,
             "deals " + std::to_string(dealt) + level + Band(kTypeDealsLow, kTypeDealsHigh));
    if (taken < kTypeTakesLow || taken > kTypeTakesHigh)
      c.Fail("templates", id,
             "takes " + std::to_string(taken) + level + Band(kTypeTakesLow, kTypeTakesHigh));
  }
  for (auto& [level, shares] : byLevel) {
    // nth_element puts the upper median at index size/2: for shares 30, 50, 70, 90 the median is
    // 70.
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    int median = shares[shares.size() / 2];
    if (median < kLevelHitLow || median > kLevelHitHigh) {
      int first = 0;
      // A level's failure is filed under the first listed template of that level.
      for (int id : ids)
        if (first == 0 && c.s.CommonTemplates[id].BaseLevel == level) first = id;
      c.Fail("templates", first,
             "a hit between commons of level " + std::to_string(level) + " takes a median " +
                 std::to_string(median) + " % of Hp" + Band(kLevelHitLow, kLevelHitHigh));
    }
  }
  // Family weapons: ids 250..349, ten tiers of one type each.
  for (int id = 1; id < kItemRows; ++id) {
    // The family weapons 250..349 are the yardstick, so they are not judged themselves.
    if (!c.Item(id) || (id >= 250 && id < 350)) continue;
    const ItemDefinition& d = c.s.ItemDefinitions[id];
    if (d.Type < 1 || d.Type > 7 || c.s.ItemTemplates[id].At <= 0) continue;
    int best = 0;
    for (int f = 250; f < 350; ++f) {
      if (!c.Item(f) || c.s.ItemDefinitions[f].Type != d.Type) continue;
      // Items of level 0 are compared with the level-1 family weapon.
      if (c.s.ItemDefinitions[f].Level != std::max(1, d.Level)) continue;
      best = std::max(best, c.s.ItemTemplates[f].At);
    }
    // A weapon with no family weapon of its type at that level goes unjudged.
    if (best == 0) continue;
    // Example: At 45 against a best family attack of 60 is 75 percent, inside 60..170.
    int share = c.s.ItemTemplates[id].At * 100 / best;
    if (share < kMadeWeaponLow || share > kMadeWeaponHigh)
      c.Fail("items", id,
             "attack " + std::to_string(c.s.ItemTemplates[id].At) + " is " + std::to_string(share) +
                 " % of the family weapon of its type and level" +
                 Band(kMadeWeaponLow, kMadeWeaponHigh));
  }
}

// Names of one table: valid Shift-JIS within the field, unique among defined rows.
template <typename T>
void CheckNames(Checker& c, const std::string& table, const std::vector<T>& names,
                const char* empty, const std::vector<bool>& defined) {
  // Maps each name to the last row that held it, so a third copy names the second.
  std::map<std::string, int> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    const char* text = names[i].Text;
    size_t len = strnlen(text, sizeof names[i].Text);
    // strnlen stops at the field size, so a length equal to it means no terminator. The row is
    // still checked further on the bounded length.
    if (len >= sizeof names[i].Text) c.Fail(table, int(i), "name not terminated");
    // Undefined rows must carry the placeholder and take no part in the uniqueness test.
    if (!defined[i]) {
      if (!Empty(text, empty)) c.Fail(table, int(i), "an unused row must hold the empty name");
      continue;
    }
    std::string name(text, len);
    if (!IsFullWidthSjis(name)) c.Fail(table, int(i), "name is not full-width Shift-JIS");
    auto it = seen.find(name);
    if (it != seen.end()) {
      // The message converts the name to UTF-8 for reading and names the earlier row.
      c.Fail(table, int(i),
             "name \"" + ConvertSjisToUtf8(name) + "\" is also the name of " +
                 std::to_string(it->second));
    }
    seen[name] = int(i);
  }
}

// Every defined row has a help text of its own (the panels show it).
void CheckHelpTexts(Checker& c, const std::string& table, const std::vector<LineText>& texts,
                    const std::vector<bool>& defined) {
  // Stops at the shorter of the text table and the mask.
  for (size_t i = 0; i < texts.size() && i < defined.size(); ++i) {
    if (!defined[i]) continue;
    const char* text = texts[i].Text;
    size_t len = strnlen(text, sizeof texts[i].Text);
    if (len == 0 || Empty(text, kDashes30)) c.Fail(table, int(i), "help text is empty");
  }
}

// Items: names, help texts, items with a fixed meaning, recipes, the shops' and
// treasure rolls' exclusions.
void CheckItems(Checker& c) {
  const MasterSet& s = c.s;
  CheckNames(c, "items", s.ItemNames, kDashes10, c.items);
  // Copies the mask and clears rows of type 0, so marker 499 needs a name but no help text.
  std::vector<bool> typed(c.items);
  for (int i = 1; i < kItemRows; ++i) typed[i] = c.items[i] && s.ItemDefinitions[i].Type > 0;
  CheckHelpTexts(c, "items", s.ItemHelpTexts, typed);

  // Items with a fixed meaning: {id, type (0 any equipment), art kind needed, art list}.
  struct ItemRule {
    // id is the item row; type is the required type, 0 for any; a nonzero use demands a consumable
    // with uses; arts lists the arts allowed, empty for any.
    int id;
    int type;
    int use;
    std::vector<int> arts;
  };
  // Consumables that share one art list must carry an art from it; for example items 10, 27, 37
  // and 108 all draw from the same nine arts.
  const ItemRule item_rules[] = {
      {10, 13, 1, {11, 15, 35, 102, 107, 137, 144, 152, 166}},
      {19, 13, 1, {17, 28}},
      {20, 13, 1, {16, 29}},
      {21, 13, 1, {27, 106, 162, 165, 167}},
      {27, 13, 1, {11, 15, 35, 102, 107, 137, 144, 152, 166}},
      {36, 13, 1, {27, 106, 162, 165, 167}},
      {37, 13, 1, {11, 15, 35, 102, 107, 137, 144, 152, 166}},
      {38, 13, 1, {17, 28, 103, 108}},
      {39, 13, 1, {16, 29, 104, 109, 161}},
      {107, 13, 1, {27, 106, 162, 165, 167}},
      {108, 13, 1, {11, 15, 35, 102, 107, 137, 144, 152, 166}},
      {109, 13, 1, {27, 106, 162, 165, 167}},
      {44, 13, 0, {}},
      {83, 13, 1, {163}},
      {227, 13, 1, {192}},
      {233, 13, 1, {233}},
      {47, 1, 0, {}},
      {82, 1, 0, {}},
      {91, 2, 0, {}},
      {101, 2, 0, {}},
      {94, 3, 0, {}},
      {95, 3, 0, {}},
      {98, 4, 0, {}},
      {99, 4, 0, {}},
      {57, 5, 0, {}},
      {58, 5, 0, {}},
      {87, 6, 0, {}},
      {88, 6, 0, {}},
      {62, 7, 0, {}},
      {63, 7, 0, {}},
      {71, 10, 0, {}},
      {50, 10, 0, {}},
      {67, 10, 0, {}},
      {75, 11, 0, {}},
      {54, 11, 0, {}},
      {52, 11, 0, {}},
      {104, 1, 0, {}},
      {105, 3, 0, {}},
  };
  for (const ItemRule& r : item_rules) {
    if (!c.Item(r.id)) {
      c.Fail("items", r.id, "must be defined");
      continue;
    }
    const ItemDefinition& d = s.ItemDefinitions[r.id];
    const ItemRecord& t = s.ItemTemplates[r.id];
    if (r.type && d.Type != r.type)
      c.Fail("items", r.id, "must be of type " + std::to_string(r.type));
    if (r.use && (d.Consumable != 1 || t.Uses < 1))
      c.Fail("items", r.id, "must be a consumable with uses");
    // Tests the template's art, not the definition's.
    if (!r.arts.empty() && std::find(r.arts.begin(), r.arts.end(), t.Art) == r.arts.end()) {
      c.Fail("items", r.id,
             "carries art " + std::to_string(t.Art) + ", not one the rules look for");
    }
  }
  // These consumables need a recipe, which means a nonzero first material.
  for (int id : {10, 19, 20, 21, 27, 107}) {
    if (c.Item(id) && s.ItemDefinitions[id].Materials[0] == 0)
      c.Fail("items", id, "must be craftable");
  }
  // The computer sells keys and stocks its divisions with a map-art consumable
  // it can craft from common materials.
  if (c.Item(44) && s.ItemDefinitions[44].Price <= 0) c.Fail("items", 44, "needs a price");
  // Counts craftable consumables of type 13 whose art is a defined kind-2 art other than 193 and
  // 212, with no required item and every material id within 0..9; one is enough.
  int mapArtSupplies = 0;
  for (int id = 1; id < kItemRows - 2; ++id) {
    const ItemDefinition& d = s.ItemDefinitions[id];
    int art = s.ItemTemplates[id].Art;
    if (!c.Item(id) || d.Type != 13 || d.Consumable <= 0 || d.Materials[0] == 0) continue;
    if (art == 193 || art == 212 || !c.Art(art) || s.ArtDefinitions[art].Kind != 2) continue;
    bool common = d.RequiredItem == 0;
    // Material 0 counts as common here, so a recipe of material 5 with two empty slots qualifies.
    for (int k = 0; k < 3; ++k) common = common && d.Materials[k] >= 0 && d.Materials[k] <= 9;
    mapArtSupplies += common;
  }
  if (mapArtSupplies == 0)
    c.Fail("items", 0, "no consumable of an art of kind 2 is craftable from common materials");
  if (c.Item(10) && (s.ItemDefinitions[10].Level != 0 || s.ItemDefinitions[10].Special != 0)) {
    c.Fail("items", 10, "must be level 0 and sold in shops");
  }
  for (int id : {104, 105}) {
    if (c.Item(id) && s.ItemDefinitions[id].OneOfAKind != 1)
      c.Fail("items", id, "must be one of a kind");
  }
  // Recipes: materials 1..22 with counts 1..99; a required item is an
  // ordinary defined item, never one of a kind.
  for (int id = 1; id < kItemRows - 2; ++id) {
    const ItemDefinition& d = s.ItemDefinitions[id];
    // A zero first material means the item has no recipe.
    if (d.Materials[0] == 0) continue;
    for (int k = 0; k < 3; ++k) {
      // Only slots 2 and 3 may be empty, and only with both id and count 0; slot 1 always needs an
      // id of 1..22 and a count of 1..99.
      bool none = d.Materials[k] == 0 && d.MaterialCounts[k] == 0 && k > 0;
      if (!none && (d.Materials[k] < 1 || d.Materials[k] > 22 || d.MaterialCounts[k] < 1 ||
                    d.MaterialCounts[k] > 99)) {
        c.Fail("items", id,
               "recipe material " + std::to_string(k + 1) + " needs an id 1..22 and a count 1..99");
      }
    }
    if (d.RequiredItem != 0) {
      if (!c.Item(d.RequiredItem))
        c.Fail("items", id, "required item " + std::to_string(d.RequiredItem) + " is not defined");
      else if (s.ItemDefinitions[d.RequiredItem].OneOfAKind)
        c.Fail("items", id, "required item must not be one of a kind");
    }
  }
  // The shops try these first; they must be shop items.
  for (int id : {39, 38, 37, 36, 20, 27, 19, 21, 10, 44}) {
    if (c.Item(id) && s.ItemDefinitions[id].Special != 0)
      c.Fail("items", id, "is tried first by the shops and needs special 0");
  }
  if (c.Item(137) && s.ItemDefinitions[137].Type == 4) c.Fail("items", 137, "must not be an axe");
  // These items, plus the 22 material rows 450..471 added below, need a nonzero special.
  std::vector<int> kept_out = {83,  224, 227, 232, 233, 244, 499, 11,
                               111, 112, 113, 114, 115, 116, 117};
  for (int m = 450; m <= 471; ++m) kept_out.push_back(m);
  for (int id : kept_out) {
    // These rows are read directly, without the defined test, so any of them with special 0 fails
    // whether defined or not.
    if (s.ItemDefinitions[id].Special == 0)
      c.Fail("items", id, "must be kept out of the shops (special)");
  }
  for (int id : {83, 227, 232, 244, 11, 111, 112, 113, 114, 115, 116, 117}) {
    if (!s.ItemDefinitions[id].NoTreasure)
      c.Fail("items", id, "must never come from a treasure roll");
  }
  // Items 11 and 111..117 must be weapon types 1..7, one of a kind, with the battle switch set and
  // a required level of at most 15.
  for (int id : {11, 111, 112, 113, 114, 115, 116, 117}) {
    const ItemDefinition& d = s.ItemDefinitions[id];
    if (d.Type < 1 || d.Type > 7 || !d.OneOfAKind || !d.BattleSwitch || d.RequiredLevel > 15) {
      c.Fail("items", id, "a sacred treasure is a one-of-a-kind slayer weapon for level 15");
    }
  }
  // Material m's item row is 449 + m: material 1 is row 450 and material 22 is row 471.
  for (int m = 1; m <= 22; ++m) {
    const ItemDefinition& d = s.ItemDefinitions[449 + m];
    if (d.Type != 13) c.Fail("items", 449 + m, "material items are of type 13");
  }
  // The marker is in the name mask but must stay out of Item(): it needs type 0, a template id of
  // 0 and no recipe.
  if (s.ItemDefinitions[499].Type != 0 || s.ItemTemplates[499].ItemId != 0 ||
      s.ItemDefinitions[499].Materials[0] != 0) {
    c.Fail("items", 499, "the treasure-request marker has type 0, no template and no materials");
  }
  for (int id = 1; id < kItemRows; ++id) {
    if (!c.Item(id)) continue;
    const ItemDefinition& d = s.ItemDefinitions[id];
    const ItemRecord& t = s.ItemTemplates[id];
    if (d.Art && !c.Art(d.Art))
      c.Fail("items", id, "art " + std::to_string(d.Art) + " is not defined");
    if (t.Skill && !c.Skill(t.Skill))
      c.Fail("items", id, "skill " + std::to_string(t.Skill) + " is not defined");
    if (d.Type >= 1 && d.Type <= 7 && (t.At <= 0 || t.Wt < 1))
      c.Fail("items", id, "a weapon needs At and Wt");
    // A weapon's item art replaces its type's basic attack; a plain weapon carries none.
    const int basic = d.Type == 8 || d.Type == 9 ? 1 : d.Type;
    if (d.Type >= 1 && d.Type <= 9 && t.Art != 0 && t.Art == basic) {
      c.Fail("items", id,
             "art " + std::to_string(t.Art) + " is the basic art of its type; leave it empty");
    }
    if ((d.Type == 10 || d.Type == 11) && (t.Df <= 0 || t.Wt < 1))
      c.Fail("items", id, "armour needs Df and Wt");
    if (d.Type == 13 && d.Consumable > 0 && !c.Art(t.Art))
      c.Fail("items", id, "a consumable needs an art");
    // Any item with a recipe must have a positive price.
    if (d.Materials[0] > 0 && d.Price <= 0) c.Fail("items", id, "a recipe needs a price");
  }
}

// Skills: names, help texts, the random draws' coverage and the arts they give.
void CheckSkills(Checker& c) {
  const MasterSet& s = c.s;
  CheckNames(c, "skills", s.SkillNames, kDashes10, c.skills);
  CheckHelpTexts(c, "skills", s.SkillHelpTexts, c.skills);

  // Skills 1..176 all defined (random draws); rank coverage of books and random items.
  for (int id = 1; id <= 176; ++id) {
    if (!c.Skill(id)) c.Fail("skills", id, "skills 1..176 must all be defined");
  }
  for (int tier = 1; tier <= 10; ++tier) {
    int books = 0, on_items = 0;
    for (int id = 1; id < kSkillRows; ++id) {
      const SkillDefinition& d = s.SkillDefinitions[id];
      if (!c.Skill(id)) continue;
      // books counts ordinary skills (category 0 or 2) of exactly this rank. on_items counts item
      // skills of rank 1 up to this rank, so it can only grow with the tier, and rank 1 alone must
      // already supply two.
      if (d.Worth == tier && (d.Category == 0 || d.Category == 2)) ++books;
      if (d.OnItems && d.Worth >= 1 && d.Worth <= tier) ++on_items;
    }
    if (books == 0)
      c.Fail("skills", 0, "no ordinary skill of rank " + std::to_string(tier) + " for skill books");
    if (on_items < 2)
      c.Fail("skills", 0, "fewer than two item skills up to rank " + std::to_string(tier));
  }
  // Runs over every row, defined or not, so an art id left in an unused row also fails.
  for (int id = 1; id < kSkillRows; ++id) {
    for (int a : s.SkillDefinitions[id].Arts) {
      if (a && !c.Art(a)) c.Fail("skills", id, "art " + std::to_string(a) + " is not defined");
    }
  }
}

// Arts: names, help texts, arts with a fixed meaning and the effect that shows each.
void CheckArts(Checker& c) {
  const MasterSet& s = c.s;
  CheckNames(c, "arts", s.ArtNames, kDashes10, c.arts);
  CheckHelpTexts(c, "arts", s.ArtHelpTexts, c.arts);

  // Arts with a fixed meaning: {ids, kind, side (-1 any), revives (-1 any)}.
  struct ArtRule {
    // ids lists the arts the rule covers and kind is the required kind; side is the required side
    // and revives says whether OnDowned must be set, with -1 meaning either for both.
    std::vector<int> ids;
    int kind;
    int side;
    int revives;
  };
  const ArtRule art_rules[] = {
      {{11, 15, 35, 102, 107, 137, 144, 152, 166}, 3, 1, 0},
      {{27, 106, 162, 165, 167, 173}, 3, 1, -1},
      {{16, 29, 104, 109, 161}, 3, 1, 1},
      {{17, 28, 103, 108}, 3, 1, 0},
      {{99, 105}, 2, 0, -1},
      {{10, 30, 111, 18, 31, 112, 19, 32, 113, 20, 33, 114, 21, 34, 115, 26, 40}, 2, 1, -1},
      {{22, 36, 116, 23, 37, 117, 24, 38, 118, 25, 39, 119}, 2, 0, -1},
      {{83, 84, 151, 155, 213, 214, 215}, 1, -1, -1},
      {{120, 121, 122, 123, 124, 156, 157, 158, 159, 160, 163, 192, 193, 212, 233}, 2, -1, -1},
      {{145, 146, 147, 171, 172}, 4, -1, -1},
      {{164}, 3, -1, 0},
  };
  for (const ArtRule& r : art_rules) {
    for (int id : r.ids) {
      if (!c.Art(id)) {
        c.Fail("arts", id, "must be defined");
        continue;
      }
      const ArtDefinition& d = s.ArtDefinitions[id];
      if (d.Kind != r.kind) c.Fail("arts", id, "must be of kind " + std::to_string(r.kind));
      if (r.side >= 0 && d.Side != r.side)
        c.Fail("arts", id, "must act on side " + std::to_string(r.side));
      // Compares truth values: any nonzero OnDowned counts as reviving.
      if (r.revives >= 0 && (d.OnDowned != 0) != (r.revives != 0))
        c.Fail("arts", id, "revives flag is wrong");
    }
  }
  // The battle's target choice skips back-row units an art cannot reach, so
  // support arts reach every row; revival works only on units it can name.
  for (const ArtRule& r : art_rules) {
    if (r.kind != 2 && r.kind != 3) continue;
    for (int id : r.ids) {
      // Usage 0 and 2 count as usable in battle, and 1 and 2 as usable outside it. Arts of usage 1
      // therefore never enter battle and skip the reach test, as does art 164.
      if (id == 164 || !c.Art(id) || s.ArtDefinitions[id].Usage == 1) continue;
      if (s.ArtDefinitions[id].Reach != 2)
        c.Fail("arts", id, "a support art used in battle needs reach 2");
    }
  }
  for (int id : {16, 29, 104, 109, 161}) {
    // Revival arts must use scope 0 or 2.
    int scope = s.ArtDefinitions[id].Scope;
    if (c.Art(id) && scope != 0 && scope != 2)
      c.Fail("arts", id, "a revival art needs target 0 or 2");
  }
  // Same cumulative rank count as for skills: at least two item arts of rank 1 up to each tier.
  for (int tier = 1; tier <= 10; ++tier) {
    int on_items = 0;
    for (int id = 1; id < kArtRows - 2; ++id) {
      const ArtDefinition& d = s.ArtDefinitions[id];
      if (c.Art(id) && d.OnItems == 1 && d.Rank >= 1 && d.Rank <= tier) ++on_items;
    }
    if (on_items < 2)
      c.Fail("arts", 0, "fewer than two item arts up to rank " + std::to_string(tier));
  }
  // Arts 1..7 must be the basic attacks of weapon types 1..7: kind 1, weapon kind equal to the id,
  // scope 0, level 1, rank 99, no AP cost, one hit, able to counter, and an effect set.
  for (int id = 1; id <= 7; ++id) {
    const ArtDefinition& d = s.ArtDefinitions[id];
    if (d.Kind != 1 || d.WeaponKind != id || d.Scope != 0 || d.Level != 1 || d.Rank != 99 ||
        d.ApCost != 0 || d.AlsoCounter != 1 || d.HitCount != 1 || d.EffectId == 0) {
      c.Fail("arts", id, "must be the basic attack of weapon type " + std::to_string(id));
    }
  }
  {
    const ArtDefinition& d = s.ArtDefinitions[14];
    // Art 14 is the bare-hand attack PlainHit falls back to: weapon kind 0 and effect 4.
    if (d.Kind != 1 || d.WeaponKind != 0 || d.Level != 1 || d.Rank != 99 || d.EffectId != 4) {
      c.Fail("arts", 14, "must be the bare-hand attack");
    }
    const ArtDefinition& g = s.ArtDefinitions[13];
    if (!c.Art(13) || (g.Usage != 0 && g.Usage != 2))
      c.Fail("arts", 13, "must be usable in battle");
  }
  for (int id : {120, 121, 122, 123, 124, 156, 157, 158, 159, 160, 193, 212}) {
    int t = s.ArtDefinitions[id].Usage;
    if (t != 1 && t != 2) c.Fail("arts", id, "a map art is used outside battle");
  }
  for (int id = 1; id < kArtRows; ++id) {
    if (!c.Art(id)) continue;
    const ArtDefinition& d = s.ArtDefinitions[id];
    // An effect with a known shape is checked against it, and ArtKindMismatch returns the reason
    // text or null. An effect without a shape must be one IsShownArtEffect lists.
    const ArtKindShape* shape = FindArtKindShape(d.EffectId);
    if (shape != nullptr) {
      if (const char* why = ArtKindMismatch(*shape, d))
        c.Fail("arts", id, "effect " + std::to_string(d.EffectId) + " cannot show it: " + why);
    } else if (!IsShownArtEffect(d.EffectId)) {
      c.Fail("arts", id,
             "effect " + std::to_string(d.EffectId) +
                 " is neither a weapon launcher nor the direct display");
    }
    if (d.Kind == 1 && d.WeaponKind > 0 && d.EffectId == 0)
      c.Fail("arts", id, "a weapon art needs a launcher");
    if (d.HitCount < 1 || d.HitCount > 30) c.Fail("arts", id, "hit count outside 1..30");
  }
  // Every art reaches play: a skill, an item, a monster or a shipped
  // character gives it, or a rule hands it out by its id.
  for (int id = 1; id < kArtRows; ++id) {
    // Only the emptiness of ArtSource's result is tested here.
    if (c.arts[id] && ArtSource(s, id).empty())
      c.Fail("arts", id,
             "no skill, item, monster or registry character gives it, and no rule hands it out");
  }
}

// Classes: names, help texts, the starting kits and every class in use.
void CheckClasses(Checker& c) {
  const MasterSet& s = c.s;
  CheckNames(c, "classes", s.ClassNames, kDashes10, c.classes);
  CheckHelpTexts(c, "classes", s.ClassHelpTexts, c.classes);

  // Starting kits: every item equippable by its class (grade, level 1, hands, one armour, one
  // shield).
  struct Kit {
    int cls;
    std::vector<int> items;
  };
  // A class may have several kits, each checked on its own; classes 1, 3 and 11 share the same
  // five.
  const Kit kits[] = {
      {1, {1, 2, 3}},        {1, {8, 2}},           {1, {4, 2}},       {1, {16, 2}},
      {1, {33, 2, 3}},       {3, {1, 2, 3}},        {3, {8, 2}},       {3, {4, 2}},
      {3, {16, 2}},          {3, {33, 2, 3}},       {11, {1, 2, 3}},   {11, {8, 2}},
      {11, {4, 2}},          {11, {16, 2}},         {11, {33, 2, 3}},  {2, {5, 6}},
      {4, {4, 2}},           {5, {1, 9, 13}},       {5, {16, 9}},      {5, {33, 9, 13}},
      {5, {8, 9}},           {6, {5, 7}},           {7, {34, 6}},      {8, {104, 9, 13}},
      {8, {47, 9, 13}},      {9, {105, 9, 14}},     {9, {95, 9, 14}},  {10, {34, 17, 35}},
      {12, {100, 102, 103}}, {13, {118, 102, 103}}, {14, {5, 6, 14}},  {15, {1, 6, 106}},
      {15, {34, 6, 106}},    {15, {16, 6, 106}},    {15, {8, 6, 106}}, {15, {33, 6, 106}},
      {16, {33, 9, 13}},
  };
  for (const Kit& k : kits) {
    if (!c.Class(k.cls)) {
      c.Fail("classes", k.cls, "must be defined (starting kit)");
      continue;
    }
    const ClassDefinition& cd = s.ClassDefinitions[k.cls];
    int hands = 0, armour = 0, shields = 0;
    for (int id : k.items) {
      if (!c.Item(id)) {
        c.Fail("items", id, "starting-kit item must be defined");
        continue;
      }
      const ItemDefinition& d = s.ItemDefinitions[id];
      // The class's aptitude is its grade for weapon types 1..7, its armour grade for types 10 and
      // 11, and otherwise 3. An item of higher grade fails, such as grade 3 against aptitude 2.
      int apt = d.Type >= 1 && d.Type <= 7       ? cd.WeaponGrades[d.Type - 1]
                : (d.Type == 10 || d.Type == 11) ? cd.ArmourGrade
                                                 : 3;
      // Item 47 in class 8's kit and item 95 in class 9's kit are exempt from the level-1 rule but
      // not from the grade rule.
      bool is_kit_start = !(k.cls == 8 && id == 47) && !(k.cls == 9 && id == 95);
      if (d.Grade > apt)
        c.Fail("items", id, "grade too high for the kit of class " + std::to_string(k.cls));
      if (is_kit_start && d.RequiredLevel != 1)
        c.Fail("items", id, "a starting-kit item needs level 1");
      hands += d.Hands;
      armour += d.Type == 10;
      shields += d.Type == 11;
    }
    // A kit may use at most two hands and one item each of type 10 and type 11.
    if (hands > 2 || armour > 1 || shields > 1) {
      c.Fail("classes", k.cls, "a starting kit holds too many hands, armour or shields");
    }
  }

  // Classes in use.
  std::set<int> used_classes;
  // Classes 1..18 and the listed higher ids are always in use. The classes of templates and the
  // start classes of the registry are added, and the set drops duplicates.
  for (int id = 1; id <= 18; ++id) used_classes.insert(id);
  for (int id : {109, 111, 112, 113, 117, 120, 122, 125}) used_classes.insert(id);
  for (int id = 1; id < kCommonTemplateRows; ++id)
    if (c.Template(id)) used_classes.insert(s.CommonTemplates[id].Class);
  for (int id = 1; id < 200; ++id)
    if (c.registry[id]) used_classes.insert(s.RegistryProfiles[id].StartClass);
  for (int id : used_classes) {
    if (!c.Class(id)) {
      c.Fail("classes", id, "a class in use must be defined");
      continue;
    }
    const ClassDefinition& d = s.ClassDefinitions[id];
    for (int m : d.StatMultipliers)
      if (m <= 0) c.Fail("classes", id, "multipliers must be above 0");
    if (d.DefaultFaces[0] < 1 || d.DefaultFaces[1] < 1)
      c.Fail("classes", id, "needs default faces");
    // TypeFitsRow reads this first group as the family, so classes 1..16 are each their own
    // family.
    if (id <= 16 && d.ExclusiveGroups[0] != id)
      c.Fail("classes", id, "classes 1..16 are their own group");
    if (d.ExclusiveGroups[0] == 9 && id != 9 && id != 117)
      c.Fail("classes", id, "group 9 is for women-only classes");
    for (int sk : d.ClassSkills)
      if (sk && !c.Skill(sk))
        c.Fail("classes", id, "skill " + std::to_string(sk) + " is not defined");
    // For ids of 100 and above, the first class skill must be a defined skill, not merely zero.
    if (id >= 100 && !c.Skill(d.ClassSkills[0]))
      c.Fail("classes", id, "a monster class names its title by its first skill");
  }
}

// Templates: names, help texts of the commons, the bands, garrisons, monsters
// and their faces.
void CheckTemplates(Checker& c) {
  const MasterSet& s = c.s;
  CheckNames(c, "templates", s.CommonTemplateNames, kDashes8, c.templates);
  // Help texts are required only of commons, the rows below the first monster template.
  std::vector<bool> commons(c.templates);
  for (int i = kFirstMonsterTemplate; i < kCommonTemplateRows; ++i) commons[i] = false;
  CheckHelpTexts(c, "templates", s.CommonTemplateHelpTexts, commons);

  // Required types: 126, 127, ids 1..110 for bands 0..10, and monsters 500..579.
  std::vector<int> need_templates = {126, 127};
  for (int b = 0; b <= 10; ++b)
    for (int k = 1; k <= 10; ++k) need_templates.push_back(10 * b + k);
  for (int id = 500; id <= 579; ++id) need_templates.push_back(id);
  for (int id : need_templates) {
    if (!c.Template(id)) {
      c.Fail("templates", id, "must hold a type");
      continue;
    }
    const CommonTemplate& t = s.CommonTemplates[id];
    if (!c.Class(t.Class)) c.Fail("templates", id, "class is not defined");
    // Rows 300..499 are held to neither organisable rule.
    if (id >= 500 && t.NotOrganisable != 1)
      c.Fail("templates", id, "monsters are never organisable");
    if (id < 300 && t.NotOrganisable != 0) c.Fail("templates", id, "commons are organisable");
    for (int u : t.Upgrades)
      if (u && !c.Template(u))
        c.Fail("templates", id, "upgrade " + std::to_string(u) + " is not a type");
    for (int e : t.Equipment)
      if (e && !c.Item(e)) c.Fail("templates", id, "item " + std::to_string(e) + " is not defined");
    if (t.RequiredStat < 0 || t.RequiredStat > 599)
      c.Fail("templates", id, "required stat is not 0..599");
    if (t.RequiredSkill != 0 && !c.Skill(t.RequiredSkill)) {
      c.Fail("templates", id,
             "required skill " + std::to_string(t.RequiredSkill) + " is not defined");
    }
    // Monster values 0 and 2 hold loot item ids, where 0 means none.
    for (int k : {0, 2}) {
      if (t.MonsterValues[k] && !c.Item(t.MonsterValues[k]))
        c.Fail("templates", id, "loot item is not defined");
    }
    for (int sk : t.Skills)
      if (sk && !c.Skill(sk))
        c.Fail("templates", id, "skill " + std::to_string(sk) + " is not defined");
    // Tendencies 50, 30, 20 pass; 50, 30, 30 fail.
    int sum = t.Tendencies[0] + t.Tendencies[1] + t.Tendencies[2];
    if (sum != 100) c.Fail("templates", id, "tendencies must add up to 100");
  }

  // The band and damage checks run after the per-template checks and skip undefined templates on
  // their own.
  CheckClassBands(c);
  CheckDamageBands(c);
  for (int id = 1; id < kCommonTemplateRows; ++id) {
    if (!c.templates[id]) continue;
    const CharacterFacePalette& pal = s.CommonTemplateFacePalettes[id];
    // The first kFaceDrawnEntries palette entries must be on and not pure black; the break files
    // at most one face message per template.
    for (int e = 0; e < kFaceDrawnEntries; ++e) {
      const FacePaletteEntry& x = pal.Entries[e];
      if (x.On != 1 || x.Red + x.Green + x.Blue == 0) {
        c.Fail("templates", id, "face colour " + std::to_string(e) + " must be set");
        break;
      }
    }
  }
}

// Registry: names, all 199 shipped characters, the story's people among them.
void CheckRegistry(Checker& c) {
  const MasterSet& s = c.s;
  CheckNames(c, "registry", s.RegistryNames, kDashes8, c.registry);
  // Rows from 200 on must keep personal id 0.
  for (int i = 200; i < kRegistryRows; ++i) {
    if (s.RegistryProfiles[i].PersonalId != 0)
      c.Fail("registry", i, "entries 200..301 must stay empty");
  }
  // Each row 1..199 must carry its own id, so in a passing set all of those rows are marked
  // defined.
  for (int id = 1; id < 200; ++id) {
    if (s.RegistryProfiles[id].PersonalId != id)
      c.Fail("registry", id, "shipped entries 1..199 keep their own personal id");
  }
  // The story's sovereigns, companions and rivals.
  for (int id : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                 39, 40, 41, 43, 44, 45, 46, 47, 49, 50, 52, 53, 54, 55, 56, 59, 65}) {
    const CharacterProfile& p = s.RegistryProfiles[id];
    // Nature 0 marks a human, and speech types run from 0 to 11.
    if (p.Nature != 0 || p.StartLevel < 1 || p.SpeechType > 11)
      c.Fail("registry", id, "a person of the story must be human with a speech type");
  }
  if (s.RegistryProfiles[6].Gender != 1) c.Fail("registry", 6, "is offered a women-only class");
  // People are drawn from the person sheets, never from a monster family's.
  for (int id = 1; id < 200; ++id) {
    const CharacterProfile& p = s.RegistryProfiles[id];
    // FaceNumber is 1-based. A nonempty family name for its sheet means a monster family's sheet,
    // which a human may not use.
    if (p.PersonalId != 0 && p.Nature == 0 && p.FaceNumber > 0 &&
        !datagen::FaceSheetFamily(p.FaceNumber - 1).empty())
      c.Fail("registry", id, "column face: a person drawn on the monster sheet of a family");
  }
  for (int id = 1; id < 200; ++id) {
    if (!c.registry[id]) continue;
    const CharacterFacePalette& pal = s.RegistryFacePalettes[id];
    for (int e = 0; e < kFaceDrawnEntries; ++e) {
      const FacePaletteEntry& x = pal.Entries[e];
      if (x.On != 1 || x.Red + x.Green + x.Blue == 0) {
        c.Fail("registry", id, "face colour " + std::to_string(e) + " must be set");
        break;
      }
    }
    const CharacterLineSet& lines = s.RegistryLineSets[id];
    for (int k = 0; k <= 22; ++k) {
      std::string text(lines.Lines[k].Text,
                       strnlen(lines.Lines[k].Text, sizeof lines.Lines[k].Text));
      if (text.size() >= sizeof lines.Lines[k].Text || text.empty() || text == kDashes30 ||
          !IsSpeechSjis(text)) {
        c.Fail("registry", id,
               "line " + std::to_string(k) + " must be a full-width line of at most 63 bytes");
      }
      int flag = s.RegistryLineFlagSets[id].Flags[k];
      if (flag != 0 && flag != 1) c.Fail("registry", id, "line flags are 0 or 1");
    }
    // Only the first four equipment slots may hold an item.
    for (int slot = 4; slot < kCharacterEquipmentSlots; ++slot) {
      if (s.RegistryEquipmentSets[id].Slots[slot].ItemId != 0)
        c.Fail("registry", id, "equipment slots 4..9 stay empty");
    }
  }
  for (int id : {57, 58}) {
    if (s.RegistryProfiles[id].PersonalId != id)
      c.Fail("registry", id, "the demon king keeps his personal id");
  }
  // These rows must exist and have a nonzero nature.
  for (int id : {57, 58, 61, 62, 63, 64, 66, 67, 68, 71}) {
    if (s.RegistryProfiles[id].PersonalId == 0 || s.RegistryProfiles[id].Nature == 0) {
      c.Fail("registry", id, "must exist with a nature other than 0");
    }
  }
  for (int id = 1; id < 200; ++id) {
    if (!c.registry[id]) continue;
    for (int sk : s.RegistryProfiles[id].EquippedSkills) {
      if (sk && !c.Skill(sk))
        c.Fail("registry", id, "skill " + std::to_string(sk) + " is not defined");
    }
  }
}

// Poses: the image and weapon frame of each group's patterns.
void CheckPoses(Checker& c) {
  const MasterSet& s = c.s;
  // Groups 0..4 each hold kPosesPerGroup patterns stored one after another. Word 0 must be 0..9
  // and word 7 must be 0, and pose 7 of each group needs word 0 equal to 8. Failures are filed
  // under the pose index, with the group named in the text.
  for (int g = 0; g <= 4; ++g) {
    for (int p = 0; p < kPosesPerGroup; ++p) {
      const int32_t* w = s.PosePatterns[g * kPosesPerGroup + p].Words;
      if (w[0] < 0 || w[0] > 9 || w[7] != 0 || (p == 7 && w[0] != 8)) {
        c.Fail("poses", p, "group " + std::to_string(g) + ": bad image or weapon frame");
      }
    }
  }
}

// Rooms: the exits of each pattern and a plain floor for chests.
void CheckRooms(Checker& c) {
  const MasterSet& s = c.s;
  // Patterns 1..150 are 7x7 tile grids indexed y*7+x; word 3 of a tile is its floor graphic, and 0
  // means rock.
  for (int code = 1; code <= 150; ++code) {
    const RoomPattern& r = s.RoomPatterns[code];
    auto floor = [&](int x, int y) { return r.Tiles[y * 7 + x].Words[3] != 0; };
    // Code 10 would fall in the first exit group, but it is checked as solid rock instead.
    if (code == 10) {
      for (int t = 0; t < 49; ++t)
        if (r.Tiles[t].Words[3] != 0) c.Fail("rooms", code, "pattern 10 is all rock");
      continue;
    }
    // The exit cells are the middles of the edges: up (3,0), down (3,6), left (0,3), right (6,3).
    const int ex[4][2] = {{3, 0}, {3, 6}, {0, 3}, {6, 3}};
    static const char* kGroups[15] = {"udlr", "dlr", "udl", "ulr", "udr", "ud", "lr", "ul",
                                      "ur",   "dl",  "dr",  "u",   "d",   "l",  "r"};
    // Each run of ten codes shares one exit set. Code 23 gives (23-1)/10 = 2, which is "udl", so
    // right at (6,3) must be rock and the other three exits floor.
    const char* open = kGroups[(code - 1) / 10];
    for (int e = 0; e < 4; ++e) {
      bool want = std::strchr(open, "udlr"[e]) != nullptr;
      if (floor(ex[e][0], ex[e][1]) != want)
        c.Fail("rooms", code, std::string("exit ") + "udlr"[e] + " is drawn wrong");
    }
    bool plain = false;
    for (int t = 0; t < 49; ++t) {
      int g = r.Tiles[t].Words[3];
      // A chest needs at least one tile of graphic 1 or 41.
      plain |= g == 1 || g == 41;
      // Nonzero graphics must lie in 1..41 and must not be 32.
      if (g != 0 && (g < 1 || g > 41 || g == 32))
        c.Fail("rooms", code, "floor graphic outside 1..31, 33..41");
    }
    if (!plain) c.Fail("rooms", code, "needs a plain floor tile for chests");
  }
}

}  // namespace

// CheckArts asks this only for effects that have no kind shape; it is true only for the listed
// ids.
bool IsShownArtEffect(int effect) {
  // The weapon launchers of the effect kit, the follow-ups that hand an
  // action to the weapon's own attack (166, 186) and the direct display,
  // before their kinds have a shape; kinds with a shape are checked by it.
  static const std::set<int> kShown = {4,  30, 31, 33, 34, 36, 37, 38, 40,  41,  42,
                                       44, 45, 46, 48, 49, 50, 53, 54, 56,  57,  58,
                                       59, 60, 61, 62, 63, 64, 66, 67, 100, 166, 186};
  return kShown.count(effect) != 0;
}

// The Checker constructor builds every mask before any check runs, so the order of calls only sets
// the order of messages. An empty result means every rule held.
std::vector<std::string> CheckMasterSet(const MasterSet& s) {
  Checker c{s};
  CheckItems(c);
  CheckSkills(c);
  CheckArts(c);
  CheckClasses(c);
  CheckTemplates(c);
  CheckRegistry(c);
  CheckPoses(c);
  CheckRooms(c);
  return c.errors;
}
