/*
 * Loads named colours and class outfits into a FaceBook, builds face palettes from colours, and
 * checks and converts speech text to Shift-JIS. Colours must be loaded before outfits, because
 * each outfit name is looked up through NamedColour in the colours already read. LoadLineBook
 * gathers battle lines by speech type and line number and requires all 22 lines for any type that
 * has one. AssignSpeechLines later copies one type's lines into a character's line set. A row that
 * breaks a rule is reported through ContentRow::Fail, which names that row.
 */
#include "tools/datagen/master_people.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Colours passed straight in can hold any int, so each channel is held to 0..255 before it is
// stored.
int Clamp(int v) { return std::max(0, std::min(255, v)); }

void SetEntry(CharacterFacePalette* p, int entry, Rgb c) {
  FacePaletteEntry& e = p->Entries[entry];
  e.Red = Clamp(c.Red);
  e.Green = Clamp(c.Green);
  e.Blue = Clamp(c.Blue);
  // Setting On switches the entry on; entries never set stay off because ComposeFacePalette zeroes
  // the palette first.
  e.On = 1;
}

}  // namespace

FaceBook LoadFaceBook() {
  FaceBook book;
  ContentTable colours = LoadContent("colours.tsv");
  for (const ContentRow& r : colours.Rows()) {
    std::string name = r.Str("colour");
    // Names must be non-empty. This also means an empty piece of an outfit's cloth list can never
    // match a colour.
    if (name.empty()) r.Fail("column colour: a colour needs a name");
    if (book.Colours.count(name)) r.Fail("colour \"" + name + "\" is already defined");
    std::string use = r.Str("use");
    if (use != "hair" && use != "skin" && use != "eyes" && use != "cloth") {
      r.Fail("column use: \"" + use + "\" is not hair, skin, eyes or cloth");
    }
    // Colours and Uses are filled together, so any name found in Colours also has a use.
    book.Colours[name] = {r.IntIn("r", 0, 255), r.IntIn("g", 0, 255), r.IntIn("b", 0, 255)};
    book.Uses[name] = use;
    // Common colours are kept in file order for each use; a cloth colour cannot be common.
    if (r.IntIn("common", 0, 1) == 1) {
      if (use == "hair") book.CommonHair.push_back(name);
      if (use == "skin") book.CommonSkin.push_back(name);
      if (use == "eyes") book.CommonEyes.push_back(name);
      if (use == "cloth")
        r.Fail("column common: only hair, skin and eye colours are handed out in turn");
    }
  }
  if (book.CommonHair.empty() || book.CommonSkin.empty() || book.CommonEyes.empty()) {
    throw ContentError(colours.Name() + ":0: common hair, skin and eye colours are needed");
  }
  ContentTable outfits = LoadContent("outfits.tsv");
  for (const ContentRow& r : outfits.Rows()) {
    // Each class from 1 to 199 may have at most one outfit.
    int cls = r.IntIn("class", 1, 199);
    if (book.Outfits.count(cls)) r.Fail("class " + std::to_string(cls) + " already has an outfit");
    std::vector<std::string> names;
    std::string cell = r.Str("cloth");
    size_t start = 0;
    // The loop uses <= so that a trailing comma or an empty cell produces an empty piece, which
    // then fails: "a,b," gives "a", "b" and "".
    while (start <= cell.size()) {
      size_t comma = cell.find(',', start);
      if (comma == std::string::npos) comma = cell.size();
      std::string name = cell.substr(start, comma - start);
      // No use is required, so any named colour, not only a cloth one, may appear in an outfit.
      NamedColour(book, r, name, nullptr);
      names.push_back(name);
      start = comma + 1;
    }
    // Exactly nine pieces are required, one for each cloth entry of the palette.
    if (names.size() != kFaceClothCount) r.Fail("column cloth: needs nine colours");
    book.Outfits[cls] = names;
  }
  return book;
}

Rgb NamedColour(const FaceBook& book, const ContentRow& row, const std::string& name,
                const char* use) {
  auto it = book.Colours.find(name);
  if (it == book.Colours.end()) row.Fail("no colour \"" + name + "\" in colours.tsv");
  // The lookup in Uses cannot miss, because a name found in Colours was given a use when it was
  // loaded.
  if (use != nullptr && book.Uses.at(name) != use) {
    row.Fail("colour \"" + name + "\" is a " + book.Uses.at(name) + " colour, not one for " + use);
  }
  return it->second;
}

std::vector<Rgb> ClassOutfit(const FaceBook& book, const ContentRow& row, int cls) {
  auto it = book.Outfits.find(cls);
  if (it == book.Outfits.end())
    row.Fail("class " + std::to_string(cls) + " has no outfit in outfits.tsv");
  std::vector<Rgb> out;
  // Outfit names were already checked at load, so each lookup finds its colour.
  for (const std::string& name : it->second) out.push_back(book.Colours.at(name));
  return out;
}

Rgb MixColour(Rgb from, Rgb to, int percent) {
  // Integer division rounds toward zero: mixing 200 toward 20 by 35 gives 200 + (-180 * 35) / 100
  // = 137.
  auto mix = [percent](int a, int b) { return a + (b - a) * percent / 100; };
  return {mix(from.Red, to.Red), mix(from.Green, to.Green), mix(from.Blue, to.Blue)};
}

