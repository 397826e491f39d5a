// The scenario sets: countries, characters, divisions and relations of each
// scenario over the cells and bases of map 1; and the writer of the world.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "story/story_casts.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/master_content.h"
#include "tools/datagen/master_people.h"
#include "tools/datagen/world.h"

// Builds each scenario's world data from content tables, checks it against the rules the story and
// game need, and lays it out as files. BuildScenarioSet starts from EmptySet, then reads
// countries, characters, commons, temperaments, divisions, division items and relations in that
// order, because each later table is checked against what the earlier ones filled in. The builders
// throw through Fail or ContentError on the first bad row, while CheckScenarioSet gathers every
// rule break into a list. ScenarioSetFiles exposes the finished set as raw byte views per file,
// and StockStarterStorehouse adds starter items to country 1 of a set that is already built;
// kScenarioSetNumbers lists the five numbers that get a set, skipping 4.
const int kScenarioSetNumbers[5] = {1, 2, 3, 5, 6};

namespace {

// Fills a fixed text field with a dash string, sizing the write by the field's own Text array, so
// any name or line type with a Text member works.
template <typename T>
void Dash(T& field, const char* dashes) {
  SetFieldText(field.Text, sizeof field.Text, dashes);
}

// Resets n item slots to value-initialised records and dashes the parallel name entries; both
// arrays must hold at least n entries.
void EmptyItems(ItemRecord* items, ItemName* names, int n) {
  for (int i = 0; i < n; i++) {
    items[i] = ItemRecord{};
    Dash(names[i], kDashes10);
  }
}

// Sizes every per-character, per-country and per-division vector to its full row count up front,
// so later steps index directly by id. Empty text gets dashes rather than zeros, which
// CheckScenarioSet relies on when it compares unused country names with kDashes8.
ScenarioSet EmptySet(const WorldMap& map, int scenario) {
  ScenarioSet s;
  s.Number = scenario;
  s.Names.assign(kCharacterRows, {});
  s.Profiles.assign(kCharacterRows, {});
  s.States.assign(kCharacterRows, {});
  s.SkillSets.assign(kCharacterRows, {});
  s.EquipmentSets.assign(kCharacterRows, {});
  s.FacePalettes.assign(kCharacterRows, {});
  s.LineSets.assign(kCharacterRows, {});
  s.EquipmentNames.assign(kCharacterRows, {});
  s.LineFlags.assign(kCharacterRows, {});
  for (int id = 0; id < kCharacterRows; id++) {
    SetFieldText(s.Names[id].Text, 32, kDashes8);
    for (LineText& l : s.LineSets[id].Lines) Dash(l, kDashes30);
    EmptyItems(s.EquipmentSets[id].Slots, s.EquipmentNames[id].Names, kCharacterEquipmentSlots);
  }
  s.CountryNames.assign(kCountryRows, {});
  for (NameText& n : s.CountryNames) Dash(n, kDashes8);
  s.Countries.assign(kCountryRows, {});
  // Relations is a flat kCountryRows by kCountryRows square, indexed a * kCountryRows + b, as the
  // rel lambda in BuildScenarioSet does.
  s.Relations.assign(kCountryRows * kCountryRows, {});
  s.Storehouses.assign(kCountryRows, {});
  s.StorehouseNames.assign(kCountryRows, {});
  for (int c = 0; c < kCountryRows; c++)
    EmptyItems(s.Storehouses[c].Slots, s.StorehouseNames[c].Names, kStorehouseSlots);
  s.Materials.assign(kCountryRows, {});
  s.Divisions.assign(kDivisionRows, {});
  s.DivisionItems.assign(kDivisionRows, {});
  s.DivisionItemNames.assign(kDivisionRows, {});
  for (int d = 0; d < kDivisionRows; d++)
    EmptyItems(s.DivisionItems[d].Slots, s.DivisionItemNames[d].Names, kDivisionItemSlots);
  s.Map = map;
  // Ownership carried in the map is dropped, so countries.tsv alone decides which country holds
  // each base.
  for (Base& b : s.Map.Bases) b.Owner = 0;
  s.State = {};
  s.State.PlayerCountry = 1;
  s.State.TotalTurn = 1;
  s.State.AideId = 9;
  s.State.TimeOfDay = 4;
  s.State.EventCycle = 1;
  s.State.ScenarioNumber = scenario;
  return s;
}

// Registry rows by personal id, for characters that take their data from there.
std::map<int, ContentRow> RegistryRows() {
  std::map<int, ContentRow> rows;
  ContentTable table = LoadContent("registry.tsv");
  // emplace keeps the first row for an id, so a later row with a duplicate id is silently ignored.
  for (const ContentRow& r : table.Rows()) rows.emplace(r.Int("id"), r);
  return rows;
}

// Collects the defined class ids so that characters and commons naming an unknown class can be
// rejected; loaded once per BuildScenarioSet call.
std::set<int> ClassIds() {
  std::set<int> ids;
  ContentTable table = LoadContent("classes.tsv");
  for (const ContentRow& r : table.Rows()) ids.insert(r.Int("id"));
  return ids;
}

// The row's own column wins, and the registry row is read only when the column is absent and an
// entry exists. Example: a row without "level" whose registry entry has level 7 yields 7,
// range-checked 1..20 on the registry row. With neither, IntIn runs on the row's missing column.
int Pick(const ContentRow& own, const ContentRow* reg, const char* column, int lo, int hi) {
  if (own.Has(column) || reg == nullptr) return own.IntIn(column, lo, hi);
  return reg->IntIn(column, lo, hi);
}

// The master data the scenario characters borrow from: registry items and skills.
const MasterSet& Master() {
  // Built on the first call and kept for the process, so every scenario built afterwards shares
  // the same master data.
  static const MasterSet master = BuildMasterSet();
  return master;
}

// A character of a registry entry starts with the entry's own skills and, when
// the row keeps the entry's class and level, its worn items.
void TakeRegistryKit(ScenarioSet& s, const ContentRow& r, int id, int entry) {
  const MasterSet& m = Master();
  std::memcpy(s.Profiles[id].EquippedSkills, m.RegistryProfiles[entry].EquippedSkills,
              sizeof s.Profiles[id].EquippedSkills);
  s.SkillSets[id] = m.RegistrySkillSets[entry];
  // A row that overrides class or level stops here, leaving the four equipment slots as EmptySet
  // left them; the skills above are taken either way.
  if (r.Has("class") || r.Has("level")) return;
  for (int k = 0; k < 4; k++) {
    const ItemRecord& item = m.RegistryEquipmentSets[entry].Slots[k];
    if (item.ItemId == 0) continue;
    // Only kItemRecordCopiedBytes of the record are copied, so any later bytes keep the
    // value-initialised contents from EmptySet; slots whose registry item id is 0 keep their
    // dashes.
    std::memcpy(&s.EquipmentSets[id].Slots[k], &item, kItemRecordCopiedBytes);
    s.EquipmentNames[id].Names[k] = m.RegistryEquipmentNameSets[entry].Names[k];
  }
}

// Battle lines 1..22 of the character's speech type; a lent registry entry
// brings its own opening (21) and victory (16) lines.
void GiveBattleLines(ScenarioSet& s, int id, int entry) {
  // Loaded on the first call and reused for every character of every scenario.
  static const LineBook book = LoadLineBook();
  // Reads SpeechType from the profile, so AddCharacter must set it before calling this.
  AssignSpeechLines(book, s.Profiles[id].SpeechType, &s.LineSets[id], &s.LineFlags[id]);
  // AddCharacter passes 0 when the character has no registry row, keeping only the speech-type
  // lines.
  if (entry <= 0) return;
  const MasterSet& m = Master();
  for (int line : {16, 21}) {
    s.LineSets[id].Lines[line] = m.RegistryLineSets[entry].Lines[line];
    s.LineFlags[id].Flags[line] = m.RegistryLineFlagSets[entry].Flags[line];
  }
}

// Tendencies by what the character's skills teach: healers lean to recovery
// (at 50 or more the battle AI looks for healing first), assistants to
// assisting, the others to attacking.
void LeanByArts(CharacterProfile& p) {
  const MasterSet& m = Master();
  // Counts arts of kinds 1..3 over all equipped skills; index 0 stays unused, and skill or art ids
  // outside the master tables are skipped.
  int kinds[4] = {};
  for (int skill : p.EquippedSkills) {
    if (skill <= 0 || skill >= static_cast<int>(m.SkillDefinitions.size())) continue;
    for (int art : m.SkillDefinitions[skill].Arts) {
      if (art > 0 && art < static_cast<int>(m.ArtDefinitions.size())) {
        int kind = m.ArtDefinitions[art].Kind;
        if (kind >= 1 && kind <= 3) kinds[kind]++;
      }
    }
  }
  int lean[3] = {50, 30, 20};
  // The branch order sets precedence: any kind-3 art decides even when kind 1 or 2 also appear, so
  // one kind-1 and one kind-3 art give 30/55/15. With no counted art the 50/30/20 defaults stay.
  if (kinds[3] > 0) {
    lean[0] = 30, lean[1] = 55, lean[2] = 15;
  } else if (kinds[2] > 0) {
    lean[0] = 40, lean[1] = 15, lean[2] = 45;
  } else if (kinds[1] > 0) {
    lean[0] = 65, lean[1] = 20, lean[2] = 15;
  }
  p.AttackTendency = lean[0];
  p.RecoveryTendency = lean[1];
  p.AssistTendency = lean[2];
}

// Fills one named character from a characters.tsv row, taking name, class, level, gender, age,
// face, speech and opening line from the registry where the row leaves them out; country, base and
// prestige always come from the row. Fails on a duplicate id or personal id, an unknown class, a
// missing name or a missing base.
void AddCharacter(ScenarioSet& s, const ContentRow& r, const std::map<int, ContentRow>& registry,
                  const std::set<int>& classes) {
  // Ids above kMaxAllocatedCharacterId stay work slots, which CheckScenarioSet requires to be
  // unused.
  int id = r.IntIn("id", 1, kMaxAllocatedCharacterId);
  if (s.Profiles[id].PersonalId != 0)
    r.Fail("character id " + std::to_string(id) + " is used twice");
  int personal = r.IntIn("personal", 1, 999);
  // Runs before this row sets its PersonalId, so it never matches itself; unused rows hold 0 and
  // fail the range 1..999.
  for (int o = 1; o < kCharacterRows; o++) {
    if (s.Profiles[o].PersonalId == personal)
      r.Fail("personal id " + std::to_string(personal) + " is used twice");
  }
  auto found = registry.find(personal);
  const ContentRow* reg = found != registry.end() ? &found->second : nullptr;
  // 31 bytes leave room for a terminator in the 32-byte name field written below.
  std::string name = r.Has("name")    ? r.Sjis("name", 31)
                     : reg != nullptr ? reg->Sjis("name", 31)
                                      : "";
  if (name.empty())
    r.Fail("no name, and no registry entry " + std::to_string(personal) + " to take one from");
  int cls = Pick(r, reg, "class", 1, 199);
  if (classes.count(cls) == 0)
    r.Fail("class " + std::to_string(cls) + " is not defined in classes.tsv");
  int level = Pick(r, reg, "level", 1, 20);

  SetFieldText(s.Names[id].Text, 32, name.c_str());
  CharacterProfile& p = s.Profiles[id];
  p.PersonalId = personal;
  p.Gender = Pick(r, reg, "gender", 0, 1);
  p.Kind = 0;
  p.StartClass = cls;
  p.StartLevel = level;
  p.Age = Pick(r, reg, "age", 1, 999);
  p.FaceNumber = Pick(r, reg, "face", 0, 100);
  p.SpeechType = Pick(r, reg, "speech", 0, 11);
  // Example: level 5 gives BaseHp 80 and BaseAp 35.
  p.BaseHp = 40 + 8 * level;
  p.BaseAp = 20 + 3 * level;
  int32_t* stats[] = {&p.BaseStr, &p.BaseVit, &p.BaseDex, &p.BaseAgi, &p.BaseMag, &p.BaseCom};
  // Stats vary with the personal id: for personal 12 at level 5, Str is 8+5+(36%5)=14 and Vit is
  // 8+5+(48%5)=16.
  for (int i = 0; i < 6; i++) *stats[i] = 8 + level + (personal * (i + 3)) % 5;
  // Growth values are per level in hundredths, as in AddCommon's comment, so 800 is 8 Hp a level.
  p.GrowthHp = 800;
  p.GrowthAp = 300;
  p.GrowthStr = p.GrowthVit = p.GrowthDex = p.GrowthAgi = p.GrowthMag = p.GrowthCom = 100;
  p.GrowthPotential = 5;
  p.Karma = 50;
  p.OperationMode = 1;
  // Placeholders only; LeanByArts overwrites all three at the end.
  p.AttackTendency = 50;
  p.RecoveryTendency = 30;
  p.AssistTendency = 20;
  p.Pride = 5;

  CharacterState& st = s.States[id];
  st.Status = 1;
  st.Country = r.IntIn("country", 0, kMaxCountryId - 1);  // 0: free, recruitable
  st.Base = r.IntIn("base", 1, kMaxBaseId);
  // RequiredPrestige stays 0 for characters whose row has no prestige column.
  if (r.Has("prestige")) {
    if (st.Country != 0) r.Fail("only a free character asks for prestige");
    p.RequiredPrestige = r.IntIn("prestige", 0, 99999);
  }
  // Bases are indexed by base id directly; IntIn has already bounded the id, and a Cell of 0 marks
  // a base absent from the map.
  const Base& base = s.Map.Bases[st.Base];
  if (base.Cell == 0) r.Fail("base " + std::to_string(st.Base) + " does not exist");
  st.Cell = base.Cell;
  st.Level = level;
  st.Class = cls;
  // The character starts at full Hp and Ap, equal to the base values.
  st.MaxHp = st.Hp = p.BaseHp;
  st.MaxAp = st.Ap = p.BaseAp;
  st.Str = p.BaseStr;
  st.Vit = p.BaseVit;
  st.Dex = p.BaseDex;
  st.Agi = p.BaseAgi;
  st.Mag = p.BaseMag;
  st.Com = p.BaseCom;

  std::string line = r.Has("line")    ? r.Sjis("line", 63)
                     : reg != nullptr ? reg->Sjis("line", 63)
                                      : "";
  if (!line.empty()) SetFieldText(s.LineSets[id].Lines[0].Text, 64, line.c_str());
  // Registry master arrays are indexed by personal id, so the personal id serves as the entry
  // number.
  if (reg != nullptr) TakeRegistryKit(s, r, id, personal);
  GiveBattleLines(s, id, reg != nullptr ? personal : 0);
  // Must come last: it reads EquippedSkills, which only TakeRegistryKit fills; without a registry
  // entry the skills stay empty and the lean stays 50/30/20.
  LeanByArts(p);
}

// A common of a scenario: kind 3, his personal id the template he is built
// from (the start rebuilds him from it); name, class and level from the type.
void AddCommon(ScenarioSet& s, const ContentRow& r, const std::set<int>& classes) {
  const MasterSet& m = Master();
  int id = r.IntIn("id", 1, kMaxAllocatedCharacterId);
  if (s.Profiles[id].PersonalId != 0)
    r.Fail("character id " + std::to_string(id) + " is used twice");
  // Template numbers stop three short of kCommonTemplateRows.
  int type = r.IntIn("template", 1, kCommonTemplateRows - 3);
  const CommonTemplate& t = m.CommonTemplates[type];
  // A BaseLevel of 0 or below marks an unused template.
  if (t.BaseLevel <= 0 || t.NotOrganisable != 0)
    r.Fail("template " + std::to_string(type) + " is no organisable common type");
  if (classes.count(t.Class) == 0)
    r.Fail("the class of template " + std::to_string(type) + " is not defined");
  s.Names[id] = CharacterName{};
  // The template name is copied byte for byte, without the dashing that SetFieldText would apply.
  std::memcpy(s.Names[id].Text, m.CommonTemplateNames[type].Text, 32);
  CharacterProfile& p = s.Profiles[id];
  // Commons reuse the template number as personal id, so several commons can share it;
  // AddCharacter's duplicate-personal scan and the story-cast lookup in CheckScenarioSet both see
  // or skip them through Kind 3.
  p.PersonalId = type;
  p.Kind = 3;
  p.Gender = t.Gender;
  p.StartClass = t.Class;
  p.StartLevel = t.BaseLevel;
  p.Age = 999;
  p.FaceNumber = t.FaceNumber;
  p.OperationMode = t.OperationMode > 0 ? t.OperationMode : 1;
  p.Karma = t.Karma;
  p.AttackTendency = t.Tendencies[0];
  p.RecoveryTendency = t.Tendencies[1];
  p.AssistTendency = t.Tendencies[2];
  // Copies eight consecutive int32 values starting at BaseHp, which assumes both structs keep Hp,
  // Ap and the six stats in the same order.
  std::memcpy(&p.BaseHp, &t.BaseHp, 8 * sizeof(int32_t));
  std::memcpy(p.EquippedSkills, t.Skills, sizeof p.EquippedSkills);
  // Commons grow alike: Hp 15.6, Ap 1.6 and every stat 0.75 a level.
  p.GrowthHp = 1560;
  p.GrowthAp = 160;
  p.GrowthStr = p.GrowthVit = p.GrowthDex = p.GrowthAgi = p.GrowthMag = p.GrowthCom = 75;
  CharacterState& st = s.States[id];
  st.Status = 1;
  // Commons cannot be free: the range starts at 1, and the country must already exist from
  // countries.tsv.
  st.Country = r.IntIn("country", 1, kMaxCountryId - 1);
  st.Base = r.IntIn("base", 1, kMaxBaseId);
  if (s.Countries[st.Country].Sovereign == 0)
    r.Fail("country " + std::to_string(st.Country) + " does not exist");
  if (s.Map.Bases[st.Base].Owner != st.Country)
    r.Fail("base " + std::to_string(st.Base) + " is not owned by the common's country");
  st.Cell = s.Map.Bases[st.Base].Cell;
  st.Level = t.BaseLevel;
  st.Class = t.Class;
  st.MaxHp = st.Hp = p.BaseHp;
  st.MaxAp = st.Ap = p.BaseAp;
  int32_t* stats[6] = {&st.Str, &st.Vit, &st.Dex, &st.Agi, &st.Mag, &st.Com};
  // Walks six consecutive int32 fields from BaseStr, so the state's stats equal the template's
  // base stats.
  for (int i = 0; i < 6; i++) *stats[i] = (&p.BaseStr)[i];
  for (int k = 0; k < 4; k++) {
    int item = t.Equipment[k];
    if (item <= 0 || item >= kItemRows - 2 || m.ItemTemplates[item].ItemId == 0) continue;
    std::memcpy(&s.EquipmentSets[id].Slots[k], &m.ItemTemplates[item], kItemRecordCopiedBytes);
    s.EquipmentNames[id].Names[k] = m.ItemNames[item];
  }
  // Commons count toward the country's characters just as serving named characters do.
  s.Countries[st.Country].CharacterCount++;
  // Only recorded here; divisions.tsv must list the common back, or the final consistency loop in
  // BuildScenarioSet throws.
  if (r.Has("division")) st.Division = r.IntIn("division", 1, kMaxDivisionId);
}

template <typename Fn>
void ForScenario(const char* file, int scenario, Fn fn) {
  ContentTable table = LoadContent(file);
  for (const ContentRow& r : table.Rows()) {
    if (r.Int("scenario") == scenario) fn(r);
  }
}

}  // namespace

