/*
 * Draws the dungeon screen's bar, member boxes and faces, and runs its small modal loops: choosing
 * a member, a member's speech and the camp menu. Each loop redraws the shared underlay every frame
 * between BeginFrame and EndFrame, and leaves on a click, a key, a frame limit or when the scene
 * is no longer the dungeon. The save and load screen and the settings screen are reached only
 * through hooks set from outside; while a hook is null its entry does nothing.
 */
#include "dungeon/screen_parts.h"

#include <cstring>

#include "dungeon/dungeon_scene.h"
#include "dungeon/dungeon_view.h"
#include "effects/effect_layers.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/speech_bubbles.h"
#include "frame/ui/window.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "quest/quest_saves.h"
#include "roster/face_slots.h"
#include "roster/masked_numbers.h"
#include "story/speech.h"

int (*RunSaveLoadScreenHook)(int mode) = nullptr;
void (*RunSettingsScreenHook)() = nullptr;

void (*PartySpeechHook)(int character, int situation) = nullptr;

namespace {

// Blend modes for a face's offset shadow and its plain image.
constexpr int kPlainTransparent = 2, kSubtractive = 6;
// A member's name ends 10 pixels inside his box's right edge.
constexpr int kNameRoom = 180 - 55 - 10;

// The test treats the right and bottom edges as outside the box.
bool PointerIn(int x, int y, int w, int h) {
  return MousePosition[0] >= x && MousePosition[0] < x + w && MousePosition[1] >= y &&
         MousePosition[1] < y + h;
}

// "F" after a number: further right for two and three digits.
int FAfter(int number, int x) { return number < 10 ? x : number < 100 ? x + 10 : x + 20; }

// One gauge of a member box: the full track in red, then the value.
void DrawMemberGauge(int member, int value, int max, int x, int y, const char* label, int r, int g,
                     int b) {
  // The first call fills the whole track in red (value 1 of 1), and the second draws the value
  // over it. When either number is masked, the maximum goes unused: 1000 or more fills the bar,
  // and below that the value is set against 1000, so a masked 250 shows a quarter.
  DrawGauge(x, y, 100, 16, 220, 250, 50, 50, 0, 1, 1);
  if (IsNumberVisible(member, value) && IsNumberVisible(member, max)) {
    DrawGauge(x, y, 100, 16, 220, r, g, b, 1, value, max);
  } else if (value >= 1000) {
    DrawGauge(x, y, 100, 16, 220, r, g, b, 1, 1, 1);
  } else {
    DrawGauge(x, y, 100, 16, 220, r, g, b, 1, value, 1000);
  }
  DrawColoredText(x, y - 5, label, 255, 255, 255, NormalFont);
  DrawMaskedNumber(member, value, x + 30, y - 5, 255, 255, 255, NormalFont);
  DrawColoredText(x + 60, y - 5, "/", 255, 255, 255, NormalFont);
  DrawMaskedNumber(member, max, x + 70, y - 5, 255, 255, 255, NormalFont);
}

void DrawMemberFace(int faceSlot, int x, int y, bool standing) {
  // Slots out of range or not loaded draw nothing.
  if (faceSlot < 0 || faceSlot >= kFaceSlotRows || !FaceSlotLoaded[faceSlot]) return;
  // Each face is drawn twice: subtractive one pixel down and right as a shadow, then plain. A
  // standing member uses column 1 upright, a downed one column 8 turned 90 degrees.
  if (standing) {
    const int image = FaceSlots[faceSlot][1];
    DrawImageRotated(kSubtractive, x + 16, y + 21, 255, image, 0, 0.0, 1.0);
    DrawImageRotated(kPlainTransparent, x + 15, y + 20, 255, image, 0, 0.0, 1.0);
  } else {
    const int image = FaceSlots[faceSlot][8];
    DrawImageRotated(kSubtractive, x + 21, y + 35, 255, image, 0, 90.0, 1.0);
    DrawImageRotated(kPlainTransparent, x + 20, y + 34, 255, image, 0, 90.0, 1.0);
  }
}

// The shared background of the dungeon's modal loops.
void DrawDungeonUnderlay() {
  DrawSceneBackground();
  DrawDungeonMiniMap(-1, -1);
  DrawDungeonBar();
}

}  // namespace

