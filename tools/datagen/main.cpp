/*
 * Dispatches the command line: "--list TABLE" returns ListMasterData's result, a single OUTDIR
 * generates the game folder (exit 1 on failure), and anything else, "--help" included, prints
 * usage and exits 2.
 */
#include <cstdio>
#include <cstring>

#include "tools/datagen/datagen.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--list") == 0) return ListMasterData(argv[2]);
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: tarnveil-datagen OUTDIR\n       tarnveil-datagen --list TABLE\n");
    return 2;
  }
  return GenerateGameFolder(argv[1]) == 0 ? 0 : 1;
}
