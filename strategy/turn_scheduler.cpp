/*
 * Runs a round as a series of single steps from the scheduler scene. ScheduleNextTurn hands the
 * turn to the next country that has a sovereign and no TurnDone flag. When none is left, it counts
 * a pass, refreshes the divisions during tactics, moves to the next phase after kPhasePasses,
 * clears every TurnDone flag and, after phase 2, runs the end of the round. EndPlayerTurn runs the
 * delegated bases, marks the country done and returns to the scheduler scene.
 * ScenarioState.TurnPhase and PhasePassCount are the state all these steps share;
 * ResetTurnProgress sizes ProgressState for the current phase.
 */
#include "strategy/turn_scheduler.h"

#include <cstdint>

#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/sound.h"
#include "frame/ui/menu.h"
#include "map/map_view.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "roster/face_slots.h"
#include "roster/roster_rules.h"
#include "story/speech.h"
#include "story/story_events.h"
#include "strategy/end_of_round.h"
#include "strategy/field_actions.h"
#include "strategy/market.h"

// While this is null, RunDelegatedBaseTurns still walks the bases but runs nothing for them.
void (*RunDelegatedComBaseHook)(int base, int phase) = nullptr;

namespace {

constexpr int kSovereignFaceSlot = 50;
constexpr int kSkillRecoveryPoints = 86;
constexpr int kSkillRecovery = 79;

// A phase outside 0..2 counts as having a single pass.
int PhasePassLimit(int phase) { return phase >= 0 && phase <= 2 ? kPhasePasses[phase] : 1; }

// Takes 25% with int64 arithmetic and truncates, so 203 gives 50.
int Quarter(int32_t v) { return static_cast<int>(static_cast<int64_t>(v) * 25 / 100); }

// Nature 2 or 3 lets a downed character revive between passes, adds 10 points to pass healing, and
// makes ReviveCharacter restore full Hp and Ap.
int RevivesAfterDown(int character) {
  int nature = CharacterProfiles[character].Nature;
  return nature == 2 || nature == 3;
}

// The player's turn starts: recount, centring and the aide's line.
void StartPlayerTurn() {
  RecountCountryResources(0);
  int phase = ScenarioState.TurnPhase;
  int notice = phase == 0 ? 1 : phase == 1 ? 2 : phase == 2 ? 3 : 0;
  if (phase == 1) {
    // The map centres on the last commanded division if it is still on the map. Otherwise that
    // division is forgotten and the map centres on the sovereign's base.
    int division = ScenarioState.LastCommandedDivision;
    if (IsDivisionId(division) && Divisions[division].Status == kDivisionOnMap) {
      CenterMapOnCell(Divisions[division].Cell);
    } else {
      ScenarioState.LastCommandedDivision = 0;
      int sovereign = Countries[CurrentCountry].Sovereign;
      int base = IsCharacterId(sovereign) ? CharacterStates[sovereign].Base : 0;
      if (IsBaseId(base)) CenterMapOnCell(Bases[base].Cell);
    }
    // After the first tactics pass, only the aide's sound plays and no line is composed.
    if (ScenarioState.PhasePassCount > 0) {
      notice = 0;
      PlayUiSound(kSoundAide);
    }
  }
  if (notice > 0) {
    PlayUiSound(kSoundAide);
    char line[kSpeechTextSize];
    int flag = ComposeSituationLine(line, 0, notice);
    ShowAideMessage(line, flag);
  }
}

// The phase's passes are used up: on to the next phase.
void AdvancePhase() {
  // Leaving tactics plays four scene steps with TimeOfDay going 0..3, then calls
  // RunSceneFrames(10), before the phase number changes.
  if (ScenarioState.TurnPhase == 1) {
    ScenarioState.TimeOfDay = 0;
    for (int i = 0; i < 4; i++) {
      RunSceneFrames(0);
      ScenarioState.TimeOfDay++;
    }
    RunSceneFrames(10);
  }
  ScenarioState.TurnPhase++;
  ScenarioState.PhasePassCount = 0;
  if (ScenarioState.TurnPhase == 1) {
    PlayContextMusic(kMusicSituation, 0);
    SetMapViewMode(0);
    ShowPhaseBanner(1);
    // PhasePassCount was just reset to 0, so this refresh takes the recovery-point branch for
    // divisions that are in a base.
    RefreshDivisionsForPass();
    ResetTurnProgress();
  } else if (ScenarioState.TurnPhase == 2) {
    ResetTurnProgress();
    // Acted and ArtUsed are cleared for every division. If none is in a dungeon, exploration is
    // skipped and the phase goes straight to 3.
    int exploring = 0;
    for (int d = 1; d <= kMaxDivisionId; d++) {
      if (Divisions[d].Status == kDivisionInDungeon) exploring = 1;
      Divisions[d].Acted = 0;
      Divisions[d].ArtUsed = 0;
    }
    if (!exploring) {
      ScenarioState.TurnPhase = 3;
    } else {
      PlayContextMusic(kMusicSituation, 0);
      SetMapViewMode(1);
      ShowPhaseBanner(2);
    }
  }
}

}  // namespace

