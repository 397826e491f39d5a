/*
 * Runs the player's personnel commands for CurrentCountry: organising commons, recruiting,
 * reorganising, training, letting registered characters join and delegating bases. Each screen
 * loops between BeginFrame and EndFrame, draws the map under its windows, reads one click a frame
 * and leaves on a negative click or QuitFlag. The recruit, reorganise, training and join lists all
 * go through RunChoiceList, which rebuilds and sorts the rows each round and hands a picked row to
 * a command-specific callback. The organise screen keeps its own list from organise.h and opens
 * RunOrganiseDialog for the count and base, carrying the last base used from one dialog to the
 * next.
 */
#include "strategy/personnel_screens.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_view.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/platform.h"
#include "roster/base_pickers.h"
#include "roster/face_slots.h"
#include "roster/lists.h"
#include "roster/panels.h"
#include "roster/personnel.h"
#include "strategy/organise.h"
#include "strategy/recruit.h"
#include "strategy/screen_kit.h"
#include "strategy/strategy_menu.h"
#include "strategy/training.h"

namespace {

// Caps or no free id: the notice, and 0.
int HasRoomForCharacters() {
  // Both a free character id and CharacterCount below CharacterCap are needed. The organise,
  // recruit and join screens call this first and do not open when it fails.
  const Country& k = Countries[CurrentCountry];
  if (FindFreeCharacterSlot() > 0 && k.CharacterCount < k.CharacterCap) return 1;
  PlaySoundEffect(0, 0, Settings.SoundOff);
  ShowNotice("これ以上キャラを増やせません。");
  return 0;
}

// Drawn first in every frame so that the screen's own windows lie on top.
void DrawMapUnderScreen() {
  DrawSceneBackground();
  DrawTurnStatusPanel(1);
  DrawMiniMap(-1, -1);
}

void TypeName(int type, char (&name)[sizeof(NameText) + 1]) {
  std::memset(name, 0, sizeof name);
  // A type that is not a template id shows entry 0's name. The array is zeroed first, so the extra
  // byte ends the string.
  std::memcpy(name, CommonTemplateNames[IsTemplateId(type) ? type : 0].Text, sizeof(NameText));
}

// A character list loop: rows rebuilt each round, sorted by key and shown
// in the view (1 the class view with the price in its cost column); the
// chosen character goes to pick, which answers 1 to end the command.
void RunChoiceList(void (*build)(ListEntry*), int key, int view, int (*pick)(const ListEntry&)) {
  // Static, so the large row buffer lives outside the stack; build refills it each round.
  static ListEntry rows[kCharacterListCapacity];
  ListState state = {};
  state.Words[2] = key;
  state.Words[3] = view;
  while (QuitFlag == 0) {
    build(rows);
    int n = CountListEntries(rows, kCharacterListCapacity);
    SortCharacterList(rows, &state);
    int chosen = RunCharacterListScreen(rows, &state);
    if (chosen <= 0) return;
    const ListEntry* row = nullptr;
    // The list answers an id from column 0, and this scan finds its row. A row with a nonzero
    // second word is not picked, and the list is shown again.
    for (int r = 0; r < n; r++) {
      if (rows[r][0] == chosen) row = &rows[r];
    }
    if (row == nullptr || (*row)[1] != 0) continue;
    // The cursor is put back where it was after pick's own screens, so it rests on the same row
    // when the list returns.
    int backX = MousePosition[0], backY = MousePosition[1];
    if (pick(*row)) return;
    MoveMouse(backX, backY);
    Sleep(30);
  }
}

}  // namespace

int ChooseOwnBase() { return ChooseDestinationBase(0); }

