#!/usr/bin/env bash
# varnex-replay.exe under Wine, called with the Linux tool's command line (the
# end-to-end tests run it through VARNEX_E2E_REPLAY). Needs VARNEX_WINE (Wine's
# launcher) and VARNEX_REPLAY_EXE. With VARNEX_WINE_RUNS set, every run is kept in
# that folder for the comparison with the Linux tool: N.args (one argument a
# line), N.csv (what it wrote on standard output), N.status and, with --wav, N.wav;
# with --settings, N.ini.
set -uo pipefail
if [ -z "${VARNEX_WINE_RUNS:-}" ]; then
  exec "$VARNEX_WINE" "$VARNEX_REPLAY_EXE" "$@"
fi
run="$VARNEX_WINE_RUNS/$(find "$VARNEX_WINE_RUNS" -name '*.args' | wc -l)"
# A settings file is kept with the run (the test that wrote it removes it), so that
# the comparison can give the Linux tool the same one.
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
  if [ "${args[i]}" = --settings ] && [ -f "${args[i + 1]}" ]; then
    cp "${args[i + 1]}" "$run.ini" && args[i + 1]="$run.ini"
  fi
done
printf '%s\n' "${args[@]}" >"$run.args"
"$VARNEX_WINE" "$VARNEX_REPLAY_EXE" "$@" | tee "$run.csv"
status=${PIPESTATUS[0]}
echo "$status" >"$run.status"
for ((i = 1; i < $#; ++i)); do
  [ "${!i}" != --wav ] || { next=$((i + 1)); cp "${!next}" "$run.wav" 2>/dev/null || true; }
done
exit "$status"
