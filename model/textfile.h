#pragma once
// Text as lists of lines, the way Pixtext files are read and written (the Pixtext form
// of fileforms.h reads and writes the files).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mtklayout.h"
#include "readlimit.h"
#include "textutil.h"

namespace gsw {

// The largest Pixtext file: what the writer writes for the largest font (65535 glyphs of
// 255 x 255 pixels, each glyph "#G", "#W", 255 rows of "#l " and 255 pixels, "#A" and
// two empty lines, every line ending in CR LF), plus 1 MiB for the header lines, a byte
// order mark and lines an editor adds.
inline constexpr uint64_t PixtextGlyphBytes =
    10 + 8 + uint64_t{MaxGlyphHeight} * (3 + MaxGlyphWidth + 2) + 4 + 2 + 2;
inline constexpr uint64_t MaxPixtextFileSize = uint64_t{MaxGlyphCount} * PixtextGlyphBytes + (uint64_t{1} << 20);
inline constexpr TReadLimit PixtextFileLimit{MaxPixtextFileSize, "a Pixtext file"};

// The lines of a text file's content, without a leading UTF-8 byte order mark. Throws
// std::bad_alloc when memory runs out.
std::vector<std::string> SplitTextFile(std::string_view Content);
// Every line followed by CR LF, the last one too.
std::string JoinTextLines(const std::vector<std::string>& Lines);

}  // namespace gsw
