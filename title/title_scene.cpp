#include "title/title_scene.h"

#include <cstring>

#include "dungeon/dungeon_scene.h"
#include "effects/effect_layers.h"
#include "effects/map_effects.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/transitions.h"
#include "frame/ui/notice.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "model/storehouse.h"
#include "model/system_files.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_saves.h"
#include "quest/quest_town.h"
#include "roster/face_slots.h"
#include "story/story_events.h"
#include "strategy/crafting.h"
#include "strategy/organise.h"
#include "strategy/turn_scheduler.h"
#include "title/load_list.h"
#include "title/play_records.h"
#include "title/scenario_select.h"
#include "title/treasures.h"

namespace {

constexpr int kMenuWordY[3] = {300, 345, 390};
constexpr int kFootY[2] = {500, 530};
constexpr int kLogoY = 80;

int ImageWidth(int image) {
  int w = 0, h = 0;
  if (GetImageSize(image, &w, &h) != 0) return 0;
  return w;
}

int CentredX(int image) { return (kScreenWidth - ImageWidth(image)) / 2; }

// A whole image at (x, y) in a blend type of the drawing kit.
void DrawWholeImage(int type, int x, int y, int alpha, int image) {
  int w = 0, h = 0;
  if (GetImageSize(image, &w, &h) != 0) return;
  DrawImagePart(type, x, y, 0, 0, w, h, alpha, image, 0);
}

int IsPointerOver(int image, int x, int y) {
  int w = 0, h = 0;
  if (GetImageSize(image, &w, &h) != 0) return 0;
  int px = MousePosition[0], py = MousePosition[1];
  return px >= x && px < x + w && py >= y && py < y + h;
}

void LoadTitleImages(TitleChoice* choice) {
  char path[32];
  for (int i = 0; i < kTitleImageCount; i++) {
    std::snprintf(path, sizeof path, "gdata\\tai%02d.bmp", i);
    choice->TitleImages[i] = LoadImageToHandle(path, 0);
  }
}

void DeleteTitleImages(TitleChoice* choice) {
  for (int32_t& image : choice->TitleImages) {
    DeleteImage(image);
    image = -1;
  }
}

// The player's sovereign's base cell, 0 when there is none.
int SovereignCell(int country) {
  if (!IsCountryId(country)) return 0;
  int sovereign = Countries[country].Sovereign;
  if (!IsCharacterId(sovereign)) return 0;
  int base = CharacterStates[sovereign].Base;
  return IsBaseId(base) ? Bases[base].Cell : 0;
}

}  // namespace

void RunNewGame(TitleChoice* choice) {
  const int scenario = choice->Scenario;
  if (scenario == 6 && SystemRecord.QuestSaveExists == 1) {
    if (IsQuestSaveLoadable()) {
      SceneId = kSceneQuestStart;
      FadeOutMusic(0, 0);
      return;
    }
    // A quest save that cannot be loaded: a new quest instead.
    PlaySoundEffect(0, 1, Settings.SoundOff);
    if (const char* broken = DamagedQuestSaveFile()) ShowBrokenSetNotice(broken, "");
    ShowNotice("クエストのセーブデータが壊れているため、新しく始めます");
  }
  if (SystemRecord.HardModeUnlocked == 1 && scenario >= 3 && scenario <= 5) {
    if (AskYesNo("ハードモードでプレイしますか？")) choice->HardModeChosen = 1;
  }
  PlayTransitionOut();
  FadeOutMusic(0, 0);

  const int player = choice->PlayerCountry;
  // A scenario whose files are damaged cannot be played: back to the title.
  if (!StartScenario(scenario, &choice->NewCountry, player)) {
    if (QuitFlag != 1) SceneId = kSceneReturnToTitle;
    return;
  }
  // A country that could not be founded cannot be played: back to the title,
  // naming the damaged file when the set's check found one.
  if (!IsCountryId(player) || Countries[player].Sovereign <= 0) {
    if (const char* broken = DamagedScenarioFile()) {
      PlaySoundEffect(0, 1, Settings.SoundOff);
      ShowBrokenSetNotice(broken, "");
    }
    SceneId = kSceneReturnToTitle;
    return;
  }
  if (scenario != 6) {
    LoadCarryOver(scenario, player, &StorehouseItemNames[player], &Storehouses[player],
                  &MaterialStocks[player], &StorehouseItemNames[kReserveStorehouse],
                  &Storehouses[kReserveStorehouse]);
  }
  SetUpInitialTreasures();
  if (scenario == 3) {
    static const int kGarrisoned[] = {1, 3, 4, 5, 6, 7, 8};
    for (int c : kGarrisoned) {
      if (c != player) CreateGarrisons(c);
    }
    // The counts of the set-up must take in the new garrisons.
    RecountCountryResources(1);
  }
  PlayClock.Hours = PlayClock.Minutes = PlayClock.Seconds = 0;

  ScenarioState.PlayerCountry = player;
  ScenarioState.TimeOfDay = 4;
  ScenarioState.ScenarioNumber = scenario;
  SceneId = kSceneScheduler;
  BackgroundMode = kBackgroundStrategyMap;
  MapViewMode = 1;
  if (scenario == 6) {
    MapViewMode = 0;
    ScenarioState.TurnPhase = 3;
    ScenarioState.QuestMode = 1;
    BackgroundMode = kBackgroundQuestTown;
  }
  int cell = SovereignCell(player);
  if (cell > 0) CenterMapOnCell(cell);
  if (choice->HardModeChosen == 1) {
    ScenarioState.HardMode = 1;
    StrengthenComCharacters();
  }
  if (scenario != 6) {
    ResetTurnProgress();
    UpdateKnownRecipes(1);
    UpdateOrganisableClasses(1);
    BuildMapImages();
    PlayContextMusic(0, 0);
    PlayTransitionIn();
    if (NewGameReadyHook != nullptr) NewGameReadyHook();
    RunStoryEvents();
  } else {
    SceneId = kSceneQuestStart;
  }
}

