/*
 * Drives a headless diplomacy check. It sets up scenario 3 for country 1 without the title, makes
 * the first other country with a sovereign its ally, and runs the four kinds of the diplomacy
 * screen in turn. It then has that ally send a 2000-gold gift through ExecuteNegotiation. After
 * each step it prints the player's fund and prestige, and PrintChanges prints only the relations
 * that moved since the previous print. A static copy of the player's relation row is kept as the
 * baseline for those prints, and the run always ends by setting QuitFlag.
 */
#include "tools/headless/diplomacy_scene.h"

#include <cstdio>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "map/map_view.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "strategy/diplomacy.h"
#include "title/scenario_start.h"

namespace {

// Every relation of the player that changed since the copy, as
// "<label> <country> status=<s> friendship=<f>"; the copy is brought up to date.
void PrintChanges(const char* label, int player, Relation* before) {
  // Index 0 is copied into the baseline but never compared or printed.
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Relation& now = Relations[player][c];
    if (now.Status == before[c].Status && now.Friendship == before[c].Friendship) continue;
    std::printf("%s %d status=%d friendship=%d\n", label, c, now.Status, now.Friendship);
    before[c] = now;
  }
}

}  // namespace

int SetUpDiplomacyTestWorld(int player) {
  LoadMapFiles(1);
  NewCountryRequest request{};
  // Returns 0 both when the start fails and when the start itself leaves QuitFlag at 1.
  if (!StartScenario(3, &request, player)) QuitFlag = 1;
  if (QuitFlag == 1) return 0;
  ScenarioState.TurnPhase = 0;
  CurrentCountry = player;
  BackgroundMode = kBackgroundStrategyMap;
  int sovereign = Countries[player].Sovereign;
  if (IsCharacterId(sovereign) && IsBaseId(CharacterStates[sovereign].Base)) {
    CenterMapOnCell(Bases[CharacterStates[sovereign].Base].Cell);
  }
  return 1;
}

void RunDiplomacyTestScene() {
  const int player = 1;
  if (!SetUpDiplomacyTestWorld(player)) return;
  // The first other country becomes an ally, so that breaking has a partner.
  int ally = 0;
  for (int c = 1; c <= kMaxCountryId && ally == 0; c++) {
    if (c != player && Countries[c].Sovereign > 0) ally = c;
  }
  if (ally > 0) {
    // Only the player's side is written here; SyncCountryRelation is then called for the pair.
    Relations[player][ally].Status = 1;
    Relations[player][ally].Friendship = 100;
    SyncCountryRelation(player, ally);
  }
  // The baseline is filled after the alliance is made, so the set-up is not printed as a change.
  static Relation before[kMaxCountryId + 1];
  for (int c = 0; c <= kMaxCountryId; c++) before[c] = Relations[player][c];
  std::printf("start fund=%d prestige=%d ally=%d\n", Countries[player].Fund,
              Countries[player].Prestige, ally);
  static const char* const kLabels[4] = {"gift", "alliance", "surrender", "break"};
  // Stops early once a screen sets QuitFlag.
  for (int kind = 0; kind < 4 && QuitFlag == 0; kind++) {
    RunDiplomacyScreen(kind);
    std::printf("%s fund=%d prestige=%d\n", kLabels[kind], Countries[player].Fund,
                Countries[player].Prestige);
    PrintChanges(kLabels[kind], player, before);
  }
  // The ally sends 2000 gold; the player answers.
  if (QuitFlag == 0 && ally > 0) {
    // The negotiation runs with the ally as the current country, and the player is restored
    // afterwards. The 2000 is added first so that the ally holds the gold it gives.
    CurrentCountry = ally;
    Countries[ally].Fund += 2000;
    NegotiationRequest offer = {kNegotiateGift, 0, 2000, -1, ally, player};
    ExecuteNegotiation(&offer);
    CurrentCountry = player;
    std::printf("offer fund=%d\n", Countries[player].Fund);
    PrintChanges("offer", player, before);
  }
  QuitFlag = 1;
}
