/*
 * Runs one battle between two divisions, from set-up through to the world's update afterwards.
 * RunBattle checks the pair, clears BattleState and the unit records, and fills the units from the
 * divisions' member slots through SetUpFighter. It then builds the battle tables and, unless the
 * battle is automatic, drives the drawn set-up and entrance around them. After RunBattleRounds,
 * FinishBattle awards the victory, applies results and loot, dissolves wiped-out divisions and
 * takes lives, and a persuaded leader's division changes country. The touched characters are
 * recalculated last, and BattleOpponent links the two divisions only while the fight lasts.
 */
#include "battle/battle_flow.h"

#include <algorithm>
#include <cstring>

#include "battle/art_rules.h"
#include "battle/battle_drawn.h"
#include "battle/battle_log.h"
#include "battle/battle_rules.h"
#include "battle/battle_tables.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "model/battle_records.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "roster/roster_rules.h"
#include "story/story_events.h"

namespace {

// The battle's division a unit 1..12 belongs to, and its member slot there.
int UnitDivision(int unit, int* slot) {
  // Units below kFirstDefenderUnit belong to the attacker, with unit 1 as slot 0; the rest count
  // from kFirstDefenderUnit as the defender's slot 0.
  const bool attacker = unit < kFirstDefenderUnit;
  *slot = attacker ? unit - 1 : unit - kFirstDefenderUnit;
  return attacker ? BattleState.AttackerDivision : BattleState.DefenderDivision;
}

}  // namespace

int UnitMemberOfDivisions(int unit) {
  if (!IsBattleUnit(unit)) return 0;
  int slot = 0;
  const int division = UnitDivision(unit, &slot);
  // A bad division id in BattleState gives 0 before any member is read.
  if (!IsDivisionId(division)) return 0;
  const int c = Divisions[division].Members[slot];
  return IsCharacterId(c) ? c : 0;
}

