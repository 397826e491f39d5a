#include "effects/arts/missile_art_pages.h"

#include "effects/arts/late_art_pages.h"

template <int kKind>
ArtKindStart StartMissileArtPage() {
  switch (kKind) {
    case 185:  // four missiles in the colour of slot 0's art (186: fire)
      return StartArtKindPage(185, 2, 8, 186, {{8, 1}}, 4, 0, 1);
    case 187:
      return StartArtKindPage(187, 2, 8, 336, {{8, 1}}, 1, 0, 1);
    case 195:  // six slots on six targets: 36 missiles, the bench's heaviest page
      return StartArtKindPage(195, 2, 8, 337, {{7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}},
                              6, 0, 1);
    case 197:
      return StartArtKindPage(197, 2, 8, 338, {{8, 1}}, 8, 0, 1);
    case 209:
      return StartArtKindPage(209, 2, 8, 339, {{8, 1}}, 1, 0, 1);
    case 212:
      return StartArtKindPage(212, 2, 8, 340, {{8, 1}}, 6, 0, 1);
    case 217:
      return StartArtKindPage(217, 2, 8, 341, {{8, 1}}, 1, 0, 1);
    case 219:  // slots 0-3 on six targets and ten strays
      return StartArtKindPage(219, 2, 8, 342, {{7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}},
                              4, 0, 1);
    case 220:
      return StartArtKindPage(220, 2, 8, 216, {{8, 1}}, 1, 0, 1);
    case 222:
      return StartArtKindPage(222, 2, 8, 217, {{8, 1}}, 3, 0, 1);
    default:  // 183: an art outside the five colours keeps the untinted missile
      return StartArtKindPage(183, 2, 8, 335, {{8, 1}}, 1, 0, 1);
  }
}

template ArtKindStart StartMissileArtPage<183>();
template ArtKindStart StartMissileArtPage<185>();
template ArtKindStart StartMissileArtPage<187>();
template ArtKindStart StartMissileArtPage<195>();
template ArtKindStart StartMissileArtPage<197>();
template ArtKindStart StartMissileArtPage<209>();
template ArtKindStart StartMissileArtPage<212>();
template ArtKindStart StartMissileArtPage<217>();
template ArtKindStart StartMissileArtPage<219>();
template ArtKindStart StartMissileArtPage<220>();
template ArtKindStart StartMissileArtPage<222>();
