/*
 * Draws a division's member panel and runs the edits it links to. These are swapping in another
 * character from the home base, removing a member or disbanding, setting a character's battle
 * control, and rearranging battle positions 1..6. Member changes update both the division's
 * Members array and each character's Division, DivisionSlot, Base, Cell and Position, then call
 * RecountCountryResources(1). The position screen loads members' faces into face slots 60 onward
 * before its loop and frees loaded slots 60..69 when it closes.
 */
#include "roster/division_menu.h"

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
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "roster/face_slots.h"
#include "roster/lists.h"
#include "roster/masked_numbers.h"
#include "roster/operation_panel.h"
#include "roster/roster_rules.h"

namespace {

const char* NameOf(int c) { return IsCharacterId(c) ? CharacterNames[c].Text : ""; }
const char* BaseNameOf(int b) { return IsBaseId(b) ? BaseNames[b].Text : ""; }
int IsCommon(int c) { return IsCharacterId(c) && CharacterProfiles[c].Kind == 3; }
void Label(int x, int y, const char* text) { DrawTextItem(x, y, text, -1); }

// Hp "/" MaxHp or Ap "/" MaxAp through the masked numbers.
void DrawValuePair(int c, int value, int max, int x, int y, int maxX) {
  DrawMaskedNumber(c, value, x, y, 255, 255, 255, NormalFont);
  Label(maxX - 10, y, "/");
  DrawMaskedNumber(c, max, maxX, y, 255, 255, 255, NormalFont);
}

}  // namespace

// Any mode outside 0..5 that is neither 10 nor 15 or above gives an empty string.
const char* BattleControlWord(int mode) {
  static const char* const kWords[6] = {"手動", "自由", "全力", "節約", "守勢", "防御"};
  if (mode >= 0 && mode <= 5) return kWords[mode];
  if (mode == 10) return "不定";
  if (mode >= 15) return "特殊";
  return "";
}

// Returns the last hovered code, or 0. The own panel is wider for its control and command columns,
// and it also lists empty slots 0..4 so they can be filled. Other panels list only present
// members. Rows sit at y+35, then y+60, y+80, y+100, so the first row stands 5 further apart.
int DrawDivisionMembersPanel(int division, int x, int y, int own) {
  DrawWindowFrame(x, y, own ? 520 : 390, 195, -1);
  if (!IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  Label(x + 15, y + 35, "Leader");
  Label(x + 75, y + 15, "Member");
  Label(x + 200, y + 15, "Hp");
  Label(x + 280, y + 15, "Ap");
  Label(x + 350, y + 15, "Life");
  // The change and remove links appear only for the own division standing in a base before turn
  // phase 3.
  const int commands = own && d.Status == kDivisionInBase && ScenarioState.TurnPhase < 3;
  int hovered = 0;
  int row = 0;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int c = d.Members[slot];
    const int present = IsCharacterId(c);
    if (!present && !(own && slot <= 4)) continue;
    const int ry = y + 35 + (row == 0 ? 0 : 25 + 20 * (row - 1));
    row++;
    if (present) {
      const CharacterState& s = CharacterStates[c];
      DrawNumberItem(x + 65, ry, s.Position, -1);
      if (DrawTextItem(x + 75, ry, NameOf(c), 0)) hovered = kMembersName + slot;
      DrawValuePair(c, s.Hp, s.MaxHp, x + 200, ry, x + 245);
      DrawValuePair(c, s.Ap, s.MaxAp, x + 280, ry, x + 315);
      DrawNumberItem(x + 350, ry, s.Life, -1);
      if (own &&
          DrawTextItem(x + 390, ry, BattleControlWord(CharacterProfiles[c].OperationMode), 0))
        hovered = kMembersControl + slot;
    }
    if (commands) {
      if (DrawTextItem(x + 430, ry, "変更", 0)) hovered = kMembersChange + slot;
      // On the leader's row, the remove link disbands the whole division.
      if (present && DrawTextItem(x + 470, ry, slot == 0 ? "解散" : "解除", 0))
        hovered = kMembersRemove + slot;
    }
  }
  const int sy = y + 165;
  Label(x + 15, sy, "Status");
  if (d.Status == kDivisionInBase || d.Status == kDivisionInDungeon) {
    Label(x + 75, sy, d.Status == kDivisionInBase ? "待機" : "探索");
    Label(x + 125, sy, BaseNameOf(d.HomeBase));
  } else if (d.Status == kDivisionOnMap) {
    Label(x + 75, sy, "出撃");
    // An invalid cell falls back to cell 0. Coordinates are divided by 32, so an X of 320 shows as
    // 10.
    const int cell = IsMapCell(d.Cell) ? d.Cell : 0;
    Label(x + 125, sy, "x");
    DrawNumberItem(x + 140, sy, MapCells[cell].X / 32, -1);
    Label(x + 185, sy, "y");
    DrawNumberItem(x + 200, sy, MapCells[cell].Y / 32, -1);
  }
  if (own) {
    if (DrawTextItem(x + 440, sy, "隊列変更", 0)) hovered = kMembersPositions;
    Label(x + 450, y + 15, "RP");
    DrawNumberItem(x + 480, y + 15, d.Rp, -1);
  } else {
    Label(x + 320, sy, "RP");
    DrawNumberItem(x + 350, sy, d.Rp, -1);
  }
  return hovered;
}

