#pragma once
// Pictures of a font without a window: the sample text (characters mapped to codes
// through a preset's table) and a sheet of every glyph with its code. The window shows
// them, the CLI writes them as PNG; both take the layout and the pixels from here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mtkfont.h"

namespace gsw {

// An RGB picture, 0xRRGGBB per pixel, rows from the top, Width pixels each.
struct TRgbPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;

  TRgbPicture() = default;
  TRgbPicture(int W, int H, uint32_t Fill);
  uint32_t Pixel(int X, int Y) const { return Pixels[Index(X, Y)]; }
  // Sets a pixel; points outside the picture are passed over.
  void Put(int X, int Y, uint32_t Colour) {
    if (X >= 0 && X < Width && Y >= 0 && Y < Height) Pixels[Index(X, Y)] = Colour;
  }

 private:
  size_t Index(int X, int Y) const { return static_cast<size_t>(Y) * static_cast<size_t>(Width) + static_cast<size_t>(X); }
};

// 0xRRGGBB of a palette entry.
uint32_t RgbOf(const TPaletteEntry& Entry);

// The characters of UTF-8 text; a byte that is not part of valid UTF-8 gives U+FFFD.
std::u32string DecodeUtf8(std::string_view Text);

// Characters to codes through a preset's table (CharToUnicode: the character of each
// code, 0 for none): a character goes to the first code that shows it, that is the
// lowest code of the table with that character whose glyph in Font is not empty, or else
// the lowest such code the font has at all.
class TCodeMap {
 public:
  TCodeMap(const TMtkFont& Font, const std::vector<uint16_t>& CharToUnicode);
  // -1 when the font has no code for Char.
  int CodeOf(char32_t Char) const;

 private:
  std::vector<int32_t> FCodes;  // by character; -1 for none
};

// One drawn character of the sample text: the glyph of Code, or, with Code -1, an empty
// frame Width x Height that stands for a character without code.
struct TSampleItem {
  int Code = -1;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

struct TSampleLayout {
  std::vector<TSampleItem> Items;
  // The extent of the items: the smallest picture that holds them all.
  int Width = 0;
  int Height = 0;
};

// How wide the frame of a character without code is in a font Height pixels high.
int MissingFrameWidth(int Height);

// Lays the characters out from the top-left, glyph after glyph on a line: a glyph that
// would reach MaxWidth or beyond starts the next line, one glyph's height further down,
// and nothing is laid out from the first line that starts at MaxHeight or below.
TSampleLayout LayOutSampleText(const TMtkFont& Font, const TCodeMap& Codes, std::u32string_view Text, int MaxWidth,
                               int MaxHeight);

// The colour of the frames: the font view's frame colour, magenta.
uint32_t FrameColour();

// Draws the items onto Picture: glyphs in their own palette (Fallback for a glyph without
// one), frames of characters without code as a one-pixel ring in FrameColour. Parts
// outside the picture are cut off.
void DrawSampleText(TRgbPicture& Picture, const TMtkFont& Font, const TSampleLayout& Layout, const TPalette& Fallback);

}  // namespace gsw
