/*
 * Pairs each scene number with a handler in SceneTable, all empty until registered.
 * RegisterSceneHandler also saves the handler in gRealHandlers, so RestoreSceneHandlers can undo
 * SetSceneHandler's overrides after running the installer again. RunMainLoopPasses pumps messages
 * and dispatches one pass at a time.
 */
#include "frame/main_loop.h"

#include "frame/globals.h"
#include "platform/platform.h"

SceneEntry SceneTable[kSceneHandlerCount] = {
    {kSceneTurn, nullptr},          {kSceneScheduler, nullptr},  {kSceneDungeonEntry, nullptr},
    {kSceneDungeon, nullptr},       {kSceneQuestStart, nullptr}, {kSceneQuestTown, nullptr},
    {kSceneReturnToTitle, nullptr}, {kSceneTitle, nullptr},      {kSceneEnding, nullptr},
};

namespace {

SceneHandler gRealHandlers[kSceneHandlerCount];
void (*gInstaller)() = nullptr;

// Unknown scene numbers give -1, and both setters then ignore the call.
int SceneSlot(int scene) {
  for (int i = 0; i < kSceneHandlerCount; ++i) {
    if (SceneTable[i].Scene == scene) return i;
  }
  return -1;
}

}  // namespace

void RegisterSceneHandler(int scene, SceneHandler handler) {
  int slot = SceneSlot(scene);
  if (slot < 0) return;
  gRealHandlers[slot] = handler;
  SceneTable[slot].Handler = handler;
}

void SetSceneHandler(int scene, SceneHandler handler) {
  int slot = SceneSlot(scene);
  if (slot >= 0) SceneTable[slot].Handler = handler;
}

void SetSceneInstaller(void (*install)()) { gInstaller = install; }

void RestoreSceneHandlers() {
  if (gInstaller != nullptr) gInstaller();
  for (int i = 0; i < kSceneHandlerCount; ++i) SceneTable[i].Handler = gRealHandlers[i];
}

void DispatchScenes() {
  // Nine separate tests: a handler that moves to a later scene has that
  // scene run in the same pass.
  for (const SceneEntry& entry : SceneTable) {
    if (SceneId == entry.Scene && entry.Handler != nullptr) entry.Handler();
  }
}

// A pass counts only after a successful pump; maxPasses 0 runs none, and a quit ends the loop
// without the 1 ms sleep.
int RunMainLoopPasses(int maxPasses) {
  int passes = 0;
  while (maxPasses < 0 || passes < maxPasses) {
    if (PumpWindowMessages() == -1) {
      QuitFlag = 1;
      break;
    }
    ++passes;
    DispatchScenes();
    if (QuitFlag == 1) break;
    Sleep(1);
  }
  return passes;
}
