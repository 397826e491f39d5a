/*
 * Keeps character rows and registry entries as parallel tables, one per record part, each indexed
 * by the same id, and resets them to a blank form. Both kinds of row go through ResetRecordParts.
 * It writes dash placeholders into the name, line and item-name text and zeroes the counted words
 * of the other parts. The whole-table resets and ResetCharacterRowOnWrittenPages pass page maps
 * down, so parts on pages never written are skipped instead of cleared.
 */
#include "model/character.h"

#include <cstring>

#include "model/character_ops.h"
#include "model/table_resets.h"
#include "platform/static_pages.h"

// CharacterStates is the one character table with no registry counterpart.
CharacterName CharacterNames[kCharacterRows];
CharacterProfile CharacterProfiles[kCharacterRows];
CharacterState CharacterStates[kCharacterRows];
CharacterSkillSet CharacterSkillSets[kCharacterRows];
CharacterSkillPointSet CharacterSkillPointSets[kCharacterRows];
CharacterGrowthPointSet CharacterGrowthPointSets[kCharacterRows];
CharacterEquipmentSet CharacterEquipmentSets[kCharacterRows];
CharacterEquipmentNameSet CharacterEquipmentNameSets[kCharacterRows];
CharacterFacePalette CharacterFacePalettes[kCharacterRows];
CharacterLineSet CharacterLineSets[kCharacterRows];
CharacterLineFlagSet CharacterLineFlagSets[kCharacterRows];

CharacterName RegistryNames[kRegistryRows];
CharacterProfile RegistryProfiles[kRegistryRows];
CharacterSkillSet RegistrySkillSets[kRegistryRows];
CharacterSkillPointSet RegistrySkillPointSets[kRegistryRows];
CharacterGrowthPointSet RegistryGrowthPointSets[kRegistryRows];
CharacterEquipmentSet RegistryEquipmentSets[kRegistryRows];
CharacterEquipmentNameSet RegistryEquipmentNameSets[kRegistryRows];
CharacterFacePalette RegistryFacePalettes[kRegistryRows];
CharacterLineSet RegistryLineSets[kRegistryRows];
CharacterLineFlagSet RegistryLineFlagSets[kRegistryRows];

// Filled at start-up: the registry from its files, every row's names and
// lines by the reset.
STATIC_TABLE_WRITTEN_WHOLE(CharacterNames);
STATIC_TABLE_WRITTEN_WHOLE(CharacterEquipmentNameSets);
STATIC_TABLE_WRITTEN_WHOLE(CharacterLineSets);
// All ten registry tables are listed, but only the three character text tables that
// ResetCharacterRows populates.
STATIC_TABLE_WRITTEN_WHOLE(RegistryNames);
STATIC_TABLE_WRITTEN_WHOLE(RegistryProfiles);
STATIC_TABLE_WRITTEN_WHOLE(RegistrySkillSets);
STATIC_TABLE_WRITTEN_WHOLE(RegistrySkillPointSets);
STATIC_TABLE_WRITTEN_WHOLE(RegistryGrowthPointSets);
STATIC_TABLE_WRITTEN_WHOLE(RegistryEquipmentSets);
STATIC_TABLE_WRITTEN_WHOLE(RegistryEquipmentNameSets);
STATIC_TABLE_WRITTEN_WHOLE(RegistryFacePalettes);
STATIC_TABLE_WRITTEN_WHOLE(RegistryLineSets);
STATIC_TABLE_WRITTEN_WHOLE(RegistryLineFlagSets);

// The zero parts of one set of record tables as the page map saw them when a
// whole-table reset began: a row on pages never touched is zero already.
struct RecordPartPages {
  // The text parts need no map, because their placeholders are written whatever the pages hold.
  StaticPages Profiles, Skills, Points, Growth, Equipment, Palettes, LineFlags;
};

