// The free data set's pictures, sounds and music: the pieces the writers of
// datagen.h share with each other and with the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/canvas.h"

class ContentTable;

namespace datagen {

// Folders the game expects, '/'-separated, relative to the output folder.
std::vector<std::string> GameFolders();
// Creates dir and every missing parent; false on failure.
bool MakeFolders(const std::string& dir);

// Writes canvas as a 24-bit BMP; false on failure (reported on stderr).
bool SaveBmp(const Canvas& canvas, const std::string& path);

// Every common image the game loads at start, with the size it cuts from it.
struct CommonImage {
  std::string path;  // relative, '/'-separated
  int width;
  int height;
};
std::vector<CommonImage> CommonImageList();
// Draws one common image by its relative path (empty canvas of 1x1 when unknown).
Canvas DrawCommonImage(const std::string& path);

// Sound effects.
constexpr int kSoundCount = 250;
struct SoundRecipe {
  int number = 0;
  std::string kind;
  int pitch = 0;
  int lengthMs = 0;
  int variant = 0;
};
// Reads and checks content/sounds.tsv rows; throws ContentError naming the row.
std::vector<SoundRecipe> ReadSoundTable(const ContentTable& table);
std::vector<int16_t> RenderSound(const SoundRecipe& recipe);
std::string SoundPath(const std::string& out, int number);

// Effect images.
constexpr int kEffectImageCount = 350;
struct EffectRecipe {
  int number = 0;
  std::string shape;
  int width = 40;
  int height = 40;
  int variant = 0;
  std::string word;  // for the "word" shape: the label letters
};
std::vector<EffectRecipe> ReadEffectTable(const ContentTable& table);
Canvas DrawEffectImage(const EffectRecipe& recipe);
std::string EffectImagePath(const std::string& out, int number);

// Music.
constexpr int kTrackCount = 23;
struct TrackRecipe {
  int track = 0;
  std::string context;
  int lengthMs = 0;
  int bpm = 0;
  int root = 0;             // MIDI note of the key
  std::string scale;        // major, minor, dorian, phrygian, harmonic
  std::vector<int> chords;  // scale degrees 1-7, one a bar
  std::string style;        // stately, calm, tense, driving, dark, solemn, warm, march
  int seed = 0;
};
std::vector<TrackRecipe> ReadMusicTable(const ContentTable& table);
std::vector<int16_t> RenderTrack(const TrackRecipe& recipe);
// Finds an executable on PATH; "" when absent.
std::string FindOnPath(const std::string& program);

// The phase banners and the game over, gdata\\mozi00-07 (0..7), and the
// ending's title, mozi08 (upper) and mozi09 (lower).
Canvas DrawBannerImage(int number);
// The words of the ending's two title lines (mozi08, mozi09), line 0 or 1.
const char* EndingTitleWords(int line);
// The title's backdrop, logo, menu words and foot lines, gdata\\tai00-06 (0..6).
Canvas DrawTitleImage(int number);
// The quest town by day and the guild's hall, gdata\\bhai00-01 (0..1).
Canvas DrawQuestTownImage(int number);

}  // namespace datagen
