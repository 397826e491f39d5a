/*
 * Runs the map's system menu, the settings screen and the aide portrait chooser, each as a frame
 * loop that draws, reads one click and puts the pointer back after an action. The system menu
 * dispatches through RunSystemEntry, whose return value tells the loop to close; the loop also
 * ends once SceneId leaves kSceneTurn. Settings form a static table of controls that point at
 * Settings fields and are cycled in place. The aide chooser collects face numbers of
 * CurrentCountry's characters, loads them a page at a time into face slots 61..84 with the current
 * aide in slot 60, and stores the chosen face number in ScenarioState.AideId.
 */
#include "strategy/system_menu.h"

#include <cstdio>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/color_dialog.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "model/save_files.h"
#include "platform/platform.h"
#include "roster/face_slots.h"
#include "roster/panels.h"
#include "strategy/info_menu.h"
#include "strategy/map_screen.h"
#include "strategy/save_load_screen.h"
#include "strategy/strategy_menu.h"
#include "strategy/turn_scheduler.h"

namespace {

enum SystemEntry {
  kEntryStrategy,
  kEntryExplore,
  kEntryInformation,
  kEntryAide,
  kEntryEndTurn,
  kEntrySave,
  kEntryLoad,
  kEntrySettings,
  kEntryTitle,
  kEntryQuit,
  kEntryCount
};

struct SystemMenuEntry {
  const char* Text;
  const char* Help;
};

const SystemMenuEntry kSystemEntries[kEntryCount] = {
    {"戦略", "戦略コマンドを実行します。"},
    {"探索", "迷宮に潜入させた師団の行動を開始します。"},
    {"情報", "様々な情報を確認します。"},
    {"側近", "側近を変更します。"},
    {"ターン終了", "現在のターンを終了します。"},
    {"セーブ", "現在の状態をセーブデータに保存します。"},
    {"ロード", "セーブデータを読み込みます。"},
    {"設定", "ゲームの環境設定を行います。"},
    {"タイトルへ", "タイトル画面に戻ります。"},
    {"ゲーム終了", "ゲームを終了します。"},
};

// Strategy is offered only in turn phase 0 and Explore only in phase 2; every other entry always
// shows.
int IsEntryShown(int entry) {
  if (entry == kEntryStrategy) return ScenarioState.TurnPhase == 0;
  if (entry == kEntryExplore) return ScenarioState.TurnPhase == 2;
  return 1;
}

// Draws the entries; the one under the pointer, or -1.
int DrawSystemEntries() {
  int hovered = -1;
  int y = 5;
  // A hidden entry takes no row, so the entries below it move up 45 pixels.
  for (int e = kEntryStrategy; e <= kEntryEndTurn; e++) {
    if (!IsEntryShown(e)) continue;
    if (DrawLabelBox(kSystemEntries[e].Text, 5, y, 100, 0)) hovered = e;
    y += 45;
  }
  y = 5;
  for (int e = kEntrySave; e <= kEntryQuit; e++) {
    if (DrawLabelBox(kSystemEntries[e].Text, 105, y, 100, 0)) hovered = e;
    y += 45;
  }
  return hovered;
}

// Runs the entry's action; 1 when the menu must close.
int RunSystemEntry(int entry) {
  // Explore closes the menu only when starting it changed the scene, and Load closes with whatever
  // RunSaveLoadScreen(1) returns. Declining the End turn, Title or Quit confirmation keeps the
  // menu open.
  switch (entry) {
    case kEntryStrategy:
      RunStrategyCommandMenu();
      return 0;
    case kEntryExplore:
      StartExploration();
      return SceneId != kSceneTurn;
    case kEntryInformation:
      RunInformationMenu();
      return 0;
    case kEntryAide:
      RunAideChange();
      return 0;
    case kEntryEndTurn:
      if (!AskYesNo("ターンを終了しますか？")) return 0;
      // The turn is ended and RunSceneFrames(0) runs before the menu closes.
      EndPlayerTurn();
      RunSceneFrames(0);
      return 1;
    case kEntrySave:
      RunSaveLoadScreen(0);
      return 0;
    case kEntryLoad:
      return RunSaveLoadScreen(1);
    case kEntrySettings:
      RunSettingsScreen();
      return 0;
    case kEntryTitle:
      if (!AskYesNo("タイトル画面へ戻りますか？")) return 0;
      // Only the scene is set here; the menu's loop condition stops on it.
      SceneId = kSceneReturnToTitle;
      return 1;
    case kEntryQuit:
      if (!AskYesNo("ゲームを終了しますか？")) return 0;
      QuitFlag = 1;
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void RunSystemMenu() {
  MoveMouse(25, 25);
  // The SceneId test ends the menu once an entry has left the turn scene, even when that entry
  // returned 0.
  while (SceneId == kSceneTurn && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(0);
    DrawMiniMap(-1, -1);
    int hovered = DrawSystemEntries();
    if (hovered >= 0) DrawHelpBox(kSystemEntries[hovered].Help, 5, 230);
    EndFrame();
    // A right click closes the menu with sound 1; a left click counts only over a shown entry.
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 1, Settings.SoundOff);
      return;
    }
    if (!WasMouseClicked(0, kClickOnce) || hovered < 0) continue;
    PlaySoundEffect(32, 1, Settings.SoundOff);
    // Saved before the action so the pointer returns to the clicked entry.
    int backX = MousePosition[0], backY = MousePosition[1];
    if (RunSystemEntry(hovered)) return;
    if (QuitFlag != 0) return;
    MoveMouse(backX, backY);
  }
}

// ---------------------------------------------------------------- settings screen

namespace {

// One line of the settings screen: the label at (X, Y) and the current value text at (ValueX, Y).
struct SettingControl {
  const char* Label;
  int X, Y;
  int ValueX;      // 0: no value shown
  int32_t* Field;  // nullptr: the window colour dialog
  int ValueCount;
  const char* Values[6];
  const char* Helps[6];  // by value; a single help when only Helps[0] is given
};

const SettingControl* SettingControls(int* count) {
  // Static, so the pointers into Settings and the texts stay valid for the whole screen loop.
  // Unlisted Helps entries are null, and ControlHelp falls back on those.
  static const SettingControl kControls[] = {
      {"音楽",
       20,
       20,
       110,
       &Settings.MusicOff,
       2,
       {"On", "Off"},
       {"音楽を鳴らすかどうかを設定します。"}},
      {"効果音",
       20,
       40,
       110,
       &Settings.SoundOff,
       2,
       {"On", "Off"},
       {"効果音を鳴らすかどうかを設定します。"}},
      {"フェード",
       20,
       60,
       110,
       &Settings.FadeOff,
       2,
       {"On", "Off"},
       {"画面切替時のフェードイン/アウトをするか設定します。"}},
      {"マウス移動",
       20,
       80,
       110,
       &Settings.MouseMoveOff,
       2,
       {"On", "Off"},
       {"マウスカーソルを自動的に移動するかどうかを設定します。"}},
      {"ウィンドウ設定", 20, 100, 0, nullptr, 0, {}, {"ウィンドウの色、透明度を変更します。"}},
      {"マップ表示１",
       165,
       20,
       265,
       &Settings.MapDepthView,
       2,
       {"平面", "奥行き"},
       {"マップの表示方法を設定します。"}},
      {"状況平面表示",
       165,
       40,
       265,
       &Settings.SituationalFlatView,
       2,
       {"OFF", "On"},
       {"マップの表示方法を奥行きにした場合、状況によって平面表示にするかを設定します。"}},
      {"COM師団の動き",
       165,
       60,
       265,
       &Settings.HideComMoves,
       2,
       {"表示", "非表示"},
       {"戦術ターン時にCOMの操作する師団の動きを表示するか設定します。"}},
      {"戦闘アニメ",
       340,
       20,
       460,
       &Settings.BattleAnimation,
       6,
       {"通常1", "通常2", "拡大表示無1", "拡大表示無2", "簡易表示1", "簡易表示2"},
       {"通常の表示方法です。", "若干戦闘の展開が速くなります。",
        "拡大表示を行わない通常１の表示方法です。", "拡大表示を行わない通常２の表示方法です。",
        "アニメを簡易表示にした通常１です。", "アニメを簡易表示にした通常２です。"}},
      {"コマンド割り込み",
       340,
       40,
       460,
       &Settings.CommandInterrupt,
       2,
       {"無し", "有り"},
       {"ターン経過時も戦闘を続けます。", "ターン経過時に自動でコマンドを表示します。"}},
      {"台詞表示",
       340,
       60,
       460,
       &Settings.SpeechOff,
       2,
       {"有り", "無し"},
       {"キャラの台詞を表示します。", "キャラの台詞を非表示にします。"}},
  };
  *count = static_cast<int>(sizeof kControls / sizeof kControls[0]);
  return kControls;
}

// The value's index into the shown texts; a stored value out of range shows
// as the first.
int ShownValue(const SettingControl& c) {
  // The window entry has no field and ValueCount 0, so it shows index 0. A stored BattleAnimation
  // of 7, with six values, also shows index 0.
  int v = c.Field != nullptr ? *c.Field : 0;
  return (v >= 0 && v < c.ValueCount) ? v : 0;
}

const char* ControlHelp(const SettingControl& c) {
  int v = ShownValue(c);
  // Two-value controls give only Helps[0], so value 1 finds Helps[1] null and falls back.
  // BattleAnimation, CommandInterrupt and SpeechOff have one help per value.
  return c.Helps[v] != nullptr ? c.Helps[v] : c.Helps[0];
}

void ChangeSetting(const SettingControl& c) {
  if (c.Field == nullptr) {
    RunWindowColorDialog();
    return;
  }
  if (c.ValueCount > 2) {
    *c.Field = ShownValue(c) + 1 >= c.ValueCount ? 0 : ShownValue(c) + 1;
    return;
  }
  *c.Field = *c.Field == 1 ? 0 : 1;
  // Music is the only toggle acted on at once: channel 0 stops when MusicOff turns 1 and restarts
  // looped when it turns 0.
  if (c.Field == &Settings.MusicOff) {
    if (Settings.MusicOff == 1) {
      StopSoundPlayback(MusicChannels[0]);
    } else {
      StartSoundPlayback(MusicChannels[0], kPlayLoop, 1);
    }
  }
}

}  // namespace

void RunSettingsScreen() {
  MoveMouse(30, 30);
  int count = 0;
  const SettingControl* controls = SettingControls(&count);
  // There is no scene test here; only a right click or a failing BeginFrame ends the loop.
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    // The three frames enclose the columns at x 20, 165 and 340 of the control table.
    DrawWindowFrame(5, 5, 140, 130, -1);
    DrawWindowFrame(150, 5, 170, 90, -1);
    DrawWindowFrame(325, 5, 225, 90, -1);
    int hovered = -1;
    for (int i = 0; i < count; i++) {
      const SettingControl& c = controls[i];
      // Only the label can be hovered; the value text is drawn with style -1.
      if (DrawTextItem(c.X, c.Y, c.Label, 0)) hovered = i;
      if (c.ValueX > 0) DrawTextItem(c.ValueX, c.Y, c.Values[ShownValue(c)], -1);
    }
    if (hovered >= 0) DrawHelpBox(ControlHelp(controls[hovered]), 5, 135);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 1, Settings.SoundOff);
      return;
    }
    if (hovered < 0 || !WasMouseClicked(0, kClickOnce)) continue;
    PlaySoundEffect(32, 1, Settings.SoundOff);
    int backX = MousePosition[0], backY = MousePosition[1];
    ChangeSetting(controls[hovered]);
    MoveMouse(backX, backY);
  }
}