namespace {

// Indices into ScenarioState.PlayStatistics, which are bumped only for the player's country.
constexpr int kStatisticWarWins = 0;
constexpr int kStatisticWarDefeats = 1;
constexpr int kStatisticExplorationWins = 2;
constexpr int kStatisticExplorationDefeats = 3;
constexpr int kStatisticUniqueBattles = 8;
constexpr int kStatisticCommonBattles = 9;

int IsPlayerCountry(int country) {
  return IsCountryId(country) && country == ScenarioState.PlayerCountry;
}

// True when a country other than the player's leads this division through its own sovereign; for a
// field battle RunBattle then uses music context 4.
int LeadsAsForeignSovereign(int division) {
  const Division& d = Divisions[division];
  return IsCountryId(d.Country) && !IsPlayerCountry(d.Country) && d.Members[0] > 0 &&
         Countries[d.Country].Sovereign == d.Members[0];
}

int IsFightingDivision(int division) {
  return IsDivisionId(division) && IsCharacterId(Divisions[division].Members[0]);
}

// Operation mode rules of a manual character at set-up; rewrites the record.
void SetBattleOperationMode(int unit) {
  const BattleUnit& u = BattleUnits[unit];
  CharacterProfile& p = CharacterProfiles[u.Character];
  // A mode that is already set is kept, and only a 0 is decided here.
  if (p.OperationMode != 0) return;
  int side = UnitSideOf(unit);
  // PlayerSide 2 means the player takes no side, so every fighter gets mode 2; a fighter on the
  // side opposite the player gets mode 1.
  if (BattleState.PlayerSide == 2) {
    p.OperationMode = 2;
  } else if ((BattleState.PlayerSide == 0 && side == 1) ||
             (BattleState.PlayerSide == 1 && side == 0)) {
    p.OperationMode = 1;
  }
  // Only the player's own fighters reach this point. They keep mode 0 unless the division is not
  // the player's own active one (item use is then switched off too), the battle is automatic, or a
  // non-leader fights while members are not all manual and the leader is not the country's
  // sovereign.
  if (p.OperationMode != 0) return;
  const Division& d = Divisions[u.Division];
  if (!IsOwnActiveDivision(u.Division)) {
    p.OperationMode = 1;
    p.ItemUse = 0;
  } else if (BattleState.Auto == 1) {
    p.OperationMode = 1;
  } else if (u.MemberSlot != 0 && ScenarioState.AllMembersManual != 1 &&
             !(IsCountryId(d.Country) && Countries[d.Country].Sovereign == d.Members[0])) {
    p.OperationMode = 1;
  }
}

void SetUpFighter(int unit) {
  int slot = 0;
  const int division = UnitDivision(unit, &slot);
  Division& d = Divisions[division];
  // FieldRounds is reset for every unit, empty or not, so each division starts at 0 even when no
  // members are set up.
  d.FieldRounds = 0;
  int c = UnitMemberOfDivisions(unit);
  // An empty slot leaves its unit record as RunBattle cleared it.
  if (c == 0) return;
  BattleUnit& u = BattleUnits[unit];
  u.Character = c;
  u.Division = division;
  u.MemberSlot = slot;
  CharacterState& s = CharacterStates[c];
  CharacterProfile& p = CharacterProfiles[c];
  if (IsPlayerCountry(s.Country)) {
    // Kind 3 counts as a common battle and any other kind as unique.
    ScenarioState.PlayStatistics[p.Kind == 3 ? kStatisticCommonBattles : kStatisticUniqueBattles]++;
  }
  p.Battles++;
  SetBattleOperationMode(unit);
  // Positions 4..6 make the back row 1, and any lower position makes row 0; position 5 gives row
  // 1.
  u.Row = s.Position > 3 ? 1 : 0;
  u.StartRow = u.Row;
  u.StartHp = s.Hp;
  u.ActionsPerRound = 1;
  // A fighter gets one action a round, two with skill 56, and three with that skill at level 22 or
  // above.
  if (CountCharacterSkill(c, 56) > 0) u.ActionsPerRound = s.Level >= 22 ? 3 : 2;
  SetWeaponAttackCommand(unit, 0);
  ValidateCommand(unit);
  u.Side = UnitSideOf(unit);
  // A fighter entering with under 1 HP starts down, and ApplyLifeLoss later passes over it because
  // its StartHp is not above 0.
  u.Down = s.Hp < 1 ? 1 : 0;
}

void CountBattleRecord(int division, int won) {
  const Division& d = Divisions[division];
  for (int m : d.Members) {
    if (!IsCharacterId(m)) continue;
    if (won) {
      CharacterProfiles[m].BattlesWon++;
    } else {
      CharacterProfiles[m].BattlesLost++;
    }
  }
}

// The characters a battle can change: the members of both divisions as it
// begins (a leader's fall disbands his division) and as it ends.
struct BattleCharacters {
  // Holds four Add calls, one per division at the start and one per division at the end; a fifth
  // call would run past the array.
  int Ids[4 * kDivisionMembers];
  int Count = 0;
  void Add(int division) {
    for (int m : Divisions[division].Members) {
      if (IsCharacterId(m)) Ids[Count++] = m;
    }
  }
};

// Everyone was recalculated as the battle began and the battle touches no one
// but its divisions' members, so recalculating these, in id order, leaves
// every character as recalculating all of them would.
void RecalculateBattleCharacters(BattleCharacters& chars, int attacker, int defender) {
  chars.Add(attacker);
  chars.Add(defender);
  // Sorting followed by std::unique drops members seen both at the start and at the end, so each
  // one is recalculated once.
  std::sort(chars.Ids, chars.Ids + chars.Count);
  int* end = std::unique(chars.Ids, chars.Ids + chars.Count);
  for (int* id = chars.Ids; id != end; ++id) {
    // Characters whose status is not above 0 are skipped.
    if (CharacterStates[*id].Status > 0) RecalculateCharacter(*id, 0);
  }
}

}  // namespace

