#include "roster/face_slots.h"

#include <algorithm>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "platform/platform.h"

int FaceSlots[kFaceSlotRows][kFaceSlotImages];
int32_t FaceSlotLoaded[kFaceSlotRows];

const FaceColourRamp kFaceColourRamps[kFaceColourEntries] = {
    {0, 5, {130, 100, 90, 80, 70}},   // hair
    {5, 5, {130, 100, 90, 80, 70}},   // skin
    {55, 2, {130, 100}},              // eyes
    {10, 5, {130, 100, 70, 60, 50}},  // other colour 1
    {15, 5, {130, 100, 90, 80, 70}},  // other colours 2..9
    {20, 5, {130, 100, 90, 80, 70}},
    {25, 5, {130, 100, 90, 80, 70}},
    {30, 5, {130, 100, 90, 80, 70}},
    {35, 5, {130, 100, 90, 80, 70}},
    {40, 5, {130, 100, 90, 80, 70}},
    {45, 5, {130, 100, 90, 80, 70}},
    {50, 5, {130, 100, 90, 80, 70}},
    {253, 1, {100}},       // eyebrows
    {251, 2, {100, 100}},  // whites of the eyes
};

namespace {

struct FixedClassColours {
  int classes[5];
  int rgb[3][3];  // entries 3, 5, 11
};
constexpr FixedClassColours kFixedClassColours[] = {
    {{17, 111, 112, 113, 122}, {{130, 120, 140}, {120, 110, 130}, {110, 100, 120}}},
    {{109, 0, 0, 0, 0}, {{110, 101, 146}, {100, 91, 136}, {90, 81, 126}}},
    {{120, 0, 0, 0, 0}, {{174, 73, 66}, {164, 63, 56}, {154, 53, 46}}},
    {{125, 0, 0, 0, 0}, {{207, 206, 207}, {197, 196, 197}, {187, 186, 187}}},
};

// Copies the sheet's own colour of an entry into the character's palette row.
void StoreSheetColour(int soft, int entry, FacePaletteEntry* out) {
  const FaceColourRamp& ramp = kFaceColourRamps[entry];
  int at = entry <= 11 ? ramp.FirstIndex + 1 : ramp.FirstIndex;
  int r = 0, g = 0, b = 0;
  if (GetPaletteEntry(soft, at, &r, &g, &b) != 0) return;
  out->Red = r;
  out->Green = g;
  out->Blue = b;
}

void WriteShades(int soft, int entry, const int rgb[3]) {
  const FaceColourRamp& ramp = kFaceColourRamps[entry];
  for (int j = 0; j < ramp.Shades; j++) {
    int c[3];
    for (int k = 0; k < 3; k++) c[k] = std::clamp(rgb[k] * ramp.Percent[j] / 100, 0, 255);
    if (c[0] == 0 && c[1] == 0 && c[2] == 0) c[0] = c[1] = c[2] = 1;  // black is transparent
    SetPaletteEntry(soft, ramp.FirstIndex + j, c[0], c[1], c[2]);
  }
}

// Recolours the sheet from the part colours of entries and the class's fixed
// colours; an entry that is off takes the sheet's own colour.
void RecolourSheet(int soft, FacePaletteEntry* entries, int classId) {
  for (int e = 0; e < kFaceColourEntries; e++) {
    int rgb[3] = {entries[e].Red, entries[e].Green, entries[e].Blue};
    bool fixed = FixedClassColour(classId, e, rgb);
    if (entries[e].On == 0 && !fixed) {
      StoreSheetColour(soft, e, &entries[e]);
      continue;
    }
    WriteShades(soft, e, rgb);
  }
}

}  // namespace

std::string FaceSheetPath(int faceIndex) {
  return std::string(faceIndex <= 9 ? "gdata\\kyag\\ky0" : "gdata\\kyag\\ky") +
         std::to_string(faceIndex) + ".bmp";
}

