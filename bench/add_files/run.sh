#!/bin/bash
# Runs the add_files benchmark (build/bench/add_files/add_files, arguments passed on)
# in namespaces of its own: a network with loopback only, so the torrents reach no
# peer, and a private /run/lock, so the program's single-instance lock meets no other run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bench="${BENCH:-$root/build/bench/add_files/add_files}"
exec unshare -rnm bash -c 'mount -t tmpfs none /run/lock && ip link set lo up && exec "$0" "$@"' \
  "$bench" "$@"
