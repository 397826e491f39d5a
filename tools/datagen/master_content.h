// The master data built from the content tables, in memory, in the game's
// record layouts: what the writer dumps and what the checks and listing read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/character.h"
#include "model/item_record.h"
#include "model/master_data.h"
#include "model/text_fields.h"

struct MasterSet {
  std::vector<ItemName> ItemNames;
  std::vector<LineText> ItemHelpTexts;
  std::vector<ItemRecord> ItemTemplates;
  std::vector<ItemDefinition> ItemDefinitions;
  std::vector<NameText> SkillNames;
  std::vector<LineText> SkillHelpTexts;
  std::vector<SkillDefinition> SkillDefinitions;
  std::vector<NameText> ArtNames;
  std::vector<LineText> ArtHelpTexts;
  std::vector<ArtDefinition> ArtDefinitions;
  std::vector<NameText> ClassNames;
  std::vector<LineText> ClassHelpTexts;
  std::vector<ClassDefinition> ClassDefinitions;
  std::vector<NameText> CommonTemplateNames;
  std::vector<LineText> CommonTemplateHelpTexts;
  std::vector<CommonTemplate> CommonTemplates;
  std::vector<CharacterFacePalette> CommonTemplateFacePalettes;
  std::vector<LineText> CommonTemplateLines;
  std::vector<CharacterName> RegistryNames;
  std::vector<CharacterProfile> RegistryProfiles;
  std::vector<CharacterSkillSet> RegistrySkillSets;
  std::vector<CharacterEquipmentSet> RegistryEquipmentSets;
  std::vector<CharacterFacePalette> RegistryFacePalettes;
  std::vector<CharacterLineSet> RegistryLineSets;
  std::vector<CharacterEquipmentNameSet> RegistryEquipmentNameSets;
  std::vector<CharacterLineFlagSet> RegistryLineFlagSets;
  std::vector<PosePattern> PosePatterns;  // group-major, 22 x 52
  std::vector<RoomPattern> RoomPatterns;

  // Content row ("file:line") each defined entry came from, by table and id.
  std::map<std::string, std::map<int, std::string>> Origin;
  std::string Where(const std::string& table, int id) const;
};

// Hp of a shipped character or common before the class multiplier: at the
// given level, and the growth per level x 100. Set so that a battle's four
// rounds can decide it: a landed hit of an even match takes a third to a half.
constexpr int kHpAtLevelZero = 40;
constexpr int kHpPerLevel = 12;
inline int BaseHpAt(int level) { return kHpAtLevelZero + level * kHpPerLevel; }
constexpr int kHpGrowth = kHpPerLevel * 100;

// Follow-ups, second strikes, joint bonuses, growth codes and trained skills
// of art_battle.tsv onto the arts already built.
void BuildArtBattleRules(MasterSet& s);

// Reads every content table under ContentDir() and builds the set; throws
// ContentError naming the content row that breaks a rule.
MasterSet BuildMasterSet();

// The data rules the game's code relies on; each message names the entry and
// the content row it came from. Empty when all hold.
std::vector<std::string> CheckMasterSet(const MasterSet& set);

// Art effect kinds the battle can show today: the weapon launchers and the
// direct display (100).
bool IsShownArtEffect(int effect);

// One master file: game path, bytes of the table and where they lie in the set.
struct MasterSetFile {
  std::string Path;
  const void* Data;
  size_t Bytes;
};
std::vector<MasterSetFile> MasterSetFiles(const MasterSet& set);

// Prints a table of the set for a person to read ("items", "skills", "arts",
// "classes", "templates", "registry"); false for an unknown table name.
// Where a player meets the art, the first found of: "skill N", "item N",
// "registry N" (a shipped character's skills, worn items or battle script),
// "template N" (a monster's), or a rule that hands it out by its id; empty
// when nothing does.
std::string ArtSource(const MasterSet& set, int art);

bool ListMasterTable(const MasterSet& set, const std::string& table, std::string* out);
