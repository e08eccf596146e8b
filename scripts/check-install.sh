#!/usr/bin/env bash
# Installs one build into a temporary prefix and runs what was installed: the CLI lists
# the presets of the installed table and generates a font, and the window starts
# offscreen, loads that table, generates its first font and quits.
# usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD_DIR}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

cli="$prefix/bin/glyphsmithwerk-cli"
presets=$("$cli" presets)
[ -n "$presets" ] || { echo "check-install: the installed CLI lists no presets" >&2; exit 1; }
"$cli" generate -o "$prefix/check.mtf" --face "DejaVu Sans" --size 12 >/dev/null
"$cli" info "$prefix/check.mtf" >/dev/null
echo "installed CLI: $(echo "$presets" | wc -l) presets, generated and read back a font"

if [ -x "$prefix/bin/glyphsmithwerk" ]; then
  # GSW_QUIT_AFTER_START: the window quits when its start-up is done and says what it
  # holds; the exit code is 0 only when it has glyphs and showed no message.
  QT_QPA_PLATFORM=offscreen GSW_QUIT_AFTER_START=1 "$prefix/bin/glyphsmithwerk"
fi
