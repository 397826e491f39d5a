/*
 * Defines the master tables and the list of files that fill them. ClearMasterTables resets each id
 * table's rows below its last two to dash text and zeroed words, then resets the dungeon patterns,
 * fills the label tables and tile atlas positions, and runs the registered MasterResets last.
 * LoadMasterData then reads the files in MasterFiles order, each read whole or not at all. After
 * each read it restores row 0 of an id table, clamps words that rules compute with and terminates
 * text fields. It finishes by adjusting the common templates and loading the system records. The
 * write helpers pair the platform's file write with a notice when it fails.
 */
#include "model/master_data.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frame/chronicle.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/character.h"
#include "model/model_hooks.h"
#include "model/record_ids.h"
#include "model/system_files.h"
#include "model/table_resets.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "platform/static_pages.h"

// ClearMasterTables resets rows 0..kRows-3 of each id table (0..499 for items), so the last two
// rows are not touched by it.
ItemName ItemNames[kItemRows];
LineText ItemHelpTexts[kItemRows];
ItemRecord ItemTemplates[kItemRows];
ItemDefinition ItemDefinitions[kItemRows];
NameText SkillNames[kSkillRows];
LineText SkillHelpTexts[kSkillRows];
SkillDefinition SkillDefinitions[kSkillRows];
NameText ArtNames[kArtRows];
LineText ArtHelpTexts[kArtRows];
ArtDefinition ArtDefinitions[kArtRows];
NameText ClassNames[kClassRows];
LineText ClassHelpTexts[kClassRows];
ClassDefinition ClassDefinitions[kClassRows];
NameText CommonTemplateNames[kCommonTemplateRows];
LineText CommonTemplateHelpTexts[kCommonTemplateRows];
CommonTemplate CommonTemplates[kCommonTemplateRows];
CharacterFacePalette CommonTemplateFacePalettes[kCommonTemplateRows];
LineText CommonTemplateLines[kCommonTemplateRows];

PosePattern PosePatterns[kPoseGroups][kPosesPerGroup];
RoomPattern RoomPatterns[kRoomPatternCount];

NameText TerrainNames[kTerrainNameCount];
NameText MaterialNames[kMaterialNameCount];
NameText RelationStatusNames[kRelationStatusNameCount];
NameText ExKindNames[kExKindNameCount];
NameText ItemTypeNames[kItemTypeNameCount];
TileAtlasPosition TileAtlasPositions[kTileAtlasPositionCount];

// Read whole from the master files at start-up.
STATIC_TABLE_WRITTEN_WHOLE(ItemNames);
STATIC_TABLE_WRITTEN_WHOLE(ItemHelpTexts);
STATIC_TABLE_WRITTEN_WHOLE(ItemTemplates);
STATIC_TABLE_WRITTEN_WHOLE(ItemDefinitions);
STATIC_TABLE_WRITTEN_WHOLE(SkillNames);
STATIC_TABLE_WRITTEN_WHOLE(SkillHelpTexts);
STATIC_TABLE_WRITTEN_WHOLE(SkillDefinitions);
STATIC_TABLE_WRITTEN_WHOLE(ArtNames);
STATIC_TABLE_WRITTEN_WHOLE(ArtHelpTexts);
STATIC_TABLE_WRITTEN_WHOLE(ArtDefinitions);
STATIC_TABLE_WRITTEN_WHOLE(ClassNames);
STATIC_TABLE_WRITTEN_WHOLE(ClassHelpTexts);
STATIC_TABLE_WRITTEN_WHOLE(ClassDefinitions);
STATIC_TABLE_WRITTEN_WHOLE(CommonTemplateNames);
STATIC_TABLE_WRITTEN_WHOLE(CommonTemplateHelpTexts);
STATIC_TABLE_WRITTEN_WHOLE(CommonTemplates);
STATIC_TABLE_WRITTEN_WHOLE(CommonTemplateFacePalettes);
STATIC_TABLE_WRITTEN_WHOLE(CommonTemplateLines);
STATIC_TABLE_WRITTEN_WHOLE(PosePatterns);
STATIC_TABLE_WRITTEN_WHOLE(RoomPatterns);

// Size of the static buffer that LoadMasterData uses to keep row 0; the RowBytes of every
// MasterFiles entry must not exceed it, or the copy runs past the buffer.
constexpr int kMaxMasterRowBytes = sizeof(CharacterLineSet);

