# Builds Varnex for the browser (WebAssembly and WebGL 2) with Debian's emscripten,
# offline, on its prebuilt libraries:
#   cmake -S . -B build/web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# tools/package-web.sh does this and gathers the page. A Node that is not Debian's
# needs NODE_PATH=/usr/share/nodejs in the environment to run emscripten.
find_path(VARNEX_EMSCRIPTEN_ROOT cmake/Modules/Platform/Emscripten.cmake
          PATHS /usr/share/emscripten /usr/lib/emscripten NO_DEFAULT_PATH REQUIRED)
include(${VARNEX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
