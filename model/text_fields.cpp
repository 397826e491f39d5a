/*
 * Defines the empty-entry dash texts and copies text into fixed fields without splitting a
 * Shift-JIS two-byte character.
 */
#include "model/text_fields.h"

#include <cstring>

const char kDashes2[] = "－－";
const char kDashes4[] = "－－－－";
const char kDashes5[] = "－－－－－";
const char kDashes8[] = "－－－－－－－－";
const char kDashes10[] = "－－－－－－－－－－";
const char kDashes30[] = "－－－－－－－－－－－－－－－－－－－－－－－－－－－－－－";

static int IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

void SetFieldText(char* field, int size, const char* text) {
  if (size <= 0) return;
  int n = 0;
  while (text[n] != '\0') {
    // A lead byte that is followed directly by the terminator is taken as a single byte.
    int step = (IsLeadByte(static_cast<unsigned char>(text[n])) && text[n + 1] != '\0') ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  std::memset(field, 0, size);
  std::memcpy(field, text, n);
}
