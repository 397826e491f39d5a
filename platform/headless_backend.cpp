// The headless backend: no window and no audio device. A virtual clock that
// Sleep advances at once, input from a script applied at each pump, and a log
// line for every sound call.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

// The virtual clock's first tick; GetLocalTime measures elapsed time from it, so the tick count
// alone decides what time the game reads.
constexpr uint32_t kClockStart = 0;
constexpr time_t kLocalTimeStart = 946684800;  // 2000-01-01 00:00:00, read as UTC

// One slot per loaded sound; a released slot is reset to defaults but stays in the vector, so its
// handle is not given out again until ResetHeadlessBackend.
struct HeadlessSound {
  int used = 0;
  std::string path;
  // Estimated from the real file at load; PlaySound derives the end tick from it and
  // GetSoundLengthMs returns it.
  int lengthMs = 0;
  int playing = 0;
  int looping = 0;
  // Tick at which a play-once sound counts as finished; only IsSoundPlaying compares against it.
  uint32_t endTick = 0;
  int position = 0;  // bytes of 32 kHz 16-bit stereo
};

// All backend state in one value, so ResetHeadlessBackend can replace it whole with a
// default-built one.
struct HeadlessState {
  uint32_t tick = kClockStart;
  // Indexed by key code; IsKeyDown and SetHeadlessKey only touch codes 1 to 255.
  unsigned char keys[256] = {};
  int mouseX = 0;
  int mouseY = 0;
  int buttons = 0;

  std::vector<ScriptCommand> script;
  // Index of the next script command; a command counts as run once Pump moves past it.
  size_t next = 0;
  int keepOpen = 0;
  // Once set, every Pump returns -1 at once.
  int closed = 0;
  int frames = 0;

  // The input of a one-frame command, released at the next pump.
  int releaseKey = 0;
  // Mask cleared from buttons at the start of the next pump.
  int releaseButtons = 0;
  // The command still running over several frames (frames, hold, until-scene).
  int waitKind = 0;
  int waitRemaining = 0;
  int waitScene = 0;
  int waitKey = 0;

  std::string typed;
  // Set when the text came from a type command, so the next pump drops whatever the game did not
  // take.
  int typedFromScript = 0;
  int textEntryOpen = 0;

  // The first loaded sound gets handle 1, and FindSound rejects 0 by its range check.
  std::vector<HeadlessSound> sounds = std::vector<HeadlessSound>(1);  // handle 0 unused
  std::vector<std::string> soundLog;
};

HeadlessState gState;
int (*gSceneProbe)() = nullptr;
void (*gPresentHook)(const uint32_t*) = nullptr;

void LogSound(const std::string& line) { gState.soundLog.push_back(line); }

// Null for a handle outside the vector or a released slot.
HeadlessSound* FindSound(int handle) {
  if (handle <= 0 || handle >= static_cast<int>(gState.sounds.size())) return nullptr;
  HeadlessSound* s = &gState.sounds[handle];
  return s->used ? s : nullptr;
}

// A failed write is only reported; the script carries on.
void RunShot(const std::string& path) {
  if (WritePng(path.c_str(), GetPresentedPixels(), kScreenWidth, kScreenHeight) != 0) {
    std::fprintf(stderr, "shot: cannot write %s\n", path.c_str());
  }
}

// Window calls do nothing; Pump drives the script, while input, clock and sound calls read and
// change gState.
class HeadlessBackend : public Backend {
 public:
  int Start(const char*, int) override { return 0; }
  void Shutdown() override {}
  void SetTitle(const char*) override {}
  void SetWindowed(int) override {}
  void SetRunWhileInactive(int) override {}

