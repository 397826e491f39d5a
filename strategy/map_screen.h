// The player's map screen: the home of his turn in every phase.
#pragma once

void RunPlayerMapTurn();       // scene 1 while the player's country acts
int DrawStrategyBackground();  // the scene background of the strategy map
// The left-click menus of a cell; each answers the cell the map should point at.
int RunCellMenu(int cell);         // strategy and exploration phases
int RunTacticsCellMenu(int cell);  // tactics phase
// Z switches field and world map, X the field view or the world map's names.
void HandleMapViewKeys();
// Picks an exploring division of CurrentCountry and sends it into its dungeon.
void StartExploration();
