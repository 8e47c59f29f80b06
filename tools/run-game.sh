#!/usr/bin/env bash
# Builds Varnex (installing what is missing) and starts it from assets/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DVARNEX_TESTS=OFF -DVARNEX_BENCH=OFF >/dev/null
cmake --build "$root/build" --target varnex -j"$(nproc)"
cd "$root/assets"
exec "$root/build/varnex"