// The record parts shared by a character row and a registry entry; with
// pages, the zero parts on untouched pages are left as they are.
static void ResetRecordParts(CharacterName* name, CharacterProfile* profile,
                             CharacterSkillSet* skills, CharacterSkillPointSet* points,
                             CharacterGrowthPointSet* growth, CharacterEquipmentSet* equipment,
                             CharacterEquipmentNameSet* equipmentNames,
                             CharacterFacePalette* palette, CharacterLineSet* lines,
                             CharacterLineFlagSet* lineFlags,
                             const RecordPartPages* pages = nullptr) {
  // These are built once, on the first call, each sized by the text field it fills.
  static const FieldTextImage<sizeof name->Text> kName(kDashes8);
  static const FieldTextImage<sizeof lines->Lines[0].Text> kLine(kDashes30);
  static const FieldTextImage<sizeof equipmentNames->Names[0].Text> kItemName(kDashes10);
  kName.CopyTo(name->Text);
  // Only the used lines and item slots are rewritten, and later entries keep their text.
  for (int i = 0; i < kCharacterUsedLines; i++) kLine.CopyTo(lines->Lines[i].Text);
  for (int i = 0; i < kCharacterUsedItemSlots; i++) kItemName.CopyTo(equipmentNames->Names[i].Text);
  // The line flags are zeroed whole or not at all, and are skipped only when a given map says they
  // were never touched.
  if (!pages || pages->LineFlags.Touched(*lineFlags)) {
    for (int i = 0; i < kCharacterUsedLines; i++) lineFlags->Flags[i] = 0;
  }
  // Only the pieces on touched pages: a row may span an untouched one.
  auto clear = [](const StaticPages* on, void* at, size_t bytes) {
    // Without a map the part is zeroed outright, as in the single-row resets.
    if (on != nullptr) {
      on->ClearTouched(at, bytes);
    } else {
      std::memset(at, 0, bytes);
    }
  };
  // Each part clears only its counted words; of the skills, only the Acquired array is cleared.
  clear(pages ? &pages->Profiles : nullptr, profile, kCharacterProfileClearedWords * 4);
  clear(pages ? &pages->Skills : nullptr, skills->Acquired, kSkillUsedWords * 4);
  // Each slot loses only its first kItemRecordCopiedBytes.
  for (int i = 0; i < kCharacterUsedItemSlots; i++)
    clear(pages ? &pages->Equipment : nullptr, &equipment->Slots[i], kItemRecordCopiedBytes);
  // Only Red, Green, Blue and On of the used entries are zeroed, all or none.
  if (!pages || pages->Palettes.Touched(*palette)) {
    for (int i = 0; i < kFacePaletteUsedEntries; i++) {
      FacePaletteEntry& e = palette->Entries[i];
      e.Red = e.Green = e.Blue = e.On = 0;
    }
  }
  clear(pages ? &pages->Growth : nullptr, growth, kGrowthPointClearedWords * 4);
  clear(pages ? &pages->Points : nullptr, points->Points, kSkillUsedWords * 4);
}

void ClampFaceColourWords(CharacterFacePalette* palette) {
  auto clamp = [](int32_t& c) {
    // The unsigned cast tests both ends at once: -3 casts above 255 and becomes 0, 300 becomes
    // 255, and 128 stays unchanged.
    if (static_cast<uint32_t>(c) > 255u) c = c < 0 ? 0 : 255;
  };
  // Every entry is clamped, not only the used ones.
  for (FacePaletteEntry& e : palette->Entries) {
    clamp(e.Red);
    clamp(e.Green);
    clamp(e.Blue);
  }
}

