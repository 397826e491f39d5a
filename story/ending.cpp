/*
 * Plays the ending of a won game, then records and saves the clear. RunGameClearedScene releases
 * an open dungeon, runs RunEndingPresentation, registers characters, counts the clear and writes
 * the system files before switching to the title scene. The presentation loads two backdrop images
 * into gBackdropA and gBackdropB, which DrawEndingBackdrop draws at the start of every frame of
 * each stage. It then runs the title, epilogue, chronicle scroll and statistics stages through
 * RunEndingStage and frees the images. The alpha and zoom of each frame come from small functions
 * of the frame number alone.
 */
#include "story/ending.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/chronicle.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/story_log.h"
#include "frame/transitions.h"
#include "frame/ui/menu.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/system_files.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "story/event_texts.h"
#include "story/registration.h"

struct EndingHooks EndingHooks {};

namespace {

constexpr int kMusicEnding = 12;
constexpr int kProgressSteps = 82;
const char kSaving[] = "システムデータセーブ中";

// Image handles shared by RunEndingPresentation and DrawEndingBackdrop; -1 means none loaded and
// is skipped when drawing.
int gBackdropA = -1, gBackdropB = -1;

// ---------------------------------------------------------------- texts

// Rows (y) of each scenario's epilogue lines, and which lines take the
// sovereign's name between their text and an ".after" text.
struct EpilogueLayout {
  int Count;
  int Rows[11];
  int NameLines[2];  // line numbers 1.., 0 none
};
const EpilogueLayout kEpilogues[7] = {
    {0, {}, {0, 0}},
    {5, {30, 60, 90, 120, 180}, {0, 0}},
    {7, {30, 60, 120, 150, 180, 210, 240}, {0, 0}},
    {8, {30, 60, 90, 120, 180, 210, 240, 270}, {8, 0}},
    {11, {30, 60, 90, 120, 150, 210, 240, 270, 330, 360, 390}, {4, 6}},
    {6, {30, 60, 120, 150, 180, 210}, {0, 0}},
    {6, {30, 60, 120, 150, 180, 210}, {0, 0}},
};

bool IsScenario(int scenario) { return scenario >= 1 && scenario <= 6; }

// Scenario 6 tells scenario 5's epilogue.
int EpilogueTextScenario(int scenario) { return scenario == 6 ? 5 : scenario; }

// ---------------------------------------------------------------- stages

template <typename Draw, typename Ended>
int RunStageFrames(int length, Draw draw, Ended ended) {
  // A stage stopped by ended or by a click returns f + 1 to count the frame just shown. Example:
  // length 170 with no input returns 170; a click seen in the first frame returns 1.
  int f = 0;
  // The loop also ends when BeginFrame returns 0, giving the frames shown so far.
  while (BeginFrame(0, 5)) {
    DrawEndingBackdrop();
    draw(f);
    EndFrame();
    if (ended()) return f + 1;
    if (WasMouseClicked(1, kClickOnce) || WasMouseClicked(0, kClickOnce) ||
        WasKeyPressed(kSlotEnter, 0)) {
      return f + 1;
    }
    f++;
    if (length > 0 && f >= length) return f;
  }
  return f;
}

// One stage's frames: the backdrop, the stage's drawing, the cursor. It ends
// after length frames (0: never by count), when ended answers 1 after a frame,
// on a click or while Enter is held. The frames shown.
template <typename Draw, typename Ended>
int RunEndingStage(int stage, int length, Draw draw, Ended ended) {
  const int shown = RunStageFrames(length, draw, ended);
  StoryLog("ending stage=%d frames=%d", stage, shown);
  return shown;
}

// An image scaled to zoom percent around the centre of its natural-size
// rectangle at (x, y).
void DrawZoomed(int type, int x, int y, int image, EndingSprite s) {
  // Nothing is drawn with alpha below 1, with no image, or when the size cannot be read. The
  // stretched size is the natural size times Zoom / 100: 200 wide at zoom 150 gives 300.
  if (s.Alpha < 1 || image < 0) return;
  int w = 0, h = 0;
  if (GetImageSize(image, &w, &h) != 0) return;
  DrawImageStretched(type, x, y, s.Alpha, image, 0, w * s.Zoom / 100, h * s.Zoom / 100, 1);
}

void DrawLetters(int image, int y, EndingSprite s) {
  int w = 0, h = 0;
  if (image < 0 || GetImageSize(image, &w, &h) != 0) return;
  // Centred horizontally on the 800-pixel screen by natural width, whatever the zoom.
  DrawZoomed(5, (800 - w) / 2, y, image, s);
}

int CountChronicleEntries() {
  int n = 0;
  while (n < kChronicleShownRows && Chronicle[n].Kind >= 1) n++;
  return n;
}

}  // namespace

