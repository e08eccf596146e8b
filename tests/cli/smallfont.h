#pragma once
// The small 4-colour font the CLI tests write, read and convert.

#include "mtkfont.h"

namespace gsw::testing {

// Glyphs 0, 3 and 6 pixels wide, 5 high, pad values 1, 2, 3.
inline void MakeSmallFont(TMtkFont& Font) {
  Font.Compression = 1;
  Font.BitsPerPixel = 2;
  Font.Height = 5;
  Font.VariableWidth = true;
  for (int I = 0; I < 3; ++I) {
    TBitmap G(3 * I, 5, nullptr, 3);
    if (I > 0) G.SetPixel(1, 2, 2);
    Font.AddGlyph(G, static_cast<uint8_t>(I + 1));
  }
}

}  // namespace gsw::testing
