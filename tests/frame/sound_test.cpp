/*
 * Tests music and sound-effect handling on the headless backend by reading the backend's text log
 * of calls such as "load h path", "position h n", "volume h v", "play h loop|once", "stop h" and
 * "release h". SetUp writes fake music files, effect WAVs and two effect BMPs, starts the backend
 * and clears the log, so each test's exact-log checks see only its own calls. HandleOf, Count and
 * IndexOf parse that log to find handles, count exact lines and check their order. The tests cover
 * track choice, fade timing, the resume position, effect volume, idempotent load and unload, and
 * the table reset that keeps resident entries.
 */
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace {

// Appends v lowest byte first, as RIFF and BMP headers store it; 0x12345678 becomes 78 56 34 12.
void PutLe32(std::vector<char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Two bytes, low byte first.
void PutLe16(std::vector<char>& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}

// A silent 8 kHz mono 8-bit WAV of the given length.
std::vector<char> Wav(int ms) {
  // At 8000 one-byte samples a second, each millisecond is 8 bytes, so Wav(1000) holds 8000 data
  // bytes.
  uint32_t data = static_cast<uint32_t>(8 * ms);
  std::vector<char> b = {'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header and body (8
  // + 16) and the data header (8) make 36, plus the samples.
  PutLe32(b, 36 + data);
  for (char c : std::string("WAVEfmt ")) b.push_back(c);
  // fmt chunk of 16 bytes, format tag 1 (PCM), one channel.
  PutLe32(b, 16);
  PutLe16(b, 1);
  PutLe16(b, 1);
  // Sample rate 8000 and byte rate 8000, since each sample is a single byte.
  PutLe32(b, 8000);
  PutLe32(b, 8000);
  // Block align 1 and 8 bits per sample.
  PutLe16(b, 1);
  PutLe16(b, 8);
  for (char c : std::string("data")) b.push_back(c);
  PutLe32(b, data);
  // 0x80 is the midpoint of unsigned 8-bit samples, so the data is silence.
  b.resize(b.size() + data, static_cast<char>(0x80));
  return b;
}

// A 2 by 2 24-bit BMP.
std::vector<char> Bmp() {
  // Total size is the 54 header bytes plus 16 pixel bytes: each row of 2 pixels at 3 bytes is 6,
  // padded to 8, and there are two rows.
  std::vector<char> b = {'B', 'M'};
  PutLe32(b, 54 + 16);
  // Reserved field, then the pixel data offset 54 (14-byte file header plus 40-byte info header).
  PutLe32(b, 0);
  PutLe32(b, 54);
  // Info header size 40, width 2, height 2.
  PutLe32(b, 40);
  PutLe32(b, 2);
  PutLe32(b, 2);
  // One plane, 24 bits, compression 0, image size 16.
  PutLe16(b, 1);
  PutLe16(b, 24);
  PutLe32(b, 0);
  PutLe32(b, 16);
  // Resolutions and colour counts, all zero.
  for (int i = 0; i < 4; ++i) PutLe32(b, 0);
  // 0xFF in every byte makes both pixels of each row white, padding included.
  b.resize(b.size() + 16, static_cast<char>(0xFF));
  return b;
}

class SoundTest : public HeadlessTest {
 protected:
  // Files are written before StartHeadless; clearing the log afterwards keeps startup calls out of
  // the tests' exact comparisons.
  void SetUp() override {
    HeadlessTest::SetUp();
    char name[64];
    for (int t = 0; t < kMusicTrackCount; ++t) {
      std::snprintf(name, sizeof name, "data/music/music%02d.mp3", t);
      // 16000 bytes is one second at 128 kbit/s (128000 / 8).
      WriteGameFile(name, std::vector<char>(16000, 0));  // a second at 128 kbit/s
    }
    // Effects 0 to 49 exist on disk; indices outside that range are used below as missing or
    // out-of-table cases.
    for (int n = 0; n < 50; ++n) {
      std::snprintf(name, sizeof name, "se/se%03d.wav", n);
      WriteGameFile(name, Wav(1000));
    }
    // Only effect images 3 and 20 have files; the image tests use just these two.
    WriteGameFile("gdata/efeg/efe003.bmp", Bmp());
    WriteGameFile("gdata/efeg/efe020.bmp", Bmp());
    StartHeadless();
    ClearHeadlessSoundLog();
  }

  static std::vector<std::string> Log() { return GetHeadlessSoundLog(); }

  // The handle of the last load of a file, or -1.
  static int HandleOf(const std::string& path) {
    // Later matching loads overwrite earlier ones, so the last load wins; -1 means the path was
    // never loaded.
    int handle = -1;
    for (const std::string& line : GetHeadlessSoundLog()) {
      std::istringstream in(line);
      std::string verb, file;
      int h = 0;
      // Every line parses as word, integer, word, but only "load" lines with the exact path match;
      // "play 5 loop" reads "loop" as the file and is rejected by the verb check.
      if (in >> verb >> h >> file && verb == "load" && file == path) handle = h;
    }
    return handle;
  }

  // Counts whole-line exact matches only.
  static int Count(const std::string& line) {
    const auto& log = GetHeadlessSoundLog();
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }

  // Returns the position of the first exact match, -1 if none, so tests can compare positions to
  // check call order.
  static int IndexOf(const std::string& line) {
    const auto& log = GetHeadlessSoundLog();
    auto it = std::find(log.begin(), log.end(), line);
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
  }
};

TEST_F(SoundTest, TrackChosenByPhaseAndPlace) {
  struct Case {
    // All fields but context and track set game state; track is the expected result of
    // ChooseContextTrack(context).
    int context, phase, inDungeon, dungeon, floor, country, player, track;
  };
  // For context 0 phase 2 in dungeon 90 the floor decides the track: floor 4 gives 14, 5 gives 12,
  // 14 gives 11 and 19 gives 13; context 5 and context 10 give 0.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 1, 16},  {0, 1, 0, 0, 0, 0, 1, 17},   {0, 2, 0, 0, 0, 0, 1, 4},
      {0, 3, 0, 0, 0, 0, 1, 21},  {0, 1, 1, 1, 0, 0, 1, 11},   {0, 1, 1, 16, 0, 0, 1, 11},
      {0, 2, 1, 3, 0, 0, 1, 12},  {0, 2, 1, 7, 0, 0, 1, 13},   {0, 2, 1, 17, 0, 0, 1, 14},
      {0, 2, 1, 6, 0, 0, 1, 18},  {0, 2, 1, 83, 0, 0, 1, 18},  {0, 2, 1, 90, 4, 0, 1, 14},
      {0, 2, 1, 90, 5, 0, 1, 12}, {0, 2, 1, 90, 14, 0, 1, 11}, {0, 2, 1, 90, 19, 0, 1, 13},
      {0, 2, 1, 18, 0, 0, 1, 0},  {1, 0, 0, 0, 0, 1, 1, 6},    {1, 1, 0, 0, 0, 3, 1, 7},
      {1, 2, 1, 4, 0, 1, 1, 8},   {1, 3, 0, 0, 0, 1, 1, 8},    {2, 0, 0, 0, 0, 0, 0, 9},
      {3, 0, 0, 0, 0, 0, 0, 10},  {4, 0, 0, 0, 0, 0, 0, 22},   {10, 0, 0, 0, 0, 0, 0, 0},
      {11, 0, 0, 0, 0, 0, 0, 15}, {12, 0, 0, 0, 0, 0, 0, 1},   {16, 0, 0, 0, 0, 0, 0, 19},
      {17, 0, 0, 0, 0, 0, 0, 20}, {5, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The trace names the dungeon only when the case is in one.
    SCOPED_TRACE("context " + std::to_string(c.context) + " phase " + std::to_string(c.phase) +
                 " dungeon " + std::to_string(c.inDungeon ? c.dungeon : 0));
    ScenarioState.TurnPhase = c.phase;
    ScenarioState.InDungeon = c.inDungeon;
    ScenarioState.PlayerCountry = c.player;
    ExplorationState[kExplorationCurrentDungeon] = c.dungeon;
    CurrentFloor = c.floor;
    CurrentCountry = c.country;
    EXPECT_EQ(ChooseContextTrack(c.context), c.track);
  }
}

TEST_F(SoundTest, FirstTrackLoadsWithoutFadeAndSameSituationDoesNotReload) {
  ScenarioState.TurnPhase = 0;
  PlayContextMusic(0, 0);
  int h = HandleOf("data\\music\\music16.mp3");
  ASSERT_GT(h, 0);
  std::string hs = std::to_string(h);
  // A first track starts with no fade: load, rewind to 0, full volume 255, then looped play.
  EXPECT_EQ(Log(), (std::vector<std::string>{"load " + hs + " data\\music\\music16.mp3",
                                             "position " + hs + " 0", "volume " + hs + " 255",
                                             "play " + hs + " loop"}));
  EXPECT_EQ(MusicState.Volume, 255);
  ClearHeadlessSoundLog();
  PlayContextMusic(0, 0);  // already playing: nothing to do
  EXPECT_TRUE(Log().empty());
}

TEST_F(SoundTest, BattleFadesOutAndResumeReturnsNearThePosition) {
  ScenarioState.TurnPhase = 1;
  ScenarioState.PlayerCountry = 2;
  CurrentCountry = 2;
  PlayContextMusic(0, 0);
  int map = HandleOf("data\\music\\music17.mp3");
  ASSERT_GT(map, 0);
  // Each TickClocks moves the music on by 40 units, so 40 calls give 1600.
  for (int i = 0; i < 40; ++i) TickClocks();  // 1600 units into the map music
  ClearHeadlessSoundLog();
  uint32_t before = GetTickCount();

  PlayContextMusic(1, 0);
  // The fade-out advances the tick count by 630 ms, 21 steps of 30 ms.
  EXPECT_EQ(GetTickCount() - before, 630u);  // 21 fade steps of 30 ms
  std::string ms = std::to_string(map);
  // The log opens at full volume, reaches 15 before the stop, and the map handle is released
  // before the battle track is loaded.
  EXPECT_EQ(IndexOf("volume " + ms + " 255"), 0);
  EXPECT_GE(IndexOf("volume " + ms + " 15"), 0);
  EXPECT_LT(IndexOf("volume " + ms + " 15"), IndexOf("stop " + ms));
  EXPECT_LT(IndexOf("stop " + ms), IndexOf("release " + ms));
  int battle = HandleOf("data\\music\\music06.mp3");
  ASSERT_GT(battle, 0);
  EXPECT_LT(IndexOf("release " + ms),
            IndexOf("load " + std::to_string(battle) + " data\\music\\music06.mp3"));
  EXPECT_EQ(MusicState.CurrentTrack, 6);
  EXPECT_EQ(MusicState.PreviousTrack, 17);
  // The fade's frames also moved the map music on: 1600 + 21 x 40.
  EXPECT_EQ(MusicState.PreviousPosition, 2440);

  // Ten more ticks during the battle; the saved position is checked below to still read 2440.
  for (int i = 0; i < 10; ++i) TickClocks();
  ClearHeadlessSoundLog();
  PlayContextMusic(kMusicResume, 0);
  int resumed = HandleOf("data\\music\\music17.mp3");
  ASSERT_GT(resumed, 0);
  std::string rs = std::to_string(resumed);
  // Resuming releases the battle handle exactly once and reloads the map track under a new handle.
  EXPECT_EQ(Count("release " + std::to_string(battle)), 1);
  // Resumes at the last multiple of 600 units: 2400 -> 4 x 128000 bytes.
  EXPECT_EQ(Count("position " + rs + " 512000"), 1);
  EXPECT_EQ(Count("play " + rs + " loop"), 1);
  EXPECT_EQ(MusicState.CurrentTrack, 17);
  EXPECT_EQ(MusicState.PreviousTrack, 6);
  EXPECT_EQ(MusicState.Position, 2440);
}

// With music off the track is still loaded and recorded as current; no log line may start with
// "play".
TEST_F(SoundTest, MusicOffLoadsButNeverStarts) {
  Settings.MusicOff = 1;
  PlayContextMusic(11, 0);
  EXPECT_GT(HandleOf("data\\music\\music15.mp3"), 0);
  // rfind with position 0 only matches "play" at the start of the line.
  for (const std::string& line : Log()) EXPECT_EQ(line.rfind("play", 0), std::string::npos) << line;
  EXPECT_EQ(MusicState.CurrentTrack, 15);
}

TEST_F(SoundTest, TrackZeroPlaysAsTheFirstTrack) {
  // The second argument of 1 selects play-once, logged as "play h once".
  PlayContextMusic(10, 1);  // the game-over music, once
  int h = HandleOf("data\\music\\music00.mp3");
  ASSERT_GT(h, 0);
  EXPECT_EQ(Count("play " + std::to_string(h) + " once"), 1);
}

TEST_F(SoundTest, FadeKinds) {
  struct Case {
    int kind, playing, volume;
    uint32_t ms;
  };
  // Per kind: 0 stops and leaves volume 255 after 630 ms; 1 keeps playing at volume 0; 2 stops at
  // once with volume 255; 3 stops at volume 15.
  const Case cases[] = {{0, 0, 255, 630}, {1, 1, 0, 630}, {2, 0, 255, 0}, {3, 0, 15, 630}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    PlayContextMusic(2, 0);
    ASSERT_EQ(IsSoundPlaying(MusicChannels[0]), 1);
    MusicState.Volume = 255;
    uint32_t before = GetTickCount();
    FadeOutMusic(0, c.kind);
    EXPECT_EQ(GetTickCount() - before, c.ms);
    EXPECT_EQ(IsSoundPlaying(MusicChannels[0]), c.playing);
    EXPECT_EQ(MusicState.Volume, c.volume);
    // Stops the channel kind 1 leaves playing before the next case starts its music again.
    StopSoundPlayback(MusicChannels[0]);
  }
  // Fading in from 0 to 255 takes the same 630 ms.
  MusicState.Volume = 0;
  uint32_t before = GetTickCount();
  FadeInMusic(0);
  EXPECT_EQ(GetTickCount() - before, 630u);
  EXPECT_EQ(MusicState.Volume, 255);
}

TEST_F(SoundTest, SoundEffects) {
  for (int n = 0; n < kResidentSoundCount; ++n) LoadSoundEffect(n);
  int h32 = SoundEffectHandles[32];
  ASSERT_GT(h32, 0);
  EXPECT_EQ(HandleOf("se\\se032.wav"), h32);
  std::string hs = std::to_string(h32);
  ClearHeadlessSoundLog();

  // None of these five calls logs anything for effect 32's handle; the two "-1" lines opening the
  // expected log come from one of them.
  PlaySoundEffect(32, 0, 1);  // sound off
  PlaySoundEffect(32, 1, 1);
  PlaySoundEffect(250, 0, 0);  // outside the table
  PlaySoundEffect(-1, 0, 0);
  PlaySoundEffect(45, 0, 0);  // not loaded: nothing to play
  EXPECT_EQ(Count("play " + hs + " once"), 0);

  // The first play is at volume 255; a replay while still playing is logged at 55; mode 1 plays at
  // 255 again.
  PlaySoundEffect(32, 0, 0);
  PlaySoundEffect(32, 0, 0);  // still playing: restarts quietly
  PlaySoundEffect(32, 1, 0);  // mode 1: full volume
  EXPECT_EQ(Log(), (std::vector<std::string>{"volume -1 255", "play -1 once",
                                             "volume " + hs + " 255", "play " + hs + " once",
                                             "volume " + hs + " 55", "play " + hs + " once",
                                             "volume " + hs + " 255", "play " + hs + " once"}));

  // Once QuitFlag is set, playing an effect makes no backend call at all.
  QuitFlag = 1;
  ClearHeadlessSoundLog();
  PlaySoundEffect(32, 0, 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(SoundTest, LoadOnceAndUnloadOnlyWhenLoaded) {
  LoadSoundEffect(40);
  int h = SoundEffectHandles[40];
  // A second load of a loaded effect logs no new load and keeps its handle.
  LoadSoundEffect(40);
  EXPECT_EQ(Count("load " + std::to_string(h) + " se\\se040.wav"), 1);
  EXPECT_EQ(SoundEffectHandles[40], h);
  UnloadSoundEffect(40);
  // A second unload releases nothing more.
  UnloadSoundEffect(40);
  EXPECT_EQ(Count("release " + std::to_string(h)), 1);
  EXPECT_EQ(SoundEffectLoaded[40], 0);
  // Indices outside the table are accepted; the test only requires that they do not disturb it.
  LoadSoundEffect(250);
  LoadSoundEffect(-3);
  UnloadSoundEffect(9999);

  LoadEffectImage(3);
  int image = EffectImages[3];
  ASSERT_NE(image, -1);
  // A loaded image is not reloaded: the index keeps its image.
  LoadEffectImage(3);
  EXPECT_EQ(EffectImages[3], image);
  LoadEffectImage(350);
  LoadEffectImage(-1);
  UnloadEffectImage(3);
  EXPECT_EQ(EffectImageLoaded[3], 0);
  // Unloading deletes the image, so its size query fails with -1.
  EXPECT_EQ(GetImageSize(image, nullptr, nullptr), -1);  // deleted
}

TEST_F(SoundTest, ResetKeepsResidentSoundsAndImagesWithTheirHandles) {
  for (int n = 0; n < kResidentSoundCount; ++n) LoadSoundEffect(n);
  for (int n = 0; n < kResidentEffectImageCount; ++n) LoadEffectImage(n);
  LoadSoundEffect(45);
  LoadEffectImage(20);
  PlayContextMusic(11, 0);
  int se45 = SoundEffectHandles[45];
  int se7 = SoundEffectHandles[7];
  int music = MusicChannels[0];
  int image3 = EffectImages[3];
  int image20 = EffectImages[20];
  ASSERT_NE(image20, -1);
  ClearHeadlessSoundLog();

  // The resets release non-resident effect 45, the music channel and image 20, while resident
  // effects and images keep their loaded flags and handles; music state returns to volume -1 and
  // track 0.
  ResetSoundTables();
  ResetEffectImageTables();
  for (int n = 0; n < kResidentSoundCount; ++n) EXPECT_EQ(SoundEffectLoaded[n], 1);
  for (int n = 0; n < kResidentEffectImageCount; ++n) EXPECT_EQ(EffectImageLoaded[n], 1);
  EXPECT_EQ(SoundEffectHandles[7], se7);
  EXPECT_EQ(EffectImages[3], image3);
  EXPECT_EQ(SoundEffectLoaded[45], 0);
  EXPECT_EQ(EffectImageLoaded[20], 0);
  EXPECT_EQ(Count("release " + std::to_string(se45)), 1);
  EXPECT_EQ(Count("release " + std::to_string(music)), 1);
  EXPECT_EQ(Count("release " + std::to_string(se7)), 0);
  EXPECT_EQ(GetImageSize(image20, nullptr, nullptr), -1);
  EXPECT_EQ(MusicChannelLoaded[0], 0);
  EXPECT_EQ(MusicState.Volume, -1);
  EXPECT_EQ(MusicState.CurrentTrack, 0);

  ClearHeadlessSoundLog();
  // Effect 7 is still flagged loaded, so loading it logs nothing.
  LoadSoundEffect(7);  // still loaded: nothing new
  EXPECT_TRUE(Log().empty());
}

}  // namespace