FloorLabel DungeonFloorLabel(int floor, int questMode) {
  FloorLabel l{};
  // Quest mode counts down from B20: floor 3 reads B17F, with FX 285 because 17 has two digits.
  if (questMode == 1) {
    l.ShowB = 1;
    l.BX = 245;
    l.Number = 20 - floor;
    l.NumberX = 260;
    l.FX = FAfter(l.Number, 275);
    return l;
  }
  l.BX = 205;
  l.NumberX = 220;
  // Floors 0..9 read B10F..B1F (floor 4 is B6F), and floors 10..19 read 1F..10F without B. Any
  // other floor keeps Number 0 and shows 0F.
  if (floor >= 0 && floor <= 9) {
    l.ShowB = 1;
    l.Number = 10 - floor;
  } else if (floor >= 10 && floor <= 19) {
    l.Number = floor - 9;
  }
  l.FX = FAfter(l.Number, 235);
  return l;
}

void DrawDungeonBar() {
  DrawWindowFrame(0, 544, 800, 56, -1);
  constexpr int y = 563;
  const int quest = ScenarioState.QuestMode == 1;
  if (quest) {
    DrawColoredText(15, y, "ケスノール付近の洞窟", 255, 255, 255, LargeFont);
  } else {
    const int cell = ExplorationState[kExplorationDungeonMapCell];
    // The name is the base of the cell stored as the dungeon's map cell; an invalid cell or base
    // leaves the name blank.
    const int base = IsMapCell(cell) ? MapCells[cell].Base : 0;
    if (IsBaseId(base)) DrawColoredText(15, y, BaseNames[base].Text, 255, 255, 255, LargeFont);
  }
  const FloorLabel l = DungeonFloorLabel(CurrentFloor, quest);
  if (l.ShowB) DrawColoredText(l.BX, y, "B", 255, 255, 255, LargeFont);
  DrawColoredNumber(l.NumberX, y, l.Number, 255, 255, 255, LargeFont);
  DrawColoredText(l.FX, y, "F", 255, 255, 255, LargeFont);
  if (!quest) {
    DrawColoredText(270, y, "Turn", 255, 255, 255, LargeFont);
    DrawColoredNumber(330, y, ExplorationState[kExplorationDungeonTurn], 255, 255, 255, LargeFont);
  }
}

int LoadDivisionFaces(int division) {
  for (int slot = 0; slot < 6; slot++) {
    // Each slot is freed first, so a slot whose member is now empty keeps no earlier face. The
    // return is always 6.
    if (FaceSlotLoaded[20 + slot]) FreeFaceSlot(20 + slot);
    const int m = DivisionMemberAt(division, slot);
    if (m != 0) LoadCharacterFace(m, 20 + slot, 0);
  }
  return 6;
}

