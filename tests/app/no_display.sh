#!/bin/sh
# Runs the game where no window can be shown (SDL's dummy driver has no GL): it must
# report "Impossible d'initialiser Direct3D" and end with a non-zero status, not hang.
game="$1"
cd "$2" || exit 2
err=$(SDL_VIDEODRIVER=dummy timeout 20 "$game" 2>&1 >/dev/null)
status=$?
echo "$err"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "status $status"; exit 1; }
echo "$err" | grep -q "^MessageBox: Erreur critique: Impossible d'initialiser Direct3D$"
