/*
 * Turns fonts into 0xRRGGBB pictures in two ways: a sample text and a labelled sheet of every
 * glyph. Sample text is decoded from UTF-8 and mapped to glyph codes through TCodeMap.
 * LayOutSampleText wraps it into positioned items, and DrawSampleText paints them, using frames in
 * the separator colour for characters without a glyph. TGlyphSheet fixes its grid in the
 * constructor and DrawRow paints any one picture row from that grid. Both painters convert palette
 * indexes through TColours, which keeps the RGB table of the last palette seen.
 */
#include "fontpicture.h"

#include <algorithm>
#include <array>

namespace gsw {

namespace {

// Colours of one palette at a time; the glyphs of a font share one palette object.
class TColours {
 public:
  // Holds only a reference, so Fallback must outlive this object.
  explicit TColours(const TPalette& Fallback) : FFallback(Fallback) {}

  // A null palette reference uses the fallback. The table is rebuilt only when the palette object
  // changes, which is rare because a font's glyphs share one.
  const uint32_t* For(const TPaletteRef& Palette) {
    const TPalette* Source = Palette ? Palette.get() : &FFallback;
    if (Source != FSource) {
      FSource = Source;
      for (size_t I = 0; I < FTable.size(); ++I) FTable[I] = RgbOf((*Source)[I]);
    }
    return FTable.data();
  }

 private:
  const TPalette& FFallback;
  const TPalette* FSource = nullptr;
  std::array<uint32_t, 256> FTable{};
};

}  // namespace

// Negative sizes become 0, giving a picture without pixels.
TRgbPicture::TRgbPicture(int W, int H, uint32_t Fill)
    : Width(std::max(W, 0)),
      Height(std::max(H, 0)),
      Pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height), Fill) {}

uint32_t RgbOf(const TPaletteEntry& Entry) {
  // For example, red 0x12, green 0x34 and blue 0x56 give 0x123456.
  return (uint32_t{Entry.Red} << 16) | (uint32_t{Entry.Green} << 8) | Entry.Blue;
}

