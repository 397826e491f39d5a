/*
 * Runs the strategy command menu and its item submenu as command tables dispatched by code, plus
 * the list through which a country's characters are viewed, moved or dismissed. Both menus share
 * one loop. A marks function fills a flag array indexed by command code, and greyed commands
 * cannot be hovered. A click runs the hovered command's code through a switch, then the flags are
 * refilled and the pointer is put back. The character list is rebuilt on every pass of its loop
 * from CharacterStates, keeping the marks of the previous pass, and it acts on the marked rows
 * once the list screen returns its confirm result.
 */
#include "strategy/strategy_menu.h"

#include <cstring>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "platform/platform.h"
#include "roster/division_formation.h"
#include "roster/panels.h"
#include "roster/personnel.h"
#include "roster/pickers.h"
#include "strategy/base_lists.h"
#include "strategy/crafting.h"
#include "strategy/diplomacy.h"
#include "strategy/info_menu.h"
#include "strategy/market.h"
#include "strategy/modification_screen.h"
#include "strategy/personnel_screens.h"
#include "strategy/recruit.h"
#include "strategy/reserve_storage.h"
#include "strategy/screen_kit.h"
#include "strategy/shops.h"
#include "strategy/technology.h"
#include "strategy/training.h"

namespace {

// Code indexes the flag array of kCommandFlagCount entries and selects the dispatch case. Column,
// 0..4, picks the x from the menu's column table, and the row is the count of earlier entries in
// that column.
struct Command {
  int Code;
  int Column;
  const char* Label;
  const char* Help;
};

const Command kStrategyCommands[] = {
    {1, 0, "技術", "各技術力を上昇させます。"},
    {2, 0, "アイテム", "アイテムの生産、強化、売買を行います。"},
    {3, 0, "物資", "マテリアルの売買を行います。"},
    {11, 1, "編成", "コモンキャラの補充を行います。"},
    {12, 1, "個別再編", "コモンキャラを別兵種に個別で変更します。"},
    {13, 1, "一括再編", "コモンキャラを別兵種に一括で変更します。"},
    {14, 1, "移動", "コモンキャラの一括移動を行います。"},
    {15, 1, "解雇", "コモンキャラの一括解雇を行います。"},
    {16, 1, "情報", "拠点内のコモンキャラの情報の確認を行います。"},
    {21, 2, "登用", "領内にいるユニークキャラを登用します。"},
    {22, 2, "加入", "登録キャラを加入させます。"},
    {23, 2, "移動", "ユニークキャラの一括移動を行います。"},
    {24, 2, "解雇", "ユニークキャラの一括解雇を行います。"},
    {25, 2, "訓練", "訓練をしてユニークキャラのＬｖを上昇させます。"},
    {26, 2, "情報",
     "拠点内のユニークキャラの情報の確認、装備、スキルの変更、クラスチェンジを行います。"},
    {31, 3, "師団作成", "師団の作成を行います。"},
    {32, 3, "師団移動", "拠点内にいる師団の一括移動を行います。"},
    {33, 3, "師団確認", "拠点内の師団の確認を行います。"},
    {34, 3, "拠点委任", "指定した拠点内のキャラと師団の操作をＣＯＭに任せます。"},
    {41, 4, "進物", "他勢力に金かアイテムを贈り友好を高めます。"},
    {42, 4, "同盟", "他勢力と同盟を結びます。"},
    {43, 4, "勧告", "他勢力に降伏勧告を行います。"},
    {44, 4, "破棄", "他勢力との同盟を破棄します。"},
};

const Command kItemCommands[] = {
    {1, 0, "武器製作", "武器を製作します。"},
    {2, 0, "防具製作", "防具を製作します。"},
    {3, 0, "装飾製作", "装飾品を製作します。"},
    {4, 0, "他製作", "その他消耗品等を製作します。"},
    {11, 1, "改造", "武器防具を改造します。"},
    {12, 1, "購入", "アイテムを購入します。"},
    {13, 1, "売却", "アイテムを売却します。"},
    {14, 1, "確認使用", "所持しているアイテムを確認や使用を行います。"},
    {21, 2, "予備倉庫", "予備倉庫のアイテムを出し入れします。"},
};

constexpr int kMarkLimit = 100;

// Also true when CurrentCountry is not a valid country id, so Countries is only read for a valid
// id.
int HasNoCastle() {
  return !IsCountryId(CurrentCountry) || Countries[CurrentCountry].CastleCount == 0;
}

// Commands of screens not built yet.
void ShowCommandNotReady() {
  PlaySoundEffect(0, 0, Settings.SoundOff);
  ShowNotice("このコマンドはまだ使えません");
}

// List modes: 0 commons info, 1 commons move, 2 commons dismiss, 10 uniques info, 11 uniques move,
// 12 uniques dismiss. Codes 41..44 become diplomacy kinds 0..3, and a code without a case shows
// the not-ready notice.
void RunStrategyCommand(int code) {
  switch (code) {
    case 1:
      RunTechnologyScreen();
      break;
    case 2:
      RunItemMenu();
      break;
    case 3:
      RunMaterialMenu();
      break;
    case 11:
      RunOrganiseScreen();
      break;
    case 12:
      RunReorganiseScreen();
      break;
    case 13:
      ReorganiseAllCommons();
      break;
    case 14:
      RunCharacterActionList(1, 0);
      break;
    case 15:
      RunCharacterActionList(2, 0);
      break;
    case 16:
      RunCharacterActionList(0, 0);
      break;
    case 21:
      RunRecruitScreen();
      break;
    case 22:
      RunJoinScreen();
      break;
    case 23:
      RunCharacterActionList(11, 0);
      break;
    case 24:
      RunCharacterActionList(12, 0);
      break;
    case 25:
      RunTrainingScreen();
      break;
    case 26:
      RunCharacterActionList(10, 0);
      break;
    case 31:
      RunDivisionFormationScreen();
      break;
    case 32:
      RunDivisionMoveScreen(0);
      break;
    case 34:
      RunDelegationScreen();
      break;
    case 33:
      ShowDivisionInfoList(CurrentCountry);
      break;
    case 41:
    case 42:
    case 43:
    case 44:
      RunDiplomacyScreen(code - 41);
      break;
    default:
      ShowCommandNotReady();
      break;
  }
}

// Codes 1..4 open recipe lists 0..3 (weapons, armour, accessories, others); 12 and 13 open the
// shop screen in buy (0) and sell (1) mode.
void RunItemCommand(int code) {
  switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
      RunRecipeList(code - 1);
      break;
    case 11:
      RunModificationScreen();
      break;
    case 12:
      RunShopScreen(0);
      break;
    case 21:
      RunReserveStorageScreen();
      break;
    case 13:
      RunShopScreen(1);
      break;
    case 14:
      RunStorehouseItemUse(CurrentCountry);
      break;
    default:
      ShowCommandNotReady();
      break;
  }
}

