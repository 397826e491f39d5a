#include "story/character_lines.h"

#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/frame_loop.h"
#include "model/character.h"
#include "model/master_data.h"
#include "model/record_ids.h"
#include "model/text_fields.h"
#include "story/battle_lines.h"
#include "story/greeting_compose.h"
#include "story/speech.h"

namespace {

struct GreetingRow {
  const char* key;
  const char* n;
  const char* text;
};

const GreetingRow kGreetingRows[] = {
#include "story/greeting_rows.inc"
};

// A row's text, "" when the table lacks it.
const char* Piece(const char* key, int n);

int SpeechTypeOf(int id) {
  int type = CharacterProfiles[id].SpeechType;
  // Types outside 0 to kSpeechTypes - 1 become -1, and callers then skip composing.
  return type >= 0 && type < kSpeechTypes ? type : -1;
}

GreetingRegister RegisterOf(int type) {
  return {Piece("reg.i", type), Piece("reg.s", type), Piece("reg.c", type), Piece("reg.q", type)};
}

int ItemTypeInSlot(int id, int slot) {
  int item = CharacterEquipmentSets[id].Slots[slot].ItemId;
  return item > 0 ? ItemDefinitionOf(item).Type : 0;
}

// The key of the weapon template's line, or nullptr to keep the greeting.
const char* WeaponKey(int id) {
  if (ItemTypeInSlot(id, 1) == 6) return "line.49.6";
  switch (int type = ItemTypeInSlot(id, 0)) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: {
      // The key lives in a static buffer, so each call overwrites the text returned by the one
      // before.
      static char key[16];
      std::snprintf(key, sizeof key, "line.49.%d", type);
      return key;
    }
    default:
      // Empty hands or types of 10 and up share line.49.0. Slot-0 types 6, 8 and 9 keep the
      // greeting.
      return type == 0 || type >= 10 ? "line.49.0" : nullptr;
  }
}

}  // namespace

const char* GreetingText(const char* key, int n) {
  char index[12];
  std::snprintf(index, sizeof index, "%d", n);
  for (const GreetingRow& row : kGreetingRows) {
    if (std::strcmp(row.key, key) != 0) continue;
    // A row whose n is "*" matches any index, and the first matching row in table order wins.
    if (std::strcmp(row.n, "*") == 0 || std::strcmp(row.n, index) == 0) return row.text;
  }
  return nullptr;
}

namespace {
const char* Piece(const char* key, int n) {
  const char* text = GreetingText(key, n);
  return text != nullptr ? text : "";
}
}  // namespace

// Example: a roll of 4250 gives template 43.
int GreetingTemplateOfRoll(int roll) { return roll / 100 + 1; }

void AppendKinshipTerm(int id, char* text, int size) {
  if (!IsCharacterId(id)) return;
  // Characters under 30 roll from a narrower range than older ones. For example, a roll of 650
  // gives key kin.6.
  int kind = CharacterProfiles[id].Age < 30 ? RollRandom(799) / 100 : RollRandom(999) / 100;
  char key[16];
  std::snprintf(key, sizeof key, "kin.%d", kind);
  int type = SpeechTypeOf(id);
  const char* word = GreetingText(key, type);
  if (word == nullptr) return;
  size_t used = std::strlen(text);
  GreetingRegister none{"", "", "", ""};
  // The term is composed at the end of the text already there, into the bytes that remain.
  ComposeGreeting(word, none, "", text + used, size - static_cast<int>(used));
}

void ComposeTemplateLine(int id, int t, char* out, int size) {
  int type = SpeechTypeOf(id);
  if (type < 0 || size <= 0) return;
  // out starts with the speech type's greeting, so an early return leaves that greeting as the
  // whole line.
  CopyTextBounded(out, size, Piece("greet", type));
  char key[24];
  char piece[64] = "";
  std::snprintf(key, sizeof key, "line.%d", t);
  switch (t) {
    case 9:
    case 17:
    case 33:
    case 35:
      // Karma of 50 or less takes the "good" variant of these templates.
      std::snprintf(key, sizeof key, "line.%d.%s", t,
                    CharacterProfiles[id].Karma <= 50 ? "good" : "evil");
      break;
    case 10:
      CopyTextBounded(piece, sizeof piece, Piece("dish", RollRandom(4999) / 100));
      break;
    case 11:
    case 12:
    case 13:
    case 15:
      AppendKinshipTerm(id, piece, sizeof piece);
      break;
    case 30:
    case 31:
      CopyTextBounded(piece, sizeof piece, CharacterNames[id].Text);
      break;
    case 36:
    case 37:
      CopyTextBounded(piece, sizeof piece,
                      Piece(RollRandom(199) / 100 == 0 ? "kin.0" : "kin.1", type));
      break;
    case 41:
      CopyTextBounded(piece, sizeof piece, Piece("nick", RollRandom(999) / 100));
      break;
    case 49: {
      const char* weapon = WeaponKey(id);
      // A weapon type with no line leaves out as the plain greeting.
      if (weapon == nullptr) return;
      CopyTextBounded(key, sizeof key, weapon);
      break;
    }
    default:
      break;
  }
  const char* pattern = GreetingText(key, type);
  // A template missing for this speech type also keeps just the greeting.
  if (pattern == nullptr) return;
  ComposeGreeting(pattern, RegisterOf(type), piece, out, size);
}

void GenerateCharacterLines(int id) {
  if (!IsCharacterId(id)) return;
  int type = SpeechTypeOf(id);
  if (type >= 0) {
    char line[kOwnLineBytes + 1];
    // The buffer has one byte beyond kOwnLineBytes for the terminator.
    ComposeTemplateLine(id, GreetingTemplateOfRoll(RollRandom(8399)), line, sizeof line);
    SetFieldText(CharacterLineSets[id].Lines[0].Text, sizeof CharacterLineSets[id].Lines[0].Text,
                 line);
  }
  AssignBattleLines(CharacterProfiles[id].SpeechType, &CharacterLineSets[id],
                    &CharacterLineFlagSets[id]);
}
