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

// A sheet of every glyph of a font in the font view's colours: on the view's grey, each
// glyph at its true size in a one-pixel magenta frame, its code (four hexadecimal digits)
// in black below the frame. Glyph i sits in column i mod Columns of row i div Columns
// (16 columns, 64 for fonts of more than 4096 glyphs), so a row of the sheet holds the
// codes of one row of a code chart. The sheet is drawn a row of pixels at a time: a font
// of 65535 large glyphs makes a sheet too large to hold in memory at once.
class TGlyphSheet {
 public:
  static constexpr int Margin = 8;
  static constexpr int Gap = 4;
  static constexpr int LabelGap = 2;
  static constexpr int DigitWidth = 3;
  static constexpr int DigitHeight = 5;
  static constexpr int LabelWidth = 4 * (DigitWidth + 1) - 1;

  // Keeps a reference to Font, which must outlive the sheet and stay unchanged.
  explicit TGlyphSheet(const TMtkFont& Font);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Columns() const { return FColumns; }
  // The top-left corner of glyph Index's frame; the glyph's top-left pixel lies one
  // pixel right of and below it.
  int FrameLeft(int Index) const { return Margin + (Index % FColumns) * FCellWidth; }
  int FrameTop(int Index) const { return Margin + (Index / FColumns) * FCellHeight; }

  // Fills Row (Width() pixels) with row Y of the sheet, 0 <= Y < Height().
  void DrawRow(int Y, uint32_t* Row) const;

  // The whole sheet as one picture, for sheets small enough to hold.
  TRgbPicture Picture() const;

 private:
  const TMtkFont& FFont;
  TPaletteRef FFallback;
  int FColumns = 16;
  int FCellWidth = 0;
  int FCellHeight = 0;
  int FWidth = 0;
  int FHeight = 0;
};

// The colours of the sheet besides the glyphs'.
uint32_t SheetBackground();
uint32_t SheetLabelColour();

}  // namespace gsw
