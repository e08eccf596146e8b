#pragma once
// The source font that glyphs are drawn from: face, size and style. The generation
// options, the rasteriser, the imported options, the options description and block, the
// window and the CLI all hold it as this one record and copy it whole.

#include <cstdint>
#include <string>
#include <vector>

namespace gsw {

// A face that draws the characters the main face lacks: an installed face by name, or a
// font file and the index of the face in it.
struct TFallbackFace {
  std::string FaceName;  // used when FontFile is empty
  std::string FontFile;
  int FaceIndex = 0;
  bool operator==(const TFallbackFace&) const = default;
};

struct TSourceFont {
  // An installed face by its family name, or, when FontFile is given, the family name of
  // the face FaceIndex of that file (what the options description and block record).
  std::string FaceName = "Tahoma";
  std::string FontFile{};  // empty: the installed face FaceName
  int FaceIndex = 0;
  // Tried in order for a character that the main face lacks. Not recorded in the
  // options description or block.
  std::vector<TFallbackFace> Fallbacks{};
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

// Whether A and B are drawn by the same faces (same name or file, the same fallbacks and
// the same bold and italic), so they cover the same characters; size, underline and
// strike-out aside.
bool SameFace(const TSourceFont& A, const TSourceFont& B);

}  // namespace gsw
