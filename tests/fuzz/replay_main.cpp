// A fuzz target as a plain program: runs its entry once for every input file
// given (folders are read in name order), so a committed corpus replays
// under any compiler and sanitizer. With --make-seeds DATADIR OUTDIR it writes
// the target's seed inputs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 0;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--make-seeds") {
    fuzz::MakeSeeds(argv[2], argv[3]);
    return 0;
  }
  int runs = 0;
  for (int a = 1; a < argc; a++) {
    std::filesystem::path arg(argv[a]);
    if (!std::filesystem::is_directory(arg)) {
      if (!RunFile(arg)) return 1;
      runs++;
      continue;
    }
    std::vector<std::filesystem::path> inputs;
    for (const auto& e : std::filesystem::directory_iterator(arg)) {
      if (e.is_regular_file()) inputs.push_back(e.path());
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& p : inputs) runs += RunFile(p);
  }
  std::printf("%d inputs replayed\n", runs);
  return runs > 0 ? 0 : 1;
}