// ---------------------------------------------------------------- aide change

int CollectAideFaces(int (&faces)[kAideFaceListSize]) {
  // One entry larger than the list so that face 200 can index it. Each face is marked once, so
  // duplicates collapse and the second loop emits faces in ascending order.
  int taken[kAideFaceListSize + 1] = {};
  for (int id = 1; id <= kMaxCharacterId; id++) {
    const CharacterProfile& p = CharacterProfiles[id];
    const CharacterState& s = CharacterStates[id];
    // A character counts when PersonalId > 0, it belongs to CurrentCountry, Nature is 0 and Kind
    // is not 0.
    if (p.PersonalId <= 0 || s.Country != CurrentCountry || p.Nature != 0 || p.Kind == 0) continue;
    int face = p.FaceNumber;
    // Face 0 stands for the class default: DefaultFaces[1] for Gender 1 and [0] otherwise.
    if (face == 0) face = ClassDefinitionOf(s.Class).DefaultFaces[p.Gender == 1 ? 1 : 0];
    // Faces outside 1..200 are dropped.
    if (face >= 1 && face <= kAideFaceListSize) taken[face] = 1;
  }
  int count = 0;
  for (int face = 1; face <= kAideFaceListSize; face++) {
    if (taken[face]) faces[count++] = face;
  }
  // The tail is zeroed so that places past the count load face 0.
  for (int i = count; i < kAideFaceListSize; i++) faces[i] = 0;
  return count;
}

