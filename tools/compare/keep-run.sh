#!/usr/bin/env bash
# Runs another build of varnex-replay with the Linux tool's command line and keeps
# the run for check-runs.sh:
#   keep-run.sh FOLDER TOOL [TOOL_ARG...] -- REPLAY_ARG...
# FOLDER/N.args (one argument a line), N.csv (what it wrote on standard output),
# N.status and, with --wav, N.wav; with --settings, N.ini (the test that wrote the
# file removes it, and the Linux tool must read the same one).
set -uo pipefail
folder="$1"
shift
tool=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do tool+=("$1"); shift; done
shift
run="$folder/$(find "$folder" -name '*.args' | wc -l)"
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
  if [ "${args[i]}" = --settings ] && [ -f "${args[i + 1]}" ]; then
    cp "${args[i + 1]}" "$run.ini" && args[i + 1]="$run.ini"
  fi
done
printf '%s\n' "${args[@]}" >"$run.args"
"${tool[@]}" "$@" | tee "$run.csv"
status=${PIPESTATUS[0]}
echo "$status" >"$run.status"
for ((i = 1; i < $#; ++i)); do
  [ "${!i}" != --wav ] || { next=$((i + 1)); cp "${!next}" "$run.wav" 2>/dev/null || true; }
done
exit "$status"