// One menu loop over a command table: columns at columnX[c], rows 45 apart,
// the help at helpY; marks refills the greyed flags (every frame for the
// item menu, after each command for the strategy menu).
template <size_t N>
void RunCommandMenu(const Command (&commands)[N], const int (&columnX)[5], int helpY,
                    void (*marks)(int32_t (&)[kCommandFlagCount]), int marksEachFrame,
                    void (*run)(int)) {
  // Filled before the first frame so that the first drawing already greys the right commands.
  int32_t flags[kCommandFlagCount];
  marks(flags);
  MoveMouse(25, 25);
  while (BeginFrame(0, 5)) {
    if (marksEachFrame) marks(flags);
    DrawSceneBackground();
    DrawTurnStatusPanel(1);
    DrawMiniMap(-1, -1);
    DrawCountryPanel(CurrentCountry, 480, 5);
    int row[5] = {};
    const Command* hovered = nullptr;
    for (const Command& c : commands) {
      // Only a flag of exactly 1 greys a command; a greyed box is drawn but never becomes hovered,
      // so it cannot run or show help.
      int grey = flags[c.Code] == 1;
      if (DrawLabelBox(c.Label, columnX[c.Column], 5 + 45 * row[c.Column], 90, grey ? 1 : 0) &&
          !grey)
        hovered = &c;
      row[c.Column]++;
    }
    if (hovered != nullptr) DrawHelpBox(hovered->Help, 5, helpY);
    EndFrame();
    // A negative result leaves the menu, and 0 means nothing to run this frame.
    int click = ReadMenuClick(hovered != nullptr);
    if (click < 0) return;
    if (click == 0) continue;
    // The pointer is saved before the command and restored after it, because the command's own
    // screens move it.
    int backX = MousePosition[0], backY = MousePosition[1];
    run(hovered->Code);
    // Refilled after every command, because a command can change the state the flags are computed
    // from.
    marks(flags);
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}

// A character is listed only when it is active (Status 1), belongs to CurrentCountry and, for base
// ≥ 1, stands at that base. Modes 0..2 take only commons (Kind 3), modes 10..12 and 22 only the
// others, mode 21 both, and any other mode none.
int TakesCharacter(int id, int mode, int base) {
  const CharacterState& s = CharacterStates[id];
  if (s.Status != 1 || s.Country != CurrentCountry || CurrentCountry <= 0) return 0;
  if (base >= 1 && s.Base != base) return 0;
  int common = CharacterProfiles[id].Kind == 3;
  if (mode == 0 || mode == 1 || mode == 2) return common;
  if (mode == 10 || mode == 11 || mode == 12 || mode == 22) return !common;
  return mode == 21;
}

// Disabled rows stay visible but cannot be marked. In move modes these are division members other
// than Members[0]; in dismiss modes they are the sovereign or a character with Undismissable set.
int IsRowDisabled(int id, int mode) {
  const CharacterState& s = CharacterStates[id];
  if (mode == 1 || mode == 11 || mode == 21) {
    return IsDivisionId(s.Division) && Divisions[s.Division].Members[0] != id;
  }
  if (mode == 2 || mode == 12) {
    return Countries[CurrentCountry].Sovereign == id || s.Undismissable == 1;
  }
  return 0;
}

}  // namespace

