#include "roster/masked_numbers.h"

#include <cstdio>
#include <cstring>

#include "frame/draw.h"
#include "frame/globals.h"
#include "frame/scenario_state.h"
#include "model/record_ids.h"
#include "platform/platform.h"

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

void DrawMaskedNumberFitted(int character, int value, int x, int y, int room, int r, int g, int b) {
  char text[16];
  if (IsNumberVisible(character, value)) {
    std::snprintf(text, sizeof text, "%d", value);
  } else {
    std::snprintf(text, sizeof text, "????");
  }
  const int width = MeasureTextWidth(text, static_cast<int>(std::strlen(text)), NormalFont);
  if (width <= room) {
    DrawColoredText(x, y, text, r, g, b, NormalFont);
  } else {
    DrawColoredText(x, y + 2, text, r, g, b, SmallFont);
  }
}
