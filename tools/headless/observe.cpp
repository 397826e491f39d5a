#include "tools/headless/observe.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_log.h"
#include "com/com_turn.h"
#include "com/garrisons.h"
#include "frame/chronicle.h"
#include "frame/frame_loop.h"
#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/scenario_state.h"
#include "frame/settings.h"
#include "frame/ui/notice.h"
#include "model/character.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "story/world_events.h"
#include "strategy/turn_scheduler.h"
#include "tools/worldcheck/test_armies.h"
#include "tools/worldcheck/world_invariants.h"

namespace {

constexpr int kObserverCountry = 190;  // an id no country of a scenario holds

struct RoundHistory {
  int Round = 0;
  std::map<int, int> OwnedBases;
  int DivisionsOnMap = 0;
  int DefendersOnMap = 0;
  int Divisions = 0;  // every country's, at the round's end
  int Battles = 0;
  int Results[3] = {};  // attacker won, defender won, undecided
  int BasesTaken = 0;   // towns and castles that changed owner in the round
  int Alliances = 0;    // pairs of countries in alliance at the round's end
  int WarTargets = 0;   // countries with a war target at the round's end
  int Frames = 0;       // frames the round took
};

struct Observer {
  ObserveOptions Options;
  bool Started = false;
  bool Finished = false;
  int Player = 0;  // the country chosen at the start
  int StartOwner[kBaseRows] = {};
  int LastOwner[kBaseRows] = {};  // at the last round's end
  int StartRound = 0;
  int FramesBeforeGame = 0;  // frames run before the game's first round
  int RoundStartFrame = 0;   // the frame count when the current round began
  bool StoppedAtRoundEnd = false;
  int GameEndFrame = -1;  // when the game left for the title or the ending
  int RoundsChecked = 0;
  int FailedRound = 0;
  std::vector<std::string> Broken;
  std::vector<RoundHistory> History;
  RoundHistory Current;
  // The pass being played and who acted in it.
  int PassPhase = -1, PassCount = -1, PassRound = -1;
  int Acts[kCountryRows] = {};
  int ArmiesRound = -1;
  // Battles by result (1 attacker won, 2 defender won, 3 undecided, 0 none),
  // and the attackers of the pass the last battle was fought in.
  long long BattleResults[4] = {};
  long long BattlePass = -1;
  std::map<int, int> PassAttackers;
  int MaxMonsterDivisions = 0;  // at any round's end
  // Countries with a sovereign when the pass began: one founded at the
  // round's end (a take-over) has had no turn in the pass before.
  bool HadSovereign[kCountryRows] = {};
};

Observer Obs;
SceneHandler RealHandlers[kSceneHandlerCount];

int HandlerIndex(int scene) {
  for (int i = 0; i < kSceneHandlerCount; i++) {
    if (SceneDispatchOrder[i] == scene) return i;
  }
  return 0;
}

void IgnoreNotice(const char*) {}
// Nobody answers under observation: offers to the player are declined.
int DeclineQuestion(const char*) { return 0; }

int IsTownOrCastle(int cell) {
  return IsMapCell(cell) && (MapCells[cell].Terrain == 8 || MapCells[cell].Terrain == 10);
}

void Break(const std::string& what) {
  if (Obs.Broken.size() < 50) Obs.Broken.push_back(what);
}

// A division attacks at most once a pass: its attack ends its move.
void CountBattle(int attacker, int defender, int result) {
  (void)defender;
  Obs.BattleResults[result >= 1 && result <= 3 ? result : 0]++;
  Obs.Current.Battles++;
  if (result >= 1 && result <= 3) Obs.Current.Results[result - 1]++;
  const long long pass =
      (static_cast<long long>(ScenarioState.TotalTurn) * 4 + ScenarioState.TurnPhase) * 1000 +
      ScenarioState.PhasePassCount;
  if (pass != Obs.BattlePass) {
    Obs.BattlePass = pass;
    Obs.PassAttackers.clear();
  }
  if (++Obs.PassAttackers[attacker] == 2) {
    Break("round " + std::to_string(ScenarioState.TotalTurn) + " phase " +
          std::to_string(ScenarioState.TurnPhase) + " pass " +
          std::to_string(ScenarioState.PhasePassCount) + ": division " + std::to_string(attacker) +
          " attacked twice");
  }
}

// The world as the game began: the player's country and the bases' owners.
void RecordStart() {
  Obs.Started = true;
  Obs.Player = ScenarioState.PlayerCountry;
  for (int b = 1; b <= kMaxBaseId; b++) Obs.StartOwner[b] = Obs.LastOwner[b] = Bases[b].Owner;
  Obs.StartRound = ScenarioState.TotalTurn;
  Obs.Current.Round = ScenarioState.TotalTurn;
  Obs.FramesBeforeGame = Obs.RoundStartFrame = GetHeadlessFrameCount();
}

void StartObserving() {
  RecordStart();
  ScenarioState.PlayerCountry = kObserverCountry;
  Settings.HideComMoves = 1;
  NoticeHook = IgnoreNotice;
  AskYesNoHook = DeclineQuestion;
  BattleEndHook = CountBattle;
  SetHeadlessKeepOpen(1);
}

void CountField() {
  int onMap = 0, defenders = 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    const Division& v = Divisions[d];
    if (v.Members[0] == 0 || v.Status != 2) continue;
    onMap++;
    if (v.SortieKind == 1) defenders++;
  }
  if (onMap > Obs.Current.DivisionsOnMap) Obs.Current.DivisionsOnMap = onMap;
  if (defenders > Obs.Current.DefendersOnMap) Obs.Current.DefendersOnMap = defenders;
}

