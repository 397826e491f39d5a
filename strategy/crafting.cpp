#include "strategy/crafting.h"

int32_t KnownRecipes[kKnownRecipeRows];

// TODO(stub): the recipe refresh lands with crafting.
void UpdateKnownRecipes(int announce) { (void)announce; }
