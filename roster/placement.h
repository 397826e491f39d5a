// The player's commands that move a character or let him go.
#pragma once

// Moves the character (a division leader: his division) to another base of
// his country; 1 when moved.
int MoveCharacterCommand(int character);
// Dismisses the character from the player's country; 1 when he left.
int RunDismissal(int character);
