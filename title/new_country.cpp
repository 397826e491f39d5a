#include "title/new_country.h"

#include "title/title_scene.h"

// TODO(stub): no member choice yet; the player goes back to the map.
int RunNewCountryScreen(TitleChoice* choice, int base) {
  (void)choice;
  (void)base;
  return 0;
}