// Invalid input yields U+FFFD and moves on by only one byte, so decoding resumes at the next byte.
// For example, the truncated "\xE2\x82" gives two replacement characters: the E2 lead lacks room
// for three bytes, and 0x82 is no lead. Leads 0xC0, 0xC1 and from 0xF5 up are refused outright.
std::u32string DecodeUtf8(std::string_view Text) {
  std::u32string Result;
  size_t I = 0;
  while (I < Text.size()) {
    const auto Byte = [&](size_t At) { return static_cast<unsigned char>(Text[At]); };
    const unsigned char Lead = Byte(I);
    int Length = 0;
    char32_t Char = 0;
    char32_t Least = 0;
    if (Lead < 0x80) {
      Length = 1;
      Char = Lead;
    } else if (Lead >= 0xC2 && Lead < 0xE0) {
      Length = 2;
      Char = Lead & 0x1Fu;
      Least = 0x80;
    } else if (Lead >= 0xE0 && Lead < 0xF0) {
      Length = 3;
      Char = Lead & 0x0Fu;
      Least = 0x800;
    } else if (Lead >= 0xF0 && Lead < 0xF5) {
      Length = 4;
      Char = Lead & 0x07u;
      Least = 0x10000;
    }
    bool Valid = Length > 0 && I + static_cast<size_t>(Length) <= Text.size();
    for (int K = 1; Valid && K < Length; ++K) {
      const unsigned char Next = Byte(I + static_cast<size_t>(K));
      Valid = (Next & 0xC0u) == 0x80u;
      Char = (Char << 6) | (Next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    Valid = Valid && Char >= Least && Char <= 0x10FFFF && (Char < 0xD800 || Char > 0xDFFF);
    if (Valid) {
      Result += Char;
      I += static_cast<size_t>(Length);
    } else {
      Result += U'\uFFFD';
      ++I;
    }
  }
  return Result;
}

// One slot per 16-bit character, -1 when no code shows it. Codes past the end of the font or of
// CharToUnicode are ignored, and character 0 means unmapped.
TCodeMap::TCodeMap(const TMtkFont& Font, const std::vector<uint16_t>& CharToUnicode) : FCodes(65536, -1) {
  const int Count = std::min(Font.Count(), static_cast<int>(CharToUnicode.size()));
  for (int Code = 0; Code < Count; ++Code) {
    const uint16_t Char = CharToUnicode[static_cast<size_t>(Code)];
    if (Char == 0) continue;
    int32_t& Known = FCodes[Char];
    // A later code shows the character only where the first one draws nothing.
    if (Known < 0 || (Font.GetGlyph(Known)->Empty() && !Font.GetGlyph(Code)->Empty())) Known = Code;
  }
}

int TCodeMap::CodeOf(char32_t Char) const {
  // Character 0 and anything at or above U+10000 always come out as missing.
  if (Char == 0 || Char >= FCodes.size()) return -1;
  return FCodes[Char];
}

// Half the height rounded up, at least 3: height 16 gives 8, height 2 gives 3.
int MissingFrameWidth(int Height) { return std::max(3, (Height + 1) / 2); }

// Lines wrap before an item that would reach MaxWidth. For example, at X 90 an item 10 wide with
// MaxWidth 100 moves to the next line. The wrap steps down by the new item's height.
TSampleLayout LayOutSampleText(const TMtkFont& Font, const TCodeMap& Codes, std::u32string_view Text, int MaxWidth,
                               int MaxHeight) {
  TSampleLayout Layout;
  int X = 0;
  int Y = 0;
  for (const char32_t Char : Text) {
    TSampleItem Item;
    Item.Code = Codes.CodeOf(Char);
    if (const TBitmap* Glyph = Font.GetGlyph(Item.Code)) {
      Item.Width = Glyph->Width();
      Item.Height = Glyph->Height();
    } else {
      Item.Code = -1;
      Item.Width = MissingFrameWidth(Font.Height);
      Item.Height = Font.Height;
    }
    if (X + Item.Width >= MaxWidth) {
      X = 0;
      Y += Item.Height;
    }
    // Lines below the picture are cut off; there is nothing left to lay out.
    if (Y >= MaxHeight) break;
    Item.X = X;
    Item.Y = Y;
    Layout.Items.push_back(Item);
    Layout.Width = std::max(Layout.Width, X + Item.Width);
    Layout.Height = std::max(Layout.Height, Y + Item.Height);
    X += Item.Width;
  }
  return Layout;
}

// Always taken from the 4-colour palette, whatever the font's own palette is.
uint32_t FrameColour() { return RgbOf((*TMtkFont::CreatePalette4())[SeparatorIndex]); }

// Missing characters get a hollow box in the frame colour. Glyphs are clipped to the picture on
// every side.
void DrawSampleText(TRgbPicture& Picture, const TMtkFont& Font, const TSampleLayout& Layout, const TPalette& Fallback) {
  TColours Colours(Fallback);
  const uint32_t Frame = FrameColour();
  for (const TSampleItem& Item : Layout.Items) {
    if (Item.Code < 0) {
      for (int X = Item.X; X < Item.X + Item.Width; ++X) {
        Picture.Put(X, Item.Y, Frame);
        Picture.Put(X, Item.Y + Item.Height - 1, Frame);
      }
      for (int Y = Item.Y; Y < Item.Y + Item.Height; ++Y) {
        Picture.Put(Item.X, Y, Frame);
        Picture.Put(Item.X + Item.Width - 1, Y, Frame);
      }
      continue;
    }
    const TBitmap& Glyph = *Font.GetGlyph(Item.Code);
    const uint32_t* Lut = Colours.For(Glyph.Palette());
    const int Columns = std::min(Glyph.Width(), Picture.Width - Item.X);
    for (int Row = std::max(0, -Item.Y); Row < Glyph.Height() && Item.Y + Row < Picture.Height; ++Row) {
      const uint8_t* Source = Glyph.ScanLine(Row);
      uint32_t* Target = Picture.Pixels.data() + static_cast<size_t>(Item.Y + Row) * static_cast<size_t>(Picture.Width);
      for (int Col = std::max(0, -Item.X); Col < Columns; ++Col) Target[Item.X + Col] = Lut[Source[Col]];
    }
  }
}

namespace {

// Hexadecimal digits 3 x 5 pixels, a row of three bits (the leftmost pixel in bit 2) at a time.
constexpr std::array<std::array<uint8_t, 5>, 16> Digits = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2},
    {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
    {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 7, 4, 7}, {7, 4, 7, 4, 4},
}};

}  // namespace