void ComposeFacePalette(Rgb hair, Rgb skin, Rgb eyes, const std::vector<Rgb>& cloth,
                        CharacterFacePalette* out) {
  // The whole palette is zeroed first, so entries after 13, and cloth entries with no colour
  // given, stay off.
  std::memset(out, 0, sizeof *out);
  SetEntry(out, kFaceHair, hair);
  SetEntry(out, kFaceSkin, skin);
  SetEntry(out, kFaceEyes, eyes);
  // With fewer than nine cloth colours the remaining cloth entries stay off; colours beyond nine
  // are ignored.
  for (int k = 0; k < kFaceClothCount && k < static_cast<int>(cloth.size()); ++k)
    SetEntry(out, kFaceCloth + k, cloth[k]);
  // Brows are the hair colour moved 35% toward a fixed dark colour.
  SetEntry(out, kFaceBrows, MixColour(hair, Rgb{20, 16, 14}, 35));
  SetEntry(out, kFaceWhites, Rgb{244, 244, 238});
}

bool IsSpeechSjis(const std::string& sjis) {
  // The text is read in two-byte pairs: each pair must be an @ code or start with a Shift-JIS lead
  // byte in 0x81..0x9F or 0xE0..0xFC. An odd length fails, and an empty string passes.
  for (size_t i = 0; i < sjis.size(); i += 2) {
    if (i + 1 >= sjis.size()) return false;
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (c == '@') {
      char code = sjis[i + 1];
      if (code != 'w' && code != 'n' && code != 'k' && code != 'd') return false;
      continue;
    }
    if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))) return false;
  }
  return true;
}

// The text is converted first, then checked for full-width characters, then measured in Shift-JIS
// bytes against maxBytes.
std::string SpeechText(const ContentRow& row, const char* column, int maxBytes) {
  std::string text = row.Str(column);
  std::string sjis;
  if (!ConvertUtf8ToSjis(text, &sjis))
    row.Fail(std::string("column ") + column + ": \"" + text + "\" has no Shift-JIS form");
  if (!IsSpeechSjis(sjis)) {
    row.Fail(std::string("column ") + column + ": \"" + text +
             "\" must be written in full-width characters (codes @w @n @k @d allowed)");
  }
  if (static_cast<int>(sjis.size()) > maxBytes) {
    row.Fail(std::string("column ") + column + ": \"" + text + "\" is " +
             std::to_string(sjis.size()) + " bytes in Shift-JIS, more than " +
             std::to_string(maxBytes));
  }
  return sjis;
}

void CheckEventTexts() {
  ContentTable table = LoadContent("event_texts.tsv");
  std::set<std::string> keys;
  for (const ContentRow& r : table.Rows()) {
    const std::string key = r.Str("key");
    // The find test comes first, so an empty key fails before front() is read. "intro.hello"
    // passes, while ".x", "intro" and "Intro.x" fail.
    bool plain = key.find('.') != std::string::npos && key.front() != '.';
    for (char c : key)
      plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_');
    if (!plain)
      r.Fail("column key: \"" + key + "\" needs a-z, 0-9, '_' and a '.' after its family");
    if (!keys.insert(key).second) r.Fail("key " + key + " is already defined");
    // A text is limited to 255 bytes and must not be empty.
    if (SpeechText(r, "text", 255).empty()) r.Fail("column text: cannot be empty");
  }
}

LineBook LoadLineBook() {
  LineBook book;
  ContentTable table = LoadContent("battle_lines.tsv");
  for (const ContentRow& r : table.Rows()) {
    int speech = r.IntIn("speech", 0, 15);
    if (speech == 12 || speech == 13) r.Fail("column speech: types 12 and 13 have no battle lines");
    int line = r.IntIn("line", 1, 22);
    // A battle line is limited to 63 Shift-JIS bytes.
    std::string text = SpeechText(r, "text", 63);
    if (text.empty()) r.Fail("column text: a battle line cannot be empty");
    // A non-empty slot means the line is a duplicate; empty texts were rejected above, so a filled
    // slot is always an earlier row.
    if (!book.Lines[speech][line].empty())
      r.Fail("line " + std::to_string(line) + " of speech type " + std::to_string(speech) +
             " is already defined");
    book.Lines[speech][line] = text;
    book.Flags[speech][line] = r.IntIn("flag", 0, 1);
    book.Has[speech] = true;
  }
  for (int speech = 0; speech < LineBook::kTypes; ++speech) {
    if (!book.Has[speech]) continue;
    for (int line = 1; line <= 22; ++line) {
      if (book.Lines[speech][line].empty()) {
        throw ContentError(table.Name() + ":0: speech type " + std::to_string(speech) +
                           " lacks line " + std::to_string(line));
      }
    }
  }
  return book;
}

bool AssignSpeechLines(const LineBook& book, int speech, CharacterLineSet* lines,
                       CharacterLineFlagSet* flags) {
  // A type out of range, or one with no lines, writes nothing and returns false.
  if (speech < 0 || speech >= LineBook::kTypes || !book.Has[speech]) return false;
  for (int line = 1; line <= 22; ++line) {
    // The field is zeroed before the copy so that bytes from a longer earlier line do not remain;
    // entry 0 is never touched.
    std::memset(lines->Lines[line].Text, 0, sizeof lines->Lines[line].Text);
    std::memcpy(lines->Lines[line].Text, book.Lines[speech][line].data(),
                book.Lines[speech][line].size());
    flags->Flags[line] = book.Flags[speech][line];
  }
  return true;
}
