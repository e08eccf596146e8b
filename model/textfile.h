#pragma once
// Text files as lists of lines, the way Pixtext files are read and written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mtklayout.h"
#include "readlimit.h"

namespace gsw {

// The largest Pixtext file: what the writer writes for the largest font (65535 glyphs of
// 255 x 255 pixels, each glyph "#G", "#W", 255 rows of "#l " and 255 pixels, "#A" and
// two empty lines, every line ending in CR LF), plus 1 MiB for the header lines, a byte
// order mark and lines an editor adds.
inline constexpr uint64_t PixtextGlyphBytes =
    10 + 8 + uint64_t{MaxGlyphHeight} * (3 + MaxGlyphWidth + 2) + 4 + 2 + 2;
inline constexpr uint64_t MaxPixtextFileSize = uint64_t{MaxGlyphCount} * PixtextGlyphBytes + (uint64_t{1} << 20);
inline constexpr TReadLimit PixtextFileLimit{MaxPixtextFileSize, "a Pixtext file"};

// Splits Text into lines; CR, LF and CR LF each end a line. A line ending at the very
// end does not start another (empty) line.
std::vector<std::string> SplitTextLines(std::string_view Text);
// Reads FileName as lines, without a leading UTF-8 byte order mark; throws EGswError
// naming the file when it cannot be read whole within Limit or memory runs out.
std::vector<std::string> LoadTextLines(const std::string& FileName, const TReadLimit& Limit = PixtextFileLimit);
// Every line followed by CR LF, the last one too.
std::string JoinTextLines(const std::vector<std::string>& Lines);
// Writes JoinTextLines(Lines) to FileName atomically; throws EGswError on failure and
// leaves an existing file untouched.
void SaveTextLines(const std::string& FileName, const std::vector<std::string>& Lines);

}  // namespace gsw
