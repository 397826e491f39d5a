// The two pictures of the whole strategy map: the world overview (6 pixels a
// cell) and the mini-map (one pixel a cell, castles marked).
#pragma once

constexpr int kWorldOverviewWidth = 750;
constexpr int kWorldOverviewHeight = 540;
constexpr int kMiniMapWidth = 125;
constexpr int kMiniMapHeight = 90;

extern int WorldOverviewImage;
extern int WorldOverviewImageExists;
extern int MiniMapImage;
extern int MiniMapImageExists;

// (Re)builds both images from the map cells and the base owners.
void BuildMapImages();
