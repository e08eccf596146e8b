#pragma once
// PNG files through libpng, kept out of the core: the core draws pictures (fontpicture.h),
// this writes them.

#include <cstdint>
#include <functional>
#include <string>

#include "fontpicture.h"

namespace gsw {

// libpng refuses to read pictures wider or higher than this by default, so we write none.
inline constexpr int64_t MaxPngSide = 1000000;
inline constexpr int MaxPngScale = 16;

// Fills Row with the Width pixels (0xRRGGBB) of picture row Y.
using TPngRowSource = std::function<void(int Y, uint32_t* Row)>;

// An 8-bit RGB PNG of the picture Width x Height whose rows Source gives, each pixel drawn
// as a square of Scale x Scale. Throws EGswError ("Cannot save PNG file", no file name)
// for a picture without pixels, a Scale outside 1 to MaxPngScale, or a picture whose
// scaled sides exceed MaxPngSide.
std::string EncodePng(int Width, int Height, int Scale, const TPngRowSource& Source);

// The same for a whole picture, and for a glyph sheet.
std::string EncodePng(const TRgbPicture& Picture, int Scale);
std::string EncodePng(const TGlyphSheet& Sheet, int Scale);

// Saves Content to FileName atomically (SaveFileAtomically); errors name the file.
void SavePngFile(const std::string& FileName, const std::string& Content);

}  // namespace gsw
