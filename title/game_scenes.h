// The game's scenes and scene backgrounds, registered with the main loop and
// the frame loop.
#pragma once

void RegisterGameScenes();

// Everything the game installs in the lower layers before it runs: the scene
// handlers and backgrounds, the frame and load hooks, the subsystems' world
// resets and saved tables. Once; later calls do nothing.
void InstallGame();
