// A gallery of battle unit bodies over the loaded world's characters: every
// weapon group in every named pose facing left, then facing right, then twelve
// fighters with gauges and conditions. Each page closes on a click or Enter.
#pragma once

// Runs the pages; answers the number of pages shown (0 when the world has no
// character to show).
int RunBodyGallery();
