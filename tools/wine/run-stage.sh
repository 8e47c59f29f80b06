#!/usr/bin/env bash
# The Windows build run under Wine (Debian's wine64) on an Xvfb of its own and held
# against the Linux build:
#   1. every end-to-end test through varnex-replay.exe, with the Linux expectations;
#   2. each of those runs' state log against the Linux tool's for the same command;
#   3. pictures of every view, in the car and on foot, pixel by pixel;
#   4. what the game reports of missing models, broken sounds and no sound device;
#   5. the real varnex.exe from the zip, driven with real key presses; the drive it
#      saves, played on Linux, held against the state log varnex.exe wrote;
#   6. both timedemos of one script, side by side (printed, not asserted);
#   7. every shared test file and every asset loaded through our D3DX, as on Linux.
#   tools/wine/run-stage.sh [linux-build] [windows-build] [zip]
# Defaults: build/test, build/windows, build/varnex-windows.zip, all built already.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux="${1:-$root/build/test}"
windows="${2:-$root/build/windows}"
zip="${3:-$root/build/varnex-windows.zip}"
start=$SECONDS

"$root/tools/install-deps.sh" wine64 wine xvfb xdotool unzip

work="$root/build/wine"
rm -rf "$work/runs" "$work/pictures" "$work/reports" "$work/zip"
mkdir -p "$work/runs" "$work/pictures/linux" "$work/pictures/windows" "$work/zip"
replay_linux="$linux/tools/replay/varnex-replay"
replay_exe="$windows/tools/replay/varnex-replay.exe"
compare="$linux/tools/compare/varnex-compare"
scripts="$root/tests/e2e/scripts"
export SDL_VIDEODRIVER=offscreen  # the Linux runs need no display

# Wine's launcher: "wine" from the wine package, else wine64's own loader.
wine="$(command -v wine || command -v wine-stable || echo /usr/lib/wine/wine64)"
export WINESERVER="$(command -v wineserver || echo /usr/lib/wine/wineserver64)"
# No Wine Mono or Gecko (nothing here uses .NET or HTML): their installers stay away.
# Wine's own D3DX is switched off, so that nothing can fall back to it (an exe built
# with VARNEX_SYSTEM_D3DX, which imports it, keeps it: see step 3).
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;d3dx9_43=d"

fail() {
  echo "Windows under Wine: $*" >&2
  exit 1
}
step() { echo "-- $* (at $((SECONDS - start)) s)"; }

# The replay's seam must have taken these calls over (a real message box would wait
# for a click); the exe then imports none of them.
imports="$(x86_64-w64-mingw32-objdump -p "$replay_exe")"
for function in QueryPerformanceFrequency QueryPerformanceCounter timeGetTime MessageBoxA Direct3DCreate9 \
  DirectInput8Create DirectSoundCreate8; do
  ! grep -qw "$function" <<<"$imports" || fail "varnex-replay.exe imports $function: the seam does not take it over"
done
if grep -qi 'DLL Name: d3dx9_43.dll' <<<"$imports"; then export WINEDLLOVERRIDES="mscoree,mshtml="; fi

# An X server of our own (Xvfb picks a free display; another server starting at
# the same moment can take it first, so up to three tries); its screen is also a
# file (-fbdir), read for the real game's pictures.
xvfb=""
cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in 1 2 3; do
  Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] || ! kill -0 "$xvfb" 2>/dev/null && break
    sleep 0.1
  done
  [ -s "$work/display" ] && break
  kill "$xvfb" 2>/dev/null || true
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
screen="$work/Xvfb_screen0"

# One Wine server for the whole stage, kept up between runs; the first start builds
# the prefix (about 15 s). Direct3D without its command-stream thread: the same
# pictures (checked), half the processor time on two cores.
mkdir -p "$WINEPREFIX"
"$WINESERVER" -k 2>/dev/null && "$WINESERVER" -w  # one left on this prefix by a run by hand
"$WINESERVER" -p
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Direct3D' /v csmt /t REG_DWORD /d 0 /f >/dev/null 2>&1

step "1. end-to-end tests through varnex-replay.exe"
# Every end-to-end test, with the Linux expectations.
VARNEX_E2E_REPLAY="$root/tools/wine/replay.sh" VARNEX_WINE="$wine" VARNEX_REPLAY_EXE="$replay_exe" \
  VARNEX_WINE_RUNS="$work/runs" "$linux/tests/e2e/e2e_test" --gtest_brief=1

step "2. state logs and sound, Windows against Linux, for each run above"
# The same mixer on the same samples: up to the drift, at most one step apart
# (measured: 1 step, in at most 18 of 529200 samples; presumably the C runtimes'
# pow rounding a few gains differently in the last bit).
"$root/tools/compare/check-runs.sh" "$linux" 1 "$work/runs" || fail "the state logs or the sound differ"

step "3. every view in the shipped city, Windows against Linux"
(cd "$work/pictures/linux" && "$replay_linux" "$scripts/every_view.txt")
(cd "$work/pictures/windows" && "$wine" "$replay_exe" "$scripts/every_view.txt")
# Thresholds from measurement. With our D3DX in both builds, only the Direct3D 9
# devices differ: 99.98% (view 8) to 100.00% of the pixels agree. An exe built with
# VARNEX_SYSTEM_D3DX takes D3DX from Wine, whose version 8 makes mip levels by point
# sampling where D3DX documents a box filter (its own message: "Unhandled filter
# 0x5"; the levels of a noise texture keep its contrast instead of halving it), so
# minified textures look sharper there: 74.21% (view 3) to 99.97% (view 0).
if grep -qi 'DLL Name: d3dx9_43.dll' <<<"$imports"; then
  min_share=0.70
  echo "   (D3DX from Wine: mip levels point-sampled; threshold $min_share)"
