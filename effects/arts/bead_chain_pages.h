// Kind pages of the swing, bead-chain, slash, dark bolt, flash and chain
// arts: each plays its kind over the twelve fighters.
#pragma once

#include "effects/arts/art_kind_pages.h"

ArtKindStart StartSwingPage175();
ArtKindStart StartSwingPage176();
ArtKindStart StartChainPage178();
ArtKindStart StartSlashPage180();
ArtKindStart StartBoltPage182();
ArtKindStart StartFlashPage214();
ArtKindStart StartChainPage223();
// Six targets with three slots each: 18 chains of 45 beads run the pool full.
ArtKindStart StartChainPage224();
