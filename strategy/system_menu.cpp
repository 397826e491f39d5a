#include "strategy/system_menu.h"

// TODO(stub): the system menu; for now it closes at once.
void RunSystemMenu() {}
// TODO(stub): the settings screen.
void RunSettingsScreen() {}
// TODO(stub): the aide change.
void RunAideChange() {}
