#pragma once
// The font type that a file form records beside its glyphs (a strip's colour table, the
// header bytes of a Pixtext file), for the imports of those forms.

#include "mtkfont.h"

namespace gsw {

// Font holds an import as the default type: 4 colours, compressed, variable width.
// Gives it the recorded type (TMtkHeader::FontType tells it from header bytes) when its
// glyphs fit that type as they are: the writer would take the font as that type
// (CheckWritable), and a 2-colour font holds only indexes 0 and 1. Otherwise the font
// keeps the default type. A 2-colour font gets the 2-colour palette and pad values 0,
// as a font read from an uncompressed file has them.
void ApplyRecordedType(TMtkFont& Font, const TMtkFontType& Type);

}  // namespace gsw
