// The SDL2 backend: the 800 x 600 window, keyboard and mouse, and sound
// through SDL2_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/input_latch.h"
#include "platform/platform.h"

namespace {

// SDL scancodes to the DirectInput codes of the game.
struct ScancodeMap {
  SDL_Scancode sc;
  int dik;
};

// Looked up by a linear scan, so the order of entries does not matter; a scancode that is not
// listed here maps to nothing.
const ScancodeMap kScancodes[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
};

// Returns 0 for any scancode not in the table, and HandleEvent drops such key events.
int DikFromScancode(SDL_Scancode sc) {
  for (const ScancodeMap& m : kScancodes) {
    if (m.sc == sc) return m.dik;
  }
  return 0;
}

// One slot per loaded sound: a used slot holds either chunk or music, never both, because
// LoadSound sets only one.
struct SdlSound {
  int used = 0;
  Mix_Chunk* chunk = nullptr;  // WAV, decoded whole
  Mix_Music* music = nullptr;  // MP3, streamed
  Mix_Chunk* tail = nullptr;   // the chunk from a set position, while it plays
  int channel = -1;
  int volume = 128;  // mixer volume
  // PlaySound divides this by 128000, which is 32000 frames of 4 bytes each, to get seconds: a
  // position of 256000 starts playback 2.0 s in.
  int position = 0;  // bytes of 32 kHz 16-bit stereo
};

class SdlBackend : public Backend {
 public:
  // Start fails with -1 if SDL, the window, the renderer or the texture cannot be made. Audio
  // comes last, and a sound failure leaves the window running without sound.
  int Start(const char* titleSjis, int windowed) override {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
      return -1;
    }
    // Without a display SDL falls back to a window nobody sees; that is no
    // start unless the driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as not asked for, the same as an unset one.
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || asked[0] == '\0')) {
      SDL_Quit();
      return -1;
    }
    // The scale hint is read when a texture is created, so it must be set before SDL_CreateTexture
    // below for the picture to be scaled with nearest pixels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    windowed_ = windowed;
    Uint32 flags = windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL takes UTF-8 titles, so the Shift JIS title is converted first.
    std::string title = SjisToUtf8(titleSjis);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth, kScreenHeight, flags);
    if (!window_) {
      std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
      SDL_Quit();
      return -1;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // If no accelerated renderer is available, the software renderer is tried before giving up.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
      // The logical size lets the renderer scale the 800 x 600 picture to any window or desktop
      // size and letterbox what is left over.
      SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
      // RGB888 is a 32-bit format with the top byte ignored, matching the uint32_t pixels that
      // Present uploads.
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
    }
    if (!renderer_ || !texture_) {
      std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
      // Shutdown checks each pointer before destroying it, so it also undoes a start that got only
      // partway.
      Shutdown();
      return -1;
    }
    SDL_ShowCursor(windowed ? SDL_ENABLE : SDL_DISABLE);  // full screen draws its own
    // SDL2 can start with text input already on; turning it off here means key presses produce no
    // SDL_TEXTINPUT until BeginTextEntry.
    SDL_StopTextInput();
    closed_ = 0;
    inactive_ = 0;
    input_.ReleaseAll();
    OpenAudio();
    return 0;
  }

  // Sound is halted before the mixer closes, and the texture and renderer are destroyed before the
  // window they belong to. Each pointer is then reset to null so a second call does nothing more
  // than SDL_Quit.
  void Shutdown() override {
    if (audioOpen_) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
      Mix_CloseAudio();
      Mix_Quit();
      audioOpen_ = 0;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  void SetTitle(const char* titleSjis) override {
    if (window_) SDL_SetWindowTitle(window_, SjisToUtf8(titleSjis).c_str());
  }

  void SetWindowed(int windowed) override {
    windowed_ = windowed;
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(windowed ? SDL_ENABLE : SDL_DISABLE);
  }

  void SetRunWhileInactive(int run) override { runWhileInactive_ = run; }

  // Returns -1 once a quit or close event has been seen, and 0 otherwise. All pending events are
  // drained each call, with input_.BeginPump called before them.
  int Pump() override {
    if (closed_) return -1;
    SDL_Event e;
    input_.BeginPump();
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // Hold the game while the window is inactive, unless told to run on.
    while (!closed_ && inactive_ && !runWhileInactive_) {
      // SDL_WaitEvent blocks, so the game loop stops here until a focus-gained, restored or close
      // event ends the wait.
      if (SDL_WaitEvent(&e)) HandleEvent(e);
    }
    return closed_ ? -1 : 0;
  }

  void Present(const uint32_t* pixels) override {
    if (!renderer_ || !texture_) return;
    // The pitch is 800 * 4 = 3200 bytes, so pixels must hold a full 800 x 600 frame.
    SDL_UpdateTexture(texture_, nullptr, pixels, kScreenWidth * sizeof(uint32_t));
    // Clearing to black first paints the letterbox bars that the logical size leaves around the
    // picture.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  int IsKeyDown(int code) override { return input_.IsKeyDown(code); }
  int GetMouseButtons() override { return input_.Buttons(); }
  void GetMousePosition(int* x, int* y) override {
    *x = mouseX_;
    *y = mouseY_;
  }
  // The logical position is stored at once, so GetMousePosition returns it before any motion event
  // arrives. It is then turned into window pixels: with a scale of 2 and a viewport at 0, x = 100
  // warps to 200.
  void SetMousePosition(int x, int y) override {
    mouseX_ = x;
    mouseY_ = y;
    if (!window_ || !renderer_) return;
    SDL_Rect view;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer_, &view);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_WarpMouseInWindow(window_, static_cast<int>((view.x + x) * sx),
                          static_cast<int>((view.y + y) * sy));
  }

  // Clearing first means text typed before entry began is never returned.
  void BeginTextEntry() override {
    typed_.clear();
    SDL_StartTextInput();
  }
  void EndTextEntry() override {
    SDL_StopTextInput();
    typed_.clear();
  }
  // Swapping hands over the text gathered so far and empties typed_ in one step, so each character
  // is returned once.
  std::string TakeTypedText() override {
    std::string s;
    s.swap(typed_);
    return s;
  }

  // Milliseconds from the steady clock, cut to 32 bits, wrap about every 49.7 days; unsigned
  // differences between two readings stay right across the wrap.
  uint32_t GetTickCount() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void GetLocalTime(LocalTime* out) override {
    using namespace std::chrono;
    auto now = system_clock::now();
    time_t t = system_clock::to_time_t(now);
    struct tm tm;
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    out->year = tm.tm_year + 1900;
    out->month = tm.tm_mon + 1;
    out->day = tm.tm_mday;
    out->hour = tm.tm_hour;
    out->minute = tm.tm_min;
    out->second = tm.tm_sec;
    out->milliseconds =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  }

  // ---------------------------------------------------------------- sound

  int LoadSound(const char*, const std::string& realPath) override {
    // Handles start at 1, and the lowest free slot is reused: with 1, 2 and 3 loaded and 2
    // released, the next load returns 2. A failed load returns -1 and leaves sounds_ unchanged.
    if (!audioOpen_ || realPath.empty()) return -1;
    SdlSound s;
    s.used = 1;
    // MP3 files are streamed as SDL_mixer music; anything else is decoded whole as a WAV chunk.
    if (IsMp3(realPath)) {
      s.music = Mix_LoadMUS(realPath.c_str());
      if (!s.music) return -1;
    } else {
      s.chunk = Mix_LoadWAV(realPath.c_str());
      if (!s.chunk) return -1;
    }
    for (size_t i = 1; i < sounds_.size(); ++i) {
      if (!sounds_[i].used) {
        sounds_[i] = s;
        return static_cast<int>(i);
      }
    }
    sounds_.push_back(s);
    return static_cast<int>(sounds_.size()) - 1;
  }

  int PlaySound(int sound, int mode, int fromStart) override {
    SdlSound* s = Find(sound);
    if (!s) return -1;
    // -1 loops forever and 0 plays once.
    int loops = mode == kPlayLoop ? -1 : 0;
    double seconds = fromStart ? 0.0 : s->position / 128000.0;
    // SDL_mixer plays only one music stream at a time, so starting one replaces any other;
    // musicOwner_ records which handle now owns it.
    if (s->music) {
      if (Mix_PlayMusic(s->music, loops) != 0) return -1;
      musicOwner_ = sound;
      Mix_VolumeMusic(s->volume);
      // The position can only be set once the music is playing.
      if (seconds > 0) Mix_SetMusicPosition(seconds);
      return 0;
    }
    // Stopping this sound's earlier play and freeing its old tail keeps each chunk on at most one
    // channel.
    HaltChannel(s);
    Mix_Chunk* play = s->chunk;
    if (seconds > 0) {
      // Play the rest of the sound from the set position.
      int freq = 0, channels = 0;
      Uint16 format = 0;
      Mix_QuerySpec(&freq, &format, &channels);
      Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
      // With 44100 Hz 16-bit stereo, a frame is 4 bytes, so 2.0 s gives 88200 frames and an offset
      // of 352800 bytes.
      Uint32 offset = static_cast<Uint32>(seconds * freq) * frameBytes;
      // Returns success with nothing playing, the same as a sound that has already ended.
      if (offset >= s->chunk->alen) return 0;  // past the end: nothing left to play
      // The tail points into the chunk's own buffer rather than copying it, so Free releases the
      // tail (through HaltChannel) before the chunk.
      s->tail = Mix_QuickLoad_RAW(s->chunk->abuf + offset, s->chunk->alen - offset);
      // If the tail cannot be made, the whole chunk plays from its start.
      if (s->tail) play = s->tail;
    }
    // -1 takes the first free channel of the 32 allocated; the channel is kept so later calls can
    // reach this play.
    s->channel = Mix_PlayChannel(-1, play, loops);
    if (s->channel < 0) return -1;
    Mix_Volume(s->channel, s->volume);
    return 0;
  }

  // Music is halted only if this handle still owns the stream, so stopping one music handle never
  // cuts off another.
  int StopSound(int sound) override {
    SdlSound* s = Find(sound);
    if (!s) return -1;
    if (s->music) {
      if (musicOwner_ == sound) {
        Mix_HaltMusic();
        musicOwner_ = -1;
      }
    } else {
      HaltChannel(s);
    }
    return 0;
  }

  int IsSoundPlaying(int sound) override {
    SdlSound* s = Find(sound);
    if (!s) return -1;
    // Music counts as playing only while this handle owns the stream and the mixer reports music
    // playing.
    if (s->music) return musicOwner_ == sound && Mix_PlayingMusic() ? 1 : 0;
    return OnItsChannel(s) ? 1 : 0;
  }

  int SetSoundVolume(int volume, int sound) override {
    SdlSound* s = Find(sound);
    if (!s) return -1;
    s->volume = MixerVolumeFromGameVolume(volume);
    if (s->music && musicOwner_ == sound) Mix_VolumeMusic(s->volume);
    // The new volume is stored for the next play and also applied at once to a play already
    // running.
    if (OnItsChannel(s)) Mix_Volume(s->channel, s->volume);
    return 0;
  }

  // Only records the position; it takes effect at the next PlaySound with fromStart set to 0.
  // Negative values become 0.
  int SetSoundPosition(int position, int sound) override {
    SdlSound* s = Find(sound);
    if (!s) return -1;
    s->position = position < 0 ? 0 : position;
    return 0;
  }

  int GetSoundLengthMs(int sound) override {
    SdlSound* s = Find(sound);
    if (!s) return -1;
    if (s->music) {
      double d = Mix_MusicDuration(s->music);
      // A duration the mixer cannot tell (0 or less) is reported as 0 ms.
      return d > 0 ? static_cast<int>(d * 1000) : 0;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    if (freq <= 0 || frameBytes <= 0) return 0;
    // The length is alen divided by the frame size, times 1000, divided by freq: 352800 bytes / 4
    // = 88200 frames, which is 2000 ms at 44100 Hz. The 64-bit cast keeps frames * 1000 from
    // overflowing int.
    return static_cast<int>(static_cast<int64_t>(s->chunk->alen) / frameBytes * 1000 / freq);
  }

  int ReleaseSound(int sound) override {
    SdlSound* s = Find(sound);
    if (!s) return -1;
    Free(sound, s);
    return 0;
  }

  // Slots stay in the vector, marked unused, so later loads reuse the same handles.
  void ReleaseAllSounds() override {
    for (size_t i = 1; i < sounds_.size(); ++i) {
      if (sounds_[i].used) Free(static_cast<int>(i), &sounds_[i]);
    }
  }

 private:
  void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = 1;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            closed_ = 1;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            // Held keys and buttons are released when focus leaves, so none stays down while the
            // window is inactive.
            inactive_ = 1;
            input_.ReleaseAll();
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            inactive_ = 0;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int dik = DikFromScancode(e.key.keysym.scancode);
        // Keys outside the scancode table are ignored.
        if (dik == 0) break;
        if (e.type == SDL_KEYDOWN) {
          input_.KeyDown(dik);
        } else {
          input_.KeyUp(dik);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        mouseX_ = e.motion.x;
        mouseY_ = e.motion.y;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int bit = e.button.button == SDL_BUTTON_LEFT    ? kMouseLeft
                  : e.button.button == SDL_BUTTON_RIGHT ? kMouseRight
                                                        : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          input_.ButtonDown(bit);
        } else {
          input_.ButtonUp(bit);
        }
        // Button events carry a position too, so the mouse position is updated even without a
        // motion event.
        mouseX_ = e.button.x;
        mouseY_ = e.button.y;
        break;
      }
      case SDL_TEXTINPUT:
        // Text arrives only while text input is on, between BeginTextEntry and EndTextEntry, and
        // accumulates as UTF-8 until TakeTypedText.
        typed_ += e.text.text;
        break;
      default:
        break;
    }
  }

  void OpenAudio() {
    audioOpen_ = 0;
    Mix_Init(MIX_INIT_MP3);
    // The mixer opens at 44100 Hz, signed 16-bit native order, stereo, with a 1024-sample buffer.
    // PlaySound and GetSoundLengthMs read the format back with Mix_QuerySpec rather than assuming
    // it.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      // No device (a server, a virtual display): play into the dummy driver.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      // Overwriting SDL_AUDIODRIVER affects the rest of the process, and any later audio start in
      // this run uses the dummy driver.
      SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "no audio: %s\n", Mix_GetError());
        return;
      }
    }
    // Up to 32 chunks can play at once; past that, Mix_PlayChannel fails and PlaySound returns -1.
    Mix_AllocateChannels(32);
    audioOpen_ = 1;
  }

  static bool IsMp3(const std::string& path) {
    // Compares the last four characters without regard to case, so "song.MP3" counts and a name
    // shorter than four characters does not.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
    return ext == ".mp3";
  }

  SdlSound* Find(int handle) {
    // Returns null when audio is closed, when the handle is 0 or out of range, or when the slot is
    // free, so every sound call then returns -1.
    if (!audioOpen_ || handle <= 0 || handle >= static_cast<int>(sounds_.size())) return nullptr;
    SdlSound* s = &sounds_[handle];
    return s->used ? s : nullptr;
  }

  bool OnItsChannel(SdlSound* s) {
    // A channel can be reused by another sound after ours ends, so it counts as ours only if it
    // still holds our chunk or tail.
    if (s->channel < 0 || !Mix_Playing(s->channel)) return false;
    Mix_Chunk* c = Mix_GetChunk(s->channel);
    return c && (c == s->chunk || c == s->tail);
  }

  void HaltChannel(SdlSound* s) {
    if (OnItsChannel(s)) Mix_HaltChannel(s->channel);
    // The channel is forgotten even when it was not ours to halt, so later calls cannot touch
    // another sound on it.
    s->channel = -1;
    if (s->tail) {
      Mix_FreeChunk(s->tail);
      s->tail = nullptr;
    }
  }

  void Free(int handle, SdlSound* s) {
    if (s->music) {
      if (musicOwner_ == handle) {
        Mix_HaltMusic();
        musicOwner_ = -1;
      }
      Mix_FreeMusic(s->music);
    } else {
      HaltChannel(s);
      if (s->chunk) Mix_FreeChunk(s->chunk);
    }
    *s = SdlSound();
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int windowed_ = 0;
  int runWhileInactive_ = 1;
  int closed_ = 0;
  int inactive_ = 0;
  InputLatch input_;
  int mouseX_ = 0;
  int mouseY_ = 0;
  std::string typed_;
  int audioOpen_ = 0;
  int musicOwner_ = -1;
  // Growing the vector can move its slots, so pointers from Find are held only within a single
  // call.
  std::vector<SdlSound> sounds_ = std::vector<SdlSound>(1);  // handle 0 unused
};

SdlBackend gBackend;

}  // namespace

Backend* GetSdlBackend() { return &gBackend; }

int ShowSdlMessageWindow(const char* title, const char* text) {
  // With no display named, trying one only adds the window systems' own
  // complaints to the message already on standard error.
  auto named = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v != nullptr && v[0] != '\0';
  };
  // Without DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER set, returns 0 without trying; otherwise
  // it returns 1 only if the box was shown.
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) return 0;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) == 0 ? 1 : 0;
}
