// Technology investment: money turned into the five fields' points.
#pragma once

#include <cstdint>

constexpr int kTechFields = 5;  // melee, ranged, magic, armour, tools
constexpr int kTechAmountMax = 10000;

// Pays the amounts (each held to 0..10000 and to what the fund still pays)
// and raises the country's points step by step; the amounts end at 0. The
// display runs only for the player's own country.
void ApplyTechnologyInvestment(int country, int32_t (&amounts)[kTechFields]);
// The player's investment screen for CurrentCountry; returns on a right click.
void RunTechnologyScreen();
// The five rows; the hovered control (1..35), 0 for none. display 1 draws
// every control as a plain label.
int DrawTechnologyRows(const int32_t (&amounts)[kTechFields], int display);
// One frame of the investment display; 1 on a click or when quitting.
int ShowInvestmentFrame(const int32_t (&amounts)[kTechFields]);
// Whether the player's screen still takes an amount for the field.
int IsTechFieldOpen(int country, int field);
