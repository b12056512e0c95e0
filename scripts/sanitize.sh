#!/usr/bin/env bash
# Builds Harrowmere and its tests under a sanitizer and runs the suite there, inside a private
# network namespace that has only loopback (as scripts/test.sh does):
#   scripts/sanitize.sh asan [ctest args]   AddressSanitizer + LeakSanitizer + UBSan, in build-asan
#   scripts/sanitize.sh tsan [ctest args]   ThreadSanitizer, in build-tsan
# The options the runtime needs are compiled into each executable (cmake/sanitizers.cmake).
# SANITIZE_JOBS sets how many tests run at once (default: half the cores).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
asan) sanitizer=address ;;
tsan) sanitizer=thread ;;
*)
  echo "usage: $0 asan|tsan [ctest args...]" >&2
  exit 2
  ;;
esac
folder="build-$1"
shift
bash scripts/setup.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARROWMERE_SANITIZE="$sanitizer" \
  "${launcher[@]}" >/dev/null
cmake --build "$folder" -j"$(nproc)"
jobs=${SANITIZE_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
exec unshare -rn bash -c "ip link set lo up && ctest --test-dir \"$folder\" -j${jobs} --output-on-failure --timeout 600 \"\$@\"" ctest-runner "$@"