// The country with the highest Prestige wins, and the strict comparison keeps the lower id on a
// tie. Countries without a positive sovereign, or already marked done, are skipped. The monster
// country gets its turn only in tactics, and only once no other country is left.
int PickNextCountry() {
  int picked = 0;
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    if (k.Sovereign <= 0 || k.TurnDone != 0) continue;
    if (picked == 0 || k.Prestige > Countries[picked].Prestige) picked = c;
  }
  if (picked == 0 && ScenarioState.TurnPhase == 1 && Countries[kMonsterCountry].TurnDone == 0) {
    picked = kMonsterCountry;
  }
  return picked;
}

// Map view mode 1 is used for phases 0 and 2, and mode 0 for tactics.
void ScheduleNextTurn() {
  PlayContextMusic(kMusicSituation, 0);
  int phase = ScenarioState.TurnPhase;
  if (phase == 0 || phase == 2) SetMapViewMode(1);
  if (phase == 1) SetMapViewMode(0);
  CurrentCountry = 0;

  int picked = PickNextCountry();
  if (picked > 0) {
    CurrentCountry = picked;
    SceneId = kSceneTurn;
    // A new market roll and the sovereign's face in slot 50 are prepared for every country's turn,
    // but only the player's turn gets StartPlayerTurn.
    RollMaterialMarket();
    int sovereign = Countries[picked].Sovereign;
    if (IsCharacterId(sovereign)) LoadCharacterFace(sovereign, kSovereignFaceSlot, 0);
    if (picked == ScenarioState.PlayerCountry) StartPlayerTurn();
    return;
  }

  // The pass is counted before the refresh, so RefreshDivisionsForPass sees a count of 1 or more
  // and heals instead of resetting recovery points.
  ScenarioState.PhasePassCount++;
  if (ScenarioState.TurnPhase == 1) {
    RefreshDivisionsForPass();
    ResetTurnProgress();
    SpawnMonsterBands(0);
  }
  // Tactics has a limit of 5, so the fifth empty sweep reaches a count of 5 and calls
  // AdvancePhase.
  if (ScenarioState.TurnPhase < 3 &&
      ScenarioState.PhasePassCount >= PhasePassLimit(ScenarioState.TurnPhase)) {
    AdvancePhase();
  }
  // Country 0 is cleared along with the rest, so every country can be picked again in the next
  // pass or phase.
  for (int c = 0; c <= kMaxCountryId; c++) Countries[c].TurnDone = 0;
  if (ScenarioState.TurnPhase > 2) {
    ProcessEndOfRound();
    // Progress is not reset when the end of the round switched to the ending scene.
    if (SceneId != kSceneEnding) ResetTurnProgress();
  }
}

// Only divisions in a base or on the map are handled.
void RefreshDivisionsForPass() {
  int pass = ScenarioState.PhasePassCount;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    Division& v = Divisions[d];
    if (v.Status != kDivisionInBase && v.Status != kDivisionOnMap) continue;
    if (pass == 0 && v.Status == kDivisionInBase) {
      // At pass 0, a division in a base gets 5 recovery points plus 2 for each of its first five
      // members with the recovery-points skill. For example, two such members give 9.
      int rp = 5;
      for (int slot = 0; slot < 5; slot++) {
        int m = v.Members[slot];
        if (IsCharacterId(m) && CountCharacterSkill(m, kSkillRecoveryPoints) > 0) rp += 2;
      }
      v.Rp = rp;
    }
    if (pass != 0) {
      // On later passes, standing members heal. A member with Status 1 and no Hp comes back at a
      // quarter of Hp and Ap. A member with Status 2 and a revival nature gains 50 DownCount and
      // revives at 100, which means on the second such pass.
      for (int slot = kDivisionMembers - 1; slot >= 0; slot--) {
        int m = v.Members[slot];
        if (!IsCharacterId(m)) continue;
        CharacterState& s = CharacterStates[m];
        if (s.Hp > 0) {
          ApplyPassHealing(m);
          s.DownCount = 0;
        } else if (s.Status == 1) {
          s.Hp = Quarter(s.MaxHp);
          s.Ap = Quarter(s.MaxAp);
          s.DownCount = 0;
        } else if (s.Status == 2 && RevivesAfterDown(m)) {
          s.DownCount += 50;
          if (s.DownCount >= 100) ReviveCharacter(m);
        }
      }
    }
    // A revival that let the leader go may have ended the division.
    if (v.Status == 0) continue;
    v.Acted = 0;
    v.ArtUsed = 0;
    v.MapArtEffect = 0;
    if (v.Status == kDivisionOnMap) v.FieldPasses++;
  }
  // Passes 2 and 3 also play five scene steps, advancing TimeOfDay by one each.
  if (pass == 2 || pass == 3) {
    for (int i = 0; i < 5; i++) {
      RunSceneFrames(0);
      ScenarioState.TimeOfDay++;
    }
  }
}

