/*
 * Lists the master set as tab-separated text and finds where a player first meets each art.
 * ArtSource searches skills, then items, then the registry's shipped characters, then monster
 * templates, and finally the rules that hand out arts by fixed id; the first match wins.
 * ListMasterTable uses it for the "from" column of the arts table. Names and help texts are
 * fixed-width Shift-JIS fields that are converted to UTF-8 for output. Each table marks its empty
 * rows differently: skills have no Origin entry, items a zero Type, arts a zero Kind, classes a
 * zero first multiplier, templates a zero BaseLevel and registry rows a zero PersonalId.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "model/scripted_arts.h"
#include "tools/datagen/content_table.h"
#include "tools/datagen/master_content.h"

namespace {

// A field may fill its whole width with no terminator; strnlen stops at size, so a full 32-byte
// name is read whole without running past the field.
std::string Utf8(const char* sjis, size_t size) {
  return ConvertSjisToUtf8(std::string(sjis, strnlen(sjis, size)));
}

template <typename... Args>
void Line(std::string* out, const char* format, Args... args) {
  // Each formatted row is capped at 511 bytes; snprintf cuts off anything longer.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  *out += buffer;
}

bool SkillGivesArt(const MasterSet& s, int skill, int art) {
  // Ids out of range, or skills with no content row under "skills", give no art, so empty skill
  // rows are never searched.
  if (skill <= 0 || skill >= kSkillRows || !s.Origin.count("skills") ||
      !s.Origin.at("skills").count(skill))
    return false;
  for (int a : s.SkillDefinitions[skill].Arts) {
    if (a == art) return true;
  }
  return false;
}

// The art an item gives: its own art, else the basic attack of its weapon type.
int ItemArt(const ItemDefinition& d) {
  if (d.Art > 0) return d.Art;
  // Weapon types 1..7 fall back to the art with the same id: an item of Type 3 with no art of its
  // own gives art 3. Any other type gives 0.
  return d.Type >= 1 && d.Type <= 7 ? d.Type : 0;
}

// Whether a fighter of the operation mode runs the art in his script.
bool ScriptGivesArt(int mode, int art) {
  int phases[4];
  // Every phase of the mode's script is scanned at every step from 0 through kLastScriptStep.
  int n = ScriptedPhases(mode, phases);
  for (int k = 0; k < n; ++k) {
    for (int step = 0; step <= kLastScriptStep; ++step) {
      if (ScriptedArt(phases[k], step) == art) return true;
    }
  }
  return false;
}

// Whether the fighter's own skills, worn items or script give the art.
bool FighterGivesArt(const MasterSet& s, const int32_t (&skills)[6], const int32_t* items,
                     int itemCount, int mode, int art) {
  // All six skill slots are tried first, then the worn items, then the script.
  for (int skill : skills) {
    if (SkillGivesArt(s, skill, art)) return true;
  }
  for (int k = 0; k < itemCount; ++k) {
    int item = items[k];
    // Item ids out of range, and items with Type 0, are skipped because their rows hold no item.
    if (item > 0 && item < kItemRows && s.ItemDefinitions[item].Type != 0 &&
        ItemArt(s.ItemDefinitions[item]) == art)
      return true;
  }
  return ScriptGivesArt(mode, art);
}

// Arts the rules hand out by their id rather than through a skill, item or
// fighter, and where the player meets them.
const char* ReservedArtSource(int art) {
  // This is only reached after every skill, item, registry character and monster template has been
  // searched without a match.
  switch (art) {
    case 13:
      return "every fighter";  // always in the usable list
    case 14:
      return "bare hands";  // the attack without a weapon
    case 155:
      return "failed persuasion";  // the counterstrike
    case 164:
      return "rest on the map";  // the Rp recovery chooser's target rule
    case 181:
    case 182:
    case 183:
    case 184:
    case 185:
      return "item 224 found";  // its art is drawn from 181..185
    default:
      return nullptr;
  }
}

}  // namespace

std::string ArtSource(const MasterSet& s, int art) {
  // The search order decides the answer: an art given both by a skill and by an item is reported
  // as "skill N".
  for (int i = 1; i < kSkillRows; ++i) {
    if (SkillGivesArt(s, i, art)) return "skill " + std::to_string(i);
  }
  for (int i = 1; i < kItemRows; ++i) {
    if (s.ItemDefinitions[i].Type != 0 && ItemArt(s.ItemDefinitions[i]) == art)
      return "item " + std::to_string(i);
  }
  for (int i = 1; i < 200; ++i) {
    const CharacterProfile& p = s.RegistryProfiles[i];
    // Rows with a zero PersonalId hold no character.
    if (p.PersonalId == 0) continue;
    int32_t worn[4];
    // The four equipment slots are copied into a flat id list because FighterGivesArt takes items
    // as an array.
    for (int k = 0; k < 4; ++k) worn[k] = s.RegistryEquipmentSets[i].Slots[k].ItemId;
    if (FighterGivesArt(s, p.EquippedSkills, worn, 4, p.OperationMode, art))
      return "registry " + std::to_string(i);
  }
  // Only templates from kFirstMonsterTemplate on are searched; a zero BaseLevel marks an empty
  // row.
  for (int i = kFirstMonsterTemplate; i < kCommonTemplateRows; ++i) {
    const CommonTemplate& t = s.CommonTemplates[i];
    if (t.BaseLevel == 0) continue;
    if (FighterGivesArt(s, t.Skills, t.Equipment, 4, t.OperationMode, art))
      return "template " + std::to_string(i);
  }
  // The empty string means nothing found hands the art out.
  if (const char* rule = ReservedArtSource(art)) return rule;
  return "";
}

bool ListMasterTable(const MasterSet& s, const std::string& table, std::string* out) {
  // The output is cleared first, so an unknown table name leaves it empty as well as returning
  // false.
  out->clear();
  if (table == "items") {
    *out += "id\tname\ttype\tlevel\tgrade\tAt\tDf\tWt\tart\tprice\tspecial\thelp\n";
    for (int i = 1; i < kItemRows; ++i) {
      const ItemDefinition& d = s.ItemDefinitions[i];
      const ItemRecord& t = s.ItemTemplates[i];
      // Rows with Type 0 are skipped, except item 499, which is always listed.
      if (d.Type == 0 && i != 499) continue;
      Line(out, "%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", i,
           Utf8(s.ItemNames[i].Text, 32).c_str(), d.Type, d.Level, d.Grade, t.At, t.Df, t.Wt, t.Art,
           d.Price, d.Special, Utf8(s.ItemHelpTexts[i].Text, 64).c_str());
    }
  } else if (table == "skills") {
    *out += "id\tname\tbonus\tamount\trank\tcategory\tarts\thelp\n";
    for (int i = 1; i < kSkillRows; ++i) {
      // Only skills defined in the content are listed, the same test SkillGivesArt uses.
      if (!s.Origin.count("skills") || !s.Origin.at("skills").count(i)) continue;
      const SkillDefinition& d = s.SkillDefinitions[i];
      std::string arts;
      // Zero slots are left out, so the arts column is a comma list of the art ids actually set.
      for (int a : d.Arts) {
        if (a == 0) continue;
        if (!arts.empty()) arts += ',';
        arts += std::to_string(a);
      }
      Line(out, "%d\t%s\t%d\t%d\t%d\t%d\t%s\t%s\n", i, Utf8(s.SkillNames[i].Text, 32).c_str(),
           d.BonusKind, d.BonusAmount, d.Worth, d.Category, arts.c_str(),
           Utf8(s.SkillHelpTexts[i].Text, 64).c_str());
    }
  } else if (table == "arts") {
    *out += "id\tname\tkind\tweapon\trank\tpower\tAp\ttarget\ttiming\teffect\tlevel\thelp\tfrom\n";
    for (int i = 1; i < kArtRows; ++i) {
      const ArtDefinition& d = s.ArtDefinitions[i];
      // ArtSource runs for each listed art and repeats the full search every time.
      if (d.Kind == 0) continue;
      Line(out, "%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\n", i,
           Utf8(s.ArtNames[i].Text, 32).c_str(), d.Kind, d.WeaponKind, d.Rank, d.Power, d.ApCost,
           d.Scope, d.Usage, d.EffectId, d.Level, Utf8(s.ArtHelpTexts[i].Text, 64).c_str(),
           ArtSource(s, i).c_str());
    }
  } else if (table == "classes") {
    *out += "id\tname\tgrades\tarmour\tHp%\tAp%\tStr%\tMag%\tgroup\tskill\thelp\n";
    for (int i = 1; i < kClassRows; ++i) {
      const ClassDefinition& d = s.ClassDefinitions[i];
      // The Hp%, Ap%, Str% and Mag% columns are multiplier slots 0, 1, 2 and 6.
      if (d.StatMultipliers[0] == 0) continue;
      std::string grades;
      // Grades are joined with no separator, so {1,0,2} prints as "102".
      for (int g : d.WeaponGrades) grades += std::to_string(g);
      Line(out, "%d\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", i,
           Utf8(s.ClassNames[i].Text, 32).c_str(), grades.c_str(), d.ArmourGrade,
           d.StatMultipliers[0], d.StatMultipliers[1], d.StatMultipliers[2], d.StatMultipliers[6],
           d.ExclusiveGroups[0], d.ClassSkills[0], Utf8(s.ClassHelpTexts[i].Text, 64).c_str());
    }
  } else if (table == "templates") {
    *out += "id\tname\tclass\tlevel\tHp\tStr\tMag\tweapon\tarmour\tcost\tloot\thelp\n";
    for (int i = 1; i < kCommonTemplateRows; ++i) {
      const CommonTemplate& t = s.CommonTemplates[i];
      // Unlike ArtSource, this lists every non-empty template, not only monsters.
      if (t.BaseLevel == 0) continue;
      Line(out, "%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", i,
           Utf8(s.CommonTemplateNames[i].Text, 32).c_str(), t.Class, t.BaseLevel, t.BaseHp,
           t.BaseStr, t.BaseMag, t.Equipment[0], t.Equipment[1], t.Cost, t.MonsterValues[0],
           Utf8(s.CommonTemplateHelpTexts[i].Text, 64).c_str());
    }
  } else if (table == "registry") {
    *out += "id\tname\tgender\tclass\tlevel\tnature\tHp\tStr\tMag\tweapon\tline\n";
    for (int i = 1; i < kRegistryRows; ++i) {
      const CharacterProfile& p = s.RegistryProfiles[i];
      if (p.PersonalId == 0) continue;
      Line(out, "%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\n", i,
           Utf8(s.RegistryNames[i].Text, 32).c_str(), p.Gender, p.StartClass, p.StartLevel,
           p.Nature, p.BaseHp, p.BaseStr, p.BaseMag, s.RegistryEquipmentSets[i].Slots[0].ItemId,
           Utf8(s.RegistryLineSets[i].Lines[0].Text, 64).c_str());
    }
  } else {
    return false;
  }
  return true;
}