int RunBattle(int attacker, int defender, int kind, int autoBattle, int surprise,
              int musicContext) {
  // A battle needs two different divisions, each with a character in leader slot 0.
  if (!IsFightingDivision(attacker) || !IsFightingDivision(defender) || attacker == defender)
    return 0;
  if (kind == 0 && (LeadsAsForeignSovereign(attacker) || LeadsAsForeignSovereign(defender))) {
    musicContext = 4;
  }
  RunBattleStartDialogue(attacker, defender);
  RecalculateAllCharacters(0);
  BattleCharacters fighters;
  fighters.Add(attacker);
  fighters.Add(defender);

  // Only the first kBattleStateClearedWords 4-byte words of BattleState are zeroed, and only
  // kBattleUnitClearedWords of each unit record 0..20; fields beyond them keep their values across
  // battles.
  std::memset(&BattleState, 0, kBattleStateClearedWords * 4);
  for (int i = 0; i <= 20; i++) std::memset(&BattleUnits[i], 0, kBattleUnitClearedWords * 4);
  Divisions[attacker].BattleOpponent = defender;
  Divisions[defender].BattleOpponent = attacker;

  int a = Divisions[attacker].Country, b = Divisions[defender].Country;
  // Friendship between two countries 1..198 drops by one and is capped at 30, so 50 becomes 30 and
  // 20 becomes 19. Only a's view is written here, followed by SyncCountryRelation.
  if (a >= 1 && a <= 198 && b >= 1 && b <= 198) {
    int f = Relations[a][b].Friendship - 1;
    Relations[a][b].Friendship = f > 30 ? 30 : f;
    SyncCountryRelation(a, b);
  }

  BattleState.Kind = kind;
  BattleState.AttackerDivision = attacker;
  BattleState.DefenderDivision = defender;
  BattleState.Auto = autoBattle;
  BattleState.ZoomPercent = 100;
  BattleState.SavedBackgroundMode = BackgroundMode;
  BattleState.Surprise = surprise;
  int player = ScenarioState.PlayerCountry;
  // PlayerSide is 0 when the country now acting is the player's, 1 when the defender's country is
  // the player's, and otherwise 2.
  if (CurrentCountry == player) {
    BattleState.PlayerSide = 0;
  } else if (IsCountryId(player) && b == player) {
    BattleState.PlayerSide = 1;
  } else {
    BattleState.PlayerSide = 2;
  }
  // Battles in which the player takes no side are not counted.
  if (BattleState.PlayerSide != 2) SystemRecord.TotalBattles++;
  if (kind == 0) Divisions[attacker].Acted = 2;

  // The drawn order matters: the screen set-up comes before any fighter is filled, each body is
  // placed right after its unit is set up, and the entrance comes only after BuildBattleTables.
  if (autoBattle == 0) StartDrawnBattle(musicContext);
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    SetUpFighter(unit);
    if (autoBattle == 0) PlaceDrawnFighter(unit);
  }
  BuildBattleTables();
  if (autoBattle == 0) EnterDrawnBattle();
  LogBattleStart();
  LogBattleUnits();
  LogEstimates();

  RunBattleRounds();
  ClearBattleTables();
  FinishBattle();
  // Unit 1 and kFirstDefenderUnit are the two leaders, so a persuaded leader's division goes over
  // to the other leader's country.
  if (BattleUnits[1].Persuaded == 1) TransferPersuadedDivision(kFirstDefenderUnit, 1);
  if (BattleUnits[kFirstDefenderUnit].Persuaded == 1)
    TransferPersuadedDivision(1, kFirstDefenderUnit);

  Divisions[attacker].BattleOpponent = 0;
  Divisions[defender].BattleOpponent = 0;
  RecalculateBattleCharacters(fighters, attacker, defender);
  RecountCountryResources(0);
  LogBattleEnd();
  // While quitting the result is hidden, so callers get 0 just as they do for divisions that
  // cannot fight.
  return QuitFlag ? 0 : BattleState.Result;
}

