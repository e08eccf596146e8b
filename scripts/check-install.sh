#!/usr/bin/env bash
# Installs one build into a temporary prefix, stripped, as the README says, and checks
# what was installed: the CLI lists the presets of the installed table and generates a
# font; the manuals render; the completion completes in a new bash; the desktop entry,
# the metainfo and the MIME type pass their validators; the window starts offscreen,
# loads that table, generates its first font and quits.
# usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD_DIR}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
fail() { echo "check-install: $*" >&2; exit 1; }

cli="$prefix/bin/glyphsmithwerk-cli"
presets=$("$cli" presets)
[ -n "$presets" ] || { echo "check-install: the installed CLI lists no presets" >&2; exit 1; }
"$cli" generate -o "$prefix/check.mtf" --face "DejaVu Sans" --size 12 >/dev/null
"$cli" info "$prefix/check.mtf" >/dev/null
echo "installed CLI: $(echo "$presets" | wc -l) presets, generated and read back a font"
! readelf -S "$cli" | grep -q '\.debug_info' || fail "the installed CLI keeps its debug information"

man1="$prefix/share/man/man1"
for page in glyphsmithwerk-cli glyphsmithwerk; do
  [ "$page" = glyphsmithwerk ] && [ ! -x "$prefix/bin/glyphsmithwerk" ] && continue
  text=$(MANWIDTH=80 man -l "$man1/$page.1" 2>&1) || fail "man -l $page.1 failed"
  grep -q "^NAME" <<<"$text" || fail "$page.1 renders without a NAME section"
  echo "manual $page(1): $(wc -l <<<"$text") lines"
done

completion="$prefix/share/bash-completion/completions/glyphsmithwerk-cli"
offered=$(bash --norc --noprofile -c 'source "$1" && COMP_WORDS=("$2" gen) && COMP_CWORD=1 &&
  _glyphsmithwerk_cli && echo "${COMPREPLY[*]}"' _ "$completion" "$cli")
[ "$offered" = generate ] || fail "the completion offers '$offered' for 'gen', not 'generate'"
echo "completion: completes in a new bash"

if [ -x "$prefix/bin/glyphsmithwerk" ]; then
  desktop-file-validate "$prefix/share/applications/glyphsmithwerk.desktop" || fail "desktop-file-validate failed"
  appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml || fail "appstreamcli validate failed"
  XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" update-mime-database "$prefix/share/mime" || fail "update-mime-database failed"
  grep -q '^application/x-mediatek-font:\*\.mtf$' "$prefix/share/mime/globs" || fail "no MIME glob for *.mtf"
  grep -q 'application/x-mediatek-font' "$prefix/share/mime/magic" || fail "no MIME magic for Mediatek fonts"
  echo "desktop entry, metainfo and MIME type: valid"
fi

if [ -x "$prefix/bin/glyphsmithwerk" ]; then
  # GSW_QUIT_AFTER_START: the window quits when its start-up is done and says what it
  # holds; the exit code is 0 only when it has glyphs and showed no message.
  QT_QPA_PLATFORM=offscreen GSW_QUIT_AFTER_START=1 "$prefix/bin/glyphsmithwerk"
fi
