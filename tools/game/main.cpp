// The game with its SDL window.
#include "frame/main_loop.h"

int main() { return RunProgram(); }
