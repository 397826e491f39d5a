// Fixed-size Shift-JIS text fields of the tables.
#pragma once

#include <cstring>

// A 32-byte name (skills, arts, classes, templates, countries, bases, labels).
struct NameText {
  char Text[32];
};
static_assert(sizeof(NameText) == 32);

// A 64-byte line (help texts, base texts, character lines).
struct LineText {
  char Text[64];
};
static_assert(sizeof(LineText) == 64);

// Empty-entry texts, made of full-width dashes.
extern const char kDashes2[];   // "－－"
extern const char kDashes4[];   // "－－－－"
extern const char kDashes5[];   // "－－－－－"
extern const char kDashes8[];   // empty character and country name
extern const char kDashes10[];  // empty item, skill, art and class name
extern const char kDashes30[];  // empty help text and character line

// Copies text into a field of size bytes, cut on a whole 2-byte character
// where needed, always zero-terminated and zero-padded.
void SetFieldText(char* field, int size, const char* text);
// A text as SetFieldText leaves it in a field of N bytes, made once: the
// resets write the same dashes into thousands of rows.
template <int N>
struct FieldTextImage {
  char Bytes[N];
  explicit FieldTextImage(const char* text) { SetFieldText(Bytes, N, text); }
  void CopyTo(char (&field)[N]) const { std::memcpy(field, Bytes, N); }
};
// Puts a terminator into the last byte of a field read from a file (inline:
// a load ends some 200,000 fields).
inline void TerminateField(char* field, int size) {
  if (size > 0) field[size - 1] = '\0';
}
