#pragma once
// Where the parts of a Mediatek font file lie, and how large the largest legal file is.
// The reader, the writer and the file info all take the layout from here, so that they
// cannot drift apart.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace gsw {

// A font's type as its header bytes record it: 2 colours (1 bit per pixel, uncompressed,
// one width for all glyphs) or 4 colours (2 bits per pixel, compressed, one width or a
// width table).
struct TMtkFontType {
  int BitsPerPixel = 2;
  bool VariableWidth = true;
  bool operator==(const TMtkFontType&) const = default;
};

// The 11 bytes at the start of every Mediatek font file, "FON" first, numbers
// little-endian. The reader, the writer, the file info, Pixtext's "#F" line and the
// options import all take them from here.
struct TMtkHeader {
  static constexpr size_t Size = 11;

  uint8_t ComprId = 0;
  uint16_t LastHeaderByte = 0;
  uint8_t BitsPerPixel = 0;
  uint16_t CharCount = 0;
  uint8_t CharWidth = 0;
  uint8_t CharHeight = 0;

  // The header at the start of Data; nothing when Data is shorter than 11 bytes or does
  // not begin with "FON".
  static constexpr std::optional<TMtkHeader> Parse(const uint8_t* Data, size_t Length) {
    if (Length < Size || Data[0] != 'F' || Data[1] != 'O' || Data[2] != 'N') return std::nullopt;
    TMtkHeader H;
    H.ComprId = Data[3];
    H.LastHeaderByte = static_cast<uint16_t>(Data[4] | (Data[5] << 8));
    H.BitsPerPixel = Data[6];
    H.CharCount = static_cast<uint16_t>(Data[7] | (Data[8] << 8));
    H.CharWidth = Data[9];
    H.CharHeight = Data[10];
    return H;
  }

  // The 11 bytes as a file holds them.
  constexpr std::array<uint8_t, Size> Encode() const {
    return {'F',
            'O',
            'N',
            ComprId,
            static_cast<uint8_t>(LastHeaderByte),
            static_cast<uint8_t>(LastHeaderByte >> 8),
            BitsPerPixel,
            static_cast<uint8_t>(CharCount),
            static_cast<uint8_t>(CharCount >> 8),
            CharWidth,
            CharHeight};
  }

  // The type of font the header describes: uncompressed with 1 bit per pixel and a width,
  // or compressed with 2 bits per pixel. Nothing for any other header, which no reader
  // takes.
  constexpr std::optional<TMtkFontType> FontType() const {
    if (ComprId == 0 && BitsPerPixel == 1 && CharWidth != 0) return TMtkFontType{1, false};
    if (ComprId == 1 && BitsPerPixel == 2) return TMtkFontType{2, CharWidth == 0};
    return std::nullopt;
  }
};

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
