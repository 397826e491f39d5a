#include "strategy/base_menu.h"

// TODO(stub): the base menu; closes at once.
void RunBaseMenu(int base) { (void)base; }

// TODO(stub): the field command; closes at once.
void CommandFieldDivision(int division) { (void)division; }
