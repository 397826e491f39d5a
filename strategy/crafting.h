// Crafting: recipes, their costs, the items made, and the recipes the
// player's country has been able to craft.
#pragma once

#include <cstdint>

#include "roster/lists.h"

constexpr int kKnownRecipeRows = 502;  // by item id 1..499
constexpr int kRecipesPerPage = 46;
extern int32_t KnownRecipes[kKnownRecipeRows];

// Whether the country can craft one of the item now, money aside.
int CanCraft(int country, int item);
// The money for one item: the full price for Special 1, else half.
int GetCraftCost(int item);
// Makes up to count items and pays for them; only as many as free slots,
// materials, required items and the fund allow. The storehouse slot of the
// last item stored, -1 when none was made.
int CraftItems(int country, int item, int count);
// Marks the recipes the player's country can craft now; quiet 0 tells of
// the new ones until the player skips.
void UpdateKnownRecipes(int quiet);
// 1 when the player asked to skip the remaining notices.
int ShowRecipeNotice(int item);
// The notice's line: the item's name and the announcement, bounded.
void ComposeRecipeNoticeText(int item, char* dst, int dstSize);

// The player's crafting screens, for CurrentCountry.
void BuildRecipeList(int country, ListEntry* list, ListState* state, int category);
void RunRecipeList(int category);
int DrawRecipePanel(int item, int x, int y, int count);  // 1 when anything is short
void RunCraftCountDialog(int item);
void PlayCraftedItemScene(int item);