// The world's invariants at a round's end; a break ends an observed run.
void CheckRound() {
  std::string broken = CheckWorldInvariants();
  std::istringstream lines(broken);
  for (std::string line; std::getline(lines, line);) Break(line);
  Obs.RoundsChecked++;
  if (!Obs.Broken.empty()) {
    if (Obs.FailedRound == 0) Obs.FailedRound = Obs.History.back().Round;  // the round just closed
    // A game played as it stands goes on; the report lists what broke.
    if (Obs.Options.Observe) {
      Obs.Finished = true;
      QuitFlag = 1;
    }
  }
}

// The round just ended goes into the history and the world is checked.
void CloseRound() {
  const int frame = GetHeadlessFrameCount();
  Obs.Current.Frames = frame - Obs.RoundStartFrame;
  Obs.RoundStartFrame = frame;
  Obs.Current.OwnedBases.clear();
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Cell > 0 && IsCountryId(Bases[b].Owner)) Obs.Current.OwnedBases[Bases[b].Owner]++;
    if (Bases[b].Cell > 0 && Bases[b].Owner != Obs.LastOwner[b] && IsTownOrCastle(Bases[b].Cell))
      Obs.Current.BasesTaken++;
    Obs.LastOwner[b] = Bases[b].Owner;
  }
  for (int a = 1; a < kMaxCountryId; a++) {
    if (Countries[a].Sovereign == 0) continue;
    if (Countries[a].WarTarget > 0) Obs.Current.WarTargets++;
    for (int b = a + 1; b < kMaxCountryId; b++) {
      if (Countries[b].Sovereign != 0 && Relations[a][b].Status == 1) Obs.Current.Alliances++;
    }
  }
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] != 0 && IsCountryId(Divisions[d].Country) &&
        Divisions[d].Country != kMaxCountryId)
      Obs.Current.Divisions++;
  }
  Obs.MaxMonsterDivisions = std::max(Obs.MaxMonsterDivisions, CountMonsterDivisions());
  Obs.History.push_back(Obs.Current);
  Obs.Current = RoundHistory{};
  Obs.Current.Round = ScenarioState.TotalTurn;
  CheckRound();
  int played = ScenarioState.TotalTurn - Obs.StartRound;
  if (!Obs.Finished && Obs.Options.Rounds > 0 && played >= Obs.Options.Rounds) {
    Obs.Finished = true;
    QuitFlag = 1;
  }
  Obs.StoppedAtRoundEnd = Obs.Finished;
}

// Each country with a sovereign acts once a pass; the monster side only in
// tactics passes.
void ClosePass() {
  if (Obs.PassPhase < 0) return;
  for (int c = 1; c <= kMaxCountryId; c++) {
    bool ruled = Countries[c].Sovereign > 0 && Obs.HadSovereign[c];
    int expected = c == kMonsterCountry ? (Obs.PassPhase == 1 ? 1 : 0) : (ruled ? 1 : 0);
    bool ok = c == kMonsterCountry || ruled ? Obs.Acts[c] == expected : Obs.Acts[c] <= 1;
    if (!ok) {
      Break("round " + std::to_string(Obs.PassRound) + " phase " + std::to_string(Obs.PassPhase) +
            " pass " + std::to_string(Obs.PassCount) + ": country " + std::to_string(c) +
            " acted " + std::to_string(Obs.Acts[c]) + " times");
    }
    Obs.Acts[c] = 0;
  }
}

