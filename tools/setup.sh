#!/usr/bin/env bash
# Installs what building, playing and testing Sugar Spoon need on Debian 12
# (bookworm), with apt-get; through sudo when not run as root.
#   tools/setup.sh          compiler, CMake, Ninja, SDL2 libraries, fontconfig, test libraries,
#                           the fonts (Comic Neue, Noto for other scripts), gettext, the GPU drivers the drawing tests use without a display (Mesa),
#                           the icon renderer, the menu-entry validators and lintian
#   tools/setup.sh --tools  also what tools/ and docs/art.md use (sound generator and its voices in other languages, art checks,
#                           a virtual display for windowed runs on a machine without one)
#   tools/setup.sh --web    also emscripten, Chromium and Node.js, the browser test's npm packages,
#                           and the SDL libraries for the browser built from Debian's source
#                           packages into build-web/deps/prefix (once)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  nlohmann-json3-dev libcli11-dev libtweeny-dev
  libgtest-dev libbenchmark-dev
  fonts-comic-neue fonts-noto-core fonts-noto-cjk gettext python3
  desktop-file-utils appstream librsvg2-bin file lintian
  libgl1-mesa-dri libegl-mesa0
)
if [[ "${1:-}" == --tools ]]; then
  packages+=(python3 festival festvox-us-slt-hts sox imagemagick librsvg2-bin xvfb xauth
            festvox-italp16k festvox-ru festvox-czech-dita festvox-suopuhe-lj festvox-hi-nsk festival-hi)
elif [[ "${1:-}" == --web ]]; then
  packages+=(emscripten chromium nodejs dpkg-dev ca-certificates python3)
  command -v npm >/dev/null || packages+=(npm)   # a Node.js that brings its own npm needs no other
elif [[ $# -gt 0 ]]; then
  echo "usage: tools/setup.sh [--tools | --web]" >&2
  exit 2
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "tools/setup.sh: run as root or install sudo" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if [[ "${1:-}" == --web ]]; then
  # apt-get source needs deb-src entries: the machine's own deb entries, as deb-src.
  for list in /etc/apt/sources.list.d/*.sources; do
    [[ -e "$list" && "$list" != *-src.sources ]] || continue
    src="${list%.sources}-src.sources"
    [[ -e "$src" ]] || sed 's/^Types: *deb$/Types: deb-src/' "$list" | "${sudo[@]}" tee "$src" >/dev/null
  done
  if [[ -f /etc/apt/sources.list ]] && ! grep -q '^deb-src' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee /etc/apt/sources.list.d/sugarspoon-src.list >/dev/null
  fi
fi
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"

if [[ "${1:-}" == --web ]]; then
  root="$(cd "$(dirname "$0")/.." && pwd)"
  "$root/tools/web/build_libraries.sh" "$root/build-web"
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
