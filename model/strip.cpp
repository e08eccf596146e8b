// The glyph strip: all glyphs side by side in one 8-bit BMP, each followed by a
// separator column whose top rows carry the glyph's pad value.

#include "strip.h"

#include <cstring>

#include "bmpcodec.h"
#include "savefile.h"

namespace gsw {

namespace {

std::string TooHighText(int StripHeight) {
  return "the strip is " + std::to_string(StripHeight) + " pixels high; a font can be at most " +
         std::to_string(MaxStripHeight) + " pixels high";
}

}  // namespace

void TMtkFont::SaveToBmp(const std::string& FileName) const {
  if (Count() == 0) return;
  int64_t StripWidth = 0;
  for (int I = 0; I < Count(); ++I) StripWidth += GetGlyph(I)->Width() + 1;
  // Checked before the strip is made: a font of many wide glyphs would otherwise take
  // gigabytes only to be refused by the BMP writer.
  if (const std::string Problem = BmpWriteProblem(StripWidth, Height); !Problem.empty())
    throw EGswError("Cannot save BMP file \"" + FileName + "\": " + Problem);
  TBitmap Strip(static_cast<int>(StripWidth), Height, BitsPerPixel == 1 ? CreatePalette2() : CreatePalette4(),
                SeparatorIndex);
  int X = 0;
  for (int I = 0; I < Count(); ++I) {
    Strip.Draw(*GetGlyph(I), X, 0);
    X += GetGlyph(I)->Width() + 1;
  }
  for (int Row = 0; Row <= Height / 4 && Row < Height; ++Row) {
    X = 0;
    for (int I = 0; I < Count(); ++I) {
      X += GetGlyph(I)->Width();
      Strip.SetPixel(X, Row, GetPadValue(I));
      ++X;
    }
  }
  SaveBmpFile(Strip, FileName);
}

void TMtkFont::LoadFromBmp(const std::string& FileName) {
  const std::string Content = ReadWholeFile(FileName);
  LoadStripFromMemory(*this, reinterpret_cast<const uint8_t*>(Content.data()), Content.size(), FileName);
}

void TMtkFont::LoadFromBitmap(const TBitmap& Bitmap) {
  Clear();
  if (Bitmap.Height() > MaxStripHeight) throw EGswError("Cannot import the strip: " + TooHighText(Bitmap.Height()));
  // Without rows there is no middle row to split by.
  if (Bitmap.Height() == 0) return;
  Compression = 1;
  Height = static_cast<uint8_t>(Bitmap.Height());
  BitsPerPixel = 2;
  VariableWidth = true;
  const int W = Bitmap.Width();
  const uint8_t* Middle = Bitmap.ScanLine(Bitmap.Height() / 2);
  const TPaletteRef Palette = CreatePalette4();
  int X = 0;
  while (X < W) {
    int K = 1;
    while (X + K - 1 < W && Middle[X + K - 1] < 4) ++K;
    // No separator before the right edge: the last column stands in for it.
    if (X + K - 1 >= W) --K;
    const int GlyphWidth = K - 1;
    const int Separator = X + K - 1;
    auto Glyph = std::make_unique<TBitmap>(GlyphWidth, Bitmap.Height(), Palette);
    if (GlyphWidth > 0)
      for (int Row = 0; Row < Bitmap.Height(); ++Row)
        std::memcpy(Glyph->ScanLine(Row), Bitmap.ScanLine(Row) + X, static_cast<size_t>(GlyphWidth));
    Glyphs->Add(std::move(Glyph), Bitmap.Pixel(Separator, 0));
    X += K;
  }
}

void LoadStripFromMemory(TMtkFont& Font, const uint8_t* Data, size_t Size, const std::string& Name) {
  const TBmpImage Image = DecodeBmp(Data, Size, Name);
  if (Image.BitsPerPixel != 8) {
    Font.Clear();
    return;
  }
  if (Image.Bitmap.Height() > MaxStripHeight) {
    Font.Clear();
    throw EGswError("Cannot import \"" + Name + "\": " + TooHighText(Image.Bitmap.Height()));
  }
  Font.LoadFromBitmap(Image.Bitmap);
}

}  // namespace gsw