// 22 × 52 poses × 88 bytes = 100672, and 172 patterns × 2496 bytes = 429312: these are the byte
// counts that the pose and room files must reach to be read whole.
static_assert(sizeof PosePatterns == 100672);
static_assert(sizeof RoomPatterns == 429312);

// Entries are read in this order. The last field is the row size of an id table, so its row 0
// survives the read; the pose and room entries have 0 there and take the file's own row 0.
// FieldSize 32 goes with the name tables and 64 with the help and line texts.
const MasterFile MasterFiles[kMasterFileCount] = {
    {"data\\da00\\adata00.dat", "adata00がありません", RegistryNames, sizeof RegistryNames, 32,
     sizeof RegistryNames[0]},
    {"data\\da00\\adata01.dat", "adata01がありません", RegistryProfiles, sizeof RegistryProfiles, 0,
     sizeof RegistryProfiles[0]},
    {"data\\da00\\adata02.dat", "adata02がありません", RegistrySkillSets, sizeof RegistrySkillSets,
     0, sizeof RegistrySkillSets[0]},
    {"data\\da00\\adata03.dat", "adata03がありません", RegistryEquipmentSets,
     sizeof RegistryEquipmentSets, 0, sizeof RegistryEquipmentSets[0]},
    {"data\\da00\\adata04.dat", "adata04がありません", RegistryFacePalettes,
     sizeof RegistryFacePalettes, 0, sizeof RegistryFacePalettes[0]},
    {"data\\da00\\adata05.dat", "adata05がありません", RegistryLineSets, sizeof RegistryLineSets,
     64, sizeof RegistryLineSets[0]},
    {"data\\da00\\adata06.dat", "adata06がありません", RegistryEquipmentNameSets,
     sizeof RegistryEquipmentNameSets, 32, sizeof RegistryEquipmentNameSets[0]},
    {"data\\da00\\adata07.dat", "adata07がありません", RegistryLineFlagSets,
     sizeof RegistryLineFlagSets, 0, sizeof RegistryLineFlagSets[0]},
    {"data\\da01\\bdata00.dat", "bdata00がありません", SkillNames, sizeof SkillNames, 32,
     sizeof SkillNames[0]},
    {"data\\da01\\bdata01.dat", "bdata01がありません", SkillHelpTexts, sizeof SkillHelpTexts, 64,
     sizeof SkillHelpTexts[0]},
    {"data\\da01\\bdata02.dat", "bdata02がありません", SkillDefinitions, sizeof SkillDefinitions, 0,
     sizeof SkillDefinitions[0]},
    {"data\\da01\\cdata00.dat", "cdata00がありません", ArtNames, sizeof ArtNames, 32,
     sizeof ArtNames[0]},
    {"data\\da01\\cdata01.dat", "cdata01がありません", ArtHelpTexts, sizeof ArtHelpTexts, 64,
     sizeof ArtHelpTexts[0]},
    {"data\\da01\\cdata02.dat", "cdata02がありません", ArtDefinitions, sizeof ArtDefinitions, 0,
     sizeof ArtDefinitions[0]},
    {"data\\da01\\ddata00.dat", "ddata00がありません", ItemNames, sizeof ItemNames, 32,
     sizeof ItemNames[0]},
    {"data\\da01\\ddata01.dat", "ddata01がありません", ItemHelpTexts, sizeof ItemHelpTexts, 64,
     sizeof ItemHelpTexts[0]},
    {"data\\da01\\ddata02.dat", "ddata02がありません", ItemTemplates, sizeof ItemTemplates, 0,
     sizeof ItemTemplates[0]},
    {"data\\da01\\ddata03.dat", "ddata03がありません", ItemDefinitions, sizeof ItemDefinitions, 0,
     sizeof ItemDefinitions[0]},
    {"data\\da01\\edata00.dat", "edata00がありません", ClassNames, sizeof ClassNames, 32,
     sizeof ClassNames[0]},
    {"data\\da01\\edata01.dat", "edata01がありません", ClassHelpTexts, sizeof ClassHelpTexts, 64,
     sizeof ClassHelpTexts[0]},
    {"data\\da01\\edata02.dat", "edata02がありません", ClassDefinitions, sizeof ClassDefinitions, 0,
     sizeof ClassDefinitions[0]},
    {"data\\da01\\fdata00.dat", "fdata00がありません", CommonTemplateNames,
     sizeof CommonTemplateNames, 32, sizeof CommonTemplateNames[0]},
    {"data\\da01\\fdata01.dat", "fdata01がありません", CommonTemplateHelpTexts,
     sizeof CommonTemplateHelpTexts, 64, sizeof CommonTemplateHelpTexts[0]},
    {"data\\da01\\fdata02.dat", "fdata02がありません", CommonTemplates, sizeof CommonTemplates, 0,
     sizeof CommonTemplates[0]},
    {"data\\da01\\fdata03.dat", "fdata03がありません", CommonTemplateFacePalettes,
     sizeof CommonTemplateFacePalettes, 0, sizeof CommonTemplateFacePalettes[0]},
    {"data\\da01\\fdata04.dat", "fdata04がありません", CommonTemplateLines,
     sizeof CommonTemplateLines, 64, sizeof CommonTemplateLines[0]},
    {"data\\da02\\anip00.dat", "ファイルがありません", PosePatterns, sizeof PosePatterns, 0, 0},
    {"mdata\\dan\\dpt.dat", "dpt.datがありません", RoomPatterns, sizeof RoomPatterns, 0, 0},
};

