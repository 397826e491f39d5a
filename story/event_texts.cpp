/*
 * Looks up event texts by key in a table built from the included rows file. Missing or null keys
 * give "", and rows can also be read by index.
 */
#include "story/event_texts.h"

#include <cstring>

namespace {

struct EventTextRow {
  const char* key;
  const char* text;
};

const EventTextRow kEventTextRows[] = {
#include "story/event_text_rows.inc"
};

}  // namespace

const char* EventText(const char* key) {
  if (key == nullptr) return "";
  for (const EventTextRow& row : kEventTextRows) {
    // The first matching row wins, so a repeated key later in the table is never returned.
    if (std::strcmp(row.key, key) == 0) return row.text;
  }
  return "";
}

int EventTextRowCount() {
  return static_cast<int>(sizeof kEventTextRows / sizeof kEventTextRows[0]);
}

const char* EventTextKeyAt(int i) {
  return i >= 0 && i < EventTextRowCount() ? kEventTextRows[i].key : "";
}
