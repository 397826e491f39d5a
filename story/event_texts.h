// The notices and narration of the event scripts, by key, made from the data
// set's own table so the game and the data generator read one source.
#pragma once

// The text of the key ("@n" breaks a text notice's line); "" for a key the
// table does not hold.
const char* EventText(const char* key);
// The table's rows in order, for checks over every key: their number, and
// the key of row i ("" outside the table).
int EventTextRowCount();
const char* EventTextKeyAt(int i);
