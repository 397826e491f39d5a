/*
 * Builds the game's master data tables from TSV content files and hands them out as raw binary
 * files. BuildMasterSet sizes and zeroes every table, fills all text rows with dash placeholders,
 * and then runs the builders in a fixed order, because later builders read what earlier ones
 * wrote. Items come before the class-based templates and the registry, classes come before
 * templates and registry, and both come before the battle AI pass. Each builder checks ranges and
 * cross-references through ContentRow::Fail and records where every id came from in
 * MasterSet::Origin, which Where reports. MasterSetFiles then pairs each table's bytes with its
 * output path.
 */
#include "tools/datagen/master_content.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/datagen/content_table.h"
#include "tools/datagen/master_people.h"

namespace {

// Sizes the vector to n value-initialised elements, then clears every byte, padding included.
// MasterSetFiles writes the vector's memory out whole, so no stray bytes may remain.
template <typename T>
void Zero(std::vector<T>& v, size_t n) {
  v.assign(n, T{});
  for (auto& x : v) std::memset(&x, 0, sizeof x);
}

// Copies a string into a fixed char field, cutting it at N-1 bytes and zero-filling the rest, so
// the field always ends in a NUL byte. For example, a 40-byte string in a 32-byte field keeps its
// first 31 bytes.
template <size_t N>
void Put(char (&field)[N], const std::string& sjis) {
  std::memset(field, 0, N);
  std::memcpy(field, sjis.data(), std::min(sjis.size(), N - 1));
}

// Puts the same placeholder text into the Text field of every element. Rows that content defines
// later overwrite it.
template <typename T>
void FillText(std::vector<T>& v, const char* text) {
  for (auto& x : v) Put(x.Text, text);
}

// The id column of a table, checked against the table's id range.
int RowId(const ContentRow& r, int lo, int hi, std::map<int, std::string>& seen) {
  // A repeated id fails and names the row that first used it. Otherwise the row's location is
  // stored in seen under the id, and other passes that share the same map check against it.
  int id = r.IntIn("id", lo, hi, -1);
  auto it = seen.find(id);
  if (it != seen.end()) r.Fail("id " + std::to_string(id) + " is already defined at " + it->second);
  seen[id] = r.Where();
  return id;
}

// Copies the comma list of a column into out, failing if there are more than n values or any value
// lies outside lo..hi. Slots past the given values keep what they held, which after Zero is 0. For
// example, "3,7" into a 5-slot array fills out[0] and out[1] only.
void List(const ContentRow& r, const char* column, int* out, size_t n, int lo, int hi) {
  std::vector<int> v = r.Ints(column);
  if (v.size() > n)
    r.Fail(std::string("column ") + column + ": more than " + std::to_string(n) + " values");
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] < lo || v[i] > hi) {
      r.Fail(std::string("column ") + column + ": " + std::to_string(v[i]) + " is outside " +
             std::to_string(lo) + ".." + std::to_string(hi));
    }
    out[i] = v[i];
  }
}

// Parses a comma-separated list of decimals that must hold exactly n numbers. An empty or partly
// numeric piece such as "1.5x" fails, and so does an empty cell, because it yields zero values.
std::vector<double> Reals(const ContentRow& r, const char* column, size_t n) {
  std::vector<double> out;
  std::stringstream ss(r.Str(column));
  std::string part;
  while (std::getline(ss, part, ',')) {
    char* end = nullptr;
    double v = std::strtod(part.c_str(), &end);
    if (part.empty() || *end != '\0')
      r.Fail(std::string("column ") + column + ": bad number \"" + part + "\"");
    out.push_back(v);
  }
  if (out.size() != n)
    r.Fail(std::string("column ") + column + ": needs " + std::to_string(n) + " values");
  return out;
}

// Byte limits passed to Sjis for one-line names (kNameBytes) and for help and speech lines
// (kLineBytes).
constexpr int kNameBytes = 31;
constexpr int kLineBytes = 63;

// ------------------------------------------------------------------ items

void SetBonus(ItemRecord& t, const int b[8]) {
  // The order matches the bonus column and the profile stat order: Hp, Ap, Str, Vit, Dex, Agi,
  // Mag, Com.
  t.Hp = b[0];
  t.Ap = b[1];
  t.Str = b[2];
  t.Vit = b[3];
  t.Dex = b[4];
  t.Agi = b[5];
  t.Mag = b[6];
  t.Com = b[7];
}

// Setting ItemId to the row's own id is what BuildRegistry later checks to tell a defined item
// from an empty row.
void DefineItem(MasterSet& s, int id, const std::string& name, const std::string& help) {
  Put(s.ItemNames[id].Text, name);
  Put(s.ItemHelpTexts[id].Text, help);
  s.ItemTemplates[id].ItemId = id;
}

// The picture kind an item of the type shows; kind given by the caller wins.
std::string PictureKind(const ItemDefinition& d, const std::string& kind) {
  // Indexed by item type. Types 8 and 9 have no picture kind, and any type outside 0..13 also gets
  // the empty kind.
  static const char* const kByType[14] = {"",       "sword",  "greatsword", "spear", "axe",
                                          "bow",    "gun",    "staff",      "",      "",
                                          "armour", "shield", "ring",       "potion"};
  if (!kind.empty()) return kind;
  return d.Type >= 0 && d.Type <= 13 ? kByType[d.Type] : "";
}

