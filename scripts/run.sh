#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
if [ -x build/release/bin/glyphsmithwerk ]; then
  exec build/release/bin/glyphsmithwerk "$@"
fi
exec build/release/bin/glyphsmithwerk-cli --help
