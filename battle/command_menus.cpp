// The battle command menu, a fighter's orders and the choice of a target.
#include <cstring>

#include "battle/art_rules.h"
#include "battle/battle_flow.h"
#include "battle/battle_menus.h"
#include "battle/battle_rules.h"
#include "battle/battle_scene.h"
#include "battle/menu_kit.h"
#include "battle/persuasion.h"
#include "effects/unit_body.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/window.h"
#include "model/battle_records.h"
#include "model/master_data.h"
#include "model/record_ids.h"

void (*CommandMenuHook)(int side) = nullptr;

// ---- the menus' pieces

void DrawBattleMenuScene(int side) {
  // The menus' frames start here with the normal font, the scene background and the side's status
  // tables, and camera keys are handled too, so the camera can still be moved while a menu is
  // open.
  CurrentFont = NormalFont;
  DrawSceneBackground();
  DrawBattleStatusTables(side);
  HandleBattleCameraKeys();
}

int IsPointerIn(int x, int y, int w, int h) {
  // Half-open on both axes: with x 10 and w 85 the pointer counts for x 10 to 94, so buttons
  // placed 45 apart with height 45 never share a pixel row.
  return MousePosition[0] >= x && MousePosition[0] < x + w && MousePosition[1] >= y &&
         MousePosition[1] < y + h;
}

int DrawMenuButton(const char* text, int x, int y, int w, int greyed) {
  DrawLabelBox(text, x, y, w, greyed ? 1 : 0);
  // A greyed button is drawn but never reports the pointer, so it cannot be clicked; its hit area
  // is 45 high.
  return !greyed && IsPointerIn(x, y, w, 45);
}

void DrawRoundBox(int x) {
  DrawWindowFrame(x, 150, 90, 45, -1);
  DrawTextItem(x + 15, 165, "Turn", 0);
  DrawNumberItem(x + 55, 165, BattleState.Round, 0);
}

void PlayMenuSound(int sound) { PlaySoundEffect(sound, 0, Settings.SoundOff); }

void SetUnitGlow(int unit, int mode) {
  if (Effect* body = BattleUnitBody(unit)) BodyGlow(*body) = mode;
}

// Captures the pointer at construction; Restore moves it back, so after a submenu has moved the
// pointer the parent menu resumes with it over the button that was clicked.
PointerMark::PointerMark() : X(MousePosition[0]), Y(MousePosition[1]) {}
void PointerMark::Restore() const { MoveMouse(X, Y); }

int ReadMenuClick() {
  const int left = WasMouseClicked(0, kClickOnce);
  const int right = WasMouseClicked(1, kClickOnce);
  return right ? 2 : (left ? 1 : 0);
}

int ReadMenuChoice(bool onEntry) {
  const int click = ReadMenuClick();
  if (click == 2) {
    PlayMenuSound(1);
    return -1;
  }
  // A right click gives -1 with sound 1 and wins over a left click in the same frame; only a left
  // click with onEntry true gives 1 with sound 32, and a left click elsewhere gives 0 and plays
  // nothing.
  if (click != 1 || !onEntry) return 0;
  PlayMenuSound(32);
  return 1;
}

namespace {

int SideLeader(int side) { return side == 0 ? 1 : kFirstDefenderUnit; }
int FirstUnit(int side) { return side == 0 ? 1 : kFirstDefenderUnit; }

// Down, paralysed or under the third condition.
int IsHeldDown(const BattleUnit& u) { return u.Down || u.Paralysis > 0 || u.Condition3 > 0; }

int ItemArtOf(int unit, int slot) {
  const int c = UnitCharacter(unit);
  if (c == 0 || slot < 0 || slot >= kCharacterUsedItemSlots) return 0;
  return CharacterEquipmentSets[c].Slots[slot].Art;
}

// The art of the unit's command (the carried item's for an item), 0 for defend.
int CommandArtOf(int unit) {
  const BattleUnit& u = BattleUnits[unit];
  if (u.Command == kCommandArt) return u.ArtOrSlot;
  if (u.Command == kCommandItem) return ItemArtOf(unit, u.ArtOrSlot);
  return 0;
}

}  // namespace

// ---- the command menu

