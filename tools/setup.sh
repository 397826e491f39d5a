#!/usr/bin/env bash
# Installs what is missing, builds, generates the data set, then either
# starts the game (play) or runs every test (test).
set -euo pipefail
mode=${1:-play}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libfreetype-dev
          zlib1g-dev fonts-ipafont-gothic libgtest-dev libgmock-dev libbenchmark-dev lame clang-format
          xvfb xauth ninja-build lld)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc)
# Ninja when present (it keeps every core busy to the last file).
generator=()
if command -v ninja > /dev/null && [ ! -f build/Makefile ]; then generator=(-G Ninja); fi
# Test files compiled in batches: a whole build parses gtest and the game's
# headers once a batch instead of once a file.
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNVEIL_UNITY_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
./build/tools/tarnveil-datagen gamedata

case "$mode" in
  play)
    cd gamedata && exec ../build/tools/tarnveil
    ;;
  test)
    ctest --test-dir build -j "$jobs" --output-on-failure
    generator=()
    if command -v ninja > /dev/null && [ ! -f build-asan/Makefile ]; then generator=(-G Ninja); fi
    cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DTARNVEIL_SANITIZE=ON \
      -DTARNVEIL_BENCH=OFF -DTARNVEIL_UNITY_TESTS=ON >/dev/null
    cmake --build build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan -j "$jobs" --output-on-failure
    ;;
  *)
    echo "usage: tools/setup.sh [play|test]" >&2; exit 2
    ;;
esac
