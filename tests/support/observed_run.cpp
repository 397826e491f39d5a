#include "tests/support/observed_run.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "model/world_tables.h"

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ScenarioThreeStartScript(const std::string& game) {
  std::string bases = ReadWholeFile(game + "/sdata/sdata3/smdata03.dat");
  int cell = 0;
  for (size_t b = 1; (b + 1) * sizeof(Base) <= bases.size() && cell == 0; b++) {
    Base base;
    std::memcpy(&base, bases.data() + b * sizeof(Base), sizeof base);
    if (base.Owner == 5) cell = base.Cell;
  }
  if (cell == 0) return "";
  const int x = (cell % kMapColumns) * 6 + 25, y = (cell / kMapColumns) * 6;
  return "frames 95\nclick 400 315\nframes 3\nclick 340 148\nframes 45\nclick " +
         std::to_string(x) + " " + std::to_string(y) + "\nframes 3\nkey Enter\nframes 5000\n";
}