int DrawDivisionPanel(int division, int x, int side, int hover, int greyDowned) {
  (void)x;
  for (int i = 0; i < kDivisionMembers; i++) {
    const int m = DivisionMemberAt(division, i);
    if (m == 0) continue;
    const CharacterState& s = CharacterStates[m];
    // Boxes stack 90 pixels apart from y 5, so slot 3 sits at y 275. Faces come from slots 20+i on
    // the left and 30+i on the right.
    const int bx = side == 0 ? 5 : 615, by = 5 + 90 * i;
    // A member with Hp 0 or below counts as downed.
    const bool standing = s.Hp > 0;
    DrawWindowFrame(bx, by, 180, 85, -1);
    if (UiSheetImage >= 0)
      DrawImagePartStretched(kSubtractive, bx + 15, by + 40, 0, 608, 32, 32, 120, UiSheetImage, 0,
                             26, 16, 1);
    DrawMemberFace((side == 0 ? 20 : 30) + i, bx, by, standing);
    DrawColoredTextFitted(bx + 55, by + 15, CharacterNames[m].Text, kNameRoom, 255, 255, 255);
    DrawMemberGauge(m, s.Hp, s.MaxHp, bx + 55, by + 40, "Hp", 50, 250, 50);
    DrawMemberGauge(m, s.Ap, s.MaxAp, bx + 55, by + 60, "Ap", 50, 50, 250);
    // A darkened downed box is never tested, so it cannot be chosen. The blend mode is reset after
    // each blended box so later drawings are opaque.
    if (greyDowned == 1 && !standing) {
      DrawBlendedBox(bx, by, 180, 85, 0x000000, 0, 1, 120);
      SetDrawBlendMode(kBlendNone, 255);
    } else if (hover != -1 && PointerIn(bx, by, 180, 85)) {
      DrawBlendedBox(bx, by, 180, 85, 0xFFFFFF, 0, 1, 120);
      SetDrawBlendMode(kBlendNone, 255);
      // Boxes 85 high and 90 apart never overlap, so at most one matches.
      hover = 100 + i;
    }
  }
  return hover;
}

void DrawDungeonOverlay() {
  DrawDungeonMiniMap(-1, -1);
  DrawDungeonBar();
  DrawDivisionPanel(ExploringDivision(), 0, 0, -1, 0);
}

int DrawDungeonButton(const char* text, int x, int y, int greyed) {
  // The whole 100x45 area counts, not only the text; a greyed button never reports hover.
  const int overText = DrawLabelBox(text, x, y, 100, greyed ? 1 : 0);
  return !greyed && (overText || PointerIn(x, y, 100, 45));
}

int ChooseDungeonMember(const char* prompt, int greyDowned) {
  const int width = MeasureTextWidth(prompt, static_cast<int>(std::strlen(prompt)), NormalFont);
  const int division = ExploringDivision();
  // The loop also gives -1 when the scene leaves the dungeon or BeginFrame fails.
  while (SceneId == kSceneDungeon && BeginFrame(0, 5)) {
    DrawDungeonUnderlay();
    DrawBlendedBox(0, 0, 800, 600, 0x000000, 0, 1, 120);
    SetDrawBlendMode(kBlendNone, 255);
    // Hover 0 turns on box testing; a result of 100 or more names the slot under the pointer.
    const int hover = DrawDivisionPanel(division, 0, 0, 0, greyDowned);
    DrawWindowFrame(185, 5, width + 50, 45, -1);
    DrawColoredText(200, 20, prompt, 255, 255, 255, NormalFont);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, 0);
      return -1;
    }
    if (WasMouseClicked(0, kClickOnce) && hover >= 100) {
      PlaySoundEffect(32, 0, 0);
      return DivisionMemberAt(division, hover - 100);
    }
  }
  return -1;
}

void ShowPartySpeech(int character, int situation) {
  if (PartySpeechHook != nullptr) {
    PartySpeechHook(character, situation);
    return;
  }
  char line[kSpeechTextSize];
  line[0] = 0;
  ComposeSituationLine(line, character, situation);
  const int division = ExploringDivision();
  int slot = -1;
  // The search runs only for a valid character id. A character not in the division gets no bubble,
  // but the loop still waits.
  for (int i = 0; i < kDivisionMembers && slot < 0 && IsCharacterId(character); i++) {
    if (DivisionMemberAt(division, i) == character) slot = i;
  }
  int opening = 0;
  // At most 200 frames; opening climbs from 0 to 3 and then stays.
  for (int frame = 0; frame < 200 && BeginFrame(0, 5); frame++) {
    DrawDungeonUnderlay();
    DrawDivisionPanel(division, 0, 0, -1, 0);
    // The bubble beside the member's box, opening over its first frames.
    if (slot >= 0) DrawBubbleText(character, 0, line, 55, slot * 90 + 23, 0, 0, 18, opening, "");
    if (opening < 3) opening++;
    EndFrame();
    if (WasMouseClicked(0, kClickOnce) || WasMouseClicked(1, kClickOnce) ||
        WasKeyPressed(kSlotSpace, kClickHeld) || WasKeyPressed(kSlotEnter, kClickHeld))
      return;
  }
}