// Unlike the formation screen, members of other divisions stay choosable; only this division's own
// members are greyed. A Kind 3 character may lead only when members 1..4 are all Kind 3 or empty.
// The sovereign may take only slot 0.
int IsMemberCandidateGreyed(int division, int slot, int character) {
  if (!IsDivisionId(division) || !IsCharacterId(character)) return 1;
  const Division& d = Divisions[division];
  if (CharacterStates[character].Division == division) return 1;
  if (IsCommon(d.Members[0]) && !IsCommon(character)) return 1;
  if (slot > 0 && IsCountryId(d.Country) && Countries[d.Country].Sovereign == character) return 1;
  if (slot == 0 && IsCommon(character)) {
    for (int m = 1; m <= 4; m++) {
      if (IsCharacterId(d.Members[m]) && !IsCommon(d.Members[m])) return 1;
    }
  }
  return 0;
}

void RemoveMemberOrDisband(int division, int slot) {
  if (!IsDivisionId(division) || !IsMemberSlot(slot)) return;
  if (slot == 0) {
    DisbandDivision(division);
  } else {
    ReleaseDivisionMember(division, slot);
  }
  RecountCountryResources(1);
}

void ChangeDivisionMember(int division, int slot) {
  if (!IsDivisionId(division) || slot < 0 || slot > 4) return;
  Division& d = Divisions[division];
  const int leader = d.Members[0];
  // Without a leader, the division's own cell and home base are used instead.
  const int leaderCell = IsCharacterId(leader) ? CharacterStates[leader].Cell : d.Cell;
  const int leaderBase = IsCharacterId(leader) ? CharacterStates[leader].Base : d.HomeBase;
  static ListEntry rows[kCharacterListCapacity];
  std::memset(rows, 0, sizeof rows);
  int n = 0;
  for (int c = 1; c <= kMaxCharacterId && n < kCharacterListCapacity - 1; c++) {
    const CharacterState& s = CharacterStates[c];
    // Candidates must stand in the division's home base. Any division they already belong to is
    // handled after the choice.
    if (CharacterProfiles[c].PersonalId == 0 || s.Status != 1 || s.Country != d.Country) continue;
    if (s.Base != d.HomeBase) continue;
    rows[n][0] = c;
    rows[n][1] = IsMemberCandidateGreyed(division, slot, c);
    n++;
  }
  MoveMouse(10, 30);
  ListState state{};
  state.Words[2] = 14;
  SortCharacterList(rows, &state);
  const int chosen = RunCharacterListScreen(rows, &state);
  if (!IsCharacterId(chosen) || IsMemberCandidateGreyed(division, slot, chosen)) return;
  const int other = CharacterStates[chosen].Division;
  if (IsDivisionId(other)) {
    const int otherSlot = CharacterStates[chosen].DivisionSlot;
    const int leads = otherSlot == 0;
    // Taking a leader disbands his old division, and taking a member releases him from it. Both
    // need a Yes, and a No leaves everything as it was.
    if (!AskYesNo(leads ? "このキャラが率いている師団は解散しますがよろしいですか？"
                        : "このキャラは他の師団員ですがよろしいですか？"))
      return;
    RemoveMemberOrDisband(other, otherSlot);
  }
  const int previous = d.Members[slot];
  // The replaced character leaves the division but keeps his base and cell.
  if (IsCharacterId(previous)) {
    CharacterStates[previous].Division = 0;
    CharacterStates[previous].DivisionSlot = 0;
  }
  CharacterState& s = CharacterStates[chosen];
  s.Cell = leaderCell;
  s.Base = leaderBase;
  s.Division = division;
  s.DivisionSlot = slot;
  // Position is reset to 0 and then left to AssignMemberPosition.
  s.Position = 0;
  d.Members[slot] = chosen;
  AssignMemberPosition(division, chosen);
  RecountCountryResources(1);
}

void ChooseBattleControl(int character) {
  if (!IsCharacterId(character)) return;
  const int backX = MousePosition[0], backY = MousePosition[1];
  int x = backX, y = backY;
  // The panel's top-left is kept within 5..695 by 5..229, and the cursor is placed 25, 45 inside
  // it.
  if (x < 5) x = 5;
  if (x > 695) x = 695;
  if (y < 5) y = 5;
  if (y > 229) y = 229;
  MoveMouse(x + 25, y + 45);
  CharacterProfile& p = CharacterProfiles[character];
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    const int hovered = DrawOperationModePanel(character, x, y, x, y + 270);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      break;
    }
    if (!WasMouseClicked(0, kClickOnce)) continue;
    if (hovered > 0) PlayUiSound(kSoundDecide);
    const int clickX = MousePosition[0], clickY = MousePosition[1];
    // Any of the six mode buttons sets OperationMode 0..5 and closes the panel. The two toggles
    // keep it open.
    if (hovered >= kPanelModeButton && hovered <= kPanelModeButton + 5) {
      p.OperationMode = hovered - kPanelModeButton;
      break;
    }
    if (hovered == kPanelItemUse) p.ItemUse = p.ItemUse == 1 ? 0 : 1;
    // The target policy cycles 0, 1, 2 and back to 0; any value of 2 or more returns to 0.
    if (hovered == kPanelTargetPolicy)
      p.TargetPolicy = p.TargetPolicy >= 2 ? 0 : p.TargetPolicy + 1;
    MoveMouse(clickX, clickY);
  }
  MoveMouse(backX, backY);
}