// The platform's answer is passed on unchanged; WriteFileOrNotify treats any non-zero value as
// written.
int WriteWholeFile(const char* path, const void* data, int bytes) {
  return WriteGameFileSafely(path, data, bytes);
}

void ShowWriteFailure(const char* path) {
  // Only the part after the last backslash is named, and a path without one is shown whole;
  // snprintf cuts a long name to fit the 96-byte buffer.
  const char* name = std::strrchr(path, '\\');
  char text[96];
  std::snprintf(text, sizeof text, "%sを書き込めませんでした", name ? name + 1 : path);
  ModelNotice(text);
}

int WriteFileOrNotify(const char* path, const void* data, int bytes) {
  if (WriteWholeFile(path, data, bytes)) return 1;
  ShowWriteFailure(path);
  return 0;
}

// NoteTableWritten is told of the whole span before the read, whether or not the file fills it. A
// read count of 0 or more answers 1, so a short or empty file still counts as read.
int ReadTableFile(const char* path, void* table, int bytes) {
  if (bytes > 0) NoteTableWritten(table, static_cast<size_t>(bytes));
  return ReadGameFile(path, table, bytes) >= 0 ? 1 : 0;
}

int ReadWholeTableFile(const char* path, void* table, int bytes) {
  // A file shorter than its table is refused before a byte of it is read.
  if (bytes < 0 || GameFileSize(path) < bytes) return 0;
  // A missing file has a negative size, which is below any non-negative bytes, so it is refused
  // above as well. Only a read that returns exactly bytes answers 1.
  NoteTableWritten(table, static_cast<size_t>(bytes));
  return ReadGameFile(path, table, bytes) == bytes ? 1 : 0;
}

// A negative size counts as a missing file and shows the caller's own notice; any other failure
// names the file after its last backslash. The text stays in the caller's buffer, so
// LoadMasterData can keep the first one.
void ShowUnreadFile(const char* path, const char* missing, char (&text)[64]) {
  if (GameFileSize(path) < 0) {
    std::snprintf(text, sizeof text, "%s", missing);
  } else {
    const char* name = std::strrchr(path, '\\');
    std::snprintf(text, sizeof text, "%sが壊れています", name != nullptr ? name + 1 : path);
  }
  ModelNotice(text);
}

// Both helpers pass the field's own size, so the text written is bounded by the fixed field.
static void SetName(NameText& name, const char* text) {
  SetFieldText(name.Text, sizeof name.Text, text);
}
static void SetLine(LineText& line, const char* text) {
  SetFieldText(line.Text, sizeof line.Text, text);
}

