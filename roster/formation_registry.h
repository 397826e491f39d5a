// The six registered formations: the formation screen's choice stored and
// taken back.
#pragma once

constexpr int kRegisteredFormationSlots = 6;

// Mode 0 stores the choice into the slot the player picks, mode 1 sets the
// choice from it.
void RunFormationRegistry(int* members, int* items, int mode);
// Writes the choice (members 0..4, storehouse slots of CurrentCountry for the
// ten rows) into slot 0..5.
void RegisterFormation(const int* members, const int* items, int slot);
// Sets the choice from slot 0..5; each member or item that cannot be set is
// told in a notice and leaves its row empty.
void ApplyRegisteredFormation(int* members, int* items, int slot);
