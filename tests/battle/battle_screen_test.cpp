#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_drawn.h"
#include "battle/battle_scene.h"
#include "effects/effect_layers.h"
#include "effects/effect_record.h"
#include "effects/map_effects.h"
#include "effects/unit_body.h"
#include "effects/utility_effects.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "model/master_data.h"
#include "platform/platform.h"
#include "platform/render_internal.h"
#include "roster/face_slots.h"
#include "tests/battle/battle_fixture.h"
#include "tests/battle/drawn_fixture.h"
#include "tests/frame/ui_fixture.h"

namespace {

class BattleScreenTest : public DrawnFieldTest {
 protected:
  // A battle of the player's division against the rival's, not yet begun.
  void OwnBattle() {
    MakeTwoDivisions();
    BattleState.AttackerDivision = 1;
    BattleState.DefenderDivision = 2;
    BattleState.Kind = 0;
  }
  // The size-14 font and plain window images, for boxes and text.
  void StartBoxes() {
    NormalFont = CreateFontToHandle(nullptr, 14, 0, 2);
    ASSERT_NE(NormalFont, -1);
    Settings.Windowed = 1;  // no cursor sprite
    Settings.WindowColor[0] = Settings.WindowColor[1] = Settings.WindowColor[2] = 255;
    Settings.WindowAlpha = 255;
    for (int& image : WindowFrameImages) image = -1;
    WindowFrameImages[0] = MakeSolidImage(75, 75, kFillColour);
    WindowFrameImages[1] = MakeSolidImage(75, 75, kFrameColour);
  }
};

// Top row drawn between the two status tables (rows 150-449) on each
// presented frame, -1 when nothing is drawn there.
std::vector<int> gShownTops;
void RecordShownTop(const uint32_t* pixels) {
  int top = -1;
  for (int i = 150 * 800; i < 450 * 800 && top < 0; i++) {
    if ((pixels[i] & 0xFFFFFF) != 0) top = i / 800;
  }
  gShownTops.push_back(top);
}

TEST_F(BattleScreenTest, ClampBoundsTheCameraByTheClampedZoom) {
  struct Case {
    int zoom, x, y;
    int wantZoom, wantX, wantY;
  } cases[] = {
      {50, 500, 500, 50, 240, 144},   // right and bottom edges of half the field
      {50, -5, -5, 50, 0, 0},         // left and top
      {70, 100, 50, 70, 100, 50},     // within
      {110, 50, 30, 100, 0, 0},       // beyond 100: the whole field, never negative bounds
      {5, 1000, 1000, 10, 432, 260},  // below 10
      {100, 3, 3, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    BattleState.ZoomPercent = c.zoom;
    BattleCameraX = c.x;
    BattleCameraY = c.y;
    ClampBattleCamera();
    EXPECT_EQ(BattleState.ZoomPercent, c.wantZoom);
    EXPECT_EQ(BattleCameraX, c.wantX);
    EXPECT_EQ(BattleCameraY, c.wantY);
  }
}

TEST_F(BattleScreenTest, CameraKeysMoveByTenWhileHeldAndStayInRange) {
  struct Case {
    const char* key;
    int code;
    int zoom, x, y;
    int wantZoom, wantX, wantY;
  } cases[] = {
      {"left", 203, 50, 100, 100, 50, 90, 100},  {"right", 205, 50, 100, 100, 50, 110, 100},
      {"up", 200, 50, 100, 100, 50, 100, 90},    {"down", 208, 50, 100, 100, 50, 100, 110},
      {"home", 199, 50, 100, 100, 40, 100, 100}, {"end", 207, 50, 100, 100, 60, 100, 100},
      {"left at 0", 203, 50, 0, 0, 50, 0, 0},    {"end at 100", 207, 100, 0, 0, 100, 0, 0},
      {"home at 10", 199, 10, 5, 5, 10, 5, 5},   {"right at the edge", 205, 50, 240, 0, 50, 240, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    BattleState.ZoomPercent = c.zoom;
    BattleCameraX = c.x;
    BattleCameraY = c.y;
    SetHeadlessKey(c.code, 1);
    HandleBattleCameraKeys();
    HandleBattleCameraKeys();  // held: counted again
    SetHeadlessKey(c.code, 0);
    int dz = c.wantZoom - c.zoom, dx = c.wantX - c.x, dy = c.wantY - c.y;
    // Two calls while held: twice the step, within range.
    BattleState.ZoomPercent = c.zoom;
    BattleCameraX = c.x;
    BattleCameraY = c.y;
    SetHeadlessKey(c.code, 1);
    HandleBattleCameraKeys();
    SetHeadlessKey(c.code, 0);
    EXPECT_EQ(BattleState.ZoomPercent, c.zoom + dz);
    EXPECT_EQ(BattleCameraX, c.x + dx);
    EXPECT_EQ(BattleCameraY, c.y + dy);
    HandleBattleCameraKeys();  // released: nothing more
    EXPECT_EQ(BattleCameraX, c.x + dx);
  }
}

TEST_F(BattleScreenTest, MovesTakeFiveFramesAndLandOnTheTarget) {
  OwnBattle();
  struct Case {
    int zoom0, x0, y0;
    int zoom, x, y;
    int frames;
  } cases[] = {
      {100, 0, 0, 50, 200, 100, 5},  // whole field to a fighter
      {50, 200, 100, 100, 0, 0, 5},  // and back
      {52, 10, 10, 50, 10, 10, 2},   // two steps of one
      {70, 30, 30, 70, 30, 30, 0},   // already there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom0 * 1000 + c.x);
    BattleState.ZoomPercent = c.zoom0;
    BattleCameraX = c.x0;
    BattleCameraY = c.y0;
    int before = GetHeadlessFrameCount();
    MoveBattleCamera(c.zoom, c.x, c.y, 0);
    EXPECT_EQ(GetHeadlessFrameCount() - before, c.frames);
    EXPECT_EQ(BattleState.ZoomPercent, c.zoom);
    EXPECT_EQ(BattleCameraX, c.x);
    EXPECT_EQ(BattleCameraY, c.y);
  }
  // One step: a fifth of the way, nothing drawn.
  BattleState.ZoomPercent = 100;
  BattleCameraX = BattleCameraY = 0;
  int before = GetHeadlessFrameCount();
  MoveBattleCamera(50, 200, 100, 1);
  EXPECT_EQ(GetHeadlessFrameCount(), before);
  EXPECT_EQ(BattleState.ZoomPercent, 90);
  EXPECT_EQ(BattleCameraX, 40);
  EXPECT_EQ(BattleCameraY, 20);
  EXPECT_WORLD_VALID();
}

TEST_F(BattleScreenTest, CaptionLastsByTheNameAndSlidesInAndOut) {
  struct Case {
    const char* name;
    int frames;
  } cases[] = {{"火炎斬", 39}, {"剣", 25}, {"", 25}, {"ABCDEFGHIJ", 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    EXPECT_EQ(BattleCaptionFrames(static_cast<int>(std::strlen(c.name))), c.frames);
  }
  StartBoxes();
  SetFieldText(ArtNames[5].Text, sizeof ArtNames[5].Text, "火炎斬");
  BattleState.CaptionArt = 5;
  BattleState.CaptionTimer = 0;
  // The lowest row the box reaches inside the field clip, frame by frame.
  int lowest[39];
  for (int t = 0; t < 39; t++) {
    ClearBackBuffer(0);
    SetClipArea(160, 157, 640, 445);
    DrawBattleCaption();
    ResetClipArea();
    Box b = BoundsNotEqual(0);
    lowest[t] = b.Empty() ? -1 : b.y2;
    if (!b.Empty()) {
      EXPECT_GE(b.y1, 157) << t;
    }
  }
  EXPECT_EQ(BattleState.CaptionArt, 0);
  EXPECT_EQ(BattleState.CaptionTimer, 0);
  for (int t : {0, 38}) EXPECT_EQ(lowest[t], -1) << t;  // above the field
  for (int t : {1, 37}) EXPECT_EQ(lowest[t], 122 + 44) << t;
  for (int t : {2, 36}) EXPECT_EQ(lowest[t], 142 + 44) << t;
  for (int t : {3, 20, 35}) EXPECT_EQ(lowest[t], 162 + 44) << t;
}

TEST_F(BattleScreenTest, BattleFramesCountAndWaits) {
  OwnBattle();
  struct Case {
    const char* name;
    int count;
    int frames;
  } cases[] = {{"zero shows one", 0, 1},
               {"three", 3, 3},
               {"-1 with no effect", -1, 1},
               {"-2 with no effect", -2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int before = GetHeadlessFrameCount();
    EXPECT_EQ(RunBattleFrames(c.count), 0);
    EXPECT_EQ(GetHeadlessFrameCount() - before, c.frames);
  }
  // A sprite of wait class 2 on the drawn field holds -1 until it ends.
  BackgroundMode = 2;
  int i = AllocateEffect(0);
  ASSERT_NE(i, kNoEffect);
  Effects[i].Id = 1;
  Effects[i].Layer = 1;
  Effects[i].Duration = 6;
  Effects[i].WaitClass = 2;
  int before = GetHeadlessFrameCount();
  RunBattleFrames(-1);
  int frames = GetHeadlessFrameCount() - before;
  EXPECT_EQ(Effects[i].Id, 0);
  EXPECT_GE(frames, 5);
  EXPECT_LE(frames, 7);
  // A record of class 1 does not hold -2.
  i = AllocateEffect(0);
  Effects[i] = Effect{};
  Effects[i].Id = 1;
  Effects[i].Layer = 1;
  Effects[i].Duration = 40;
  Effects[i].WaitClass = 1;
  before = GetHeadlessFrameCount();
  RunBattleFrames(-2);
  EXPECT_EQ(GetHeadlessFrameCount() - before, 1);
  EXPECT_WORLD_VALID();
}

TEST_F(BattleScreenTest, NoFramesNorSoundForOthersBattles) {
  MakeTwoDivisions();
  Divisions[1].Country = kRival;  // neither side is the player's
  BattleState.AttackerDivision = 1;
  BattleState.DefenderDivision = 2;
  BattleState.Auto = 1;
  ClearHeadlessSoundLog();
  int before = GetHeadlessFrameCount();
  EXPECT_EQ(RunBattleFrames(5), 0);
  EXPECT_EQ(GetHeadlessFrameCount(), before);
  EXPECT_TRUE(GetHeadlessSoundLog().empty());
}

TEST_F(BattleScreenTest, OnlyTheFullSettingsEnlargeTheField) {
  struct Case {
    int animation, zoomOff;
    bool enlarges;
  } cases[] = {{0, 0, true},  {1, 0, true},  {2, 0, false}, {3, 0, false},
               {4, 0, false}, {5, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation * 10 + c.zoomOff);
    Settings.BattleAnimation = c.animation;
    Settings.BattleZoomOff = c.zoomOff;
    BattleState.ZoomPercent = 50;
    BattleCameraX = BattleCameraY = 0;
    // A 10 x 10 mark at the field's top-left corner.
    ClearBackBuffer(0);
    DrawRectangle(160, 157, 170, 167, MakeColor(255, 0, 0), 1);
    ApplyBattleCamera();
    EXPECT_EQ(BattleState.ZoomPercent, c.enlarges ? 50 : 100);
    // Enlarged twice: the mark covers (160,157)-(180,177).
    EXPECT_EQ(PixelAt(175, 172) == 0xFF0000, c.enlarges);
    EXPECT_EQ(PixelAt(165, 162), 0xFF0000u);
  }
}

// A colour for each screen pixel, no two of the field's alike.
uint32_t FieldPattern(int x, int y) {
  return MakeColor(x & 255, y & 255, (x >> 8) * 64 + (y >> 8));
}

TEST_F(BattleScreenTest, EnlargedFieldShowsTheCameraRectangleWithOrWithoutTheReservedCopy) {
  Settings.BattleAnimation = 0;
  Settings.BattleZoomOff = 0;
  Settings.SoftFocus = 0;
  BattleState.FocusedUnit = 0;
  struct Case {
    bool reserved;
    int zoom, x, y;
  } cases[] = {{true, 70, 10, 5}, {true, 30, 200, 100}, {true, 90, 48, 28},
               {true, 50, 0, 0},  {false, 70, 10, 5},   {false, 45, 263, 158}};
  bool held = false;  // one reserved copy serves every zoom after it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom * 1000 + c.x);
    if (c.reserved != held) {
      if (c.reserved) ReserveBattleCamera();
      if (!c.reserved) ReleaseBattleCamera();
      held = c.reserved;
    }
    uint32_t* px = GetBackBufferPixels();
    for (int y = 0; y < kScreenHeight; y++) {
      for (int x = 0; x < kScreenWidth; x++) px[y * kScreenWidth + x] = FieldPattern(x, y);
    }
    BattleState.ZoomPercent = c.zoom;
    BattleCameraX = c.x;
    BattleCameraY = c.y;
    ApplyBattleCamera();
    ASSERT_EQ(BattleState.ZoomPercent, c.zoom);
    ASSERT_EQ(BattleCameraX, c.x);
    // Field pixel (i, j) samples the camera's w x h at pixel centres.
    const int w = c.zoom * kFieldWidth / 100, h = c.zoom * kFieldHeight / 100;
    int wrong = 0;
    for (int j = 0; j < kFieldHeight; j++) {
      for (int i = 0; i < kFieldWidth; i++) {
        const int sx = kFieldLeft + c.x + (2 * i + 1) * w / (2 * kFieldWidth);
        const int sy = kFieldTop + c.y + (2 * j + 1) * h / (2 * kFieldHeight);
        wrong += PixelAt(kFieldLeft + i, kFieldTop + j) != FieldPattern(sx, sy);
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(PixelAt(kFieldLeft - 1, kFieldTop - 1), FieldPattern(kFieldLeft - 1, kFieldTop - 1));
  }
}

TEST_F(BattleScreenTest, MessageBoxLastsByItsLengthAndAClickSlidesItOut) {
  StartBoxes();
  const char* text = "ABCDEFGHIJKLMNOPQRST";  // 20 bytes: 80 frames
  struct Case {
    const char* name;
    const char* script;
    int frames;
  } cases[] = {
      {"untouched", "", 80},
      {"click on frame 11: three more", "frames 10\nclick 400 300\n", 14},
      {"enter on the first frame", "key Enter\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetHeadlessScript(Script(c.script));
    ResetInputState();
    int before = GetHeadlessFrameCount();
    ShowBattleMessage(text, -1, 0, 0);
    EXPECT_EQ(GetHeadlessFrameCount() - before, c.frames);
  }
  SetHeadlessScript({});
  int before = GetHeadlessFrameCount();
  ShowBattleMessage("AB", -1, 0, 0);  // short texts last 25 frames
  EXPECT_EQ(GetHeadlessFrameCount() - before, 25);
}

TEST_F(BattleScreenTest, MessageBoxSlidesInTheFieldOrStandsCentredInAutomaticBattles) {
  StartBoxes();
  struct Case {
    int autoBattle;
    std::vector<int> tops;  // top row of frames 0..3 and of the last three
  } cases[] = {
      {0, {-1, 157, 157, 162, 157, 157, -1}},
      {1, {277, 277, 277, 277, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoBattle);
    BattleState.Auto = c.autoBattle;
    gShownTops.clear();
    SetHeadlessPresentHook(RecordShownTop);
    ShowBattleMessage("ABCDEF", 30, 0, 0);
    SetHeadlessPresentHook(nullptr);
    ASSERT_EQ(gShownTops.size(), 30u);
    std::vector<int> seen = {gShownTops[0],  gShownTops[1],  gShownTops[2], gShownTops[3],
                             gShownTops[27], gShownTops[28], gShownTops[29]};
    EXPECT_EQ(seen, c.tops);
  }
}

TEST_F(BattleScreenTest, MessageSoundIsReleasedOnlyWhenLoadedForTheMessage) {
  StartBoxes();
  WriteGameFile("se/se007.wav", ShortWav());
  WriteGameFile("se/se060.wav", ShortWav());
  LoadSoundEffect(7);  // loaded for the whole run
  ASSERT_EQ(SoundEffectLoaded[7], 1);
  ShowBattleMessage("AB", -1, 7, 0);
  EXPECT_EQ(SoundEffectLoaded[7], 1);
  ASSERT_EQ(SoundEffectLoaded[60], 0);
  ShowBattleMessage("AB", -1, 60, 0);
  EXPECT_EQ(SoundEffectLoaded[60], 0);
  bool played60 = false;
  for (const std::string& line : GetHeadlessSoundLog()) played60 |= line.rfind("play", 0) == 0;
  EXPECT_TRUE(played60);
}

}  // namespace

namespace {

class DrawnBattleTest : public BattleScreenTest {};

TEST_F(DrawnBattleTest, BackdropByPlace) {
  struct Case {
    const char* name;
    int status, terrain, dungeon, floor;
    int picture;
  } cases[] = {
      {"in a base", 1, 5, 0, 0, 0},
      {"plain", 2, 1, 0, 0, 0},
      {"terrain 2", 2, 2, 0, 0, 2},
      {"terrain 13", 2, 13, 0, 0, 3},
      {"terrain 4", 2, 4, 0, 0, 4},
      {"terrain 10", 2, 10, 0, 0, 5},
      {"terrain 8", 2, 8, 0, 0, 6},
      {"terrain 12", 2, 12, 0, 0, 7},
      {"terrain 20", 2, 20, 0, 0, 0},
      {"terrain out of range", 2, 21, 0, 0, -1},
      {"dungeon 9", 3, 0, 9, 0, 1},
      {"dungeon 8", 3, 0, 8, 0, 8},
      {"dungeon 11", 3, 0, 11, 0, 9},
      {"dungeon 15", 3, 0, 15, 0, 11},
      {"dungeon 82", 3, 0, 82, 0, 10},
      {"dungeon 17", 3, 0, 17, 0, 12},
      {"dungeon 16", 3, 0, 16, 0, 13},
      {"quest cave floor 4", 3, 0, 90, 4, 13},
      {"quest cave floor 5", 3, 0, 90, 5, 9},
      {"quest cave floor 14", 3, 0, 90, 14, 11},
      {"quest cave floor 19", 3, 0, 90, 19, 1},
      {"quest cave floor 20", 3, 0, 90, 20, -1},
      {"unknown dungeon", 3, 0, 50, 0, -1},
      {"free division", 0, 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BattleBackdropNumber(c.status, c.terrain, c.dungeon, c.floor), c.picture) << c.name;
  }
}

// A patterned w x h image.
int MakePatternImage(int w, int h, uint32_t seed) {
  const int image = CreateBlankImage(w, h, 0);
  uint32_t* px = GetImagePixels(image);
  for (int i = 0; i < w * h; i++) px[i] = ((i + 1) * seed) & 0xFFFFFF;
  return image;
}

// The field's still pictures, kept between frames, give what drawing them
// gives, and are drawn again when what they show changes: the map copy, the
// backdrop picture, the shade, the tint, a clip area that is not the screen.
TEST_F(DrawnBattleTest, KeptFieldPicturesFollowWhatTheyShow) {
  BattleScreenCopy = MakePatternImage(800, 600, 2654435761u);
  WindowFrameImages[5] = MakePatternImage(75, 75, 40503u);
  BattleBackgroundImage = MakePatternImage(420, 213, 97u);
  auto drawn = [](bool kept) {
    uint32_t* screen = GetBackBufferPixels();
    for (int i = 0; i < 800 * 600; i++) screen[i] = 0x5A5A5Au + i;  // left by a frame before
    if (kept) {
      DrawBattleFieldPicture();
    } else {
      DrawBlackScreen();
      DrawImagePart(4, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 150, BattleScreenCopy, 0);
      DrawFrameVariant(150, 147, 500, 308, 200, 6);
      SetClipArea(kFieldLeft, kFieldTop, kFieldLeft + kFieldWidth, kFieldTop + kFieldHeight);
      DrawBattleBackdrop();
    }
    std::vector<uint32_t> out(screen, screen + 800 * 600);
    SetClipArea(0, 0, 800, 600);
    return out;
  };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"first", [] {}},
      {"again", [] {}},
      {"shade 1", [] { BattleState.BackdropShade = 1; }},
      {"shade 2", [] { BattleState.BackdropShade = 2; }},
      {"shade 3", [] { BattleState.BackdropShade = 3; }},
      {"shade 5 draws no backdrop", [] { BattleState.BackdropShade = 5; }},
      {"shade 0", [] { BattleState.BackdropShade = 0; }},
      {"map copy changed", [] { GetImagePixels(BattleScreenCopy)[123456] ^= 0xFFFFFF; }},
      {"backdrop changed", [] { GetImagePixels(BattleBackgroundImage)[500] ^= 0xFFFFFF; }},
      {"another backdrop", [] { BattleBackgroundImage = MakePatternImage(420, 213, 131u); }},
      {"tinted", [] { SetDrawBrightness(200, 255, 120); }},
      {"untinted", [] { SetDrawBrightness(255, 255, 255); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const std::vector<uint32_t> want = drawn(false);
    for (int again = 0; again < 2; again++) EXPECT_EQ(drawn(true), want) << again;
  }
  // Drawn under a smaller clip area, the screen outside it keeps what it had.
  SetClipArea(0, 0, 400, 600);
  const std::vector<uint32_t> half = drawn(true);
  EXPECT_EQ(half[599 * 800 + 799], 0x5A5A5Au + 599 * 800 + 799);
  SetClipArea(0, 0, 400, 600);
  EXPECT_EQ(drawn(true), half);
  // Kept ahead, under a frame that shows something else and whatever its
  // clip area, the stills give the field's first frame the same picture.
  for (int shade : {0, 3, 5}) {
    SCOPED_TRACE(shade);
    BattleState.BackdropShade = shade;
    BattleBackgroundImage = MakePatternImage(420, 213, 173u + shade);
    uint32_t* screen = GetBackBufferPixels();
    for (int i = 0; i < 800 * 600; i++) screen[i] = 0x123456u * i;
    SetClipArea(10, 20, 300, 400);
    PrepareBattleStills();
    int clip[4];
    GetClipArea(&clip[0], &clip[1], &clip[2], &clip[3]);
    EXPECT_EQ(std::vector<int>(clip, clip + 4), (std::vector<int>{10, 20, 300, 400}));
    SetClipArea(0, 0, 800, 600);
    const std::vector<uint32_t> want = drawn(false);
    EXPECT_EQ(drawn(true), want);
  }
}

int gFramesAtFirstAction;
int gFramesAtStart;

TEST_F(DrawnBattleTest, FadeOffSkipsIntroAndEntrancesAndTheFinishReleasesEverything) {
  int framesBefore[2];
  for (int fadeOff : {0, 1}) {
    SCOPED_TRACE(fadeOff);
    SetUp();
    MakeTwoDivisions();
    Settings.FadeOff = fadeOff;
    WriteGameFile("se/se001.wav", ShortWav());
    LoadSoundEffect(1);  // loaded for the whole run
    // The map's track, 400 into it, to come back after the battle's.
    for (int t : {6, 7, 8, 16}) {
      WriteGameFile("data/music/music" + std::to_string(t) + ".mp3", std::vector<char>(960000, 0));
    }
    LoadMusic(16, 0);
    MusicState.Position = 400;
    StartMusic(0, 0);
    BackgroundMode = 1;
    gFramesAtFirstAction = -1;
    gFramesAtStart = GetHeadlessFrameCount();
    BattleActionHook = [](int) {
      if (gFramesAtFirstAction < 0) {
        gFramesAtFirstAction = GetHeadlessFrameCount() - gFramesAtStart;
        // The fighters stand on the field with their bodies and faces.
        for (int unit : {1, 7}) {
          int body = BattleUnits[unit].SpriteEffect;
          ASSERT_TRUE(IsEffectIndex(body));
          EXPECT_EQ(Effects[body].Id, 3);
          EXPECT_EQ(FaceSlotLoaded[unit], 1);
        }
        EXPECT_EQ(BackgroundMode, 2);
      }
    };
    int result = RunBattle(1, 2, 0, 0, 0, 1);
    EXPECT_GE(result, 1);
    EXPECT_LE(result, 3);
    framesBefore[fadeOff] = gFramesAtFirstAction;
    EXPECT_EQ(BackgroundMode, 1);
    // Back on the map its clouds drift again; nothing else is left but held records.
    int clouds = 0;
    for (int i = 0; i < kEffectCount; i++) {
      if (Effects[i].Id == kCloudEffectId) {
        clouds++;
      } else if (Effects[i].Id > 0) {
        EXPECT_EQ(Effects[i].HoldMark, 1) << i;
      }
    }
    EXPECT_EQ(clouds, 10);
    for (int slot = 0; slot < 20; slot++) EXPECT_EQ(FaceSlotLoaded[slot], 0) << slot;
    // The effect images stay for the next battle (see below).
    for (int n = 50; n < kEffectImageCount; n++) EXPECT_EQ(EffectImageLoaded[n], 1) << n;
    for (int n = 50; n <= 149; n++) EXPECT_EQ(SoundEffectLoaded[n], 0) << n;
    EXPECT_EQ(SoundEffectLoaded[1], 1);
    EXPECT_EQ(BattleScreenCopy, -1);
    EXPECT_EQ(BattleBackgroundImage, -1);
    // The map's track plays on where it stopped: 40 a frame through the 22
    // frames before the battle's track, and the intro's and in-half's 20
    // each when they play.
    EXPECT_EQ(MusicState.CurrentTrack, 16);
    EXPECT_EQ(MusicState.Position, 400 + 40 * (22 + (fadeOff ? 0 : 40)));
    ASSERT_EQ(MusicChannelLoaded[0], 1);
    EXPECT_EQ(IsSoundPlaying(MusicChannels[0]), 1);
    EXPECT_WORLD_VALID();
    BattleActionHook = nullptr;
    TearDown();
  }
  SetUp();
  // The intro's 20 frames, the field entrance's 15 and the entrances come
  // before the first action only with the fades on. A hop lives 18 runs after
  // its delay; the last of three fighters a side waits 6 + RollRandom(7).
  const int entrances = framesBefore[0] - framesBefore[1] - 20 - 15;
  EXPECT_GE(entrances, 18 + 6);
  EXPECT_LE(entrances, 18 + 6 + 7);
}

// A w x h 24-bit BMP of one colour.
std::vector<char> SolidBmp(int w, int h, uint32_t colour) {
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<char> b(54 + stride * h, 0);
  auto put32 = [&](int at, uint32_t v) {
    for (int k = 0; k < 4; k++) b[at + k] = static_cast<char>((v >> (8 * k)) & 255);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      char* p = b.data() + 54 + y * stride + 3 * x;
      p[0] = static_cast<char>(colour & 255);
      p[1] = static_cast<char>((colour >> 8) & 255);
      p[2] = static_cast<char>((colour >> 16) & 255);
    }
  }
  return b;
}

int LiveImages() {
  int n = 0;
  for (int h = 1; h < 20000; h++) n += GetImageSize(h, nullptr, nullptr) == 0;
  return n;
}

// The effect images a battle loads stay decoded after it, with what the
// renderer keeps of them, for the next battle; an image whose file changed
// since, or that another game folder names, is read again.
TEST_F(DrawnBattleTest, EffectImagesStayDecodedBetweenBattlesUntilTheirFileChanges) {
  MakeTwoDivisions();
  Settings.FadeOff = 1;
  BackgroundMode = 1;
  WriteGameFile("gdata/efeg/efe060.bmp", SolidBmp(2, 2, 0x102030));
  WriteGameFile("gdata/efeg/efe200.bmp", SolidBmp(4, 2, 0x405060));
  auto battle = [] {
    const int result = RunBattle(1, 2, 0, 0, 0, 1);
    EXPECT_GE(result, 1);
    EXPECT_LE(result, 3);
  };
  auto shown = [](int n) {
    const int image = EffectImages[n];
    EXPECT_TRUE(plat_ImageDecoded(image)) << n;
    const PlatImage* img = plat_FindImage(image);  // read, not touched
    return img && !img->px.empty() ? img->px[0] : 0xFFFFFFFFu;
  };
  battle();
  EXPECT_EQ(shown(60), 0x102030u);
  EXPECT_EQ(shown(200), 0x405060u);
  const uint64_t kept60 = GetImageStamp(EffectImages[60]);
  const uint64_t kept200 = GetImageStamp(EffectImages[200]);
  const int live = LiveImages();
  battle();
  // The same images, not read again: their stamps (which key the kept
  // samples) are those of the first battle, and nothing more is held.
  EXPECT_EQ(GetImageStamp(EffectImages[60]), kept60);
  EXPECT_EQ(GetImageStamp(EffectImages[200]), kept200);
  EXPECT_EQ(LiveImages(), live);

  WriteGameFile("gdata/efeg/efe060.bmp", SolidBmp(3, 3, 0x708090));
  battle();
  EXPECT_EQ(shown(60), 0x708090u);
  EXPECT_EQ(GetImageStamp(EffectImages[200]), kept200);
  EXPECT_EQ(LiveImages(), live);

  // Another game folder with its own pictures.
  const std::filesystem::path other = folder_.string() + "-other";
  std::filesystem::remove_all(other);
  std::filesystem::copy(folder_, other, std::filesystem::copy_options::recursive);
  {
    std::ofstream out(other / "gdata/efeg/efe200.bmp", std::ios::binary | std::ios::trunc);
    const std::vector<char> b = SolidBmp(5, 1, 0xA0B0C0);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }
  SetGameFolder(other.c_str());
  battle();
  EXPECT_EQ(shown(200), 0xA0B0C0u);
  EXPECT_EQ(shown(60), 0x708090u);
  EXPECT_EQ(LiveImages(), live);
  SetGameFolder(folder_.c_str());
  std::filesystem::remove_all(other);
  EXPECT_WORLD_VALID();
}

// The images a battle decodes behind its intro and entrance: effect images
// 50 to 349 and the common images, those that are images at all.
std::vector<int> BattlePreparedImages() {
  std::vector<int> all(EffectImages + 50, EffectImages + kEffectImageCount);
  auto add = [&](const int* from, const int* to) { all.insert(all.end(), from, to); };
  add(std::begin(WindowFrameImages), std::end(WindowFrameImages));
  add(&BarImage, &BarImage + 1);
  add(&UiSheetImage, &UiSheetImage + 1);
  add(std::begin(GradeImages), std::end(GradeImages));
  add(std::begin(GaugeImages), std::end(GaugeImages));
  add(std::begin(FadeImages), std::end(FadeImages));
  add(std::begin(DigitImages), std::end(DigitImages));
  add(EffectImages, EffectImages + kResidentEffectImageCount);
  add(std::begin(ItemIconImages), std::end(ItemIconImages));
  add(std::begin(FaceIconImages), std::end(FaceIconImages));
  add(std::begin(WeaponImages), std::end(WeaponImages));
  std::vector<int> images;
  for (int image : all) {
    if (image > 0 && GetImageSize(image, nullptr, nullptr) == 0) images.push_back(image);
  }
  return images;
}

struct PreparedAtPresent {
  int background, decoded, effectsDecoded, imagesLoaded, soundsLoaded;
};
std::vector<PreparedAtPresent> gPrepared;

// With the fades on, the battle's effect images (loaded and decoded) and
// sounds are ready by the intro's end (the field draws them from its first
// frame), a share a frame, and the common images are decoded a share a
// frame behind the intro and the field entrance's black frames: none in the
// first frame over the field, all by the entrance's last frame.
TEST_F(DrawnBattleTest, TheBattlesImagesAreDecodedAShareAFrameBehindTheIntroAndEntrance) {
  MakeTwoDivisions();
  Settings.FadeOff = 0;
  BackgroundMode = 1;
  for (int n = 50; n < kEffectImageCount; n++) {
    char path[40];
    std::snprintf(path, sizeof path, "gdata/efeg/efe%03d.bmp", n);
    WriteGameFile(path, SolidBmp(2, 2, 0x010101u * (n % 200)));
  }
  WriteGameFile("gdata/weapons.bmp", SolidBmp(500, 2, 0x336699));
  ASSERT_EQ(LoadImageGrid("gdata\\weapons.bmp", 250, 250, 1, 2, 2, WeaponImages, 0), 0);
  gPrepared.clear();
  SetHeadlessPresentHook([](const uint32_t*) {
    PreparedAtPresent p = {BackgroundMode, 0, 0, 0, 0};
    for (int image : BattlePreparedImages()) p.decoded += plat_ImageDecoded(image) ? 1 : 0;
    for (int n = 50; n < kEffectImageCount; n++) {
      const bool loaded = EffectImageLoaded[n] == 1 && GetImageSize(EffectImages[n], 0, 0) == 0;
      p.imagesLoaded += loaded;
      p.effectsDecoded += loaded && plat_ImageDecoded(EffectImages[n]);
    }
    for (int n = 50; n <= 130; n++) p.soundsLoaded += SoundEffectLoaded[n] == 1;
    gPrepared.push_back(p);
  });
  RunBattle(1, 2, 0, 0, 0, 1);
  SetHeadlessPresentHook(nullptr);
  size_t field = 0;  // the first frame over the field
  while (field < gPrepared.size() && gPrepared[field].background != kBackgroundBattle) field++;
  ASSERT_GE(field, 20u);
  ASSERT_GT(gPrepared.size(), field + 14);
  const int effects = kEffectImageCount - 50;
  const int total = static_cast<int>(BattlePreparedImages().size());
  ASSERT_GE(total, effects + 250);
  const PreparedAtPresent& introEnd = gPrepared[field - 1];
  EXPECT_EQ(introEnd.imagesLoaded, effects);
  EXPECT_EQ(introEnd.effectsDecoded, effects);
  EXPECT_EQ(introEnd.soundsLoaded, 81);
  EXPECT_EQ(gPrepared[field].decoded, introEnd.decoded);
  EXPECT_EQ(gPrepared[field + 14].decoded, total);
  // A share a frame: no frame decodes more than twice an even share, and
  // shares land in the intro's frames and in the entrance's.
  const int share = effects / 19 + (total - effects) / 27;
  int frames = 0, entranceFrames = 0;
  for (size_t i = field - 20; i <= field + 14; i++) {
    const int grew = gPrepared[i].decoded - gPrepared[i - 1].decoded;
    EXPECT_LE(grew, 2 * share + 2) << i - field;
    frames += grew > 0;
    entranceFrames += grew > 0 && i > field;
  }
  EXPECT_GE(frames, 26);
  EXPECT_GE(entranceFrames, 8);
  std::fill(std::begin(WeaponImages), std::end(WeaponImages), -1);
  EXPECT_WORLD_VALID();
}

uint32_t gSceneColour;
bool gFieldSeen;
std::vector<uint32_t> gBeforeField;  // each present's centre until the field shows

// The screen copy the intro zooms is kept from one battle to the next: the
// next battle freezes its own screen into it.
TEST_F(DrawnBattleTest, EachBattlesIntroShowsItsOwnScreenThroughTheKeptCopy) {
  MakeTwoDivisions();
  Settings.FadeOff = 0;
  RegisterSceneBackground(kBackgroundQuestTown, [] {
    DrawBlendedBox(0, 0, kScreenWidth, kScreenHeight, gSceneColour, 0, 0, 255);
    return 0;
  });
  const uint32_t colours[3] = {0x2040A0, 0xA04020, 0x30A050};
  for (uint32_t colour : colours) {
    SCOPED_TRACE(colour);
    gSceneColour = colour;
    BackgroundMode = kBackgroundQuestTown;
    gFieldSeen = false;
    gBeforeField.clear();
    SetHeadlessPresentHook([](const uint32_t* px) {
      gFieldSeen = gFieldSeen || BackgroundMode == kBackgroundBattle;
      if (!gFieldSeen) gBeforeField.push_back(px[300 * kScreenWidth + 400] & 0xFFFFFF);
    });
    RunBattle(1, 2, 0, 0, 0, 1);
    SetHeadlessPresentHook(nullptr);
    // The scene's frame, then the intro's first, the copy as it is.
    ASSERT_GE(gBeforeField.size(), 21u);
    EXPECT_EQ(gBeforeField[0], colour);
    EXPECT_EQ(gBeforeField[1], colour);
    EXPECT_EQ(BattleScreenCopy, -1);
  }
  RegisterSceneBackground(kBackgroundQuestTown, nullptr);
  BackgroundMode = 1;
  EXPECT_WORLD_VALID();
}

int gDownAlpha;
int gLeaderPose;

TEST_F(DrawnBattleTest, GhostlyDownFightersAreHiddenAndTheLeadersFaceOff) {
  struct Case {
    const char* name;
    int skill, nature;
    int alpha;
  } cases[] = {{"skill 66", 66, 0, 0}, {"nature 3", 0, 3, 0}, {"neither", 0, 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    MakeTwoDivisions();
    CharacterProfiles[11].BaseHp = 0;  // unit 9 comes down
    CharacterProfiles[11].EquippedSkills[0] = c.skill;
    CharacterProfiles[11].Nature = c.nature;
    RecalculateCharacter(11, 1);
    gDownAlpha = gLeaderPose = -1;
    BattleActionHook = [](int) {
      if (gDownAlpha >= 0) return;
      gDownAlpha = Effects[BattleUnits[9].SpriteEffect].Alpha;
    };
    // Both leaders face off on a frame before the first action (the ready
    // poses of the turns replace it).
    SetHeadlessPresentHook([](const uint32_t*) {
      if (gDownAlpha >= 0) return;
      const Effect* a = BattleUnitBody(1);
      const Effect* d = BattleUnitBody(7);
      if (a != nullptr && d != nullptr && a->Param1 == 24 && d->Param1 == 24) gLeaderPose = 24;
    });
    RunBattle(1, 2, 0, 0, 0, 1);
    SetHeadlessPresentHook(nullptr);
    EXPECT_EQ(gDownAlpha, c.alpha);
    EXPECT_EQ(gLeaderPose, 24);
    EXPECT_WORLD_VALID();
    BattleActionHook = nullptr;
    TearDown();
  }
  SetUp();
}

}  // namespace

namespace {

class UtilityEffectTest : public BattleScreenTest {
 protected:
  // A fighter's body for unit 1 at (x, y) with its home at (hx, hy).
  int BodyAt(int x, int y, int hx, int hy) {
    MakeTwoDivisions();
    Place(1, 1, 1);
    int body = CreateUnitBody(1, hx, hy);
    EXPECT_NE(body, kNoEffect);
    Effects[body].X = x;
    Effects[body].Y = y;
    return body;
  }
  int Spawn(int id, int timer) {
    int i = AllocateEffect(1);
    Effects[i].Id = id;
    Effects[i].ActingUnit = 1;
    Effects[i].Timer = timer;
    Effects[i].Layer = 1;
    return i;
  }
  void RunOnce(int i) {
    CurrentEffectIndex = i;
    LoadEffectContext(Effects[i]);
    RunEffect();
  }
};

TEST_F(UtilityEffectTest, HopLandsExactlyAtHome) {
  struct Case {
    int dx, dy;
  } cases[] = {{300, -100}, {-300, -100}, {7, 3}, {-13, 29}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx * 1000 + c.dy);
    ClearAllEffects();
    int body = BodyAt(400 + c.dx, 300 + c.dy, 400, 300);
    int hop = Spawn(kEntranceHopId, 0);
    int runs = 0;
    while (Effects[hop].Id == kEntranceHopId && runs < 200) {
      RunOnce(hop);
      runs++;
      if (runs == 14) {  // landed on this run
        EXPECT_EQ(Effects[body].X, 400);
        EXPECT_EQ(Effects[body].Y, 300);
        EXPECT_EQ(BodyShadowY(Effects[body]), 300 + BodyHeight(Effects[body]) * 55 / 100);
      }
      if (runs == 8 && c.dy == -100) {
        EXPECT_LT(Effects[body].Y, 240);  // above the path
      }
    }
    EXPECT_EQ(runs, 18);
    EXPECT_EQ(BodyPose(Effects[body]), 1);
    EXPECT_EQ(Effects[body].X, 400);
    EXPECT_EQ(Effects[body].Y, 300);
  }
}

TEST_F(UtilityEffectTest, FadeAndReservedIdsLiveTheirFrames) {
  struct Case {
    const char* name;
    int id, timer;
    int runs;
  } cases[] = {
      {"reserved, timer -3", 231, -3, 4}, {"reserved, timer 0", 240, 0, 1},
      {"fade", kEntranceFadeId, 0, 15},   {"fade delayed", kEntranceFadeId, -5, 20},
      {"light", kEntranceLightId, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearAllEffects();
    int body = BodyAt(100, 100, 400, 300);
    int i = Spawn(c.id, c.timer);
    int runs = 0;
    while (Effects[i].Id == c.id && runs < 100) {
      RunOnce(i);
      runs++;
      if (c.id != 231 && c.id != 240 && runs == -c.timer + 1) {
        EXPECT_EQ(Effects[body].Alpha, 0);  // placed home, unseen
        EXPECT_EQ(Effects[body].X, 400);
      }
      if (c.id != 231 && c.id != 240 && runs == -c.timer + 10) {
        EXPECT_EQ(Effects[body].Alpha, 25 * 5);  // up by 25 from the sixth frame
      }
    }
    EXPECT_EQ(runs, c.runs);
    if (c.id == kEntranceFadeId || c.id == kEntranceLightId) {
      EXPECT_EQ(Effects[body].Alpha, 255);
    }
  }
}

TEST_F(UtilityEffectTest, EntranceByCharacter) {
  MakeTwoDivisions();
  struct Case {
    const char* name;
    int personal, kind, nature, skill;
    int id;
  } cases[] = {
      {"anyone", 2, 0, 0, 0, kEntranceHopId},
      {"ghost", 2, 0, 3, 0, kEntranceFadeId},
      {"skill 66", 2, 0, 0, 66, kEntranceFadeId},
      {"story character 57", 57, 0, 0, 0, kEntranceLightId},
      {"story character 58, ghostly", 58, 0, 3, 0, kEntranceLightId},
      {"a common with id 57", 57, 3, 0, 0, kEntranceHopId},
  };
  for (const Case& c : cases) {
    CharacterProfile& p = CharacterProfiles[2];
    p.PersonalId = c.personal;
    p.Kind = c.kind;
    p.Nature = c.nature;
    p.EquippedSkills[0] = c.skill;
    RecalculateCharacter(2, 1);
    EXPECT_EQ(EntranceEffectId(2), c.id) << c.name;
  }
}

}  // namespace
