/*
 * Runs the field menu of a single division: its actions are occupying a base, entering an adjacent
 * own base, infiltrating a dungeon, using arts, recovering with Rp, handing over items and viewing
 * information. BuildDivisionActions decides which entries apply, and RunDivisionActionMenu draws
 * them, dispatches a click and rebuilds the flags after each action. Occupation runs from
 * OccupyBase through TakeBaseSpoils to either EvacuateCapturedBase, which picks a retreat with
 * FindRetreatBase, or AnnexCountry. When the losing country has no town or castle left, the
 * annexation path is taken instead. Field arts run from ChooseUserAndTarget to ChooseFieldArt and
 * then UseArtOutsideBattle, and Rp recovery ends in HealMember.
 */
#include "strategy/field_actions.h"

#include "battle/battle_ai.h"
#include "battle/division_battle.h"
#include "battle/field_arts.h"
#include "dungeon/encounters.h"
#include "frame/chronicle.h"
#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/notice.h"
#include "frame/ui/window.h"
#include "map/map_images.h"
#include "map/map_view.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "roster/panels.h"
#include "roster/pickers.h"
#include "roster/roster_rules.h"
#include "story/speech.h"
#include "strategy/end_of_round.h"
#include "strategy/screen_kit.h"

namespace {

// Offsets of the left, right, upper and lower neighbour cells, with kMapColumns as the row step.
const int kNeighbourSteps[4] = {-1, 1, -kMapColumns, kMapColumns};

// Indexed by DivisionAction, so the order must match the enum in the header.
const char* const kActionLabels[kDivisionActionCount] = {"占領", "収容",     "潜入", "アーツ",
                                                         "回復", "受け渡し", "情報"};
const char* const kActionHelps[kDivisionActionCount] = {
    "拠点を占領します。",
    "城、街に師団を収容します。",
    "迷宮に師団を進入させます。",
    "師団員のアーツを使用します。",
    "",  // composed with the Rp left
    "隣接する師団員とアイテムの受け渡しをする。",
    "師団の情報、アイテムの確認、使用を行います。",
};

constexpr int kArtsPerPage = 10;

// The top left of a member or art window near the pointer, with room for the
// art panel under it; the pointer moves into the window.
void PlaceMemberWindow(int* x, int* y) {
  *x = MousePosition[0] < 5 ? 5 : MousePosition[0];
  if (*x + 430 > 795) *x = 365;
  *y = MousePosition[1] < 5 ? 5 : MousePosition[1];
  if (*y + 325 > 539) *y = 214;
  MoveMouse(*x + 25, *y + 35);
}

void DrawFieldBackdrop() {
  DrawSceneBackground();
  DrawTurnStatusPanel(0);
  DrawMiniMap(-1, -1);
}

// Any cell outside the map folds to cell 0, so callers treat 0 as "no cell".
int MapCellOrZero(int cell) { return cell >= 0 && cell < kMapCellCount ? cell : 0; }

int RelationStatus(int a, int b) {
  // An id outside the relation table counts as status 0. CanOccupy and OccupyBase read that as no
  // blocking relation.
  if (a < 0 || a > kMaxCountryId || b < 0 || b > kMaxCountryId) return 0;
  return Relations[a][b].Status;
}

int IsPlayersTurn() {
  return IsCountryId(CurrentCountry) && CurrentCountry == ScenarioState.PlayerCountry;
}

int HasNeighbourOfSameCountry(int division) {
  const Division& d = Divisions[division];
  for (int step : kNeighbourSteps) {
    int cell = MapCellOrZero(d.Cell + step);
    int other = MapCells[cell].Division;
    // Requiring cell > 0 also rejects out-of-range neighbours, which MapCellOrZero folds to 0.
    if (cell > 0 && IsDivisionId(other) && other != division &&
        Divisions[other].Country == d.Country && Divisions[other].Status == kDivisionOnMap) {
      return 1;
    }
  }
  return 0;
}

// Takes the character out of its division: the division ends when he leads
// it, otherwise only his slot is emptied.
void LeaveDivision(int character) {
  CharacterState& s = CharacterStates[character];
  int division = s.Division;
  if (!IsDivisionId(division)) {
    s.Division = 0;
    s.DivisionSlot = 0;
    return;
  }
  // Slot 0 holds the leader, so removing him disbands the whole division.
  if (s.DivisionSlot == 0 && Divisions[division].Members[0] == character) {
    DisbandDivision(division);
    return;
  }
  if (IsMemberSlot(s.DivisionSlot) && Divisions[division].Members[s.DivisionSlot] == character) {
    Divisions[division].Members[s.DivisionSlot] = 0;
  }
  s.Division = 0;
  s.DivisionSlot = 0;
}

void AddPrestige(int country, int amount) {
  if (IsCountryId(country))
    Countries[country].Prestige =
        Clamp32(static_cast<int64_t>(Countries[country].Prestige) + amount);
}

// One member line of the user and target window: 1 when it can be chosen.
int CanChooseMember(int character, int art) {
  const CharacterState& s = CharacterStates[character];
  // With no art, any living member can be chosen.
  if (art == 0) return s.Hp > 0;
  const ArtDefinition& a = ArtDefinitions[art];
  // A downed member is offered only for arts whose OnDowned field is set. The art's AP and life
  // costs must also be affordable.
  if (s.Hp <= 0 && a.OnDowned == 0) return 0;
  int nature = CharacterProfiles[character].Nature;
  if (a.Kind == 3 && (nature == 2 || nature == 3)) return 0;
  if (s.Ap < a.ApCost) return 0;
  if (s.Life < a.LifeCost) return 0;
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- the menu

int BuildDivisionActions(int division, int (&flags)[kDivisionActionCount]) {
  // The information entry is always offered, even for an invalid division.
  for (int& f : flags) f = 0;
  flags[kActionInfo] = 1;
  if (!IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  // Acted == 2 marks a division that has finished its turn. Recovery further requires Acted == 0,
  // so it is only possible before moving.
  int done = d.Acted == 2;
  flags[kActionOccupy] = CanOccupy(division, d.Cell);
  flags[kActionEnterBase] = FindAdjacentOwnBase(division) > 0 && !done;
  flags[kActionInfiltrate] = CanEnterDungeon(division);
  flags[kActionArts] = !done && d.ArtUsed == 0;
  flags[kActionRecover] = d.Acted == 0 && d.Rp > 0;
  flags[kActionHandOver] = !done && HasNeighbourOfSameCountry(division);
  // Only the first six entries count, so a division that can do nothing except view information
  // returns 0.
  for (int a = 0; a < kActionInfo; a++) {
    if (flags[a]) return 1;
  }
  return 0;
}

void RunDivisionActionMenu(int division, int flag) {
  if (!IsDivisionId(division)) return;
  Division& d = Divisions[division];
  CenterMapOnCell(MapCellOrZero(d.Cell));
  // Divisions that are not the player's skip straight to the command menu.
  if (d.Country != ScenarioState.PlayerCountry) {
    RunDivisionCommandMenu(division);
    return;
  }
  int flags[kDivisionActionCount];
  if (!BuildDivisionActions(division, flags)) {
    // With nothing to do, the command menu opens only before moving (flag 0). After moving, the
    // menu simply closes.
    if (flag == 0) RunDivisionCommandMenu(division);
    return;
  }
  int px = MousePosition[0], py = MousePosition[1];
  // The 100-wide action column is kept on screen. The member list goes to the opposite half of the
  // screen from the pointer.
  int x = px - 20 < 5 ? 5 : px - 20;
  if (x + 100 > 795) x = 695;
  int y = py - 25 < 5 ? 5 : py - 25;
  if (y + 225 > 539) y = 314;
  int listX = px > 400 ? 5 : 420;
  int listY = py > 300 ? 5 : 234;
  MoveMouse(x + 20, y + 25);
  while (BeginFrame(0, 5)) {
    DrawSceneBackground();
    DrawTurnStatusPanel(0);
    DrawMiniMap(-1, -1);
    DrawDivisionMemberList(division, listX, listY, 0);
    int hovered = -1, row = 0;
    for (int a = 0; a < kDivisionActionCount; a++) {
      if (!flags[a]) continue;
      if (DrawLabelBox(kActionLabels[a], x, y + 45 * row, 100, 0)) hovered = a;
      row++;
    }
    // The recovery help is composed each frame so it shows the current Rp.
    if (hovered == kActionRecover) {
      char help[kJoinWorkSmall];
      JoinTextNumberMedium(help, "Rpを消費して師団員を回復します。（残り", d.Rp);
      JoinTextSmall(help, help, "）");
      DrawHelpBox(help, x, y + 45 * row);
    } else if (hovered >= 0) {
      DrawHelpBox(kActionHelps[hovered], x, y + 45 * row);
    }
    EndFrame();
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      return;
    }
    if (!WasMouseClicked(0, kClickOnce) || hovered < 0) continue;
    PlayUiSound(kSoundDecide);
    // The pointer position is saved so it can be put back after a sub-screen, unless the
    // MouseMoveOff setting is 1.
    int backX = MousePosition[0], backY = MousePosition[1];
    int close = 0;
    switch (hovered) {
      case kActionOccupy:
        if (AskYesNo("この拠点を占領しますか？")) {
          OccupyBase(division, d.Cell);
          close = 1;
        }
        break;
      case kActionEnterBase:
        if (AskYesNo("師団を収納しますか？")) {
          EnterAdjacentBase(division, 0);
          close = 1;
        }
        break;
      case kActionInfiltrate:
        if (AskYesNo("師団をこの迷宮に潜入させますか？")) {
          StartDivisionInfiltration(division);
          close = 1;
        }
        break;
      case kActionArts:
        UseArtsOnField(division);
        break;
      case kActionRecover:
        RecoverWithRp(division);
        break;
      case kActionHandOver:
        ChooseHandOverPartner(division);
        break;
      default:
        RunDivisionCommandMenu(division);
        break;
    }
    if (Settings.MouseMoveOff != 1) MoveMouse(backX, backY);
    // The flags are rebuilt after every action. The menu closes when nothing is left to do, the
    // division left the map, or the game is quitting.
    if (close || QuitFlag == 1 || d.Status != kDivisionOnMap ||
        !BuildDivisionActions(division, flags))
      return;
  }
}

// ---------------------------------------------------------------- bases and dungeons

int FindAdjacentOwnBase(int division) {
  if (!IsDivisionId(division)) return 0;
  const Division& d = Divisions[division];
  if (d.Country <= 0) return 0;
  // The division's own cell and its eight neighbours, using 125 as the row step. The first match
  // in this order wins.
  static const int kAround[9] = {0, -1, 1, -125, 125, -126, -124, 124, 126};
  for (int step : kAround) {
    int cell = d.Cell + step;
    if (cell < 0 || cell > kMapCellCount) cell = 0;
    int base = MapCells[cell].Base;
    if (!IsBaseId(base) || Bases[base].Owner != d.Country) continue;
    int terrain = MapCells[cell].Terrain;
    // Only terrain 8 or 10 count, the town and castle terrains.
    if (terrain == 8 || terrain == 10) return cell;
  }
  return 0;
}

void EnterAdjacentBase(int division, int flag) {
  if (!IsDivisionId(division)) return;
  Division& d = Divisions[division];
  int cell = 0, home = 0;
  // With flag 1 the target is the home base's cell, even if it is far away. With flag 0 it is the
  // adjacent own base, and a missing base gives cell 0.
  if (flag == 1) {
    home = IsBaseId(d.HomeBase) ? d.HomeBase : 0;
    cell = home > 0 ? Bases[home].Cell : 0;
  } else {
    cell = FindAdjacentOwnBase(division);
    home = MapCells[cell].Base;
  }
  if (MapCellOrZero(cell) == 0 || !IsBaseId(home)) return;
  int old = MapCellOrZero(d.Cell);
  // The division's map mark is cleared only if it still points at this division.
  if (old > 0 && MapCells[old].Division == division) MapCells[old].Division = 0;
  d.Status = kDivisionInBase;
  d.Acted = 2;
  d.SortieKind = 0;
  d.Cell = cell;
  d.HomeBase = home;
  if (IsCountryId(d.Country)) {
    // The gold the division carries goes into the country fund and is reset to 0.
    Countries[d.Country].Fund = Clamp32(static_cast<int64_t>(Countries[d.Country].Fund) + d.Gold);
  }
  d.Gold = 0;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    int m = d.Members[slot];
    if (!IsCharacterId(m)) continue;
    CharacterState& s = CharacterStates[m];
    s.Status = 1;
    s.Cell = cell;
    s.Base = home;
  }
  // The last member slot is emptied on entry. For a country other than the player's, a temporary
  // character there is deleted.
  int guest = d.Members[kDivisionMembers - 1];
  if (IsCharacterId(guest)) {
    d.Members[kDivisionMembers - 1] = 0;
    CharacterStates[guest].Division = 0;
    CharacterStates[guest].DivisionSlot = 0;
    if (d.Country != ScenarioState.PlayerCountry && CharacterStates[guest].Temporary > 0)
      DeleteCharacter(guest);
  }
  // Counts change when a division is stored, so the country totals are rebuilt.
  RecountCountryResources(0);
}

int CanOccupy(int division, int cell) {
  if (!IsDivisionId(division)) return 0;
  cell = MapCellOrZero(cell);
  const MapCell& c = MapCells[cell];
  // Only a town or castle can be occupied, and only by a division that has not acted yet.
  if (cell == 0 || (c.Terrain != 8 && c.Terrain != 10) || !IsBaseId(c.Base)) return 0;
  const Division& d = Divisions[division];
  if (d.Acted != 0) return 0;
  int owner = Bases[c.Base].Owner;
  if (owner < 0 || owner > kMaxCountryId) return 0;
  // A country cannot take its own base or a base of a country whose relation status with it is
  // above 0. A dormant owner also blocks occupation.
  if (owner == d.Country || RelationStatus(d.Country, owner) > 0) return 0;
  if (Countries[owner].Dormant != 0) return 0;
  // The monster country cannot take bases that are already unowned (owner 0).
  if (d.Country == kMonsterCountry && owner == 0) return 0;
  return 1;
}

int CanEnterDungeon(int division) {
  if (!IsDivisionId(division)) return 0;
  int cell = MapCellOrZero(Divisions[division].Cell);
  if (cell == 0 || MapCells[cell].Terrain != 15 || !IsBaseId(MapCells[cell].Base)) return 0;
  // The cell must be a dungeon entrance (terrain 15) whose dungeon is open in the scenario.
  return IsDungeonOpenInScenario(Bases[MapCells[cell].Base].DungeonId);
}

// ---------------------------------------------------------------- occupation

void OccupyBase(int division, int cell) {
  if (!IsDivisionId(division)) return;
  cell = MapCellOrZero(cell);
  int base = MapCells[cell].Base;
  if (cell == 0 || !IsBaseId(base)) return;
  Division& d = Divisions[division];
  int taker = d.Country;
  int loser = Bases[base].Owner;
  if (!IsCountryId(taker) || loser < 0 || loser > kMaxCountryId) return;
  if (taker == loser || RelationStatus(taker, loser) > 0) return;
  // An unowned base has no loser: country row 0 is never written.
  int hasLoser = IsCountryId(loser);
  int terrain = MapCells[cell].Terrain;
  int player = ScenarioState.PlayerCountry;

  // The chronicle entry and the messages concern the player only: one when he takes a base,
  // another when he loses one.
  if (taker == player) AppendChronicleEntry(1, base);
  if (taker == player) {
    char text[kJoinWorkMedium];
    JoinTextMedium(text, BaseNames[base].Text, "を占領しました。");
    PlayUiSound(10);
    ShowAideMessage(text, 1);
  } else if (hasLoser && loser == player) {
    char text[kJoinWorkMedium];
    JoinTextMedium(text, BaseNames[base].Text, "が奪われました！");
    PlayUiSound(15);
    ShowAideMessage(text, 1);
  }

  // The loser's town or castle count is lowered here, before the ownership changes.
  if (hasLoser) {
    if (terrain == 8) Countries[loser].TownCount--;
    if (terrain == 10) Countries[loser].CastleCount--;
  }
  d.Acted = 2;

  // A base taken by the monster country becomes unowned and brings no spoils. The loser loses 200
  // prestige for a castle and 150 for a town.
  if (taker == kMonsterCountry) {
    Bases[base].Owner = 0;
    if (hasLoser) AddPrestige(loser, terrain == 10 ? -200 : -150);
  } else {
    // Spoils are taken while Bases[base].Owner still names the loser, since TakeBaseSpoils reads
    // the owner.
    TakeBaseSpoils(division, base);
    Bases[base].Owner = taker;
    Bases[base].Delegation = IsBaseId(d.HomeBase) ? Bases[d.HomeBase].Delegation : 0;
    if (hasLoser) {
      Relation& r = Relations[taker][loser];
      // Friendship drops by 5 and is then capped at 30. For example, 50 becomes 30, and 20 becomes
      // 15.
      r.Friendship -= 5;
      if (r.Friendship > 30) r.Friendship = 30;
      SyncCountryRelation(taker, loser);
    }
  }

  if (hasLoser) {
    int holds = 0;
    // The scan stops at the first town or castle the loser still holds. If there is one, its
    // people evacuate; if not, the country is annexed as conquered.
    for (int b = 1; b <= kMaxBaseId && !holds; b++) {
      if (Bases[b].Owner != loser || !IsMapCell(Bases[b].Cell) || Bases[b].Cell <= 0) continue;
      int t = MapCells[Bases[b].Cell].Terrain;
      holds = t == 8 || t == 10;
    }
    if (holds) {
      EvacuateCapturedBase(taker, loser, base);
    } else {
      AnnexCountry(taker, loser, kAnnexConquered);
    }
  }
  // Character relocation is skipped when the monster country is the taker.
  if (taker != kMonsterCountry) RelocateAllCharacters();
  RecountCountryResources(0);
  BuildMapImages();
}

void TakeBaseSpoils(int division, int base) {
  if (!IsDivisionId(division) || !IsBaseId(base)) return;
  const Division& d = Divisions[division];
  int taker = d.Country;
  int loser = Bases[base].Owner;
  int terrain = MapCells[MapCellOrZero(Bases[base].Cell)].Terrain;
  int64_t karma = 0;
  int living = 0;
  for (int m : d.Members) {
    if (!IsCharacterId(m) || CharacterStates[m].Hp <= 0) continue;
    karma += CharacterProfiles[m].Karma;
    living++;
  }
  // The average karma covers only living members, and a division with none averages 0.
  int average = living > 0 ? Clamp32(karma / living) : 0;
  // At an average of 75 or more the base is looted. For example, an average of 80 gives percent
  // 240 plus RollRandom(5), and the loot is Wealth times percent divided by 100. It also costs 25
  // infamy and 40 prestige.
  if (average >= 75) {
    int percent = Clamp32(8LL * average - 400 + RollRandom(5));
    int loot = Clamp32(static_cast<int64_t>(Bases[base].Wealth) * percent / 100);
    if (IsCountryId(taker))
      Countries[taker].Fund = Clamp32(static_cast<int64_t>(Countries[taker].Fund) + loot);
    int acting = IsCountryId(CurrentCountry) ? CurrentCountry : taker;
    if (IsCountryId(acting))
      Countries[acting].Infamy = Clamp32(static_cast<int64_t>(Countries[acting].Infamy) + 25);
    AddPrestige(taker, -(average / 2));
    if (taker == ScenarioState.PlayerCountry) {
      int leader = IsCharacterId(d.Members[0]) ? d.Members[0] : 0;
      char text[kJoinWorkMedium];
      JoinTextMedium(text, CharacterNames[leader].Text, "師団が金");
      JoinTextNumberMedium(text, text, loot);
      JoinTextMedium(text, text, "を略奪しました！");
      PlayUiSound(33);
      ShowAideMessage(text, 1);
    }
  } else {
    // Below 75 the taker gains prestige. For example, an average of 50 gains (75-50)*200/100 = 50
    // for a town, or 25*150/100 = 37 for a castle.
    AddPrestige(taker, (75 - average) * (terrain == 8 ? 200 : 150) / 100);
  }
  if (IsCountryId(taker)) ClampCountryValues(taker);
  if (IsCountryId(loser)) {
    // The previous owner loses 50 prestige for a town and 100 otherwise.
    AddPrestige(loser, terrain == 8 ? -50 : -100);
    ClampCountryValues(loser);
  }
}

int FindRetreatBase(int country, int base, int kind) {
  if (!IsCountryId(country)) return 0;
  // The distance is measured from the lost base's cell. An invalid base measures from cell 0.
  int from = IsBaseId(base) ? Bases[base].Cell : 0;
  int best = 0, bestDistance = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    const Base& v = Bases[b];
    if (b == base || v.Owner != country || v.Cell <= 0 || v.Cell >= kMapCellCount) continue;
    int terrain = MapCells[v.Cell].Terrain;
    if (kind == 1 && terrain != 10) continue;
    if (kind == 2 && terrain != 8) continue;
    int distance = GetCellDistance(from, v.Cell);
    // The nearest base wins, and ties keep the lower id.
    if (best == 0 || distance < bestDistance) {
      best = b;
      bestDistance = distance;
    }
  }
  return best;
}

