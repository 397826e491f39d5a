// The title menu's play records: the system record's totals, the browser of
// the registered characters and the catalogue of obtained items.
#pragma once

struct TitleChoice;

constexpr int kRegistryPageEntries = 40;
constexpr int kObtainedPageRows = 46;
constexpr int kRegistryWorkSlot = 1999;

void RunPlayRecords(TitleChoice* choice);
// mode 0 view, 1 view and delete.
void RunRegistryBrowser(TitleChoice* choice, int mode);
// The read-only view of a character loaded into a work slot.
void ShowRegisteredCharacter(TitleChoice* choice, int character);
void RunObtainedItemsList(TitleChoice* choice);
// Empties registry entry 200..279 and its ten files; 1 when every file was
// written. When one was not, the entry and its files are put back as they
// were and a failure notice is shown.
int DeleteRegisteredCharacter(int entry);

// x of the total play time's hours (right-aligned by digits), of the minutes
// and of the leading zero of minutes below 10 (-1 when none).
struct PlayTimeLayout {
  int HoursX;
  int ColonX;
  int MinutesX;
  int ZeroX;
};
PlayTimeLayout LayOutPlayTime(int hours, int minutes);
// Item ids 1..499 marked obtained, ordered by type, then level, then name;
// ends with 0. The number of rows.
int BuildObtainedItemRows(int* ids, int capacity);