void TrackPass() {
  int phase = ScenarioState.TurnPhase, count = ScenarioState.PhasePassCount,
      round = ScenarioState.TotalTurn;
  if (phase == Obs.PassPhase && count == Obs.PassCount && round == Obs.PassRound) return;
  ClosePass();
  for (int c = 1; c <= kMaxCountryId; c++) Obs.HadSovereign[c] = Countries[c].Sovereign > 0;
  Obs.PassPhase = phase;
  Obs.PassCount = count;
  Obs.PassRound = round;
}

void SendOutArmiesOnce() {
  if (Obs.Options.Armies && ScenarioState.TurnPhase == 1 && ScenarioState.PhasePassCount == 0 &&
      Obs.ArmiesRound != ScenarioState.TotalTurn) {
    Obs.ArmiesRound = ScenarioState.TotalTurn;
    SendOutAllButOneDivision();
  }
}

// Scene 2 without --observe (--armies or --report): the game as it stands,
// with armies under --armies.
// Its rounds are closed as under --observe: the history, --rounds and the
// battles of the report.
void ScheduleAsItStands() {
  if (!Obs.Started && ScenarioState.ScenarioNumber > 0) {
    RecordStart();
    BattleEndHook = CountBattle;
  }
  if (!Obs.Started) {
    RealHandlers[HandlerIndex(2)]();
    return;
  }
  if (Obs.Finished) {
    QuitFlag = 1;
    return;
  }
  const int round = ScenarioState.TotalTurn;
  if (ScenarioState.TurnPhase == 1 && PickNextCountry() == 0) CountField();
  RealHandlers[HandlerIndex(2)]();
  if (Obs.Options.Armies && ScenarioState.ScenarioNumber > 0) SendOutArmiesOnce();
  if (ScenarioState.TotalTurn != round) CloseRound();
}

// Scene 2: the scheduler, frameless.
void ObservedSchedule() {
  if (!Obs.Started) {
    if (ScenarioState.ScenarioNumber <= 0) {
      RealHandlers[HandlerIndex(2)]();
      return;
    }
    StartObserving();
  }
  if (Obs.Finished) {
    QuitFlag = 1;
    return;
  }
  int round = ScenarioState.TotalTurn;
  // Every country has had its turn: a tactics pass is over.
  if (ScenarioState.TurnPhase == 1 && PickNextCountry() == 0) CountField();
  FramelessMode = 1;
  RealHandlers[HandlerIndex(2)]();
  FramelessMode = 0;
  SendOutArmiesOnce();
  if (ScenarioState.TotalTurn != round) {
    ClosePass();
    Obs.PassPhase = -1;
    CloseRound();
  }
  if (SceneId != 1 && SceneId != 2) {
    Obs.Finished = true;
    QuitFlag = 1;
  }
}

// Scenes 50 and 52: the game is over (lost, left or won); its last round ends
// here. With --rounds the run ends too.
template <int kScene>
void LeaveGame() {
  if (Obs.Started && Obs.GameEndFrame < 0 && !Obs.StoppedAtRoundEnd) {
    Obs.GameEndFrame = GetHeadlessFrameCount();
    if (Obs.Options.Rounds > 0) {
      Obs.Finished = true;
      QuitFlag = 1;
      return;
    }
  }
  RealHandlers[HandlerIndex(kScene)]();
}