int ChooseFaceIndex(int character, int faceNumber) {
  bool known = IsCharacterId(character) || character == 0;
  // Face numbers count from 1; 0 asks for the class default, below 0 sheet 00
  // (values from files may be anything, so nothing is subtracted below 1).
  auto sheetOf = [](int number) { return number > 0 ? number - 1 : 0; };
  if (faceNumber > 0) return sheetOf(faceNumber);
  if (!known) return 0;
  int own = CharacterProfiles[character].FaceNumber;
  if (own != 0) return sheetOf(own);
  int classId = CharacterStates[character].Class;
  if (!IsClassId(classId)) return 0;
  int gender = CharacterProfiles[character].Gender == 0 ? 0 : 1;
  return sheetOf(ClassDefinitions[classId].DefaultFaces[gender]);
}

bool FixedClassColour(int classId, int entry, int rgb[3]) {
  int column = entry == 3 ? 0 : entry == 5 ? 1 : entry == 11 ? 2 : -1;
  if (column < 0 || classId <= 0) return false;
  for (const FixedClassColours& row : kFixedClassColours) {
    if (std::find(std::begin(row.classes), std::end(row.classes), classId) ==
        std::end(row.classes)) {
      continue;
    }
    std::copy(row.rgb[column], row.rgb[column] + 3, rgb);
    return true;
  }
  return false;
}

namespace {

// Builds the sheet of face index into the slot, recoloured from entries (a
// null entries keeps the sheet as drawn).
void LoadFaceSheet(int slot, int index, FacePaletteEntry* entries, int classId) {
  if (AreFramesOff()) return;  // nothing will show it
  if (slot < 0 || slot >= kFaceSlotRows) return;
  if (FaceSlotLoaded[slot] == 1) FreeFaceSlot(slot);
  int soft = LoadSoftImage(FaceSheetPath(index).c_str());
  if (soft == -1) {
    // A missing sheet leaves a loaded slot that draws nothing.
    std::fill(std::begin(FaceSlots[slot]), std::end(FaceSlots[slot]), -1);
  } else {
    if (entries != nullptr) RecolourSheet(soft, entries, classId);
    CreateImageGridFromSoftImage(soft, kFaceSlotImages, 1, kFaceSlotImages, kFaceImageWidth,
                                 kFaceImageHeight, FaceSlots[slot]);
    DeleteSoftImage(soft);
  }
  FaceSlotLoaded[slot] = 1;
}

}  // namespace

void LoadCharacterFace(int character, int slot, int faceNumber) {
  // A character of no id keeps the sheet as drawn and stores nothing.
  int known = IsCharacterId(character);
  LoadFaceSheet(slot, ChooseFaceIndex(character, faceNumber),
                known ? CharacterFacePalettes[character].Entries : nullptr,
                known ? CharacterStates[character].Class : 0);
}

void LoadCommonTypeFace(int type, int slot) {
  if (!IsTemplateId(type)) return;
  const CommonTemplate& t = CommonTemplates[type];
  FacePaletteEntry entries[kFacePaletteEntries] = {};
  for (int e = 0; e < kFacePaletteUsedEntries; e++) {
    const FacePaletteEntry& from = CommonTemplateFacePalettes[type].Entries[e];
    entries[e].Red = from.Red;
    entries[e].Green = from.Green;
    entries[e].Blue = from.Blue;
    entries[e].On = from.On;
  }
  int index = t.FaceNumber > 0 ? t.FaceNumber - 1 : 0;
  if (t.FaceNumber <= 0 && IsClassId(t.Class))
    index = std::max(ClassDefinitions[t.Class].DefaultFaces[t.Gender == 0 ? 0 : 1] - 1, 0);
  LoadFaceSheet(slot, index, entries, t.Class);
}

void FreeFaceSlot(int slot) {
  if (slot < 0 || slot >= kFaceSlotRows) return;
  for (int& image : FaceSlots[slot]) {
    if (FaceSlotLoaded[slot] == 1 && image != -1) DeleteImage(image);
    image = -1;
  }
  FaceSlotLoaded[slot] = 0;
}

void ClearFaceSlotMarks() {
  for (int i = 0; i < kFaceSlotRows - 2; i++) FaceSlotLoaded[i] = 0;
}
