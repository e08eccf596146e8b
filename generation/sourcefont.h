#pragma once
// The source font that glyphs are drawn from: face, size and style. The generation
// options, the rasteriser, the imported options, the options description and block, the
// window and the CLI all hold it as this one record and copy it whole.

#include <cstdint>
#include <string>

namespace gsw {

struct TSourceFont {
  // An installed face by its family name. A font file and its face index, and the
  // fallback faces, will stand beside it; every copy of the record carries them along.
  std::string FaceName = "Tahoma";
  int Size = 16;  // points; the pixel em size is round(Size * 96 / 72)
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  bool operator==(const TSourceFont&) const = default;
};

// The style bits of the options block: 0x01 bold, 0x02 italic, 0x04 underline, 0x08
// strike-out, in the order of StyleNames (optionsrecord.h).
inline constexpr int StyleCount = 4;
uint8_t StyleBits(const TSourceFont& Font);
// Sets the four styles from Bits; the other bits are ignored.
void SetStyleBits(TSourceFont& Font, uint8_t Bits);

// Whether A and B are drawn by the same face (same name and the same bold and italic),
// so they cover the same characters; size, underline and strike-out aside.
bool SameFace(const TSourceFont& A, const TSourceFont& B);

}  // namespace gsw
