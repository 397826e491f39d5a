#include "roster/face_slots.h"

int FaceSlots[kFaceSlotRows][kFaceSlotImages];
int32_t FaceSlotLoaded[kFaceSlotRows];
