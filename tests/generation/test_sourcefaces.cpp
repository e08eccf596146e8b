// Font files as the source, bitmap fonts drawn pixel for pixel, and fallback faces, with
// the faces the project installs: DejaVu, WenQuanYi Micro Hei and Terminus (PCF).

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "coverage.h"
#include "fontgenerator.h"
#include "gswerror.h"
#include "rasteriser.h"

namespace gsw {
namespace {

// Installed font files that the tests open; the tests need them on this path.
const std::string DejavuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string TerminusFile = "/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz";
const std::string WqyFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Chooses the face by family name alone, with no file.
TRasterFont Named(const std::string& Face, int Size = 12) {
  TRasterFont F;
  F.FaceName = Face;
  F.Size = Size;
  return F;
}

// Sets FontFile and FaceIndex; the tests rely on the file and index, not FaceName, choosing the
// face.
TRasterFont FromFile(const std::string& File, int Size, int Index = 0) {
  TRasterFont F;
  F.FaceName = "ignored";
  F.FontFile = File;
  F.FaceIndex = Index;
  F.Size = Size;
  return F;
}

// Char drawn alone into a bitmap of its extent (background 0, shape 1).
TBitmap Drawn(IRasteriser& R, uint16_t Char) {
  // The bitmap matches the extent exactly, so the comparisons include the extent as well as the
  // pixels.
  const TTextExtent E = R.TextExtent(Char);
  TBitmap B(E.Width, E.Height, nullptr, 0);
  R.DrawChar(B, 0, 0, Char, 1);
  return B;
}

// Each bad file must raise EGswError carrying that file name. FontFileFamily must also give the
// exact reason. Cases: a missing path, this source file as a non-font, a directory, a face index
// past the end or negative, and a collection of two faces.
TEST(FontFiles, ErrorsNameTheFile) {
  struct TCase {
    std::string File;
    int Index;
    std::string Reason;
  };
  const TCase Cases[] = {
      {"/nonexistent/font.ttf", 0, "No such file or directory"},
      {GSW_SOURCE_DIR "/tests/generation/test_sourcefaces.cpp", 0, "Not a font file that FreeType can read"},
      {GSW_SOURCE_DIR, 0, "Is a directory, not a font file"},
      {DejavuFile, 1, "Face index 1 is out of range: the file holds 1 face"},
      {DejavuFile, -1, "Face index -1 is out of range: the file holds 1 face"},
      {WqyFile, 2, "Face index 2 is out of range: the file holds 2 faces"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.File);
    try {
      // Reads the family name of the face at this index; here it must throw.
      FontFileFamily(C.File, C.Index);
      ADD_FAILURE() << "no error";
    } catch (const EGswError& E) {
      EXPECT_EQ(E.FileName(), C.File);
      EXPECT_EQ(E.Reason(), C.Reason);
    }
    // The rasteriser refuses the same file with the same error, for the main face and a
    // fallback alike.
    auto R = CreateFreeTypeRasteriser();
    try {
      R->SelectFont(FromFile(C.File, 12, C.Index));
      ADD_FAILURE() << "no error";
    } catch (const EGswError& E) {
      EXPECT_EQ(E.FileName(), C.File);
    }
    TRasterFont WithFallback = Named("DejaVu Sans");
    // A fallback is given as name, file and index; the empty name makes the bad file the one that
    // is opened.
    WithFallback.Fallbacks.push_back({"", C.File, C.Index});
    // Only the error type is checked for a bad fallback.
    EXPECT_THROW(R->SelectFont(WithFallback), EGswError);
  }
}

TEST(FontFiles, FamilyNamesOfFilesAndCollectionFaces) {
  EXPECT_EQ(FontFileFamily(DejavuFile, 0), "DejaVu Sans");
  EXPECT_EQ(FontFileFamily(TerminusFile, 0), "Terminus");
  EXPECT_EQ(FontFileFamily(WqyFile, 0), "WenQuanYi Micro Hei");
  // Index 1 of the collection file is its second face, with its own family name.
  EXPECT_EQ(FontFileFamily(WqyFile, 1), "WenQuanYi Micro Hei Mono");
}

// The same face chosen by name and by file must report the same Unicode ranges and draw every code
// from 0x20 to 0x24F with the same size and pixels.
TEST(FontFiles, AFileDrawsAsTheInstalledFaceItHolds) {
  auto ByName = CreateFreeTypeRasteriser();
  auto ByFile = CreateFreeTypeRasteriser();
  ByName->SelectFont(Named("DejaVu Sans", 12));
  ByFile->SelectFont(FromFile(DejavuFile, 12));
  EXPECT_EQ(ByName->UnicodeRanges(), ByFile->UnicodeRanges());
  for (uint16_t C = 0x20; C < 0x250; ++C) {
    const TBitmap A = Drawn(*ByName, C);
    const TBitmap B = Drawn(*ByFile, C);
    ASSERT_EQ(A.Width(), B.Width()) << C;
    ASSERT_EQ(A.Height(), B.Height()) << C;
    ASSERT_TRUE(A.SamePixels(B)) << C;
  }
}

// FreeType's own bitmap of Terminus' 16-pixel strike, to compare with.
class TTerminusStrike {
 public:
  // Opens the bitmap face straight through FreeType and selects its 16-pixel strike.
  TTerminusStrike() {
    EXPECT_EQ(FT_Init_FreeType(&FLibrary), 0);
    EXPECT_EQ(FT_New_Face(FLibrary, TerminusFile.c_str(), 0, &FFace), 0);
    EXPECT_FALSE(FT_IS_SCALABLE(FFace));
    int Strike = -1;
    // y_ppem is in 26.6 fixed point, so +32 >> 6 rounds to whole pixels. If no strike rounds to
    // 16, Strike stays -1 and the check below fails.
    for (int I = 0; I < FFace->num_fixed_sizes; ++I)
      if ((FFace->available_sizes[I].y_ppem + 32) >> 6 == 16) Strike = I;
    EXPECT_GE(Strike, 0);
    FT_Select_Size(FFace, Strike);
    // The size metrics are in 26.6 units; the descender is negative, so it is negated to give a
    // positive depth.
    Ascent = static_cast<int>(FFace->size->metrics.ascender >> 6);
    Descent = static_cast<int>(-FFace->size->metrics.descender >> 6);
  }
  ~TTerminusStrike() {
    // The face is freed before the library that owns it.
    FT_Done_Face(FFace);
    FT_Done_FreeType(FLibrary);
  }

