#pragma once
// The values of the Font Creation page's controls, as the core takes them.
// The window gathers them; the CLI fills them from its flags.

#include "sourcefont.h"

namespace gsw {

enum class TFontType {
  Color4 = 0,  // "4 color compressed, variable width"
  Color2 = 1,  // "2 color uncompressed, fix width"
};

struct TGenerationOptions {
  TSourceFont Font;  // the generation font

  TFontType FontType = TFontType::Color4;
  int Outline = 0;                // seOutline
  bool ExtraNarrow = false;       // cbExtraNarrow "Cut left-right background columns"
  int MinWidth = 2;               // seMinWidth
  int SpaceWidth = 8;             // seSpaceWidth
  bool BackColor2 = false;        // cbBackColor2
  bool SameWidthNumbers = false;  // cbSameWidthNumbers
  bool RightMarginOn = false;     // cbRightMargin
  int RightMargin = 1;            // seRightMargin
  bool Width4 = false;            // cbWidth4
  bool TopCutOn = false;          // cbTopCut
  int TopCut = 1;                 // seTopCut
  bool BottomCutOn = false;       // cbBottomCut
  int BottomCut = 1;              // seBottomCut
  bool DispInvalidUnicodeChars = false;  // cbDispInvalidUnicodeChars

  bool operator==(const TGenerationOptions&) const = default;
};

}  // namespace gsw
