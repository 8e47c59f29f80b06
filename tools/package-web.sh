#!/usr/bin/env bash
# Builds Varnex for the browser with Debian's emscripten and gathers the page:
# build/varnex-web/ holds index.html, varnex.js, varnex.wasm and varnex.data (the
# game's files and the font), and the font's licence. Any static file server can
# host the folder; to play locally:
#   python3 -m http.server 8000 --bind 127.0.0.1 --directory build/varnex-web
# then open http://127.0.0.1:8000/.
#   tools/package-web.sh [build-dir] [folder]
# Defaults: build/web and build/varnex-web. Prints the download's size, plain and
# compressed (gzip -9, as a server would send it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/web}"
out="${2:-$root/build/varnex-web}"

"$root/tools/web/build.sh" "$build" varnex

rm -rf "$out"
mkdir -p "$out"
cp "$root/tools/web/index.html" "$build/varnex.js" "$build/varnex.wasm" "$build/varnex.data" "$out/"
cp /usr/share/doc/fonts-liberation2/copyright "$out/LICENSE-fonts-liberation2.txt"
# The README's complete settings file: what the page's settings editor starts from.
awk 'inside && /^```/ {exit} inside {print} /^; Varnex settings\./ && prev ~ /^```/ {inside=1; print} {prev=$0}' \
  "$root/README.md" >"$out/varnex.ini"
grep -q '^\[keys\]' "$out/varnex.ini" || { echo "package-web: no settings example in README.md" >&2; exit 1; }

plain=$(cat "$out"/* | wc -c)
packed=0
for f in "$out"/*; do packed=$((packed + $(gzip -9c "$f" | wc -c))); done
echo "package-web: $out: $((plain / 1024)) KiB, $((packed / 1024)) KiB compressed (gzip -9)"
