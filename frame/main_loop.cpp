#include "frame/main_loop.h"

#include <cstdio>
#include <ctime>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/sound.h"
#include "model/master_data.h"
#include "model/scenario_state.h"
#include "model/settings.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "title/game_scenes.h"

SceneEntry SceneTable[kSceneHandlerCount] = {
    {kSceneTurn, nullptr},          {kSceneScheduler, nullptr},  {kSceneDungeonEntry, nullptr},
    {kSceneDungeon, nullptr},       {kSceneQuestStart, nullptr}, {kSceneQuestTown, nullptr},
    {kSceneReturnToTitle, nullptr}, {kSceneTitle, nullptr},      {kSceneEnding, nullptr},
};

namespace {

SceneHandler gRealHandlers[kSceneHandlerCount];

int SceneSlot(int scene) {
  for (int i = 0; i < kSceneHandlerCount; ++i) {
    if (SceneTable[i].Scene == scene) return i;
  }
  return -1;
}

struct HandlerInit {
  HandlerInit() { RestoreSceneHandlers(); }
} handlerInit;

void LoadNumberedImages(int* table, int count, const char* pattern) {
  char path[40];
  for (int n = 0; n < count; ++n) {
    std::snprintf(path, sizeof path, pattern, n);  // "%02d": 00..09, then 10..
    table[n] = LoadImageToHandle(path, 0);
  }
}

void LoadCommonImages() {
  LoadNumberedImages(WindowFrameImages, 7, "gdata\\wind%02d.bmp");
  BarImage = LoadImageToHandle("gdata\\bar00.bmp", 0);
  MapTileImage = LoadImageToHandle("gdata\\mapg00.bmp", 0);
  UiSheetImage = LoadImageToHandle("gdata\\etc00.bmp", 0);
  LoadNumberedImages(GradeImages, 4, "gdata\\grade%02d.bmp");
  LoadNumberedImages(GaugeImages, 3, "gdata\\gege%02d.bmp");
  LoadNumberedImages(FadeImages, 3, "gdata\\fed%02d.bmp");
  LoadNumberedImages(WeaponImages, 250, "gdata\\wg\\buki%02d.bmp");
  LoadNumberedImages(ItemIconImages, 22, "gdata\\ig\\icon%02d.bmp");
  LoadNumberedImages(FaceIconImages, 100, "gdata\\ikg\\iky%02d.bmp");
}

}  // namespace

void RegisterSceneHandler(int scene, SceneHandler handler) {
  int slot = SceneSlot(scene);
  if (slot < 0) return;
  gRealHandlers[slot] = handler;
  SceneTable[slot].Handler = handler;
}

void SetSceneHandler(int scene, SceneHandler handler) {
  int slot = SceneSlot(scene);
  if (slot >= 0) SceneTable[slot].Handler = handler;
}

void RestoreSceneHandlers() {
  RegisterGameScenes();
  for (int i = 0; i < kSceneHandlerCount; ++i) SceneTable[i].Handler = gRealHandlers[i];
}

void DispatchScenes() {
  // Nine separate tests: a handler that moves to a later scene has that
  // scene run in the same pass.
  for (const SceneEntry& entry : SceneTable) {
    if (SceneId == entry.Scene && entry.Handler != nullptr) entry.Handler();
  }
}

int RunMainLoopPasses(int maxPasses) {
  int passes = 0;
  while (maxPasses < 0 || passes < maxPasses) {
    if (PumpWindowMessages() == -1) {
      QuitFlag = 1;
      break;
    }
    ++passes;
    DispatchScenes();
    if (QuitFlag == 1) break;
    Sleep(1);
  }
  return passes;
}

int ReadSettingsFile() {
  FILE* file = OpenGameFile("savedata\\save7\\kan.dat", "rb");
  if (file == nullptr) return 0;
  size_t words = std::fread(&Settings, 4, sizeof(Settings) / 4, file);
  std::fclose(file);
  return words > 0 ? 1 : 0;
}

void RunMainLoop() {
  LoadCommonImages();
  for (int n = 0; n < kResidentSoundCount; ++n) LoadSoundEffect(n);
  for (int n = 0; n < kResidentEffectImageCount; ++n) LoadEffectImage(n);
  LoadImageGrid("gdata\\suuzi00.bmp", 10, 1, 10, 30, 36, DigitImages, 0);
  ClearMasterTables();
  ClearWorldTables();
  LoadMasterData();
  SceneId = kSceneTitle;
  BackgroundMode = kBackgroundBlack;
  RunMainLoopPasses(-1);
}

int RunProgram() {
  ReadSettingsFile();
  SetWindowTitle("Tarnveil Ver1.05");
  if (Settings.Windowed == 1) ChangeWindowMode(1);
  SetLogFileEnabled(0);
  SetScreenMode(kScreenWidth, kScreenHeight, 32, 60);
  if (StartPlatform() == -1) return -1;
  SetRunWhileInactive(0);
  SetTransparentColor(0, 0, 0);
  FrameTick = GetTickCount();
  StdSrand(static_cast<uint32_t>(std::time(nullptr)));
  ResetPlayClock();
  NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
  SmallFont = CreateFontToHandle(nullptr, 10, 1, 2);
  LargeFont = CreateFontToHandle(nullptr, 20, 2, 2);
  HugeFont = CreateFontToHandle(nullptr, 25, 1, 2);
  TinyFont = CreateFontToHandle(nullptr, 8, 0, 2);
  ResetInputState();
  RunMainLoop();
  ShutdownPlatform();
  return 0;
}
