// The ending.
#pragma once

void RunGameClearedScene();  // scene 52
