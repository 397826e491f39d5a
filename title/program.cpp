/*
 * Starts the program and runs it to the end. RunProgram reads the settings, sets the window and
 * screen mode, starts the platform, seeds the random numbers and makes the fonts. RunMainLoop then
 * loads the common images, sounds and master data, and hands control to the scene passes with the
 * title scene set. DescribeMissingDataSet only checks folders and is independent of this start-up
 * order.
 */
#include "title/program.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "model/master_data.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "title/game_scenes.h"

namespace {

// Fills table[0..count-1] from pattern, with n as the number. %02d pads to two digits but grows
// past them, so the weapon table's last entry reads buki249.bmp.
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

int ReadSettingsFile() {
  struct Settings read = DefaultSettings();
  // read starts from the defaults, yet a failed read still resets Settings wholly, so no byte of a
  // partly read file is kept.
  if (!ReadWholeTableFile("savedata\\save7\\kan.dat", &read, sizeof read)) {
    Settings = DefaultSettings();
    return 0;
  }
  KeepSettingsInRange(&read);
  Settings = read;
  return 1;
}

void RunMainLoop() {
  LoadCommonImages();
  for (int n = 0; n < kResidentSoundCount; ++n) LoadSoundEffect(n);
  for (int n = 0; n < kResidentEffectImageCount; ++n) LoadEffectImage(n);
  LoadImageGrid("gdata\\suuzi00.bmp", 10, 1, 10, 30, 36, DigitImages, 0);
  // The tables are cleared before LoadMasterData fills them, and the scene and background are set
  // before the passes start.
  ClearMasterTables();
  ClearWorldTables();
  LoadMasterData();
  SceneId = kSceneTitle;
  BackgroundMode = kBackgroundBlack;
  RunMainLoopPasses(-1);
}

std::string DescribeMissingDataSet() {
  // The master tables, the maps and the common images: without these
  // folders nothing of the game can be shown.
  static const char* const kFolders[] = {"data\\da00", "data\\da01", "mdata", "gdata"};
  std::string missing;
  for (const char* folder : kFolders) {
    std::error_code ec;
    // The error_code form reports a failure as false instead of throwing, so an unreadable folder
    // counts as missing. Backslashes are shown as slashes: data\da01 becomes data/da01.
    if (std::filesystem::is_directory(GameFilePath(folder), ec)) continue;
    if (!missing.empty()) missing += ", ";
    missing += "missing ";
    for (const char* c = folder; *c; ++c) missing += *c == '\\' ? '/' : *c;
  }
  return missing;
}

int RunProgram() {
  InstallGame();
  ReadSettingsFile();
  SetWindowTitle("Tarnveil Ver1.05");
  // Windowed mode must be chosen before StartPlatform, which is why the settings file is read
  // first.
  if (Settings.Windowed == 1) ChangeWindowMode(1);
  SetLogFileEnabled(0);
  SetScreenMode(kScreenWidth, kScreenHeight, 32, 60);
  // A -1 from StartPlatform ends the program before any font or image is made.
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
