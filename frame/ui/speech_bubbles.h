// Speech bubbles: speakers with portraits and bubbles of text.
#pragma once

#include <cstdint>

// A speaker's name (at most kSpeakerNameBytes, nullptr for none), registered
// by the game: the characters live above the frame.
constexpr int kSpeakerNameBytes = 32;
extern const char* (*SpeakerNameHook)(int speaker);
// Faces live above the frame too: build a speaker's sprite sheet into a face
// slot, free a slot, and the portrait image of a slot (-1 for none).
extern void (*LoadSpeakerFaceHook)(int speaker, int faceSlot, int faceVariant);
extern void (*FreeSpeakerFaceHook)(int faceSlot);
extern int (*SpeakerPortraitHook)(int faceSlot);

// One speaker on the screen; Speaker 0 marks a free slot.
struct SpeechBubble {
  int32_t Speaker;
  int32_t X;  // panel anchor; -1 centres
  int32_t Y;
  int32_t Side;     // 0 panel right of the anchor, 1 left of it
  int32_t PopStep;  // 0..4
  int32_t Front;    // 1 the current speaker, 0 dimmed behind
  int32_t Style;    // 0 normal, 1 the second style
};
static_assert(sizeof(SpeechBubble) == 28);

constexpr int kSpeechBubbleCount = 10;
constexpr int kSpeechTextBytes = 256;
constexpr int kSpeechShowFrames = 200;
constexpr int kBubbleNameBytes = 30;  // names and words inserted into a bubble
constexpr int kPortraitMessageFaceSlot = 40;
extern SpeechBubble SpeechBubbles[kSpeechBubbleCount];
extern char SpeechBubbleTexts[kSpeechBubbleCount][kSpeechTextBytes];

// The first free slot, its face built into the face slot of the same number;
// -1 (and nothing changed) when all ten are taken. Texts are cut at 255 bytes.
int AddSpeechBubble(const char* text, int speaker, int x, int y, int side, int faceVariant);
// The slot's new text: it pops in again and comes to the front.
void SetSpeechBubble(const char* text, int style, int slot);
void ClearSpeechBubbles(int slot);  // -1 all
// Every bubble, dimmed ones first, until a click, Enter held or 200 frames.
void ShowSpeechBubbles();

// One bubble with the face of faceSlot spoken by speaker ("@n" breaks the
// line, "@k" is the speaker's name), until a click, Enter or 200 frames.
void ShowSpeechLine(const char* text, int speaker, int style, int faceSlot, int x, int y);

// One speaker's panel, portrait, bubble and name plate, drawn once.
void DrawSpeechBubble(const char* text, int speaker, int x, int y, int side, int style, int popStep,
                      int faceSlot, int dimmed);
// One bubble with its frame, drawn once. Codes: "@n" new line, "@k" the
// speaker's name, "@d" the name of second, "@w" the word. tail 0..5 places
// the bubble about the anchor (x, y).
void DrawBubbleText(int speaker, int second, const char* text, int x, int y, int tail, int style,
                    int unitsPerLine, int popStep, const char* word);
// The bubble's fill and frame pieces (style 0 with its tail, style 1 without).
void DrawBubbleFrame(int x, int y, int w, int h, int alpha, int tail, int style);
// A small message box with the portrait of face slot 40, drawn once.
void DrawPortraitMessage(const char* text, int speaker, int x, int y, int style, int popStep);
constexpr int kPortraitMessageWidth = 310;
constexpr int kPortraitMessageUnits = 18;
// Units a line of the box's bubble holds in the current font: 18, or fewer
// where wider glyphs would carry the bubble past the box.
int PortraitMessageUnitsPerLine();