// Sundries by name: books, scrolls, bombs, titles; the rest are potions.
std::string SundryKind(const std::string& name) {
  // Compares trailing bytes of the UTF-8 name. The checks run in order, so the first matching
  // suffix decides the kind.
  auto ends = [&](const std::string& tail) {
    return name.size() >= tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (ends("書")) return "book";
  if (ends("巻物")) return "scroll";
  if (ends("爆弾")) return "bomb";
  if (name == "称号" || ends("心臓") || ends("聖杯")) return "gem";
  return "potion";
}

// Icon of the kind's run in item_pictures.tsv, one step further per level
// (the run's last picture for the levels beyond it); 0 for no kind.
int PictureIcon(const std::string& kind, int level) {
  // The table is loaded once, on the first call, and kept for the rest of the run. Only the first
  // row whose kind matches is used. For example, with first 10 and last 14, level 2 gives 12,
  // level 7 gives 14 and level -1 gives 10.
  static ContentTable table = LoadContent("item_pictures.tsv");
  for (const ContentRow& r : table.Rows()) {
    if (r.Str("kind") != kind) continue;
    const int first = r.IntIn("first", 1, 249), last = r.IntIn("last", first, 249);
    return first + std::min(std::max(level, 0), last - first);
  }
  return 0;
}

// Fills in derived values that a row left at 0. Every item pass calls it after setting Type and
// Level.
void FinishItem(MasterSet& s, int id, const std::string& kind = "") {
  ItemDefinition& d = s.ItemDefinitions[id];
  ItemRecord& t = s.ItemTemplates[id];
  // A required level of 0 is derived from the item level as 2*level-1, at least 1. For example,
  // level 3 gives 5, and level 0 gives 1.
  if (d.RequiredLevel == 0) d.RequiredLevel = std::max(1, d.Level * 2 - 1);
  // An icon given in the content is kept. Type 0 items never get an icon.
  if (d.Icon == 0 && d.Type > 0) d.Icon = PictureIcon(PictureKind(d, kind), d.Level);
  // Types 8 and 9 are rejected when items are read, so in practice this covers weapons 1..7 and
  // types 10..11.
  if (d.Type >= 1 && d.Type <= 11) t.GrowthCount = 20;
}

// Runs four passes that share the items map in Origin: single items, family-by-tier equipment,
// materials, and then weapon effects. The effects pass refers back to ids recorded by the first
// three.
void BuildItems(MasterSet& s) {
  std::map<int, std::string>& seen = s.Origin["items"];
  ContentTable table1 = LoadContent("items.tsv");
  for (const ContentRow& r : table1.Rows()) {
    int id = RowId(r, 1, 499, seen);
    DefineItem(s, id, r.Sjis("name", kNameBytes), r.Sjis("help", kLineBytes));
    ItemDefinition& d = s.ItemDefinitions[id];
    ItemRecord& t = s.ItemTemplates[id];
    d.Type = r.IntIn("type", 0, 13);
    // Types 8 and 9 are refused here even though the column range allows them.
    if (d.Type == 8 || d.Type == 9) r.Fail("column type: 8 and 9 are not item types");
    d.Level = r.IntIn("level", 0, 10);
    d.Grade = r.IntIn("grade", 0, 3);
    d.Hands = r.IntIn("hands", 0, 2);
    d.Art = r.IntIn("art", 0, 349);
    d.Price = r.IntIn("price", 0, 1000000);
    List(r, "tech", d.RequiredTechLevels, 5, 0, 99);
    List(r, "mats", d.Materials, 3, 1, 22);
    List(r, "counts", d.MaterialCounts, 3, 1, 99);
    // The two lists must pair up one to one, so each material has exactly one count.
    if (r.Ints("mats").size() != r.Ints("counts").size())
      r.Fail("columns mats and counts differ in length");
    d.RequiredItem = r.IntIn("reqitem", 0, 499);
    // Materials[0] stays 0 only when the mats column is empty, so a required item is allowed only
    // on a row that also lists materials.
    if (d.RequiredItem > 0 && d.Materials[0] == 0)
      r.Fail("column reqitem: only a recipe uses up an item");
    d.Special = r.IntIn("special", 0, 9);
    if (d.Special == 5) r.Fail("column special: 5 is read by the class change; use 2");
    d.OneOfAKind = r.IntIn("unique", 0, 1);
    d.NoTreasure = r.IntIn("notreasure", 0, 1);
    d.BattleSwitch = r.IntIn("slayer", 0, 1);
    d.WeaponSprite = r.IntIn("aura", 0, 20);
    d.DamageKind = r.IntIn("align", 0, 2);
    // This replaces the level derived by FinishItem only when the column is non-zero.
    d.RequiredLevel = r.IntIn("reqlv", 0, 20);
    d.Consumable = r.IntIn("use", 0, 9);
    t.At = r.IntIn("at", 0, 999);
    t.Df = r.IntIn("df", 0, 999);
    t.Wt = r.IntIn("wt", 0, 99);
    t.Art = d.Art;
    t.Skill = r.IntIn("skill", 0, 249);
    t.Uses = r.IntIn("uses", 0, 99);
    if (d.Consumable > 0 && t.Uses == 0) r.Fail("column uses: a usable item needs uses");
    t.MD = r.IntIn("md", 0, 20);
    t.SD = r.IntIn("sd", 0, 20);
    int bonus[8] = {};
    List(r, "bonus", bonus, 8, -99, 99);
    SetBonus(t, bonus);
    // DefineItem set ItemId to 499; clearing it here makes BuildRegistry treat 499 as undefined as
    // well as out of range.
    if (id == 499) t.ItemId = 0;  // the treasure-request marker has no template
    // Only sundries, which are type 13, pick a picture kind by name. Every other type takes it
    // from its type in PictureKind.
    FinishItem(s, id, d.Type == 13 ? SundryKind(r.Str("name")) : "");
  }

  // Equipment families x material tiers.
  ContentTable tiers = LoadContent("item_tiers.tsv");
  // Tier values 0..9 are added to a family's first id, so exactly ten tier rows give ten
  // consecutive ids. With first_id capped at 490, the highest id is 499.
  if (tiers.Rows().size() != 10) throw ContentError(tiers.Name() + ":0: needs exactly ten tiers");
  ContentTable table2 = LoadContent("item_families.tsv");
  for (const ContentRow& f : table2.Rows()) {
    int first = f.IntIn("first_id", 1, 490);
    std::string prefix = f.Str("prefix");
    // The prefix names a column of the tier table, and that column holds the tier's word for the
    // material, which is joined with the family noun to make the item name.
    if (tiers.ColumnIndex(prefix.c_str()) < 0)
      f.Fail("column prefix: no tier column \"" + prefix + "\"");
    int base_bonus[8] = {};
    List(f, "bonus", base_bonus, 8, -99, 99);
    for (const ContentRow& tr : tiers.Rows()) {
      int tier = tr.IntIn("tier", 0, 9);
      int id = first + tier;
      auto it = seen.find(id);
      // Checked against every id already in the items map, so a family may not overlap single
      // items or another family. Two tier rows with the same tier value also collide here.
      if (it != seen.end())
        f.Fail("id " + std::to_string(id) + " is already defined at " + it->second);
      seen[id] = f.Where();
      std::string name = tr.Str(prefix.c_str()) + "の" + f.Str("noun");
      std::string sjis;
      // Unlike single items, the derived name must also be full width and fit the name limit after
      // conversion.
      if (!ConvertUtf8ToSjis(name, &sjis) || !IsFullWidthSjis(sjis) || sjis.size() > kNameBytes) {
        f.Fail("derived name \"" + name + "\" is not a valid name");
      }
      DefineItem(s, id, sjis, f.Sjis("help", kLineBytes));
      ItemDefinition& d = s.ItemDefinitions[id];
      ItemRecord& t = s.ItemTemplates[id];
      int power = tr.IntIn("power", 1, 1000);
      d.Type = f.IntIn("type", 1, 12);
      d.Hands = f.IntIn("hands", 0, 2);
      d.Level = tr.IntIn("level", 0, 10);
      d.Grade = tr.IntIn("grade", 0, 3);
      d.Art = f.IntIn("art", 0, 349);
      // The tier price is scaled by the family's cost percent. For example, a price of 500 with a
      // cost of 150 gives 750.
      d.Price = tr.IntIn("price", 1, 1000000) * f.IntIn("cost", 1, 1000) / 100;
      int field = f.IntIn("field", 1, 5);
      d.RequiredTechLevels[field - 1] = tr.IntIn("tech", 0, 99);
      d.Materials[0] = f.IntIn("mat", 1, 22);
      // The family material is always needed, one more for every two tiers: tier 5 needs 1+5/2 =
      // 3.
      d.MaterialCounts[0] = 1 + tier / 2;
      int extra = tr.IntIn("mat", 1, 22);
      // A second material is added only when the tier's material differs from the family's own,
      // and its count grows every three tiers: tier 5 needs 1+5/3 = 2.
      if (extra != d.Materials[0]) {
        d.Materials[1] = extra;
        d.MaterialCounts[1] = 1 + tier / 3;
      }
      // Boosts use the material of the family's make: metal 0, cloth 2, wood 3.
      d.ModMaterialKind = prefix == "wood" ? 3 : prefix == "cloth" ? 2 : 0;
      d.WeaponSprite = 0;
      // Attack and defence scale by the tier's power percent. For example, at 40 with power 150
      // gives 60.
      t.At = f.IntIn("at", 0, 999) * power / 100;
      t.Df = f.IntIn("df", 0, 999) * power / 100;
      // Weight rises 8% per tier. A family with a non-zero weight never drops to 0: wt 1 at tier 0
      // stays 1, and wt 5 at tier 9 gives 5*172/100 = 8.
      t.Wt = std::max(f.Int("wt") > 0 ? 1 : 0, f.IntIn("wt", 0, 99) * (100 + tier * 8) / 100);
      t.Art = d.Art;
      // MD and SD are capped at 20 after scaling, the same bound the single-item columns use.
      t.MD = std::min(20, f.IntIn("md", 0, 20) * power / 100);
      t.SD = std::min(20, f.IntIn("sd", 0, 20) * power / 100);
      int bonus[8];
      // Integer division truncates toward zero, so a negative bonus of -3 at power 150 becomes -4,
      // not -5.
      for (int k = 0; k < 8; ++k) bonus[k] = base_bonus[k] * power / 100;
      SetBonus(t, bonus);
      // Cloth wear shows as robes, necklaces as amulets.
      std::string kind;
      if (d.Type == 10 && prefix == "cloth") kind = "robe";
      if (d.Type == 12 && f.Str("noun") == "首飾り") kind = "amulet";
      FinishItem(s, id, kind);
    }
  }

  // Materials as items 450..471.
  std::map<int, std::string> mats;
  ContentTable table3 = LoadContent("materials.tsv");
  for (const ContentRow& r : table3.Rows()) {
    // Material numbers 1..22 map onto item ids 450..471. Repeats are caught within this table
    // through the local mats map.
    int m = r.IntIn("material", 1, 22);
    if (mats.count(m))
      r.Fail("material " + std::to_string(m) + " is already defined at " + mats[m]);
    mats[m] = r.Where();
    int id = 449 + m;
    // Recording the material's id lets the effects pass accept it as defined.
    seen[id] = r.Where();
    DefineItem(s, id, r.Sjis("name", kNameBytes), r.Sjis("help", kLineBytes));
    ItemDefinition& d = s.ItemDefinitions[id];
    d.Type = 13;
    d.Special = 2;
    d.Level = r.IntIn("level", 0, 10);
    d.Price = r.IntIn("price", 1, 100000);
    FinishItem(s, id, "ore");
  }

  // Added effects of weapons: kind, chance, value of the template.
  ContentTable table4 = LoadContent("item_effects.tsv");
  std::map<int, std::string> effects;
  for (const ContentRow& r : table4.Rows()) {
    // Each effect row targets an item that one of the earlier passes defined. An item takes at
    // most one effect, and only weapon types 1..7 qualify.
    int id = r.IntIn("id", 1, 498);
    if (seen.count(id) == 0) r.Fail("item " + std::to_string(id) + " is not defined");
    if (effects.count(id))
      r.Fail("item " + std::to_string(id) + " already has an effect at " + effects[id]);
    effects[id] = r.Where();
    int type = s.ItemDefinitions[id].Type;
    if (type < 1 || type > 7) r.Fail("item " + std::to_string(id) + " is no weapon");
    int ex[3] = {};
    List(r, "ex", ex, 3, 0, 999);
    int kind = ex[0];
    // Kinds 3, 8 and 10 are refused even though they lie inside 1..17.
    if (kind < 1 || kind > 17 || kind == 3 || kind == 8 || kind == 10)
      r.Fail("column ex: no named condition kind");
    if (ex[2] < 1) r.Fail("column ex: the value must be 1 or more");
    ItemRecord& t = s.ItemTemplates[id];
    t.ExKind = kind;
    t.ExHit = ex[1];
    t.ExAmount = ex[2];
  }
}

// ----------------------------------------------------------------- skills

void BuildSkills(MasterSet& s) {
  // Every skill row gets Kind 0. The definitions that items and classes refer to by id come only
  // from this table.
  std::map<int, std::string>& seen = s.Origin["skills"];
  ContentTable table4 = LoadContent("skills.tsv");
  for (const ContentRow& r : table4.Rows()) {
    int id = RowId(r, 1, 249, seen);
    Put(s.SkillNames[id].Text, r.Sjis("name", kNameBytes));
    Put(s.SkillHelpTexts[id].Text, r.Sjis("help", kLineBytes));
    SkillDefinition& d = s.SkillDefinitions[id];
    d.Kind = 0;
    d.BonusKind = r.IntIn("bonus", 0, 11);
    d.BonusAmount = r.IntIn("amount", 0, 30);
    d.Worth = r.IntIn("rank", 0, 99);
    d.Category = r.IntIn("cat", 0, 3);
    d.NotForCreation = r.IntIn("nocreate", 0, 1);
    d.OnItems = r.IntIn("items", 0, 1);
    // A skill placed on items must have a rank strictly between 0 and 99.
    if (d.OnItems && (d.Worth < 1 || d.Worth > 98))
      r.Fail("column items: a skill on items needs rank 1..98");
    List(r, "arts", d.Arts, 10, 1, 349);
  }
}

// ------------------------------------------------------------------- arts

void BuildArts(MasterSet& s) {
  // Reads art definitions, most of them straight from columns with range checks. Parryable and
  // Counterable are derived rather than read.
  std::map<int, std::string>& seen = s.Origin["arts"];
  ContentTable table5 = LoadContent("arts.tsv");
  for (const ContentRow& r : table5.Rows()) {
    int id = RowId(r, 1, 349, seen);
    Put(s.ArtNames[id].Text, r.Sjis("name", kNameBytes));
    Put(s.ArtHelpTexts[id].Text, r.Sjis("help", kLineBytes));
    ArtDefinition& d = s.ArtDefinitions[id];
    d.Kind = r.IntIn("kind", 1, 4);
    d.WeaponKind = r.IntIn("weapon", 0, 12);
    d.Rank = r.IntIn("rank", 1, 99);
    d.Power = r.IntIn("power", 0, 999);
    d.ApCost = r.IntIn("ap", 0, 99);
    d.Scope = r.IntIn("target", 0, 5);
    d.Reach = r.IntIn("reach", 0, 2);
    int ex[3] = {};
    List(r, "ex", ex, 3, 0, 999);
    d.ExKind = ex[0];
    d.ExHit = ex[1];
    d.ExAmount = ex[2];
    d.Side = r.IntIn("side", 0, 1);
    d.Usage = r.IntIn("timing", 0, 3);
    d.AttackType = r.IntIn("atype", 0, 2);
    d.AlsoCounter = r.IntIn("counter", 0, 1);
    d.Formula = r.IntIn("formula", 0, 13);
    d.Rate = r.IntIn("rate", 0, 500);
    d.EffectId = r.IntIn("effect", 0, 239);
    d.HitCount = r.IntIn("hits", 1, 30);
    d.Hit = r.IntIn("hit", 0, 999);
    d.OnDowned = r.IntIn("revives", 0, 1);
    d.Level = r.IntIn("level", 1, 40);
    d.MapEffect = r.IntIn("map", 0, 239);
    d.SpellFlag = r.IntIn("spell", 0, 1);
    // Weapons' and fists' physical strikes can be parried; any attack countered.
    d.Parryable = d.Kind == 1 && d.SpellFlag == 0 && d.AttackType == 0 ? 1 : 0;
    // Every art of kind 1 can be countered, whatever its attack type or spell flag.
    d.Counterable = d.Kind == 1 ? 1 : 0;
    d.SpCost = r.IntIn("sp", 0, 10);
    d.Element = r.IntIn("element", 0, 5);
    d.LifeCost = r.IntIn("life", 0, 2);
    d.OnItems = r.IntIn("items", 0, 1);
    d.CriticalBonus = r.IntIn("crit", 0, 50);
    d.DefenceIgnore = r.IntIn("ignore", 0, 50);
    d.LoadTerm = r.IntIn("loadterm", 0, 2);
    d.Spread = r.IntIn("spread", 0, 2);
    d.KarmaMode = r.IntIn("karma", 0, 2);
    d.LevelPower = r.IntIn("lvpower", 0, 1);
    // This is the same rank rule that skills on items follow.
    if (d.OnItems && (d.Rank < 1 || d.Rank > 98))
      r.Fail("column items: an art on items needs rank 1..98");
  }
}

// ---------------------------------------------------------------- classes

void BuildClasses(MasterSet& s) {
  // Besides reading classes, this pass sets up the test that later passes use to tell whether a
  // class exists: a defined class has all eight multipliers in 50..250, so StatMultipliers[0] is
  // non-zero only for rows defined here.
  std::map<int, std::string>& seen = s.Origin["classes"];
  ContentTable table6 = LoadContent("classes.tsv");
  for (const ContentRow& r : table6.Rows()) {
    int id = RowId(r, 1, 199, seen);
    Put(s.ClassNames[id].Text, r.Sjis("name", kNameBytes));
    Put(s.ClassHelpTexts[id].Text, r.Sjis("help", kLineBytes));
    ClassDefinition& d = s.ClassDefinitions[id];
    List(r, "faces", d.DefaultFaces, 2, 1, 100);
    List(r, "grades", d.WeaponGrades, 7, 0, 3);
    d.ArmourGrade = r.IntIn("armour", 0, 3);
    List(r, "mult", d.StatMultipliers, 8, 50, 250);
    List(r, "skills", d.ClassSkills, 6, 1, 249);
    d.CostFactor = r.IntIn("cost", 10, 300);
    d.ExclusiveGroups[0] = r.IntIn("group", 1, 16);
    d.ExclusiveGroups[1] = r.IntIn("group2", 0, 199);
    // List only limits the counts from above; this line demands the exact counts, so no defined
    // class keeps a zero face, grade or multiplier slot.
    if (r.Ints("faces").size() != 2 || r.Ints("grades").size() != 7 || r.Ints("mult").size() != 8) {
      r.Fail("columns faces, grades and mult need 2, 7 and 8 values");
    }
  }
}

// Aptitude of a class for an item type (armour grade for 10 and 11).
int Aptitude(const ClassDefinition& c, int type) {
  // Weapon types 1..7 read the matching weapon grade slot. Types 12 and 13 get 3, the top grade,
  // so any of their grades fits.
  if (type >= 1 && type <= 7) return c.WeaponGrades[type - 1];
  if (type == 10 || type == 11) return c.ArmourGrade;
  return 3;
}

// The best item of a family at most at tier that the class may equip.
int FamilyItem(const MasterSet& s, const ClassDefinition& c, int first, int tier) {
  // Walks down from the requested tier (at most 9) and returns the first defined item the class
  // may equip. For example, at tier 6, if item first+6 is grade 3 but the class has grade 2, it
  // tries first+5 and so on. It returns 0 if no tier fits. This relies on BuildItems and
  // BuildClasses having run.
  for (int t = std::min(tier, 9); t >= 0; --t) {
    const ItemDefinition& d = s.ItemDefinitions[first + t];
    if (d.Type > 0 && d.Grade <= Aptitude(c, d.Type)) return first + t;
  }
  return 0;
}

// Integer steps: base 8, level 10, mult 120 gives (8+10*4/5)*120/100 = (8+8)*120/100 = 19.
int Stat(int base, int level, int mult) { return (base + level * 4 / 5) * mult / 100; }

// ------------------------------------------------------------ templates

// A common soldier's face: the class outfit, hair, skin and eyes handed out in
// turn by id; ranks 8 and up wear gold, 9 and up silver armour.
void CommonFace(const FaceBook& book, const ContentRow& band, int id, int cls, int rank,
                CharacterFacePalette* out) {
  // Cloth index 5 is replaced from rank 8 and index 3 from rank 9, after the outfit is built.
  std::vector<Rgb> cloth = ClassOutfit(book, band, cls);
  if (rank >= 8) cloth[5] = book.Colours.at("goldmetal");
  if (rank >= 9) cloth[3] = book.Colours.at("silvermetal");
  // Different multipliers per list make neighbouring ids vary hair, skin and eyes in different
  // steps. Each list needs at least one entry for the modulo.
  const std::string& hair = book.CommonHair[(id * 7) % book.CommonHair.size()];
  const std::string& skin = book.CommonSkin[(id * 3) % book.CommonSkin.size()];
  const std::string& eyes = book.CommonEyes[(id * 5) % book.CommonEyes.size()];
  ComposeFacePalette(book.Colours.at(hair), book.Colours.at(skin), book.Colours.at(eyes), cloth,
                     out);
}

// A monster's face: its family's colours over the class outfit, leaning toward
// the family tint a little more in each level band; bosses wear gold.
void MonsterFace(const FaceBook& book, const ContentRow& family, int cls, int level, bool boss,
                 CharacterFacePalette* out) {
  // The colour cell is split by hand so that empty fields count. "a,,b" gives three names, and a
  // trailing comma gives an empty last name.
  std::vector<std::string> names;
  {
    std::string cell = family.Str("colours");
    size_t start = 0;
    while (start <= cell.size()) {
      size_t comma = cell.find(',', start);
      if (comma == std::string::npos) comma = cell.size();
      names.push_back(cell.substr(start, comma - start));
      start = comma + 1;
    }
  }
  if (names.size() != 3) family.Fail("column colours: needs hair, skin and eyes");
  Rgb hair = NamedColour(book, family, names[0], "hair");
  Rgb skin = NamedColour(book, family, names[1], "skin");
  Rgb eyes = NamedColour(book, family, names[2], "eyes");
  Rgb tint = NamedColour(book, family, family.Str("tint"), nullptr);
  std::vector<Rgb> cloth = ClassOutfit(book, family, cls);
  if (boss) cloth[5] = book.Colours.at("goldmetal");
  // The lean grows in steps of 15 per eight levels, up to 45: level 7 gives 0, level 8 gives 15,
  // level 16 gives 30, and level 24 and above give 45. The skin takes half of it and the eyes
  // none.
  int lean = std::min(3, level / 8) * 15;
  hair = MixColour(hair, tint, lean);
  skin = MixColour(skin, tint, lean / 2);
  for (Rgb& c : cloth) c = MixColour(c, tint, lean);
  ComposeFacePalette(hair, skin, eyes, cloth, out);
}

// Builds the common soldier templates from bands crossed with ranks, then applies extra upgrades,
// then builds the monster templates. All three share the templates map, so band ids, monster ids
// and the extras check all see the same set.
void BuildTemplates(MasterSet& s) {
  std::map<int, std::string>& seen = s.Origin["templates"];
  FaceBook book = LoadFaceBook();
  ContentTable ranks = LoadContent("common_ranks.tsv");
  // A soldier stands at most this many levels above the level his values
  // are worked out at: above it a unique as strong as he is gains a level
  // in two or three won battles.
  constexpr int kLevelAbovePower = 8;
  int lastLevel = 0, lastPower = 0;
  // The rank table is checked once, before any band uses it. Levels must strictly rise, power may
  // not fall, and IntIn already keeps power at or below level.
  for (const ContentRow& rk : ranks.Rows()) {
    int level = rk.IntIn("level", 1, 30);
    int power = rk.IntIn("power", 1, level);
    if (level - power > kLevelAbovePower)
      rk.Fail("column level: " + std::to_string(level - power) + " above the power (at most " +
              std::to_string(kLevelAbovePower) + ")");
    if (level <= lastLevel) rk.Fail("column level: must rise from rank to rank");
    if (power < lastPower) rk.Fail("column power: must not fall from rank to rank");
    lastLevel = level;
    lastPower = power;
  }
  ContentTable table7 = LoadContent("common_bands.tsv");
  for (const ContentRow& b : table7.Rows()) {
    int first = b.IntIn("first_id", 1, 290);
    int count = b.IntIn("count", 1, 10);
    int cls = b.IntIn("class", 1, 199);
    const ClassDefinition& c = s.ClassDefinitions[cls];
    if (c.StatMultipliers[0] == 0)
      b.Fail("column class: class " + std::to_string(cls) + " is not defined");
    int gear[3] = {};
    List(b, "gear", gear, 3, 1, 490);
    for (const ContentRow& rk : ranks.Rows()) {
      int rank = rk.IntIn("rank", 1, 10);
      // A band with count 4 takes only ranks 1..4, giving ids first..first+3. Rank rows beyond the
      // count are skipped.
      if (rank > count) continue;
      int id = first + rank - 1;
      auto it = seen.find(id);
      if (it != seen.end())
        b.Fail("template " + std::to_string(id) + " is already defined at " + it->second);
      seen[id] = b.Where();
      std::string pattern = rk.Str("pattern");
      size_t star = pattern.find("＊");
      if (star == std::string::npos) rk.Fail("column pattern: needs ＊ for the band's noun");
      // The full-width star takes three bytes in UTF-8, hence the +3 when cutting it out.
      std::string name = pattern.substr(0, star) + b.Str("noun") + pattern.substr(star + 3);
      std::string sjis;
      // Unlike items, the name is checked only for length, not for full width.
      if (!ConvertUtf8ToSjis(name, &sjis) || sjis.size() > kNameBytes)
        b.Fail("derived name \"" + name + "\" is too long");
      Put(s.CommonTemplateNames[id].Text, sjis);
      Put(s.CommonTemplateHelpTexts[id].Text, b.Sjis("help", kLineBytes));
      CommonTemplate& t = s.CommonTemplates[id];
      int level = rk.IntIn("level", 1, 30);
      // The values are worked out at the rank's power, the level only sets
      // what the soldier is worth in experience and level checks.
      int power = rk.IntIn("power", 1, level);
      t.BaseLevel = level;
      t.Class = cls;
      t.Gender = 0;
      t.FaceNumber = 0;
      // Written 2 lower: the loader adds 2 to templates below 300.
      t.BaseHp = BaseHpAt(power) * c.StatMultipliers[0] / 100;
      t.BaseAp = (10 + power * 2) * c.StatMultipliers[1] / 100;
      int* stats[6] = {&t.BaseStr, &t.BaseVit, &t.BaseDex, &t.BaseAgi, &t.BaseMag, &t.BaseCom};
      for (int k = 0; k < 6; ++k)
        *stats[k] = std::max(1, Stat(8, power, c.StatMultipliers[k + 2]) - 2);
      int tier = rk.IntIn("tier", 0, 9);
      // Each of the three gear families is resolved to its best item at the rank's tier that the
      // band's class may wear. An entry is 0 when none fits.
      for (int k = 0; k < 3; ++k) t.Equipment[k] = FamilyItem(s, c, gear[k], tier);
      t.Cost = rk.IntIn("cost", 1, 100000);
      t.RequiredTechLevels[b.IntIn("field", 1, 5) - 1] = rk.IntIn("tech", 0, 99);
      t.Karma = 50;
      t.OperationMode = 1;
      bool back = c.ExclusiveGroups[0] == 2 || c.ExclusiveGroups[0] == 4 ||
                  c.ExclusiveGroups[0] == 6 || c.ExclusiveGroups[0] == 14;
      t.Tendencies[0] = back ? 50 : 80;
      t.Tendencies[1] = back ? 30 : 10;
      t.Tendencies[2] = back ? 20 : 10;
      // This always gives an even speech type, cycling 2, 4, 6, 8, 10, 0 for ranks 1 to 6.
      t.SpeechType = (rank % 6) * 2;
      t.Resolve = std::min(9, rank - 1);
      // The ranks of a band chain upward in Upgrades[0], and the last rank has no upgrade.
      // common_extras then fills the remaining slots.
      if (rank < count) t.Upgrades[0] = id + 1;
      List(b, "skills", t.Skills, 6, 1, 249);
      Put(s.CommonTemplateLines[id].Text,
          b.Has("line") ? b.Sjis("line", kLineBytes) : std::string(kDashes30));
      CommonFace(book, b, id, cls, rank, &s.CommonTemplateFacePalettes[id]);
    }
  }

  // Further upgrades and organising requirements of single types.
  ContentTable extras = LoadContent("common_extras.tsv");
  for (const ContentRow& r : extras.Rows()) {
    int id = r.IntIn("id", 1, 299);
    // At this point the map holds only band templates, so monster ids cannot take extras.
    if (seen.count(id) == 0) r.Fail("column id: " + std::to_string(id) + " is not a common type");
    CommonTemplate& t = s.CommonTemplates[id];
    if (r.Has("upgrade")) {
      int upgrade = r.IntIn("upgrade", 1, 299);
      if (seen.count(upgrade) == 0)
        r.Fail("column upgrade: " + std::to_string(upgrade) + " is not a common type");
      int slot = 0;
      while (slot < 3 && t.Upgrades[slot] != 0) slot++;
      if (slot == 3)
        r.Fail("column upgrade: type " + std::to_string(id) + " has three upgrades already");
      t.Upgrades[slot] = upgrade;
    }
    if (r.Has("stat")) t.RequiredStat = r.IntIn("stat", 0, 599);
    if (r.Has("skill")) t.RequiredSkill = r.IntIn("skill", 0, 249);
  }

  std::map<std::string, const ContentRow*> families;
  ContentTable fam = LoadContent("monster_families.tsv");
  // The map keeps pointers into fam's rows, which stay valid only while fam is alive in this
  // function. If a family name appears twice, the later row wins.
  for (const ContentRow& f : fam.Rows()) families[f.Str("family")] = &f;
  ContentTable table8 = LoadContent("monsters.tsv");
  for (const ContentRow& r : table8.Rows()) {
    int id = RowId(r, 300, 599, seen);
    auto fit = families.find(r.Str("family"));
    if (fit == families.end())
      r.Fail("column family: no monster family \"" + r.Str("family") + "\"");
    const ContentRow& f = *fit->second;
    Put(s.CommonTemplateNames[id].Text, r.Sjis("name", kNameBytes));
    Put(s.CommonTemplateHelpTexts[id].Text, r.Sjis("help", kLineBytes));
    Put(s.CommonTemplateLines[id].Text, kDashes30);
    CommonTemplate& t = s.CommonTemplates[id];
    int level = r.IntIn("level", 1, 30);
    std::vector<double> base = Reals(f, "base", 8);
    std::vector<double> growth = Reals(f, "growth", 8);
    int values[8];
    // Values grow linearly from level 1 and are truncated. For example, base 50 and growth 12.5 at
    // level 5 give 50+12.5*4 = 100.
    for (int k = 0; k < 8; ++k) values[k] = static_cast<int>(base[k] + growth[k] * (level - 1));
    int boss = r.IntIn("boss", 0, 1000);
    // The boss column is a percent applied to HP only. For example, 300 triples it before the 9999
    // cap.
    if (boss > 0) values[0] = values[0] * boss / 100;
    t.BaseHp = std::min(values[0], 9999);
    t.BaseAp = std::min(values[1], 999);
    int* stats[6] = {&t.BaseStr, &t.BaseVit, &t.BaseDex, &t.BaseAgi, &t.BaseMag, &t.BaseCom};
    for (int k = 0; k < 6; ++k) *stats[k] = std::min(values[k + 2], 99);
    t.BaseLevel = level;
    t.Class = f.IntIn("class", 1, 199);
    const ClassDefinition& c = s.ClassDefinitions[t.Class];
    if (c.StatMultipliers[0] == 0)
      f.Fail("column class: class " + std::to_string(t.Class) + " is not defined");
    int weapon = f.IntIn("weapon", 0, 490);
    // The weapon family's tier follows the monster level in thirds: level 20 asks for tier 6,
    // capped at 9 inside FamilyItem.
    if (weapon > 0) t.Equipment[0] = FamilyItem(s, c, weapon, level / 3);
    t.Gold = r.IntIn("gold", 0, 100000);
    t.NotOrganisable = 1;
    List(r, "loot", t.MonsterValues, 4, 0, 1001);
    t.SpriteVariant = f.IntIn("size", 0, 100) + (boss > 0 ? 20 : 0);
    t.Karma = 10;
    t.OperationMode = r.IntIn("mode", 1, 23);
    List(f, "tendency", t.Tendencies, 3, 0, 100);
    t.Nature = f.IntIn("nature", 0, 5);
    t.SpeechType = f.IntIn("speech", 0, 15);
    t.Resolve = boss > 0 ? 10 : 5;
    t.FaceNumber = r.IntIn("face", 0, 100);
    List(f, "skills", t.Skills, 6, 1, 249);
    MonsterFace(book, f, t.Class, level, boss > 0, &s.CommonTemplateFacePalettes[id]);
  }
}

// --------------------------------------------------------------- registry

// Stats a talent cell may name, in profile order (Hp, Ap, Str .. Com).
int TalentIndex(const ContentRow& r, const std::string& name) {
  // The index order matches the talent array in BuildRegistry, so a name selects the multiplier
  // slot for the same stat.
  static const char* kStats[8] = {"Hp", "Ap", "Str", "Vit", "Dex", "Agi", "Mag", "Com"};
  for (int k = 0; k < 8; ++k)
    if (name == kStats[k]) return k;
  r.Fail("column talent: \"" + name + "\" is not one of Hp Ap Str Vit Dex Agi Mag Com");
}

// Splits on commas with getline, so an empty cell gives no words and a trailing comma adds no
// empty word.
std::vector<std::string> Words(const std::string& cell) {
  std::vector<std::string> out;
  std::stringstream ss(cell);
  std::string part;
  while (std::getline(ss, part, ',')) out.push_back(part);
  return out;
}

// Worn items must fit the class and level: aptitude, hands, one armour, one shield.
void CheckWornItems(const MasterSet& s, const ContentRow& r, const ClassDefinition& c, int level,
                    const std::vector<int>& items) {
  // All items are checked before any is copied into the registry entry. Hands, armour and shields
  // are summed over the whole list and compared once at the end.
  int hands = 0, armour = 0, shields = 0;
  // Skill 47: a two-handed bow or gun takes one hand.
  std::vector<int> skills = r.Ints("skills");
  bool rangedOneHanded = std::find(skills.begin(), skills.end(), 47) != skills.end();
  for (int item : items) {
    const ItemDefinition& d = s.ItemDefinitions[item];
    std::string what = "column items: item " + std::to_string(item) + " ";
    // Type 0 and sundries cannot be worn; rings and the other equipment types can.
    if (d.Type < 1 || d.Type == 13) r.Fail(what + "cannot be worn");
    if (d.Grade > Aptitude(c, d.Type)) r.Fail(what + "is above the class's aptitude");
    if (d.RequiredLevel > level) r.Fail(what + "needs level " + std::to_string(d.RequiredLevel));
    if (d.OneOfAKind) r.Fail(what + "is one of a kind and cannot ship with a character");
    // A two-handed bow or gun counts as one hand only when skill 47 is listed. Any other item adds
    // its own Hands value.
    hands += rangedOneHanded && (d.Type == 5 || d.Type == 6) && d.Hands == 2 ? 1 : d.Hands;
    armour += d.Type == 10;
    shields += d.Type == 11;
  }
  if (hands > 2 || armour > 1 || shields > 1)
    r.Fail("column items: too many hands, armour or shields");
}

// Builds each shipped character's profile, skills, worn items, face colours and lines. Its class
// checks and item checks rely on the class and item tables being complete already.
void BuildRegistry(MasterSet& s) {
  std::map<int, std::string>& seen = s.Origin["registry"];
  FaceBook book = LoadFaceBook();
  LineBook lines = LoadLineBook();
  ContentTable table9 = LoadContent("registry.tsv");
  for (const ContentRow& r : table9.Rows()) {
    int id = RowId(r, 1, 199, seen);
    Put(s.RegistryNames[id].Text, r.Sjis("name", kNameBytes));
    CharacterProfile& p = s.RegistryProfiles[id];
    int cls = r.IntIn("class", 1, 199);
    const ClassDefinition& c = s.ClassDefinitions[cls];
    if (c.StatMultipliers[0] == 0)
      r.Fail("column class: class " + std::to_string(cls) + " is not defined");
    int level = r.IntIn("level", 1, 50);
    p.PersonalId = id;
    p.Gender = r.IntIn("gender", 0, 1);
    p.Kind = 0;
    p.StartClass = cls;
    p.StartLevel = level;
    p.Age = r.IntIn("age", 1, 999);
    p.Nature = r.IntIn("nature", 0, 5);
    p.FaceNumber = r.IntIn("face", 1, 100);
    p.SpeechType = r.IntIn("speech", 0, 15);
    // Only speech types 0..11 are tied to gender, by parity: gender 0 needs an even type and
    // gender 1 an odd one. Types 12..15 are free.
    if (p.SpeechType <= 11 && p.SpeechType % 2 != p.Gender) {
      r.Fail("column speech: even speech types are men's, odd ones women's");
    }
    if (c.ExclusiveGroups[0] == 9 && p.Gender != 1) r.Fail("column class: a women-only class");
    int talent[8] = {100, 100, 100, 100, 100, 100, 100, 100};
    // Each stat named in the talent cell gets 115% instead of 100%. Naming a stat twice still
    // gives 115.
    for (const std::string& name : Words(r.Str("talent"))) talent[TalentIndex(r, name)] = 115;
    p.BaseHp = std::min(1000, BaseHpAt(level) * c.StatMultipliers[0] / 100 * talent[0] / 100);
    p.BaseAp = std::min(300, (10 + level * 2) * c.StatMultipliers[1] / 100 * talent[1] / 100);
    int* stats[6] = {&p.BaseStr, &p.BaseVit, &p.BaseDex, &p.BaseAgi, &p.BaseMag, &p.BaseCom};
    for (int k = 0; k < 6; ++k)
      *stats[k] = std::min(60, Stat(10, level, c.StatMultipliers[k + 2]) * talent[k + 2] / 100);
    p.GrowthHp = kHpGrowth * c.StatMultipliers[0] / 100 * talent[0] / 100;
    p.GrowthAp = 150 * c.StatMultipliers[1] / 100 * talent[1] / 100;
    int* growth[6] = {&p.GrowthStr, &p.GrowthVit, &p.GrowthDex,
                      &p.GrowthAgi, &p.GrowthMag, &p.GrowthCom};
    for (int k = 0; k < 6; ++k)
      *growth[k] = 80 * c.StatMultipliers[k + 2] / 100 * talent[k + 2] / 100;
    List(r, "skills", p.EquippedSkills, 6, 1, 249);
    // Only classes 1..16 are recorded as the character's own starting class.
    p.OwnClasses[0] = cls <= 16 ? cls : 0;
    p.GrowthPotential = 100;
    p.Karma = p.Nature == 4 ? 0 : 60;
    p.OperationMode = 1;
    // The comparison is the Mag multiplier against the Str multiplier, in profile order.
    bool caster = c.StatMultipliers[6] > c.StatMultipliers[2];
    p.AttackTendency = caster ? 50 : 70;
    p.RecoveryTendency = caster ? 30 : 20;
    p.AssistTendency = caster ? 20 : 10;
    p.RequiredPrestige = level * 20;
    p.Pride = p.Nature == 4 ? 10 : std::min(9, level / 3);
    CharacterSkillSet& sk = s.RegistrySkillSets[id];
    for (int k : r.Ints("skills")) sk.Acquired[k] = 1;
    std::vector<int> items = r.Ints("items");
    if (items.size() > 4) r.Fail("column items: at most four worn items");
    for (int item : items) {
      // ItemId equals the row's id only for items DefineItem filled in. This rejects empty rows,
      // and 499 is cleared and out of range as well.
      if (item < 1 || item > 498 || s.ItemTemplates[item].ItemId != item) {
        r.Fail("column items: item " + std::to_string(item) + " is not defined");
      }
    }
    CheckWornItems(s, r, c, level, items);
    for (size_t k = 0; k < items.size(); ++k) {
      // Only the first kItemRecordCopiedBytes of the template go into the slot. The slot order
      // follows the items column.
      std::memcpy(&s.RegistryEquipmentSets[id].Slots[k], &s.ItemTemplates[items[k]],
                  kItemRecordCopiedBytes);
      s.RegistryEquipmentNameSets[id].Names[k] = s.ItemNames[items[k]];
    }

    // Face colours: hair, skin and eyes by name over the class outfit.
    std::vector<Rgb> cloth = ClassOutfit(book, r, cls);
    std::vector<std::string> own = Words(r.Str("cloth"));
    if (own.size() > cloth.size()) r.Fail("column cloth: at most nine colours");
    // Named colours replace the outfit from its first entry on; entries beyond the given names
    // keep the class outfit.
    for (size_t k = 0; k < own.size(); ++k) cloth[k] = NamedColour(book, r, own[k], nullptr);
    ComposeFacePalette(
        NamedColour(book, r, r.Str("hair"), "hair"), NamedColour(book, r, r.Str("skin"), "skin"),
        NamedColour(book, r, r.Str("eyes"), "eyes"), cloth, &s.RegistryFacePalettes[id]);

    // Own line, then the speech type's battle lines with the character's own
    // opening and victory lines.
    CharacterLineSet& set = s.RegistryLineSets[id];
    CharacterLineFlagSet& flags = s.RegistryLineFlagSets[id];
    if (!r.Has("line")) r.Fail("column line: every shipped character has an own line");
    // Slot 0 always gets the character's own line; a row without one fails.
    Put(set.Lines[0].Text, SpeechText(r, "line", kLineBytes));
    if (!AssignSpeechLines(lines, p.SpeechType, &set, &flags)) {
      r.Fail("column speech: speech type " + std::to_string(p.SpeechType) + " has no battle lines");
    }
    // These are written after AssignSpeechLines, so they win over anything it placed in slots 21
    // and 16.
    if (r.Has("open")) Put(set.Lines[21].Text, SpeechText(r, "open", kLineBytes));
    if (r.Has("win")) Put(set.Lines[16].Text, SpeechText(r, "win", kLineBytes));
  }
}

// ------------------------------------------------------ poses and rooms

void BuildPoses(MasterSet& s) {
  // Each pose row defines one pose. Poses without a row copy the stand pose 1, and the set is then
  // repeated for every pose group.
  std::map<int, std::string>& seen = s.Origin["poses"];
  std::vector<int32_t> rows[kPosesPerGroup];
  ContentTable table10 = LoadContent("poses.tsv");
  for (const ContentRow& r : table10.Rows()) {
    int pose = r.IntIn("pose", 0, kPosesPerGroup - 1);
    if (seen.count(pose))
      r.Fail("pose " + std::to_string(pose) + " is already defined at " + seen[pose]);
    seen[pose] = r.Where();
    // Each pose is 22 words; words this pass never sets stay 0.
    std::vector<int32_t> w(22, 0);
    w[0] = r.IntIn("image", 0, 9);
    if (pose == 7 && w[0] != 8) r.Fail("column image: the down pose uses image 8");
    w[1] = r.IntIn("angle", -360, 360);
    w[2] = r.IntIn("wx", -64, 64);
    w[3] = r.IntIn("wy", -64, 64);
    w[5] = r.IntIn("wangle", -360, 360);
    w[6] = r.IntIn("worder", 0, 1);
    w[7] = 0;
    w[8] = r.IntIn("bx", -64, 64);
    w[9] = r.IntIn("by", -64, 64);
    w[11] = r.IntIn("sorder", 1, 3);
    w[12] = r.IntIn("sx", -64, 64);
    w[13] = r.IntIn("sy", -64, 64);
    w[14] = r.IntIn("sangle", -360, 360);
    w[15] = r.IntIn("mirror", 0, 1);
    rows[pose] = w;
  }
  if (rows[1].empty()) throw ContentError("poses.tsv:0: the stand pose 1 is missing");
  for (int g = 0; g < kPoseGroups; ++g) {
    for (int p = 0; p < kPosesPerGroup; ++p) {
      // Rows are copied by value, so the group 0 change to w[6] does not leak into later groups.
      std::vector<int32_t> w = rows[p].empty() ? rows[1] : rows[p];
      if (g == 0) w[6] = 2;  // no weapon drawn
      std::memcpy(s.PosePatterns[g * kPosesPerGroup + p].Words, w.data(), sizeof(int32_t) * 22);
    }
  }
}

// Exits of a wall code: up, down, left, right.
void RoomExits(int code, bool exits[4]) {
  // Codes 1..150 fall into groups of ten: code 23 gives (23-1)/10 = 2, which is "udl".
  static const char* kGroups[15] = {"udlr", "dlr", "udl", "ulr", "udr", "ud", "lr", "ul",
                                    "ur",   "dl",  "dr",  "u",   "d",   "l",  "r"};
  const char* g = kGroups[(code - 1) / 10];
  exits[0] = std::strchr(g, 'u') != nullptr;
  exits[1] = std::strchr(g, 'd') != nullptr;
  exits[2] = std::strchr(g, 'l') != nullptr;
  exits[3] = std::strchr(g, 'r') != nullptr;
}

// Loads ten room shapes, then builds every room pattern. Codes 1..150, except 10, get a shape with
// its rim closed and paths carved to the centre. All other codes stay rock, matching the zeroed
// tiles.
void BuildRooms(MasterSet& s) {
  std::map<int, std::string>& seen = s.Origin["rooms"];
  std::string shapes[11];
  ContentTable table11 = LoadContent("room_shapes.tsv");
  for (const ContentRow& r : table11.Rows()) {
    int v = r.IntIn("variant", 1, 10);
    if (seen.count(v)) r.Fail("variant " + std::to_string(v) + " is already defined at " + seen[v]);
    seen[v] = r.Where();
    std::string rows = r.Str("rows");
    // Slashes only separate the seven rows in the cell and are dropped before the length check.
    rows.erase(std::remove(rows.begin(), rows.end(), '/'), rows.end());
    if (rows.size() != 49 || rows.find_first_not_of("#.:o") != std::string::npos) {
      r.Fail("column rows: needs seven rows of seven tiles of # . : o");
    }
    shapes[v] = rows;
  }
  for (int v = 1; v <= 10; ++v) {
    if (shapes[v].empty())
      throw ContentError("room_shapes.tsv:0: variant " + std::to_string(v) + " is missing");
  }
  for (int code = 0; code < kRoomPatternCount; ++code) {
    RoomPattern& room = s.RoomPatterns[code];
    // Every pattern below 170 gets the pixel offset of each tile in the 7-wide grid: tile 10 sits
    // at x 96, y 32.
    for (int tile = 0; tile < 50 && code < 170; ++tile) {
      room.Tiles[tile].Words[1] = 32 * (tile % 7);
      room.Tiles[tile].Words[2] = 32 * (tile / 7);
    }
    if (code < 1 || code > 150 || code == 10) continue;  // rock
    // The last digit picks the shape and 0 means shape 10: code 23 uses shape 3 and code 40 uses
    // shape 10.
    std::string m = shapes[code % 10 == 0 ? 10 : code % 10];
    bool exits[4];
    RoomExits(code, exits);
    auto at = [&](int x, int y) -> char& { return m[y * 7 + x]; };
    // Close the rim, then carve every open exit with a path to the centre.
    for (int i = 0; i < 7; ++i) at(i, 0) = at(i, 6) = at(0, i) = at(6, i) = '#';
    // The centre is opened even when no exit reaches it.
    if (at(3, 3) == '#' || at(3, 3) == 'o') at(3, 3) = '.';
    const int ex[4][2] = {{3, 0}, {3, 6}, {0, 3}, {6, 3}};
    for (int e = 0; e < 4; ++e) {
      if (!exits[e]) continue;
      int x = ex[e][0], y = ex[e][1];
      // Walks one step at a time from the exit's rim tile toward (3,3). For example, the up exit
      // clears (3,0), (3,1) and (3,2) and stops at the centre. Tiles with ':' on the path are left
      // as they are.
      while (x != 3 || y != 3) {
        if (at(x, y) == '#' || at(x, y) == 'o') at(x, y) = '.';
        x += (3 > x) - (x > 3);
        y += (3 > y) - (y > 3);
      }
    }
    for (int tile = 0; tile < 49; ++tile) {
      char c = m[tile];
      int32_t* w = room.Tiles[tile].Words;
      // A wall gives 0, the same value a rock room keeps from zeroing.
      w[3] = c == '#' ? 0 : c == ':' ? 41 : 1;
      w[4] = c == 'o' ? 5 : 0;
    }
  }
}

}  // namespace

