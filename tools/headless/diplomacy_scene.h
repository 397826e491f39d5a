// The diplomacy test screen: scenario 3 set up without the title, the four
// kinds of the diplomacy screen in turn, then a computer gift to the player.
#pragma once

void RunDiplomacyTestScene();
