// Character records: eleven parallel tables indexed by character id, and the
// registry of shipped and registered characters in the same layouts.
#pragma once

#include <cstdint>

#include "model/item_record.h"
#include "model/text_fields.h"

constexpr int kCharacterRows = 2002;  // row 0 template, ids 1..1999, 2000/2001 unused
constexpr int kMaxCharacterId = 1999;
constexpr int kMaxAllocatedCharacterId = 1899;  // 1900..1999 are work slots
constexpr int kRegistryRows = 302;              // 1..199 shipped, 200..279 registered
constexpr int kRegistryClearedRows = 300;
constexpr int kFirstRegisteredEntry = 200;
constexpr int kLastRegisteredEntry = 279;

constexpr int kCharacterEquipmentSlots = 12;  // 0..3 worn, 0..9 used
constexpr int kCharacterUsedItemSlots = 10;
constexpr int kCharacterLines = 32;  // 0 own line, 1..22 battle lines
constexpr int kCharacterUsedLines = 30;
constexpr int kFacePaletteEntries = 18;  // 0..15 used
constexpr int kFacePaletteUsedEntries = 16;
constexpr int kSkillWords = 252;  // skill ids 1..249
constexpr int kSkillUsedWords = 250;

struct CharacterName {
  char Text[32];
};
static_assert(sizeof(CharacterName) == 32);

struct CharacterProfile {
  int32_t PersonalId;  // 0 = free row
  int32_t Gender;      // 0 male, 1 female
  int32_t Kind;        // 0 unique, 1 unique made in this game, 2 registered/guest, 3 common
  int32_t StartClass;
  int32_t StartLevel;
  int32_t Age;     // 999 shows as "???"
  int32_t Nature;  // 2, 3: revives after being downed
  int32_t CreatorInstallIdA;
  int32_t FaceNumber;
  int32_t SpeechType;
  int32_t BaseHp;
  int32_t BaseAp;
  int32_t BaseStr;
  int32_t BaseVit;
  int32_t BaseDex;
  int32_t BaseAgi;
  int32_t BaseMag;
  int32_t BaseCom;
  int32_t Reserved18[2];
  int32_t GrowthHp;  // per level, in hundredths
  int32_t GrowthAp;
  int32_t GrowthStr;
  int32_t GrowthVit;
  int32_t GrowthDex;
  int32_t GrowthAgi;
  int32_t GrowthMag;
  int32_t GrowthCom;
  int32_t Reserved28[2];
  int32_t EquippedSkills[6];
  int32_t OwnClasses[3];
  int32_t EffectVariant;
  int32_t GrowthPotential;
  int32_t Karma;
  int32_t SettingsLocked;
  int32_t OperationMode;
  int32_t AttackTendency;
  int32_t RecoveryTendency;
  int32_t AssistTendency;
  int32_t ItemUse;
  int32_t RequiredPrestige;
  int32_t Pride;          // 0..9; 10 or more cannot be persuaded
  int32_t BattlesWon;     // 勝利回数
  int32_t BattlesLost;    // 敗北回数
  int32_t EnemiesDowned;  // 倒した数: foes this character knocked out
  int32_t TimesDowned;    // 戦闘不能: times knocked out
  int32_t CreatedAt[6];   // year, month, day, hour, minute, play seconds
  int32_t Battles;
  int32_t CreatorInstallIdB;
  int32_t RegisteredClass;
  int32_t TargetPolicy;
  int32_t Reserved64[16];
  int32_t Spare80[2];  // never cleared or written
};
static_assert(sizeof(CharacterProfile) == 328);
constexpr int kCharacterProfileClearedWords = 80;

struct CharacterState {
  int32_t Status;  // 0 none, 1 at a base, 2 in a division, 3 dungeon, 4 recuperating
  int32_t Country;
  int32_t Reserved2;
  int32_t Cell;
  int32_t Base;
  int32_t MaxHp;
  int32_t Hp;
  int32_t MaxAp;
  int32_t Ap;
  int32_t Str;
  int32_t Vit;
  int32_t Dex;
  int32_t Agi;
  int32_t Mag;
  int32_t Com;
  int32_t Reserved15[2];
  int32_t Level;
  int32_t Class;
  int32_t Division;
  int32_t DivisionSlot;  // 0 leader .. 5
  int32_t Temporary;
  int32_t Reserved22;
  int32_t DownCount;
  int32_t RecuperationTurns;
  int32_t Position;  // 1..6, 4..6 back row
  int32_t Exp;
  int32_t SpriteVariant;
  int32_t Life;
  int32_t RecruitOffer;
  int32_t Undismissable;
  int32_t Cost;
  int32_t FormerCountry;
  int32_t Stationary;
  int32_t MonsterValues[4];
  int32_t Reserved38[2];
  int32_t Spare40[2];  // never cleared or written
};
static_assert(sizeof(CharacterState) == 168);
constexpr int kCharacterStateClearedWords = 40;

struct CharacterSkillSet {
  int32_t Acquired[kSkillWords];  // by skill id, 1 = acquired
};
static_assert(sizeof(CharacterSkillSet) == 1008);

struct CharacterSkillPointSet {
  int32_t Points[kSkillWords];  // by skill id, acquired at 1500
};
static_assert(sizeof(CharacterSkillPointSet) == 1008);

