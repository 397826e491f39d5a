// The demon king's revival: the unification test, the five rifts opened on
// the map as dungeon bases, the revival counter, the aide's warning, the
// rally of the player's company and the countries that keep a sacred
// treasure joining the player.
#pragma once

// The rifts in the order they open: the map cell, the dungeon behind it and
// the size of its lasting swirl.
struct RiftSite {
  int Cell;
  int DungeonId;
  int SwirlScale;
};
constexpr RiftSite kRiftSites[5] = {
    {810, 6, 100}, {1271, 80, 60}, {7356, 81, 60}, {6828, 82, 60}, {6659, 83, 60}};
constexpr char kRiftName[] = "次元の裂け目";

// The countries of scenario 3 that keep a sacred treasure: the personal id
// of the sovereign who speaks for each and the treasure's item id.
struct InheritorCountry {
  int Country;
  int Speaker;
  int Treasure;
};
constexpr InheritorCountry kInheritorCountries[7] = {
    {1, 1, 11}, {3, 3, 113}, {4, 6, 111}, {5, 7, 112}, {6, 21, 114}, {7, 32, 116}, {8, 37, 117}};
constexpr int kJoinFaceSlot = 60;
constexpr int kJoinLevel = 15;

// The rally conversation of a sovereign's company: cast names ("P12") and
// the scene runner's script; its texts are "rally.<sovereign>.<k>".
struct RallyScene {
  int Sovereign;  // personal id
  const char* Cast;
  const char* Script;
};
const RallyScene* FindRallyScene(int sovereign);
const RallyScene* RallySceneAt(int index);  // nullptr past the last

// The unification test: the countries still standing against the player
// (0 lets the demon king revive).
int CountStandingOpponents();
// The rifts opened on the first free base slots, frames scene frames after
// each; a rift without a free slot, or whose cell holds a base already, is
// skipped. "base:cell:dungeon" per rift placed, joined by commas, into out.
int OpenRifts(int frames, char* out, int outSize);
// The rally scene of the sovereign of that personal id; the inheritor
// countries join at its end (not after P37's).
void PlayRevivalRallyScene(int sovereign);
void JoinInheritorCountries();

// What the revival needs of the layers above the story, registered by the
// game at start-up; unset, that step is left out.
struct RevivalHooks {
  void (*StartRiftEffects)(int cell, int swirlScale);  // the opening burst and the swirl
  void (*AnnexCountry)(int winner, int loser, int kind);
};
extern struct RevivalHooks RevivalHooks;
