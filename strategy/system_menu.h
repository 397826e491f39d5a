// The right-click system menu and the settings screen.
#pragma once

void RunSystemMenu();      // returns when closed, when an entry changed the scene, quit or loaded
void RunSettingsScreen();  // returns on a right click
void RunAideChange();