// Looks up the content location recorded for an id in the named table. Ids no row defined get a
// fallback text instead.
std::string MasterSet::Where(const std::string& table, int id) const {
  auto t = Origin.find(table);
  if (t != Origin.end()) {
    auto it = t->second.find(id);
    if (it != t->second.end()) return it->second;
  }
  return table + " id " + std::to_string(id) + " (no content row)";
}

// Operation modes, tendencies and skills of single monsters and registry
// entries, for the battle AI: the erratic and scripted modes and fighters that
// lean to healing or assisting.
void BuildBattleAi(MasterSet& s) {
  // Runs after the monster and registry passes and overwrites their AI fields. Monster ids
  // 500..579 count as defined when BaseLevel is non-zero, which every monster row sets since level
  // is at least 1. Registry entries count as defined when PersonalId, set to the id from 1, is
  // non-zero.
  ContentTable table = LoadContent("battle_ai.tsv");
  for (const ContentRow& r : table.Rows()) {
    const std::string kind = r.Str("kind");
    int* mode = nullptr;
    int* tendencies[3] = {};
    int* skills = nullptr;
    int id = 0;
    if (kind == "monster") {
      id = r.IntIn("id", 500, 579);
      CommonTemplate& t = s.CommonTemplates[id];
      if (t.BaseLevel == 0) r.Fail("column id: monster " + std::to_string(id) + " is not defined");
      mode = &t.OperationMode;
      for (int k = 0; k < 3; ++k) tendencies[k] = &t.Tendencies[k];
      skills = t.Skills;
    } else if (kind == "registry") {
      id = r.IntIn("id", 1, 199);
      CharacterProfile& p = s.RegistryProfiles[id];
      if (p.PersonalId == 0)
        r.Fail("column id: registry entry " + std::to_string(id) + " is empty");
      mode = &p.OperationMode;
      tendencies[0] = &p.AttackTendency;
      tendencies[1] = &p.RecoveryTendency;
      tendencies[2] = &p.AssistTendency;
      skills = p.EquippedSkills;
    } else {
      r.Fail("column kind: \"" + kind + "\" is neither monster nor registry");
    }
    const int m = r.IntIn("mode", 1, 23);
    if (m != 1 && m != 10 && m < 15)
      r.Fail("column mode: fighters of the data take 1, 10 or 15..23");
    *mode = m;
    if (r.Has("tendency")) {
      int t[3] = {};
      List(r, "tendency", t, 3, 0, 100);
      // The three tendencies must sum to exactly 100. For example, 60,30,10 passes and 60,30,20
      // fails.
      if (t[0] + t[1] + t[2] != 100) r.Fail("column tendency: the three do not sum to 100");
      for (int k = 0; k < 3; ++k) *tendencies[k] = t[k];
    }
    if (r.Has("skills")) {
      int list[6] = {};
      List(r, "skills", list, 6, 1, 249);
      // All six skill slots are rewritten, so slots past the listed skills become 0.
      for (int k = 0; k < 6; ++k) skills[k] = list[k];
    }
  }
}