void ShowUnitNameGauges(int code) {
  // Code 98 shows every unit's gauges, 99 hides them all, 1..kLastBattleUnit shows one unit's and
  // 21..20+kLastBattleUnit hides one unit's (23 hides unit 3); any other code is ignored.
  int first = 1, last = kLastBattleUnit, show = 1;
  if (code == 99) {
    show = 0;
  } else if (code >= 1 && code <= kLastBattleUnit) {
    first = last = code;
  } else if (code >= 21 && code <= 20 + kLastBattleUnit) {
    first = last = code - 20;
    show = 0;
  } else if (code != 98) {
    return;
  }
  for (int unit = first; unit <= last; unit++) {
    if (Effect* body = BattleUnitBody(unit)) BodyShowGauges(*body) = show;
  }
}

int CanUseDivisionItem(int side) {
  // Refused once the side's item-used flag is 1, or while the side's leader unit is held down or
  // stunned.
  const int used = side == 0 ? BattleState.AttackerItemUsed : BattleState.DefenderItemUsed;
  if (used == 1) return 0;
  const BattleUnit& leader = BattleUnits[SideLeader(side)];
  return IsHeldDown(leader) || leader.Stun > 0 ? 0 : 1;
}

void RunBattleCommandMenu(int side) {
  static const char* const kButtons[6] = {"開始",     "行動設定", "一括設定",
                                          "アイテム", "説得",     "戦闘設定"};
  static const char* const kHelp[6] = {
      "戦闘を開始します。",     "行動設定を行います。",     "全味方の行動を一括で設定します。",
      "アイテムを使用します。", "敵を説得し味方にします。", "戦闘時の環境設定を行います。"};
  const int x = MenuX(side, 645, 5), helpX = MenuX(side, 800, 5);
  // Waits until every effect has wait class 1, then takes the camera back to zoom 100 and shows
  // all gauges before the menu opens.
  RunBattleFrames(-2);
  BattleState.FocusedUnit = 0;
  MoveBattleCamera(100, 0, 0, 0);
  ShowUnitNameGauges(98);
  MoveMouse(x + 25, 175);
  // The result is dropped: a click still pending from before the menu is read here and cannot pick
  // a button in the first frame.
  ReadMenuClick();
  // Persuasion is judged here and again after each persuasion menu, and it can only be switched
  // off, never back on, while this menu stays open.
  int persuasion = ScenarioState.QuestMode == 0 && CanPersuade(side) == 1;
  UpdateBattleRows();
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(side);
    const int greyed[6] = {0, 0, 0, !CanUseDivisionItem(side), !persuasion, 0};
    int hovered = -1;
    for (int b = 0; b < 6; b++) {
      if (DrawMenuButton(kButtons[b], x, 150 + 45 * b, 100, greyed[b])) hovered = b;
    }
    if (hovered >= 0) DrawHelpBox(kHelp[hovered], helpX, 430);
    if (BattleState.Kind == 0) DrawRoundBox(MenuX(side, 5, 645));
    EndFrame();
    const int click = ReadMenuClick();
    // Button 0 and a right click both start the battle: the left click adds sound 32 before sound
    // 4, and all gauges are hidden on the way out.
    if (click == 2 || (click == 1 && hovered == 0)) {
      if (click == 1) PlayMenuSound(32);
      PlayMenuSound(4);
      ShowUnitNameGauges(99);
      return;
    }
    if (click == 1 && hovered > 0) {
      PlayMenuSound(32);
      const PointerMark mark;
      switch (hovered) {
        case 1:
          RunActionSetupMenu(side);
          MoveBattleCamera(100, 0, 0, 0);
          break;
        case 2:
          RunBatchSettingsMenu(side);
          break;
        case 3:
          RunDivisionItemMenu(side);
          break;
        case 4:
          RunPersuasionMenu(side);
          persuasion = persuasion && CanPersuade(side) == 1;
          break;
        default:
          RunBattleSettingsMenu(side);
          break;
      }
      mark.Restore();
    }
    // The menu also ends, hiding the gauges, once BattleState.Result is above 0 after a submenu.
    if (BattleState.Result > 0) {
      ShowUnitNameGauges(99);
      return;
    }
  }
}

