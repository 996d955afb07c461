#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvel
# needs. Safe to run again; asks nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config       # the build
  qt6-base-dev qt6-qpa-plugins           # windows; the offscreen platform for GUI tests
  libxcb1-dev                            # the test that an X display really opens
  libglib2.0-dev shared-mime-info        # GIO: the desktop's default applications
  libgtest-dev googletest                # the test suite
  fonts-dejavu-core                      # a font for offscreen rendering
  xvfb xauth                             # screenshots of real windows
  chromium                               # the catalogue page tested in a real browser
  clang libclang-rt-14-dev               # the fuzz targets (libFuzzer, sanitizers)
  clang-format-14                        # scripts/check-format.sh: the house style
  desktop-file-utils                     # desktop-file-validate checks the desktop entries
  python3                                # the benchmark's Python peer
)

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