ScenarioSet BuildScenarioSet(const WorldMap& map, int scenario) {
  // A returned set has passed every per-row check but not yet CheckScenarioSet's rules.
  ScenarioSet s = EmptySet(map, scenario);
  std::map<int, ContentRow> registry = RegistryRows();
  std::set<int> classes = ClassIds();

  // Keeps each country's row location so that sovereign errors, found only after characters are
  // read, can point at the right row.
  std::map<int, std::string> countryOrigin;
  ForScenario("world/countries.tsv", scenario, [&](const ContentRow& r) {
    int c = r.IntIn("id", 1, kMaxCountryId - 1);
    if (s.Countries[c].Sovereign != 0) r.Fail("country " + std::to_string(c) + " is defined twice");
    Country& k = s.Countries[c];
    // The sovereign is a character id, verified only after all characters are loaded.
    k.Sovereign = r.IntIn("sovereign", 1, kMaxAllocatedCharacterId);
    k.Prestige = r.IntIn("prestige", 0, 10000);
    k.Fund = r.IntIn("fund", 0, 9999999);
    std::vector<int> tech = r.Ints("tech");
    if (tech.size() != 5) r.Fail("tech needs five levels");
    for (int i = 0; i < 5; i++) {
      if (tech[i] < 0 || tech[i] > 99) r.Fail("tech levels are 0..99");
      k.TechPoints[i] = tech[i];
    }
    int stock = r.IntIn("materials", 0, 999);
    // Materials 1..9 all get the same stock, and index 0 stays 0.
    for (int m = 1; m <= 9; m++) s.Materials[c].Amounts[m] = stock;
    std::string name = r.Sjis("name", 31);
    if (name.empty()) r.Fail("a country needs a name");
    SetFieldText(s.CountryNames[c].Text, 32, name.c_str());
    for (int b : r.Ints("bases")) {
      if (b < 1 || b > kMaxBaseId || s.Map.Bases[b].Cell == 0)
        r.Fail("base " + std::to_string(b) + " does not exist");
      // Only terrain 10 and 8 are accepted; 10 counts as a castle and 8 as a town below.
      int terrain = s.Map.Cells[s.Map.Bases[b].Cell].Terrain;
      if (terrain != 8 && terrain != 10)
        r.Fail("base " + std::to_string(b) + " is no castle or town");
      if (s.Map.Bases[b].Owner != 0) r.Fail("base " + std::to_string(b) + " already has an owner");
      s.Map.Bases[b].Owner = c;
      if (terrain == 10)
        k.CastleCount++;
      else
        k.TownCount++;
    }
    countryOrigin[c] = r.Where();
  });

  ForScenario("world/characters.tsv", scenario, [&](const ContentRow& r) {
    AddCharacter(s, r, registry, classes);
    int id = r.Int("id");
    CharacterState& st = s.States[id];
    // Free characters skip the ownership check and may stand in any existing base.
    if (st.Country == 0) {
      if (r.Has("division")) r.Fail("a free character serves in no division");
      return;
    }
    if (s.Countries[st.Country].Sovereign == 0)
      r.Fail("country " + std::to_string(st.Country) + " does not exist");
    if (s.Map.Bases[st.Base].Owner != st.Country)
      r.Fail("base " + std::to_string(st.Base) + " is not owned by the character's country");
    s.Countries[st.Country].CharacterCount++;
    if (r.Has("division")) st.Division = r.IntIn("division", 1, kMaxDivisionId);
  });

  ForScenario("world/commons.tsv", scenario,
              [&](const ContentRow& r) { AddCommon(s, r, classes); });
  // Karma and Pride of characters that differ from the defaults (50, 5).
  ForScenario("world/temperaments.tsv", scenario, [&](const ContentRow& r) {
    // The range reaches into the work slots, but any id must already hold a character or a common.
    int id = r.IntIn("id", 1, kCharacterRows - 3);
    if (s.Profiles[id].PersonalId == 0)
      r.Fail("character " + std::to_string(id) + " is not defined in world/characters.tsv");
    s.Profiles[id].Karma = r.IntIn("karma", 0, 100);
    // The "resolve" column sets Pride.
    s.Profiles[id].Pride = r.IntIn("resolve", 0, 9);
  });

  // Runs after characters and commons because each member's own row must already name this
  // division, so membership has to agree in both tables.
  ForScenario("world/divisions.tsv", scenario, [&](const ContentRow& r) {
    int d = r.IntIn("id", 1, kMaxDivisionId);
    Division& v = s.Divisions[d];
    // A nonzero first member marks a division as already defined.
    if (v.Members[0] != 0) r.Fail("division " + std::to_string(d) + " is defined twice");
    v.Country = r.IntIn("country", 1, kMaxCountryId - 1);
    v.HomeBase = r.IntIn("base", 1, kMaxBaseId);
    if (s.Map.Bases[v.HomeBase].Owner != v.Country)
      r.Fail("the home base is not owned by the division's country");
    v.Cell = s.Map.Bases[v.HomeBase].Cell;
    v.Status = 1;
    std::vector<int> members = r.Ints("members");
    if (members.empty() || members.size() > kDivisionMembers)
      r.Fail("a division has one to six members");
    // Listing order fixes DivisionSlot from 0 and Position from 1; the base counts later count a
    // division through its slot-0 member.
    for (size_t slot = 0; slot < members.size(); slot++) {
      int m = members[slot];
      if (m < 1 || m > kMaxCharacterId || s.Profiles[m].PersonalId == 0)
        r.Fail("member " + std::to_string(m) + " does not exist");
      CharacterState& st = s.States[m];
      if (st.Division != d)
        r.Fail("character " + std::to_string(m) + " does not name division " + std::to_string(d));
      if (st.Country != v.Country || st.Base != v.HomeBase)
        r.Fail("character " + std::to_string(m) + " stands elsewhere");
      st.DivisionSlot = static_cast<int>(slot);
      st.Position = static_cast<int>(slot) + 1;
      v.Members[slot] = m;
    }
    // field 1: the division stands on the map, on its home base's own cell.
    if (r.Has("field") && r.IntIn("field", 0, 1) == 1) {
      MapCell& cell = s.Map.Cells[v.Cell];
      if (cell.Division != 0) r.Fail("another division stands on the base's cell");
      cell.Division = d;
      v.Status = 2;
      // Status 2 marks the division and its members as on the field, so the base counts below
      // leave them out of CharacterCount and DivisionCount.
      for (int m : members) s.States[m].Status = 2;
    }
    s.Countries[v.Country].DivisionCount++;
  });
  ForScenario("world/division_items.tsv", scenario, [&](const ContentRow& r) {
    int d = r.IntIn("division", 1, kMaxDivisionId);
    if (s.Divisions[d].Members[0] == 0)
      r.Fail("division " + std::to_string(d) + " is not defined in divisions.tsv");
    const MasterSet& m = Master();
    int slot = 0;
    while (slot < kDivisionItemSlots && s.DivisionItems[d].Slots[slot].ItemId != 0) slot++;
    for (int item : r.Ints("items")) {
      if (item < 1 || item >= static_cast<int>(m.ItemTemplates.size()) ||
          m.ItemTemplates[item].ItemId != item) {
        r.Fail("item " + std::to_string(item) + " is not defined in items.tsv");
      }
      if (slot >= kDivisionUsedItemSlots) r.Fail("a division carries at most ten items");
      std::memcpy(&s.DivisionItems[d].Slots[slot], &m.ItemTemplates[item], kItemRecordCopiedBytes);
      s.DivisionItemNames[d].Names[slot] = m.ItemNames[item];
      slot++;
    }
  });
  for (int id = 1; id < kCharacterRows; id++) {
    const CharacterState& st = s.States[id];
    // Catches a character that names a division with no row, or whose row does not list it: then
    // Members[DivisionSlot] is 0 or another id.
    if (st.Division != 0 && s.Divisions[st.Division].Members[st.DivisionSlot] != id) {
      throw ContentError("world/characters.tsv: character " + std::to_string(id) + " of scenario " +
                         std::to_string(scenario) + " names division " +
                         std::to_string(st.Division) + ", which does not list it");
    }
  }

  // Checked here because sovereigns are character ids and characters load after countries.
  for (const auto& [c, where] : countryOrigin) {
    int sov = s.Countries[c].Sovereign;
    if (s.Profiles[sov].PersonalId == 0 || s.States[sov].Country != c) {
      throw ContentError(where + ": the sovereign " + std::to_string(sov) +
                         " is no character of this country");
    }
    if (s.Map.Bases[s.States[sov].Base].Owner != c)
      throw ContentError(where + ": the sovereign stands outside the country");
  }

  // Relations: no pact and friendship 50 between existing countries.
  auto rel = [&](int a, int b) -> Relation& { return s.Relations[a * kCountryRows + b]; };
  // Defaults apply in both directions with Status 0; any relations.tsv row then overrides both
  // directions at once.
  for (int a = 1; a < kMaxCountryId; a++) {
    for (int b = 1; b < kMaxCountryId; b++) {
      if (a != b && s.Countries[a].Sovereign != 0 && s.Countries[b].Sovereign != 0)
        rel(a, b).Friendship = 50;
    }
  }
  ForScenario("world/relations.tsv", scenario, [&](const ContentRow& r) {
    int a = r.IntIn("a", 1, kMaxCountryId - 1), b = r.IntIn("b", 1, kMaxCountryId - 1);
    if (a == b || s.Countries[a].Sovereign == 0 || s.Countries[b].Sovereign == 0)
      r.Fail("relations join two existing countries");
    Relation v{};
    v.Status = r.IntIn("status", 0, 1);
    v.Friendship = r.IntIn("friendship", 0, 150);
    rel(a, b) = rel(b, a) = v;
  });

  for (Base& b : s.Map.Bases) {
    // Runs after every ownership check, so a base whose cell has terrain 15 ends up ownerless even
    // when countries.tsv assigned it.
    if (b.Cell != 0 && s.Map.Cells[b.Cell].Terrain == 15) b.Owner = 0;
  }
  // The bases' counts of characters and divisions, as the game recounts them.
  for (int id = 1; id < kCharacterRows; id++) {
    const CharacterState& st = s.States[id];
    // Free characters (country 0) are not counted as the base's people.
    if (s.Profiles[id].PersonalId == 0 || st.Status <= 0 || st.Country == 0) continue;
    Base& b = s.Map.Bases[st.Base];
    b.HomeCharacterCount++;
    if (st.Status == 1) b.CharacterCount++;
    if (st.Division == 0) b.FreeCharacterCount++;
    // A division counts once, through its slot-0 member. Example: a three-member field division at
    // a base adds 3 to HomeCharacterCount, 1 to HomeDivisionCount and nothing to CharacterCount or
    // DivisionCount.
    if (st.Division != 0 && st.DivisionSlot == 0) {
      if (st.Status == 1) b.DivisionCount++;
      b.HomeDivisionCount++;
    }
  }
  return s;
}

