// The player's commands that move a character or let him go.
#pragma once

constexpr int kDismissalFaceSlot = 60;
constexpr int kDismissalFrames = 30;

// Moves the character (a division leader: his division) to a base of the
// acting country he picks; 1 when moved.
int MoveCharacterCommand(int character);
// His farewell line, the question, the scene and the dismissal; 1 when he
// left.
int RunDismissal(int character);
// The farewell scene over the live scene: 30 frames of 40 ms, or fewer when
// a click or Enter ends it. The frames shown.
int PlayDismissalAnimation(int character);
// Set by the game at start-up: the character says his line of a situation
// in a speech bubble until the player closes it.
extern void (*SaySituationLineHook)(int character, int situation);
