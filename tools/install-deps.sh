#!/usr/bin/env bash
# Installs the Debian packages Varnex needs to build, run and test, when missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl1
  libturbojpeg0-dev zlib1g-dev libpng-dev libstb-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2
  libgtest-dev libbenchmark-dev
  clang
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
