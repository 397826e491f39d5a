/*
 * Draws a character's battle settings panel: a column of mode buttons, boxes for the current mode,
 * item use and target policy, and the help text of whatever is hovered. It returns a hover code
 * for the caller to act on, and IsManualModeOffered decides whether the manual mode button is
 * included.
 */
#include "roster/operation_panel.h"

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/ui/window.h"
#include "model/record_ids.h"
#include "model/world_tables.h"

namespace {

const char* const kModeLabels[6] = {"操作", "自由", "全力", "節約", "守戦", "防御"};
const char* const kModeHelp[6] = {
    "操作を手動で入力します。",
    "自由に行動します。",
    "攻撃行動をしやすくなります。ＡＰ消費は気にしません。",
    "攻撃行動をしやすくなります。ＡＰ消費を抑えるように行動します。",
    "補助や回復行動をしやすくなります。",
    "防御しか行いません。",
};
const char* const kPolicyNames[3] = {"自由", "前列", "後列"};
const char* const kPolicyHelp[3] = {"キャラに判断を任せます。", "前列の敵を攻撃します。",
                                    "後列の敵を攻撃可能な場合は攻撃します。"};

int PointerIn(int x, int y, int w, int h) {
  return MousePosition[0] >= x && MousePosition[0] < x + w && MousePosition[1] >= y &&
         MousePosition[1] < y + h;
}

}  // namespace

int IsManualModeOffered(int character) {
  // Quest mode or the all-manual setting offers manual mode to anyone. Otherwise, only the
  // division leader qualifies, or any member of a division whose leader is its country's
  // sovereign; characters outside a valid division get 0.
  if (ScenarioState.QuestMode == 1 || ScenarioState.AllMembersManual == 1) return 1;
  if (!IsCharacterId(character)) return 0;
  const int d = CharacterStates[character].Division;
  if (!IsDivisionId(d)) return 0;
  const Division& division = Divisions[d];
  if (division.Members[0] == character) return 1;
  return IsCountryId(division.Country) && division.Members[0] > 0 &&
         Countries[division.Country].Sovereign == division.Members[0];
}

const char* OperationModeName(int mode) {
  // Modes 6 to 9 and 11 to 14 have no name and give empty text.
  if (mode >= 0 && mode <= 5) return kModeLabels[mode];
  if (mode == 10) return "不定";
  if (mode >= 15) return "特殊";
  return "";
}

int DrawOperationModePanel(int character, int x, int y, int helpX, int helpY) {
  if (!IsCharacterId(character)) return 0;
  const CharacterProfile& p = CharacterProfiles[character];
  int hover = 0;
  // Without manual mode the buttons start at mode 1 and shift up: mode 1 sits at y and mode 2 at y
  // + 45.
  const int first = IsManualModeOffered(character) ? 0 : 1;
  for (int mode = first; mode <= 5; mode++) {
    const int by = y + 45 * (mode - first);
    DrawLabelBox(kModeLabels[mode], x, by, 60, 0);
    if (PointerIn(x, by, 60, 45)) hover = kPanelModeButton + mode;
  }
  const int bx = x + 65;
  DrawWindowFrame(bx, y, 85, 70, -1);
  DrawTextItem(x + 80, y + 15, "現在", -1);
  DrawTextItem(x + 85, y + 35, OperationModeName(p.OperationMode), -1);
  DrawWindowFrame(bx, y + 75, 85, 70, -1);
  DrawTextItem(x + 80, y + 90, "アイテム", 0);
  DrawTextItem(x + 85, y + 110, p.ItemUse == 1 ? "不可" : "使用", -1);
  if (PointerIn(bx, y + 75, 85, 70)) hover = kPanelItemUse;
  DrawWindowFrame(bx, y + 150, 85, 70, -1);
  DrawTextItem(x + 80, y + 165, "目標方針", 0);
  // A policy outside 0 to 2 is shown and explained as policy 0.
  const int policy = p.TargetPolicy >= 0 && p.TargetPolicy <= 2 ? p.TargetPolicy : 0;
  DrawTextItem(x + 85, y + 185, kPolicyNames[policy], -1);
  if (PointerIn(bx, y + 150, 85, 70)) hover = kPanelTargetPolicy;

  const char* help = nullptr;
  // Hover codes map back to the tables; code 23 shows the help of mode 3.
  if (hover >= kPanelModeButton && hover <= kPanelModeButton + 5) {
    help = kModeHelp[hover - kPanelModeButton];
  } else if (hover == kPanelItemUse) {
    help = p.ItemUse == 1 ? "消耗品アイテムを使用しません。" : "消耗品アイテムを使用します。";
  } else if (hover == kPanelTargetPolicy) {
    help = kPolicyHelp[policy];
  }
  if (help != nullptr) DrawHelpBox(help, helpX, helpY);
  return hover;
}