// ---------------------------------------------------------------- values by frame

EndingSprite EndingTitleLetters(int f, int start) {
  // Before start the letters are invisible (alpha 0) at zoom 800. After it each frame adds 12 to
  // alpha, up to 220, and takes 50 from zoom, down to 150: for start 20, frame 25 gives alpha 60
  // and zoom 550, and zoom reaches 150 at frame 33.
  EndingSprite s{0, 800};
  if (f >= start) {
    const int g = f - start;
    s.Alpha = std::min(12 * g, 220);
    s.Zoom = std::max(800 - 50 * g, 150);
  }
  // One pulse of light, then the fade.
  static const int kPulse[11] = {230, 235, 240, 245, 250, 255, 250, 245, 240, 235, 230};
  // The pulse and the fade override alpha for both lines alike, whatever their start. From frame
  // 140 alpha falls 12 per frame, and from frame 162 it is negative, so nothing is drawn.
  if (f >= 66 && f <= 76) s.Alpha = kPulse[f - 66];
  if (f >= 140) s.Alpha = 255 - 12 * (f - 140);
  return s;
}

// 255 at frame 0, falling 12 per frame to 27 at frame 19, then 0.
int EndingTitleVeil(int f) { return f < 20 ? 255 - 12 * f : 0; }

int EpilogueStripAlpha(int f, int strip) {
  // Strip j fades in by 5 per frame from frame 40 * j and is full 51 frames later. From frame 750
  // every strip, faded in or not, takes the same value, falling 6 per frame to 0 at frame 793.
  if (f >= 750) return std::max(0, 255 - 6 * (f - 750));
  return std::clamp(5 * (f - 40 * strip), 0, 255);
}

EndingSprite StatisticsSprite(int f) {
  // Starts at frame 20 with alpha 0 and zoom 800; zoom reaches its floor of 200 at frame 32 and
  // alpha reaches 255 at frame 42. Before frame 20 alpha is negative, so nothing is drawn.
  const int g = f - 20;
  return {std::min(12 * g, 255), std::max(800 - 50 * g, 200)};
}

const char* ScenarioGoalText(int scenario) {
  if (!IsScenario(scenario)) return "";
  // Scenarios 5 and 6 share goal sentence 3.
  const int sentence = scenario == 5 || scenario == 6 ? 3 : scenario;
  char key[32];
  std::snprintf(key, sizeof key, "ending.goal.%d", sentence);
  return EventText(key);
}

int EpilogueLineCount(int scenario) {
  return IsScenario(scenario) ? kEpilogues[scenario].Count : 0;
}

int EpilogueRow(int scenario, int k) {
  if (k < 1 || k > EpilogueLineCount(scenario)) return 0;
  return kEpilogues[scenario].Rows[k - 1];
}

void ComposeEpilogueLine(char (&out)[256], int scenario, int k, const char* name) {
  out[0] = 0;
  if (k < 1 || k > EpilogueLineCount(scenario)) return;
  const int text = EpilogueTextScenario(scenario);
  char key[40];
  std::snprintf(key, sizeof key, "ending.epilogue.%d.%d", text, k);
  CopyText(out, EventText(key));
  const EpilogueLayout& layout = kEpilogues[scenario];
  // Only the lines listed in NameLines get the name and then their .after text appended; every
  // other line stays the bare text.
  if (layout.NameLines[0] != k && layout.NameLines[1] != k) return;
  std::snprintf(key, sizeof key, "ending.epilogue.%d.%d.after", text, k);
  char withName[256];
  // A null name is joined as empty. Because out is a reference to an array, sizeof out below is
  // 256.
  JoinTextBounded(withName, sizeof withName, sizeof withName, out, name ? name : "");
  JoinTextBounded(out, sizeof out, sizeof out, withName, EventText(key));
}