  // Each call is one frame: it releases last frame's one-frame input, lets a running wait use the
  // frame, then runs commands until one takes a frame. Example: with "move 5 5" then "key Enter",
  // the first pump moves the mouse, presses Enter and returns 0; the second releases Enter and,
  // with the script out and keepOpen 0, closes and returns -1.
  int Pump() override {
    HeadlessState& st = gState;
    if (st.closed) return -1;
    // Script-typed text lives one frame: what the game did not take with TakeTypedText by now is
    // dropped.
    if (st.typedFromScript) {
      st.typed.clear();
      st.typedFromScript = 0;
    }
    // Last frame's one-frame input goes up now.
    int releasedKey = st.releaseKey;
    // Kept after clearing so a following command pressing the same input can be held back a frame.
    int releasedButtons = st.releaseButtons;
    if (releasedKey) st.keys[releasedKey] = 0;
    st.buttons &= ~releasedButtons;
    st.releaseKey = st.releaseButtons = 0;
    // Commands that take no frame (move, shot, a finished wait) fall through to the next command
    // within the same pump.
    for (;;) {
      // With frames 2, the pump that reads the command and the one after return 0, and the third
      // runs the next command.
      if (st.waitKind == kScriptFrames) {
        if (st.waitRemaining > 0) {
          --st.waitRemaining;
          return Frame();
        }
        st.waitKind = 0;
      } else if (st.waitKind == kScriptHold) {
        if (st.waitRemaining > 0) {
          --st.waitRemaining;
          return Frame();
        }
        // The held key goes up here and counts as just released, so a key or hold of the same key
        // right after still gets a frame with it up.
        st.keys[st.waitKey] = 0;
        releasedKey = st.waitKey;
        st.waitKind = 0;
      } else if (st.waitKind == kScriptUntilScene) {
        // Waits while there is no probe or it reports another scene, and frames remain; with MAX 0
        // it ends at once.
        if ((!gSceneProbe || gSceneProbe() != st.waitScene) && st.waitRemaining > 0) {
          --st.waitRemaining;
          return Frame();
        }
        st.waitKind = 0;
      }
      // Keep-open mode keeps returning frames for tests that drive input by hand; otherwise the
      // window closes for good.
      if (st.next >= st.script.size()) {
        if (st.keepOpen) return Frame();
        st.closed = 1;
        return -1;
      }
      const ScriptCommand cmd = st.script[st.next];
      // Pressing again what was just released: let one frame see it up first.
      bool pressesKey = cmd.kind == kScriptKey || cmd.kind == kScriptHold;
      if ((pressesKey && releasedKey && cmd.a == releasedKey) ||
          (cmd.kind == kScriptClick && (releasedButtons & kMouseLeft)) ||
          (cmd.kind == kScriptRightClick && (releasedButtons & kMouseRight))) {
        // next is left unchanged, so the command runs at the next pump, once the input has been
        // seen up.
        return Frame();
      }
      ++st.next;
      switch (cmd.kind) {
        case kScriptFrames:
          st.waitKind = kScriptFrames;
          st.waitRemaining = cmd.a;
          break;
        // Down for exactly one frame; the next pump releases it.
        case kScriptKey:
          st.keys[cmd.a] = 1;
          st.releaseKey = cmd.a;
          return Frame();
        // With hold NAME N, the key is down for N pumps, this one included, and goes up at the
        // start of the pump after.
        case kScriptHold:
          st.keys[cmd.a] = 1;
          st.waitKind = kScriptHold;
          st.waitKey = cmd.a;
          st.waitRemaining = cmd.b;
          break;
        case kScriptClick:
        // Only the clicked bit is set and later released; a button held by hand in the other bit
        // stays.
        case kScriptRightClick: {
          int bit = cmd.kind == kScriptClick ? kMouseLeft : kMouseRight;
          st.mouseX = cmd.a;
          st.mouseY = cmd.b;
          st.buttons |= bit;
          st.releaseButtons = bit;
          return Frame();
        }
        case kScriptMove:
          st.mouseX = cmd.a;
          st.mouseY = cmd.b;
          break;
        // Takes no frame of its own; the next command runs in the same pump.
        case kScriptShot:
          RunShot(cmd.text);
          break;
        case kScriptUntilScene:
          st.waitKind = kScriptUntilScene;
          st.waitScene = cmd.a;
          st.waitRemaining = cmd.b;
          break;
        // Gives the game one frame to take the text before the next pump drops it.
        case kScriptType:
          st.typed += cmd.text;
          st.typedFromScript = 1;
          return Frame();
        case kScriptQuit:
          st.closed = 1;
          return -1;
        // Unknown kinds are skipped without taking a frame.
        default:
          break;
      }
    }
  }