void LoadAideFacePage(const int (&faces)[kAideFaceListSize], int page) {
  for (int place = 0; place < kAideFacesPerPage; place++) {
    // Page p covers list indices 24p..24p+23; for example, page 1 loads indices 24..47 into slots
    // 61..84. Indices outside the list give face 0.
    int i = page * kAideFacesPerPage + place;
    int face = (i >= 0 && i < kAideFaceListSize) ? faces[i] : 0;
    LoadCharacterFace(0, 61 + place, face);
  }
}

namespace {

// A portrait with its shadow, (x, y) the top-left of its 65 x 90 place.
void DrawAidePortrait(int slot, int x, int y, int hovered) {
  // The glow sprite sits under the face. The face copy one pixel down and right is its shadow, the
  // copy at (x+15, y+25) is the face, and a third copy with first argument 5 marks the hover.
  DrawImagePartStretched(6, x + 18, y + 53, 0, kSpriteGlowDot, 32, 32, 120, UiSheetImage, 0, 26, 16,
                         0);
  // Column 1 of the face slot holds the image that is drawn.
  int image = FaceSlots[slot][1];
  DrawImagePart(6, x + 16, y + 26, 0, 0, 32, 36, 255, image, 0);
  DrawImagePart(2, x + 15, y + 25, 0, 0, 32, 36, 255, image, 0);
  if (hovered) DrawImagePart(5, x + 15, y + 25, 0, 0, 32, 36, 255, image, 0);
}

}  // namespace

