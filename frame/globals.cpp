#include "frame/globals.h"

int32_t SceneId = 0;
int32_t QuitFlag = 0;
int32_t BackgroundMode = 0;
uint32_t FrameTick = 0;
int32_t CurrentCountry = 0;

int NormalFont = -1;
int SmallFont = -1;
int LargeFont = -1;
int HugeFont = -1;
int TinyFont = -1;

int CurrentFont = -1;
uint32_t CurrentTextColour = 0xFFFFFF;

int WindowFrameImages[7] = {-1, -1, -1, -1, -1, -1, -1};
int BarImage = -1;
int MapTileImage = -1;
int UiSheetImage = -1;
int GradeImages[4] = {-1, -1, -1, -1};
int GaugeImages[3] = {-1, -1, -1};
int FadeImages[3] = {-1, -1, -1};
int WeaponImages[250];
int ItemIconImages[22];
int FaceIconImages[100];
int DigitImages[10];
