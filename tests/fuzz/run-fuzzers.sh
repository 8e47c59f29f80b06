#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build and prints, per target, the inputs tried.
#   run-fuzzers.sh <fuzz build folder> [seconds per target, default 20]
#       the short run of the test command: a fixed seed, a fresh corpus each time
#   run-fuzzers.sh --campaign <fuzz build folder> [seconds per target, default 600]
#       a long campaign: a random seed, and a corpus kept in <build>/fuzz-corpus/
#       that grows from one campaign to the next
# Seeds come from seeds.py (small valid files and near misses of each form) and,
# for the file readers, from the shared test files. Each target has its longest
# input and its memory limits per input: a cost that grows faster than the input
# (a count that the data cannot back, work repeated per object) fails the run as
# out of memory. Warnings the readers print are not shown (libFuzzer still
# reports). A crash or a limit stops the run with the target's exit status; the
# input is left as crash-*, oom-* or timeout-* in the work folder printed below.
set -euo pipefail
campaign=0
if [ "${1:-}" = "--campaign" ]; then
  campaign=1
  shift
fi
build="${1:?usage: run-fuzzers.sh [--campaign] <fuzz build folder> [seconds per target]}"
build="$(cd "$build" && pwd)"
seconds="${2:-$([ "$campaign" = 1 ] && echo 600 || echo 20)}"
here="$(cd "$(dirname "$0")" && pwd)"
testdata="$(cd "$here/../../.." && pwd)/shared/testdata"
work="$(mktemp -d "${TMPDIR:-/tmp}/varnex-fuzz.XXXXXX")"
python3 "$here/seeds.py" "$work/seeds"

# Longest input (bytes), memory per input: largest allocation and resident set (MB);
# whether inputs may take the longest length from the start (otherwise libFuzzer
# lets it grow slowly).
limits() {
  case "$1" in
    fuzz_xfile) echo "262144 512 1024 0" ;;       # room for counts against the rest of the file
    fuzz_textures) echo "262144 256 1024 0" ;;    # headers declaring more than their data holds
    *) echo "65536 64 1024 100" ;;                # the city lists: 150 lines of 255 characters
  esac
}

mapfile -t targets < <(find "$build" -type f -name 'fuzz_*' -perm -u+x | sort)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets in $build" >&2
  exit 1
fi
summary=()
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  read -r max_len malloc_mb rss_mb len_control < <(limits "$name")
  seeds=("$work/seeds/$name")
  mkdir -p "${seeds[0]}"   # targets seeds.py writes nothing for start from their own seeds
  case "$name" in
    fuzz_xfile) seeds+=("$here/../platform_loaders/data"); [ -d "$testdata/x" ] && seeds+=("$testdata/x") ;;
    fuzz_textures) for d in dds jpeg; do [ -d "$testdata/$d" ] && seeds+=("$testdata/$d"); done ;;
    fuzz_wave) seeds+=("$here/../../assets/sounds") ;;
    fuzz_script) seeds+=("$here/../e2e/scripts") ;;
  esac
  dict=()
  [ -f "$here/$name.dict" ] && dict=(-dict="$here/$name.dict")
  if [ "$campaign" = 1 ]; then
    corpus="$build/fuzz-corpus/$name"
    seed=()
  else
    corpus="$work/$name"
    seed=(-seed=1)
  fi
  mkdir -p "$corpus"
  echo "== $name (${seconds}s, inputs up to $max_len bytes, $malloc_mb MB per allocation, $rss_mb MB resident)"
  set +e
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$target" "${seed[@]}" -max_total_time="$seconds" -max_len="$max_len" -len_control="$len_control" \
    -malloc_limit_mb="$malloc_mb" -rss_limit_mb="$rss_mb" -timeout=10 -close_fd_mask=2 -print_final_stats=1 \
    "${dict[@]}" \
    "$corpus" "${seeds[@]}" >"$work/$name.log" 2>&1)
  status=$?
  set -e
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log" | tail -n 1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log" | tail -n 1)"
  peak="$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/$name.log" | tail -n 1)"
  size="$(find "$corpus" -type f | wc -l)"
  summary+=("$(printf '%-22s %12s runs %8s/s  corpus %6s  peak %5s MB' "$name" "${runs:-?}" "${rate:-?}" "$size" \
    "${peak:-?}")")
  echo "${summary[-1]}"
  if [ "$status" -ne 0 ]; then
    grep -m 20 -E "ERROR|SUMMARY|#[0-9]+ 0x|out-of-memory|malloc\(" "$work/$name.log" >&2 || true
    echo "$name failed (status $status); log and input in $work" >&2
    exit "$status"
  fi
done
rm -rf "$work"
echo "== all fuzz targets ran clean, ${seconds}s each"
printf '%s\n' "${summary[@]}"
