// The platform layer: the only way the game reaches the window, drawing,
// text, input, sound, time, files and the random generator.
//
// Conventions: handles are ints, -1 is failure, and every call taking a
// handle of -1 (or any unknown handle) does nothing and returns -1.
// Text is Shift-JIS (CP932) bytes. Colours are 0x00RRGGBB values made by
// MakeColor. Images and the back buffer are 32-bit; all drawing is done by
// one deterministic software renderer shared by both backends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// ---------------------------------------------------------------- lifetime

void SetWindowTitle(const char* text);  // Shift-JIS
const char* GetWindowTitle();           // as last set
int ChangeWindowMode(int windowed);     // 1 windowed, 0 full screen
int GetWindowMode();                    // 1 windowed, 0 full screen (as last asked)
void SetLogFileEnabled(int enabled);
int SetScreenMode(int width, int height, int bits, int hz);
int StartPlatform();  // 0 started, -1 failure
void ShutdownPlatform();
// Touches up to `bytes` more (all that is wanted when negative) of the
// renderer's memory for kept samples (stretched rows such as window frames',
// turned and scaled sprites' samples): in each store's arena a step past
// what it holds, so drawing that keeps more samples next does not fault in
// fresh pages. Returns the bytes still wanted (0 when every arena that
// holds samples is a step ahead). Each present touches one slice.
int64_t TouchDrawingMemory(int64_t bytes);
// A work buffer of `bytes` for the program's life, on huge pages where the
// system gives them and touched whole, so that copying megabytes into it
// takes no page fault or page-table miss a page; nullptr when no memory.
unsigned char* MapWorkBuffer(size_t bytes);
// The kinds of kept samples, each in memory of its own.
enum KeptKind : int {
  kKeptStretchedRows,  // stretched rows (sprites, window frames, bubbles)
  kKeptPreparedRows,   // stretched rows prepared for one blend
  kKeptTurnedParts,    // turned sprites' samples
  kKeptScaledParts,    // upright scaled sprites' samples
};
// Touches a kind's memory now up to `ahead` bytes past what it holds (none
// while it holds nothing): for a start-up whose first frame keeps samples
// that its next frames add to, so that no frame brings in a fresh huge page
// (a stall of milliseconds when the system compacts memory for it).
void TouchDrawingMemoryAhead(int kind, int64_t ahead);
// A message window of its own with UTF-8 texts, waiting for the player to
// close it; 0 when none could be shown (headless, or no display). The text
// is broken into lines of at most kMessageColumns characters first.
int ShowMessageWindow(const char* titleUtf8, const char* textUtf8);
// Test hook: when set, ShowMessageWindow hands it the broken text instead.
extern void (*MessageWindowHook)(const char* titleUtf8, const char* textUtf8);
// About 450 pixels in the message window's font: room on any screen.
constexpr int kMessageColumns = 64;
// text broken at spaces into lines of at most columns characters (a UTF-8
// sequence counts as one); a longer word is broken after a '/' where it
// can be, else where the line is full. Its own line breaks are kept.
std::string BreakIntoLines(const char* textUtf8, int columns);
void SetRunWhileInactive(int run);              // 0: the pump holds while the window is inactive
void SetTransparentColor(int r, int g, int b);  // colour key of every image (exact match)

// Backend choice, made before StartPlatform. The SDL backend is the default.
void UseHeadlessBackend();
int IsHeadlessBackend();

// ---------------------------------------------------------------- frame

constexpr int kBackBuffer = -2;  // SelectDrawTarget(kBackBuffer)
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

int PumpWindowMessages();         // 0, or -1 once the window is closed
int SelectDrawTarget(int image);  // kBackBuffer or a drawable image
int PresentScreen();              // the back buffer keeps its picture

// ---------------------------------------------------------------- images

uint32_t MakeColor(int r, int g, int b);

// flags are accepted for compatibility and ignored (always 0 in the game).
int LoadImageToHandle(const char* path, int flags);
// The same, decoded at once: the file is read once, whole, for a set-up that
// would decode the image right after loading it.
int LoadImageDecoded(const char* path);
// Cuts a w x h grid (xCount across, yCount down, total cells, row-major) into
// handles[0..total-1]. Returns 0, or -1 when the file does not load (handles
// are then all -1).
int LoadImageGrid(const char* path, int total, int xCount, int yCount, int w, int h, int* handles,
                  int flags);