// One character row; with pages (and states), zero parts on pages never
// touched are left as they are.
static void ResetCharacterRowOn(int id, const RecordPartPages* pages, const StaticPages* states) {
  ResetRecordParts(&CharacterNames[id], &CharacterProfiles[id], &CharacterSkillSets[id],
                   &CharacterSkillPointSets[id], &CharacterGrowthPointSets[id],
                   &CharacterEquipmentSets[id], &CharacterEquipmentNameSets[id],
                   &CharacterFacePalettes[id], &CharacterLineSets[id], &CharacterLineFlagSets[id],
                   pages);
  // With a map, states on untouched pages are left as they are.
  if (states != nullptr) {
    states->ClearRow(CharacterStates[id], kCharacterStateClearedWords * 4);
  } else {
    std::memset(&CharacterStates[id], 0, kCharacterStateClearedWords * 4);
  }
  if (id > 0) ForgetCheckedSkillPoints(id);  // a reset row is looked at afresh
}

// The state words are not cleared and ForgetCheckedSkillPoints is not called here.
static void ResetRegistryRowOn(int entry, const RecordPartPages* pages) {
  ResetRecordParts(&RegistryNames[entry], &RegistryProfiles[entry], &RegistrySkillSets[entry],
                   &RegistrySkillPointSets[entry], &RegistryGrowthPointSets[entry],
                   &RegistryEquipmentSets[entry], &RegistryEquipmentNameSets[entry],
                   &RegistryFacePalettes[entry], &RegistryLineSets[entry],
                   &RegistryLineFlagSets[entry], pages);
}

void ResetCharacterRow(int id) {
  // Out-of-range ids do nothing, and every counted word is written, touched or not.
  if (id < 0 || id >= kCharacterRows) return;
  ResetCharacterRowOn(id, nullptr, nullptr);
}

void ResetCharacterRowOnWrittenPages(int id) {
  if (id < 0 || id >= kCharacterRows) return;
  // These maps cover this row alone, so an untouched part keeps its zeros.
  const RecordPartPages pages{
      StaticPages(CharacterProfiles[id]),       StaticPages(CharacterSkillSets[id]),
      StaticPages(CharacterSkillPointSets[id]), StaticPages(CharacterGrowthPointSets[id]),
      StaticPages(CharacterEquipmentSets[id]),  StaticPages(CharacterFacePalettes[id]),
      StaticPages(CharacterLineFlagSets[id])};
  const StaticPages states(CharacterStates[id]);
  ResetCharacterRowOn(id, &pages, &states);
}

void ResetRegistryRow(int entry) {
  if (entry < 0 || entry >= kRegistryRows) return;
  ResetRegistryRowOn(entry, nullptr);
}

void ResetCharacterRows() {
  // The maps are taken once before any row is reset, so every row is judged by the pages as they
  // stood at the start.
  const RecordPartPages pages{
      StaticPages(CharacterProfiles),       StaticPages(CharacterSkillSets),
      StaticPages(CharacterSkillPointSets), StaticPages(CharacterGrowthPointSets),
      StaticPages(CharacterEquipmentSets),  StaticPages(CharacterFacePalettes),
      StaticPages(CharacterLineFlagSets)};
  const StaticPages states(CharacterStates);
  // Every row's names and lines are written.
  PopulateStaticTable(CharacterNames);
  PopulateStaticTable(CharacterEquipmentNameSets);
  PopulateStaticTable(CharacterLineSets);
  // Row 0 is reset too, but it skips ForgetCheckedSkillPoints.
  for (int id = 0; id <= kMaxCharacterId; id++) ResetCharacterRowOn(id, &pages, &states);
}

void ResetRegistryRows() {
  const RecordPartPages pages{
      StaticPages(RegistryProfiles),       StaticPages(RegistrySkillSets),
      StaticPages(RegistrySkillPointSets), StaticPages(RegistryGrowthPointSets),
      StaticPages(RegistryEquipmentSets),  StaticPages(RegistryFacePalettes),
      StaticPages(RegistryLineFlagSets)};
  // Entries from kRegistryClearedRows onward keep what they hold.
  for (int e = 0; e < kRegistryClearedRows; e++) ResetRegistryRowOn(e, &pages);
}
