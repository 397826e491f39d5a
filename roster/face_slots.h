// Loaded character sprite sheets by face slot.
#pragma once

#include <cstdint>

constexpr int kFaceSlotRows = 102;       // slots 0..99
constexpr int kFaceSlotImages = 10;      // ten poses; image 1 the portrait
extern int FaceSlots[kFaceSlotRows][kFaceSlotImages];
extern int32_t FaceSlotLoaded[kFaceSlotRows];

// Builds a character's sprite sheet into a face slot (face number 0: his own).
void LoadCharacterFace(int character, int slot, int faceNumber);
// Deletes the slot's ten images and clears its loaded mark.
void FreeFaceSlot(int slot);