std::vector<std::string> CheckScenarioSet(const ScenarioSet& s) {
  // Each message is prefixed with the scenario number, and an empty result means the set passed; a
  // country exists when its Sovereign is positive.
  std::vector<std::string> errors;
  std::string set = "scenario " + std::to_string(s.Number) + ": ";
  auto has = [&](int country) { return s.Countries[country].Sovereign > 0; };
  // Matches by personal id alone, so a common whose template number equals the personal id also
  // satisfies it.
  auto personalIn = [&](int personal, int country) {
    for (int id = 1; id < kCharacterRows; id++) {
      if (s.Profiles[id].PersonalId == personal && s.States[id].Country == country) return true;
    }
    return false;
  };
  auto sovereignIs = [&](int country, int personal) {
    return has(country) && s.Profiles[s.Countries[country].Sovereign].PersonalId == personal;
  };
  // Rows above kMaxAllocatedCharacterId are work slots and must hold no character.
  for (int id = kMaxAllocatedCharacterId + 1; id < kCharacterRows; id++) {
    if (s.Profiles[id].PersonalId != 0)
      errors.push_back(set + "work slot " + std::to_string(id) + " is used");
  }
  if (has(kMonsterCountry)) errors.push_back(set + "country 199 must have no sovereign");
  switch (s.Number) {
    case 1:
      if (!sovereignIs(1, 1) || !sovereignIs(9, 31))
        errors.push_back(set + "countries 1 (P1) and 9 (P31) must exist");
      for (int p : {12, 2, 10, 11}) {
        if (!personalIn(p, 1))
          errors.push_back(set + "P" + std::to_string(p) + " must serve country 1");
      }
      break;
    case 2:
      if (!sovereignIs(1, 1) || !sovereignIs(3, 3) || !sovereignIs(10, 43) ||
          !sovereignIs(11, 44)) {
        errors.push_back(set + "countries 1 (P1), 3 (P3), 10 (P43) and 11 (P44) must exist");
      }
      break;
    case 3: {
      const int sovereigns[][2] = {{1, 1},  {3, 3},  {4, 6},  {5, 7},
                                   {6, 21}, {7, 32}, {8, 37}, {14, 53}};
      for (const auto& cs : sovereigns) {
        if (!sovereignIs(cs[0], cs[1]))
          errors.push_back(set + "country " + std::to_string(cs[0]) + " needs sovereign P" +
                           std::to_string(cs[1]));
      }
      for (int c = 1; c <= 16; c++) {
        if (!has(c)) errors.push_back(set + "country " + std::to_string(c) + " must exist");
      }
      break;
    }
    case 6:
      if (!has(1) || s.Map.Bases[76].Owner != 1)
        errors.push_back(set + "country 1 must exist and own base 76");
      for (int id : {1, 2}) {
        if (s.Profiles[id].PersonalId == 0 || s.States[id].Base != 76 ||
            s.States[id].Country != 1) {
          errors.push_back(set + "character " + std::to_string(id) +
                           " must stand in base 76 for country 1");
        }
      }
      break;
    default:
      break;
  }
  for (const StoryCastNeed& need : kStoryCastNeeds) {
    if (need.Scenario != s.Number) continue;
    std::string who =
        set + "P" + std::to_string(need.Personal) + " of story scene " + std::to_string(need.Flag);
    int id = 0;
    // Takes the first non-common holder of the personal id, since a common's personal id is a
    // template number.
    for (int i = 1; i < kCharacterRows && id == 0; i++) {
      if (s.Profiles[i].PersonalId == need.Personal && s.Profiles[i].Kind != 3) id = i;
    }
    if (id == 0) {
      errors.push_back(who + " is missing");
    } else if (s.States[id].Country != need.Country) {
      errors.push_back(who + " serves country " + std::to_string(s.States[id].Country) + ", not " +
                       std::to_string(need.Country));
    } else if (need.Reigns && s.Countries[need.Country].Sovereign != id) {
      errors.push_back(who + " must reign over country " + std::to_string(need.Country));
    }
  }
  if ((s.Number == 1 || s.Number == 2) && s.Map.Bases[32].Owner != 1)
    errors.push_back(set + "base 32 must belong to country 1");
  if (s.Number == 3 || s.Number == 5) {
    int free = 0;
    // Counts unused country ids in 1..189.
    for (int c = 1; c <= 189; c++) free += has(c) ? 0 : 1;
    if (has(100) || free < 30)
      errors.push_back(set + "country 100 and at least 30 ids of 1..189 must stay free");
    int bases = 0;
    for (int b = 1; b <= kMaxBaseId; b++) bases += s.Map.Bases[b].Cell != 0 ? 1 : 0;
    if (bases > 194) errors.push_back(set + "at most 194 bases");
  }
  // An unused country must keep its dashed name, and a used one must hold at least one town or
  // castle.
  for (int c = 1; c <= kMaxCountryId; c++) {
    if (!has(c) && std::strcmp(s.CountryNames[c].Text, kDashes8) != 0)
      errors.push_back(set + "empty country " + std::to_string(c) + " has a name");
    if (has(c) && s.Countries[c].CastleCount + s.Countries[c].TownCount == 0)
      errors.push_back(set + "country " + std::to_string(c) + " owns no town or castle");
  }
  if (s.State.ScenarioNumber != s.Number)
    errors.push_back(set + "the state names another scenario");
  return errors;
}

