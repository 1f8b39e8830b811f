#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Idempotent: a machine that has them all is left alone.
set -euo pipefail

packages=(
  cmake make g++ googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind python3
  python3-yaml          # the release test reads the winget manifests
  python3-websockets    # the live feed's end-to-end tests: a real WebSocket client
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386
  xvfb trayer xdotool x11-utils imagemagick
  fonts-ipafont-gothic  # Japanese glyphs for the tray menu under Wine
  clang-14 libclang-rt-14-dev  # make fuzz: libFuzzer and the sanitizers
  clang-format clang-tidy  # make test checks the layout and runs the chosen checks
  librsvg2-bin fonts-dejavu-core  # the key map's PNG (rsvg-convert) and its font
  locales               # the Japanese and English locales of the menu tests
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
if [[ ${#missing[@]} -eq 0 ]]; then
  echo "deps: all packages present"
else
  echo "deps: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "deps: adding the i386 architecture (for wine32)"
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tray tests show the menu under a Japanese and an English locale; Wine
# takes its UI language from the locale, which glibc must have generated.
for loc in ja_JP en_US; do
  if ! locale -a 2>/dev/null | grep -qix "$loc\.utf-\?8"; then
    echo "deps: generating the locale $loc.UTF-8"
    $sudo localedef -i "$loc" -c -f UTF-8 -A /usr/share/locale/locale.alias "$loc.UTF-8"
  fi
done
