// Sound effects by number, music by game context, numbered effect images.
#pragma once

#include <cstdint>

constexpr int kSoundEffectCount = 250;   // se000.wav .. se249.wav
constexpr int kResidentSoundCount = 40;  // 0..39 stay loaded for the whole run
// The sounds a shown battle loads for its effects.
constexpr int kFirstBattleSound = 50, kLastBattleSound = 130;
constexpr int kEffectImageCount = 350;  // efe000.bmp .. efe349.bmp
constexpr int kResidentEffectImageCount = 13;
constexpr int kMusicChannelCount = 10;  // only channel 0 is used
constexpr int kMusicTrackCount = 23;    // music00.mp3 .. music22.mp3

extern int SoundEffectHandles[kSoundEffectCount + 2];
extern int32_t SoundEffectLoaded[kSoundEffectCount + 2];
extern int EffectImages[kEffectImageCount];
extern int32_t EffectImageLoaded[kEffectImageCount];
extern int MusicChannels[kMusicChannelCount];
extern int32_t MusicChannelLoaded[kMusicChannelCount];

struct MusicState {
  int32_t CurrentTrack;  // the track loaded on channel 0
  int32_t Position;      // + 40 a frame, wrapped at the track's length
  int32_t PreviousTrack;
  int32_t PreviousPosition;
  int32_t Reserved4[2];
  int32_t Volume;  // last volume given to channel 0; -1 before any track
  int32_t Reserved7[3];
};
static_assert(sizeof(MusicState) == 40);
extern struct MusicState MusicState;

// Music contexts callers pass instead of track numbers.
enum MusicContext {
  kMusicSituation = 0,  // the phase or the dungeon in play
  kMusicBattle = 1,
  kMusicResume = 99,  // back to the previous track
};

// Sound effects that several screens play.
enum SoundEffectNumber {
  kSoundRefuse = 0,   // a choice that cannot be taken
  kSoundCancel = 1,   // a right click that closes
  kSoundMove = 4,     // a division steps onto the field
  kSoundAide = 34,    // the aide speaks
  kSoundDecide = 32,  // a pick or a confirmation
};

// Where the exploration stands, for the dungeon's music: returns the dungeon
// and puts the floor in *floor. The dungeon registers it.
using DungeonPlaceSource = int (*)(int* floor);
void RegisterDungeonPlace(DungeonPlaceSource source);
// The registered dungeon and floor; 0 and floor 0 when none is registered.
int QueryDungeonPlace(int* floor);

void PlaySoundEffect(int n, int mode, int soundOff);
// Plays effect n once, unless the settings turn sound off.
void PlayUiSound(int n);
void LoadSoundEffect(int n);
void UnloadSoundEffect(int n);
void LoadEffectImage(int n);
void UnloadEffectImage(int n);
// LoadEffectImage decoded at once (the file read once), after letting go of
// an image loaded before whose file has changed since (or that was
// missing); an image kept is decoded now.
void RefreshEffectImage(int n);

void PlayContextMusic(int context, int once);
int ChooseContextTrack(int context);  // the track a context plays (not 99)
// keepState: the channel's file only, MusicState left as it is.
void LoadMusic(int track, int channel, int keepState = 0);
// The resume of the previous track in two steps: the fade and the swap of
// the positions at once, the file loaded and started on a later frame.
void SwapInPreviousMusic();
void StartSwappedInMusic();
void StartMusic(int channel, int once);
void FadeInMusic(int channel);
void FadeOutMusic(int channel, int kind);  // 0 stop, 1 silent, 2 stop at once, 3 stop quietly
int MusicTrackLength(int track);           // position units; 0 for unknown tracks
void AdvanceMusicPosition();               // one frame

// Table resets. Sounds 0..39 and effect images 0..12 stay loaded with their
// handles; every other loaded sound, image and music channel is released
// before its mark is cleared, so no handle is leaked or left behind.
void ResetSoundTables();        // sound marks, music channels and MusicState
void ResetEffectImageTables();  // effect-image marks
