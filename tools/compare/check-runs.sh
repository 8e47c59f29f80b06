#!/usr/bin/env bash
# Holds every run kept by keep-run.sh against the Linux tool given the same command
# line: the state logs with varnex-compare's tolerances, and the sound, sample by
# sample, to at most MAX_STEPS steps apart. Prints a line a run and the worst
# difference of all; fails at the first run that differs more.
#   check-runs.sh LINUX_BUILD MAX_STEPS FOLDER...
set -euo pipefail
replay="$(realpath "$1")/tools/replay/varnex-replay"
compare="$(realpath "$1")/tools/compare/varnex-compare"
max_steps="$2"
shift 2
cwd="$(mktemp -d)"  # where the Linux runs write their shots
trap 'rm -rf "$cwd"' EXIT
export SDL_VIDEODRIVER=offscreen  # the Linux runs need no display
fail() {
  echo "$*" >&2
  exit 1
}
worst="0 none"
declare -A linux_run
runs=()
for folder in "$@"; do
  folder="$(realpath "$folder")"
  for ((n = 0; n < $(find "$folder" -maxdepth 1 -name '*.args' | wc -l); ++n)); do runs+=("$folder/$n"); done
done
for run in "${runs[@]}"; do
  [ "$(cat "$run.status")" = 0 ] || continue  # refused scripts write no log
  mapfile -t argv <"$run.args"
  name="$(basename "${argv[-1]}" .txt)"
  for ((i = 0; i + 1 < ${#argv[@]}; ++i)); do
    case "${argv[i]}" in
      --root) name="$name (root $(basename "${argv[i + 1]}"))" ;;
      --timedemo | --empty-scene) name="$name ${argv[i]}" ;;
    esac
  done
  # The Linux run, once for each different command (tests repeat some).
  key=""
  for ((i = 0; i < ${#argv[@]}; ++i)); do
    case "${argv[i - 1]:-}" in
      --wav) key+=" WAV" && argv[i]="$run.linux.wav" ;;
      --settings) key+=" $(sha1sum <"${argv[i]}")" ;;
      *) key+=" ${argv[i]}" ;;
    esac
  done
  if [ -n "${linux_run[$key]:-}" ]; then
    cp "${linux_run[$key]}.linux.csv" "$run.linux.csv"
    [ ! -f "${linux_run[$key]}.linux.wav" ] || cp "${linux_run[$key]}.linux.wav" "$run.linux.wav"
  else
    (cd "$cwd" && "$replay" "${argv[@]}" >"$run.linux.csv" 2>/dev/null) || fail "$name: the Linux tool failed"
    linux_run[$key]="$run"
  fi
  result="$("$compare" logs "$run.linux.csv" "$run.csv")" || fail "$name: $result"
  echo "   $name: $result"
  if [ -f "$run.wav" ]; then
    sound="$("$compare" sound "$run.linux.wav" "$run.wav" "$run.linux.csv" "$run.csv" "$max_steps")" || fail "$name: $sound"
    echo "   $name, sound: $sound"
  fi
  difference="$(sed -n 's/.*worst difference \([^ ]*\).*/\1/p' <<<"$result")"
  worst="$(printf '%s\n%s\n' "$worst" "$difference $name" | sort -g | tail -1)"
done
echo "   worst difference of all: ${worst% *} (${worst#* })"
