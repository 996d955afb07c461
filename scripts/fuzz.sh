#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a fixed time on a scratch
# copy of its seed corpus (the corpus in the tree is never changed).
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
#
# SECONDS_PER_TARGET defaults to 12 (the CI run: about a minute in all);
# TARGET is page_reader, profile, fragment_lines, catalogue_lines,
# title_markup or registry, all of them by default. A failure leaves the input that caused
# it in build-fuzz/artifacts/ and ends the script with an error.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-12}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(page_reader profile fragment_lines catalogue_lines title_markup registry)

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DQUORVEL_FUZZ=ON -DQUORVEL_GUI=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF
cmake --build build-fuzz

# The targets write their inputs to scratch files, in a folder of this
# script's that goes when the target ends however it ends; a memory file
# system keeps the flushes of the atomic replacement from setting the pace.
scratch_base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_base=/dev/shm; fi
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/artifacts

for target in "${targets[@]}"; do
  work=$(mktemp -d)
  scratch=$(mktemp -d "$scratch_base/quorvel-fuzz-run-XXXXXX")
  cp -r "fuzz/corpus/$target/." "$work/"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-")
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  echo "== fuzz_$target for ${seconds}s"
  log="build-fuzz/fuzz_$target.log"
  status=0
  TMPDIR=$scratch "./build-fuzz/fuzz/fuzz_$target" "${options[@]}" "$work" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|.*Test unit written)' "$log" || true
  rm -rf "$work" "$scratch"
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target failed (status $status): $log; the input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
done