// count is clamped each frame to 1 up to the room left under CharacterCap; when no room is left it
// stays at 1. Decide needs the fund for count commons, their materials and a valid shown base.
int RunOrganiseDialog(int type, int base) {
  const Country& k = Countries[CurrentCountry];
  int count = 1;
  MoveMouse(77, 432);
  LoadCommonTypeFace(type, kTypeFaceSlot);
  while (BeginFrame(0, 5)) {
    int maximum = k.CharacterCap - k.CharacterCount;
    if (count > maximum) count = maximum;
    if (count < 1) count = 1;
    // 0 is the sovereign's base; below 0 a cancelled choice, no base.
    int shown = base > 0 ? base : 0;
    if (base == 0 && IsCharacterId(k.Sovereign)) shown = CharacterStates[k.Sovereign].Base;
    // Computed in 64 bits: a cost of 300 with count 4 gives 1200. The same price is drawn in a red
    // tint when the fund falls short.
    int64_t price = static_cast<int64_t>(CommonTemplateOf(type).Cost) * count;
    int payable = k.Fund >= price && HasMaterialsFor(CurrentCountry, type, count);
    int enabled = payable && IsBaseId(shown);
    DrawMapUnderScreen();
    DrawCommonTypePanel(type, 62, 147, 0);
    DrawFormationCostPanel(type, 567, 147, count);
    DrawWindowFrame(62, 337, 195, 115, -1);
    int overCount = DrawTextItem(77, 352, "編成数", 0);
    DrawNumberItem(127, 352, count, -1);
    int overPlace = DrawTextItem(77, 372, "場所", 0);
    DrawTextItem(127, 372, IsBaseId(shown) ? BaseNames[shown].Text : "", -1);
    DrawTextItem(77, 392, "費用", -1);
    if (k.Fund >= price) {
      DrawNumberItem(117, 392, Clamp32(price), -1);
    } else {
      DrawColoredNumber(117, 392, Clamp32(price), 255, 155, 155, NormalFont);
    }
    char fund[40];
    JoinTextNumber(fund, "(", k.Fund);
    JoinText(fund, fund, ")");
    DrawTextItem(177, 392, fund, -1);
    // The decide item counts as hovered only while enabled; the hover flags are passed to
    // ReadMenuClick.
    int overDecide = DrawTextItem(77, 422, "決定", enabled ? 0 : 1) && enabled;
    if (overCount) DrawHelpBox("編成するコモンの数を設定します。", 62, 452);
    if (overPlace) DrawHelpBox("編成する場所を設定します。", 62, 452);
    if (overDecide) DrawHelpBox("コモンを編成します。", 62, 452);
    EndFrame();
    int click = ReadMenuClick(overCount || overPlace || overDecide);
    if (click < 0) break;
    if (click == 0) continue;
    if (overCount) {
      count = InputNumber(count, maximum);
    } else if (overPlace) {
      base = ChooseOwnBase();
      if (base == 0) base = -1;  // cancelled: no base until one is chosen
    } else {
      // The face slot is freed on both ways out: here before the commons are made, and after the
      // loop.
      FreeFaceSlot(kTypeFaceSlot);
      CreateCommons(CurrentCountry, type, shown, count);
      // The base in force is returned; it stays 0 when the sovereign's base was used, so the next
      // dialog follows the sovereign again.
      return base;
    }
  }
  FreeFaceSlot(kTypeFaceSlot);
  return base;
}