// lines must have room for every entry that CountChronicleEntries counts.
int BuildChronicleLines(ChronicleLine* lines) {
  const int n = CountChronicleEntries();
  for (int i = 0; i < n; i++) {
    const ChronicleEntry& e = Chronicle[i];
    ChronicleLine& line = lines[i];
    line = ChronicleLine{};
    const char* what = "";
    char subject[96] = "";
    // Kind 1 names a base and kind 2 a country, each joined to a fixed suffix; kind 3 takes the
    // scenario's goal sentence; every line then ends with its turn.
    if (e.Kind == 1) {
      // A subject read from a save is checked before it names anything.
      if (IsBaseId(e.Subject)) JoinText(subject, BaseNames[e.Subject].Text, "を支配下に置く。");
    } else if (e.Kind == 2) {
      if (IsCountryId(e.Subject)) JoinText(subject, CountryNames[e.Subject].Text, "滅亡。");
    } else if (e.Kind == 3) {
      what = ScenarioGoalText(ScenarioState.ScenarioNumber);
    }
    char turn[48];
    std::snprintf(turn, sizeof turn, "（%dＴ）", static_cast<int>(e.Turn));
    char head[256];
    JoinTextBounded(head, sizeof head, sizeof head, subject, what);
    JoinTextBounded(line.Text, sizeof line.Text, sizeof line.Text, head, turn);
    // Every line starts at the bottom edge (y 600), and line i waits 20 * i frames before it
    // moves, so the lines rise one after another.
    line.X = 10;
    line.Y = 600;
    line.Timer = -20 * i;
    line.Brightness = 255;
  }
  return n;
}

int StepChronicleLine(ChronicleLine& line, int draw) {
  if (line.Finished || line.Brightness <= 0) return 0;
  // While Timer is negative the line is neither drawn nor moved, yet it still counts as left to
  // show.
  if (line.Timer >= 0) {
    // Fades in over 20 frames at 12 per frame (0..228), then shows at Brightness. From Timer 200
    // brightness drops 2 per frame, so from 255 the line finishes at Timer 327, having risen 656
    // pixels from y 600 to -56.
    const int v = line.Timer < 20 ? 12 * line.Timer : line.Brightness;
    if (draw) DrawColoredText(line.X, line.Y, line.Text, v, v, v, LargeFont);
    line.Y -= 2;
    if (line.Timer >= 200) line.Brightness -= 2;
    if (line.Brightness <= 0) line.Finished = 1;
  }
  line.Timer++;
  return !line.Finished;
}

// ---------------------------------------------------------------- the stages

void DrawEndingBackdrop() {
  // The first image is drawn full-screen with one tint and the second, centred at y 220, with
  // another; brightness is reset to white at the end so the stage's own drawing is untinted.
  SetDrawBrightness(176, 129, 64);
  if (gBackdropA >= 0) DrawImageStretched(4, 0, 0, 255, gBackdropA, 0, 800, 600, 0);
  // Effect layer 2 runs between the two images when the hook is set.
  if (EndingHooks.RunEffectLayer) EndingHooks.RunEffectLayer(2);
  SetDrawBrightness(120, 200, 250);
  int w = 0, h = 0;
  if (gBackdropB >= 0 && GetImageSize(gBackdropB, &w, &h) == 0) {
    DrawImagePart(6, (800 - w) / 2, 220, 0, 0, w, h, 250, gBackdropB, 0);
  }
  SetDrawBrightness(255, 255, 255);
}

void ShowEndingTitle() {
  const int upper = LoadImageToHandle("gdata\\mozi08.bmp", 0);
  const int lower = LoadImageToHandle("gdata\\mozi09.bmp", 0);
  // ended never answers true here, so the stage lasts kEndingTitleFrames unless a click or Enter
  // ends it earlier.
  RunEndingStage(
      1, kEndingTitleFrames,
      [&](int f) {
        const int veil = EndingTitleVeil(f);
        if (veil > 0) DrawBlendedBox(0, 0, 800, 600, 0x000000, 0, 1, veil);
        SetDrawBlendMode(kBlendNone, 255);
        DrawLetters(upper, 80, EndingTitleLetters(f, 20));
        DrawLetters(lower, 170, EndingTitleLetters(f, 40));
        SetDrawBlendMode(kBlendNone, 255);
      },
      [] { return false; });
  if (upper >= 0) DeleteImage(upper);
  if (lower >= 0) DeleteImage(lower);
}

