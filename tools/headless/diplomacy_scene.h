// The diplomacy test screen: scenario 3 set up without the title, the four
// kinds of the diplomacy screen in turn, then a computer gift to the player.
#pragma once

// Scenario 3 for the player's country, set up without the title, in its
// strategy phase over the world map on its capital; 0 when it did not start.
int SetUpDiplomacyTestWorld(int player);
void RunDiplomacyTestScene();
