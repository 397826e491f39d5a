// The quest mode's scene handlers, its town and the pieces every quest
// screen shares: the footer, the gold window, the member cards and the
// menu entries.
#pragma once

#include <cstdint>

void StartQuestMode();          // scene 30
void RunQuestTown();            // scene 31
int DrawQuestTownBackground();  // the scene background of the town

extern int QuestTownBackdrops[2];  // gdata\bhai00.bmp, gdata\bhai01.bmp
extern int32_t QuestTownBackdropLoaded[2];
// Loads the backdrops not loaded yet; releases both.
void LoadQuestTownBackdrops();
void ReleaseQuestTownBackdrops();

// Guild set-up of a new quest: fund 10000 and the shop's starting pool.
void SetUpNewQuest();

// The footer line in its frame at the bottom of the screen.
void DrawQuestFooter();
// The frame with the coin and CurrentCountry's fund; (680, 5) in the town.
void GoldWindow(int x, int y);
// Background, footer, the operated party's member cards and the gold window;
// answers 100 + the slot of the card under the pointer, else 0.
int DrawQuestScreenBase();

// One menu entry of a quest screen: a label box 100 wide.
struct QuestMenuEntry {
  int Code;
  const char* Label;
  int X, Y;
  const char* Help;
};
// Draws the entries (grey where greyed returns 1 for the code) and the
// help box of the hovered one at (190, 475); the hovered code, else hover.
int DrawQuestMenu(const QuestMenuEntry* entries, int count, int (*greyed)(int code), int hover);
// Opens the character detail screen of the operated party's member in a
// card slot (100..105).
void OpenQuestMemberCard(int code, int mode);
// The notice of an entry whose screen is not in the game yet.
void ShowCommandNotReady();