// The list is static and starts sorted by level (key 12). lastBase carries the base from one
// dialog into the next; a cancelled pick (-1) is turned back to 0.
void RunOrganiseScreen() {
  if (!IsCountryId(CurrentCountry) || !HasRoomForCharacters()) return;
  static OrganiseListEntry list[kOrganiseListEntries];
  OrganiseListState state = {};
  state.SortKey = 12;
  BuildOrganiseList(CurrentCountry, list, &state);
  SortOrganiseList(list, &state);
  int lastBase = 0;
  static const struct {
    const char* Label;
    int X, Key;
  } kHeaders[] = {{"Name", 20, 1}, {"Hp", 145, 2},  {"Ap", 185, 3},  {"Str", 225, 4},
                  {"Vit", 260, 5}, {"Dex", 295, 6}, {"Agi", 330, 7}, {"Mag", 365, 8},
                  {"Com", 400, 9}, {"Lv", 435, 12}};
  static const int kStatX[8] = {145, 185, 225, 260, 295, 330, 365, 400};
  MoveMouse(25, 45);
  while (BeginFrame(0, 5)) {
    const Country& k = Countries[CurrentCountry];
    DrawMapUnderScreen();
    DrawWindowFrame(5, 5, 550, 305, -1);
    int header = 0;
    for (const auto& h : kHeaders) {
      // Each header label sets its sort key while hovered.
      if (DrawTextItem(h.X, 20, h.Label, 0)) header = h.Key;
    }
    DrawItemKindIcon(6, 468, 14);
    DrawItemKindIcon(7, 513, 14);
    // The two icons act as headers for cost (13) and free count (14), each tested as a 40 by 20
    // rectangle.
    if (MousePosition[1] >= 14 && MousePosition[1] < 34) {
      if (MousePosition[0] >= 468 && MousePosition[0] < 508) header = 13;
      if (MousePosition[0] >= 513 && MousePosition[0] < 553) header = 14;
    }
    int hovered = -1;
    for (int i = 0; i < kOrganiseRowsPerPage; i++) {
      int index = state.Page * kOrganiseRowsPerPage + i;
      if (index >= state.Count) break;
      const OrganiseListEntry& e = list[index];
      int y = 40 + 20 * i;
      // Rows with State 0 are white with a solid underline; State 2 rows are tinted (255,155,155)
      // with 37 dashes, 7 pixels long every 14 pixels, running from x 20 to 531.
      int r = 255, g = e.State == 0 ? 255 : 155, b = g;
      char name[sizeof(NameText) + 1];
      TypeName(e.TemplateId, name);
      DrawColoredText(20, y, name, r, g, b, NormalFont);
      for (int s = 0; s < 8; s++)
        DrawColoredNumber(kStatX[s], y, GetShownTypeStat(e.TemplateId, s), r, g, b, NormalFont);
      DrawColoredNumber(435, y, CommonTemplates[e.TemplateId].BaseLevel, r, g, b, NormalFont);
      DrawColoredNumber(465, y, e.Cost, r, g, b, NormalFont);
      DrawColoredNumber(515, y, e.FreeCount, r, g, b, NormalFont);
      if (e.State == 0) {
        DrawBlendedBox(20, y + 16, 520, 1, MakeColor(255, 255, 255), 0, 0, 255);
      } else {
        for (int d = 0; d < 37; d++)
          DrawBlendedBox(20 + 14 * d, y + 16, 7, 1, MakeColor(255, 155, 155), 0, 0, 255);
      }
      if (MousePosition[0] >= 20 && MousePosition[0] < 540 && MousePosition[1] >= y &&
          MousePosition[1] < y + 15) {
        hovered = index;
        DrawBlendedBox(20, y, 525, 15, MakeColor(255, 255, 255), 0, 2, 50);
      }
    }
    if (hovered >= 0) {
      DrawCommonTypePanel(list[hovered].TemplateId, 5, 315, 1);
      DrawFormationCostPanel(list[hovered].TemplateId, 510, 315, 1);
    }
    DrawWindowFrame(560, 5, 90, 90, -1);
    // ReadListClick may turn the page in pageWords, and the page is copied back before the click
    // is read, so a page turn also holds on an exit.
    int32_t pageWords[2] = {state.Page, state.LastPage};
    int control = DrawPageControls(575, 20, 575, 40, state.LastPage);
    char pageText[24];
    JoinTextNumber(pageText, "", state.Page + 1);
    JoinText(pageText, pageText, "/");
    JoinTextNumber(pageText, pageText, state.LastPage + 1);
    DrawTextItem(575, 65, pageText, -1);
    DrawWindowFrame(560, 95, 90, 105, -1);
    DrawTextItem(575, 110, "Fund", -1);
    DrawNumberItem(580, 130, k.Fund, -1);
    DrawTextItem(575, 150, "Per", -1);
    DrawNumberItem(580, 170, k.CharacterCount, -1);
    EndFrame();
    int click = ReadListClick(pageWords, hovered >= 0 || header > 0, control);
    state.Page = pageWords[0];
    if (click < 0) return;
    if (click == 0) continue;
    int backX = MousePosition[0], backY = MousePosition[1];
    if (header > 0) {
      state.SortKey = header;
      SortOrganiseList(list, &state);
    } else if (hovered >= 0 && list[hovered].State == 0) {
      lastBase = RunOrganiseDialog(list[hovered].TemplateId, lastBase);
      if (lastBase < 0) lastBase = 0;
      BuildOrganiseList(CurrentCountry, list, &state);
      SortOrganiseList(list, &state);
      if (Countries[CurrentCountry].CharacterCount >= Countries[CurrentCountry].CharacterCap)
        return;
    }
    MoveMouse(backX, backY);
    if (QuitFlag != 0) return;
  }
}

