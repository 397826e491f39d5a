/*
 * Copies the fixed battle lines of a speech type into a character's line and flag sets, and rolls
 * whether a line is spoken.
 */
#include "story/battle_lines.h"

#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "frame/settings.h"

namespace {

struct BattleLineRow {
  int speech;
  int line;
  int flag;
  const char* text;
};

// speech type, line, emphasis, text; one row per line of each set.
const BattleLineRow kBattleLineRows[] = {
#include "story/battle_line_rows.inc"
};

}  // namespace

void AssignBattleLines(int speechType, CharacterLineSet* lines, CharacterLineFlagSet* flags) {
  for (const BattleLineRow& row : kBattleLineRows) {
    if (row.speech != speechType || row.line < kBattleLineFirst || row.line > kBattleLineLast)
      continue;
    char* text = lines->Lines[row.line].Text;
    // The text field is zeroed before the bounded copy, so a shorter line leaves no trailing bytes
    // of the old one.
    std::memset(text, 0, sizeof lines->Lines[row.line].Text);
    CopyTextBounded(text, sizeof lines->Lines[row.line].Text, row.text);
    flags->Flags[row.line] = row.flag;
  }
}

int BattleLineChance(int line) {
  if (line == 15 || line == 16 || line == 21 || line == 22) return 100;
  if (line == 18 || line == 19) return 50;
  if ((line >= 1 && line <= 14) || line == 17 || line == 20) return 25;
  return 0;
}

int RollBattleLine(int character, int line) {
  (void)character;  // every fighter speaks as often
  if (line == 0) return 0;
  if (Settings.SpeechOff == 1) return 0;
  return RollRandom(99) < BattleLineChance(line) ? 1 : 0;
}
