// Program entry and the main loop with its scene dispatch.
#pragma once

#include <cstdint>

int RunProgram();  // 0 after a normal end, -1 when the platform cannot start
void RunMainLoop();

// Scene dispatch: one table of scene and handler, in the order of the tests
// of a pass. The game registers its handlers (RegisterGameScenes); tests may
// replace one with SetSceneHandler, and RestoreSceneHandlers puts the real
// ones back.
constexpr int kSceneHandlerCount = 9;
using SceneHandler = void (*)();
struct SceneEntry {
  int32_t Scene;
  SceneHandler Handler;
};
extern SceneEntry SceneTable[kSceneHandlerCount];            // 1, 2, 20, 21, 30, 31, 50, 51, 52
void RegisterSceneHandler(int scene, SceneHandler handler);  // the real handler
void SetSceneHandler(int scene, SceneHandler handler);       // until RestoreSceneHandlers
void RestoreSceneHandlers();

// Positional views of SceneTable for call sites that index the dispatch
// order: SceneHandlers[i] is SceneTable[i].Handler, SceneDispatchOrder[i]
// its scene.
struct SceneHandlerView {
  SceneHandler& operator[](int i) const { return SceneTable[i].Handler; }
};
struct SceneOrderView {
  int32_t operator[](int i) const { return SceneTable[i].Scene; }
};
inline constexpr SceneHandlerView SceneHandlers{};
inline constexpr SceneOrderView SceneDispatchOrder{};

void DispatchScenes();                 // the nine tests of one pass
int RunMainLoopPasses(int maxPasses);  // pump, dispatch, sleep 1 ms; -1 = until quit; passes run
int ReadSettingsFile();                // 1 when the settings file was read
