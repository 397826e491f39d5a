// Kind pages: one effect kind played once, every record it started followed
// to its end and every hit it handed to the battle rules counted. The art
// gallery shows a page per kind over its twelve fighters; the peak bench
// plays the same pages.
#pragma once

#include "effects/effect_record.h"

// What a page's starter did: the records of the kind it started, and the hit
// slots the kind applies by its rules (what the hit hooks should be handed).
struct ArtKindStart {
  int Shown;
  int Hits;
};

// One page of the table. Start runs with the fighters placed (units 1..12,
// their bodies made, HitRecords cleared, the animation setting in force).
// Frame draws and runs one frame of the page's field without presenting;
// nullptr: the battle field's backdrop and layer order (RunArtFieldFrame).
struct ArtKindPage {
  int Kind;
  const char* Title;  // game text
  ArtKindStart (*Start)();
  void (*Frame)();
  int Variant = 0;  // 1: a second page of the kind (its dark variant)
};

// Every kind page, in the gallery's order.
extern const ArtKindPage kArtKindPages[];
extern const int kArtKindPageCount;
// The first page of a kind; nullptr when the kind has none.
const ArtKindPage* FindArtKindPage(int kind);

// The field a battle kind page is drawn on: a dark ground with six bands,
// then layer 1, the battle's passes and layer 6.
void RunArtFieldFrame();

constexpr int kKindPageTailFrames = 20;  // frames run after the kind has ended
constexpr int kKindPageMaxFrames = 600;

// What one play of a page did; the gallery prints it as
// "art kind=K shown=S hits=H applied=A twice=T left=L frames=F".
struct ArtKindResult {
  int Kind, Shown, Hits, Applied, Twice, Left, Frames;
};

// One play at a time. BeginArtKindPlay counts the hit hooks (forwarding each
// hit to the hook that was set) and follows every record the kind starts, and
// every record those start; after each frame the page runs, ArtKindPlayFrameDone
// answers 1 while the page goes on: until kKindPageTailFrames after the last
// followed record ended, at most kKindPageMaxFrames. EndArtKindPlay puts the
// hooks back; Left counts the followed records still live.
void BeginArtKindPlay(const ArtKindPage& page);
int ArtKindPlayFrameDone();
int ArtKindPlayLiveRecords();  // followed records live now
ArtKindResult EndArtKindPlay();
