#!/usr/bin/env bash
# Configures and builds one flavour: release (default) or sanitize.
# The sanitize flavour uses clang with AddressSanitizer + UBSan and builds the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
case "$flavour" in
  release)
    dir=build/release
    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    ;;
  sanitize)
    dir=build/sanitize
    args=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
          -DGSW_SANITIZE=ON -DGSW_FUZZ=ON -DGSW_BUILD_BENCH=OFF)
    ;;
  *) echo "usage: $0 [release|sanitize]" >&2; exit 2 ;;
esac

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${args[@]}"
fi
cmake --build "$dir" --parallel "$(nproc)"
