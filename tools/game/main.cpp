// The game with its SDL window.
#include "frame/main_loop.h"
#include "title/program.h"

int main() { return RunProgram(); }
