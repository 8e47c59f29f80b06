#!/usr/bin/env bash
# The browser build run in Debian's headless Chromium and held against the Linux build:
#   1. every end-to-end test through varnex-replay in the browser, with the Linux
#      expectations;
#   2. each of those runs' state log and sound against the Linux tool's;
#   3. pictures of every view, in the car and on foot, pixel by pixel;
#   4. what the game reports of missing models, broken sounds and no sound device,
#      through the tool and in the page's message panel;
#   5. the page played like a player: settings kept, click, keys, a view key, a
#      drive saved, downloaded and played on Linux, Escape; the WebGL context
#      taken away and given back;
#   6. both timedemos of one script, side by side (printed, not asserted).
#   tools/web/run-stage.sh [linux-build] [web-build]
# Defaults: build/test (built already) and build/web (built here).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux="$(realpath "${1:-$root/build/test}")"
web="$(realpath -m "${2:-$root/build/web}")"
start=$SECONDS
fail() {
  echo "In the browser: $*" >&2
  exit 1
}
step() { echo "-- $* (at $((SECONDS - start)) s)"; }

# Node and npm: Debian's, unless some are here already (npm comes with NodeSource's Node).
"$root/tools/install-deps.sh" emscripten chromium-headless-shell nodejs
command -v npm >/dev/null || "$root/tools/install-deps.sh" npm
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
(cd "$root/tools/web" && npm ci --silent --no-audit --no-fund)
"$root/tools/web/build.sh" "$web" varnex varnex-replay  # both at once: their links run side by side
"$root/tools/package-web.sh" "$web" "$root/build/varnex-web" | tail -1

work="$root/build/browser"
rm -rf "$work"
mkdir -p "$work/runs" "$work/pictures/linux" "$work/pictures/web" "$work/shots"
replay_linux="$linux/tools/replay/varnex-replay"
replay_web="$root/tools/web/replay.sh"
compare="$linux/tools/compare/varnex-compare"
scripts="$root/tests/e2e/scripts"
export SDL_VIDEODRIVER=offscreen VARNEX_WEB_BUILD="$web"

# One browser for every replay of the stage (each saves a browser's start).
node "$root/tools/web/keep-browser.mjs" >"$work/browser" &
keeper=$!
halves=()
trap 'kill "$keeper" "${halves[@]}" 2>/dev/null || true' EXIT
for _ in $(seq 600); do
  [ -s "$work/browser" ] || ! kill -0 "$keeper" 2>/dev/null && break
  sleep 0.1
done
[ -s "$work/browser" ] || fail "the browser did not start"
export VARNEX_WEB_BROWSER="$(head -1 "$work/browser")"

step "1. end-to-end tests through varnex-replay in the browser"
# Every end-to-end test, with the Linux expectations, in two halves at once: much
# of a run's time is the page's start, spent waiting.
shards=2
for ((i = 0; i < shards; ++i)); do
  mkdir -p "$work/runs/$i"
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i VARNEX_E2E_REPLAY="$replay_web" VARNEX_WEB_RUNS="$work/runs/$i" \
    "$linux/tests/e2e/e2e_test" --gtest_brief=1 &
  halves+=($!)
done
for half in "${halves[@]}"; do wait "$half" || fail "end-to-end tests failed"; done

step "2. state logs and sound, browser against Linux, for each run above"
# The same mixer on the same samples (measured: no sample differs).
"$root/tools/compare/check-runs.sh" "$linux" 0 "$work/runs"/* || fail "the state logs or the sound differ"

step "3. every view in the shipped city, browser against Linux"
(cd "$work/pictures/linux" && "$replay_linux" "$scripts/every_view.txt")
(cd "$work/pictures/web" && "$replay_web" "$scripts/every_view.txt")
# WebGL 2 through SwiftShader against Linux's fixed-function GL: measured 99.91%
# (view 2) to 99.99% (view 0) of the pixels within 8 levels, outside the overlay's
# text, which each side's own font draws.
for view in 0 1 2 3 4 5 6 7 8; do
  result="$("$compare" picture "$work/pictures/linux/view$view.png" "$work/pictures/web/view$view.png" 0.99 \
    10,0,500,22 10,478,500,500)" || fail "view $view: $result"
  echo "   view $view: $result"
done

step "4. missing models, broken sounds, no sound device: the same report in both builds"
"$root/tools/compare/same-reports.sh" "$replay_linux" "$replay_web" "$work/reports" || fail "the reports differ"
echo "   missing models, in the page's message panel:"
grep '^MessageBox: ' <("$replay_linux" --root "$work/reports/missing" "$scripts/escape.txt" 2>&1 >/dev/null) >"$work/linux.txt"
node "$root/tools/web/message.mjs" "$root/build/varnex-web" objets/cars/mycar.x objets/city/shop.x >"$work/web.txt" || fail "the page showed no message"
diff "$work/linux.txt" "$work/web.txt" || fail "the message panel differs from Linux's message boxes"
sed 's/^/     /' "$work/web.txt"

step "5. the page, played like a player"
node "$root/tools/web/play.mjs" "$root/build/varnex-web" "$work/shots" "$replay_linux" | sed "s/^/   /" || fail "playing the page failed"
node "$root/tools/web/contextloss.mjs" "$root/build/varnex-web" "$work/shots" | sed "s/^/   /" ||
  fail "the game did not come back from a lost WebGL context"

step "6. timedemo of drive_full_throttle.txt (shipped city)"
"$root/tools/compare/timedemos.sh" Linux "$replay_linux" browser "$replay_web" "$scripts/drive_full_throttle.txt"

echo "-- In the browser passed in $((SECONDS - start)) s"