void (*NewGameReadyHook)() = nullptr;

void StartTitleClouds() { StartAmbientClouds(kCloudOnTitle); }

void RunTitleScene() {
  TitleChoice choice;
  std::memset(&choice, 0, sizeof choice);
  for (int32_t& image : choice.TitleImages) image = -1;
  RunTitleFlow(&choice);
}

void RunTitleFlow(TitleChoice* choice) {
  std::memset(&choice->NewCountry, 0, sizeof choice->NewCountry);
  choice->Scenario = 0;
  choice->PlayerCountry = 0;
  choice->HardModeChosen = 0;
  BackgroundMode = kBackgroundStrategyMap;
  MapViewMode = 1;
  LoadTitleImages(choice);
  StartTitleClouds();
  PlayContextMusic(11, 0);
  PlayTitleIntro(choice);
  if (RunTitleMenu(choice) == 1) RunNewGame(choice);
  DeleteTitleImages(choice);
}

namespace {

// The images the first menus and transitions draw are decoded behind the
// title's frames, a share a frame (decoding brings in fresh memory at about
// 25 µs a page): 8,192 pixels, the common set in about 90 frames.
constexpr int64_t kTitleDecodePixels = 8192;
// The logo and the words, first drawn at the intro's frame 50, are decoded
// from frame 42 on, this many pixels a frame (the logo in four parts, the
// words in two), on frames that decode nothing else.
constexpr int kTitleWordsFrom = 42;
constexpr int64_t kTitleWordsPixels = 17000;
// What the clouds' blended rows grow by over the intro past its first frame
// (some 2.7 MB, to 3.2 MB).
constexpr int64_t kTitleKeptAhead = int64_t{3} << 20;

}  // namespace

