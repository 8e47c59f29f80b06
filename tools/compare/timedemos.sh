#!/usr/bin/env bash
# Two builds' timedemos of one script, side by side, and the ratio of their rates
# (printed, not judged: the machines' loads differ from run to run).
#   timedemos.sh NAME_A TOOL_A NAME_B TOOL_B SCRIPT   (each TOOL takes varnex-replay's command line)
set -euo pipefail
a="$("$2" --timedemo "$5")"
b="$("$4" --timedemo "$5")"
fps() { sed -n 's/.* s, \([0-9.]*\) fps.*/\1/p' <<<"$1"; }
printf '   %-16s %s\n   %-16s %s\n' "$1:" "$a" "$3:" "$b"
awk -v a="$(fps "$a")" -v b="$(fps "$b")" -v name="$3 / $1" 'BEGIN { if (a > 0) printf "   %s: %.2f\n", name, b / a }'
