#!/usr/bin/env bash
# Cross-builds varnex.exe for 64-bit Windows with mingw-w64 and packs it with the
# game's assets into a zip: unzip anywhere, start Varnex\varnex.exe.
#   tools/package-windows.sh [build-dir] [zip]
# Defaults: build/windows and build/varnex-windows.zip. The exe is checked to need
# nothing but DLLs that every Windows has: D3DX is linked in (ours), so no DirectX
# runtime install is asked of the player.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/windows}"
zip="${2:-$root/build/varnex-windows.zip}"
triplet=x86_64-w64-mingw32

"$root/tools/install-deps.sh" mingw-w64 libz-mingw-w64-dev
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVARNEX_SYSTEM_D3DX=OFF >/dev/null
cmake --build "$build" --target varnex -j"$(nproc)"
exe="$build/varnex.exe"

headers="$("$triplet-objdump" -p "$exe")"
# A GUI program: a console subsystem would open a console window beside the game's.
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" \
  || { echo "package-windows: varnex.exe is not a Windows GUI program" >&2; exit 1; }

# Every DLL the exe imports must ship with every Windows: a libstdc++, libgcc or
# winpthread DLL here means the static runtime link broke, d3dx9_43.dll (which only
# the DirectX end-user runtime installs) that the SDK's D3DX was linked instead of ours.
allowed='^(kernel32|user32|gdi32|winmm|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|advapi32|d3d9|dinput8|dsound)\.dll$'
imports="$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z')"
[ -n "$imports" ] || { echo "package-windows: no imports read from $exe" >&2; exit 1; }
bad="$(grep -Ev "$allowed" <<<"$imports" || true)"
if [ -n "$bad" ]; then
  echo "package-windows: varnex.exe needs DLLs that Windows does not ship:" $bad >&2
  exit 1
fi

# The folder as the player gets it: the exe beside objets/, textures/, maps/ and
# sounds/, which the game reads from its working directory.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
dest="$stage/Varnex"
mkdir -p "$dest"
"$triplet-strip" -o "$dest/varnex.exe" "$exe"
for dir in objets textures maps sounds; do
  if [ -d "$root/assets/$dir" ]; then
    cp -R "$root/assets/$dir" "$dest/$dir"
  else
    mkdir "$dest/$dir"
  fi
done
# CRLF so that Notepad shows the lines.
sed 's/$/\r/' > "$dest/LISEZMOI-README.txt" <<'NOTE'
Varnex for Windows (64-bit)

Start varnex.exe from this folder: the game reads objets\, textures\, maps\ and
sounds\ from its working directory (a double click in Explorer does that).

Nothing to install: the game draws with Direct3D 9, reads the keyboard and mouse
with DirectInput 8 and plays its sounds with DirectSound 8, which come with every
Windows; everything else it needs (the D3DX 9 functions and the C++ runtime) is
built into varnex.exe.

Keys: arrows drive or walk, Right Ctrl brakes, P gets out of or into the car,
F1 to F8 choose the camera, H shows the help, F9 / F11 the setup pages, M turns
the sound off and on, Escape quits.
The mouse turns and tilts the man's view.
NOTE

mkdir -p "$(dirname "$zip")"
zip="$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip Varnex)
echo "package-windows: $zip ($(du -k "$zip" | cut -f1) KiB; imports: $(echo $imports))"