void ApplyPassHealing(int character) {
  if (!IsCharacterId(character)) return;
  CharacterState& s = CharacterStates[character];
  // The percentage starts at 20 for Status 1 and 0 otherwise. It gains 10 when the division stands
  // on a base of its own country and FindAdjacentOwnBase finds another, 10 for nature 2 or 3, and
  // 10 for the recovery skill. For example, p 40 with MaxHp 300 restores 120 Hp.
  int p = s.Status == 1 ? 20 : 0;
  int division = s.Division;
  if (IsDivisionId(division)) {
    const Division& v = Divisions[division];
    // An invalid division cell falls back to cell 0 before MapCells is indexed.
    int cell = IsMapCell(v.Cell) ? v.Cell : 0;
    int base = MapCells[cell].Base;
    if (IsBaseId(base) && Bases[base].Owner == v.Country && FindAdjacentOwnBase(division) > 0)
      p += 10;
  }
  if (RevivesAfterDown(character)) p += 10;
  if (CountCharacterSkill(character, kSkillRecovery) > 0) p += 10;
  s.Hp = Clamp32(static_cast<int64_t>(s.Hp) + static_cast<int64_t>(s.MaxHp) * p / 100);
  s.Ap = Clamp32(static_cast<int64_t>(s.Ap) + static_cast<int64_t>(s.MaxAp) * p / 100);
  ClampCharacterStats(character);
}

void ReviveCharacter(int character) {
  if (!IsCharacterId(character)) return;
  CharacterState& s = CharacterStates[character];
  // A negative Life releases the character instead of reviving it.
  if (s.Life < 0) {
    ReleaseCharacter(character);
    return;
  }
  s.Hp = Quarter(s.MaxHp);
  s.Ap = Quarter(s.MaxAp);
  s.DownCount = 0;
  // Nature 2 or 3 overrides the quarter values with full Hp and Ap and sets Life to 1.
  if (RevivesAfterDown(character)) {
    s.Hp = s.MaxHp;
    s.Ap = s.MaxAp;
    s.Life = 1;
  }
}

// The step counters restart. Total is the count of units of work expected in the phase: in phase
// 0, the non-player countries that have a sovereign and are not dormant; in phase 1, the live
// divisions of non-dormant countries that IsOwnActiveDivision rejects; in any other phase, 1.
void ResetTurnProgress() {
  ProgressState.Step = 0;
  ProgressState.Countdown = 1;
  ProgressState.Reload = 1;
  ProgressState.Decrement = 1;
  int total = 0;
  int player = ScenarioState.PlayerCountry;
  if (ScenarioState.TurnPhase == 0) {
    for (int c = 1; c <= kMaxCountryId; c++) {
      if (Countries[c].Sovereign > 0 && c != player && Countries[c].Dormant == 0) total++;
    }
  } else if (ScenarioState.TurnPhase == 1) {
    for (int d = 1; d <= kMaxDivisionId; d++) {
      const Division& v = Divisions[d];
      if (v.Status <= 0) continue;
      // A division with an invalid country is checked against row 0.
      int country = IsCountryId(v.Country) ? v.Country : 0;
      if (Countries[country].Dormant != 0 || IsOwnActiveDivision(d)) continue;
      total++;
    }
  } else {
    total = 1;
  }
  ProgressState.Total = total;
}

void RunDelegatedBaseTurns() {
  int country = CurrentCountry;
  if (!IsCountryId(country)) return;
  // ComActing stays at 1 for the whole loop, and the hook runs for each owned base whose
  // Delegation is positive, in id order.
  Countries[country].ComActing = 1;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Owner != country || Bases[b].Delegation <= 0) continue;
    if (RunDelegatedComBaseHook != nullptr) RunDelegatedComBaseHook(b, ScenarioState.TurnPhase);
  }
  Countries[country].ComActing = 0;
}

void EndPlayerTurn() {
  // The delegated bases act while CurrentCountry is still set, before the country is marked done
  // and cleared.
  RunDelegatedBaseTurns();
  if (IsCountryId(CurrentCountry)) Countries[CurrentCountry].TurnDone = 1;
  CurrentCountry = 0;
  SceneId = kSceneScheduler;
}