void MarkDisabledStrategyCommands(int32_t (&flags)[kCommandFlagCount]) {
  // flags is a reference to the array, so sizeof covers all kCommandFlagCount entries.
  std::memset(flags, 0, sizeof flags);
  if (HasNoCastle()) {
    // Without a castle, technology, organise, individual reorganise and join are greyed.
    for (int code : {1, 11, 12, 22}) flags[code] = 1;
  }
  // Recruit starts greyed and is cleared by the first active unaffiliated character without a
  // pending offer that stands in one of the country's bases; the loop condition ends the search
  // there.
  flags[21] = 1;
  for (int id = 1; id <= kMaxCharacterId && flags[21]; id++) {
    const CharacterState& s = CharacterStates[id];
    if (s.Status == 1 && s.Country == 0 && s.RecruitOffer == 0 && IsBaseId(s.Base) &&
        Bases[s.Base].Owner == CurrentCountry && CurrentCountry > 0) {
      flags[21] = 0;
    }
  }
  // Scenarios 1 and 2 grey all four diplomacy commands.
  if (ScenarioState.ScenarioNumber == 1 || ScenarioState.ScenarioNumber == 2) {
    for (int code = 41; code <= 44; code++) flags[code] = 1;
  }
}

void MarkDisabledItemCommands(int32_t (&flags)[kCommandFlagCount]) {
  std::memset(flags, 0, sizeof flags);
  // Buy, sell and check-use (12..14) stay available without a castle.
  if (HasNoCastle()) {
    for (int code : {1, 2, 3, 4, 11, 21}) flags[code] = 1;
  }
}

void RunStrategyCommandMenu() {
  // Columns 90 apart with help at y 280; the flags are refilled only after a command.
  static const int kColumns[5] = {5, 95, 185, 275, 365};
  RunCommandMenu(kStrategyCommands, kColumns, 280, MarkDisabledStrategyCommands, 0,
                 RunStrategyCommand);
}

void RunItemMenu() {
  // Columns 95 apart with help at y 230; unlike the strategy menu, the flags are refilled every
  // frame.
  static const int kColumns[5] = {5, 100, 195, 290, 385};
  RunCommandMenu(kItemCommands, kColumns, 230, MarkDisabledItemCommands, 1, RunItemCommand);
}

