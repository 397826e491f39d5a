// The demon king's set-ups of the headless runner: the land made ready for
// his revival at the first end of round, and the party made strong enough
// for his dungeon.
#include <cstdio>
#include <cstdlib>

#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "map/map_images.h"
#include "model/character.h"
#include "model/character_ops.h"
#include "model/country_ops.h"
#include "model/record_ids.h"
#include "model/world_tables.h"
#include "tools/headless/story_steps.h"

namespace {

int gRevivalCountry = 0;

int TownsAndCastles(int country) {
  int n = 0;
  for (int b = 1; b <= kMaxBaseId; b++) {
    if (Bases[b].Owner != country || !IsMapCell(Bases[b].Cell) || Bases[b].Cell <= 0) continue;
    const int t = MapCells[Bases[b].Cell].Terrain;
    n += t == 8 || t == 10;
  }
  return n;
}

}  // namespace

bool ParseRevivalStep(const char* args) {
  char* end = nullptr;
  const long n = std::strtol(args, &end, 10);
  if (end == args || *end != 0 || n < 1 || n > kMaxCountryId - 1) return false;
  gRevivalCountry = static_cast<int>(n);
  return true;
}

void RunRevivalStep() {
  const int player = gRevivalCountry;
  if (!StartStoryGame(3, player)) return;
  if (Countries[player].Sovereign <= 0) {
    std::fprintf(stderr, "revival: country %d is not in play\n", player);
    QuitFlag = 1;
    return;
  }
  for (int c = 1; c <= kMaxCountryId; c++) {
    const Country& k = Countries[c];
    if (c == player || k.Sovereign <= 0 || k.Dormant != 0) continue;
    Relations[player][c].Status = 1;
    Relations[player][c].Friendship = 100;
    SyncCountryRelation(player, c);
    // Every other country keeps one town or castle at most.
    if (TownsAndCastles(c) > 1 && KeepLastBase(player, c, "revival") == 0) return;
  }
  RecountCountryResources(0);
  BuildMapImages();
}

void RaisePartyLevel(int division, int level) {
  if (!IsDivisionId(division)) return;
  for (int slot = 0; slot < kDivisionMembers; slot++) {
    const int m = Divisions[division].Members[slot];
    if (!IsCharacterId(m) || m == 0) continue;
    CharacterStates[m].Level = level;
    RecalculateCharacter(m, 1);
  }
}
