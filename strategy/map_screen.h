// The player's map screen.
#pragma once

void RunPlayerMapTurn();  // scene 1 while the player's country acts
