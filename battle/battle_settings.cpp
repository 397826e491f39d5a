// A fighter's operation mode over the battle, the division's batch settings
// and the three battle settings.
#include "battle/battle_menus.h"
#include "battle/menu_kit.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/settings.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/operation_panel.h"

// Edits one fighter's profile in place through the operation panel and returns at once for a unit
// without a character. A click on one of the six mode buttons stores its offset from
// kPanelModeButton (0 to 5) as the mode and closes the dialog; the item-use and policy entries
// change and leave it open.
void RunOperationModeDialog(int unit) {
  const int c = UnitCharacter(unit);
  if (c == 0) return;
  const int side = UnitMenuSide(unit);
  CharacterProfile& p = CharacterProfiles[c];
  MoveMouse(MenuX(side, 655, 5) + 25, 175);
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(side);
    const int hovered =
        DrawOperationModePanel(c, MenuX(side, 645, 5), 150, MenuX(side, 800, 5), 425);
    EndFrame();
    // A right click (-1) leaves with whatever was changed so far; a left click off every entry (0)
    // does nothing.
    const int choice = ReadMenuChoice(hovered != 0);
    if (choice < 0) return;
    if (choice == 0) continue;
    if (hovered >= kPanelModeButton && hovered <= kPanelModeButton + 5) {
      p.OperationMode = hovered - kPanelModeButton;
      return;
    }
    const PointerMark mark;
    // Any ItemUse other than 1 becomes 1, so a value outside 0 and 1 is set right by the first
    // toggle.
    if (hovered == kPanelItemUse) p.ItemUse = p.ItemUse == 1 ? 0 : 1;
    if (hovered == kPanelTargetPolicy) p.TargetPolicy = IncrementWrapped(p.TargetPolicy, 2);
    mark.Restore();
  }
}

// Copies one mode, item use and target policy to the division's members; slot 0 is included only
// when everyone is 1. Empty slots and characters whose SettingsLocked is 1 keep their own
// settings, and an invalid division changes nothing.
void ApplyBatchSettings(int division, int everyone, int mode, int itemUse, int policy) {
  if (!IsDivisionId(division)) return;
  for (int slot = everyone == 1 ? 0 : 1; slot < kDivisionMembers; slot++) {
    const int c = Divisions[division].Members[slot];
    if (!IsCharacterId(c) || CharacterProfiles[c].SettingsLocked == 1) continue;
    CharacterProfiles[c].OperationMode = mode;
    CharacterProfiles[c].ItemUse = itemUse;
    CharacterProfiles[c].TargetPolicy = policy;
  }
}

// Nothing is written until a mode button is clicked: the target group, item use and policy are
// local choices that all start at 0, and a mode click hands them with the mode to
// ApplyBatchSettings for the side's division. A right click leaves without changes.
void RunBatchSettingsMenu(int side) {
  static const char* const kPolicies[3] = {"自由", "前列", "後列"};
  static const char* const kPolicyHelp[3] = {"攻撃目標をキャラに任せます。",
                                             "攻撃目標を前列の敵にします。",
                                             "攻撃目標を後列に攻撃可能なら後列の敵にします。"};
  struct ModeButton {
    const char* text;
    int mode, dx, y;
    const char* help;
  } static const kModes[5] = {
      {"自由", 1, 0, 295, "自由に行動します。"},
      {"全力", 2, 60, 295, "攻撃行動をしやすくなります。ＡＰ消費は気にしません。"},
      {"節約", 3, 0, 340, "攻撃行動をしやすくなります。ＡＰ消費を抑えるように行動します。"},
      {"守勢", 4, 60, 340, "補助や回復行動をしやすくなります。"},
      {"防御", 5, 0, 385, "防御しか行いません。"},
  };
  // The side's division is read from its first unit: unit 1 for side 0, kFirstDefenderUnit
  // otherwise.
  const int division = BattleUnits[side == 0 ? 1 : kFirstDefenderUnit].Division;
  const int x = MenuX(side, 595, 5), helpX = MenuX(side, 800, 5);
  int whom = 0, itemUse = 0, policy = 0;
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(side);
    const char* help = nullptr;
    DrawLabelBox("設定対象", x, 150, 85, 0);
    DrawLabelBox(whom == 0 ? "師団長以外" : "全員", x + 85, 150, 110, -1);
    const int onWhom = IsPointerIn(x, 150, 85, 45);
    if (onWhom) {
      help =
          whom == 0 ? "設定の対象を師団長以外のキャラにします。" : "設定の対象を全師団員にします。";
    }
    DrawLabelBox("アイテム", x, 195, 85, 0);
    DrawLabelBox(itemUse == 0 ? "使用" : "使用しない", x + 85, 195, 110, -1);
    const int onItem = IsPointerIn(x, 195, 85, 45);
    if (onItem)
      help = itemUse == 0 ? "消耗品アイテムを使用します。" : "消耗品アイテムを使用しません。";
    DrawLabelBox("目標方針", x, 245, 85, 0);
    DrawLabelBox(kPolicies[policy], x + 85, 245, 110, -1);
    const int onPolicy = IsPointerIn(x, 245, 85, 45);
    if (onPolicy) help = kPolicyHelp[policy];
    // Stays -1 unless a mode button is hovered; a hovered button's mode, 1 to 5, is what a left
    // click applies.
    int mode = -1;
    for (const ModeButton& b : kModes) {
      if (DrawMenuButton(b.text, x + b.dx, b.y, 60, 0)) {
        mode = b.mode;
        help = b.help;
      }
    }
    if (help != nullptr) DrawHelpBox(help, helpX, 435);
    EndFrame();
    const int click = ReadMenuClick();
    if (click == 2) {
      PlayMenuSound(1);
      return;
    }
    if (click != 1) continue;
    if (mode > 0) {
      PlayMenuSound(32);
      ApplyBatchSettings(division, whom, mode, itemUse, policy);
      return;
    }
    if (!onWhom && !onItem && !onPolicy) continue;
    PlayMenuSound(32);
    const PointerMark mark;
    if (onWhom) whom = 1 - whom;
    if (onItem) itemUse = 1 - itemUse;
    if (onPolicy) policy = IncrementWrapped(policy, 2);
    mark.Restore();
  }
}

