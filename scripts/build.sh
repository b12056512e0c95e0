#!/usr/bin/env bash
# Configures and builds Harrowmere (and its tests) in ./build, on every core.
# Where ccache is installed, every compile goes through it; its cache is keyed on
# paths relative to the checkout's parent folder, so clones and worktrees beside
# each other share it.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Ninja: its check of what is out of date takes a fraction of a second where make's recursion
# takes several. A build folder made by another generator is configured afresh (its objects come
# back from the compiler cache).
generator=Ninja
if [ -f build/CMakeCache.txt ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=${generator}" build/CMakeCache.txt; then
  rm -rf build/CMakeCache.txt build/CMakeFiles
fi
cmake -S . -B build -G "${generator}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" "$@"
