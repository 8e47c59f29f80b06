#!/usr/bin/env bash
# varnex-replay in a headless browser, with the Linux tool's command line, outputs,
# messages and exit statuses (see replay.mjs). Builds the browser build of the tool
# (build/web, or VARNEX_WEB_BUILD) and the test driver's packages when missing.
# With VARNEX_WEB_RUNS set, every run is kept in that folder for the comparison
# with the Linux tool (tools/compare/keep-run.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath -m "${VARNEX_WEB_BUILD:-$root/build/web}")"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
if [ ! -f "$build/tools/replay/varnex-replay.js" ]; then
  "$root/tools/web/build.sh" "$build" varnex-replay >&2
fi
[ -d "$here/node_modules/puppeteer-core" ] || (cd "$here" && npm ci --silent --no-audit --no-fund >&2)
export VARNEX_WEB_REPLAY_DIR="$build/tools/replay"
if [ -n "${VARNEX_WEB_RUNS:-}" ]; then
  exec "$root/tools/compare/keep-run.sh" "$VARNEX_WEB_RUNS" node "$here/replay.mjs" -- "$@"
fi
exec node "$here/replay.mjs" "$@"
