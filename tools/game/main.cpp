// The game with its SDL window.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/main_loop.h"
#include "platform/platform.h"
#include "title/program.h"

namespace {

const char kUsage[] =
    "usage: tarnveil [FOLDER]\n"
    "\n"
    "Starts the game in a window. FOLDER is the game folder, the one holding\n"
    "data, gdata and mdata; without it the current folder is used.\n"
    "\n"
    "  -h, --help   print this and exit\n";

// Told on standard error and, when a display can be reached, in a window.
void TellStartFailure(const std::string& text) {
  std::fprintf(stderr, "tarnveil: %s\n", text.c_str());
  ShowMessageWindow("Tarnveil", text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const char* folder = nullptr;
  // A second folder, or any argument starting with '-' other than the help flags, ends the program
  // with code 2. Help is honoured only when it comes before such an argument.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg[0] == '-' || folder != nullptr) {
      std::fprintf(stderr, "tarnveil: unknown argument '%s'\n", arg);
      std::fputs(kUsage, stderr);
      return 2;
    }
    folder = arg;
  }
  // Entering the folder first makes every later relative data path resolve inside it.
  if (folder != nullptr && chdir(folder) != 0) {
    TellStartFailure(std::string("cannot enter the game folder ") + folder + ": " +
                     std::strerror(errno));
    return 1;
  }
  char cwd[PATH_MAX];
  // If getcwd fails, "." stands in for the folder name, and it is used only in the message.
  const std::string here = getcwd(cwd, sizeof cwd) ? cwd : ".";
  const std::string missing = DescribeMissingDataSet();
  if (!missing.empty()) {
    TellStartFailure("the folder " + here + " holds no game data set (" + missing +
                     "). Start the game in its folder, or name it: tarnveil FOLDER");
    return 1;
  }
  const int code = RunProgram();
  // -1 from RunProgram means the window could not be opened. Any other code becomes the exit
  // status unchanged.
  if (code == -1) {
    std::fprintf(stderr,
                 "tarnveil: no display: the game's window could not be opened (is DISPLAY or "
                 "WAYLAND_DISPLAY set?)\n");
    return 1;
  }
  return code;
}
