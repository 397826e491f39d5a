// The world's unscripted happenings: monster bands near weakly held bases,
// monsters out of the rifts after the revival, the scouts' recruiting offers
// and free characters seizing undefended places.
#pragma once

// Rules of the layers above, registered by the game at start-up; an unset
// hook makes its step do nothing.
struct WorldEventHooks {
  int (*AddMonsterToDivision)(int templateId, int division, int slot, int place, int weight);
  void (*BuildMoveCostMap)(int mode);
  void (*CreateGarrisons)(int country);
  int (*RecruitUnique)(int country, int character, int ignorePrestige);
};
extern struct WorldEventHooks WorldEventHooks;

// What the events did since the counts were last cleared (test tools).
struct WorldEventCounts {
  int Bands;
  int RiftBands;
  int Offers;
  int TakeOvers;
};
extern struct WorldEventCounts WorldEventCounts;

constexpr int kMonsterDivisionCap = 10;

// Divisions of the monster side on the map.
int CountMonsterDivisions();
// Chance out of 10001 that a band gathers near the base this pass.
int MonsterBandChance(int base);
// A scout's offer goes on when RollRandom (500) is at most this.
int RecruitOfferChance(int scout);
// A take-over goes on when RollRandom (8000) is at most this.
int TakeOverChance(int karma);
void SpawnMonsterBandNearBase(int base);
void SpawnRiftMonsters(int cell);
void OfferRecruitsBySkill();
void OfferRecruit(int scout);
void RunTakeOvers();
void TryTakeOverBase(int base);
// 0 the roll failed, 1 taken, 2 impossible.
int TakeOverBase(int base, int character);
