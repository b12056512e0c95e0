#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite inside a private network
# namespace that has only loopback, so no test traffic can leave the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
jobs=$(nproc)
exec unshare -rn bash -c "ip link set lo up && ctest --test-dir build -j${jobs} --output-on-failure --timeout 300 \"\$@\"" ctest-runner "$@"
