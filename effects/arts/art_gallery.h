// A test screen of arts shown directly: twelve fighters of the loaded world
// face off; an attack art on three of them (a hit with a fire condition, a
// miss, a nullified hit), a healing art on two, then numbers 0, 7 and 1234
// in both styles. Each page closes on a click or Enter; the pages shown.
#pragma once

int RunArtGallery();