  // The strike's bitmap of Char placed in a cell (background 0, shape 1) on the baseline.
  TBitmap Cell(uint16_t Char) {
    // FT_LOAD_TARGET_MONO renders one bit per pixel.
    EXPECT_EQ(FT_Load_Char(FFace, Char, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
    const FT_GlyphSlot S = FFace->glyph;
    // The cell width is the advance rounded to whole pixels, which is what the rasteriser's extent
    // must match.
    const int Width = static_cast<int>((S->advance.x + 32) >> 6);
    TBitmap B(Width, Ascent + Descent, nullptr, 0);
    for (unsigned Row = 0; Row < S->bitmap.rows; ++Row)
      for (unsigned Col = 0; Col < S->bitmap.width; ++Col)
        if (S->bitmap.buffer[Row * static_cast<unsigned>(S->bitmap.pitch) + Col / 8] & (0x80 >> (Col % 8))) {
          const int X = S->bitmap_left + static_cast<int>(Col);
          // bitmap_top is the height of the top row above the baseline, so the baseline falls at
          // row Ascent of the cell.
          const int Y = Ascent - S->bitmap_top + static_cast<int>(Row);
          // A pixel outside the cell fails the test and is then skipped, so it is never written
          // out of bounds.
          EXPECT_TRUE(X >= 0 && X < B.Width() && Y >= 0 && Y < B.Height()) << Char;
          if (X >= 0 && X < B.Width() && Y >= 0 && Y < B.Height()) B.ScanLine(Y)[X] = 1;
        }
    return B;
  }

  std::vector<uint16_t> Chars() {
    // Walks the face's character map until the glyph index is 0. Codes above 0xFFFF are dropped
    // because the rasteriser takes 16-bit codes.
    std::vector<uint16_t> Out;
    FT_UInt Index = 0;
    for (FT_ULong C = FT_Get_First_Char(FFace, &Index); Index != 0; C = FT_Get_Next_Char(FFace, C, &Index))
      if (C <= 0xFFFF) Out.push_back(static_cast<uint16_t>(C));
    return Out;
  }

  int Ascent = 0;
  int Descent = 0;

 private:
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
};

// Every mapped character of the strike must come out as FreeType's own bitmap, in a 16-row cell
// with the advance as its width.
TEST(BitmapFonts, EveryGlyphIsTheStrikesBitmapOnOneBaseline) {
  TTerminusStrike Strike;
  ASSERT_EQ(Strike.Ascent + Strike.Descent, 16);
  const std::vector<uint16_t> Chars = Strike.Chars();
  ASSERT_GT(Chars.size(), 190u);
  auto R = CreateFreeTypeRasteriser();
  // 12 points are 16 pixels: the strike of that pixel size. 11 and 13 points (15 and 17
  // pixels) have none; the nearest, the only one, draws them the same.
  for (int Size : {12, 11, 13}) {
    SCOPED_TRACE(Size);
    R->SelectFont(FromFile(TerminusFile, Size));
    for (uint16_t C : Chars) {
      const TBitmap Expected = Strike.Cell(C);
      const TBitmap Got = Drawn(*R, C);
      ASSERT_EQ(Got.Width(), Expected.Width()) << C;
      ASSERT_EQ(Got.Height(), 16) << C;
      ASSERT_TRUE(Got.SamePixels(Expected)) << C;
    }
  }
}

// The Bold and Italic flags must not change any pixel of a fixed strike.
TEST(BitmapFonts, BoldAndItalicLeaveTheStrikeAsItIs) {
  auto Plain = CreateFreeTypeRasteriser();
  auto Styled = CreateFreeTypeRasteriser();
  Plain->SelectFont(FromFile(TerminusFile, 12));
  TRasterFont F = FromFile(TerminusFile, 12);
  F.Bold = F.Italic = true;
  Styled->SelectFont(F);
  for (uint16_t C : {uint16_t{'A'}, uint16_t{'g'}, uint16_t{0xE9}})
    EXPECT_TRUE(Drawn(*Plain, C).SamePixels(Drawn(*Styled, C))) << C;
}

// Main face by name, with one fallback chosen by family name and no file.
TRasterFont DejavuWithWqy(int Size = 12) {
  TRasterFont F = Named("DejaVu Sans", Size);
  F.Fallbacks.push_back({"WenQuanYi Micro Hei", "", 0});
  return F;
}

// At each size, every code the main face has alone (FaceOf not negative) must still come from face
// 0 in the mixed rasteriser and draw the same pixels.
TEST(FallbackFaces, MainFaceGlyphsKeepTheirShapes) {
  auto Alone = CreateFreeTypeRasteriser();
  auto Mixed = CreateFreeTypeRasteriser();
  for (int Size : {9, 12, 20}) {
    Alone->SelectFont(Named("DejaVu Sans", Size));
    Mixed->SelectFont(DejavuWithWqy(Size));
    for (uint16_t C = 0x20; C < 0x600; ++C) {
      if (Alone->FaceOf(C) < 0) continue;
      ASSERT_EQ(Mixed->FaceOf(C), 0) << C;
      const TBitmap A = Drawn(*Alone, C);
      const TBitmap B = Drawn(*Mixed, C);
      ASSERT_EQ(A.Width(), B.Width()) << C;
      ASSERT_EQ(A.Height(), B.Height()) << C;
      ASSERT_TRUE(A.SamePixels(B)) << C;
    }
  }
}

TEST(FallbackFaces, AMissingCharacterIsDrawnByTheFallbackOnTheMainBaselineInsideTheCell) {
  auto Main = CreateFreeTypeRasteriser();
  auto Wqy = CreateFreeTypeRasteriser();
  auto Mixed = CreateFreeTypeRasteriser();
  Main->SelectFont(Named("DejaVu Sans", 12));
  Wqy->SelectFont(Named("WenQuanYi Micro Hei", 12));
  Mixed->SelectFont(DejavuWithWqy(12));
  // Cell heights come from the extent of 'A' in each face.
  const int Cell = Main->TextExtent('A').Height;
  const int WqyCell = Wqy->TextExtent('A').Height;
  // The baselines, found from a flat-bottomed letter both faces draw on the baseline.
  const auto BaselineOf = [](IRasteriser& R) {
    const TBitmap B = Drawn(R, 'H');
    int Last = -1;
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X)
        if (B.ScanLine(Y)[X] == 1) Last = Y;
    return Last;
  };
  // The number of rows the fallback glyph moves down to sit on the main baseline. For example, a
  // main baseline at row 14 and a fallback baseline at row 16 give -2.
  const int Shift = BaselineOf(*Main) - BaselineOf(*Wqy);

  // Ideographs, an ideographic full stop and a full-width parenthesis, none of which the main face
  // has.
  for (uint16_t C : {uint16_t{0x4E2D}, uint16_t{0x6587}, uint16_t{0x3002}, uint16_t{0xFF08}, uint16_t{0x9F8D}}) {
    SCOPED_TRACE(C);
    EXPECT_EQ(Main->FaceOf(C), -1);
    EXPECT_EQ(Mixed->FaceOf(C), 1);
    // The cell height comes from the main face, but the width is the fallback's own advance.
    const TTextExtent E = Mixed->TextExtent(C);
    EXPECT_EQ(E.Height, Cell);
    EXPECT_EQ(E.Width, Wqy->TextExtent(C).Width);
    // Drawn in a larger bitmap: nothing above or below the cell.
    TBitmap Big(E.Width, Cell + 20, nullptr, 0);
    Mixed->DrawChar(Big, 0, 10, C, 1);
    const TBitmap Own = Drawn(*Wqy, C);
    int Set = 0;
    for (int Y = 0; Y < Big.Height(); ++Y)
      for (int X = 0; X < E.Width; ++X) {
        // The expected pixel is the fallback's own pixel shifted by Shift and kept only on the
        // cell rows from 10 to 10 + Cell - 1.
        const int OwnY = Y - 10 - Shift;
        const bool Inside = Y >= 10 && Y < 10 + Cell;
        const bool Expected = Inside && OwnY >= 0 && OwnY < WqyCell && Own.ScanLine(OwnY)[X] == 1;
        ASSERT_EQ(Big.ScanLine(Y)[X] == 1, Expected) << X << "," << Y;
        Set += Expected;
      }
    // Checks that enough pixels were set, so the comparison cannot pass on an empty glyph.
    EXPECT_GT(Set, 10);
  }
  // No face has it: the main face draws it, and it counts as missing.
  EXPECT_EQ(Mixed->FaceOf(0x0378), -1);
}

// Generating with 1 job and with 3 jobs must give the same pixels. The fallback must fill every
// ideograph slot, and coverage and the generator must agree on the missing count.
TEST(FallbackFaces, RangesAreTheUnionAndWorkersDrawTheSame) {
  TConversionTable Table;
  // Latin and CJK mixed, and a code no face has.
  for (int I = 0; I < 0x100; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  for (int I = 0x100; I < 0x900; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(0x4E00 + I);
  // Index 0x41 is remapped to a code that no face has.
  Table.CharToUnicode[0x41] = 0x0378;
  // LastCharIndex is inclusive, so the table holds 0x900 codes.
  Table.LastCharIndex = 0x8FF;
  TGenerationOptions O;
  O.Font = DejavuWithWqy(12);

  TMtkFont Fonts[2];
  for (int I = 0; I < 2; ++I) {
    TFontGenerator G;
    G.SetJobs(I == 0 ? 1 : 3);
    G.GenerateFont(Fonts[I], O, Table);
    EXPECT_TRUE(G.IsCharSupported('A'));
    EXPECT_TRUE(G.IsCharSupported(0x4E2D));
    EXPECT_FALSE(G.IsCharSupported(0x0378));
    EXPECT_EQ(G.FontHeight, 19);  // DejaVu's cell: the fallback's glyphs are clipped to it
    // What the coverage calls missing, U+0378 among them.
    auto R = CreateFreeTypeRasteriser();
    const TCoverage Coverage = MeasureCoverage(*R, O.Font, Table);
    EXPECT_EQ(G.MissingChars, static_cast<int>(Coverage.Missing.size()));
    // Coverage.Missing holds table indices, not codes, so the remapped entry appears as 0x41.
    EXPECT_NE(std::find(Coverage.Missing.begin(), Coverage.Missing.end(), 0x41), Coverage.Missing.end());
  }
  ASSERT_EQ(Fonts[0].Count(), 0x900);
  for (int I = 0; I < 0x900; ++I) ASSERT_TRUE(Fonts[0].GetGlyph(I)->SamePixels(*Fonts[1].GetGlyph(I))) << I;
  for (int I = 0x100; I < 0x900; ++I) ASSERT_GT(Fonts[0].GetGlyph(I)->Width(), 0) << I;
  EXPECT_EQ(Fonts[0].GetGlyph(0x41)->Width(), 0);  // missing everywhere: blanked

  // The Latin glyphs are those of DejaVu alone (the controls below 0x20 DejaVu lacks).
  TGenerationOptions Alone = O;
  Alone.Font.Fallbacks.clear();
  TFontGenerator G;
  TMtkFont Latin;
  G.GenerateFont(Latin, Alone, Table);
  auto R = CreateFreeTypeRasteriser();
  // Without the fallback, the missing count still matches coverage: all 0x800 ideograph slots plus
  // index 0x41, at least.
  EXPECT_EQ(G.MissingChars, static_cast<int>(MeasureCoverage(*R, Alone.Font, Table).Missing.size()));
  EXPECT_GE(G.MissingChars, 0x800 + 1);
  for (int I = 0x20; I < 0x100; ++I) ASSERT_TRUE(Fonts[0].GetGlyph(I)->SamePixels(*Latin.GetGlyph(I))) << I;
  // Without the fallback every ideograph slot is blanked to zero width.
  for (int I = 0x100; I < 0x900; ++I) ASSERT_EQ(Latin.GetGlyph(I)->Width(), 0) << I;
}

// The first face that has a code takes it. 'A' and 0xE9 go to the main face, so the bitmap
// fallback counts 0 even for codes it has. The two ideographs go to the last face. Indices 2
// (0x0378) and 5 (0xD800) are missing.
TEST(Coverage, CountsPerFaceAndWhatNoFaceHas) {
  TConversionTable Table;
  const uint16_t Chars[] = {'A', 0x4E2D, 0x0378, 0xE9, 0x6587, 0xD800};
  for (size_t I = 0; I < std::size(Chars); ++I) Table.CharToUnicode[I] = Chars[I];
  Table.LastCharIndex = static_cast<int>(std::size(Chars)) - 1;
  auto R = CreateFreeTypeRasteriser();
  TRasterFont F = Named("DejaVu Sans");
  F.Fallbacks.push_back({"", TerminusFile, 0});
  F.Fallbacks.push_back({"", WqyFile, 0});
  const TCoverage C = MeasureCoverage(*R, F, Table);
  EXPECT_EQ(C.Codes, 6);
  EXPECT_EQ(C.Missing, (std::vector<int>{2, 5}));
  EXPECT_EQ(C.FaceCounts, (std::vector<int>{2, 0, 2}));
  // A face is named by its family name when one is given, and otherwise by its file path.
  EXPECT_EQ(CoverageFaceNames(F), (std::vector<std::string>{"DejaVu Sans", TerminusFile, WqyFile}));
  // No codes at all.
  Table.LastCharIndex = -1;
  const TCoverage None = MeasureCoverage(*R, F, Table);
  EXPECT_EQ(None.Codes, 0);
  EXPECT_TRUE(None.Missing.empty());
}

}  // namespace
}  // namespace gsw
