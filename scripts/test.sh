#!/usr/bin/env bash
# Installs what is missing, builds twice (release, and sanitizers with the fuzzers) with
# warnings as errors, runs every test in both, installs each build into a temporary
# prefix and runs the installed programs there. Fails when any step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The list of suppressions used would go to the programs' stderr, which the tests read.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

for flavour in release sanitize; do
  echo "=== $flavour build ==="
  scripts/build.sh "$flavour" -DGSW_WERROR=ON
  echo "=== $flavour tests ==="
  ctest --test-dir "build/$flavour" --output-on-failure --parallel "$(nproc)"
  echo "=== $flavour install ==="
  scripts/check-install.sh "build/$flavour"
done
