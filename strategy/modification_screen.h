// The player's equipment modification screen.
#pragma once

void RunModificationScreen();