void SetUnitHomePosition(int unit) {
  if (!IsOccupiedUnit(unit)) return;
  const BattleUnit& u = BattleUnits[unit];
  // A member without a position gets one from its division; in an automatic battle only this
  // assignment happens and no body is moved.
  if (IsCharacterId(u.Character) && CharacterStates[u.Character].Position == 0) {
    AssignMemberPosition(u.Division, u.Character);
  }
  if (BattleState.Auto == 1 || !IsCharacterId(u.Character)) return;
  SetBodyHome(unit, CharacterStates[u.Character].Position);
}

void AwardVictory(int winner, int loser) {
  if (!IsDivisionId(winner) || !IsDivisionId(loser)) return;
  const Division& w = Divisions[winner];
  const Division& l = Divisions[loser];
  // Experience goes to the winner's first five slots, each measured against the loser's leader.
  for (int slot = 0; slot < 5; slot++) {
    if (IsCharacterId(w.Members[slot])) GrantExperience(w.Members[slot], l.Members[0], 1, 1);
  }
  // Prestige moves by 3 each way only in field battles (kind 0), and every other kind is counted
  // as exploration in the statistics.
  int field = BattleState.Kind == 0;
  if (IsCountryId(w.Country)) {
    if (field) {
      Countries[w.Country].Prestige += 3;
      ClampCountryValues(w.Country);
    }
    if (IsPlayerCountry(w.Country)) {
      ScenarioState.PlayStatistics[field ? kStatisticWarWins : kStatisticExplorationWins]++;
    }
    // Battle records and totals are kept only when the division's country is valid.
    CountBattleRecord(winner, 1);
    if (IsPlayerCountry(w.Country)) SystemRecord.TotalWins++;
  }
  if (IsCountryId(l.Country)) {
    if (field) {
      Countries[l.Country].Prestige -= 3;
      ClampCountryValues(l.Country);
    }
    if (IsPlayerCountry(l.Country)) {
      ScenarioState.PlayStatistics[field ? kStatisticWarDefeats : kStatisticExplorationDefeats]++;
    }
    CountBattleRecord(loser, 0);
    if (IsPlayerCountry(l.Country)) SystemRecord.TotalDefeats++;
  }
}

void DissolveWipedOutDivision(int division) {
  if (!IsDivisionId(division)) return;
  Division& d = Divisions[division];
  // A division with status below 1 is left alone, as is any division with a member above 0 HP.
  if (d.Status < 1) return;
  for (int m : d.Members) {
    if (IsCharacterId(m) && CharacterStates[m].Hp > 0) return;
  }
  // Members are released from the last slot back to the leader.
  for (int slot = kDivisionMembers - 1; slot >= 0; slot--) {
    if (IsCharacterId(d.Members[slot])) ReleaseCharacter(d.Members[slot]);
  }
}

void ApplyLifeLoss(int division, int lastUnit) {
  if (!IsDivisionId(division)) return;
  Division& d = Divisions[division];
  for (int slot = kDivisionMembers - 1; slot >= 0; slot--) {
    int m = d.Members[slot];
    // The last slot maps to lastUnit and each earlier slot to the unit before it, which matches
    // FinishBattle's calls with 6 and 12.
    int unit = lastUnit - (kDivisionMembers - 1 - slot);
    if (!IsCharacterId(m) || !IsBattleUnit(unit)) continue;
    CharacterState& s = CharacterStates[m];
    // Only fighters that entered with HP and ended below 1 can lose a life.
    if (s.Hp >= 1 || BattleUnits[unit].StartHp <= 0) continue;
    int nature = CharacterProfiles[m].Nature;
    // Natures 2 and 3 lose no life and are released only when their Life is already below 1. Every
    // other nature loses one and is released below 0, so a Life of 0 becomes -1 and the character
    // is released.
    if (nature == 2 || nature == 3) {
      if (s.Life < 1) ReleaseCharacter(m);
    } else {
      s.Life--;
      if (s.Life < 0) ReleaseCharacter(m);
    }
  }
}

