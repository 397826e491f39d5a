// The blocking one-line text entry over the current screen.
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/render_internal.h"

namespace {

// Colours in the game's order; we use 0 text, 1 caret, 7 the text's edge.
int gInputColors[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Returns the colour stored for the index, or the fallback while that entry is still -1.
uint32_t ColorOr(int index, uint32_t fallback) {
  return gInputColors[index] >= 0 ? static_cast<uint32_t>(gInputColors[index]) : fallback;
}

// Shift-JIS lead bytes: 0x81–0x9F and 0xE0–0xFC.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Byte length of the character at s[i]: 2 for a complete lead/trail pair.
size_t CharLength(const std::string& s, size_t i) {
  // A lead byte in the last position counts as one byte, so no walk reads past the end.
  return (IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Appends whole characters of sjis while they fit in maxBytes.
void AppendFitting(std::string* text, const std::string& sjis, size_t maxBytes) {
  for (size_t i = 0; i < sjis.size();) {
    size_t n = CharLength(sjis, i);
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    // Lone bytes below 0x20 and 0x7F are dropped rather than stored.
    bool control = n == 1 && (c < 0x20 || c == 0x7F);
    if (!control) {
      // Stops at the first character that would overflow, so a two-byte character is never split
      // and later characters are not tried.
      if (text->size() + n > maxBytes) return;
      text->append(sjis, i, n);
    }
    i += n;
  }
}

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The length comes from the high bits of the first byte: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3,
    // 11110xxx 4. Anything else, such as a stray 10xxxxxx byte, is invalid; for example, 0xE3
    // means 3.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

void RemoveLastChar(std::string* text) {
  size_t last = 0;
  // Walks from the start because trail bytes (0x40–0xFC) overlap the lead ranges, so only a
  // forward walk finds where the last character begins. For example, "A" followed by 0x82 0xA0 has
  // starts 0 and 1, so the erase leaves "A".
  for (size_t i = 0; i < text->size(); i += CharLength(*text, i)) last = i;
  if (!text->empty()) text->erase(last);
}

}  // namespace

void SetTextInputColors(int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8,
                        int c9, int c10, int c11, int c12, int c13, int c14) {
  const int colors[15] = {c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14};
  for (int i = 0; i < 15; ++i) {
    // -1 keeps the earlier colour; other values are masked to 24 bits so they stay non-negative
    // and ColorOr uses them.
    if (colors[i] != -1) gInputColors[i] = colors[i] & 0xFFFFFF;
  }
}

int InputTextModal(int x, int y, int maxBytes, char* buffer, int cancelAllowed) {
  if (!buffer) return -1;
  // A maxBytes of zero or less lets no character in; only Enter or cancel ends the entry.
  size_t limit = maxBytes > 0 ? static_cast<size_t>(maxBytes) : 0;
  uint32_t* back = GetBackBufferPixels();
  const size_t screenPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
  // Each frame is redrawn over this copy, and it is restored at the end so the field leaves no
  // trace on screen.
  std::vector<uint32_t> under(back, back + screenPixels);
  int font = plat_DefaultFont();
  Backend* backend = CurrentBackend();

  // Only presses that start while the field is open count.
  int enterWas = IsKeyDown(kKeyEnter);
  int escapeWas = IsKeyDown(kKeyEscape);
  int backspaceWas = IsKeyDown(kKeyBackspace);
  int rightWas = (GetMouseButtons() & kMouseRight) != 0;

  std::string text;
  int result = 0;
  backend->BeginTextEntry();
  while (result == 0) {
    if (PumpWindowMessages() != 0) {
      result = -1;
      break;
    }
    std::string typed = backend->TakeTypedText();
    // Typed text is UTF-8; a script written in Shift-JIS is taken as it is.
    if (!typed.empty()) {
      // Text that is not valid UTF-8 is kept as raw bytes.
      AppendFitting(&text, IsValidUtf8(typed) ? Utf8ToSjis(typed.c_str()) : typed, limit);
    }
    int enter = IsKeyDown(kKeyEnter);
    int escape = IsKeyDown(kKeyEscape);
    int backspace = IsKeyDown(kKeyBackspace);
    int right = (GetMouseButtons() & kMouseRight) != 0;
    if (backspace && !backspaceWas) RemoveLastChar(&text);
    // When Enter and a cancel happen in the same frame, Enter wins.
    if (enter && !enterWas) {
      result = 1;
    } else if (cancelAllowed && ((escape && !escapeWas) || (right && !rightWas))) {
      result = 2;
    }
    enterWas = enter;
    escapeWas = escape;
    backspaceWas = backspace;
    rightWas = right;
    if (result != 0) break;

    SelectDrawTarget(kBackBuffer);
    std::memcpy(back, under.data(), screenPixels * sizeof(uint32_t));
    if (font >= 0) {
      DrawTextWithFont(x, y, text.c_str(), ColorOr(0, 0xFFFFFF), font, ColorOr(7, 0));
      // The caret shows for 500 ms, then hides for 500 ms.
      if ((backend->GetTickCount() / 500) % 2 == 0) {
        int cx = x + MeasureTextWidth(text.c_str(), static_cast<int>(text.size()), font);
        int h = GetFontLineHeight(font);
        DrawRectangle(cx, y, cx + 2, y + (h > 0 ? h : 14), ColorOr(1, 0xFFFFFF), 1);
      }
    }
    PresentScreen();
    Sleep(16);
  }
  backend->EndTextEntry();
  std::memcpy(back, under.data(), screenPixels * sizeof(uint32_t));
  if (result == 1) {
    // The text never exceeds the limit, so the buffer needs maxBytes + 1 bytes.
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
  }
  // 1 for Enter, 2 for cancel, -1 when message pumping fails; the buffer is written only for 1.
  return result;
}
