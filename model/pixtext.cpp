// Pixtext: a font as editable text, one character per pixel.

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include "fonttype.h"
#include "mtkfont.h"
#include "textutil.h"

namespace gsw {

namespace {

// An import builds glyphs of at most MaxDecodedPixels in all, or of 8 for every byte
// of the text when that is more: a few bytes ("#W 2000000000") could otherwise ask for
// any amount of memory, while the writer spends a byte on every pixel and so is always
// read back.
constexpr int64_t MaxTextPixelsPerByte = 8;

bool IsKeyword(const std::string& Line, const char* Keyword) {
  return Line.size() >= 2 && Line[0] == Keyword[0] && Line[1] == Keyword[1];
}

// The value after the two keyword characters, blanks and control characters around it
// removed, as a decimal integer; Fallback when it is not one.
int KeywordValue(const std::string& Line, int Fallback) {
  return ParseDecimal(Trim(std::string_view(Line).substr(2))).value_or(Fallback);
}

// The font type that the "#F" line's header bytes record; nothing when the line holds no
// such header.
std::optional<TMtkFontType> HeaderType(const std::string& Line) {
  std::array<uint8_t, TMtkHeader::Size> Bytes{};
  size_t Begin = 2;
  for (size_t I = 0; I < Bytes.size(); ++I) {
    const size_t End = std::min(Line.find(',', Begin), Line.size());
    if (End == Line.size() && I + 1 < Bytes.size()) return std::nullopt;
    const int Value = KeywordValue("##" + Line.substr(Begin, End - Begin), -1);
    if (Value < 0 || Value > 255) return std::nullopt;
    Bytes[I] = static_cast<uint8_t>(Value);
    Begin = End + 1;
  }
  if (Begin <= Line.size()) return std::nullopt;  // more than 11 numbers
  const std::optional<TMtkHeader> Header = TMtkHeader::Parse(Bytes.data(), Bytes.size());
  return Header ? Header->FontType() : std::nullopt;
}

}  // namespace

std::vector<std::string> TMtkFont::ExportText(char C0, char C1, char C2, char C3, int64_t Size) const {
  std::vector<std::string> Lines;
  if (BitsPerPixel != 1 && BitsPerPixel != 2) return Lines;
  const bool Compressed = BitsPerPixel == 2;

  const auto Header = std::make_unique<TFonHeader>();
  // Without glyphs a fixed-width font has no glyph 0 to take CharWidth from: it is 0.
  FillHeader(Compressed, *Header);
  std::string Line = "#F ";
  for (const uint8_t Byte : Header->Encode()) Line += (Line.size() > 3 ? "," : "") + std::to_string(Byte);
  Lines.push_back(Line);
  Lines.emplace_back();

  if (Size < 0) {
    std::ostringstream Encoded;
    SaveToStream(Encoded, "", {});
    Size = static_cast<int64_t>(Encoded.str().size());
  }
  Lines.push_back("#S " + std::to_string(Size));
  Lines.emplace_back();
  Lines.push_back("#C " + std::to_string(Count()));
  Lines.emplace_back();
  Lines.push_back("#H " + std::to_string(Height));
  Lines.emplace_back();

  // Indexes above 3 (the separator index, stray values) are written as index 0.
  std::array<char, 256> Chars;
  Chars.fill(C0);
  Chars[0] = C0;
  Chars[1] = C1;
  Chars[2] = C2;
  Chars[3] = C3;
  for (int I = 0; I < Count(); ++I) {
    const TBitmap& Glyph = *GetGlyph(I);
    Lines.push_back("#G " + std::to_string(I));
    Lines.push_back("#W " + std::to_string(Glyph.Width()));
    for (int Row = 0; Row < Glyph.Height(); ++Row) {
      // Filled in place: a font may have hundreds of millions of pixels.
      Line.assign(3 + static_cast<size_t>(Glyph.Width()), ' ');
      Line[0] = '#';
      Line[1] = 'l';
      const uint8_t* Pixels = Glyph.ScanLine(Row);
      char* Out = Line.data() + 3;
      for (int X = 0; X < Glyph.Width(); ++X) Out[X] = Chars[Pixels[X]];
      Lines.push_back(std::move(Line));
    }
    Lines.emplace_back("#A");
    Lines.emplace_back();
    Lines.emplace_back();
  }
  return Lines;
}

void TMtkFont::LoadFromText(std::vector<std::string>& Lines, char /*C0*/, char C1, char C2, char C3) {
  // Built aside and taken over only when the import ends normally, so that a failed
  // import leaves the font as it was.
  TMtkFont Result;
  Result.Clear();

  size_t Cursor = 0;
  auto Search = [&](const char* Keyword) {
    while (Cursor < Lines.size() && !IsKeyword(Lines[Cursor], Keyword)) ++Cursor;
    return Cursor < Lines.size();
  };

  TMtkFontType Recorded;
  if (Search("#F")) Recorded = HeaderType(Lines[Cursor]).value_or(Recorded);
  const int GlyphCount = Search("#C") ? KeywordValue(Lines[Cursor], 0) : 0;
  const int GlyphHeight = Search("#H") ? KeywordValue(Lines[Cursor], 0) : 0;
  if (GlyphCount > 0 && GlyphHeight > 0) {
    if (GlyphHeight > MaxGlyphHeight)
      throw EGswError("The height " + std::to_string(GlyphHeight) +
                      " in the \"#H\" line is above 255, the most a font can have");
    Result.Compression = 1;
    Result.Height = static_cast<uint8_t>(GlyphHeight);
    Result.BitsPerPixel = 2;
    Result.VariableWidth = true;

    int64_t TextBytes = 0;
    for (const std::string& Line : Lines) TextBytes += static_cast<int64_t>(Line.size()) + 1;
    const int64_t MaxPixels = std::max(static_cast<int64_t>(MaxDecodedPixels), MaxTextPixelsPerByte * TextBytes);

    std::array<uint8_t, 256> Index{};
    Index[static_cast<unsigned char>(C3)] = 3;
    Index[static_cast<unsigned char>(C2)] = 2;
    Index[static_cast<unsigned char>(C1)] = 1;
    const TPaletteRef Palette = CreatePalette4();
    int64_t Pixels = 0;
    try {
      for (int G = 0; G < GlyphCount; ++G) {
        if (!Search("#G") || KeywordValue(Lines[Cursor], -1) != G) break;
        if (G == MaxGlyphCount)
          throw EGswError("The text holds more than " + std::to_string(MaxGlyphCount) +
                          " glyphs, the most a font can have");
        int Width = 0;
        if (Search("#W")) Width = KeywordValue(Lines[Cursor], -1);
        if (Width < 0) break;
        Pixels += int64_t(Width) * GlyphHeight;
        if (Pixels > MaxPixels)
          throw EGswError("Glyph " + std::to_string(G) + " is " + std::to_string(Width) +
                          " pixels wide; the glyphs would take more than " + std::to_string(MaxPixels) +
                          " pixels in all, the most a text of " + std::to_string(TextBytes) + " bytes may build (" +
                          std::to_string(MaxDecodedPixels) + ", or " + std::to_string(MaxTextPixelsPerByte) +
                          " per byte when that is more)");
        auto Glyph = std::make_unique<TBitmap>(Width, GlyphHeight, Palette, 0);
        for (int Row = 0; Width > 0 && Row < GlyphHeight; ++Row) {
          if (Cursor + 1 >= Lines.size())
            throw EGswError("The text ends inside glyph " + std::to_string(G) + ": row " + std::to_string(Row + 1) +
                            " of " + std::to_string(GlyphHeight) + " is missing");
          const std::string& Text = Lines[++Cursor];
          // The first three characters ("#l ") are skipped unchecked.
          uint8_t* Out = Glyph->ScanLine(Row);
          for (size_t X = 0; X < static_cast<size_t>(Width) && X + 3 < Text.size(); ++X)
            Out[X] = Index[static_cast<unsigned char>(Text[X + 3])];
        }
        Result.AddGlyph(std::move(Glyph), 1);
      }
    } catch (const std::bad_alloc&) {
      throw EGswError("There is not enough memory for the glyphs of the text (" + std::to_string(Pixels) +
                      " pixels)");
    }
    ApplyRecordedType(Result, Recorded);
  }

  Glyphs = std::move(Result.Glyphs);
  Compression = Result.Compression;
  Height = Result.Height;
  BitsPerPixel = Result.BitsPerPixel;
  VariableWidth = Result.VariableWidth;
}

}  // namespace gsw