// The price asked is the row's fourth word (row[3]). A "no" returns 0 and the list comes back;
// recruiting ends the command.
void RunRecruitScreen() {
  if (!IsCountryId(CurrentCountry) || !HasRoomForCharacters()) return;
  MoveMouse(10, 30);
  RunChoiceList([](ListEntry* rows) { BuildRecruitList(CurrentCountry, rows); }, 14, 1,
                [](const ListEntry& row) {
                  RunCharacterDetailScreen(row[0], 1);
                  char text[160];
                  JoinTextNumberLong(text, "この者を登用しますか？(現在資金",
                                     Countries[CurrentCountry].Fund);
                  JoinTextLong(text, text, "　登用に必要な金額");
                  JoinTextNumberLong(text, text, row[3]);
                  JoinTextLong(text, text, ")");
                  if (!AskYesNo(text)) return 0;
                  RecruitUnique(CurrentCountry, row[0], 0);
                  return 1;
                });
}

// Up to three upgrade types of the common's current type are judged once, before the loop. A type
// is hidden when it cannot be organised, greyed when short of materials or when the fund is below
// a quarter of its cost, and open otherwise. A cost of 1000 or 1001 asks 250. Only an open choice
// is taken; a click on a greyed one keeps the screen.
void ChooseReorganisationClass(int character) {
  if (!IsCharacterId(character)) return;
  const CommonTemplate& current = CommonTemplateOf(CharacterProfiles[character].PersonalId);
  int states[3];  // 0 hidden, 1 greyed, 2 open
  for (int k = 0; k < 3; k++) {
    int u = current.Upgrades[k];
    int can = IsTemplateId(u) ? CanOrganiseClass(CurrentCountry, u) : 0;
    states[k] = can == 0 ? 0 : (can == 2 ? 1 : 2);
    if (states[k] == 2 && Countries[CurrentCountry].Fund < CommonTemplates[u].Cost / 4)
      states[k] = 1;
  }
  MoveMouse(535, 25);
  while (BeginFrame(0, 5)) {
    DrawMapUnderScreen();
    DrawCommonTypePanel(CharacterProfiles[character].PersonalId, 5, 5, 1);
    char name[sizeof(NameText) + 1];
    int hovered = -1, y = 5;
    for (int k = 0; k < 3; k++) {
      int u = current.Upgrades[k];
      if (u <= 0 || states[k] == 0) continue;
      TypeName(u, name);
      // Labels are stacked 45 pixels apart from y 5, with hidden types leaving no gap.
      if (DrawLabelBox(name, 510, y, 160, states[k] == 1 ? 1 : 0)) hovered = k;
      y += 45;
    }
    if (hovered >= 0) {
      int u = current.Upgrades[hovered];
      int price = CommonTemplates[u].Cost / 4;
      DrawCommonTypePanel(u, 5, 200, 2);
      DrawFormationCostPanel(u, 515, 200, 1);
      DrawWindowFrame(515, 145, 170, 50, -1);
      DrawItemKindIcon(6, 530, 160);
      DrawNumberItem(560, 163, price, -1);
      int fund = Countries[CurrentCountry].Fund;
      int g = fund < price ? 155 : 255;
      DrawColoredText(605, 163, "(", 255, g, g, NormalFont);
      DrawColoredNumber(615, 163, fund, 255, g, g, NormalFont);
      DrawColoredText(660, 163, ")", 255, g, g, NormalFont);
    }
    EndFrame();
    int click = ReadMenuClick(hovered >= 0);
    if (click < 0) return;
    if (click == 0) continue;
    if (states[hovered] == 2) {
      ReorganiseCommon(CurrentCountry, character, current.Upgrades[hovered]);
      return;
    }
    MoveMouse(MousePosition[0], MousePosition[1]);
  }
}