// Lists the side's six units from FirstUnit; a unit without a character draws no line but keeps
// its place, so line k is 20*k below 165.
void RunActionSetupMenu(int side) {
  const int x = MenuX(side, 645, 5), first = FirstUnit(side);
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(side);
    // Glow is cleared on all six units every frame and set again only on the hovered one, so the
    // glow follows the pointer.
    for (int unit = first; unit < first + 6; unit++) SetUnitGlow(unit, 0);
    DrawWindowFrame(x, 150, 140, 150, -1);
    int hovered = 0;
    for (int k = 0; k < 6; k++) {
      const int unit = first + k, c = UnitCharacter(unit);
      if (c == 0) continue;
      const int ly = 165 + 20 * k;
      // Units that are held down or whose SettingsLocked is 1 are greyed and cannot be hovered.
      const int greyed = IsHeldDown(BattleUnits[unit]) || CharacterProfiles[c].SettingsLocked == 1;
      DrawTextItem(x + 15, ly, CharacterNames[c].Text, greyed ? 1 : 0);
      if (!greyed && IsPointerIn(x + 15, ly, 120, 20)) hovered = unit;
    }
    DrawHelpBox("行動設定を行うキャラを選択して下さい。", MenuX(side, 800, 5), 305);
    if (hovered > 0) SetUnitGlow(hovered, 1);
    EndFrame();
    const int click = ReadMenuClick();
    if (click == 2) {
      PlayMenuSound(1);
      for (int unit = first; unit < first + 6; unit++) SetUnitGlow(unit, 0);
      return;
    }
    if (click == 1 && hovered > 0) {
      PlayMenuSound(32);
      const PointerMark mark;
      RunUnitCommandMenu(hovered);
      MoveBattleCamera(100, 0, 0, 0);
      mark.Restore();
    }
  }
}

// A unit whose OperationMode is above 0 gets the operation dialog first, and the five command
// buttons open only if the mode is set to 0 there. Art or item with a target, defend, or a mode
// set above 0 closes the menu, as does a right click, and once set the glow is cleared on each way
// out.
void RunUnitCommandMenu(int unit) {
  static const char* const kButtons[5] = {"アーツ", "目標変更", "防御", "アイテム", "操作変更"};
  static const char* const kHelp[5] = {"使用アーツを選択します。", "目標を選択します。",
                                       "防御しダメージを軽減します。", "アイテムを使用します。",
                                       "キャラの操作設定を行います。"};
  const int c = UnitCharacter(unit);
  if (c == 0) return;
  const int side = UnitMenuSide(unit);
  const int x = MenuX(side, 645, 5), helpX = MenuX(side, 800, 5);
  BattleUnit& u = BattleUnits[unit];
  SetUnitGlow(unit, 1);
  FocusCameraOnUnit(unit, 0, 0);
  MoveMouse(x + 25, 175);
  if (CharacterProfiles[c].OperationMode > 0) {
    RunOperationModeDialog(unit);
    if (CharacterProfiles[c].OperationMode > 0) {
      SetUnitGlow(unit, 0);
      return;
    }
  }
  while (BeginFrame(0, 5)) {
    DrawBattleMenuScene(side);
    SetUnitGlow(unit, 1);
    // Target change is greyed while defending or when the command's art has a Scope other than 0;
    // button 2 is greyed once ActionsTaken has reached ActionsPerRound.
    const int greyed[5] = {
        0, u.Command == kCommandDefend || ArtDefinitionOf(CommandArtOf(unit)).Scope != 0,
        u.ActionsTaken >= u.ActionsPerRound, 0, 0};
    int hovered = -1;
    for (int b = 0; b < 5; b++) {
      if (DrawMenuButton(kButtons[b], x, 150 + 45 * b, 90, greyed[b])) hovered = b;
    }
    if (hovered >= 0) DrawHelpBox(kHelp[hovered], helpX, 380);
    EndFrame();
    const int click = ReadMenuClick();
    if (click == 2) {
      PlayMenuSound(1);
      break;
    }
    if (click != 1 || hovered < 0) continue;
    PlayMenuSound(32);
    const PointerMark mark;
    bool done = false;
    switch (hovered) {
      case 0:
        // Art and item need both a pick and a target; a cancel at either step keeps the menu open
        // and brings the camera back onto the unit.
        if (RunArtSelectList(unit) && ChooseCommandTarget(unit)) {
          done = true;
        } else {
          FocusCameraOnUnit(unit, 0, 0);
        }
        break;
      case 1:
        // A cancelled target choice sets Target to 0 instead of keeping the old one.
        ChooseCommandTarget(unit);
        FocusCameraOnUnit(unit, 0, 0);
        break;
      case 2:
        u.Command = kCommandDefend;
        u.Target = 0;
        u.ArtOrSlot = 0;
        done = true;
        break;
      case 3:
        if (RunUnitItemList(unit) && ChooseCommandTarget(unit)) {
          done = true;
        } else {
          FocusCameraOnUnit(unit, 0, 0);
        }
        break;
      default:
        RunOperationModeDialog(unit);
        done = CharacterProfiles[c].OperationMode > 0;
        break;
    }
    if (done) break;
    mark.Restore();
  }
  SetUnitGlow(unit, 0);
}

