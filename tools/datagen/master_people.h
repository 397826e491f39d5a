// Faces and speech of the people in the master data: named colours, class
// outfits, face palettes, and the battle lines of each speech type.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/character.h"
#include "tools/datagen/content_table.h"

struct Rgb {
  int Red = 0, Green = 0, Blue = 0;
};

// Face palette entries by part.
constexpr int kFaceHair = 0;
constexpr int kFaceSkin = 1;
constexpr int kFaceEyes = 2;
constexpr int kFaceCloth = 3;  // other colours 1..9 are entries 3..11
constexpr int kFaceClothCount = 9;
constexpr int kFaceBrows = 12;
constexpr int kFaceWhites = 13;
constexpr int kFaceDrawnEntries = 14;

struct FaceBook {
  std::map<std::string, Rgb> Colours;
  std::map<std::string, std::string> Uses;  // colour -> hair, skin, eyes, cloth
  std::vector<std::string> CommonHair, CommonSkin, CommonEyes;
  std::map<int, std::vector<std::string>> Outfits;  // class -> nine cloth colours
};

// Reads colours.tsv and outfits.tsv.
FaceBook LoadFaceBook();

// The colour a cell names; fails the row for an unknown name or, when use is
// given, a colour meant for another part.
Rgb NamedColour(const FaceBook& book, const ContentRow& row, const std::string& name,
                const char* use);

// The nine outfit colours of a class (fails the row when the class has none).
std::vector<Rgb> ClassOutfit(const FaceBook& book, const ContentRow& row, int cls);

// Fills entries 0..13 (switched on): hair, skin, eyes, nine cloth colours,
// brows a shade of the hair and the whites of the eyes.
void ComposeFacePalette(Rgb hair, Rgb skin, Rgb eyes, const std::vector<Rgb>& cloth,
                        CharacterFacePalette* out);

// Mixes a colour toward another by percent (0 keeps it, 100 gives the other).
Rgb MixColour(Rgb from, Rgb to, int percent);

// Battle lines 1..22 and their flags for the speech types 0..11, 14 and 15.
struct LineBook {
  static constexpr int kTypes = 16;
  std::string Lines[kTypes][23];  // Shift-JIS
  int Flags[kTypes][23] = {};
  bool Has[kTypes] = {};
};
LineBook LoadLineBook();
// The event scripts' texts (event_texts.tsv): plain keys, each once, texts
// full-width Shift-JIS of at most 255 bytes; throws ContentError naming the row.
void CheckEventTexts();
// The generated characters' own-line table (greetings.tsv): every row the
// game reads is there and every template fits line 0 for every speech type
// with its longest piece; throws ContentError naming the row.
void CheckGreetingLines();

// Writes lines 1..22 and flags 1..22 of a speech type; false when the type has
// no battle lines.
bool AssignSpeechLines(const LineBook& book, int speech, CharacterLineSet* lines,
                       CharacterLineFlagSet* flags);

// Shift-JIS of a speech cell: full-width text and the codes @w @n @k @d, at most
// maxBytes; fails the row otherwise.
std::string SpeechText(const ContentRow& row, const char* column, int maxBytes);
// True when a Shift-JIS line holds only full-width characters and @ codes.
bool IsSpeechSjis(const std::string& sjis);