struct CharacterGrowthPointSet {
  int32_t Points[8];  // Hp, Ap, Str, Vit, Dex, Agi, Mag, Com
  int32_t Reserved8[12];
  int32_t Spare20[2];
};
static_assert(sizeof(CharacterGrowthPointSet) == 88);
constexpr int kGrowthPointClearedWords = 20;

struct CharacterEquipmentSet {
  ItemRecord Slots[kCharacterEquipmentSlots];
};
static_assert(sizeof(CharacterEquipmentSet) == 1536);

struct CharacterEquipmentNameSet {
  ItemName Names[kCharacterEquipmentSlots];
};
static_assert(sizeof(CharacterEquipmentNameSet) == 384);

struct FacePaletteEntry {
  int32_t Red;
  int32_t Green;
  int32_t Blue;
  int32_t On;
  int32_t Spare[2];
};
static_assert(sizeof(FacePaletteEntry) == 24);

struct CharacterFacePalette {
  FacePaletteEntry Entries[kFacePaletteEntries];
};
static_assert(sizeof(CharacterFacePalette) == 432);

struct CharacterLineSet {
  LineText Lines[kCharacterLines];
};
static_assert(sizeof(CharacterLineSet) == 2048);

struct CharacterLineFlagSet {
  int32_t Flags[kCharacterLines];  // emphasis of each line
};
static_assert(sizeof(CharacterLineFlagSet) == 128);

extern CharacterName CharacterNames[kCharacterRows];
extern CharacterProfile CharacterProfiles[kCharacterRows];
extern CharacterState CharacterStates[kCharacterRows];
extern CharacterSkillSet CharacterSkillSets[kCharacterRows];
extern CharacterSkillPointSet CharacterSkillPointSets[kCharacterRows];
extern CharacterGrowthPointSet CharacterGrowthPointSets[kCharacterRows];
extern CharacterEquipmentSet CharacterEquipmentSets[kCharacterRows];
extern CharacterEquipmentNameSet CharacterEquipmentNameSets[kCharacterRows];
extern CharacterFacePalette CharacterFacePalettes[kCharacterRows];
extern CharacterLineSet CharacterLineSets[kCharacterRows];
extern CharacterLineFlagSet CharacterLineFlagSets[kCharacterRows];

// The registry: shipped (1..199) and registered (200..279) characters.
extern CharacterName RegistryNames[kRegistryRows];
extern CharacterProfile RegistryProfiles[kRegistryRows];
extern CharacterSkillSet RegistrySkillSets[kRegistryRows];
extern CharacterSkillPointSet RegistrySkillPointSets[kRegistryRows];
extern CharacterGrowthPointSet RegistryGrowthPointSets[kRegistryRows];
extern CharacterEquipmentSet RegistryEquipmentSets[kRegistryRows];
extern CharacterEquipmentNameSet RegistryEquipmentNameSets[kRegistryRows];
extern CharacterFacePalette RegistryFacePalettes[kRegistryRows];
extern CharacterLineSet RegistryLineSets[kRegistryRows];
extern CharacterLineFlagSet RegistryLineFlagSets[kRegistryRows];

// Clears one row of the eleven character tables (state included) or of the
// ten registry tables to the empty values: dashed name and lines, zero words.
void ResetCharacterRow(int id);
// The same, leaving the parts on pages never touched (zero already) as they
// are: a load's reset of row 0 brings no table's first page into memory.
void ResetCharacterRowOnWrittenPages(int id);
// The part colours of a palette or'd together: a bit above 255 when one
// lies outside 0..255 (a negative one has them all). Inline with constant
// steps, so that a scan of a table's rows tests no address a word.
inline uint32_t FaceColourBits(const CharacterFacePalette& palette) {
  uint32_t bits = 0;
#pragma GCC unroll 18
  for (int i = 0; i < kFacePaletteEntries; i++) {
    const FacePaletteEntry& e = palette.Entries[i];
    bits |= static_cast<uint32_t>(e.Red) | static_cast<uint32_t>(e.Green) |
            static_cast<uint32_t>(e.Blue);
  }
  return bits & ~255u;
}
// Each part colour of a palette kept to 0..255 (ClampFaceColours' fix).
void ClampFaceColourWords(CharacterFacePalette* palette);
// Each part colour of a palette read from a file kept to 0..255. Nearly
// always in range: one test tells.
inline void ClampFaceColours(CharacterFacePalette* palette) {
  if (FaceColourBits(*palette) != 0) ClampFaceColourWords(palette);
}
// Faces 1..this of the face sheets, 0 none (the class's face is shown).
constexpr int kFaceNumberMax = 100;
// A face number read from a file: one outside the sheets is none.
inline void ClampFaceNumber(int32_t* face) {
  if (static_cast<uint32_t>(*face) > static_cast<uint32_t>(kFaceNumberMax)) *face = 0;
}
// Karma runs 0..100; a word from a file is kept to it.
constexpr int kKarmaMax = 100;
inline void ClampKarma(int32_t* karma) {
  *karma = *karma < 0 ? 0 : (*karma > kKarmaMax ? kKarmaMax : *karma);
}
void ResetRegistryRow(int entry);