std::vector<WorldFile> ScenarioSetFiles(const ScenarioSet& s) {
  // Each file is a raw view of bytes: path, pointer into the set and size, so the set must outlive
  // the list and its vectors must not be resized.
  std::string dir = "sdata\\sdata" + std::to_string(s.Number) + "\\";
  auto file = [&](const char* name, const auto& v) {
    // The size is the element count times the element size, so three 64-byte elements give 192
    // bytes.
    return WorldFile{dir + name, v.data(), v.size() * sizeof v[0]};
  };
  std::vector<WorldFile> files = {
      file("skdata00.dat", s.Names),           file("skdata01.dat", s.Profiles),
      file("skdata02.dat", s.States),          file("skdata03.dat", s.SkillSets),
      file("skdata04.dat", s.EquipmentSets),   file("skdata05.dat", s.FacePalettes),
      file("skdata06.dat", s.LineSets),        file("skdata07.dat", s.EquipmentNames),
      file("skdata08.dat", s.LineFlags),       file("ssdata00.dat", s.CountryNames),
      file("ssdata01.dat", s.Countries),       file("ssdata02.dat", s.Relations),
      file("ssdata03.dat", s.Storehouses),     file("ssdata04.dat", s.Materials),
      file("ssdata05.dat", s.StorehouseNames), file("sgdata00.dat", s.Divisions),
      file("sgdata01.dat", s.DivisionItems),   file("sgdata02.dat", s.DivisionItemNames),
      file("smdata00.dat", s.Map.Cells),       file("smdata01.dat", s.Map.BaseNames),
      file("smdata02.dat", s.Map.BaseTexts),   file("smdata03.dat", s.Map.Bases),
  };
  // State is one struct rather than a vector, so its file is added separately with the struct's
  // own size.
  files.push_back({dir + "szdata00.dat", &s.State, sizeof s.State});
  return files;
}

