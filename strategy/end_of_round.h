// The end of a round, the banners that frame the phases, the fall of a
// country and the victory test.
#pragma once

// Banner kinds of ShowPhaseBanner.
enum PhaseBanner { kBannerStrategy = 0, kBannerTactics = 1, kBannerExploration = 2 };

// Kinds of AnnexCountry.
enum AnnexKind { kAnnexConquered = 0, kAnnexAbsorbed = 1, kAnnexJoinsPlayer = 2 };

void ProcessEndOfRound();
// Set by the game at start-up: the dungeons' treasures laid out anew.
extern void (*RegenerateDungeonTreasuresHook)();
void ShowPhaseBanner(int kind);
void AnnexCountry(int winner, int loser, int kind);
void ShowGameOver();
int TestScenarioVictory();  // 1 when the current scenario is won
void WanderFreeCharacter(int character);
