#!/usr/bin/env bash
# Installs what is missing, builds twice (release, and sanitizers with the fuzzers)
# and runs every test in both. Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp

for flavour in release sanitize; do
  echo "=== $flavour build ==="
  scripts/build.sh "$flavour"
  echo "=== $flavour tests ==="
  ctest --test-dir "build/$flavour" --output-on-failure --parallel "$(nproc)"
done
