#!/usr/bin/env bash
# Configures and builds one flavour: release (default) or sanitize. Further arguments
# are CMake settings for that build, such as -DGSW_WERROR=ON; they stay in its cache.
# The sanitize flavour uses clang with AddressSanitizer + UBSan and builds the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
[ $# -gt 0 ] && shift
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
  *) echo "usage: $0 [release|sanitize] [-DSETTING=VALUE ...]" >&2; exit 2 ;;
esac

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${args[@]}" "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$dir" "$@"
fi
cmake --build "$dir" --parallel "$(nproc)"
