// The main loop's scene dispatch (the program entry is title/program.h).
#pragma once

#include <cstdint>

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
void RestoreSceneHandlers();                                 // installer again, then the real ones
void SetSceneInstaller(void (*install)());                   // registers the game's handlers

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