else
  min_share=0.99
fi
# The overlay's lines of text (hint and frame rate at the top, readout at the foot
# of its rectangle), drawn by each side's own font.
text_boxes=(10,0,500,22 10,478,500,500)
for view in 0 1 2 3 4 5 6 7 8; do
  picture="view$view.png"
  result="$("$compare" picture "$work/pictures/linux/$picture" "$work/pictures/windows/$picture" "$min_share" \
    "${text_boxes[@]}")" || fail "view $view: $result (threshold $min_share)"
  echo "   view $view: $result"
done

step "4. missing models, broken sounds, no sound device: the same report on both builds"
VARNEX_WINE="$wine" VARNEX_REPLAY_EXE="$replay_exe" "$root/tools/compare/same-reports.sh" "$replay_linux" \
  "$root/tools/wine/replay.sh" "$work/reports" || fail "the reports differ"

step "5. varnex.exe from the zip, with real key presses; its drive played on Linux"
unzip -q "$zip" -d "$work/zip"
changed() { { cmp -l "$1" "$2" || true; } | wc -l; }  # bytes that differ between two screens
size=$(stat -c %s "$screen")
cp "$screen" "$work/zip/blank"
# (Its sound goes to Wine's own DirectSound, which finds no audio device here and
# says so on stderr, kept in a file.)
drives="$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local/Varnex/drives 2>/dev/null || true)"
[ -z "$drives" ] || rm -rf "$drives"  # only this run's drive
(cd "$work/zip/Varnex" && exec "$wine" varnex.exe --state-log state.csv 2>"$work/zip/stderr.txt") &
game=$!
window="$(timeout 60 xdotool search --sync --onlyvisible --name '^Varnex$' | head -1)" || fail "no window titled Varnex"
# Running once the picture is drawn (a tenth of the screen differs from the empty
# screen) and steady (only the frame rate's digits change from one second to the next).
steady=""
for _ in $(seq 90); do
  sleep 1
  cp "$screen" "$work/zip/now"
  if [ -f "$work/zip/before" ] && [ "$(changed "$work/zip/blank" "$work/zip/now")" -gt $((size / 10)) ] &&
    [ "$(changed "$work/zip/before" "$work/zip/now")" -lt $((size / 100)) ]; then
    steady=1
    break
  fi
  mv "$work/zip/now" "$work/zip/before"
done
[ -n "$steady" ] || fail "varnex.exe did not draw a steady picture within 90 s"
# Any other titled window would be a message box (they carry a caption).
for id in $(xdotool search --onlyvisible --name '.'); do
  title="$(xdotool getwindowname "$id")"
  [ -z "$title" ] || [ "$title" = Varnex ] || fail "a window titled '$title' appeared"
done
xdotool windowfocus --sync "$window"
xdotool key F4  # the fixed camera high above
sleep 2
cp "$screen" "$work/zip/after"
moved=$(changed "$work/zip/now" "$work/zip/after")
echo "   F4 changed $((100 * moved / size))% of the screen's bytes"
[ "$moved" -gt $((size / 10)) ] || fail "F4 did not change the picture"
# A short drive at real, uneven frame times: throttle, a turn, off again.
xdotool keydown Up; sleep 0.4; xdotool keyup Up
xdotool keydown Left; sleep 0.3; xdotool keyup Left
sleep 1
xdotool key Escape
for _ in $(seq 30); do kill -0 "$game" 2>/dev/null || break; sleep 1; done
kill -0 "$game" 2>/dev/null && fail "Escape did not end varnex.exe"
status=0
wait "$game" || status=$?
[ "$status" = 0 ] || fail "varnex.exe ended with status $status"
echo "   Escape ended it with status 0"
drive="$(ls "$WINEPREFIX"/drive_c/users/*/AppData/Local/Varnex/drives/drive-*.txt 2>/dev/null | tail -1 || true)"
[ -n "$drive" ] || fail "varnex.exe saved no drive in %LOCALAPPDATA%\\Varnex\\drives"
"$replay_linux" --csv "$work/zip/linux.csv" "$drive" 2>"$work/zip/replay-stderr.txt" ||
  { cat "$work/zip/replay-stderr.txt" >&2; fail "the Linux replay refused varnex.exe's drive"; }
grep -q "was recorded by varnex .*-windows-.*; this is varnex .*-linux-" "$work/zip/replay-stderr.txt" ||
  fail "no line naming both builds: $(cat "$work/zip/replay-stderr.txt")"
result="$("$compare" logs "$work/zip/Varnex/state.csv" "$work/zip/linux.csv")" ||
  fail "varnex.exe's drive played on Linux: $result"
echo "   its drive ($(grep -c . "$drive") lines) played on Linux: $result"

step "6. timedemo of drive_full_throttle.txt (shipped city)"
VARNEX_WINE="$wine" VARNEX_REPLAY_EXE="$replay_exe" "$root/tools/compare/timedemos.sh" Linux "$replay_linux" \
  "Windows (Wine)" "$root/tools/wine/replay.sh" "$scripts/drive_full_throttle.txt"

step "7. every shared test file and every asset through our D3DX, Windows against Linux"
# (What the loaders say of the broken test files goes to a file, shown on failure.)
VARNEX_WINE="$wine" "$root/tools/loadcheck/run-windows-loadcheck.sh" "$linux" "$windows" >"$work/loadcheck.txt" \
  2>"$work/loadcheck-stderr.txt" || { cat "$work/loadcheck.txt" "$work/loadcheck-stderr.txt" >&2; fail "the loads differ"; }
sed 's/^/   /' "$work/loadcheck.txt"

echo "-- Windows under Wine passed in $((SECONDS - start)) s"
