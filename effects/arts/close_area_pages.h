// Kind pages of the close-combat arts, the area arts and the gauge burst.
#pragma once

#include "effects/arts/art_kind_pages.h"

ArtKindStart StartFlurryPage215();
ArtKindStart StartWhirlPage216();
ArtKindStart StartBlowPage225();
ArtKindStart StartFallingPairsPage226();
ArtKindStart StartDrainPage227();
ArtKindStart StartSmashPage228();
ArtKindStart StartBurstPage229();
ArtKindStart StartGaugeBurstPage230();
