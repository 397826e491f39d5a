// Linked into every test program: the game's scenes, hooks and saved tables
// are installed before any test runs, as RunProgram does for the game.
#include "title/game_scenes.h"

namespace {
struct GameInstall {
  GameInstall() { InstallGame(); }
} gameInstall;
}  // namespace
