# Cross-compiles Varnex for Windows with Debian's mingw-w64 (x86_64-w64-mingw32).
# The game builds against the toolchain's own windows.h, d3d9.h, d3dx9.h, dinput.h and
# mmsystem.h and their import libraries; platform/ stays out of this build.
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# -DVARNEX_MINGW_ARCH=i686 builds the 32-bit exe instead (WINAPI is __stdcall there,
# so it also checks that every callback carries its calling convention).
set(CMAKE_SYSTEM_NAME Windows)
if(NOT VARNEX_MINGW_ARCH)
  set(VARNEX_MINGW_ARCH x86_64)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${VARNEX_MINGW_ARCH})
set(VARNEX_MINGW_TRIPLET ${VARNEX_MINGW_ARCH}-w64-mingw32)
# Seen again by CMake's internal test projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNEX_MINGW_ARCH)

# The game runs on one thread, so the win32 thread model serves and the exe needs no
# winpthread DLL; the plain driver is the fallback where the -win32 variant is absent.
find_program(VARNEX_MINGW_CC NAMES ${VARNEX_MINGW_TRIPLET}-gcc-win32 ${VARNEX_MINGW_TRIPLET}-gcc REQUIRED)
find_program(VARNEX_MINGW_CXX NAMES ${VARNEX_MINGW_TRIPLET}-g++-win32 ${VARNEX_MINGW_TRIPLET}-g++ REQUIRED)
find_program(VARNEX_MINGW_RC NAMES ${VARNEX_MINGW_TRIPLET}-windres)
set(CMAKE_C_COMPILER ${VARNEX_MINGW_CC})
set(CMAKE_CXX_COMPILER ${VARNEX_MINGW_CXX})
if(VARNEX_MINGW_RC)
  set(CMAKE_RC_COMPILER ${VARNEX_MINGW_RC})
endif()

# Headers and libraries come from the target's sysroot only; tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VARNEX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
