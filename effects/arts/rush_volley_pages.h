// Kind pages of the rush, charged, leaping, volley and bolt arts: each starts
// an action as the battle starts an art, with its hit records filled.
#pragma once

#include "effects/arts/art_kind_pages.h"

ArtKindStart StartRushVolleyPage(int kind);

template <int Kind>
ArtKindStart StartRushVolleyKind() {
  return StartRushVolleyPage(Kind);
}