void PlayTitleIntro(TitleChoice* choice) {
  const int32_t* images = choice->TitleImages;
  for (int f = 0; f < 90; f++) {
    if (!BeginFrame(0, 5)) return;
    SetDrawBrightness(255, 255, 255);
    if (f < 40) DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColor(255, 255, 255), 1);
    DrawImagePart(4, 0, 0, 0, 0, kScreenWidth, kScreenHeight, f < 40 ? f * 6 + 10 : 255, images[0],
                  0);
    RunEffectLayer(2);
    if (f >= 50) {
      int alpha = f * 8 - 390;
      if (alpha > 250) alpha = 250;
      SetDrawBrightness(120, 200, 250);
      DrawWholeImage(6, CentredX(images[1]), kLogoY, alpha, images[1]);
      for (int i = 0; i < 3; i++)
        DrawWholeImage(6, CentredX(images[2 + i]), kMenuWordY[i], alpha, images[2 + i]);
      for (int i = 0; i < 2; i++)
        DrawWholeImage(6, CentredX(images[5 + i]), kFootY[i], alpha, images[5 + i]);
    }
    SetDrawBrightness(255, 255, 255);
    // The clouds keep more blended rows over the next frames (those of their
    // fading in kept now), and the images decoded behind them need pixel
    // memory: both are brought in with the start-up's frame, not a later one.
    if (f == 0) {
      TouchDrawingMemoryAhead(kKeptPreparedRows, kTitleKeptAhead);
      KeepTitleCloudsFadingIn();
      TouchDecodingMemoryAhead(CommonImagesAheadBytes() +
                               ImagesAheadBytes(images + 1, kTitleImageCount - 1));
      TouchDrawingMemory(-1);  // every kind's step ahead, not a slice a present
    }
    EndFrame();
    if (f < kTitleWordsFrom || DecodeImagesAhead(images + 1, kTitleImageCount - 1, 0) == 1)
      DecodeCommonImagesAhead(kTitleDecodePixels);
    else
      DecodeImagesAhead(images + 1, kTitleImageCount - 1, kTitleWordsPixels);
    if (WasMouseClicked(0, kClickOnce) || WasMouseClicked(1, kClickOnce) ||
        WasKeyPressed(kSlotEnter, 0))
      return;
  }
}

int DrawTitleScreen(TitleChoice* choice, int mode) {
  const int32_t* images = choice->TitleImages;
  int hovered = 0;
  SetDrawBrightness(255, 255, 255);
  DrawImagePart(4, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 255, images[0], 0);
  RunEffectLayer(2);
  SetDrawBrightness(120, 200, 250);
  DrawWholeImage(6, CentredX(images[1]), kLogoY, 250, images[1]);
  if (mode == 0) {
    for (int i = 0; i < 3; i++) {
      int image = images[2 + i];
      int x = CentredX(image);
      if (IsPointerOver(image, x, kMenuWordY[i])) {
        hovered = i + 1;
        DrawWholeImage(5, x, kMenuWordY[i], 250, image);
      } else {
        DrawWholeImage(6, x, kMenuWordY[i], 250, image);
      }
    }
  }
  for (int i = 0; i < 2; i++)
    DrawWholeImage(6, CentredX(images[5 + i]), kFootY[i], 250, images[5 + i]);
  SetDrawBrightness(255, 255, 255);
  return hovered;
}

int RunTitleMenu(TitleChoice* choice) {
  MoveMouse(400, 325);
  while (BeginFrame(0, 5)) {
    int hovered = DrawTitleScreen(choice, 0);
    EndFrame();
    DecodeCommonImagesAhead(kTitleDecodePixels);
    if (!WasMouseClicked(0, kClickOnce) || hovered == 0) continue;
    const int x = MousePosition[0], y = MousePosition[1];
    PlayUiSound(kSoundDecide);
    // Without every master table neither a new game nor a load can start.
    if (hovered <= 2 && MissingMasterTableNotice() != nullptr) {
      ShowNotice(MissingMasterTableNotice());
    } else if (hovered == 1) {
      if (RunScenarioSelect(choice) == 1) return 1;
    } else if (hovered == 2) {
      if (RunLoadList(choice) == 1) return 0;
    } else {
      RunPlayRecords(choice);
    }
    MoveMouse(x, y);
  }
  return 0;
}

void ReturnToTitle() {
  FadeOutToBlack();
  FadeOutMusic(0, 0);
  if (MusicChannelLoaded[0] == 1) ReleaseSound(MusicChannels[0]);
  MusicChannels[0] = -1;
  MusicChannelLoaded[0] = 0;

  if (WorldOverviewImageExists == 1) DeleteImage(WorldOverviewImage);
  WorldOverviewImage = -1;
  WorldOverviewImageExists = 0;
  if (MiniMapImageExists == 1) DeleteImage(MiniMapImage);
  MiniMapImage = -1;
  MiniMapImageExists = 0;
  ReleaseQuestTownBackdrops();
  for (int slot = 0; slot < 100; slot++) {
    if (FaceSlotLoaded[slot] == 1) FreeFaceSlot(slot);
  }

  ClearMasterTables();
  ClearWorldTables();
  LoadMasterData();
  SceneId = kSceneTitle;
  BackgroundMode = kBackgroundBlack;
}
