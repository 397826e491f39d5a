#include "frame/ui/speech_bubbles.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/ui/notice.h"

const char* (*SpeakerNameHook)(int speaker) = nullptr;

// TODO(stub): no bubbles yet; a speaker takes no slot.
int AddSpeechBubble(const char* text, int speaker, int x, int y, int side, int faceVariant) {
  (void)text;
  (void)speaker;
  (void)x;
  (void)y;
  (void)side;
  (void)faceVariant;
  return -1;
}
// TODO(stub): no bubbles yet.
void SetSpeechBubble(const char* text, int style, int slot) {
  (void)text;
  (void)style;
  (void)slot;
}
// TODO(stub): no bubbles yet.
void ClearSpeechBubbles(int slot) { (void)slot; }
// TODO(stub): no bubbles yet; nothing to show.
void ShowSpeechBubbles() {}

// TODO(stub): no bubble, portrait, pop-in or emphasis yet; the line is shown
// as a scene notice with the speaker's name put in for "@k".
void ShowSpeechLine(const char* text, int speaker, int style, int faceSlot, int x, int y) {
  (void)style;
  (void)faceSlot;
  (void)x;
  (void)y;
  const char* name = SpeakerNameHook != nullptr ? SpeakerNameHook(speaker) : nullptr;
  if (name == nullptr) name = "";
  char line[256];
  int used = 0;
  for (const char* at = text; *at != 0;) {
    const char* piece = at;
    int n = SjisCharLength(at);
    if (at[0] == '@' && at[1] == 'k') {
      piece = name;
      n = static_cast<int>(strnlen(name, kSpeakerNameBytes));
      at += 2;
    } else {
      at += n;
    }
    for (int i = 0; i < n;) {
      int c = SjisCharLength(piece + i);
      if (c == 0 || i + c > n || used + c > static_cast<int>(sizeof line) - 1) break;
      for (int k = 0; k < c; k++) line[used++] = piece[i + k];
      i += c;
    }
  }
  line[used] = 0;
  ShowSceneNotice(line);
}
