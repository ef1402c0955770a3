#!/usr/bin/env bash
# Installs what building, playing and testing Sugar Spoon need on Debian 12
# (bookworm), with apt-get; through sudo when not run as root.
#   tools/setup.sh          compiler, CMake, Ninja, SDL2 libraries, fontconfig, test libraries,
#                           the font, the icon renderer, the menu-entry validators and lintian
#   tools/setup.sh --tools  also what tools/ and docs/art.md use (sound generator, art checks,
#                           a virtual display for windowed runs on a machine without one)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  nlohmann-json3-dev libcli11-dev libtweeny-dev
  libgtest-dev libbenchmark-dev
  fonts-comic-neue
  desktop-file-utils appstream librsvg2-bin file lintian
)
if [[ "${1:-}" == --tools ]]; then
  packages+=(python3 festival festvox-us-slt-hts sox imagemagick librsvg2-bin xvfb xauth)
elif [[ $# -gt 0 ]]; then
  echo "usage: tools/setup.sh [--tools]" >&2
  exit 2
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "tools/setup.sh: run as root or install sudo" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
