// Program entry: start-up, the common images and the main loop.
#pragma once

int RunProgram();  // 0 after a normal end, -1 when the platform cannot start
void RunMainLoop();
int ReadSettingsFile();  // 1 when the settings file was read