namespace {

struct CampEntry {
  const char* label;
  const char* help;
  // True for save and load, whose help is hidden in quest mode.
  bool campaignOnlyHelp;
};
constexpr CampEntry kCampEntries[5] = {
    {"セーブ", "現在の状態をセーブデータに保存します。", true},
    {"ロード", "セーブデータを読み込みます。", true},
    {"設定", "ゲームの環境設定を行います。", false},
    {"タイトルへ", "タイトル画面に戻ります。", false},
    {"ゲーム終了", "ゲームを終了します。", false},
};

// Carries out an entry; 1 when the menu must close.
int RunCampEntry(int entry) {
  const bool quest = ScenarioState.QuestMode == 1;
  switch (entry) {
    // Saving never closes the menu: a campaign save goes through the hooked screen, and a quest
    // save asks first.
    case 0:
      if (!quest) {
        if (RunSaveLoadScreenHook != nullptr) RunSaveLoadScreenHook(0);
      } else if (AskYesNo("セーブしますか？")) {
        SaveQuestGame();
      }
      return 0;
    case 1:
      // A campaign load closes the menu only when the hook answers 1; without a hook nothing
      // happens.
      if (!quest) return RunSaveLoadScreenHook != nullptr && RunSaveLoadScreenHook(1) == 1;
      // A load leaves the menu: the loaded scene runs next.
      return AskYesNo("ロードしますか？") && LoadQuestGame() == 1;
    case 2:
      if (RunSettingsScreenHook != nullptr) RunSettingsScreenHook();
      return 0;
    case 3:
      if (!AskYesNo("タイトル画面へ戻りますか？")) return 0;
      // Leaving the dungeon scene also ends RunCampMenu's loop at its next check.
      SceneId = kSceneReturnToTitle;
      return 1;
    default:
      if (!AskYesNo("ゲームを終了しますか？")) return 0;
      QuitFlag = 1;
      return 1;
  }
}

}  // namespace

void RunCampMenu() {
  // The pointer starts at (25, 25), inside the first button at (5, 5).
  MoveMouse(25, 25);
  while (SceneId == kSceneDungeon && BeginFrame(0, 5)) {
    DrawDungeonUnderlay();
    int hovered = -1;
    for (int i = 0; i < 5; i++) {
      if (DrawDungeonButton(kCampEntries[i].label, 5, 5 + 45 * i, 0)) hovered = i;
    }
    if (hovered >= 0 && !(kCampEntries[hovered].campaignOnlyHelp && ScenarioState.QuestMode == 1))
      DrawHelpBox(kCampEntries[hovered].help, 5, 230);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 0, 0);
      return;
    }
    if (WasMouseClicked(0, kClickOnce) && hovered >= 0) {
      PlaySoundEffect(32, 0, 0);
      // The click position is kept and put back after an entry that leaves the menu open.
      const int x = MousePosition[0], y = MousePosition[1];
      if (RunCampEntry(hovered)) return;
      MoveMouse(x, y);
    }
  }
}

int RunDungeonFrames(int count, int noOverlay) {
  for (int frame = 0;; frame++) {
    if (!BeginFrame(0, 5)) return 0;
    DrawSceneBackground();
    if (noOverlay == 0) DrawDungeonOverlay();
    EndFrame();
    // Count -1 waits for scene effect -2, and -2 waits for -3. Any other count draws that many
    // frames: 5 returns after frames 0..4, and 0 or less draws one. The result is always 0.
    if (count == -1 || count == -2) {
      if (IsSceneEffectWaitOver(count == -1 ? -2 : -3)) return 0;
    } else if (frame + 1 >= count) {
      return 0;
    }
  }
}