// Null entries, and indexes past each literal list, get dash placeholders: terrain 16 is null and
// terrain 25 is past the 20 entries, so both read as kDashes4.
static void FillLabelTables() {
  static const char* const kTerrains[] = {
      nullptr, "草原", "森林", "山岳", "河川", "城壁", "城門",  "地肌",  "街",    "道路",
      "城",    "海",   "湖",   "高山", "橋",   "迷宮", nullptr, nullptr, nullptr, "港"};
  for (int i = 0; i < kTerrainNameCount; i++) {
    const char* text = i < 20 ? kTerrains[i] : nullptr;
    SetName(TerrainNames[i], text != nullptr ? text : kDashes4);
  }
  static const char* const kMaterials[] = {
      nullptr,      "鉄",     "樫",       "絹",       "革",         "金",     "銀",     "ソーマ",
      "ハーブ",     "火薬",   "炎熱石",   "氷冬石",   "雷轟石",     "光輝石", "闇黒石", "蛇の毒線",
      "妖虫の痺針", "呪力石", "ミスリル", "魔獣の革", "霊鳥の羽毛", "霊木",   "魔封石"};
  for (int i = 0; i < 30; i++) {  // 30 and 31 are not written
    // Only 1..kMaterialCount are taken from the 23-entry list (indexes 0..22), so kMaterialCount
    // must stay at 22 or below; row 0 gets kDashes5.
    const char* text = (i >= 1 && i <= kMaterialCount) ? kMaterials[i] : kDashes5;
    SetName(MaterialNames[i], text);
  }
  for (int i = 0; i < kRelationStatusNameCount; i++)
    SetName(RelationStatusNames[i], i == 1 ? "同盟" : kDashes2);
  static const char* const kExKinds[] = {nullptr,    "毒",       "麻痺",     nullptr, "攻撃低下",
                                         "防御低下", "命中低下", "速度低下", nullptr, "スタン",
                                         nullptr,    "ＨＰ回復", "ＡＰ回復", "炎",    "氷",
                                         "雷",       "光",       "闇"};
  for (int i = 0; i < kExKindNameCount; i++) {
    const char* text = i < 18 ? kExKinds[i] : nullptr;
    SetName(ExKindNames[i], text != nullptr ? text : kDashes4);
  }
  static const char* const kItemTypes[] = {kDashes2, "剣", "大剣", "槍",   "斧", "弓",   "銃",
                                           "杖",     "",   "",     "鎧服", "盾", "装飾", "他"};
  // Item types 8 and 9 are empty text rather than dashes; indexes 14 and on get kDashes2.
  for (int i = 0; i < kItemTypeNameCount; i++)
    SetName(ItemTypeNames[i], i < 14 ? kItemTypes[i] : kDashes2);
  // The atlas runs down columns of 20 cells of 32 pixels: tile t is at column t/20 and row t%20.
  // For example, tile 45 is at (64, 160).
  for (int t = 0; t < kTileAtlasPositionCount; t++) {
    TileAtlasPosition& p = TileAtlasPositions[t];
    p.Reserved0 = 0;
    p.SourceX = 32 * (t / 20);
    p.SourceY = 32 * (t % 20);
    p.Reserved3 = 0;
  }
}

// Resets patterns 0..169 of the rooms, all pose patterns, and the dungeon object and chest rows
// below their last two.
static void ClearDungeonObjectTables() {
  // The whole pattern is emptied so that a short room file leaves no earlier
  // data behind; then every room tile gets its pixel position.
  for (int p = 0; p < kRoomPatternCount - 2; p++) {
    std::memset(&RoomPatterns[p], 0, sizeof RoomPatterns[p]);
    // Tile t gets x = 32·(t%7) and y = 32·(t/7); for example, tile 10 is at (96, 32). Tiles 50 and
    // 51 keep the zeros from the memset.
    for (int t = 0; t < 50; t++) {
      RoomPatterns[p].Tiles[t].Words[1] = 32 * (t % 7);
      RoomPatterns[p].Tiles[t].Words[2] = 32 * (t / 7);
    }
  }
  ClearStaticBytes(PosePatterns, sizeof PosePatterns);
  // ClearRow takes a byte count: kDungeonObjectClearedWords·4 for the objects and
  // kItemRecordCopiedBytes for the chests.
  const StaticPages objects(DungeonObjects), chests(ChestItems);
  for (int i = 0; i < kDungeonObjectRows - 2; i++) {
    objects.ClearRow(DungeonObjects[i], kDungeonObjectClearedWords * 4);
  }
  for (int i = 0; i < kChestItemRows - 2; i++) {
    chests.ClearRow(ChestItems[i], kItemRecordCopiedBytes);
  }
}

