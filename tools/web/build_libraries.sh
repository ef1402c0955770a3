#!/usr/bin/env bash
# Builds the static SDL2, FreeType, SDL2_image, SDL2_ttf and SDL2_mixer for the browser
# (emscripten) from Debian's source packages into one prefix, once: a prefix that
# already holds all five libraries is left as it is. Nothing but Debian source
# packages is downloaded.
#   tools/web/build_libraries.sh [BUILD_DIR]   (default build-web; prefix BUILD_DIR/deps/prefix)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath -m "${1:-$root/build-web}")"
deps="$build/deps"
prefix="$deps/prefix"
libs=(libSDL2.a libfreetype.a libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a)

built=1
for lib in "${libs[@]}"; do [[ -f "$prefix/lib/$lib" ]] || built=0; done
if (( built )); then
  echo "web libraries already built in $prefix"
  exit 0
fi

jobs="$(nproc)"
mkdir -p "$deps/src"
cd "$deps/src"
# Debian's source packages, unpacked here (apt-get source needs the deb-src entries setup.sh adds).
for pkg in libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer; do
  apt-get source --download-only "$pkg" >/dev/null
done
for dsc in *.dsc; do
  dir="$(basename "$dsc" .dsc)"
  [[ -d "$dir.src" ]] || { dpkg-source -x --skip-patches "$dsc" "$dir.src.tmp" >/dev/null && mv "$dir.src.tmp" "$dir.src"; }
done
src() { ls -d "$deps"/src/"$1"_*.src | head -1; }

# The game's workers (images, saving, ads, photos) are threads, so everything is built
# for shared memory: objects without it cannot be linked into a threaded program.
threads=(-DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread)

step() {  # name, source dir, cmake options...
  local name="$1" dir="$2"; shift 2
  echo "== building $name for the web"
  emcmake cmake -S "$dir" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${threads[@]}" "$@" >"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log"; exit 1; }
  cmake --build "$deps/build/$name" -j"$jobs" >>"$deps/$name.log" 2>&1 || { tail -30 "$deps/$name.log"; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1
}

step sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON
step freetype "$(src freetype)" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# The SDL satellites find the prefix only through CMAKE_FIND_ROOT_PATH (the toolchain confines searches).
found=(-DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
step sdl2_image "$(src libsdl2-image)" "${found[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
step sdl2_ttf "$(src libsdl2-ttf)" "${found[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
step sdl2_mixer "$(src libsdl2-mixer)" "${found[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=STB
for lib in "${libs[@]}"; do [[ -f "$prefix/lib/$lib" ]] || { echo "missing $prefix/lib/$lib" >&2; exit 1; }; done
echo "web libraries built in $prefix"
