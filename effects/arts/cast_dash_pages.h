// Kind pages of the casting arts worked where the actor stands and of the
// dash and weapon arts: each plays its kind over the twelve fighters with
// hits, misses and parries in its slots.
#pragma once

#include "effects/arts/art_kind_pages.h"

// The page of kind (190, 192-194, 198-200, 205-208, 211, 213).
template <int kKind>
ArtKindStart StartCastDashPage();