void RunAideChange() {
  static int faces[kAideFaceListSize];
  int count = CollectAideFaces(faces);
  // 24 faces a page: 25 faces give last page 1, and none gives page 0.
  int lastPage = count > 0 ? (count - 1) / kAideFacesPerPage : 0;
  int page = 0;
  LoadAideFacePage(faces, page);
  // Slot 60 holds the current aide, shown at the top right.
  LoadCharacterFace(0, 60, ScenarioState.AideId);
  MoveMouse(35, 120);
  while (SceneId == kSceneTurn && BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(0);
    DrawMiniMap(-1, -1);
    DrawWindowFrame(367, 5, 65, 90, -1);
    DrawAidePortrait(60, 367, 5, 0);

    int chosen = 0;
    int x = 10, y = 95;
    // Cells are 65 × 90 from x 10. After twelve cells x reaches 790, past 779, so the next row
    // starts 90 lower, giving two rows of twelve per page.
    for (int place = 0; place < kAideFacesPerPage; place++) {
      int i = page * kAideFacesPerPage + place;
      // Stops at the end of the list or at the first slot that did not load, so later places on
      // the page are not drawn.
      if (i >= count || FaceSlotLoaded[61 + place] != 1) break;
      int over = MousePosition[0] >= x && MousePosition[0] < x + 65 && MousePosition[1] >= y &&
                 MousePosition[1] < y + 90;
      DrawWindowFrame(x, y, 65, 90, -1);
      DrawAidePortrait(61 + place, x, y, over);
      // chosen holds a face number rather than a character id; 0 means none.
      if (over) chosen = faces[i];
      x += 65;
      if (x > 779) {
        x = 10;
        y += 90;
      }
    }
    DrawWindowFrame(10, 280, 115, 45, -1);
    // With a single page the arrows are drawn greyed and their hover is ignored.
    int style = lastPage > 0 ? 0 : 1;
    int previous = DrawTextItem(25, 295, "<<<", style) && lastPage > 0;
    int next = DrawTextItem(90, 295, ">>>", style) && lastPage > 0;
    char number[16];
    std::snprintf(number, sizeof number, "-%d-", page + 1);
    DrawTextItem(55, 295, number, -1);
    EndFrame();

    if (WasMouseClicked(1, kClickOnce)) {
      PlaySoundEffect(1, 1, Settings.SoundOff);
      // Every loaded slot from 60 to 99 is freed on leaving, which covers the aide slot and the
      // page slots.
      for (int slot = 60; slot < 100; slot++) {
        if (FaceSlotLoaded[slot] == 1) FreeFaceSlot(slot);
      }
      return;
    }
    int turn = 0;
    if (WasMouseClicked(0, kClickOnce)) {
      int backX = MousePosition[0], backY = MousePosition[1];
      if (chosen > 0 || previous || next) PlaySoundEffect(32, 1, Settings.SoundOff);
      // Choosing returns at once with the face number stored as AideId.
      if (chosen > 0) {
        ScenarioState.AideId = chosen;
        return;
      }
      if (previous) turn = -1;
      if (next) turn = 1;
      MoveMouse(backX, backY);
    } else if (lastPage > 0 && WasKeyPressed(kSlotLeft, 1)) {
      PlaySoundEffect(1, 1, Settings.SoundOff);
      turn = -1;
    } else if (lastPage > 0 && WasKeyPressed(kSlotRight, 1)) {
      PlaySoundEffect(1, 1, Settings.SoundOff);
      turn = 1;
    }
    if (turn != 0) {
      page += turn;
      // Paging wraps: before page 0 goes to the last page, and after the last page goes to 0.
      if (page < 0) page = lastPage;
      if (page > lastPage) page = 0;
      LoadAideFacePage(faces, page);
    }
  }
}
