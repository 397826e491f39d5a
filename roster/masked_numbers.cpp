#include "roster/masked_numbers.h"

#include "frame/draw.h"
#include "frame/scenario_state.h"
#include "model/record_ids.h"

int IsNumberVisible(int character, int value) {
  if (value < 1000) return 1;
  if (value >= 10000) return 0;
  return IsCharacterId(character) &&
         CharacterStates[character].Country == ScenarioState.PlayerCountry;
}

void DrawMaskedNumber(int character, int value, int x, int y, int r, int g, int b, int font) {
  if (IsNumberVisible(character, value)) {
    DrawColoredNumber(x, y, value, r, g, b, font);
  } else {
    DrawColoredText(x, y, "????", r, g, b, font);
  }
}
