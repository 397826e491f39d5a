// Whether a character suits the front row or the back row of a division.
#pragma once

constexpr int kRoleFront = 1;
constexpr int kRoleBack = 2;

// 1 when the character is fit for role (1 front row, 2 back row), else 0.
int IsFitForDivisionRole(int character, int role);
