// The glyph strip: all glyphs side by side in one 8-bit BMP, each followed by a
// separator column whose top rows carry the glyph's pad value.

#include "strip.h"

#include <cstring>
#include <new>
#include <ostream>

#include "bmpcodec.h"
#include "fonttype.h"

namespace gsw {

namespace {

std::string TooHighText(int StripHeight) {
  return "the strip is " + std::to_string(StripHeight) + " pixels high; a font can be at most " +
         std::to_string(MaxStripHeight) + " pixels high";
}

// Calls Visit(X, GlyphWidth, Separator) for each glyph of the strip, split by its middle
// row: a column whose middle pixel is 4 or more ends a glyph.
template <typename TVisit>
void ForEachStripGlyph(const TBitmap& Bitmap, TVisit&& Visit) {
  const int W = Bitmap.Width();
  const uint8_t* Middle = Bitmap.ScanLine(Bitmap.Height() / 2);
  int X = 0;
  while (X < W) {
    int K = 1;
    while (X + K - 1 < W && Middle[X + K - 1] < 4) ++K;
    // No separator before the right edge: the last column stands in for it.
    if (X + K - 1 >= W) --K;
    Visit(X, K - 1, X + K - 1);
    X += K;
  }
}

// What keeps the strip from being a font; empty when nothing does.
std::string StripProblem(const TBitmap& Bitmap) {
  if (Bitmap.Height() > MaxStripHeight) return TooHighText(Bitmap.Height());
  if (Bitmap.Height() == 0) return {};
  int64_t Count = 0;
  ForEachStripGlyph(Bitmap, [&](int, int, int) { ++Count; });
  if (Count > MaxGlyphCount)
    return "the strip holds " + std::to_string(Count) + " glyphs; a font holds at most " +
           std::to_string(MaxGlyphCount);
  return {};
}

// Our own strips carry the font's palette: the 2-colour one begins grey, white.
bool HasTwoColourPalette(const TBitmap& Bitmap) {
  if (!Bitmap.Palette()) return false;
  const TPalette& Two = *TMtkFont::CreatePalette2();
  return (*Bitmap.Palette())[0] == Two[0] && (*Bitmap.Palette())[1] == Two[1];
}

// Splits a strip that StripProblem accepts into Font, which is empty.
void SplitStrip(TMtkFont& Font, const TBitmap& Bitmap) {
  if (Bitmap.Height() == 0) return;
  // Built aside: a failed allocation leaves Font empty.
  TMtkFont Result;
  Result.Clear();
  Result.Compression = 1;
  Result.Height = static_cast<uint8_t>(Bitmap.Height());
  Result.BitsPerPixel = 2;
  Result.VariableWidth = true;
  const TPaletteRef Palette = TMtkFont::CreatePalette4();
  ForEachStripGlyph(Bitmap, [&](int X, int GlyphWidth, int Separator) {
    auto Glyph = std::make_unique<TBitmap>(GlyphWidth, Bitmap.Height(), Palette);
    if (GlyphWidth > 0)
      for (int Row = 0; Row < Bitmap.Height(); ++Row)
        std::memcpy(Glyph->ScanLine(Row), Bitmap.ScanLine(Row) + X, static_cast<size_t>(GlyphWidth));
    Result.AddGlyph(std::move(Glyph), Bitmap.Pixel(Separator, 0));
  });
  if (HasTwoColourPalette(Bitmap)) ApplyRecordedType(Result, TMtkFontType{1, false});
  Font.Glyphs = std::move(Result.Glyphs);
  Font.Compression = Result.Compression;
  Font.Height = Result.Height;
  Font.BitsPerPixel = Result.BitsPerPixel;
  Font.VariableWidth = Result.VariableWidth;
}

}  // namespace

void SaveStripToStream(const TMtkFont& Font, std::ostream& Stream) {
  const int Count = Font.Count();
  if (Count == 0) return;
  const auto Refuse = [](const std::string& Problem) { return EGswError("Cannot save BMP file", std::string(), Problem); };
  // No import could read a strip of more glyphs back.
  if (Count > MaxGlyphCount)
    throw Refuse("a font holds at most " + std::to_string(MaxGlyphCount) + " glyphs; this font has " +
                 std::to_string(Count));
  int64_t StripWidth = 0;
  for (int I = 0; I < Count; ++I) StripWidth += Font.GetGlyph(I)->Width() + 1;
  // Checked before the strip is made: a font of many wide glyphs would otherwise take
  // gigabytes only to be refused by the BMP writer.
  if (const std::string Problem = BmpWriteProblem(StripWidth, Font.Height); !Problem.empty()) throw Refuse(Problem);
  std::vector<uint8_t> Bytes;
  try {
    TBitmap Strip(static_cast<int>(StripWidth), Font.Height,
                  Font.BitsPerPixel == 1 ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4(), SeparatorIndex);
    int X = 0;
    for (int I = 0; I < Count; ++I) {
      Strip.Draw(*Font.GetGlyph(I), X, 0);
      X += Font.GetGlyph(I)->Width() + 1;
    }
    for (int Row = 0; Row <= Font.Height / 4 && Row < Font.Height; ++Row) {
      X = 0;
      for (int I = 0; I < Count; ++I) {
        X += Font.GetGlyph(I)->Width();
        Strip.SetPixel(X, Row, Font.GetPadValue(I));
        ++X;
      }
    }
    Bytes = EncodeBmp(Strip);
  } catch (const std::bad_alloc&) {
    throw NoMemoryError("Cannot save BMP file", std::string());
  }
  Stream.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!Stream) throw EGswError("Cannot save BMP file", std::string(), "the stream could not take the strip");
}

void TMtkFont::LoadFromBitmap(const TBitmap& Bitmap) {
  Clear();
  if (const std::string Problem = StripProblem(Bitmap); !Problem.empty())
    throw EGswError("Cannot import the strip: " + Problem);
  try {
    SplitStrip(*this, Bitmap);
  } catch (const std::bad_alloc&) {
    throw EGswError("Cannot import the strip: there is not enough memory for its glyphs");
  }
}

void LoadStripFromMemory(TMtkFont& Font, const uint8_t* Data, size_t Size) {
  const TBmpImage Image = DecodeBmp(Data, Size);
  Font.Clear();
  // The strip takes only 8-bit BMPs: say what the file is instead.
  if (Image.BitsPerPixel == 0) throw EGswError("the BMP holds a JPEG or PNG image, not an 8-bit glyph strip");
  if (Image.BitsPerPixel != 8)
    throw EGswError("it is a " + std::to_string(Image.BitsPerPixel) + "-bit BMP, not an 8-bit glyph strip");
  if (const std::string Problem = StripProblem(Image.Bitmap); !Problem.empty())
    throw EGswError("Cannot import", std::string(), Problem);
  try {
    SplitStrip(Font, Image.Bitmap);
  } catch (const std::bad_alloc&) {
    throw NoMemoryError("Cannot import", std::string());
  }
}

}  // namespace gsw
