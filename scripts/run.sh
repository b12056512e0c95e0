#!/usr/bin/env bash
# Sets up, builds and starts Harrowmere; arguments are passed to the program
# (a magnet link or .torrent paths). Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target harrowmere
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/app/harrowmere "$@"
fi
exec build/app/harrowmere "$@"