void RunReorganiseScreen() {
  MoveMouse(25, 30);
  // The pick always answers 0, so the rebuilt list stays open after each choice and shows the
  // change.
  RunChoiceList(BuildReorganiseList, 14, 0, [](const ListEntry& row) {
    ChooseReorganisationClass(row[0]);
    return 0;
  });
}

void RunTrainingScreen() {
  MoveMouse(10, 30);
  RunChoiceList(
      [](ListEntry* rows) {
        ListState unused = {};
        BuildCharacterActionList(rows, &unused, 22, 0);
      },
      14, 1,
      [](const ListEntry& row) {
        int cost = 0;
        // A character for whom GetTrainingCost fails is not asked about. The pick always answers
        // 0, so training can go on from the same list.
        if (!GetTrainingCost(row[0], &cost)) return 0;
        char text[160];
        JoinTextNumberLong(text, "このキャラのＬｖを上昇させますか？(現在資金",
                           Countries[CurrentCountry].Fund);
        JoinTextLong(text, text, "　必要資金");
        JoinTextNumberLong(text, text, cost);
        JoinTextLong(text, text, ")");
        if (AskYesNo(text)) TrainCharacter(row[0]);
        return 0;
      });
}

// Besides the character room check, the guest count must be below GuestCap before the list opens.
void RunJoinScreen() {
  if (!IsCountryId(CurrentCountry) || !HasRoomForCharacters()) return;
  if (Countries[CurrentCountry].GuestCount >= Countries[CurrentCountry].GuestCap) {
    PlaySoundEffect(0, 0, Settings.SoundOff);
    ShowNotice("これ以上登録キャラを加入させられません。");
    return;
  }
  MoveMouse(10, 30);
  RunChoiceList(BuildJoinList, 14, 1, [](const ListEntry& row) {
    RunCharacterDetailScreen(row[0], 1);
    char text[160];
    JoinTextNumberLong(text, "このキャラを加入させますか？(現在資金",
                       Countries[CurrentCountry].Fund);
    JoinTextLong(text, text, "　加入に必要な金額");
    JoinTextNumberLong(text, text, GetJoinCost(row[0]));
    JoinTextLong(text, text, ")");
    if (!AskYesNo(text)) return 0;
    JoinRegisteredCharacter(row[0]);
    const Country& k = Countries[CurrentCountry];
    // Answers 1, ending the list, once the character cap, the guest cap or the free ids are used
    // up, so no further join is offered.
    return k.CharacterCount >= k.CharacterCap || k.GuestCount >= k.GuestCap ||
                   FindFreeCharacterSlot() == 0
               ? 1
               : 0;
  });
  // Runs once the list has closed, whichever way it ended.
  ClearJoinWorkSlots();
}

void RunDelegationScreen() {
  // Both tables are static and cleared on each call. Delegable bases are listed in id order up to
  // the table capacity, and each base's cell is marked pickable for the chooser's map.
  static ListEntry rows[kBaseTableCapacity];
  static int32_t marks[kMapCellRows];
  std::memset(rows, 0, sizeof rows);
  std::memset(marks, 0, sizeof marks);
  int n = 0;
  for (int b = 1; b <= kMaxBaseId && n < kBaseTableCapacity; b++) {
    if (!IsDelegableBase(b, CurrentCountry)) continue;
    rows[n++][0] = b;
    marks[Bases[b].Cell] = kMarkPickable;
  }
  // With no delegable base, nothing is shown.
  if (n == 0) return;
  ListState state = {};
  state.Words[4] = 1;
  // Each valid pick steps that base's delegation and shows the chooser again; a pick that is not a
  // base id ends the command. The cursor is put back unless Settings.MouseMoveOff is 1.
  while (QuitFlag == 0) {
    int base = RunBaseChooser(rows, marks, &state, 0);
    if (!IsBaseId(base)) return;
    int backX = MousePosition[0], backY = MousePosition[1];
    PlaySoundEffect(32, 0, Settings.SoundOff);
    StepBaseDelegation(base);
    if (Settings.MouseMoveOff != 1) MoveMouse(backX, backY);
    Sleep(30);
  }
}
