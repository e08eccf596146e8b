#pragma once
// The glyph strip import from BMP data in memory: the path of TMtkFont::LoadFromBmp
// without the file, for tests and fuzzing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "mtkfont.h"

namespace gsw {

// Strips higher than this do not fit a font's one-byte height.
inline constexpr int MaxStripHeight = 255;

// Decodes Data as a BMP (Name is the file name for messages) and imports it as a strip
// (TMtkFont::LoadFromBitmap). A BMP that cannot be decoded throws EGswError before Font
// is touched. A BMP that is not 8 bits per pixel leaves Font empty without a message;
// one higher than 255 pixels or of more than 65535 glyphs leaves Font empty and throws
// EGswError naming the file, as does a failed allocation.
void LoadStripFromMemory(TMtkFont& Font, const uint8_t* Data, size_t Size, const std::string& Name);

}  // namespace gsw
