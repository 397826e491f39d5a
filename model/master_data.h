// Master data: items, skills, arts, classes, common templates, the battle
// pose patterns, the dungeon room patterns and the label tables.
#pragma once

#include <cstdint>

#include "model/character.h"
#include "model/item_record.h"
#include "model/text_fields.h"

constexpr int kItemRows = 502;            // ids 1..499
constexpr int kSkillRows = 252;           // ids 1..249
constexpr int kArtRows = 352;             // ids 1..349
constexpr int kClassRows = 202;           // ids 1..199
constexpr int kCommonTemplateRows = 602;  // ids 1..599; 300 on are dungeon monsters
constexpr int kQuestShopRows = 3002;      // pool slots 0..2999

struct ItemDefinition {
  int32_t RequiredTechLevels[5];  // all 0: cannot be crafted
  int32_t Special;                // 0 ordinary shop item; 1 full crafting price
  int32_t OneOfAKind;
  int32_t Type;  // 1..13, ItemTypeNames
  int32_t Level;
  int32_t Grade;  // 0..3
  int32_t Icon;
  int32_t WeaponSprite;  // 1..20, 0 none
  int32_t Art;
  int32_t Price;
  int32_t Materials[3];
  int32_t MaterialCounts[3];
  int32_t Consumable;
  int32_t RequiredLevel;
  int32_t Hands;  // 1..3
  int32_t RequiredItem;
  int32_t ModMaterialKind;  // 0..3
  int32_t NoTreasure;
  int32_t DamageKind;
  int32_t ClassRestriction;
  int32_t BattleSwitch;
  int32_t Reserved29;
  int32_t Spare30[2];  // never cleared
};
static_assert(sizeof(ItemDefinition) == 128);
constexpr int kItemDefinitionClearedWords = 30;

struct SkillDefinition {
  int32_t Kind;
  int32_t BonusKind;  // 1 Hp%, 2 Ap, 3 Str .. 8 Com, 11 all
  int32_t BonusAmount;
  int32_t Worth;  // 1..10 ordinary, 99 special, 0 none
  int32_t Category;
  int32_t NotForCreation;  // 1: never offered to a new character
  int32_t OnItems;
  int32_t Reserved7[3];
  int32_t Arts[10];
  int32_t Reserved20[20];
  int32_t Spare40[2];
};
static_assert(sizeof(SkillDefinition) == 168);
constexpr int kSkillDefinitionClearedWords = 40;

struct ArtDefinition {
  int32_t Kind;        // 1 attack, 2 assist or map art, 3 recovery, 4 summoning
  int32_t WeaponKind;  // 0 none, 1..9 item type, 10 any, 11 melee, 12 ranged
  int32_t Rank;        // 99 plain attack
  int32_t Power;
  int32_t ApCost;
  int32_t Scope;  // 0 one, 1 front row, 2 side, 3/4 random hits, 5 user
  int32_t Reach;  // 0 as the weapon, 1 short, 2 long
  int32_t CriticalBonus;
  int32_t DefenceIgnore;
  int32_t ExKind;
  int32_t ExHit;
  int32_t ExAmount;
  int32_t Side;        // 0 the other side, 1 own side
  int32_t Usage;       // 0 battle, 1 outside, 2 always, 3 counter
  int32_t AttackType;  // 0 physical, 1 magical, 2 both
  int32_t AlsoCounter;
  int32_t Formula;  // healing stat formula
  int32_t Rate;
  int32_t EffectId;
  int32_t HitCount;
  int32_t Hit;       // 999 always hits
  int32_t OnDowned;  // acts on downed units
  int32_t Level;
  int32_t Parryable;
  int32_t Counterable;
  int32_t FollowUpArt;
  int32_t Delay;
  int32_t LoadTerm;
  int32_t Spread;
  int32_t MapEffect;
  int32_t GrowthCodes[2];
  int32_t TrainedSkill;
  int32_t TrainingBonus;
  int32_t KarmaMode;
  int32_t SpellFlag;
  int32_t SpCost;
  int32_t Element;  // 0 none, 1..5 fire, ice, thunder, light, dark
  int32_t JointBonus;
  int32_t LifeCost;
  int32_t ExtraStrikes;
  int32_t LevelPower;
  int32_t OnItems;
  int32_t Reserved43[17];
  int32_t Spare60[2];
};
static_assert(sizeof(ArtDefinition) == 248);
// An art's delay read from a file is kept to -this..this.
constexpr int kArtDelayMax = 999;
constexpr int kArtDefinitionClearedWords = 60;

