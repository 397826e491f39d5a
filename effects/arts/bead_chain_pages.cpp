#include "effects/arts/bead_chain_pages.h"

#include "effects/arts/late_art_pages.h"

// The arts of the data set that use the kinds.
ArtKindStart StartSwingPage175() {
  return StartArtKindPage(175, 2, 8, 327, {{7, 1}, {8, 1}, {9, 0}, {11, 1}, {12, 1}}, 2, 0, 1);
}
ArtKindStart StartSwingPage176() { return StartArtKindPage(176, 2, 8, 328, {{8, 1}}, 2, 0, 1); }
// Art 175 darkens the field and casts an aura before the chain.
ArtKindStart StartChainPage178() { return StartArtKindPage(178, 2, 8, 175, {{8, 1}}, 1, 0, 1); }
ArtKindStart StartSlashPage180() { return StartArtKindPage(180, 2, 8, 329, {{8, 1}}, 1, 0, 1); }
ArtKindStart StartBoltPage182() { return StartArtKindPage(182, 9, 3, 330, {{3, 1}}, 1, 0, 1); }
ArtKindStart StartFlashPage214() { return StartArtKindPage(214, 2, 8, 331, {{8, 1}}, 1, 0, 1); }
ArtKindStart StartChainPage223() { return StartArtKindPage(223, 2, 8, 332, {{8, 1}}, 1, 0, 1); }
ArtKindStart StartChainPage224() {
  return StartArtKindPage(224, 2, 8, 333, {{7, 1}, {8, 1}, {9, 1}, {10, 0}, {11, 1}, {12, 1}}, 3, 0,
                          1);
}
