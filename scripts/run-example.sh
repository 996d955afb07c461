#!/usr/bin/env bash
# Builds Quorvel (Release, into build/, or QUORVEL_BUILD_DIR) and catalogues
# the sample site in examples/site/. The site is copied into the build
# folder first, so the catalogue never lands in the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QUORVEL_BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target quorvel

site="$build/example-site"
rm -rf "$site"
mkdir -p "$site"
cp examples/site/* "$site/"

catalogue=$("$build/app/quorvel" cat "$site/index.htm")

echo
echo "Catalogue written: $catalogue"
echo "Open it with:      xdg-open '$catalogue'"