void TransferPersuadedDivision(int persuaderUnit, int persuadedUnit) {
  const int persuader = UnitCharacter(persuaderUnit);
  const int d = IsOccupiedUnit(persuadedUnit) ? BattleUnits[persuadedUnit].Division : 0;
  // Nothing changes without a persuading character and a valid persuaded division that still has a
  // leader; a bad persuader division or country, or both units sharing one division, also stops
  // the transfer.
  if (persuader == 0 || !IsDivisionId(d) || !IsCharacterId(Divisions[d].Members[0])) return;
  const int from = BattleUnits[persuaderUnit].Division;
  const int country = CharacterStates[persuader].Country;
  if (!IsDivisionId(from) || !IsCountryId(country) || from == d) return;
  Division& v = Divisions[d];
  const int old = v.Country;
  v.Country = country;
  v.HomeBase = CharacterStates[persuader].Base;
  v.Status = Divisions[from].Status;
  if (v.Status == 3) {
    // Won over in a dungeon: it stands by in the explorers' home base.
    v.Status = 1;
    v.HomeBase = Divisions[from].HomeBase;
  }
  if (v.Status != 2) {
    // Off the map: its cell is its base's.
    if (v.Cell > 0 && IsMapCell(v.Cell) && MapCells[v.Cell].Division == d)
      MapCells[v.Cell].Division = 0;
    // When the home base is not a valid base, the old cell number is kept.
    if (IsBaseId(v.HomeBase)) v.Cell = Bases[v.HomeBase].Cell;
  }
  for (int m : v.Members) {
    if (!IsCharacterId(m)) continue;
    CharacterState& s = CharacterStates[m];
    s.Country = country;
    s.Status = v.Status;
    s.Cell = v.Cell;
    s.Base = v.HomeBase;
    s.RecruitOffer = 0;
    // Each member takes on the division's country, status, cell and base, and loses any recruit
    // offer and every monster value.
    for (int32_t& word : s.MonsterValues) word = 0;
  }
  // The division counts move across, and the carried gold joins the new country's fund, kept
  // within the 32-bit range by Clamp32.
  Countries[country].DivisionCount++;
  if (IsCountryId(old)) Countries[old].DivisionCount--;
  Countries[country].Fund = Clamp32(int64_t{Countries[country].Fund} + v.Gold);
  v.Gold = 0;
  LogBattleLine("transfer %d country=%d", d, country);
}

void FinishBattle() {
  int attacker = BattleState.AttackerDivision, defender = BattleState.DefenderDivision;
  // Only a decided result awards victory; ApplyBattleResults covers standing units alone, and loot
  // is shared for any result above 0.
  if (BattleState.Result == kAttackerWon) AwardVictory(attacker, defender);
  if (BattleState.Result == kDefenderWon) AwardVictory(defender, attacker);
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (IsOccupiedUnit(unit) && BattleUnits[unit].Down == 0) ApplyBattleResults(unit);
  }
  if (BattleState.Result > 0) DistributeLoot();
  // The drawn finish closes before divisions are dissolved and lives are taken.
  if (BattleState.Auto == 0) CloseDrawnBattle();
  DissolveWipedOutDivision(attacker);
  DissolveWipedOutDivision(defender);
  // Attacker units end at unit 6 and defender units at unit 12.
  ApplyLifeLoss(attacker, 6);
  ApplyLifeLoss(defender, 12);
  for (int unit = 1; unit <= kLastBattleUnit; unit++) {
    if (!IsOccupiedUnit(unit) || !IsCharacterId(BattleUnits[unit].Character)) continue;
    const CharacterState& s = CharacterStates[BattleUnits[unit].Character];
    LogBattleLine("fin %d char=%d lv=%d exp=%d life=%d", unit, BattleUnits[unit].Character, s.Level,
                  s.Exp, s.Life);
  }
}
