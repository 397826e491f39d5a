// tarnveil-headless: the game on the headless backend, driven by a script.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/globals.h"
#include "frame/main_loop.h"
#include "frame/ui/test_screen.h"
#include "model/country_ops.h"
#include "model/map_files.h"
#include "model/record_ids.h"
#include "model/scenario_state.h"
#include "model/world_tables.h"
#include "platform/headless.h"
#include "roster/lists.h"
#include "strategy/map/map_view.h"
#include "title/scenario_start.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kDefaultSeed = 20240101u;

const char kUsage[] =
    "usage: tarnveil-headless --game DIR [--script FILE] [--seed N] [--sound-log FILE]\n"
    "                         [--test-screen draw|dialogs|items]\n"
    "\n"
    "Runs the game from DIR on the headless backend: no window, no audio, a\n"
    "virtual clock. Both random sources are seeded from N (default %u).\n"
    "\n"
    "Script, one command a line ('#' starts a comment); each message pump is a frame:\n"
    "  frames N              let N frames pass with no input\n"
    "  key NAME              hold NAME down for one frame; released on the next\n"
    "  hold NAME N           hold NAME down for N frames, then release\n"
    "  click X Y             move to (X, Y), left button down for one frame\n"
    "  rclick X Y            the same with the right button\n"
    "  move X Y              move the pointer to (X, Y)\n"
    "  shot FILE.png         write the last presented frame (800x600) as PNG\n"
    "  until-scene N [MAX]   run frames until SceneId is N, at most MAX (10000)\n"
    "  type TEXT             type TEXT (UTF-8) into an open entry field, one frame\n"
    "  quit                  close the window\n"
    "Keys: Enter Space Left Right Up Down Home End Backspace Minus LShift RShift\n"
    "      Escape 0-9 A C D F S V X Z\n"
    "--test-screen draw shows the drawing kit's test screen (fonts, blend types,\n"
    "frames, gauges) in place of the title; it closes on a click or Enter.\n"
    "--test-screen dialogs opens in turn a notice, a yes/no dialog, a choice, the\n"
    "20- and 30-entry pop-up menus, the number pad and the window colour dialog\n"
    "in place of the title, each closed by the script's input; then the program ends.\n"
    "--test-screen items sets up scenario 1 (seeded) and opens the storehouse of\n"
    "country 1, then the item notice of its slot 0, each closed by the script;\n"
    "it prints storehouse=<chosen slot or -1>.\n"
    "When the script ends the window is closed. The last line printed is\n"
    "  scene=<SceneId> quit=<QuitFlag> frames=<frames run> exit=<exit code>\n";

int SceneProbe() { return SceneId; }

// Stand in for the title: a test screen, then the program ends.
void RunTestScreenScene() {
  RunDrawingTestScreen();
  QuitFlag = 1;
}

void RunDialogTestScene() {
  RunDialogTestScreens();
  QuitFlag = 1;
}

// A seeded scenario-1 world: the storehouse of country 1, then the notice of
// its slot 0, each closed by the script.
void RunItemTestScene() {
  const int country = 1;
  LoadMapFiles(1);
  NewCountryRequest request{};
  StartScenario(1, &request, country);
  if (QuitFlag == 1) return;
  ScenarioState.TurnPhase = 0;
  CurrentCountry = country;
  BackgroundMode = 1;
  int sovereign = Countries[country].Sovereign;
  if (IsCharacterId(sovereign) && IsBaseId(CharacterStates[sovereign].Base)) {
    CenterMapOnCell(Bases[CharacterStates[sovereign].Base].Cell);
  }
  int slot = RunStorehouseScreen();
  std::printf("storehouse=%d\n", slot);
  if (QuitFlag != 1) {
    ShowItemAcquired(StorehouseItemNames[country].Names[0].Text, &Storehouses[country].Slots[0]);
  }
  QuitFlag = 1;
}

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

bool ParseSeed(const char* text, uint32_t* out) {
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno != 0 || !text[0] || *end != '\0' || v > 0xFFFFFFFFull || text[0] == '-') return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

std::string Absolute(const std::string& path, const std::string& cwd) {
  if (!path.empty() && path[0] == '/') return path;
  return cwd + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
  std::string gameDir, scriptPath, soundLogPath, testScreen;
  uint32_t seed = kDefaultSeed;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::printf(kUsage, kDefaultSeed);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, kUsage, kDefaultSeed);
      return 2;
    }
    const char* value = argv[++i];
    if (arg == "--game") {
      gameDir = value;
    } else if (arg == "--script") {
      scriptPath = value;
    } else if (arg == "--test-screen") {
      testScreen = value;
      if (testScreen != "draw" && testScreen != "dialogs" && testScreen != "items") {
        std::fprintf(stderr, "unknown test screen '%s'\n", value);
        return 2;
      }
    } else if (arg == "--sound-log") {
      soundLogPath = value;
    } else if (arg == "--seed") {
      if (!ParseSeed(value, &seed)) {
        std::fprintf(stderr, "bad seed '%s'\n", value);
        return 2;
      }
    } else {
      std::fprintf(stderr, kUsage, kDefaultSeed);
      return 2;
    }
  }
  if (gameDir.empty()) {
    std::fprintf(stderr, kUsage, kDefaultSeed);
    return 2;
  }

  char cwdBuf[PATH_MAX];
  if (!getcwd(cwdBuf, sizeof cwdBuf)) {
    std::perror("getcwd");
    return 2;
  }
  const std::string cwd = cwdBuf;

  std::vector<ScriptCommand> script;
  if (!scriptPath.empty()) {
    std::string text, error;
    if (!ReadFile(scriptPath, &text)) {
      std::fprintf(stderr, "cannot read script %s\n", scriptPath.c_str());
      return 2;
    }
    if (!ParseHeadlessScript(text, &script, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    // Shots are named from where the tool was started.
    for (ScriptCommand& cmd : script) {
      if (cmd.kind == kScriptShot) cmd.text = Absolute(cmd.text, cwd);
    }
  }
  if (!soundLogPath.empty()) soundLogPath = Absolute(soundLogPath, cwd);

  char gameBuf[PATH_MAX];
  if (!realpath(gameDir.c_str(), gameBuf) || chdir(gameBuf) != 0) {
    std::fprintf(stderr, "cannot enter game folder %s\n", gameDir.c_str());
    return 2;
  }
  SetGameFolder(gameBuf);

  UseHeadlessBackend();
  ResetHeadlessBackend();
  SetHeadlessScript(script);
  SetHeadlessSceneProbe(SceneProbe);
  FixRandomSeeds(seed);
  if (!testScreen.empty()) {
    for (int i = 0; i < kSceneHandlerCount; ++i) {
      if (SceneDispatchOrder[i] == 51) {
        SceneHandlers[i] = testScreen == "draw"      ? RunTestScreenScene
                           : testScreen == "items" ? RunItemTestScene
                                                   : RunDialogTestScene;
      }
    }
  }

  int code = RunProgram();

  if (!soundLogPath.empty()) {
    std::ofstream log(soundLogPath, std::ios::binary);
    for (const std::string& line : GetHeadlessSoundLog()) log << line << '\n';
    if (!log) std::fprintf(stderr, "cannot write sound log %s\n", soundLogPath.c_str());
  }
  std::printf("scene=%d quit=%d frames=%d exit=%d\n", static_cast<int>(SceneId),
              static_cast<int>(QuitFlag), GetHeadlessFrameCount(), code);
  return code;
}
