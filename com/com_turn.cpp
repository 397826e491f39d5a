#include "com/com_turn.h"

#include "frame/globals.h"

// TODO(stub): the country does nothing; its turn ends as the real one does.
void RunComCountryTurn() {
  CurrentCountry = 0;
  SceneId = 2;
}
