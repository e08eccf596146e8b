/*
 * Packs the four style flags into the options block's style byte and back, and compares two source
 * fonts by the fields that choose their faces.
 */
#include "sourcefont.h"

namespace gsw {

uint8_t StyleBits(const TSourceFont& Font) {
  uint8_t Bits = 0;
  if (Font.Bold) Bits |= 0x01;
  if (Font.Italic) Bits |= 0x02;
  if (Font.Underline) Bits |= 0x04;
  if (Font.StrikeOut) Bits |= 0x08;
  return Bits;
}

// The inverse of StyleBits for the four low bits.
void SetStyleBits(TSourceFont& Font, uint8_t Bits) {
  Font.Bold = (Bits & 0x01) != 0;
  Font.Italic = (Bits & 0x02) != 0;
  Font.Underline = (Bits & 0x04) != 0;
  Font.StrikeOut = (Bits & 0x08) != 0;
}

bool SameFace(const TSourceFont& A, const TSourceFont& B) {
  return A.FaceName == B.FaceName && A.FontFile == B.FontFile && A.FaceIndex == B.FaceIndex &&
         A.Fallbacks == B.Fallbacks && A.Bold == B.Bold && A.Italic == B.Italic;
}

}  // namespace gsw
