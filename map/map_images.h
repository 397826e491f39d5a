// The two pictures of the whole strategy map: the world overview (6 pixels a
// cell) and the mini-map (one pixel a cell, castles marked).
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr int kWorldOverviewWidth = 750;
constexpr int kWorldOverviewHeight = 540;
constexpr int kMiniMapWidth = 125;
constexpr int kMiniMapHeight = 90;

extern int WorldOverviewImage;
extern int WorldOverviewImageExists;
extern int MiniMapImage;
extern int MiniMapImageExists;

// (Re)builds both images from the map cells and the base owners; while
// frames are off it only marks them outdated.
void BuildMapImages();
// Builds the images when a change came while frames were off; every view that
// draws them calls it first.
void RefreshMapImages();

// An image a view keeps between frames. It is the view's only while its stamp
// is the one taken after the view last drew into it: a renderer reset or
// anyone else's drawing makes it invalid, and then it is never deleted here.
struct CachedImage {
  int handle = -1;
  uint64_t stamp = 0;

  bool Valid() const { return handle != -1 && GetImageStamp(handle) == stamp; }
  void Take(int image) {
    Release();
    handle = image;
    stamp = GetImageStamp(image);
  }
  void Drawn() { stamp = GetImageStamp(handle); }
  void Release() {
    if (Valid()) DeleteImage(handle);
    handle = -1;
    stamp = 0;
  }
};

// Draw target and clip area, put back when the object goes.
class DrawTargetKeeper {
 public:
  DrawTargetKeeper() : target_(GetDrawTarget()) { GetClipArea(&x1_, &y1_, &x2_, &y2_); }
  ~DrawTargetKeeper() {
    SelectDrawTarget(target_);
    SetClipArea(x1_, y1_, x2_, y2_);
  }

 private:
  int target_;
  int x1_, y1_, x2_, y2_;
};

// Drops the world map's cached backdrop.
void ResetWorldMapBackdrop();
