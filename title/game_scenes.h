// The game's scenes and scene backgrounds, registered with the main loop and
// the frame loop.
#pragma once

void RegisterGameScenes();