// ---------------------------------------------------------------- positions

void SwapMemberPosition(int division, int character, int position) {
  // Any other member at the target position takes the character's old one, so they swap. Example:
  // with A at 2 and B at 5, moving A to 5 puts B at 2. If several members share the target, each
  // of them moves.
  if (!IsDivisionId(division) || !IsCharacterId(character) || position < 1 || position > 6) return;
  const int old = CharacterStates[character].Position;
  for (int m : Divisions[division].Members) {
    if (IsCharacterId(m) && m != character && CharacterStates[m].Position == position)
      CharacterStates[m].Position = old;
  }
  CharacterStates[character].Position = position;
}

namespace {

// Top-left of a member's picture by position 1..6.
constexpr int kPlaceX[7] = {0, 186, 160, 160, 218, 218, 246};
// Entry 0 is unused, and members at positions outside 1..6 are left out of the picture.
constexpr int kPlaceY[7] = {0, 255, 220, 290, 185, 325, 255};

void DrawPositionPicture(int division, int hoveredSlot) {
  DrawWindowFrame(140, 157, 200, 238, -1);
  const Division& d = Divisions[division];
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int c = d.Members[slot];
    if (!IsCharacterId(c)) continue;
    const int position = CharacterStates[c].Position;
    if (position < 1 || position > 6) continue;
    const int px = kPlaceX[position], py = kPlaceY[position];
    DrawImagePartStretched(6, px, py + 20, 0, 608, 32, 32, 120, UiSheetImage, 0, 26, 16, 1);
    // The face comes from face slot 60 + slot, loaded by RunPositionChangeScreen. A second drawing
    // in mode 5 highlights the hovered member.
    const int image = FaceSlots[60 + slot][0];
    if (image > 0) {
      DrawImageRotated(2, px, py, 255, image, 0, 0.0, 1.0);
      if (slot == hoveredSlot) DrawImageRotated(5, px, py, 255, image, 0, 0.0, 1.0);
    }
    // The name is drawn in black one pixel right and down, then in white over it.
    DrawColoredText(px + 11, py, NameOf(c), 0, 0, 0, SmallFont);
    DrawColoredText(px + 10, py - 1, NameOf(c), 255, 255, 255, SmallFont);
    char number[8];
    JoinTextNumber(number, "", position);
    DrawColoredText(px, py + 24, number, 255, 255, 255, SmallFont);
  }
}

}  // namespace

void RunPositionChangeScreen(int division) {
  if (!IsDivisionId(division)) return;
  const Division& d = Divisions[division];
  // Faces go into slots 60 + member slot, and loaded slots 60..69 are freed when the screen
  // closes.
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    if (IsCharacterId(d.Members[slot])) LoadCharacterFace(d.Members[slot], 60 + slot, 0);
  }
  MoveMouse(365, 172);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawWindowFrame(341, 157, 320, 145, -1);
    int hoveredSlot = -1;
    int row = 0;
    for (int slot = 0; slot < kDivisionMembers; slot++) {
      const int c = d.Members[slot];
      if (!IsCharacterId(c)) continue;
      const CharacterState& s = CharacterStates[c];
      const int ry = 172 + 20 * row++;
      DrawNumberItem(356, ry, s.Position, -1);
      if (DrawTextItem(371, ry, NameOf(c), 0)) hoveredSlot = slot;
      DrawValuePair(c, s.Hp, s.MaxHp, 496, ry, 536);
      DrawValuePair(c, s.Ap, s.MaxAp, 571, ry, 611);
    }
    DrawPositionPicture(division, hoveredSlot);
    DrawHelpBox("位置を変更したいキャラを選択してください。", 140, 395);
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      break;
    }
    if (!WasMouseClicked(0, kClickOnce) || hoveredSlot < 0) continue;
    PlayUiSound(kSoundDecide);
    const int backX = MousePosition[0], backY = MousePosition[1];
    // A choice of 1..6 swaps the position. A result below 1 changes nothing.
    const int choice = RunPopupMenu("１", "２", "３", "４", "５", "６");
    if (choice >= 1) SwapMemberPosition(division, d.Members[hoveredSlot], choice);
    MoveMouse(backX, backY);
  }
  for (int slot = 60; slot <= 69; slot++) {
    if (FaceSlotLoaded[slot] != 0) FreeFaceSlot(slot);
  }
}
