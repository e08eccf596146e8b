#pragma once
// The glyph strip BMP as bytes: all glyphs side by side in one 8-bit BMP. Files go
// through the strip form of fileforms.h.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "mtkfont.h"

namespace gsw {

// Strips higher than this do not fit a font's one-byte height.
inline constexpr int MaxStripHeight = 255;

// Decodes Data as a BMP and imports it as a strip (TMtkFont::LoadFromBitmap). Throws
// EGswError without a file name (the form that read the file adds it): before Font is
// touched when the data is no BMP that can be decoded; with Font left empty when the BMP
// is not 8 bits per pixel, is higher than 255 pixels or holds more than 65535 glyphs,
// and when memory runs out.
void LoadStripFromMemory(TMtkFont& Font, const uint8_t* Data, size_t Size);

// Writes Font as a strip BMP: every glyph followed by a separator column whose top rows
// hold its pad value, the palette of the font's type. Throws EGswError ("Cannot save BMP
// file", no file name), with nothing written, for a font of more glyphs than a font can
// hold (no import could read it back), a strip too large for a BMP, and when memory
// runs out. A font without glyphs writes nothing.
void SaveStripToStream(const TMtkFont& Font, std::ostream& Stream);

}  // namespace gsw
