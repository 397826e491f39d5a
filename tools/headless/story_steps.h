// --story-step NAME[:ARGS] and --end-turns of the headless runner (test
// tooling): a story set-up run in place of the title, chosen by name, and the
// player's turns ended by themselves.
#pragma once

#include <string>

// One set-up. NAME is the step's text before its first ':', ARGS what follows
// (empty when there is none).
struct StoryStep {
  const char* Name;
  const char* Usage;                // as --help shows it
  bool (*Parse)(const char* args);  // false on a bad value; null: takes none
  void (*Run)();                    // in place of the title (scene 51), once
  void (*PlayerTurn)();             // at the start of each of the player's turns; may be null
};

// The table of steps; a new step is one more row in story_steps.cpp.
const StoryStep* StorySteps(int* count);
// Picks the step the text names, its arguments parsed; false when no step
// has that name or its arguments are bad.
bool SelectStoryStep(const char* text);
const StoryStep* SelectedStoryStep();  // null before a selection
// "  name  usage" lines of every step, for --help.
std::string StoryStepUsage();

// Puts the selected step (if any) in place of the title for its first run,
// and wraps the turn scene: the step's PlayerTurn at the start of each of the
// player's turns and, with endTurns, the end of his strategy and tactics
// turns as the turn-end command answered yes does. Call after InstallGame.
void InstallStorySteps(bool endTurns);
// The scenario for the country by the real start, as the title starts it;
// true when it reached the scheduler. Without openings the scenes that open a
// new game count as played, so only the story under test shows.
bool StartStoryGame(int scenario, int country, bool openings = false);
// The foe keeps one town or castle (its sovereign's when it can), the others
// pass to the player as a taking leaves them; the kept base, or 0 (and the
// run ends) when the foe holds none.
int KeepLastBase(int player, int foe, const char* step);
// The player's division takes the base from a free cell beside it.
void TakeBaseFromBeside(int division, int base, const char* step);

// last-base: scenario 1, country 1; country 9 keeps one town or castle (its
// sovereign's), the others passed to country 1; the first two random
// characters serve country 1; at the player's first tactics turn division 1
// takes country 9's last base, so the round's end wins the scenario.
void RunLastBaseStep();
void LastBasePlayerTurn();
// The base country 9 keeps (0 before the set-up).
int LastBaseKept();

// start:S:C[:T]: scenario S (1-3) for country C by the real start, its
// opening scenes included; T sets TotalTurn, so the next end of round
// reaches T + 1.
bool ParseStartStep(const char* args);
void RunStartStep();
// rival: scenario 3 for country 7; country 14 keeps one base, which the
// player's first division takes at his first tactics turn.
void RunRivalStep();
void RivalPlayerTurn();

// revival:C: scenario 3 for country C by the real start; every other active
// country its ally at friendship 100 keeping one town or castle at most (the
// others passed to the player), so the first end of round revives the demon
// king.
bool ParseRevivalStep(const char* args);
void RunRevivalStep();
// The division's members raised to the level and recalculated with full Hp.
void RaisePartyLevel(int division, int level);
// confront:K: battle-start scene K's scenario and player country by the real
// start; its speaker A leads a division of his country on a plain cell, B one
// of his on the cell to its right, placed as the attack set-up places them.
bool ParseConfrontStep(const char* args);
void RunConfrontStep();
