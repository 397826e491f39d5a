// The quest mode's scene handlers and town backdrops.
#pragma once

#include <cstdint>

void StartQuestMode();          // scene 30
void RunQuestTown();            // scene 31
int DrawQuestTownBackground();  // the scene background of the town

extern int QuestTownBackdrops[2];  // gdata\bhai00.bmp, gdata\bhai01.bmp
extern int32_t QuestTownBackdropLoaded[2];
