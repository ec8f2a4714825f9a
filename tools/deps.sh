#!/usr/bin/env bash
# Installs, with apt-get, whatever the project needs that is not installed yet. A second run costs
# one dpkg query.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang lld ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev liblua5.1-0-dev libopenal-dev libvorbis-dev libogg-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl1 libegl-mesa0 libstb-dev
  xvfb xauth xdotool x11-utils openbox
  libbox2d-dev fonts-dejavu-core
  vorbis-tools
  python3 python3-pil
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