void ShowEpilogue() {
  // The whole epilogue is drawn once onto an offscreen canvas, and each frame then only copies its
  // strips. If the canvas cannot be made, the stage still runs its frames over the bare backdrop.
  const int canvas = CreateDrawableImage(800, 600);
  if (canvas >= 0) {
    SelectDrawTarget(canvas);
    SetDrawBlendMode(kBlendNone, 255);
    DrawRectangle(0, 0, 800, 600, MakeColor(0, 0, 0), 1);
    const int scenario = ScenarioState.ScenarioNumber;
    const int player = ScenarioState.PlayerCountry;
    const int sovereign = IsCountryId(player) ? Countries[player].Sovereign : 0;
    const char* name = IsCharacterId(sovereign) ? CharacterNames[sovereign].Text : "";
    char line[256];
    for (int k = 1; k <= EpilogueLineCount(scenario); k++) {
      ComposeEpilogueLine(line, scenario, k, name);
      DrawColoredText(20, EpilogueRow(scenario, k), line, 255, 255, 255, LargeFont);
    }
    // Drawing must return to the back buffer before the stage's frames run.
    SelectDrawTarget(kBackBuffer);
  }
  RunEndingStage(
      2, kEpilogueFrames,
      [&](int f) {
        // 20 strips of 30 pixels cover the 600-pixel canvas, each copied to the same place at its
        // own alpha.
        for (int j = 0; j < kEpilogueStrips && canvas >= 0; j++) {
          const int alpha = EpilogueStripAlpha(f, j);
          if (alpha > 0) DrawImagePart(5, 0, 30 * j, 0, 30 * j, 800, 30, alpha, canvas, 0);
        }
        SetDrawBlendMode(kBlendNone, 255);
      },
      [] { return false; });
  if (canvas >= 0) DeleteImage(canvas);
}

void ShowChronicleScroll() {
  // Static to keep the kChronicleLineCap lines off the stack; rebuilt at each call.
  static ChronicleLine lines[kChronicleLineCap];
  const int n = BuildChronicleLines(lines);
  // left holds the number of lines still to show after each frame. The stage has no frame limit
  // and ends when left reaches 0; with no entries it ends after its first frame.
  int left = n;
  RunEndingStage(
      3, 0,
      [&](int) {
        left = 0;
        for (int i = 0; i < n; i++) left += StepChronicleLine(lines[i], 1);
      },
      [&] { return left == 0; });
}

void ShowPlayStatistics() {
  static const char* const kLabels[11] = {
      "戦争勝利数",     "戦争敗北数",   "探索戦勝利数", "探索戦敗北数", "コモン死亡数", "解雇数",
      "ユニーク戦闘数", "コモン戦闘数", "セーブ回数",   "ロード回数",   "総ターン数"};
  // Rows 0..9 read PlayStatistics through this table; row 10, the eleventh label, shows TotalTurn.
  static const int kStatistic[10] = {0, 1, 2, 3, 6, 5, 8, 9, 4, 7};  // PlayStatistics index by row
  // Eleven rows 20 pixels apart fill its 220-pixel height; the values start at x 115.
  const int panel = CreateDrawableImage(185, 220);
  if (panel >= 0) {
    SelectDrawTarget(panel);
    SetDrawBlendMode(kBlendNone, 255);
    DrawRectangle(0, 0, 185, 220, MakeColor(0, 0, 0), 1);
    for (int r = 0; r < 11; r++) {
      const int value =
          r < 10 ? ScenarioState.PlayStatistics[kStatistic[r]] : ScenarioState.TotalTurn;
      DrawColoredText(0, 20 * r, kLabels[r], 255, 255, 255, NormalFont);
      DrawColoredNumber(115, 20 * r, value, 255, 255, 255, NormalFont);
    }
    SelectDrawTarget(kBackBuffer);
  }
  // A country without a sovereign shows no portrait: character 0 has no face.
  const int player = ScenarioState.PlayerCountry;
  const int sovereign = IsCountryId(player) ? Countries[player].Sovereign : 0;
  if (IsCharacterId(sovereign)) LoadCharacterFace(sovereign, kEndingPortraitSlot, 0);
  // FaceSlots[slot][1] is taken as the portrait's image handle; -1 when the slot was not filled.
  const int portrait = FaceSlotLoaded[kEndingPortraitSlot] ? FaceSlots[kEndingPortraitSlot][1] : -1;
  RunEndingStage(
      4, kStatisticsFrames,
      [&](int f) {
        // The sound plays once, at frame 30, unless the stage has ended before then.
        if (f == 30) PlayUiSound(kEndingSound);
        const EndingSprite s = StatisticsSprite(f);
        if (panel >= 0) DrawZoomed(5, 307, 220, panel, s);
        int w = 0, h = 0;
        if (s.Alpha >= 1 && portrait >= 0 && GetImageSize(portrait, &w, &h) == 0) {
          // The portrait is drawn twice at double size, one pixel apart, with draw type 6 and then
          // type 4.
          DrawImageStretched(6, 400, 46, s.Alpha, portrait, 0, 2 * w, 2 * h, 1);
          DrawImageStretched(4, 399, 45, s.Alpha, portrait, 0, 2 * w, 2 * h, 1);
        }
        SetDrawBlendMode(kBlendNone, 255);
      },
      [] { return false; });
  if (panel >= 0) DeleteImage(panel);
  if (FaceSlotLoaded[kEndingPortraitSlot]) FreeFaceSlot(kEndingPortraitSlot);
}

