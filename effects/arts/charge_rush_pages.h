// Kind pages of the charge strike, shot, drain, pillar, rush and blade arts.
#pragma once

#include "effects/arts/art_kind_pages.h"

ArtKindStart StartChargePage085();
ArtKindStart StartChargePage086();
ArtKindStart StartChargePage087();
ArtKindStart StartChargePage088();
ArtKindStart StartShotPage089();
ArtKindStart StartShotPage090();
ArtKindStart StartVolleyPage091();
ArtKindStart StartDrainPage092();
ArtKindStart StartDrainPage094();
ArtKindStart StartPillarPage095();
ArtKindStart StartRushPage096();
ArtKindStart StartRushPage097();
ArtKindStart StartBladePage098();
ArtKindStart StartBladePage099();
