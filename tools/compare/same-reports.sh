#!/usr/bin/env bash
# What the game reports of missing models, broken sounds and no sound device, in
# another build of varnex-replay, must be the Linux tool's word for word:
#   same-reports.sh LINUX_TOOL OTHER_TOOL FOLDER
# (each TOOL takes varnex-replay's command line). FOLDER/missing is left as a copy of
# the game's files without the car's and the shop's models, for other checks.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux="$1"
other="$2"
folder="$3"
script="$root/tests/e2e/scripts/escape.txt"
fail() {
  echo "$*" >&2
  exit 1
}
rm -rf "$folder/missing"
mkdir -p "$folder/missing"
cp -R "$root/assets/maps" "$root/assets/objets" "$folder/missing/"
ln -s "$root/assets/textures" "$folder/missing/textures"
ln -s "$root/assets/sounds" "$folder/missing/sounds"
rm "$folder/missing/objets/cars/mycar.x" "$folder/missing/objets/city/shop.x"
same_report() {  # the replay's arguments before the script
  "$linux" "$@" "$script" 2>"$folder/linux.txt" >/dev/null || fail "$*: Linux failed"
  "$other" "$@" "$script" 2>"$folder/other.txt" >/dev/null || fail "$*: the other build failed"
  [ -s "$folder/linux.txt" ] || fail "$*: nothing reported on Linux"
  diff "$folder/linux.txt" "$folder/other.txt" || fail "$*: the reports differ"
  sed 's/^/     /' "$folder/other.txt"
}
echo "   missing models:"
same_report --root "$folder/missing"
echo "   broken sounds:"
same_report --root "$root/tests/e2e/roots/bad_sounds"
echo "   no sound device:"
same_report --no-sound --root "$root/tests/e2e/roots/open"
