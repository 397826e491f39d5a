// Program entry and the main loop with its scene dispatch.
#pragma once

int RunProgram();    // 0 after a normal end, -1 when the platform cannot start
void RunMainLoop();