void EvacuateCapturedBase(int taker, int loser, int base) {
  if (!IsCountryId(loser) || !IsBaseId(base)) return;
  int retreat = FindRetreatBase(loser, base, 0);
  if (retreat == 0) retreat = FindRetreatBase(loser, base, 1);
  // Field divisions homed at the lost base are rehomed to the retreat base. Divisions that are
  // stored, or whose status is 0 or less, are left alone.
  for (int d = 1; d <= kMaxDivisionId; d++) {
    Division& v = Divisions[d];
    if (v.Country == loser && v.HomeBase == base && v.Status != kDivisionInBase && v.Status > 0 &&
        retreat > 0)
      v.HomeBase = retreat;
  }
  // Only characters of the loser at the base with status 1 or 4 are handled.
  for (int id = 1; id <= kMaxCharacterId; id++) {
    CharacterState& s = CharacterStates[id];
    if (s.Country != loser || (s.Status != 1 && s.Status != 4) || s.Base != base) continue;
    const CharacterProfile& p = CharacterProfiles[id];
    // Common characters (Kind 3) of nature 0 change sides along with their division.
    if (p.Nature == 0 && p.Kind == 3) {
      if (IsDivisionId(s.Division)) Divisions[s.Division].Country = taker;
      s.Country = taker;
    } else if (p.Nature == 0) {
      LeaveDivision(id);
      // With nowhere to flee to he stays; the relocation after the taking
      // finds him a place.
      if (retreat == 0) continue;
      s.Cell = Bases[retreat].Cell;
      s.Base = retreat;
      s.Status = 4;
      s.RecuperationTurns = 5;
    } else {
      LeaveDivision(id);
      DeleteCharacter(id);
    }
  }
}

