// Program entry: start-up, the common images and the main loop.
#pragma once

int RunProgram();  // 0 after a normal end, -1 when the platform cannot start
void RunMainLoop();
// Reads savedata\save7\kan.dat; a missing or short file gives the default
// settings and each word out of range its default. 1 when the file was whole.
int ReadSettingsFile();