int CreateBlankImage(int w, int h, int flags);  // drawable, cleared to black
inline int CreateDrawableImage(int w, int h) { return CreateBlankImage(w, h, 0); }
// A new image of its own holding a copy of the w x h rectangle at (x, y).
int CreateSubImage(int x, int y, int w, int h, int image);
// Copies the rectangle (x1,y1)-(x2,y2) of the current back buffer into image.
int CopyScreenToImage(int x1, int y1, int x2, int y2, int image, int flags);
int DeleteImage(int image);
// A loaded image's pixels are decoded on its first use (drawn, read, copied,
// drawn onto); this decodes them now, for set-ups that load behind frames of
// their own so that no later frame pays. 0, or -1 for unknown handles.
int DecodeImageNow(int image);
// Decodes the next rows of a loaded image, about `pixels` pixels (whole rows,
// at least one); its first use decodes the rest. The pixels decoded now: 0
// when it is decoded whole already or no image.
int64_t DecodeImagePart(int image, int64_t pixels);
int IsImageDecoded(int image);  // 1 once its pixels are decoded, 0 before, -1 no image
// Images decoded a part at a time take their pixels from memory of their
// own. This brings in now enough of it for `bytes` more pixel bytes (whole
// huge pages): for a start-up whose next frames decode ahead, so that none
// of them brings in fresh pages.
void TouchDecodingMemoryAhead(int64_t bytes);
// The bytes of that memory an image still undecoded will take (its pixels
// as the memory hands them out); 0 once decoded or for no image.
int64_t DecodingMemoryAheadBytes(int image);
// The size alone decodes nothing.
int GetImageSize(int image, int* w, int* h);
// 1 when the file a loaded image was read from is not the file its path now
// names in the game folder (written since, gone, or the folder changed), so
// that an image kept between uses is loaded again; 0 when it is the same or
// the image was not loaded from a file; -1 for unknown handles.
int ImageFileChanged(int image);
// Direct pixel access for tests and tools (nullptr for unknown handles).
// Counts as a change of the image (see GetImageStamp).
uint32_t* GetImagePixels(int image);
// A number that changes whenever the image's pixels may have changed (drawn
// onto, copied into, handed out by GetImagePixels) and is never reused for a
// new image, also when its handle is; 0 for unknown handles. Caches of
// pictures made from images compare it.
uint64_t GetImageStamp(int image);
// A new image: image drawn with brightness (r, g, b) once, so that drawing the
// copy at full brightness gives what drawing image with that brightness gives,
// colour key included (the key is tested on the source's pixels). Drawing into
// the copy makes it a plain image. -1 for unknown handles.
int CreateTintedImage(int image, int r, int g, int b);
uint32_t* GetBackBufferPixels();  // 800 x 600, the drawing buffer
// As of the last PresentScreen on the headless backend; with a window, which
// is fed straight from the back buffer, the back buffer itself.
const uint32_t* GetPresentedPixels();
int WritePng(const char* path, const uint32_t* pixels, int w, int h);  // 0 or -1

// Drawing onto the current target. transparent: 1 skips pixels equal to the
// colour key. mirror: 1 mirrors left to right.
int DrawImage(int x, int y, int image, int transparent);
int BlitImageRegion(int x, int y, int srcX, int srcY, int w, int h, int image, int transparent,
                    int mirror);
// Stretched onto (x1,y1)-(x2,y2) (exclusive). flip: bit 0 left-right, bit 1 upside down.
int BlitImageStretched(int x1, int y1, int x2, int y2, int image, int transparent, int flip);
// The same for the srcW x srcH part at (srcX, srcY), as a sub-image of it
// would draw; -1 when the part does not lie wholly inside the image.
int BlitImagePartStretched(int x1, int y1, int x2, int y2, int srcX, int srcY, int srcW, int srcH,
                           int image, int transparent, int flip);
// Rotated by angle radians (clockwise on screen) and scaled about its centre,
// which is placed at (cx, cy).
int BlitImageRotated(int cx, int cy, double scale, double angle, int image, int transparent,
                     int mirror);
// The same for the srcW x srcH part at (srcX, srcY), as a sub-image of it
// would draw; -1 when the part does not lie wholly inside the image.
int BlitImagePartRotated(int cx, int cy, double scale, double angle, int srcX, int srcY, int srcW,
                         int srcH, int image, int transparent, int mirror);
// (x1,y1)-(x2,y2), right and bottom exclusive; filled or a one-pixel outline.
int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t color, int fill);
int DrawLineSegment(int x1, int y1, int x2, int y2, uint32_t color);
// Darkens rows y1 to y2 (exclusive) of the current target within the clip
// area, in one pass a row: every channel of a pixel in column x loses
// amounts[x] (kept at 0), as a white box drawn subtractively at that
// strength would; amounts covers the target's width. Ignores the blend mode.
int DarkenRowsByColumn(int y1, int y2, const uint8_t* amounts);
int DrawPixel(int x, int y, uint32_t color);
// While on, a stretched blit keeps its samples (and its rows prepared for
// the blend) as drawing it would, and no blit draws: what a coming frame
// will stretch is made ready ahead of it. Drawn as on the back buffer.
void SetKeepOnlyDrawing(int on);