// ---------------------------------------------------------------- arts and recovery

void UseArtsOnField(int division) {
  if (!IsDivisionId(division)) return;
  // The outer loop chooses a user, and the inner loop an art for that user. Cancelling the art
  // returns to the user choice, and cancelling the user leaves.
  for (;;) {
    int user = ChooseUserAndTarget(division, 0, 0);
    if (user < 0) return;
    for (;;) {
      int art = ChooseFieldArt(division, user);
      // An art id of 0 or less, or one at kArtRows - 2 or above, ends the art choice.
      if (art <= 0 || art >= kArtRows - 2) break;
      if (art == 193 && AskYesNo("迷宮から脱出しますか？") != 1) continue;
      if (art == 212 && AskYesNo("拠点に帰還しますか？") != 1) continue;
      const ArtDefinition& a = ArtDefinitions[art];
      // Kind 4 arts need a free member slot and room for a new character. Failing either keeps the
      // user and asks for another art.
      if (a.Kind == 4) {
        int room = SummonRoomOf(division);
        if (room == kSummonNoSlot) {
          PlayUiSound(8);
          ShowNotice("師団に空きがありません。");
          continue;
        }
        if (room == kSummonNoCharacter) {
          PlayUiSound(0);
          ShowNotice("これ以上キャラを増やすことはできません。");
          continue;
        }
      }
      int target = 0;
      // Scope 0 asks for a target member. Scope 5 targets the user, and any other scope passes
      // target 0.
      if (a.Scope == 0) {
        target = ChooseUserAndTarget(division, art, 1);
        if (target < 0) continue;
      } else if (a.Scope == 5) {
        target = user;
      }
      // One art use ends the whole action.
      UseArtOutsideBattle(division, user, art, division, target, -1);
      return;
    }
  }
}

