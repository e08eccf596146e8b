#pragma once
// Where the parts of a Mediatek font file lie, and how large the largest legal file is.
// The reader, the writer and the file info all take the layout from here, so that they
// cannot drift apart.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace gsw {

// CharCount has 16 bits.
inline constexpr int MaxGlyphCount = 65535;
inline constexpr int MaxGlyphWidth = 255;
inline constexpr int MaxGlyphHeight = 255;
// The padded row length of a compressed glyph must fit a byte.
inline constexpr int MaxCompressedWidth = 252;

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

// The most glyphs whose offset table still ends within the 16-bit LastHeaderByte:
// 13104 with a width table, 16380 without.
constexpr int MtkMaxCompressedGlyphs(bool VariableWidth) {
  int N = 0;
  while (MtkLastHeaderByte(static_cast<size_t>(N) + 1, VariableWidth) <= 0xFFFF) ++N;
  return N;
}

// The largest legal file: the larger of the largest uncompressed font (65535 glyphs of
// 255 x 255 bits) and the largest compressed one (a header part of 65536 bytes, then
// 16380 glyphs of 255 rows of 256 pixels, each pixel a 4-bit code of its own), plus room
// for the trailer: a creator text of another tool, an options block (at most 277 bytes)
// and the zero bytes.
inline constexpr uint64_t MtkTrailerRoom = 65536;
inline constexpr uint64_t MaxMtkUncompressedSize =
    11 + (uint64_t{MaxGlyphCount} * MaxGlyphWidth * MaxGlyphHeight + 7) / 8;
inline constexpr uint64_t MaxMtkCompressedGlyphBytes = uint64_t{256} * MaxGlyphHeight / 2;
inline constexpr uint64_t MaxMtkCompressedSize =
    65536 + uint64_t(MtkMaxCompressedGlyphs(false)) * MaxMtkCompressedGlyphBytes;
inline constexpr uint64_t MaxMtkFileSize = std::max(MaxMtkUncompressedSize, MaxMtkCompressedSize) + MtkTrailerRoom;

// A compressed read builds at most this many pixels (rows padded to a multiple of 4), or
// 128 for every byte of glyph data in the file when that is more: no code stands for more
// than 255 pixels in 16 bits, so every font the writer writes is read, while a small
// file cannot make glyphs of gigabytes.
inline constexpr uint64_t MaxDecodedPixels = uint64_t{1} << 28;
inline constexpr uint64_t MaxPixelsPerDataByte = 128;

}  // namespace gsw
