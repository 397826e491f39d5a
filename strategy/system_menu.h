// The right-click system menu of the map, the settings screen and the aide change.
#pragma once

constexpr int kAideFaceListSize = 200;
constexpr int kAideFacesPerPage = 24;

void RunSystemMenu();      // returns when closed, when an entry changed the scene, quit or loaded
void RunSettingsScreen();  // returns on a right click
void RunAideChange();      // returns when a portrait is chosen or on a right click
// Face numbers 1..200 of CurrentCountry's non-unique characters, ascending,
// each once; the count.
int CollectAideFaces(int (&faces)[kAideFaceListSize]);
// Loads the page's 24 faces into face slots 61..84.
void LoadAideFacePage(const int (&faces)[kAideFaceListSize], int page);
