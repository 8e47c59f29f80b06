#!/usr/bin/env bash
# Loads every shared test file and every game asset through D3DX twice, with the
# Linux build and with the Windows build under Wine (Wine's own D3DX switched off, so
# that nothing can fall back to it), and compares what came out (compare-loadcheck.py).
#   tools/loadcheck/run-windows-loadcheck.sh [linux-build] [windows-build]
# Defaults: build/test and build/windows, both with varnex-loadcheck built. Starts
# its own Xvfb and Wine prefix (in a temporary folder) unless DISPLAY / WINEPREFIX are
# set (the Windows stage's, reused as they are); VARNEX_WINE: Wine's launcher.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux="${1:-$root/build/test}/tools/loadcheck/varnex-loadcheck"
windows="${2:-$root/build/windows}/tools/loadcheck/varnex-loadcheck.exe"
testdata="$root/../shared/testdata"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -z "${keep_prefix:-}" ] && WINEPREFIX="$work/wine" wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

files=()
while IFS= read -r f; do files+=("$f"); done < <(
  { find "$testdata" -type f \( -name '*.x' -o -name '*.dds' -o -name '*.jpg' -o -name '*.png' \)
    find "$root/assets" -type f \( -name '*.x' -o -name '*.dds' -o -name '*.jpg' -o -name '*.png' \); } | sort)
mkdir -p "$work/linux" "$work/windows"

SDL_VIDEODRIVER=offscreen "$linux" --dump "$work/linux" "${files[@]}" > "$work/linux.txt"

if [ -z "${DISPLAY:-}" ]; then
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
  xvfb=$!  # our own server, found by its process id
  read -r number <&3
  export DISPLAY=":$number"
fi
wine="${VARNEX_WINE:-wine}"
export WINEDEBUG=-all WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}d3dx9_43=d"
if [ -n "${WINEPREFIX:-}" ]; then
  keep_prefix=1
else
  export WINEPREFIX="$work/wine"
  "$wine" wineboot -i >/dev/null 2>&1 || true
fi
"$wine" "$windows" --dump "$work/windows" "${files[@]}" | tr -d '\r' > "$work/windows.txt"

python3 "$root/tools/loadcheck/compare-loadcheck.py" "$work/linux.txt" "$work/linux" "$work/windows.txt" "$work/windows"
