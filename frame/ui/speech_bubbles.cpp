#include "frame/ui/speech_bubbles.h"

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
