#pragma once
// BDF (the X Window System's Bitmap Distribution Format) as bytes. Files go through the
// BDF form of fileforms.h, which adds the file's name to every error.
//
// A 2-colour font is a 1-bit BDF, a 4-colour font a BDF of 2 bits per pixel (the depth
// field of SIZE, BDF 2.3); ENCODING is the character code, the cell is FONT_ASCENT +
// FONT_DESCENT and a glyph's width its DWIDTH. What a Mediatek font has beyond that
// (one width for all glyphs, the pad values) goes into properties of our own, so that a
// font comes back as it was written.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "mtkfont.h"
#include "readlimit.h"

namespace gsw {

// The largest BDF file: what the writer writes for the largest font (65535 glyphs of
// 255 x 255 pixels at 2 bits per pixel: the glyph's keyword lines, then 255 rows of 128
// hex digits), with room for CR LF line ends, plus 1 MiB for the header and lines an
// editor adds.
inline constexpr uint64_t BdfGlyphBytes = 160 + uint64_t{MaxGlyphHeight} * (128 + 2);
inline constexpr uint64_t MaxBdfFileSize = uint64_t{MaxGlyphCount} * BdfGlyphBytes + (uint64_t{1} << 20);
inline constexpr TReadLimit BdfFileLimit{MaxBdfFileSize, "a BDF file"};

// Our own properties: "MTK_VARIABLE_WIDTH 0" marks a 4-colour font of one width for all
// glyphs; "MTK_PAD_VALUES" lists the pad values of a 4-colour font in glyph order as
// runs "VALUE" or "VALUE*COUNT", separated by spaces ("1*32 0 1*223").
inline constexpr const char* BdfVariableWidthProperty = "MTK_VARIABLE_WIDTH";
inline constexpr const char* BdfPadValuesProperty = "MTK_PAD_VALUES";

// Replaces Font's content with the BDF font in Text. Glyphs are placed by their BBX
// offsets on the common baseline, in a cell FONT_ASCENT + FONT_DESCENT high; a code
// without a glyph becomes an empty glyph of width 0, and glyphs with ENCODING -1 are
// skipped. A 1-bit BDF whose glyphs all have one width gives a 2-colour font; every other
// one a 4-colour font of variable width (one width when MTK_VARIABLE_WIDTH says so and
// the glyphs fit), compressed. Throws EGswError ("Cannot read BDF file", no file name,
// the reason starting with "line N: ") for text that is no BDF this program reads, for
// more glyphs or pixels than a font can hold, and when memory runs out; Font is then
// left as it was.
void LoadBdfFromText(TMtkFont& Font, std::string_view Text);

// Writes Font, of 1 or 2 bits per pixel, as BDF; CreatorText, when not empty, goes into a
// COMMENT line. Throws EGswError ("Cannot save BDF file", no file name) before anything
// is written for a font of another depth or of more than 65535 glyphs. A font without
// glyphs writes nothing.
void SaveBdfToStream(const TMtkFont& Font, std::ostream& Stream, const std::string& CreatorText);

// The FONT_DESCENT the writer gives Font: the most common bottom row of the text pixels
// of the digits and capitals (codes 0x30 to 0x39 and 0x41 to 0x5A) sits on the baseline;
// a fifth of the height when those glyphs have no text pixels.
int BdfDescent(const TMtkFont& Font);

}  // namespace gsw