// The scenario state, system record, chronicle, sounds and registry are cleared first, then the id
// tables, then the dungeon and label tables. MasterResets runs last, so its steps find the master
// tables already reset.
void ClearMasterTables() {
  // Only the first kScenarioStateClearedWords 4-byte words of ScenarioState are zeroed; the rest
  // keeps its value.
  std::memset(&ScenarioState, 0, kScenarioStateClearedWords * 4);
  std::memset(&SystemRecord, 0, sizeof SystemRecord);
  const StaticPages chronicle(Chronicle);
  // Only the first 10 words of each of the shown chronicle rows are cleared.
  for (int i = 0; i < kChronicleShownRows; i++) chronicle.ClearRow(Chronicle[i], 10 * 4);
  ResetSoundTables();

  ResetRegistryRows();

  const StaticPages templates(CommonTemplates), palettes(CommonTemplateFacePalettes);
  for (int t = 0; t < kCommonTemplateRows - 2; t++) {
    SetName(CommonTemplateNames[t], kDashes8);
    SetLine(CommonTemplateHelpTexts[t], kDashes30);
    SetLine(CommonTemplateLines[t], kDashes30);
    templates.ClearRow(CommonTemplates[t], kCommonTemplateClearedWords * 4);
    // Palettes that the page tracker does not report as touched are skipped; in a touched palette,
    // only the first kFacePaletteUsedEntries entries are zeroed.
    if (!palettes.Touched(CommonTemplateFacePalettes[t])) continue;
    for (int i = 0; i < kFacePaletteUsedEntries; i++) {
      FacePaletteEntry& e = CommonTemplateFacePalettes[t].Entries[i];
      e.Red = e.Green = e.Blue = e.On = 0;
    }
  }
  const StaticPages skills(SkillDefinitions);
  for (int s = 0; s < kSkillRows - 2; s++) {
    SetName(SkillNames[s], kDashes10);
    SetLine(SkillHelpTexts[s], kDashes30);
    skills.ClearRow(SkillDefinitions[s], kSkillDefinitionClearedWords * 4);
  }
  const StaticPages arts(ArtDefinitions);
  for (int a = 0; a < kArtRows - 2; a++) {
    SetName(ArtNames[a], kDashes10);
    SetLine(ArtHelpTexts[a], kDashes30);
    arts.ClearRow(ArtDefinitions[a], kArtDefinitionClearedWords * 4);
  }
  const StaticPages items(ItemTemplates), definitions(ItemDefinitions);
  for (int i = 0; i < kItemRows - 2; i++) {
    // ItemName is not a NameText, so its field is set directly with its own size. Each item row
    // also clears the obtained flag for its id.
    SetFieldText(ItemNames[i].Text, sizeof ItemNames[i].Text, kDashes10);
    items.ClearRow(ItemTemplates[i], kItemRecordCopiedBytes);
    SetLine(ItemHelpTexts[i], kDashes30);
    definitions.ClearRow(ItemDefinitions[i], kItemDefinitionClearedWords * 4);
    ObtainedItemFlags[i] = 0;
  }
  const StaticPages classes(ClassDefinitions);
  for (int c = 0; c < kClassRows - 2; c++) {
    SetName(ClassNames[c], kDashes10);
    SetLine(ClassHelpTexts[c], kDashes30);
    classes.ClearRow(ClassDefinitions[c], kClassDefinitionClearedWords * 4);
  }

  ClearDungeonObjectTables();
  FillLabelTables();
  MasterResets.Run();
}