void BuildCharacterActionList(ListEntry* rows, ListState* state, int mode, int base) {
  // Indexed by character id and cleared on each call before the old rows are read.
  static uint8_t marked[kCharacterRows];
  std::memset(marked, 0, sizeof marked);
  // Marks carry over only while the state counts at least one (Words[8]); with a zero count every
  // row starts unmarked.
  int keep = state->Words[8] >= 1;
  for (int r = 0; r < kCharacterListCapacity; r++) {
    // The old mark is read before the row is wiped and is keyed by character id rather than row,
    // so it survives sorting and rows shifting.
    if (keep && rows[r][2] == 1 && IsCharacterId(rows[r][0])) marked[rows[r][0]] = 1;
    std::memset(&rows[r], 0, 10 * sizeof(int32_t));
  }
  int n = 0, kept = 0;
  // At most capacity − 1 rows are filled, so a zeroed row with id 0 always ends the loops over
  // rows in RunCharacterActionList.
  for (int id = 1; id <= kMaxCharacterId && n < kCharacterListCapacity - 1; id++) {
    if (!TakesCharacter(id, mode, base)) continue;
    rows[n][0] = id;
    rows[n][1] = IsRowDisabled(id, mode);
    // In the training list a row is disabled when GetTrainingCost fails, and column 3 holds the
    // cost.
    if (mode == 22) {
      int cost = 0;
      rows[n][1] = !GetTrainingCost(id, &cost);
      rows[n][3] = cost;
    }
    // A mark is kept only on a row that is not disabled now.
    rows[n][2] = marked[id] && !rows[n][1];
    kept += rows[n][2];
    n++;
  }
  // Last page index at 46 rows a page: 46 rows give page 0, and 47 give page 1.
  state->Words[1] = n > 0 ? (n - 1) / 46 : 0;
  // The list screen counts marks as they are toggled; start it from those kept.
  state->Words[8] = kept;
}

void RunCharacterActionList(int mode, int base) {
  // Row columns: 0 id, 1 disabled, 2 marked, 3 training cost.
  static ListEntry rows[kCharacterListCapacity];
  std::memset(rows, 0, sizeof rows);
  ListState state = {};
  MoveMouse(10, 30);
  BuildCharacterActionList(rows, &state, mode, base);
  state.Words[2] = mode == 21 ? 31 : 14;
  // Move and dismiss modes let rows be marked, up to kMarkLimit; the other modes open a
  // character's detail on a click instead.
  int marking = mode == 1 || mode == 2 || mode == 11 || mode == 12 || mode == 21;
  if (marking) {
    state.Words[7] = 1;
    state.Words[9] = kMarkLimit;
  }
  while (QuitFlag == 0) {
    BuildCharacterActionList(rows, &state, mode, base);
    SortCharacterList(rows, &state);
    int result = RunCharacterListScreen(rows, &state);
    int backX = MousePosition[0], backY = MousePosition[1];
    if (!marking) {
      // Without marking, a positive result is the chosen character id, and 0 or less leaves the
      // list.
      if (result <= 0) return;
      RunCharacterDetailScreen(result, 0);
    } else {
      // With marking, only 1999 is the confirm result; any other result leaves without acting.
      if (result != 1999) return;
      if (mode == 2 || mode == 12) {
        // Declining keeps the list open, and the next rebuild carries the marks over.
        if (AskYesNo("選択したキャラを解雇してもよろしいですか？")) {
          PlaySoundEffect(12, 0, Settings.SoundOff);
          for (int r = 0; r < kCharacterListCapacity && rows[r][0] != 0; r++) {
            if (rows[r][2] == 1) DismissCharacter(rows[r][0]);
          }
          return;
        }
      } else {
        // A target of 0 or less returns to the list with the marks kept.
        int target = ChooseDestinationBase(0);
        if (target > 0) {
          for (int r = 0; r < kCharacterListCapacity && rows[r][0] != 0; r++) {
            if (rows[r][2] == 1) MoveCharacterToBase(rows[r][0], target);
          }
          // The sound plays only when the acting country is the player's.
          if (CurrentCountry == ScenarioState.PlayerCountry)
            PlaySoundEffect(11, 0, Settings.SoundOff);
          return;
        }
      }
    }
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
    Sleep(30);
  }
}
