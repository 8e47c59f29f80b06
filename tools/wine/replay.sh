#!/usr/bin/env bash
# varnex-replay.exe under Wine, called with the Linux tool's command line (the
# end-to-end tests run it through VARNEX_E2E_REPLAY). Needs VARNEX_WINE (Wine's
# launcher) and VARNEX_REPLAY_EXE. With VARNEX_WINE_RUNS set, every run is kept in
# that folder for the comparison with the Linux tool (tools/compare/keep-run.sh).
set -uo pipefail
if [ -z "${VARNEX_WINE_RUNS:-}" ]; then
  exec "$VARNEX_WINE" "$VARNEX_REPLAY_EXE" "$@"
fi
exec "$(dirname "$0")/../compare/keep-run.sh" "$VARNEX_WINE_RUNS" "$VARNEX_WINE" "$VARNEX_REPLAY_EXE" -- "$@"
