#!/usr/bin/env bash
# Installs the build into a private DESTDIR and checks what lands there: the program, its markup
# and icon, the launcher entry (valid, shown in the menu, its window class the program's), the
# icon at the hicolor sizes; then runs the installed program with its registration switches in a
# private home and validates the handler entries it writes.
# Usage: install_test.sh <build folder> <install prefix> <desktop-file-validate>
set -euo pipefail

build=$1
prefix=$2
validate=${3:-}
if [ -z "$validate" ] || ! [ -x "$validate" ]; then
  echo "desktop-file-validate is missing (package desktop-file-utils, scripts/setup.sh)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
destdir=$work/root
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR=$destdir cmake --install "$build" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

root=$destdir$prefix
program=$root/bin/harrowmere
[ -x "$program" ] || fail "no executable program at bin/harrowmere"
for file in share/harrowmere/markup/App.xaml share/harrowmere/markup/MainWindow.xaml \
            share/harrowmere/icon_1.png share/icons/hicolor/scalable/apps/harrowmere.svg; do
  [ -s "$root/$file" ] || fail "missing $file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x${size}/apps/harrowmere.png
  if ! [ -s "$icon" ]; then
    fail "missing the ${size} px icon"
    continue
  fi
  # Width and height from the PNG header.
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size} px icon is ${width}x${height}"
done

entry=$root/share/applications/harrowmere.desktop
if [ -f "$entry" ]; then
  "$validate" "$entry" || fail "desktop-file-validate rejects harrowmere.desktop"
  value() { sed -n "s/^$1=//p" "$entry" | head -1; }
  [ "$(value Exec)" = "$prefix/bin/harrowmere" ] || fail "Exec is '$(value Exec)'"
  [ "$(value Icon)" = "harrowmere" ] || fail "Icon is '$(value Icon)'"
  # The window's class is the program's name (the executable's), which the entry must name.
  [ "$(value StartupWMClass)" = "harrowmere" ] || fail "StartupWMClass is '$(value StartupWMClass)'"
  grep -q '^NoDisplay=true' "$entry" && fail "the launcher is hidden from the applications menu"
  grep -q '^Hidden=true' "$entry" && fail "the launcher is hidden"
else
  fail "missing share/applications/harrowmere.desktop"
fi

# The installed program, started from elsewhere in a private home, registers itself: it runs
# from its installed place (the entries it writes start it there) and writes valid entries.
home=$work/home
mkdir -p "$home/home" "$home/data" "$home/config" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
# As an ordinary user (root would register for the whole machine, outside the private home).
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(unshare --user --map-user=1000 --map-group=1000)
fi
run() {
  (cd "$home/home" && "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home/home" \
     XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
     XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
     timeout 60 "$program" "$@") >>"$work/program.log" 2>&1
}
if [ -x "$program" ]; then
  run /minstall || fail "the installed program's /minstall ended with $?"
  run /tinstall || fail "the installed program's /tinstall ended with $?"
  entries=("$home"/data/applications/*.desktop)
  [ -d /etc/harrowmere ] && fail "the test's registration reached the machine's folders"
  [ -e "${entries[0]}" ] || fail "the registration wrote no desktop entry"
  for written in "${entries[@]}"; do
    [ -e "$written" ] || continue
    "$validate" "$written" || fail "desktop-file-validate rejects $(basename "$written")"
    grep '^Exec=' "$written" | grep -qF "$program" ||
      fail "$(basename "$written") does not start the installed program: $(grep ^Exec= "$written")"
  done
fi
[ "$failures" -eq 0 ] || { cat "$work/program.log" >&2 || true; exit 1; }
echo "installed program checked"