// Every table is sized and zeroed first, so ids that content leaves undefined are all zero bytes.
// That is the state the "is defined" tests in later passes rely on.
MasterSet BuildMasterSet() {
  MasterSet s;
  Zero(s.ItemNames, kItemRows);
  Zero(s.ItemHelpTexts, kItemRows);
  Zero(s.ItemTemplates, kItemRows);
  Zero(s.ItemDefinitions, kItemRows);
  Zero(s.SkillNames, kSkillRows);
  Zero(s.SkillHelpTexts, kSkillRows);
  Zero(s.SkillDefinitions, kSkillRows);
  Zero(s.ArtNames, kArtRows);
  Zero(s.ArtHelpTexts, kArtRows);
  Zero(s.ArtDefinitions, kArtRows);
  Zero(s.ClassNames, kClassRows);
  Zero(s.ClassHelpTexts, kClassRows);
  Zero(s.ClassDefinitions, kClassRows);
  Zero(s.CommonTemplateNames, kCommonTemplateRows);
  Zero(s.CommonTemplateHelpTexts, kCommonTemplateRows);
  Zero(s.CommonTemplates, kCommonTemplateRows);
  Zero(s.CommonTemplateFacePalettes, kCommonTemplateRows);
  Zero(s.CommonTemplateLines, kCommonTemplateRows);
  Zero(s.RegistryNames, kRegistryRows);
  Zero(s.RegistryProfiles, kRegistryRows);
  Zero(s.RegistrySkillSets, kRegistryRows);
  Zero(s.RegistryEquipmentSets, kRegistryRows);
  Zero(s.RegistryFacePalettes, kRegistryRows);
  Zero(s.RegistryLineSets, kRegistryRows);
  Zero(s.RegistryEquipmentNameSets, kRegistryRows);
  Zero(s.RegistryLineFlagSets, kRegistryRows);
  Zero(s.PosePatterns, kPoseGroups * kPosesPerGroup);
  Zero(s.RoomPatterns, kRoomPatternCount);

  // Empty texts everywhere; content overwrites the rows it defines.
  FillText(s.ItemNames, kDashes10);
  FillText(s.ItemHelpTexts, kDashes30);
  FillText(s.SkillNames, kDashes10);
  FillText(s.SkillHelpTexts, kDashes30);
  FillText(s.ArtNames, kDashes10);
  FillText(s.ArtHelpTexts, kDashes30);
  FillText(s.ClassNames, kDashes10);
  FillText(s.ClassHelpTexts, kDashes30);
  FillText(s.CommonTemplateNames, kDashes8);
  FillText(s.CommonTemplateHelpTexts, kDashes30);
  FillText(s.CommonTemplateLines, kDashes30);
  FillText(s.RegistryNames, kDashes8);
  for (auto& set : s.RegistryEquipmentNameSets) {
    for (auto& name : set.Names) Put(name.Text, kDashes10);
  }
  for (auto& set : s.RegistryLineSets) {
    for (int i = 0; i < kCharacterUsedLines; ++i) Put(set.Lines[i].Text, kDashes30);
  }

  // The order matters: templates and registry need finished items and classes, and the battle AI
  // pass edits templates and registry entries.
  BuildItems(s);
  BuildSkills(s);
  BuildArts(s);
  BuildClasses(s);
  BuildArtBattleRules(s);
  BuildTemplates(s);
  BuildRegistry(s);
  BuildBattleAi(s);
  BuildPoses(s);
  BuildRooms(s);
  return s;
}