int ChooseFieldArt(int division, int slot) {
  if (!IsDivisionId(division) || !IsMemberSlot(slot)) return 0;
  int user = Divisions[division].Members[slot];
  if (!IsCharacterId(user)) return 0;
  static UsableArtsList list;
  int count = ListUsableArts(0, user, list, kArtsOnMap, 0);
  // page[0] is the current page and page[1] the last page index. For example, 23 arts give a last
  // index of 2, so there are three pages of 10.
  int32_t page[2] = {0, count > 0 ? (count - 1) / kArtsPerPage : 0};
  int x = 0, y = 0;
  PlaceMemberWindow(&x, &y);
  while (BeginFrame(0, 5)) {
    const CharacterState& s = CharacterStates[user];
    DrawFieldBackdrop();
    DrawWindowFrame(x, y, 225, 220, -1);
    DrawTextItem(x + 15, y + 12, "AP", -1);
    char value[kJoinWork];
    JoinTextNumber(value, "", s.Ap);
    JoinText(value, value, "/");
    JoinTextNumber(value, value, s.MaxAp);
    DrawTextItem(x + 45, y + 12, value, -1);
    DrawTextItem(x + 170, y + 12, "Cons", -1);
    int hovered = 0;
    for (int row = 0; row < kArtsPerPage; row++) {
      int i = page[0] * kArtsPerPage + row;
      if (i >= count) break;
      const UsableArtEntry& e = list[i];
      int ly = y + 35 + 16 * row;
      int usable = e.State == kArtUsable;
      // Only usable arts can be hovered, and so chosen. Greyed arts are listed but ignore the
      // pointer.
      if (DrawTextItem(x + 15, ly, ArtNames[e.Art].Text, usable ? 0 : 1) && usable) hovered = e.Art;
      int gb = s.Ap < e.ApCost ? 64 : 255;  // red when he cannot pay it
      DrawColoredNumber(x + 180, ly, e.ApCost, 255, gb, gb, NormalFont);
    }
    int control = DrawPageControls(x + 15, y + 196, x + 150, y + 196, page[1]);
    JoinTextNumber(value, "-", page[0] + 1);
    JoinText(value, value, "-");
    DrawTextItem(x + 100, y + 196, value, -1);
    DrawArtPanel(hovered, x, y + 225);
    EndFrame();
    // A negative click cancels and returns 0. A positive click returns the hovered art, which is 0
    // if the click did not land on a usable row.
    int click = ReadListClick(page, hovered != 0, control);
    if (click < 0) return 0;
    if (click > 0) return hovered;
  }
  return 0;
}

