// Checks of the game's speech texts: Shift-JIS, full-width, codes.
#pragma once

#include <string>

// 1 when every character of text is a double-byte Shift-JIS character or one
// of the two-byte codes "@x" with x in codes.
inline int IsFullWidthSpeech(const std::string& text, const std::string& codes) {
  for (size_t i = 0; i < text.size(); i += 2) {
    if (i + 1 >= text.size()) return 0;
    unsigned char lead = static_cast<unsigned char>(text[i]);
    unsigned char trail = static_cast<unsigned char>(text[i + 1]);
    if (lead == '@') {
      if (codes.find(static_cast<char>(trail)) == std::string::npos) return 0;
      continue;
    }
    if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC))) return 0;
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return 0;
  }
  return 1;
}

// 1 when text is whole Shift-JIS characters, single bytes allowed.
inline int IsWholeSjis(const std::string& text) {
  for (size_t i = 0; i < text.size(); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      if (i + 1 >= text.size()) return 0;
      unsigned char trail = static_cast<unsigned char>(text[++i]);
      if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return 0;
    }
  }
  return 1;
}