// Each entry points into the vectors of s, so s must outlive the returned list and must not be
// resized while it is in use. Each entry's size is the element count times the element size.
std::vector<MasterSetFile> MasterSetFiles(const MasterSet& s) {
  std::vector<MasterSetFile> f;
  auto add = [&f](const char* path, const auto& v) {
    f.push_back({path, v.data(), v.size() * sizeof(v[0])});
  };
  add("data\\da00\\adata00.dat", s.RegistryNames);
  add("data\\da00\\adata01.dat", s.RegistryProfiles);
  add("data\\da00\\adata02.dat", s.RegistrySkillSets);
  add("data\\da00\\adata03.dat", s.RegistryEquipmentSets);
  add("data\\da00\\adata04.dat", s.RegistryFacePalettes);
  add("data\\da00\\adata05.dat", s.RegistryLineSets);
  add("data\\da00\\adata06.dat", s.RegistryEquipmentNameSets);
  add("data\\da00\\adata07.dat", s.RegistryLineFlagSets);
  add("data\\da01\\bdata00.dat", s.SkillNames);
  add("data\\da01\\bdata01.dat", s.SkillHelpTexts);
  add("data\\da01\\bdata02.dat", s.SkillDefinitions);
  add("data\\da01\\cdata00.dat", s.ArtNames);
  add("data\\da01\\cdata01.dat", s.ArtHelpTexts);
  add("data\\da01\\cdata02.dat", s.ArtDefinitions);
  add("data\\da01\\ddata00.dat", s.ItemNames);
  add("data\\da01\\ddata01.dat", s.ItemHelpTexts);
  add("data\\da01\\ddata02.dat", s.ItemTemplates);
  add("data\\da01\\ddata03.dat", s.ItemDefinitions);
  add("data\\da01\\edata00.dat", s.ClassNames);
  add("data\\da01\\edata01.dat", s.ClassHelpTexts);
  add("data\\da01\\edata02.dat", s.ClassDefinitions);
  add("data\\da01\\fdata00.dat", s.CommonTemplateNames);
  add("data\\da01\\fdata01.dat", s.CommonTemplateHelpTexts);
  add("data\\da01\\fdata02.dat", s.CommonTemplates);
  add("data\\da01\\fdata03.dat", s.CommonTemplateFacePalettes);
  add("data\\da01\\fdata04.dat", s.CommonTemplateLines);
  add("data\\da02\\anip00.dat", s.PosePatterns);
  add("mdata\\dan\\dpt.dat", s.RoomPatterns);
  return f;
}
