// Loaded character sprite sheets by face slot.
#pragma once

#include <cstdint>
#include <string>

constexpr int kFaceSlotRows = 102;   // slots 0..101
constexpr int kFaceSlotImages = 10;  // ten poses; image 1 the portrait
constexpr int kFaceImageWidth = 32;
constexpr int kFaceImageHeight = 36;
constexpr int kFaceSheetCount = 100;    // ky00..ky99
constexpr int kFaceColourEntries = 14;  // recoloured entries of a face palette
extern int FaceSlots[kFaceSlotRows][kFaceSlotImages];
extern int32_t FaceSlotLoaded[kFaceSlotRows];

// Palette indices and shade percentages of one colour entry of a face sheet.
struct FaceColourRamp {
  int FirstIndex;
  int Shades;  // 1..5 palette indices from FirstIndex
  int Percent[5];
};
extern const FaceColourRamp kFaceColourRamps[kFaceColourEntries];

// "gdata\kyag\ky00.bmp" for face index 0 (face number 1).
std::string FaceSheetPath(int faceIndex);
// The 0-based sheet a character shows: a forced face number above 0, else his
// own, else his class default by gender; never below 0.
int ChooseFaceIndex(int character, int faceNumber);
// The colour a class always shows on entries 3, 5 and 11; false for others.
bool FixedClassColour(int classId, int entry, int rgb[3]);

// Builds a character's sprite sheet into a face slot (face number 0: his own).
void LoadCharacterFace(int character, int slot, int faceNumber);
// Builds a common type's sheet in its own colours into a face slot.
void LoadCommonTypeFace(int type, int slot);
// Deletes the slot's ten images and clears its loaded mark.
void FreeFaceSlot(int slot);

// Marks every face slot unloaded (the master tables are cleared).
void ClearFaceSlotMarks();