  void Present(const uint32_t* pixels) override {
    if (gPresentHook) gPresentHook(pixels);
  }

  // Codes outside 1 to 255 read as up.
  int IsKeyDown(int code) override { return code > 0 && code < 256 ? gState.keys[code] : 0; }
  int GetMouseButtons() override { return gState.buttons; }
  void GetMousePosition(int* x, int* y) override {
    *x = gState.mouseX;
    *y = gState.mouseY;
  }
  void SetMousePosition(int x, int y) override {
    gState.mouseX = x;
    gState.mouseY = y;
  }
  void BeginTextEntry() override { gState.textEntryOpen = 1; }
  void EndTextEntry() override { gState.textEntryOpen = 0; }
  // Clearing typedFromScript means the next pump finds nothing of this to drop.
  std::string TakeTypedText() override {
    std::string s;
    s.swap(gState.typed);
    gState.typedFromScript = 0;
    return s;
  }

  uint32_t GetTickCount() override { return gState.tick; }
  // Returns at once; only the virtual clock moves.
  void Sleep(uint32_t ms) override { gState.tick += ms; }
  void GetLocalTime(LocalTime* out) override {
    // Tick 61500 after kClockStart reads 61 seconds past kLocalTimeStart with milliseconds 500;
    // gmtime_r keeps it free of the host time zone.
    time_t t = kLocalTimeStart + static_cast<time_t>((gState.tick - kClockStart) / 1000);
    struct tm tm;
    gmtime_r(&t, &tm);
    out->year = tm.tm_year + 1900;
    out->month = tm.tm_mon + 1;
    out->day = tm.tm_mday;
    out->hour = tm.tm_hour;
    out->minute = tm.tm_min;
    out->second = tm.tm_sec;
    out->milliseconds = static_cast<int>((gState.tick - kClockStart) % 1000);
  }

  // A failed length estimate, or an empty real path, logs "load -1" and adds no slot; each success
  // appends a slot whose index is the handle.
  int LoadSound(const char* gamePath, const std::string& realPath) override {
    int length = realPath.empty() ? -1 : EstimateSoundFileLengthMs(realPath);
    if (length < 0) {
      LogSound("load -1 " + std::string(gamePath));
      return -1;
    }
    HeadlessSound s;
    s.used = 1;
    s.path = gamePath;
    s.lengthMs = length;
    gState.sounds.push_back(s);
    int handle = static_cast<int>(gState.sounds.size()) - 1;
    LogSound("load " + std::to_string(handle) + " " + gamePath);
    return handle;
  }

  // Logs before checking the handle. Position counts 128 bytes per millisecond (32000 frames of 4
  // bytes a second), so resuming at 12800 starts 100 ms in and a 1000 ms sound ends 900 ticks
  // later.
  int PlaySound(int sound, int mode, int fromStart) override {
    LogSound("play " + std::to_string(sound) + (mode == kPlayLoop ? " loop" : " once"));
    HeadlessSound* s = FindSound(sound);
    if (!s) return -1;
    int offsetMs = fromStart ? 0 : s->position / 128;
    s->playing = 1;
    s->looping = mode == kPlayLoop;
    int rest = s->lengthMs - offsetMs;
    s->endTick = gState.tick + static_cast<uint32_t>(rest > 0 ? rest : 0);
    return 0;
  }

  int StopSound(int sound) override {
    LogSound("stop " + std::to_string(sound));
    HeadlessSound* s = FindSound(sound);
    if (!s) return -1;
    s->playing = 0;
    return 0;
  }

