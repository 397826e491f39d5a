// Composing a generated character's own line from a template and the words
// of the speaker's register; header only, so the data generator checks the
// same composition the game makes.
#pragma once

constexpr int kOwnLineBytes = 63;               // line 0 without its terminator
constexpr int kLongestGeneratedNameBytes = 18;  // nine full-width characters

// The register's words for the codes of a template.
struct GreetingRegister {
  const char* First;   // @i
  const char* Plain;   // @s: ending after a plain clause
  const char* Noun;    // @c: ending after a noun
  const char* Wonder;  // @q: wondering ending
};

inline int IsGreetingLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Writes the pattern with its codes replaced into out (size bytes, the
// terminator included), cut at a whole character when it does not fit;
// "@n" and other codes are kept. 1 when all of it fit, 0 when cut.
inline int ComposeGreeting(const char* pattern, const GreetingRegister& reg, const char* piece,
                           char* out, int size) {
  int used = 0, whole = 1;
  auto put = [&](const char* s) {
    while (*s != 0 && whole) {
      int n = IsGreetingLeadByte(static_cast<unsigned char>(*s)) && s[1] != 0 ? 2 : 1;
      if (used + n > size - 1) {
        whole = 0;
        break;
      }
      for (int i = 0; i < n; i++) out[used++] = *s++;
    }
  };
  for (const char* p = pattern; *p != 0 && whole;) {
    if (p[0] == '@' && p[1] != 0) {
      const char* word = nullptr;
      switch (p[1]) {
        case 'i':
          word = reg.First;
          break;
        case 's':
          word = reg.Plain;
          break;
        case 'c':
          word = reg.Noun;
          break;
        case 'q':
          word = reg.Wonder;
          break;
        case 'x':
          word = piece;
          break;
        default:
          break;
      }
      if (word != nullptr) {
        put(word);
        p += 2;
        continue;
      }
    }
    char one[3] = {p[0], 0, 0};
    if (IsGreetingLeadByte(static_cast<unsigned char>(p[0])) && p[1] != 0) one[1] = p[1];
    put(one);
    p += one[1] != 0 ? 2 : 1;
  }
  out[used] = 0;
  return whole;
}
