// Program entry: start-up, the common images and the main loop.
#pragma once

#include <string>

int RunProgram();  // 0 after a normal end, -1 when the platform cannot start
void RunMainLoop();
// Reads savedata\save7\kan.dat; a missing or short file gives the default
// settings and each word out of range its default. 1 when the file was whole.
int ReadSettingsFile();

// The folders of the data set missing from the game folder, worded for the
// player ("missing data/da01, missing mdata"); empty when all are there.
std::string DescribeMissingDataSet();
