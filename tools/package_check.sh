#!/usr/bin/env bash
# The game as a desktop installs it: validates the menu entry and the AppStream
# metainfo, builds the Debian package from the build folder, checks it with
# lintian (no error, no warning), installs it with apt-get and plays the
# installed game through (autoplay, fixed step) from a fresh data folder. Needs
# root or sudo for the install.
#   tools/package_check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

desktop-file-validate packaging/com.sugarspoon.desserts.desktop
appstreamcli validate --no-net packaging/com.sugarspoon.desserts.metainfo.xml

rm -f "$build"/sugarspoon_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/sugarspoon_*.deb)
echo "package_check: built $deb"
# SDL2_mixer is loaded at run time, not linked: the package must still bring it.
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-mixer-2.0-0' ||
  { echo "package_check: the package does not depend on libsdl2-mixer-2.0-0" >&2; exit 1; }
# Debian's own checks; informational and pedantic tags are shown, not fatal.
lintian --fail-on error,warning --display-info --pedantic "$deb" ||
  { echo "package_check: lintian found errors or warnings in $deb" >&2; exit 1; }
echo "package_check: lintian reports no error and no warning"

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# --reinstall: a package of the same version already installed is replaced by this build.
"${sudo[@]}" apt-get install -y --reinstall --no-install-recommends "$(realpath "$deb")"
for f in /usr/games/sugarspoon /usr/share/applications/com.sugarspoon.desserts.desktop \
         /usr/share/metainfo/com.sugarspoon.desserts.metainfo.xml /usr/share/icons/hicolor/48x48/apps/sugarspoon.png \
         /usr/share/man/man6/sugarspoon.6.gz /usr/share/doc/sugarspoon/copyright; do
  [[ -e $f ]] || { echo "package_check: $f not installed" >&2; exit 1; }
done

# The sound library the game loads when it opens sound, where the loader finds it.
ldconfig -p | grep -q 'libSDL2_mixer-2.0.so.0 ' ||
  { echo "package_check: libSDL2_mixer-2.0.so.0 is not installed with the game" >&2; exit 1; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
/usr/games/sugarspoon --version
/usr/games/sugarspoon --headless --fixed-step --seed 1 --autoplay --data-dir "$data" >"$data/run.log" 2>&1 ||
  { tail -n 20 "$data/run.log" >&2; exit 1; }
# Its text drawn in the font the package depends on.
! grep -q 'Text: ' "$data/run.log" ||
  { echo "package_check: the installed game did not find its font:" >&2; grep 'Text: ' "$data/run.log" >&2; exit 1; }
# Played to its end: every recipe finished (the last one's mark written) and the player said so.
grep -q '"Level6": *1' "$data/prefs.json" && grep -q "the game is played to its end" "$data/run.log" ||
  { echo "package_check: the installed game did not play to its end" >&2; tail -n 20 "$data/run.log" >&2; exit 1; }
echo "package_check: the installed game played through"
