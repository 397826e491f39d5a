// Speech bubbles: speakers with portraits and bubbles of text.
#pragma once

// A speaker's name (at most kSpeakerNameBytes, nullptr for none), registered
// by the game: the characters live above the frame.
constexpr int kSpeakerNameBytes = 32;
extern const char* (*SpeakerNameHook)(int speaker);

// The first free bubble slot for the speaker (x, y of -1 centre), -1 when
// all ten are taken.
int AddSpeechBubble(const char* text, int speaker, int x, int y, int side, int faceVariant);
void SetSpeechBubble(const char* text, int style, int slot);
void ClearSpeechBubbles(int slot);  // -1 all
void ShowSpeechBubbles();           // until the player reacts

// One bubble with the face of faceSlot spoken by speaker ("@n" breaks the
// line, "@k" is the speaker's name), until a click, Enter or 200 frames.
void ShowSpeechLine(const char* text, int speaker, int style, int faceSlot, int x, int y);