  // A play-once sound switches itself off the first time it is asked after its end tick; the
  // signed difference keeps this right across a tick wrap.
  int IsSoundPlaying(int sound) override {
    HeadlessSound* s = FindSound(sound);
    if (!s) return -1;
    if (!s->playing) return 0;
    if (s->looping) return 1;
    if (static_cast<int32_t>(s->endTick - gState.tick) > 0) return 1;
    s->playing = 0;
    return 0;
  }

  // The volume is only logged, not kept.
  int SetSoundVolume(int volume, int sound) override {
    LogSound("volume " + std::to_string(sound) + " " + std::to_string(volume));
    return FindSound(sound) ? 0 : -1;
  }

  // Negative positions become 0; the position only matters to a later PlaySound that does not
  // start from the start.
  int SetSoundPosition(int position, int sound) override {
    LogSound("position " + std::to_string(sound) + " " + std::to_string(position));
    HeadlessSound* s = FindSound(sound);
    if (!s) return -1;
    s->position = position < 0 ? 0 : position;
    return 0;
  }

  int GetSoundLengthMs(int sound) override {
    HeadlessSound* s = FindSound(sound);
    return s ? s->lengthMs : -1;
  }

  int ReleaseSound(int sound) override {
    LogSound("release " + std::to_string(sound));
    HeadlessSound* s = FindSound(sound);
    if (!s) return -1;
    *s = HeadlessSound();
    return 0;
  }

  // Resets every slot without logging and keeps the vector's size, so later loads still get new
  // handles.
  void ReleaseAllSounds() override {
    for (HeadlessSound& s : gState.sounds) s = HeadlessSound();
  }

 private:
  static int Frame() {
    ++gState.frames;
    return 0;
  }
};

HeadlessBackend gBackend;

}  // namespace

Backend* GetHeadlessBackend() { return &gBackend; }

// The probe and hook live outside gState, so they are cleared separately.
void ResetHeadlessBackend() {
  gState = HeadlessState();
  gSceneProbe = nullptr;
  gPresentHook = nullptr;
}

// Drops any running wait but keeps keys, buttons and pending releases.
void SetHeadlessScript(const std::vector<ScriptCommand>& commands) {
  gState.script = commands;
  gState.next = 0;
  gState.waitKind = 0;
}

// Appended after the current commands; if the window has not closed, the next pump runs it once
// the earlier ones are done.
void QueueHeadlessCommand(const ScriptCommand& command) { gState.script.push_back(command); }

void SetHeadlessKeepOpen(int keepOpen) { gState.keepOpen = keepOpen ? 1 : 0; }

void SetHeadlessKey(int code, int down) {
  if (code > 0 && code < 256) gState.keys[code] = down ? 1 : 0;
}

void SetHeadlessMouse(int x, int y, int buttons) {
  gState.mouseX = x;
  gState.mouseY = y;
  // Only the left and right bits are kept.
  gState.buttons = buttons & (kMouseLeft | kMouseRight);
}

// Text added by hand stays until taken, unless script-typed text is pending too, in which case the
// next pump drops all of it.
void AddHeadlessTypedText(const char* utf8) {
  if (utf8) gState.typed += utf8;
}

void SetHeadlessSceneProbe(int (*probe)()) { gSceneProbe = probe; }

void SetHeadlessPresentHook(void (*hook)(const uint32_t* pixels)) { gPresentHook = hook; }

int GetHeadlessFrameCount() { return gState.frames; }
int IsHeadlessWindowClosed() { return gState.closed; }
// Also needs no running wait, so a script ending in frames N is done only after those frames.
int IsHeadlessScriptDone() { return gState.next >= gState.script.size() && gState.waitKind == 0; }
const std::vector<std::string>& GetHeadlessSoundLog() { return gState.soundLog; }
void ClearHeadlessSoundLog() { gState.soundLog.clear(); }