int ChooseUserAndTarget(int division, int art, int flag) {
  if (!IsDivisionId(division)) return -1;
  // An art id out of range falls back to 0, meaning any living member.
  if (art < 0 || art >= kArtRows - 2) art = 0;
  const Division& d = Divisions[division];
  int backX = MousePosition[0], backY = MousePosition[1];
  int x = 0, y = 0;
  PlaceMemberWindow(&x, &y);
  const char* help =
      flag == 0 ? "使用させるキャラを選択してください。" : "対象を選択してください。";
  while (BeginFrame(0, 5)) {
    DrawFieldBackdrop();
    DrawWindowFrame(x, y, 320, 165, -1);
    DrawTextItem(x + 170, y + 12, "Hp", -1);
    DrawTextItem(x + 250, y + 12, "Ap", -1);
    int hovered = -1;
    for (int slot = 0; slot < kDivisionMembers; slot++) {
      int m = d.Members[slot];
      if (!IsCharacterId(m)) continue;
      const CharacterState& s = CharacterStates[m];
      int choosable = CanChooseMember(m, art);
      // Rows keep their slot position, so empty slots leave gaps.
      int ly = y + 32 + 20 * slot;
      if (DrawTextItem(x + 15, ly, CharacterNames[m].Text, choosable ? 0 : 1) && choosable)
        hovered = slot;
      char value[kJoinWork];
      JoinTextNumber(value, "", s.Hp);
      JoinText(value, value, "/");
      JoinTextNumber(value, value, s.MaxHp);
      DrawTextItem(x + 150, ly, value, -1);
      JoinTextNumber(value, "", s.Ap);
      JoinText(value, value, "/");
      JoinTextNumber(value, value, s.MaxAp);
      DrawTextItem(x + 235, ly, value, -1);
    }
    DrawHelpBox(help, x, y + 170);
    // The art panel is not shown for no art or for arts 163 and 164.
    if (art != 0 && art != 163 && art != 164) DrawArtPanel(art, x, y + 225);
    EndFrame();
    if (WasMouseClicked(0, kClickOnce) && hovered >= 0) {
      PlayUiSound(kSoundDecide);
      return hovered;
    }
    if (WasMouseClicked(1, kClickOnce)) {
      PlayUiSound(kSoundCancel);
      // Only a cancel puts the pointer back where it was.
      MoveMouse(backX, backY);
      return -1;
    }
  }
  return -1;
}

