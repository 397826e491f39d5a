// Crafting: the recipes the player's country has been able to craft.
#pragma once

#include <cstdint>

constexpr int kKnownRecipeRows = 502;  // by item id 1..499
extern int32_t KnownRecipes[kKnownRecipeRows];

// Tests the player's recipes again; announce 0 tells of new ones.
void UpdateKnownRecipes(int announce);