enum BlendMode { kBlendNone = 0, kBlendAlpha = 1, kBlendAdd = 2, kBlendSub = 3 };
int SetDrawBlendMode(int mode, int param);   // param 0..255
int SetDrawBrightness(int r, int g, int b);  // 255,255,255 is normal
void GetDrawBrightness(int* r, int* g, int* b);
int SetClipArea(int x1, int y1, int x2, int y2);       // right and bottom exclusive
int ResetClipArea();                                   // the whole target
int GetDrawTarget();                                   // kBackBuffer or an image
void GetClipArea(int* x1, int* y1, int* x2, int* y2);  // as last set

// ---------------------------------------------------------------- paletted images

// An 8-bit BMP kept with its palette, for recolouring before it is cut.
int LoadSoftImage(const char* path);
int GetSoftImageSize(int soft, int* w, int* h);
int GetPaletteEntry(int soft, int index, int* r, int* g, int* b);
int SetPaletteEntry(int soft, int index, int r, int g, int b);
// Like LoadImageGrid, from the soft image with its current palette.
int CreateImageGridFromSoftImage(int soft, int total, int xCount, int yCount, int w, int h,
                                 int* handles);
int DeleteSoftImage(int soft);

// ---------------------------------------------------------------- text

// face nullptr or "" is the default Japanese gothic face. fontType is kept
// for compatibility: every font is anti-aliased.
int CreateFontToHandle(const char* face, int size, int thickness, int fontType);
int DeleteFontHandle(int font);
int DrawTextWithFont(int x, int y, const char* text, uint32_t color, int font,
                     uint32_t edgeColor = 0);
int MeasureTextWidth(const char* text, int byteLength, int font);
int GetFontLineHeight(int font);
// Colours of the entry field, in the game's order; -1 keeps the default.
void SetTextInputColors(int c0, int c1, int c2, int c3, int c4, int c5, int c6, int c7, int c8,
                        int c9, int c10, int c11, int c12, int c13, int c14);
// Blocking one-line entry at (x, y). Writes at most maxBytes bytes plus the
// terminator into buffer, never splitting a 2-byte character. Returns 1 when
// the entry was ended, 2 when cancelled (cancelAllowed), -1 when the window closed.
int InputTextModal(int x, int y, int maxBytes, char* buffer, int cancelAllowed);

// Shift-JIS <-> UTF-8 (used where glyphs are drawn and in test output).
std::string SjisToUtf8(const char* sjis);
std::string Utf8ToSjis(const char* utf8);

// ---------------------------------------------------------------- input

// DirectInput key codes.
enum KeyCode {
  kKeyEscape = 1,
  kKey1 = 2,
  kKey2 = 3,
  kKey3 = 4,
  kKey4 = 5,
  kKey5 = 6,
  kKey6 = 7,
  kKey7 = 8,
  kKey8 = 9,
  kKey9 = 10,
  kKey0 = 11,
  kKeyMinus = 12,
  kKeyBackspace = 14,
  kKeyEnter = 28,
  kKeyA = 30,
  kKeyS = 31,
  kKeyD = 32,
  kKeyF = 33,
  kKeyLShift = 42,
  kKeyZ = 44,
  kKeyX = 45,
  kKeyC = 46,
  kKeyV = 47,
  kKeyRShift = 54,
  kKeySpace = 57,
  kKeyHome = 199,
  kKeyUp = 200,
  kKeyLeft = 203,
  kKeyRight = 205,
  kKeyEnd = 207,
  kKeyDown = 208,
};
int IsKeyDown(int code);  // 1 or 0
constexpr int kMouseLeft = 1, kMouseRight = 2;
int GetMouseButtons();  // bit 0 left, bit 1 right
int GetMousePosition(int* x, int* y);
int SetMousePosition(int x, int y);

// ---------------------------------------------------------------- sound

constexpr int kPlayOnce = 1;  // once, in the background
constexpr int kPlayLoop = 3;
int LoadSoundFile(const char* path);  // WAV or MP3
int StartSoundPlayback(int sound, int mode, int fromStart);
int StopSoundPlayback(int sound);
int IsSoundPlaying(int sound);  // 1 or 0 (-1 for a bad handle)
// 0..255, mapped to 1000 * log10(v / 255) hundredths of a decibel (floor -10000).
int SetSoundVolume(int volume, int sound);
// Position in bytes of a 32 kHz 16-bit stereo stream (128000 a second).
int SetSoundPosition(int position, int sound);
int GetSoundLengthMs(int sound);
int ReleaseSound(int sound);

