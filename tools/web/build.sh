#!/usr/bin/env bash
# Builds targets of the browser build with Debian's emscripten (installed when
# missing), offline on its prebuilt libraries:
#   tools/web/build.sh BUILD_DIR TARGET...
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
shift
"$root/tools/install-deps.sh" emscripten
# Debian's emscripten runs on Node; one not from Debian needs Debian's modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" --target "$@" -j"$(nproc)"