// Scene 1: a computer country's turn, checked.
void ObservedTurn() {
  if (!Obs.Started || Obs.Finished) {
    RealHandlers[HandlerIndex(1)]();
    return;
  }
  TrackPass();
  int country = CurrentCountry;
  int phase = ScenarioState.TurnPhase;
  if (IsCountryId(country)) Obs.Acts[country]++;
  FramelessMode = 1;
  RealHandlers[HandlerIndex(1)]();
  FramelessMode = 0;
  if (phase == 1 && SceneId == 2 && IsCountryId(country)) {
    for (int d = 1; d <= kMaxDivisionId; d++) {
      const Division& v = Divisions[d];
      if (v.Members[0] == 0 || v.Status != 2 || v.Country != country || v.Acted == 2) continue;
      Break("round " + std::to_string(ScenarioState.TotalTurn) + ": division " + std::to_string(d) +
            " of country " + std::to_string(country) + " ended its tactics turn with Acted " +
            std::to_string(v.Acted));
    }
  }
  if (SceneId != 1 && SceneId != 2) {
    Obs.Finished = true;
    QuitFlag = 1;
  }
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The country's net income, material stock, storehouse items and the items its
// divisions carry.
std::string EconomyFields(int c) {
  long materials = 0;
  int stored = 0, carried = 0;
  for (int m = 1; m <= kMaterialCount; m++) materials += MaterialStocks[c].Amounts[m];
  for (int s = 0; s < kStorehouseUsedSlots; s++) stored += Storehouses[c].Slots[s].ItemId > 0;
  for (int d = 1; d <= kMaxDivisionId; d++) {
    if (Divisions[d].Members[0] == 0 || Divisions[d].Country != c) continue;
    for (int s = 0; s < kDivisionUsedItemSlots; s++)
      carried += DivisionItemSets[d].Slots[s].ItemId > 0;
  }
  const int64_t net = static_cast<int64_t>(Countries[c].Income) - Countries[c].Upkeep;
  return ", \"net_income\": " + std::to_string(net) +
         ", \"materials\": " + std::to_string(materials) +
         ", \"storehouse_items\": " + std::to_string(stored) +
         ", \"division_items\": " + std::to_string(carried);
}

// Divisions standing by in the towns and castles facing an enemy and in the
// quiet ones, as each owner sees them.
std::string GarrisonJson() {
  int bases[2] = {}, divisions[2] = {};
  int acting = CurrentCountry;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (!IsTownOrCastle(Bases[b].Cell) || !IsCountryId(Bases[b].Owner)) continue;
    CurrentCountry = Bases[b].Owner;
    int front = IsFrontLineBase(b) ? 1 : 0;
    bases[front]++;
    divisions[front] += Bases[b].DivisionCount;
  }
  CurrentCountry = acting;
  std::ostringstream o;
  o << "{\"front_line_bases\": " << bases[1] << ", \"front_line_divisions\": " << divisions[1]
    << ", \"quiet_bases\": " << bases[0] << ", \"quiet_divisions\": " << divisions[0] << "}";
  return o.str();
}

// What the world's own events did in the run.
std::string WorldEventsJson() {
  std::ostringstream o;
  o << "{\"bands\": " << WorldEventCounts.Bands
    << ", \"rift_bands\": " << WorldEventCounts.RiftBands
    << ", \"offers\": " << WorldEventCounts.Offers
    << ", \"take_overs\": " << WorldEventCounts.TakeOvers
    << ", \"max_monster_divisions\": " << Obs.MaxMonsterDivisions << "}";
  return o.str();
}

// Frames per round played: the history's rounds, then the round in progress at
// exit unless the run stopped at a round's end.
std::string RoundFramesJson() {
  std::ostringstream o;
  o << "[";
  for (size_t i = 0; i < Obs.History.size(); i++) o << (i ? ", " : "") << Obs.History[i].Frames;
  if (Obs.Started && !Obs.StoppedAtRoundEnd) {
    const int end = Obs.GameEndFrame >= 0 ? Obs.GameEndFrame : GetHeadlessFrameCount();
    o << (Obs.History.empty() ? "" : ", ") << end - Obs.RoundStartFrame;
  }
  return o.str() + "]";
}

