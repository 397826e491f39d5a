// Kind pages of the throw and flight arts, the battle moves, the special
// falls and the weapon glow.
#pragma once

#include "effects/arts/art_kind_pages.h"

ArtKindStart StartThrowPage148();
ArtKindStart StartDarkThrowPage148();
ArtKindStart StartFlightPage150();
ArtKindStart StartDarkFlightPage150();
ArtKindStart StartFlightPage151();
ArtKindStart StartDarkFlightPage151();
ArtKindStart StartPersuasionPage165();
ArtKindStart StartFollowUpPage166();
ArtKindStart StartDissolvePage174();
ArtKindStart StartFollowUpPage186();
ArtKindStart StartGlowPage191();
ArtKindStart StartVanishPage204();
// The glow page's field: every fighter's weapon shimmers in a glow kind of
// its own (a copy a frame, as the body starts them for a glowing weapon).
void RunGlowPageFrame();