// The table is matched by address, so the argument must be the table array itself
// (MasterFile.Table), not a row inside it. A table without a rule is left as it is; every row of a
// matched table is checked, row 0 included.
void ClampMasterWords(const void* table) {
  if (table == ItemDefinitions) {
    for (ItemDefinition& d : ItemDefinitions) {
      // The unsigned cast catches negatives and values above 3 in one test: -5 becomes 0 and 7
      // becomes 3.
      if (static_cast<uint32_t>(d.Hands) > 3u) d.Hands = d.Hands < 0 ? 0 : 3;
    }
  }
  if (table == ClassDefinitions) {
    // Face 1..100 of the face sheets, 0 none.
    for (ClassDefinition& d : ClassDefinitions) {
      for (int32_t& face : d.DefaultFaces) {
        // A face outside 0..kClassFaceMax becomes 0 (none), not the nearest bound: 101 becomes 0.
        if (face < 0 || face > kClassFaceMax) face = 0;
      }
    }
  }
  if (table == RoomPatterns) {
    // Words 3..6 of a room tile: its floor and three overlays, rows of the
    // dungeon tile sheet; one beyond the sheet is none.
    for (RoomPattern& p : RoomPatterns) {
      for (RoomTile& t : p.Tiles) {
        // Only words 3..6 are checked; 4096 or -1 becomes 0. The pixel positions in words 1 and 2
        // pass through unchecked.
        for (int w = 3; w <= 6; w++) {
          if (t.Words[w] < 0 || t.Words[w] > kRoomTileGraphicMax) t.Words[w] = 0;
        }
      }
    }
  }
  if (table == ArtDefinitions) {
    // The turn order takes three times the delay from a fighter's value.
    for (ArtDefinition& a : ArtDefinitions)
      a.Delay = ClampRange(a.Delay, -kArtDelayMax, kArtDelayMax);
  }
  if (table == RegistryProfiles) {
    for (CharacterProfile& p : RegistryProfiles) {
      ClampFaceNumber(&p.FaceNumber);
      ClampKarma(&p.Karma);
    }
  }
  if (table == CommonTemplates) {
    for (CommonTemplate& t : CommonTemplates) {
      ClampFaceNumber(&t.FaceNumber);
      ClampKarma(&t.Karma);
    }
  }
  if (table == CommonTemplateFacePalettes) {
    for (CharacterFacePalette& p : CommonTemplateFacePalettes) ClampFaceColours(&p);
  }
  if (table == RegistryFacePalettes) {
    for (CharacterFacePalette& p : RegistryFacePalettes) ClampFaceColours(&p);
  }
}

void FixUpCommonTemplates() {
  // Only rows 1..299, the templates below the dungeon monsters, are adjusted, and only when
  // BaseLevel is above 0; Hp and Ap are unchanged. A value above INT32_MAX-2 becomes INT32_MAX
  // instead of overflowing. Each call adds 2 again, so two calls add 4.
  for (int t = 1; t < kFirstMonsterTemplate; t++) {
    CommonTemplate& c = CommonTemplates[t];
    if (c.BaseLevel <= 0) continue;
    int32_t* stats[] = {&c.BaseStr, &c.BaseVit, &c.BaseDex, &c.BaseAgi, &c.BaseMag, &c.BaseCom};
    for (int32_t* v : stats) *v = *v > INT32_MAX - 2 ? INT32_MAX : *v + 2;
  }
}

// Points into gMissingMasterText once a file fails, and is reset to nullptr at the start of each
// LoadMasterData, so a later full load clears it.
static const char* gMissingMasterNotice = nullptr;
static char gMissingMasterText[64];

const char* MissingMasterTableNotice() { return gMissingMasterNotice; }

void LoadMasterData() {
  gMissingMasterNotice = nullptr;
  // A failed file does not stop the loop: the remaining files are still read. The failed table
  // keeps what it held, because ReadWholeTableFile refuses before reading.
  for (const MasterFile& f : MasterFiles) {
    // Row 0 of an id table is the empty entry whatever the file holds there.
    static unsigned char emptyRow[kMaxMasterRowBytes];
    if (f.RowBytes > 0) std::memcpy(emptyRow, f.Table, f.RowBytes);
    if (!ReadWholeTableFile(f.Path, f.Table, f.Bytes)) {
      char text[64];
      ShowUnreadFile(f.Path, f.Notice, text);
      // Only the first failure's text is stored; later failures are still shown.
      if (gMissingMasterNotice == nullptr) {
        std::memcpy(gMissingMasterText, text, sizeof text);
        gMissingMasterNotice = gMissingMasterText;
      }
      continue;
    }
    // Row 0 gets back what it held before the read, which after ClearMasterTables is its dashes or
    // zeros, whatever the file holds there.
    if (f.RowBytes > 0) std::memcpy(f.Table, emptyRow, f.RowBytes);
    // Every table that ClampMasterWords adjusts has FieldSize 0, so clamping never meets text
    // fields.
    ClampMasterWords(f.Table);
    if (f.FieldSize > 0) {
      char* bytes = static_cast<char*>(f.Table);
      // Each whole field is terminated, and the loop stops before a tail shorter than one field.
      // With Bytes 200 and FieldSize 64, fields at 0, 64 and 128 are terminated and bytes 192..199
      // are untouched.
      for (int at = 0; at + f.FieldSize <= f.Bytes; at += f.FieldSize)
        TerminateField(bytes + at, f.FieldSize);
    }
  }
  // This runs once, after every file has been read, even if some failed, so the +2 applies to the
  // templates as just loaded.
  FixUpCommonTemplates();
  LoadSystemRecords();
}
