#pragma once
// Where the parts of a compressed Mediatek font file lie. The reader, the writer and the
// file info all take the layout from here, so that they cannot drift apart.

#include <cstddef>

namespace gsw {

// The offset table follows the width table, rounded up to a multiple of 4, in a font of
// variable width; a font of one width for all glyphs has no width table and puts the
// offset table at 12.
constexpr size_t MtkOffsetTableStart(size_t Count, bool VariableWidth) {
  return VariableWidth ? ((Count + 14) & ~size_t{3}) : 12;
}

// The last byte before the glyph data: the last byte of the offset table.
constexpr size_t MtkLastHeaderByte(size_t Count, bool VariableWidth) {
  return MtkOffsetTableStart(Count, VariableWidth) + 4 * (Count + 1) - 1;
}

}  // namespace gsw
