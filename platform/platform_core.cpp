// Lifetime, backend choice, the message pump and presenting frames, and the
// input and time calls, which go straight to the backend.
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/render_internal.h"
#include "platform/static_pages.h"

namespace {

int gUseHeadless = 0;
int gStarted = 0;
int gWindowed = 0;  // full screen unless the game asks otherwise
std::string gTitle = "Tarnveil";
uint32_t gPresented[kScreenWidth * kScreenHeight];  // the headless backend's last frame
STATIC_TABLE_WRITTEN_WHOLE(gPresented);
// The renderer's memory for kept samples grows with what it keeps: each
// present touches at most one huge page of it ahead of the stores.
constexpr int64_t kTouchEachFrame = int64_t{2} << 20;

}  // namespace

Backend* CurrentBackend() {
  return gUseHeadless || GetSdlBackend == nullptr ? GetHeadlessBackend() : GetSdlBackend();
}

void UseHeadlessBackend() {
  if (!gStarted) gUseHeadless = 1;
}

int IsHeadlessBackend() { return gUseHeadless; }

const char* GetWindowTitle() { return gTitle.c_str(); }

void SetWindowTitle(const char* text) {
  gTitle = text ? text : "";
  if (gStarted) CurrentBackend()->SetTitle(gTitle.c_str());
}

int ChangeWindowMode(int windowed) {
  gWindowed = windowed ? 1 : 0;
  if (gStarted) CurrentBackend()->SetWindowed(gWindowed);
  return 0;
}

int GetWindowMode() { return gWindowed; }

void SetLogFileEnabled(int) {}  // we never write a log file

int SetScreenMode(int width, int height, int bits, int) {
  // The one mode there is.
  return (width == kScreenWidth && height == kScreenHeight && bits == 32) ? 0 : -1;
}

namespace {

// The heap keeps what is freed for the next allocation: memory handed back
// to the system and asked for again costs a page fault per 4 KB (about
// 25 µs each here) in the frame that touches it. Buffers up to 4 MB come
// from the heap (pixel buffers of 1 MB and more are mapped on their own).
void KeepFreedHeap() {
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

}  // namespace

int StartPlatform() {
  if (gStarted) return 0;
  KeepFreedHeap();
  if (!gUseHeadless && GetSdlBackend == nullptr) return -1;  // no window in this program
  ClearStaticBytes(gPresented, sizeof gPresented);
  Backend* backend = CurrentBackend();
  if (backend->Start(gTitle.c_str(), gWindowed) != 0) return -1;
  gStarted = 1;
  plat_ResetRenderState();
  // A frozen copy of the screen and one more screen-sized image.
  plat_ReservePixels(sizeof(uint32_t) * kScreenWidth * kScreenHeight, 2);
  SeedRandomAtStart(backend->GetTickCount());
  return 0;
}

void ShutdownPlatform() {
  if (!gStarted) return;
  Backend* backend = CurrentBackend();
  backend->ReleaseAllSounds();
  backend->Shutdown();
  plat_ResetRenderer();
  gStarted = 0;
}

void (*MessageWindowHook)(const char* titleUtf8, const char* textUtf8) = nullptr;

namespace {

// Characters of a UTF-8 text (continuation bytes not counted).
int CountCharacters(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Bytes of the first `characters` characters of text.
size_t BytesOfCharacters(const std::string& text, int characters) {
  size_t at = 0;
  for (int n = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && n++ == characters) break;
  }
  return at;
}

}  // namespace

std::string BreakIntoLines(const char* textUtf8, int columns) {
  if (columns < 1) columns = 1;
  std::string out, line, word;
  auto endLine = [&] {
    out += line;
    out += '\n';
    line.clear();
  };
  auto addWord = [&] {
    while (CountCharacters(word) > columns) {
      // A word longer than a line: after its last '/' within the line.
      const std::string head = word.substr(0, BytesOfCharacters(word, columns));
      const size_t slash = head.find_last_of('/');
      const size_t cut = slash != std::string::npos && slash > 0 ? slash + 1 : head.size();
      if (!line.empty()) endLine();
      line = word.substr(0, cut);
      word.erase(0, cut);
      endLine();
    }
    if (word.empty()) return;
    const int room = CountCharacters(line) + (line.empty() ? 0 : 1) + CountCharacters(word);
    if (!line.empty() && room > columns) endLine();
    if (!line.empty()) line += ' ';
    line += word;
    word.clear();
  };
  for (const char* c = textUtf8; *c; ++c) {
    if (*c == ' ' || *c == '\n') {
      addWord();
      if (*c == '\n') endLine();
    } else {
      word += *c;
    }
  }
  addWord();
  out += line;
  return out;
}

int ShowMessageWindow(const char* titleUtf8, const char* textUtf8) {
  const std::string lines = BreakIntoLines(textUtf8, kMessageColumns);
  if (MessageWindowHook != nullptr) {
    MessageWindowHook(titleUtf8, lines.c_str());
    return 1;
  }
  if (gUseHeadless || ShowSdlMessageWindow == nullptr) return 0;
  return ShowSdlMessageWindow(titleUtf8, lines.c_str());
}

void SetRunWhileInactive(int run) { CurrentBackend()->SetRunWhileInactive(run); }

int PumpWindowMessages() {
  if (!gStarted) return -1;
  return CurrentBackend()->Pump();
}

// The window's texture is filled straight from the back buffer. Only the
// headless backend keeps a copy of the frame, for reading it back.
int PresentScreen() {
  const uint32_t* back = GetBackBufferPixels();
  if (!back) return -1;
  if (gUseHeadless) {
    static const bool populated = (PopulateStaticTable(gPresented), true);  // in one call
    (void)populated;
    std::memcpy(gPresented, back, sizeof gPresented);
    back = gPresented;
  }
  if (gStarted) CurrentBackend()->Present(back);
  plat_RenderFramePresented();
  if (gStarted) TouchDrawingMemory(kTouchEachFrame);
  return 0;
}

const uint32_t* GetPresentedPixels() { return gUseHeadless ? gPresented : GetBackBufferPixels(); }

// ---------------------------------------------------------------- input

int IsKeyDown(int code) {
  if (code <= 0 || code > 255) return 0;
  return CurrentBackend()->IsKeyDown(code) ? 1 : 0;
}

int GetMouseButtons() { return CurrentBackend()->GetMouseButtons(); }

int GetMousePosition(int* x, int* y) {
  int mx = 0, my = 0;
  CurrentBackend()->GetMousePosition(&mx, &my);
  if (x) *x = mx;
  if (y) *y = my;
  return 0;
}

int SetMousePosition(int x, int y) {
  CurrentBackend()->SetMousePosition(x, y);
  return 0;
}

// ---------------------------------------------------------------- time

uint32_t GetTickCount() { return CurrentBackend()->GetTickCount(); }

void Sleep(uint32_t ms) { CurrentBackend()->Sleep(ms); }

void GetLocalTime(LocalTime* out) {
  if (out) CurrentBackend()->GetLocalTime(out);
}