uint32_t SheetBackground() { return RgbOf((*TMtkFont::CreatePalette4())[1]); }
uint32_t SheetLabelColour() { return RgbOf((*TMtkFont::CreatePalette4())[2]); }

// 1-bit fonts fall back to the 2-colour palette. Cells fit the widest glyph plus its two frame
// columns, or the label if wider. The last gap in each direction is dropped, so an empty font
// gives margins only. For example, 20 glyphs make 2 rows of 16 columns.
TGlyphSheet::TGlyphSheet(const TMtkFont& Font)
    : FFont(Font), FFallback(Font.BitsPerPixel == 1 ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4()) {
  const int Count = Font.Count();
  FColumns = Count > 4096 ? 64 : 16;
  int Widest = 0;
  for (int I = 0; I < Count; ++I) Widest = std::max(Widest, Font.GetGlyph(I)->Width());
  FCellWidth = std::max(Widest + 2, LabelWidth) + Gap;
  FCellHeight = Font.Height + 2 + LabelGap + DigitHeight + Gap;
  const int Rows = (Count + FColumns - 1) / FColumns;
  const int Columns = std::min(Count, FColumns);
  FWidth = 2 * Margin + std::max(Columns * FCellWidth - Gap, 0);
  FHeight = 2 * Margin + std::max(Rows * FCellHeight - Gap, 0);
}

// Integer division truncates toward zero, so rows inside the top margin would land in band 0; the
// Y < Margin test is what keeps them blank. In a band, offset 0 and Height+1 are the frame's top
// and bottom, and the rows between hold glyph pixels. Glyphs shorter than the font show only the
// frame sides there. Lower rows hold the label, four hex digits from the most significant, so
// glyph 0x1A3 reads 01A3.
void TGlyphSheet::DrawRow(int Y, uint32_t* Row) const {
  std::fill(Row, Row + FWidth, SheetBackground());
  const int Band = (Y - Margin) / FCellHeight;
  const int InBand = (Y - Margin) % FCellHeight;
  if (Y < Margin || Band * FColumns >= FFont.Count()) return;
  const int Height = FFont.Height;
  const uint32_t Frame = FrameColour();
  const uint32_t Label = SheetLabelColour();
  TColours Colours(*FFallback);
  const int Last = std::min(FFont.Count(), (Band + 1) * FColumns);
  for (int I = Band * FColumns; I < Last; ++I) {
    const TBitmap& Glyph = *FFont.GetGlyph(I);
    const int Left = FrameLeft(I);
    const int FrameRight = Left + Glyph.Width() + 1;  // the frame's last column
    if (InBand == 0 || InBand == Height + 1) {
      std::fill(Row + Left, Row + FrameRight + 1, Frame);
    } else if (InBand <= Height) {
      Row[Left] = Frame;
      Row[FrameRight] = Frame;
      if (InBand > Glyph.Height()) continue;
      const uint32_t* Lut = Colours.For(Glyph.Palette());
      const uint8_t* Source = Glyph.ScanLine(InBand - 1);
      for (int X = 0; X < Glyph.Width(); ++X) Row[Left + 1 + X] = Lut[Source[X]];
    } else {
      const int DigitRow = InBand - (Height + 2 + LabelGap);
      if (DigitRow < 0 || DigitRow >= DigitHeight) continue;
      for (int D = 0; D < 4; ++D) {
        const int Nibble = (I >> (4 * (3 - D))) & 15;
        const uint8_t Bits = Digits[static_cast<size_t>(Nibble)][static_cast<size_t>(DigitRow)];
        for (int X = 0; X < DigitWidth; ++X)
          if (Bits & (4 >> X)) Row[Left + D * (DigitWidth + 1) + X] = Label;
      }
    }
  }
}

// DrawRow fills each row with the background first, so the initial fill of 0 never shows.
TRgbPicture TGlyphSheet::Picture() const {
  TRgbPicture Result(FWidth, FHeight, 0);
  for (int Y = 0; Y < FHeight; ++Y) DrawRow(Y, Result.Pixels.data() + static_cast<size_t>(Y) * static_cast<size_t>(FWidth));
  return Result;
}

}  // namespace gsw
