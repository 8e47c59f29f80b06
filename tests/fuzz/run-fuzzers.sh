#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a short while each, from a fixed seed
# so that a run is repeatable.
#   run-fuzzers.sh <fuzz build folder> [seconds per target, default 20]
# Seeds come from tests/fuzz/corpus/<target>/ and, for the file readers, from the
# shared test files. A crash stops the run with the target's exit status; the
# crashing input is left as crash-* in the work folder printed below.
set -euo pipefail
build="${1:?usage: run-fuzzers.sh <fuzz build folder> [seconds]}"
seconds="${2:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
testdata="$(cd "$here/../../.." && pwd)/shared/testdata"
work="$(mktemp -d "${TMPDIR:-/tmp}/varnex-fuzz.XXXXXX")"

mapfile -t targets < <(find "$build" -type f -name 'fuzz_*' -perm -u+x | sort)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets in $build" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  seeds=()
  [ -d "$here/corpus/$name" ] && seeds+=("$here/corpus/$name")
  case "$name" in
    fuzz_xfile) [ -d "$testdata/x" ] && seeds+=("$testdata/x") ;;
    fuzz_dds) [ -d "$testdata/dds" ] && seeds+=("$testdata/dds") ;;
  esac
  dict=()
  [ -f "$here/$name.dict" ] && dict=(-dict="$here/$name.dict")
  mkdir -p "$work/$name"
  echo "== $name (${seconds}s)"
  set +e
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$target" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=0 \
    "${dict[@]}" "$work/$name" "${seeds[@]}" >"$work/$name.log" 2>&1)
  status=$?
  set -e
  tail -n 2 "$work/$name.log"
  if [ "$status" -ne 0 ]; then
    grep -m 20 -E "ERROR|SUMMARY|#[0-9]+ 0x" "$work/$name.log" >&2 || true
    echo "$name failed (status $status); log and crashing input in $work" >&2
    exit "$status"
  fi
done
rm -rf "$work"
echo "all fuzz targets ran clean"
