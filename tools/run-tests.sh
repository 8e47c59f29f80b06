#!/usr/bin/env bash
# Builds and runs every test of Varnex (installing what is missing): the unit,
# GL and end-to-end tests, the same suite under ASan and UBSan, a short run of
# every fuzz target, the Windows cross-build, the Windows build run under Wine, and
# the browser build run in headless Chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# cross-build (with zlib for our D3DX on Windows), loader benchmark peer, header check;
# an X server, a window manager and X tools for Alt+Enter pressed for real
"$root/tools/install-deps.sh" mingw-w64 libz-mingw-w64-dev libassimp-dev python3 \
  xvfb openbox xdotool x11-apps x11-utils
jobs="$(nproc)"
export SDL_VIDEODRIVER=offscreen   # GL tests and replays need no display

echo "== tests"
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/test" -j"$jobs"
ctest --test-dir "$root/build/test" --output-on-failure -j"$jobs"

echo "== tests under ASan and UBSan"
cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVARNEX_SANITIZE=ON -DVARNEX_BENCH=OFF >/dev/null
cmake --build "$root/build/asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs" -LE slow

if [ -f "$root/tests/fuzz/CMakeLists.txt" ]; then
  echo "== fuzzing"
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DVARNEX_FUZZ=ON \
    -DVARNEX_TESTS=OFF -DVARNEX_BENCH=OFF >/dev/null
  cmake --build "$root/build/fuzz" -j"$jobs"
  "$root/tests/fuzz/run-fuzzers.sh" "$root/build/fuzz"
fi

if [ -f "$root/cmake/mingw-w64.cmake" ]; then
  echo "== Windows build"
  "$root/tools/check-game-includes.sh"
  # The game sources and our D3DX against the real SDK headers, warnings as errors;
  # then the zip, which also checks that varnex.exe needs only DLLs every Windows has.
  cmake -S "$root" -B "$root/build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror >/dev/null
  cmake --build "$root/build/windows" -j"$jobs"
  "$root/tools/package-windows.sh" "$root/build/windows" "$root/build/varnex-windows.zip"
  # The 32-bit exe too: there WINAPI/CALLBACK are __stdcall, so a callback without them fails.
  cmake -S "$root" -B "$root/build/windows32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DVARNEX_MINGW_ARCH=i686 -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror >/dev/null
  cmake --build "$root/build/windows32" -j"$jobs"
  # The SDK's D3DX instead of ours still builds (for comparing the two under Wine).
  cmake -S "$root" -B "$root/build/windows-sdkd3dx" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DVARNEX_SYSTEM_D3DX=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror >/dev/null
  cmake --build "$root/build/windows-sdkd3dx" -j"$jobs" --target varnex
  # Our platform headers against the SDK's: names, values, layouts and signatures.
  python3 "$root/tools/check-platform-headers.py"

  echo "== Windows under Wine"
  # varnex-replay.exe and the zip's varnex.exe run and held against the Linux build.
  "$root/tools/wine/run-stage.sh" "$root/build/test" "$root/build/windows" "$root/build/varnex-windows.zip"
fi
echo "== In the browser"
# varnex-replay and the page built with emscripten, run in chromium-headless-shell and
# held against the Linux build.
"$root/tools/web/run-stage.sh" "$root/build/test" "$root/build/web"
echo "All test stages passed"
