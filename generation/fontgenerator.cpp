#include "fontgenerator.h"

#include <algorithm>
#include <cstdio>

#include "creationrules.h"
#include "gswerror.h"
#include "rasteriser.h"
#include "shaping.h"

namespace gsw {

namespace {

constexpr int MaxCharCode = 0xFFFF;

}  // namespace

TFontGenerator::TFontGenerator(std::unique_ptr<IRasteriser> Rasteriser) : FRasteriser(std::move(Rasteriser)) {
  if (!FRasteriser) FRasteriser = CreateFreeTypeRasteriser();
}

TFontGenerator::~TFontGenerator() = default;

void TFontGenerator::GenerateFont(TMtkFont& Font, const TGenerationOptions& Options, const TConversionTable& Table,
                                  const TProgressCallback& Progress) {
  const int32_t Last = Table.LastCharIndex;
  // The table has 65536 entries; a larger "MAX" could only fail half-way.
  if (Last > MaxCharCode)
    throw EGswError("The preset's highest code (MAX = " + std::to_string(Last) +
                    ") is above 65535; the font was not generated.");
  if (Table.CharToUnicode.size() < 65536) throw EGswError("Range check error");

  if (!FRangesLoaded || !SameFace(FRangesFont, Options.Font)) LoadUnicodeRanges(Options.Font);

  Font.Clear();
  FRasteriser->SelectFont(Options.Font);
  TRenderContext C = MakeRenderContext(*FRasteriser, Options, Table.CharToUnicode);

  FontHeight = 0;
  MaxCharWidth = 0;
  WidestCharIndex = 0;

  // Every glyph is one cell high (plus the outline, less the cuts): a font higher than the
  // header's byte is refused before a glyph bitmap that high is ever made.
  {
    long long Height = FRasteriser->TextExtent('0').Height + 2LL * C.OutlineWidth;
    Height -= std::clamp<long long>(C.TopCut, 0, Height);
    Height -= std::clamp<long long>(C.BottomCut, 0, Height);
    if (Height > 255) throw EGswError("Range check error");
  }

  // Digit pass: the face's own digits, whatever the preset maps to 0x30..0x39.
  DigitWidth = 0;
  for (uint16_t D = 0x30; D <= 0x39; ++D) {
    C.Text = D;
    C.CharCode = D;
    C.CharSupported = true;
    RenderGlyph(C, false);
    if (C.GlyphWidth > DigitWidth) DigitWidth = C.GlyphWidth;
  }
  C.DigitWidth = DigitWidth;
  // The cell height is the same for every character, so the digits already tell the
  // font's height: one above the header's byte is refused before thousands of glyphs
  // that high fill the memory.
  if (C.GlyphHeight > 255) throw EGswError("Range check error");

  if (Progress && Last >= 0) Progress(0, Last);
  for (int CharCode = 0; CharCode <= Last; ++CharCode) {
    const uint16_t U = Table.CharToUnicode[static_cast<size_t>(CharCode)];
    C.Text = U;
    C.CharCode = CharCode;
    C.CharSupported = IsCharSupported(U);
    RenderGlyph(C, U >= 0x30 && U <= 0x39);
    if (CharCode == 0) {
      FontHeight = C.GlyphHeight;
      MaxCharWidth = C.GlyphWidth;
      WidestCharIndex = 0;
    } else {
      if (C.GlyphHeight > FontHeight) FontHeight = C.GlyphHeight;
      if (C.GlyphWidth > MaxCharWidth) {
        MaxCharWidth = C.GlyphWidth;
        WidestCharIndex = CharCode;
      }
    }
    Font.AddGlyph(C.WorkBitmap, 1);
    if (Progress) Progress(CharCode, Last);
  }

  if (Options.FontType == TFontType::Color4) {
    Font.Compression = 1;
    Font.BitsPerPixel = 2;
    Font.VariableWidth = true;
  } else {
    Font.Compression = 0;
    Font.BitsPerPixel = 1;
    Font.VariableWidth = false;
  }
  // The header keeps the height in one byte.
  if (FontHeight > 255) throw EGswError("Range check error");
  Font.Height = static_cast<uint8_t>(FontHeight);

  char Text[128];
  std::snprintf(Text, sizeof Text, "Font: Max Width = %d (Char %d), Height = %d", MaxCharWidth, WidestCharIndex,
                FontHeight);
  FStatusText = Text;
}

std::string TFontGenerator::StatusText() const { return FStatusText; }

void TFontGenerator::LoadUnicodeRanges(const TSourceFont& SourceFont) {
  FUnicodeRanges.clear();
  try {
    FRasteriser->SelectFont(SourceFont);
    FUnicodeRanges = FRasteriser->UnicodeRanges();
  } catch (const EGswError&) {
    // A face without ranges counts as covering everything.
    FUnicodeRanges.clear();
  }
  if (FUnicodeRanges.empty()) FUnicodeRanges.push_back({0, 0xFFFF});
  FRangesFont = SourceFont;
  FRangesLoaded = true;
}

bool TFontGenerator::IsCharSupported(uint16_t Code) const {
  for (const TUnicodeRange& R : FUnicodeRanges)
    if (R.First <= Code && Code <= R.Last) return true;
  return false;
}

TPickedRun GenerateAsPicked(TFontGenerator& Generator, TMtkFont& Font, const TGenerationOptions& Options,
                            const TConversionTable& Table, const TProgressCallback& Progress) {
  TPickedRun Run;
  Run.Options = Options;
  if (Options.FontType == TFontType::Color2) {
    Generator.GenerateFont(Font, Color2MeasuringOptions(Options), Table, Progress);
    Run.Options = Color2Options(Options, Generator.MaxCharWidth);
  }
  Generator.GenerateFont(Font, Run.Options, Table, Progress);
  if (FallsBackToColor4(Run.Options, Generator.MaxCharWidth)) {
    Run.FellBackToColor4 = true;
    Run.Color2Width = Run.Options.MinWidth;
    Run.WidestCharIndex = Generator.WidestCharIndex;
    Run.MaxCharWidth = Generator.MaxCharWidth;
    Run.Options.FontType = TFontType::Color4;
    Generator.GenerateFont(Font, Run.Options, Table, Progress);
  }
  return Run;
}

}  // namespace gsw
