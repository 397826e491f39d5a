#include "roster/face_slots.h"

#include "platform/platform.h"

int FaceSlots[kFaceSlotRows][kFaceSlotImages];
int32_t FaceSlotLoaded[kFaceSlotRows];

// TODO(stub): no face parts yet; the slot stays as it is.
void LoadCharacterFace(int character, int slot, int faceNumber) {
  (void)character;
  (void)slot;
  (void)faceNumber;
}

void FreeFaceSlot(int slot) {
  if (slot < 0 || slot >= kFaceSlotRows) return;
  for (int& image : FaceSlots[slot]) {
    if (FaceSlotLoaded[slot] == 1) DeleteImage(image);
    image = -1;
  }
  FaceSlotLoaded[slot] = 0;
}