int ChooseCommandTarget(int unit) {
  BattleUnit& u = BattleUnits[unit];
  // Only art and item commands take targets; any other command gets Target 0 and a return of 0.
  if (u.Command != kCommandArt && u.Command != kCommandItem) {
    u.Target = 0;
    return 0;
  }
  const int t = RunTargetSelect(unit, CommandArtOf(unit));
  if (t < 1) {
    u.Target = 0;
    return 0;
  }
  // A value of 100 from RunTargetSelect means the art's Scope is not 0 and needs no pick; it is
  // stored as Target 0 yet counted as chosen.
  u.Target = t == 100 ? 0 : t;
  return 1;
}

// Builds a mask by unit, 0 for a unit that may be picked and 1 for one that may not. Everything
// starts at 1, so empty units stay unselectable; art Side 0 allows only the other side and Side 1
// only the unit's own. Row 1 is barred for Reach 1, and for Reach 0 without a ranged weapon;
// downed units are barred unless OnDowned is set.
void MarkSelectableTargets(int unit, int art, int32_t (&flags)[kTargetFlags]) {
  for (int32_t& f : flags) f = 1;
  const ArtDefinition& a = ArtDefinitionOf(art);
  const int side = UnitSideOf(unit);
  const int weapon = UnitWeaponItem(unit);
  const int weaponType = ItemDefinitionOf(weapon).Type;
  // A weapon whose type is not 1, 2, 3, 4 or 7 counts as ranged; with no weapon (0) nothing does.
  const int rangedWeapon = weapon > 0 && weaponType != 1 && weaponType != 2 && weaponType != 3 &&
                           weaponType != 4 && weaponType != 7;
  for (int v = 1; v <= kLastBattleUnit; v++) {
    if (UnitCharacter(v) == 0) continue;
    const BattleUnit& t = BattleUnits[v];
    if (a.Side == 0 && UnitSideOf(v) == side) continue;
    if (a.Side == 1 && UnitSideOf(v) != side) continue;
    if (t.Row == 1 && (a.Reach == 1 || (a.Reach == 0 && !rangedWeapon))) continue;
    if (t.Down && a.OnDowned == 0) continue;
    flags[v] = 0;
  }
}

int RunTargetSelect(int unit, int art) {
  const ArtDefinition& a = ArtDefinitionOf(art);
  if (a.Scope != 0) {
    PlayMenuSound(4);
    return 100;
  }
  int32_t flags[kTargetFlags];
  MarkSelectableTargets(unit, art, flags);
  const int side = UnitMenuSide(unit);
  const int x = MenuX(side, 635, 5);
  const int mySide = UnitSideOf(unit);
  // The list filters units by side just as the mask does, so each line matches one unit; units
  // that cannot be picked are drawn greyed and never hovered.
  return RunUnitChoice(side, x, 2, [&] {
    SetUnitGlow(unit, 1);
    DrawWindowFrame(x, 150, 140, 150, -1);
    int hovered = 0, line = 0;
    for (int v = 1; v <= kLastBattleUnit; v++) {
      const int c = UnitCharacter(v);
      if (c == 0) continue;
      if (a.Side == 0 && UnitSideOf(v) == mySide) continue;
      if (a.Side == 1 && UnitSideOf(v) != mySide) continue;
      const int ly = 165 + 20 * line++;
      DrawTextItem(x + 15, ly, CharacterNames[c].Text, flags[v] ? 1 : 0);
      if (flags[v] == 0 && IsPointerIn(x + 15, ly, 120, 20)) hovered = v;
    }
    DrawHelpBox("目標を選択して下さい。", MenuX(side, 800, 5), 305);
    return hovered;
  });
}
