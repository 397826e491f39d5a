// The demon king's final battle (event 7) and his guardians before it
// (event 8): enemies loaded from the shipped registry into a division of
// their own, the battle, and on the demon king's defeat the rewards and the
// ending.
#pragma once

constexpr int kEventDemonKing = 7;
constexpr int kEventGuardians = 8;
constexpr int kFlagDemonKingDefeated = 1;  // EventFlags 1
constexpr int kDemonKingWeak = 58;         // registry entries of his two forms
constexpr int kDemonKingWhole = 57;
constexpr int kWholeFormTurns = 30;  // RevivalTurns from which the whole form is met
constexpr int kFinalRewardItem = 244;

// The registry entry of the form met with the revival counter.
int DemonKingForm(int revivalTurns);
// Loads that form into the character slot as the monster side meets it (the
// whole form's battle mode, extras and growth beyond 30); returns the form.
int LoadDemonKing(int character, int revivalTurns);
// The copies of item 244 the victory gives: by prestige, one more in hard
// mode, one less with infamy 500 or more; never below 0.
int FinalRewardCopies(int prestige, int hardMode, int infamy);
// Scenario 3's sacred treasure of the player's country (0 for a country
// without one).
int CountryTreasureItem(int country);

// The guardians' scene chosen by scenario and player country: the registry
// entries (the second 0 for a single guardian) and the speakers of the
// lines in order (index 0 or 1), the lines with flag 1 at the end.
struct GuardianScene {
  const char* Key;  // text key part: "guard.<Key>.<n>"
  int Guardians[2];
  const char* Speakers;  // '0' or '1' per line
  int ShoutedLast;       // the last n lines carry flag 1
};
const GuardianScene& ChooseGuardianScene(int scenario, int playerCountry);

void RunDemonKingEvent(int object);
void RunGuardiansEvent(int object);
