// The battle screen: backdrop, camera, caption and the battle frame loop.
#pragma once

// The battle field rectangle on the screen.
constexpr int kFieldLeft = 160;
constexpr int kFieldTop = 157;
constexpr int kFieldWidth = 480;
constexpr int kFieldHeight = 288;

void DrawBattleBackdrop();
// The field's still picture: the dimmed map, the frame, layer 1 and the
// backdrop, with the clip area left on the field.
void DrawBattleFieldPicture();
// Builds the field's kept still pictures on the back buffer as the next
// frame over the field will want them, leaving its pixels to be drawn over
// (behind a frame that does not show the field yet).
void PrepareBattleStills();
// Writes the kept stills' memory up to part (1..parts) of it, so that a new
// process pays its first touch a share a frame; after the last part nothing
// kept is left to show.
void TouchBattleStills(int part, int parts);
void ApplyBattleCamera();  // one step toward the focus, then the enlargement
// The camera's copy of the field, made once at its largest size for a battle
// (every zoom and the soft focus use its top-left part) and let go after it.
void ReserveBattleCamera();
void ReleaseBattleCamera();
void BlurBattleField();  // soft focus at zoom 100
void HandleBattleCameraKeys();
void ClampBattleCamera();
// Camera on a fighter's body: mode 0 zoom 50, 1 zoom 70; step as MoveBattleCamera.
void FocusCameraOnUnit(int unit, int step, int mode);
// step 0: moves in up to 5 battle frames; step 1: one step, nothing drawn.
void MoveBattleCamera(int zoom, int x, int y, int step);
void DrawBattleCaption();
// Frames the caption of an art name of `bytes` bytes stays up.
int BattleCaptionFrames(int bytes);
// Top of a sliding box in frame t of d: in from the field's top edge and out.
int SlidingBoxTop(int t, int d);
struct Effect;
// The body record of a fighter, or nullptr.
Effect* BattleUnitBody(int unit);
void ClearBattleFocus();  // no status panel until an effect picks a unit

// Frames of the battle scene: count frames (at least one); -1 until no effect
// of wait class 2 is left, -2 until every effect has wait class 1. 1 when the
// player clicked or pressed Space or Enter meanwhile.
int RunBattleFrames(int count);
int DrawBattleBackground();  // the scene background of a battle

// A short message over the battle: frames -1 takes 4 frames a byte, at least
// 25; sound above 0 plays with it (loaded and released here when it was not
// loaded before); soundHolds 1 keeps it up while the sound plays.
void ShowBattleMessage(const char* text, int frames, int sound, int soundHolds);
// A speech bubble of the speaker's fighter toward the listener's (speechFlag
// the bubble's style) until a click, Enter or 100 frames.
void ShowBattleSpeech(int speakerUnit, int listenerUnit, const char* text, int speechFlag);
// Where the bubble of the unit's body points: its place at zoom 100, a fixed
// point of the enlarged field otherwise. 0 when the unit has no body.
int BattleSpeechAnchor(int unit, int* x, int* y);
