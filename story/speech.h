// The lines characters speak by situation and the aide's messages.
#pragma once

constexpr int kSpeechTextSize = 256;  // a speech text, terminator included

constexpr int kSpeechTypes = 12;  // 0..11 speak situation lines; 14, 15 battle lines only

// Situations of ComposeSituationLine.
enum Situation {
  kSituationStrategyTurn = 1,
  kSituationTacticsTurn = 2,
  kSituationExplorationTurn = 3,
  kSituationNewMember = 4,
  kSituationDismissed = 5,
  kSituationLastWords = 25,
  kSituationTrapFirst = 30,  // trap kind k gives 29 + k
  kSituationTrapLast = 37,
  kSituationRecruitReport = 46,  // appended to the candidate's name
  kSituationRecruitReportBySovereign = 47,
};

// Writes the character's line for the situation into text (kSpeechTextSize
// bytes); the answer is the flag the speech bubble takes. A speaker without
// lines gets the empty line (the trap lines keep their opening words,
// situations 46 and 47 the name already in text).
int ComposeSituationLine(char* text, int character, int situation);
// The character says his line of the situation in a speech bubble until the
// player closes it; every bubble is cleared after.
void SaySituationLine(int character, int situation);
// The text in a bubble spoken by the aide, until the player closes it.
void ShowAideMessage(const char* text, int flag);
// Set by the game at start-up: frames of the battle and the dungeon scene,
// which the aide's line redraws underneath.
extern int (*RunBattleFramesHook)(int count);
extern int (*RunDungeonFramesHook)(int count, int noOverlay);

// The aide borrows this work row and face slot for the message.
constexpr int kAideCharacter = 1999;
constexpr int kAideFaceSlot = 60;