// A class's default faces are face sheets 1..this, 0 none.
constexpr int kClassFaceMax = 100;
struct ClassDefinition {
  int32_t DefaultFaces[2];  // male, female
  int32_t WeaponGrades[7];  // item types 1..7
  int32_t Reserved9[2];
  int32_t ArmourGrade;
  int32_t Reserved12;
  int32_t StatMultipliers[8];  // percent: Hp, Ap, Str, Vit, Dex, Agi, Mag, Com
  int32_t Reserved21[2];
  int32_t ClassSkills[6];
  int32_t CostFactor;
  int32_t ExclusiveGroups[2];
  int32_t Reserved32[8];
  int32_t Spare40[2];
};
static_assert(sizeof(ClassDefinition) == 168);
constexpr int kClassDefinitionClearedWords = 40;

struct CommonTemplate {
  int32_t FaceNumber;
  int32_t Gender;
  int32_t BaseHp;
  int32_t BaseAp;
  int32_t BaseStr;
  int32_t BaseVit;
  int32_t BaseDex;
  int32_t BaseAgi;
  int32_t BaseMag;
  int32_t BaseCom;
  int32_t Reserved10[2];
  int32_t BaseLevel;      // above 0: the row holds a type
  int32_t Equipment[10];  // item ids for slots 0..9
  int32_t Gold;           // a dungeon monster's money
  int32_t Class;
  int32_t Cost;
  int32_t RequiredTechLevels[5];
  int32_t RequiredStat;
  int32_t RequiredSkill;
  int32_t NotOrganisable;
  int32_t MonsterValues[4];
  int32_t SpriteVariant;
  int32_t Karma;
  int32_t BattleSwitch;
  int32_t OperationMode;
  int32_t Tendencies[3];  // attack, recovery, assist
  int32_t Nature;
  int32_t SpeechType;
  int32_t Upgrades[3];
  int32_t Resolve;
  int32_t Skills[6];
  int32_t Reserved57[3];
  int32_t Spare60[2];
};
static_assert(sizeof(CommonTemplate) == 248);
constexpr int kCommonTemplateClearedWords = 60;
constexpr int kFirstMonsterTemplate = 300;

// Battle pose patterns: 22 weapon groups by 52 poses, group-major.
constexpr int kPoseGroups = 22;
constexpr int kPosesPerGroup = 52;
struct PosePattern {
  int32_t Words[22];
};
static_assert(sizeof(PosePattern) == 88);

// Dungeon room patterns by wall code: 52 tiles, 0..48 the 7 by 7 room.
constexpr int kRoomPatternCount = 172;
constexpr int kRoomPatternTiles = 52;
struct RoomTile {
  int32_t Words[12];  // words 1 and 2: pixel x and y in the room
};
static_assert(sizeof(RoomTile) == 48);
// Room tile graphics (rows of the dungeon tile sheet) kept on load: 0..this.
constexpr int kRoomTileGraphicMax = 4095;
struct RoomPattern {
  RoomTile Tiles[kRoomPatternTiles];
};
static_assert(sizeof(RoomPattern) == 2496);

// Tile id of a map layer -> source position in the strategy map's atlas.
struct TileAtlasPosition {
  int32_t Reserved0;
  int32_t SourceX;
  int32_t SourceY;
  int32_t Reserved3;
  int32_t Spare4[2];
};
static_assert(sizeof(TileAtlasPosition) == 24);

