#!/usr/bin/env bash
# Installs every Debian package Harrowmere needs to build, run and test.
# Idempotent: packages already present are skipped; apt-get update runs at most once.
# With --bench it also installs the other BitTorrent programs the benchmarks
# measure Harrowmere against (aria2c, transmission-daemon, qbittorrent-nox).
set -euo pipefail

packages=(
  build-essential cmake ninja-build lld pkg-config git ccache
  libtorrent-rasterbar-dev libboost-dev libssl-dev
  libsqlite3-dev
  libminiupnpc-dev
  libpugixml-dev
  qt6-base-dev libqt6dbus6 libqt6svg6 qt6-qpa-plugins libgl-dev
  dbus dbus-x11
  libgtest-dev libgmock-dev
  iproute2 util-linux procps locales
  xvfb xauth x11-apps imagemagick libxcb1-dev desktop-file-utils
  at-spi2-core python3-pyatspi python3-dbus python3-xlib gdb
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(aria2 transmission-daemon transmission-cli qbittorrent-nox)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
