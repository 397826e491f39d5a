// The scripted battles of the dungeons: a boss in his hall, a pack in its
// den, a guard before a key. One script shape, one row per event code.
#pragma once

// What a survived battle gives besides clearing the object.
enum BattleReward {
  kRewardNone = 0,
  kRewardPrestige,    // + 100 prestige to the party's country
  kRewardClosing,     // a closing scene (events 4, 41, 42, 48)
  kRewardFirstKey,    // EventFlags 5, the key notices
  kRewardSecondKey,   // EventFlags 6, the key notices
  kRewardGuardedHall  // EventFlags 7
};
// Music before the scene: none (no scene), stopped or silenced.
enum BattleOpening { kOpeningNone = 0, kOpeningStop, kOpeningSilence };

struct BattleScript {
  int Code;
  int Opening;
  int Speaker;  // common template of the speaker, 0 narration only
  // The scene in order: T text notice, S scene notice, L line, l line in
  // the second style, C the choice, B the two speech bubbles. Step n (from
  // 1) of a notice or line reads the event text "battle.<code>.<n>".
  const char* Scene;
  int Group;
  int Music;
  int Reward;
};

// The row of an event code, nullptr for a code without a battle script.
const BattleScript* FindBattleScript(int code);
// Every row, in code order; count in *count.
const BattleScript* BattleScripts(int* count);
// The script of the event object's code; the object is cleared once the
// party survived its battle.
void RunBattleScript(int object);
// Test hook: when set, the scripts' notices ('T' text, 'S' scene), lines
// ('L') and bubble lines ('B') go to it instead of the screen.
extern void (*BattleScriptTextHook)(int kind, int speaker, const char* text, int style);
