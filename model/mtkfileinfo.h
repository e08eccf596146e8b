#pragma once
// The raw layout of a Mediatek font file, for tools that show what a file holds beside
// its glyphs: header fields, where the glyph data ends and what the trailer carries.

#include <cstddef>
#include <cstdint>
#include <string>

#include "mtklayout.h"

namespace gsw {

struct TMtkFileInfo {
  uint64_t FileSize = 0;
  // False when the file is shorter than 11 bytes or does not begin with "FON";
  // every other field is then 0 or empty.
  bool HasHeader = false;
  TMtkHeader Header;
  // Where the glyph data begins and ends, clamped to the file. For a compressed file the
  // end comes from the last offset table entry, for an uncompressed one from the bit count.
  uint64_t GlyphDataStart = 0;
  uint64_t GlyphDataEnd = 0;
  // The trailer: the bytes after the glyph data, split into the creator text (the bytes
  // before the options block, trailing zero bytes removed) and the options block.
  std::string CreatorText;
  bool HasOptionsBlock = false;
  uint64_t OptionsBlockOffset = 0;  // offset of the "[" of "[FONT_INFO" when present
};

// Never reads outside Data[0..Size); never throws for any content.
TMtkFileInfo ReadMtkFileInfo(const uint8_t* Data, size_t Size);

}  // namespace gsw