extern ItemName ItemNames[kItemRows];
extern LineText ItemHelpTexts[kItemRows];
extern ItemRecord ItemTemplates[kItemRows];
extern ItemDefinition ItemDefinitions[kItemRows];
extern NameText SkillNames[kSkillRows];
extern LineText SkillHelpTexts[kSkillRows];
extern SkillDefinition SkillDefinitions[kSkillRows];
extern NameText ArtNames[kArtRows];
extern LineText ArtHelpTexts[kArtRows];
extern ArtDefinition ArtDefinitions[kArtRows];
inline int IsArtId(int art) { return art >= 1 && art < kArtRows - 2; }
// The art's row; an id out of range reads the empty row 0.
inline const ArtDefinition& ArtDefinitionOf(int art) {
  return ArtDefinitions[IsArtId(art) ? art : 0];
}
extern NameText ClassNames[kClassRows];
extern LineText ClassHelpTexts[kClassRows];
extern ClassDefinition ClassDefinitions[kClassRows];
extern NameText CommonTemplateNames[kCommonTemplateRows];
extern LineText CommonTemplateHelpTexts[kCommonTemplateRows];
extern CommonTemplate CommonTemplates[kCommonTemplateRows];
extern CharacterFacePalette CommonTemplateFacePalettes[kCommonTemplateRows];
extern LineText CommonTemplateLines[kCommonTemplateRows];

extern PosePattern PosePatterns[kPoseGroups][kPosesPerGroup];
extern RoomPattern RoomPatterns[kRoomPatternCount];

// Label tables, filled by ClearMasterTables.
constexpr int kTerrainNameCount = 50;
constexpr int kMaterialNameCount = 32;
constexpr int kRelationStatusNameCount = 10;
constexpr int kExKindNameCount = 50;
constexpr int kItemTypeNameCount = 20;
constexpr int kTileAtlasPositionCount = 500;
extern NameText TerrainNames[kTerrainNameCount];
extern NameText MaterialNames[kMaterialNameCount];
extern NameText RelationStatusNames[kRelationStatusNameCount];
extern NameText ExKindNames[kExKindNameCount];
extern NameText ItemTypeNames[kItemTypeNameCount];
extern TileAtlasPosition TileAtlasPositions[kTileAtlasPositionCount];

// Master data files, in load order: relative path, target table and its
// size in bytes. The registry files come first, then da01, pose, rooms.
struct MasterFile {
  const char* Path;    // backslash path relative to the game folder
  const char* Notice;  // shown when the file cannot be opened
  void* Table;
  int Bytes;
  int FieldSize;  // 32 or 64: the table is text fields of this size; 0 none
  int RowBytes;   // row size of an id table, whose row 0 stays empty; 0 none
};
constexpr int kMasterFileCount = 28;
extern const MasterFile MasterFiles[kMasterFileCount];

void ClearMasterTables();
// Reads the master files, fixes up the common templates and loads the system
// record and the registered characters.
void LoadMasterData();
// The notice of the first master table the last LoadMasterData could not
// read, nullptr when it read them all: no game starts without them.
const char* MissingMasterTableNotice();
// Reads one raw table file: fills table from the front as far as the file
// reaches (at most bytes). 1 when the file opened, 0 when it did not.
int ReadTableFile(const char* path, void* table, int bytes);
// Reads the first bytes of a file whole into table; a missing file or one
// shorter than the table leaves the table unchanged and answers 0.
int ReadWholeTableFile(const char* path, void* table, int bytes);
// The notice of a table file ReadWholeTableFile refused, shown and kept in
// text: missing when the file is not there, else "<file name>が壊れています"
// (the file is there but short or unreadable).
void ShowUnreadFile(const char* path, const char* missing, char (&text)[64]);
// Writes bytes whole in place of the file; on failure the old file stays as
// it was. 1 only when the new file took its place.
int WriteWholeFile(const char* path, const void* data, int bytes);
// The notice naming a file (its last path part) that could not be written.
void ShowWriteFailure(const char* path);
// WriteWholeFile, with ShowWriteFailure when it fails; 1 when written.
int WriteFileOrNotify(const char* path, const void* data, int bytes);
// Brings the words of a master table just read that rules compute with into
// their ranges: an item's hands 0..3, face colours 0..255.
void ClampMasterWords(const void* table);
// Adds 2 to the six base stats of every common template 1..299 in use.
void FixUpCommonTemplates();