void RunEndingPresentation() {
  // Appended first, so the kind-3 goal line closes the chronicle scroll.
  AppendChronicleEntry(3, 0);
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  PlayContextMusic(kMusicEnding, 0);
  if (EndingHooks.ClearEffects) EndingHooks.ClearEffects();
  gBackdropA = LoadImageToHandle("gdata\\tai00.bmp", 0);
  gBackdropB = LoadImageToHandle("gdata\\tai01.bmp", 0);
  ShowEndingTitle();
  ShowEpilogue();
  ShowChronicleScroll();
  ShowPlayStatistics();
  if (gBackdropA >= 0) DeleteImage(gBackdropA);
  if (gBackdropB >= 0) DeleteImage(gBackdropB);
  // Reset so that a later DrawEndingBackdrop draws no deleted image.
  gBackdropA = gBackdropB = -1;
}

void RunGameClearedScene() {
  // The demon king falls inside his dungeon: what the exploration holds is
  // let go first, as leaving does.
  if (ScenarioState.InDungeon == 1 && EndingHooks.ReleaseDungeon) EndingHooks.ReleaseDungeon();
  RunEndingPresentation();
  PlayTransitionOut();
  FadeOutMusic(0, 0);
  BackgroundMode = 0;
  RunCharacterRegistration();
  SystemRecord.TotalClears++;
  // Only a clear of scenario 3 unlocks hard mode; the clear count rises for every scenario.
  if (ScenarioState.ScenarioNumber == 3) SystemRecord.HardModeUnlocked = 1;
  StoryLog("ending scenario=%d turn=%d chronicle=%d clears=%d hardmode=%d",
           static_cast<int>(ScenarioState.ScenarioNumber),
           static_cast<int>(ScenarioState.TotalTurn), CountChronicleEntries(),
           static_cast<int>(SystemRecord.TotalClears),
           static_cast<int>(SystemRecord.HardModeUnlocked));
  // The progress counter restarts at 0 of kProgressSteps before the two saves, which show progress
  // between them.
  ProgressState.Step = 0;
  ProgressState.Total = kProgressSteps;
  ProgressState.Countdown = 1;
  ProgressState.Reload = 1;
  ProgressState.Decrement = 1;
  FileWriteCounts counts;
  // When QuitFlag is set, nothing is saved, but the log line and the scene change still follow.
  if (QuitFlag == 0) {
    ShowProgress(kSaving, 0);
    SaveSystemRecords(&counts);
    ShowProgress(kSaving, 0);
    SaveRegistryAndCarryOver(&counts);
    ShowProgress("完了", 1);
  }
  StoryLog("systemsave written=%d failed=%d", counts.Written, counts.Failed);
  SceneId = kSceneReturnToTitle;
}