std::string ReportJson() {
  std::ostringstream o;
  o << "{\n  \"round\": " << ScenarioState.TotalTurn << ",\n  \"scene\": " << SceneId
    << ",\n  \"countries\": [";
  bool first = true;
  const int player = Obs.Started ? Obs.Player : ScenarioState.PlayerCountry;
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    if (k.Sovereign <= 0) continue;
    int onMap = 0;
    for (int d = 1; d <= kMaxDivisionId; d++) {
      if (Divisions[d].Members[0] != 0 && Divisions[d].Status == 2 && Divisions[d].Country == c)
        onMap++;
    }
    o << (first ? "\n" : ",\n") << "    {\"id\": " << c
      << ", \"player\": " << (c == player ? "true" : "false") << ", \"funds\": " << k.Fund
      << ", \"prestige\": " << k.Prestige << ", \"castles\": " << k.CastleCount
      << ", \"towns\": " << k.TownCount << ", \"bases\": [";
    bool firstBase = true;
    for (int b = 1; b <= kMaxBaseId; b++) {
      if (Bases[b].Cell <= 0 || Bases[b].Owner != c) continue;
      o << (firstBase ? "" : ", ") << b;
      firstBase = false;
    }
    o << "], \"divisions\": " << k.DivisionCount << ", \"division_cap\": " << k.DivisionCap
      << ", \"divisions_on_map\": " << onMap << ", \"characters\": " << k.CharacterCount
      << ", \"war_target\": " << k.WarTarget << ", \"tech_levels\": [";
    for (int t = 0; t < 5; t++) o << (t ? ", " : "") << k.TechLevels[t];
    o << "]" << EconomyFields(c) << "}";
    first = false;
  }
  int changed = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Obs.Started && IsTownOrCastle(Bases[b].Cell) && Bases[b].Owner != Obs.StartOwner[b])
      changed++;
  }
  int fallen = 0;
  for (int i = 0; i < kChronicleRows; i++) {
    if (Chronicle[i].Kind == 2) fallen++;
  }
  long long fought = 0, won = 0;
  for (int id = 1; id <= kMaxCharacterId; id++) {
    fought += CharacterProfiles[id].Battles;
    won += CharacterProfiles[id].BattlesWon;
  }
  o << "\n  ],\n  \"garrisons\": " << GarrisonJson();
  o << ",\n  \"bases_changed_owner\": " << changed << ",\n  \"countries_fallen\": " << fallen
    << ",\n  \"battles\": {\"fought\": " << fought << ", \"won\": " << won << ", \"count\": "
    << Obs.BattleResults[0] + Obs.BattleResults[1] + Obs.BattleResults[2] + Obs.BattleResults[3]
    << ", \"attacker_won\": " << Obs.BattleResults[1]
    << ", \"defender_won\": " << Obs.BattleResults[2] << ", \"undecided\": " << Obs.BattleResults[3]
    << "},\n  \"world_events\": " << WorldEventsJson()
    << ",\n  \"invariants\": {\"ok\": " << (Obs.Broken.empty() ? "true" : "false")
    << ", \"rounds_checked\": " << Obs.RoundsChecked << ", \"failed_round\": ";
  if (Obs.FailedRound > 0) {
    o << Obs.FailedRound;
  } else {
    o << "null";
  }
  o << ", \"broken\": [";
  for (size_t i = 0; i < Obs.Broken.size(); i++) o << (i ? ", " : "") << Quote(Obs.Broken[i]);
  o << "]},\n  \"history\": [";
  for (size_t i = 0; i < Obs.History.size(); i++) {
    const RoundHistory& h = Obs.History[i];
    o << (i ? ",\n" : "\n") << "    {\"round\": " << h.Round << ", \"owned_bases\": {";
    bool firstOwner = true;
    for (const auto& [country, count] : h.OwnedBases) {
      o << (firstOwner ? "" : ", ") << "\"" << country << "\": " << count;
      firstOwner = false;
    }
    o << "}, \"divisions\": " << h.Divisions << ", \"divisions_on_map\": " << h.DivisionsOnMap
      << ", \"defenders_on_map\": " << h.DefendersOnMap << ", \"battles\": " << h.Battles
      << ", \"results\": [" << h.Results[0] << ", " << h.Results[1] << ", " << h.Results[2]
      << "], \"bases_taken\": " << h.BasesTaken << ", \"alliances\": " << h.Alliances
      << ", \"war_targets\": " << h.WarTargets << ", \"frames\": " << h.Frames << "}";
  }
  o << "\n  ],\n  \"frames_before_game\": " << (Obs.Started ? Obs.FramesBeforeGame : 0)
    << ",\n  \"round_frames\": " << RoundFramesJson() << "\n}\n";
  return o.str();
}

}  // namespace

void InstallObserver(const ObserveOptions& options) {
  Obs.Options = options;
  if (!options.Observe && !options.Armies && options.Report.empty() && options.Rounds <= 0) return;
  for (int i = 0; i < kSceneHandlerCount; i++) RealHandlers[i] = SceneHandlers[i];
  SceneHandlers[HandlerIndex(50)] = LeaveGame<50>;
  SceneHandlers[HandlerIndex(52)] = LeaveGame<52>;
  if (!options.Observe) {
    SceneHandlers[HandlerIndex(2)] = ScheduleAsItStands;
    return;
  }
  SceneHandlers[HandlerIndex(1)] = ObservedTurn;
  SceneHandlers[HandlerIndex(2)] = ObservedSchedule;
}

int FinishObserver(int code) {
  if (!Obs.Options.Report.empty()) {
    std::ofstream out(Obs.Options.Report, std::ios::binary);
    out << ReportJson();
    if (!out) std::fprintf(stderr, "cannot write report %s\n", Obs.Options.Report.c_str());
  }
  if (Obs.Options.Observe && !Obs.Started) {
    std::fprintf(stderr, "observe: the run never reached a game (give a script that starts one)\n");
    return 4;
  }
  if (Obs.Options.Observe && !Obs.Broken.empty()) {
    for (const std::string& line : Obs.Broken)
      std::fprintf(stderr, "invariant broken: %s\n", line.c_str());
    return 3;
  }
  return code;
}
