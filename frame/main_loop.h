// Program entry and the main loop with its scene dispatch.
#pragma once

int RunProgram();    // 0 after a normal end, -1 when the platform cannot start
void RunMainLoop();

// Scene dispatch: SceneHandlers[i] runs while SceneId is SceneDispatchOrder[i].
// Tests may replace entries; RestoreSceneHandlers puts the real ones back.
constexpr int kSceneHandlerCount = 9;
using SceneHandler = void (*)();
extern const int SceneDispatchOrder[kSceneHandlerCount];  // 1, 2, 20, 21, 30, 31, 50, 51, 52
extern SceneHandler SceneHandlers[kSceneHandlerCount];
void RestoreSceneHandlers();

void DispatchScenes();               // the nine tests of one pass
int RunMainLoopPasses(int maxPasses);  // pump, dispatch, sleep 1 ms; -1 = until quit; passes run
int ReadSettingsFile();              // 1 when the settings file was read
