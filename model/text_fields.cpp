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
    int step = (IsLeadByte(static_cast<unsigned char>(text[n])) && text[n + 1] != '\0') ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  if (std::memcmp(field, text, n) == 0 && BytesAreZero(field + n, size - n)) return;
  std::memset(field, 0, size);
  std::memcpy(field, text, n);
}

int BytesAreZero(const void* bytes, unsigned long size) {
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  // Each byte equals the one before it and the first is zero.
  return size == 0 || (b[0] == 0 && std::memcmp(b, b + 1, size - 1) == 0);
}

void ClearBytes(void* bytes, unsigned long size) {
  if (!BytesAreZero(bytes, size)) std::memset(bytes, 0, size);
}

void TerminateField(char* field, int size) {
  if (size > 0) field[size - 1] = '\0';
}
