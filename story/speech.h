// The lines characters speak by situation and the aide's messages.
#pragma once

constexpr int kSpeechTextSize = 256;  // a speech text, terminator included

// Situations of ComposeSituationLine.
enum Situation {
  kSituationStrategyTurn = 1,
  kSituationTacticsTurn = 2,
  kSituationExplorationTurn = 3,
  kSituationNewMember = 4,
  kSituationLastWords = 25,
};

// Writes the character's line for the situation into text (kSpeechTextSize
// bytes); the answer is the flag the speech bubble takes.
int ComposeSituationLine(char* text, int character, int situation);
// The text in a bubble spoken by the aide, until the player closes it.
void ShowAideMessage(const char* text, int flag);