// Changes the three global battle settings in place, each left click stepping or flipping the
// hovered one; a right click closes.
void RunBattleSettingsMenu(int side) {
  static const char* const kAnimations[6] = {"通常1",       "通常2",     "拡大表示無1",
                                             "拡大表示無2", "簡易表示1", "簡易表示2"};
  static const char* const kAnimationHelp[6] = {"通常の表示方法です。",
                                                "若干戦闘の展開が速くなります。",
                                                "拡大表示を行わない通常１の表示方法です。",
                                                "拡大表示を行わない通常２の表示方法です。",
                                                "アニメを簡易表示にした通常１です。",
                                                "アニメを簡易表示にした通常２です。"};
  const int x = MenuX(side, 645, 5), helpX = MenuX(side, 800, 5);
  MoveMouse(x + 25, 175);
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(side);
    DrawWindowFrame(x, 150, 150, 165, -1);
    // A stored animation outside 0 to 5 is shown as 0, and the next click steps from 0 rather than
    // from the stored value.
    const int animation = Settings.BattleAnimation >= 0 && Settings.BattleAnimation <= 5
                              ? Settings.BattleAnimation
                              : 0;
    DrawTextItem(x + 15, 165, "戦闘アニメ", 0);
    DrawTextItem(x + 25, 185, kAnimations[animation], -1);
    DrawTextItem(x + 15, 215, "コマンド割り込み", 0);
    DrawTextItem(x + 25, 235, Settings.CommandInterrupt == 1 ? "有り" : "無し", -1);
    DrawTextItem(x + 15, 265, "台詞表示", 0);
    DrawTextItem(x + 25, 285, Settings.SpeechOff == 1 ? "無し" : "有り", -1);
    int hovered = 0;
    // Rows start at y 160, 50 pixels apart and 45 high: a pointer at y 215 falls in row k 1 (210
    // to 254) and gives hovered 2, the second setting.
    for (int k = 0; k < 3; k++) {
      if (IsPointerIn(x + 10, 160 + 50 * k, 140, 45)) hovered = k + 1;
    }
    if (hovered == 1) DrawHelpBox(kAnimationHelp[animation], helpX, 455);
    if (hovered == 2) {
      DrawHelpBox(Settings.CommandInterrupt == 1 ? "ターン経過時に自動でコマンドを表示します。"
                                                 : "ターン経過時も戦闘を続けます。",
                  helpX, 500);
    }
    if (hovered == 3) {
      DrawHelpBox(
          Settings.SpeechOff == 1 ? "キャラの台詞を非表示にします。" : "キャラの台詞を表示します。",
          helpX, 500);
    }
    // The round counter appears only when BattleState.Kind is 0, at the x MenuX gives with 5 and
    // 645 swapped from the menu's own call.
    if (BattleState.Kind == 0) DrawRoundBox(MenuX(side, 5, 645));
    EndFrame();
    const int choice = ReadMenuChoice(hovered != 0);
    if (choice < 0) return;
    if (choice == 0) continue;
    const PointerMark mark;
    if (hovered == 1) Settings.BattleAnimation = IncrementWrapped(animation, 5);
    if (hovered == 2) Settings.CommandInterrupt = Settings.CommandInterrupt == 1 ? 0 : 1;
    if (hovered == 3) Settings.SpeechOff = Settings.SpeechOff == 1 ? 0 : 1;
    mark.Restore();
  }
}