// Adds a growth book, a skill book, a weapon, an armour and a restorative to country 1's
// storehouse, starting at its first empty slot. Run it after BuildScenarioSet, because the skill
// book's skill depends on what country 1's characters already know.
void StockStarterStorehouse(ScenarioSet* set, const MasterSet& master) {
  constexpr int kCountry = 1, kGrowthBook = 233, kSkillBook = 83;
  for (int item : {kGrowthBook, kSkillBook}) {
    if (item >= static_cast<int>(master.ItemTemplates.size()) ||
        master.ItemTemplates[item].ItemId != item) {
      throw ContentError("items.tsv: item " + std::to_string(item) +
                         " is needed in the starter stock");
    }
  }
  // The first named skill that none of the country's characters has.
  int skill = 0;
  // Skips unnamed skills, those with an empty name or one starting with a dash.
  for (int k = 1; k < kSkillUsedWords && skill == 0; k++) {
    if (k >= static_cast<int>(master.SkillNames.size()) || master.SkillNames[k].Text[0] == 0 ||
        static_cast<unsigned char>(master.SkillNames[k].Text[0]) == '-') {
      continue;
    }
    bool held = false;
    for (int id = 1; id < kCharacterRows && !held; id++) {
      // Only living characters of country 1 count, and only with Acquired equal to 1.
      held = set->States[id].Country == kCountry && set->States[id].Status > 0 &&
             set->SkillSets[id].Acquired[k] == 1;
    }
    if (!held) skill = k;
  }
  if (skill == 0) throw ContentError("skills.tsv: no skill left for the starter skill book");
  ItemRecord* slots = set->Storehouses[kCountry].Slots;
  ItemName* names = set->StorehouseNames[kCountry].Names;
  int slot = 0;
  while (slot < kStorehouseUsedSlots && slots[slot].ItemId != 0) slot++;
  // Both books need two consecutive free slots.
  if (slot + 2 > kStorehouseUsedSlots)
    throw ContentError("countries.tsv: country 1's storehouse is full");
  slots[slot] = master.ItemTemplates[kGrowthBook];
  names[slot] = master.ItemNames[kGrowthBook];
  slots[slot + 1] = master.ItemTemplates[kSkillBook];
  slots[slot + 1].Skill = skill;
  // Named as a found book is: "<skill>の書".
  std::string suffix;
  ConvertUtf8ToSjis("の書", &suffix);
  const std::string book =
      std::string(master.SkillNames[skill].Text,
                  strnlen(master.SkillNames[skill].Text, sizeof master.SkillNames[skill].Text)) +
      suffix;
  // The name must leave room for a terminator; the field is zeroed first, so the copied bytes end
  // terminated.
  if (book.size() >= sizeof names[slot + 1].Text)
    throw ContentError("skills.tsv: skill " + std::to_string(skill) + " is too long a book name");
  names[slot + 1] = ItemName{};
  std::memcpy(names[slot + 1].Text, book.data(), book.size());
  // A plain low-level weapon and armour to modify.
  slot += 2;
  // Returns the lowest item id whose template is defined, whose type lies in the range, whose
  // level is 0 to 2, which is not one of a kind and which has some attack or defence; it throws if
  // none is found.
  auto first = [&](int lowType, int highType, const char* what) {
    for (size_t id = 1; id < master.ItemDefinitions.size() && id < master.ItemTemplates.size();
         id++) {
      const ItemDefinition& d = master.ItemDefinitions[id];
      const ItemRecord& t = master.ItemTemplates[id];
      if (t.ItemId == static_cast<int>(id) && d.Type >= lowType && d.Type <= highType &&
          d.Level >= 0 && d.Level <= 2 && d.OneOfAKind == 0 && (t.At > 0 || t.Df > 0)) {
        return static_cast<int>(id);
      }
    }
    throw ContentError(std::string("items.tsv: no ") + what +
                       " of level 0 to 2 for the starter stock");
  };
  // Both lookups run before either item is placed, so a missing armour throws before the weapon is
  // stored.
  for (int item : {first(1, 9, "weapon"), first(10, 11, "armour")}) {
    if (slot >= kStorehouseUsedSlots)
      throw ContentError("countries.tsv: country 1's storehouse is full");
    slots[slot] = master.ItemTemplates[item];
    names[slot++] = master.ItemNames[item];
  }
  // A restorative, so that every row group of the automatic formation finds
  // an item.
  constexpr int kRestorative = 20;
  // Checked after the earlier items are placed, so a throw here leaves the books, weapon and
  // armour already in the set.
  if (kRestorative >= static_cast<int>(master.ItemTemplates.size()) ||
      master.ItemTemplates[kRestorative].ItemId != kRestorative) {
    throw ContentError("items.tsv: item 20 is needed in the starter stock");
  }
  if (slot >= kStorehouseUsedSlots)
    throw ContentError("countries.tsv: country 1's storehouse is full");
  slots[slot] = master.ItemTemplates[kRestorative];
  names[slot] = master.ItemNames[kRestorative];
}