void RecoverWithRp(int division) {
  int slot = ChooseUserAndTarget(division, 164, 1);
  if (slot >= 0) HealMember(division, slot);
}

void HealMember(int division, int slot) {
  if (!IsDivisionId(division) || !IsMemberSlot(slot)) return;
  Division& d = Divisions[division];
  int m = d.Members[slot];
  if (!IsCharacterId(m)) return;
  if (IsOwnActiveDivision(division)) PlayUiSound(5);
  int nature = CharacterProfiles[m].Nature;
  // On the player's turn, members of nature 2 or 3 get no effect. The Rp is then not spent.
  if (IsPlayersTurn() && (nature == 2 || nature == 3)) {
    ShowNotice("効果が無かった。");
    return;
  }
  CharacterState& s = CharacterStates[m];
  int skilled = CountCharacterSkill(m, 79) > 0;
  // Example: MaxHp 200 with skill 79 restores 120 Hp. MaxAp 50 restores 15 Ap on the field, or 20
  // in a dungeon, plus 5 more with the skill.
  int hpPercent = skilled ? 60 : 50;
  int apPercent = d.Status == kDivisionInDungeon ? 40 : 30;
  s.Hp = Clamp32(static_cast<int64_t>(s.Hp) + static_cast<int64_t>(s.MaxHp) * hpPercent / 100);
  s.Ap = Clamp32(static_cast<int64_t>(s.Ap) + static_cast<int64_t>(s.MaxAp) * apPercent / 100 +
                 (skilled ? 5 : 0));
  ClampCharacterStats(m);
  // One Rp is spent per heal, after the stats are clamped.
  d.Rp--;
}