// ---------------------------------------------------------------- time

uint32_t GetTickCount();  // milliseconds
void Sleep(uint32_t ms);
struct LocalTime {
  int year, month, day, hour, minute, second, milliseconds;
};
void GetLocalTime(LocalTime* out);

// ---------------------------------------------------------------- random

int GetRandomUpTo(int n);  // 0..n inclusive; 0 for n <= 0
void SeedRandomUpTo(uint32_t seed);
// The standard library's rand/srand, in our own repeatable form (0..32767).
constexpr int kStdRandMax = 32767;
int StdRand();
void StdSrand(uint32_t seed);
// The looks of effects that run on every frame of a scene for as long as it
// shows (clouds, rift markers, drift): their own source, seeded with rand's,
// so that how long a scene is looked at never moves the game's draws.
int LookRand();  // 0..32767
// Its state, to look ahead at the draws and come back.
uint32_t GetLookRandState();
void SetLookRandState(uint32_t state);
// Fixes both seeds: later StdSrand calls and the start-up seeding use seed.
void FixRandomSeeds(uint32_t seed);

// ---------------------------------------------------------------- files

// The game names paths with backslashes relative to its folder. The folder
// is the working directory unless SetGameFolder names another.
void SetGameFolder(const char* dir);
std::string GameFilePath(const char* path);
// fopen on the mapped path; a write or append mode creates missing parent folders.
// A read mode opens regular files only: a folder in a file's place is missing.
FILE* OpenGameFile(const char* path, const char* mode);
// A regular game file opened to be read in large parts, its size in bytes
// (-1 and nullptr when there is none). A file on the disk is unbuffered: one
// meant to be read a byte at a time goes through OpenGameFile.
FILE* OpenGameFileToRead(const char* path, long* bytes);
// A run of a file's bytes that may hold data: [Start, End).
struct GameFileRun {
  long Start, End;
};
// The runs of data of a file opened by OpenGameFileToRead within its first
// size bytes (at most the size the open gave), in order, into runs (at most
// max, the last then reaching size): the bytes between them are holes,
// which read as zeros (a save's empty rows are written as holes). A file
// that cannot tell is one run [0, size). The count of runs.
int GameFileDataRuns(FILE* file, long size, GameFileRun* runs, int max);
// Up to bytes of such a file from byte at into out: the count read, less at
// its end or on an error. Leaves the stream's place unknown.
long ReadGameFileAt(FILE* file, long at, void* out, long bytes);
int GameFileExists(const char* path);
// Size in bytes of a regular game file, -1 when there is none.
long GameFileSize(const char* path);
// Up to bytes of a game file copied into out: the count copied, -1 when
// the file is missing. Pages of out that already hold the file's bytes are
// left unwritten (a never-touched page stays out of memory).
long ReadGameFile(const char* path, void* out, long bytes);

// Safe replacement of a file: the new bytes go to "<path>.tmp" beside it,
// flushed to the disk, and only then take the old file's place. On the disk
// runs of 16 or more whole 4 KB blocks of zeros are left as holes. A target
// that is not a regular file or is read-only is never replaced.
// 1 when the temporary file was written whole.
int WriteGameFileTemp(const char* path, const void* data, int bytes);
// Moves "<path>.tmp" over path; 1 when done.
int ReplaceGameFile(const char* path);
// Removes "<path>.tmp" if it is there; 1 when it is gone.
int RemoveGameFileTemp(const char* path);
// WriteGameFileTemp then ReplaceGameFile; on failure the old file is left as
// it was and no temporary remains. 1 when the file was replaced.
int WriteGameFileSafely(const char* path, const void* data, int bytes);

// The bytes written straight to path, no temporary, no move: flushed to
// the disk; 1 when the file holds them whole.
int WriteGameFileInPlace(const char* path, const void* data, int bytes);

// A store that stands in for the disk under the game folder: tests and fuzz
// targets serve files from memory with it; the game never sets one. Paths
// are relative, with '/' separators.
struct GameFileStore {
  FILE* (*Open)(const std::string& rel, const char* mode);        // nullptr when missing
  long (*Size)(const std::string& rel);                           // -1 when missing
  int (*Rename)(const std::string& from, const std::string& to);  // 1 when done
  void (*Remove)(const std::string& rel);
  // Up to bytes of the file straight into out, -1 when missing; without it
  // reads go through Open.
  long (*Read)(const std::string& rel, void* out, size_t bytes) = nullptr;
  // As GameFileDataRuns for a stream it opened; without it a stream is data
  // throughout.
  int (*DataRuns)(FILE* file, long size, GameFileRun* runs, int max) = nullptr;
};
// nullptr goes back to the disk.
void SetGameFileStore(const GameFileStore* store);
