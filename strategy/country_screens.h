// The country list and the country information screen of the information
// menu.
#pragma once

#include <cstdint>

#include "roster/lists.h"

constexpr int kCountryListRows = 200;
constexpr int kCountryListPerPage = 26;
constexpr int kRelationsPerPage = 22;

// The chosen country id; 0 when cancelled or when the game quits.
int RunCountryListScreen(int32_t (*rows)[kListRowWords], ListState* state);
// Orders by state word 2 (nothing for 0 or below), stable, descending:
// 1 name bytes, 2 sovereign id, 3 fund, 4 prestige, 5 income, 6..10 the five
// technology levels, 11 characters, 12 castles, 13 towns, 15 relation status
// and 16 friendship with CurrentCountry.
void SortCountryList(int32_t (*rows)[kListRowWords], ListState* state);
// Countries 1..199 with a sovereign that are not dormant; the count.
int BuildCountryInfoRows(int32_t (*rows)[kListRowWords]);

// The country panel, material stock and relations over the live map.
void RunCountryInfoScreen(int country);
// The relation list of a country: every other active country in id order,
// ending with 0; the count.
int BuildRelationList(int country, int32_t* list, int capacity);
