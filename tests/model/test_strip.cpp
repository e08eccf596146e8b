/*
 * Tests the glyph-strip form, which writes a font as one 8-bit BMP with its glyphs side by side,
 * each followed by a separator column. StripForm and TMtkFont::LoadFromBitmap read such a BMP back
 * into a font. A column whose middle-row value (row Height/2) is 4 or more ends a glyph, the last
 * column always ends the last glyph, and the top rows of each separator hold that glyph's pad
 * value. The palette and the glyphs decide between the 2-colour and the 4-colour font type. Other
 * cases cover RLE8 files from another program, round trips through Mediatek files and the limits
 * on depth, height (255) and glyph count (65535), including which errors empty the font and which
 * leave it as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string_view>

#include "bmpcodec.h"
#include "bmptestutil.h"
#include "fileforms.h"
#include "fonttestutil.h"
#include "savefile.h"
#include "strip.h"

using namespace gsw;
using namespace gsw::test;

namespace {

// GSW_FIXTURES is given at build time as the root of the fixtures.
const std::string FixtureDir = std::string(GSW_FIXTURES) + "/bmp/";

// The state that an import refused after decoding must leave: no glyphs and every type field zero.
void ExpectEmptyFont(const TMtkFont& Font) {
  EXPECT_EQ(Font.Count(), 0);
  EXPECT_EQ(Font.Compression, 0);
  EXPECT_EQ(Font.Height, 0);
  EXPECT_EQ(Font.BitsPerPixel, 0);
  EXPECT_FALSE(Font.VariableWidth);
}

// The type given to any strip that does not qualify as 2-colour: compression 1, 2 bits per pixel,
// variable width and the 4-colour palette on every glyph.
void ExpectImportedType(const TMtkFont& Font, int Height) {
  EXPECT_EQ(Font.Compression, 1);
  EXPECT_EQ(Font.BitsPerPixel, 2);
  EXPECT_TRUE(Font.VariableWidth);
  EXPECT_EQ(Font.Height, Height);
  for (int I = 0; I < Font.Count(); ++I) EXPECT_EQ(Font.GetGlyph(I)->Palette(), TMtkFont::CreatePalette4());
}

// The 2-colour type: compression 0, 1 bit per pixel, fixed width, and the 2-colour palette and pad
// 0 on every glyph.
void ExpectTwoColourType(const TMtkFont& Font, int Height) {
  EXPECT_EQ(Font.Compression, 0);
  EXPECT_EQ(Font.BitsPerPixel, 1);
  EXPECT_FALSE(Font.VariableWidth);
  EXPECT_EQ(Font.Height, Height);
  for (int I = 0; I < Font.Count(); ++I) {
    EXPECT_EQ(Font.GetGlyph(I)->Palette(), TMtkFont::CreatePalette2());
    EXPECT_EQ(Font.GetPadValue(I), 0);
  }
}

// A strip of Height rows from the middle row's values; every other row is 0.
TBitmap StripFromMiddleRow(const std::vector<uint8_t>& Middle, int Height) {
  TBitmap Strip(static_cast<int>(Middle.size()), Height);
  for (size_t X = 0; X < Middle.size(); ++X) Strip.SetPixel(static_cast<int>(X), Height / 2, Middle[X]);
  return Strip;
}

}  // namespace

TEST(Strip, ThreeZeroFiveExportsAndImportsBack) {
  TTempDir Dir("gsw_strip");
  TMtkFont Font;
  // Widths 3, 0 and 5 with pads 1, 1 and 2 give a strip 3+1+0+1+5+1 = 11 wide, with separators at
  // columns 3, 4 and 10.
  MakeFont(Font, 4, 8, {3, 0, 5}, {1, 1, 2});
  StripForm().WriteFile(Font, Dir.File("s.bmp"));

  const TBmpImage Image = LoadBmpFile(Dir.File("s.bmp"));
  ASSERT_EQ(Image.BitsPerPixel, 8);
  const TBitmap& S = Image.Bitmap;
  ASSERT_EQ(S.Width(), 11);
  ASSERT_EQ(S.Height(), 8);
  EXPECT_EQ(*S.Palette(), *TMtkFont::CreatePalette4());
  const int Separators[3] = {3, 4, 10};
  const uint8_t Pads[3] = {1, 1, 2};
  for (int I = 0; I < 3; ++I)
    for (int Row = 0; Row < 8; ++Row)
      EXPECT_EQ(S.Pixel(Separators[I], Row), Row <= 2 ? Pads[I] : 255) << "separator " << I << " row " << Row;
  for (int Row = 0; Row < 8; ++Row) {
    for (int X = 0; X < 3; ++X) EXPECT_EQ(S.Pixel(X, Row), Font.GetGlyph(0)->Pixel(X, Row));
    // Glyph 2 starts at column 5, after glyph 0, its separator at column 3 and the empty glyph's
    // separator at column 4.
    for (int X = 0; X < 5; ++X) EXPECT_EQ(S.Pixel(5 + X, Row), Font.GetGlyph(2)->Pixel(X, Row));
  }

  TMtkFont Back;
  StripForm().ReadFile(Back, Dir.File("s.bmp"));
  ExpectImportedType(Back, 8);
  EXPECT_EQ(WidthsOf(Back), (std::vector<int>{3, 0, 5}));
  EXPECT_EQ(PadsOf(Back), (std::vector<int>{1, 1, 2}));
  ExpectSameGlyphs(Font, Back);
}

TEST(Strip, MiddleRowAndPadRowsFollowTheHeight) {
  struct TCase {
    int Height, Middle, LastPadRow;
  };
  // In each case Middle is Height/2 and LastPadRow is Height/4; e.g. 15 gives 7 and 3, and 2 gives
  // 1 and 0.
  for (TCase C : {TCase{15, 7, 3}, TCase{16, 8, 4}, TCase{2, 1, 0}}) {
    SCOPED_TRACE(C.Height);
    TTempDir Dir("gsw_strip");
    TMtkFont Font;
    MakeFont(Font, 4, C.Height, {2}, {3});
    StripForm().WriteFile(Font, Dir.File("s.bmp"));
    const TBitmap S = LoadBmpFile(Dir.File("s.bmp")).Bitmap;
    for (int Row = 0; Row < C.Height; ++Row) EXPECT_EQ(S.Pixel(2, Row), Row <= C.LastPadRow ? 3 : 255) << Row;

    // A separator value only in the middle row splits; the rows next to it do not.
    TBitmap Split(5, C.Height);
    // Columns 0 and 1 form a glyph, and the 4 at column 2 ends it. The last column always closes
    // the last glyph, so column 3 alone gives width 1.
    Split.SetPixel(2, C.Middle, 4);
    TMtkFont Back;
    Back.LoadFromBitmap(Split);
    EXPECT_EQ(WidthsOf(Back), (std::vector<int>{2, 1}));
    TBitmap NoSplit(5, C.Height);
    // 255 just above and below the middle row does not split, so the 5 columns give one glyph of
    // width 4.
    if (C.Middle > 0) NoSplit.SetPixel(2, C.Middle - 1, 255);
    if (C.Middle + 1 < C.Height) NoSplit.SetPixel(2, C.Middle + 1, 255);
    Back.LoadFromBitmap(NoSplit);
    EXPECT_EQ(WidthsOf(Back), (std::vector<int>{4}));
  }
}

TEST(Strip, SplittingByTheMiddleRow) {
  struct TCase {
    const char* What;
    std::vector<uint8_t> Middle;
    std::vector<int> Widths;
  };
  // The last column ends the last glyph whether or not it is a separator. {0,1,9,2,3,1} gives 2
  // (columns 0 to 1, ended by the 9) and 2 (columns 3 to 4, ended by the last column).
  // {4,0,255,200,1} gives 0, 1, 0, 0.
  const std::vector<TCase> Cases = {
      {"missing last separator", {0, 1, 9, 2, 3, 1}, {2, 2}},
      {"no separator at all", {0, 1, 2, 3, 0, 1}, {5}},
      {"separator first and doubled", {4, 0, 255, 200, 1}, {0, 1, 0, 0}},
      {"single column", {0}, {0}},
      {"only separators", {255, 255}, {0, 0}},
  };
  for (const TCase& C : Cases) {
    TBitmap Strip = StripFromMiddleRow(C.Middle, 5);
    // Row 0 carries the pad values: make the last column's distinct.
    Strip.SetPixel(Strip.Width() - 1, 0, 3);
    TMtkFont Font;
    Font.LoadFromBitmap(Strip);
    ExpectImportedType(Font, 5);
    EXPECT_EQ(WidthsOf(Font), C.Widths) << C.What;
    // The last glyph's pad comes from row 0 of the last column, even when that column is not a
    // separator.
    EXPECT_EQ(Font.GetPadValue(Font.Count() - 1), 3) << C.What;
  }
}

TEST(Strip, HeightOneImportsAsOneGlyph) {
  TTempDir Dir("gsw_strip");
  TMtkFont Font;
  // Height 1 puts the middle row at row 0, which is also the pad row. Pads 1 and 2 are below 4, so
  // only the last column ends a glyph: 2+1+3+1 = 7 columns give one glyph 6 wide, with the last
  // pad, 2.
  MakeFont(Font, 4, 1, {2, 3}, {1, 2});
  StripForm().WriteFile(Font, Dir.File("s.bmp"));
  TMtkFont Back;
  StripForm().ReadFile(Back, Dir.File("s.bmp"));
  // The pad values (below 4) sit in the middle row, so no separator is seen.
  EXPECT_EQ(WidthsOf(Back), (std::vector<int>{6}));
  EXPECT_EQ(Back.GetPadValue(0), 2);
}

TEST(Strip, ValuesOutsideTheMiddleRowAreCopied) {
  // In 4 rows the middle is row 2. The 200 and 255 elsewhere are glyph pixels, not separators, and
  // the last column (255) ends the one glyph of width 2.
  TBitmap Strip = StripFromMiddleRow({0, 1, 255}, 4);
  Strip.SetPixel(1, 0, 200);
  Strip.SetPixel(0, 3, 255);
  TMtkFont Font;
  Font.LoadFromBitmap(Strip);
  ASSERT_EQ(WidthsOf(Font), (std::vector<int>{2}));
  EXPECT_EQ(Font.GetGlyph(0)->Pixel(1, 0), 200);
  EXPECT_EQ(Font.GetGlyph(0)->Pixel(0, 3), 255);
}

TEST(Strip, TwoColourFontKeepsItsIndexesAndItsType) {
  TTempDir Dir("gsw_strip");
  TMtkFont Font;
  MakeFont(Font, 2, 6, {4, 4, 4});
  StripForm().WriteFile(Font, Dir.File("s.bmp"));
  EXPECT_EQ(*LoadBmpFile(Dir.File("s.bmp")).Bitmap.Palette(), *TMtkFont::CreatePalette2());
  TMtkFont Back;
  StripForm().ReadFile(Back, Dir.File("s.bmp"));
  ExpectTwoColourType(Back, 6);
  ExpectSameGlyphs(Font, Back);
}

// The 2-colour palette makes a 2-colour font when the glyphs fit that type as they are;
// any other strip gives the 4-colour type.
TEST(Strip, ThePaletteGivesTheType) {
  struct TCase {
    const char* What;
    std::vector<uint8_t> Middle;  // row 1 of 3; the other rows are 0
    bool TwoColourPalette;
    bool TwoColour;
  };
  // Only the first case qualifies: it has the 2-colour palette, glyphs all the same width (2 and
  // 2), indexes 0 and 1 only and no glyph 0 wide.
  const TCase Cases[] = {
      {"2-colour palette, one width", {0, 1, 255, 1, 1, 255}, true, true},
      {"2-colour palette, widths differ", {0, 1, 255, 1, 255}, true, false},
      {"2-colour palette, index 2", {0, 2, 255, 1, 1, 255}, true, false},
      {"2-colour palette, glyphs 0 wide", {255, 255}, true, false},
      {"4-colour palette", {0, 1, 255, 1, 1, 255}, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TBitmap Strip = StripFromMiddleRow(C.Middle, 3);
    Strip.SetPalette(C.TwoColourPalette ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4());
    TMtkFont Font;
    Font.LoadFromBitmap(Strip);
    if (C.TwoColour)
      ExpectTwoColourType(Font, 3);
    else
      ExpectImportedType(Font, 3);
  }
}

// The strip reader says what a BMP of another depth is, and leaves the font empty.
TEST(Strip, OtherDepthsAreNamedAndLeaveTheFontEmpty) {
  for (const auto& [Name, Depth] : {std::pair{"im-24bit.bmp", 24}, std::pair{"im-4bit.bmp", 4}}) {
    TMtkFont Font;
    MakeFont(Font, 4, 5, {3});
    try {
      // These decode as BMPs and are refused afterwards. The font, which held one glyph, is left
      // empty.
      StripForm().ReadFile(Font, FixtureDir + Name);
      ADD_FAILURE() << Name << ": no error";
    } catch (const EGswError& E) {
      EXPECT_EQ(E.FileName(), FixtureDir + Name);
      EXPECT_EQ(E.Reason(), "it is a " + std::to_string(Depth) + "-bit BMP, not an 8-bit glyph strip");
    }
    ExpectEmptyFont(Font);
  }
}

TEST(Strip, EightBitFilesOfAnotherProgramImport) {
  // The fixture's middle row mixes indexes below 4 and above: the split follows them.
  TMtkFont Font;
  StripForm().ReadFile(Font, FixtureDir + "im-bmp3-rle8.bmp");
  ExpectImportedType(Font, 6);
  const TBitmap Image = LoadBmpFile(FixtureDir + "im-bmp3-rle8.bmp").Bitmap;
  int Separators = 0;
  for (int X = 0; X < Image.Width(); ++X) Separators += Image.Pixel(X, 3) >= 4;
  const bool LastIsSeparator = Image.Pixel(Image.Width() - 1, 3) >= 4;
  EXPECT_EQ(Font.Count(), Separators + (LastIsSeparator ? 0 : 1));
}

TEST(Strip, UnreadableFilesLeaveTheFontAlone) {
  TTempDir Dir("gsw_strip");
  const std::string Bad = Dir.File("bad.bmp");
  {
    const std::string Text = "BM this is no bitmap";
    SaveFileAtomically(Bad, [&](std::ostream& Out) { Out << Text; });
  }
  // A file that does not decode, or does not exist, fails before the font is touched. Its two
  // glyphs, height and depth stay, unlike the refusals after decoding, which empty the font.
  for (const std::string& File : {Bad, Dir.File("missing.bmp")}) {
    TMtkFont Font;
    MakeFont(Font, 4, 5, {3, 2}, {1, 2});
    try {
      StripForm().ReadFile(Font, File);
      FAIL() << File;
    } catch (const EGswError& E) {
      EXPECT_NE(std::string(E.what()).find(File), std::string::npos) << E.what();
    }
    EXPECT_EQ(Font.Count(), 2);
    EXPECT_EQ(Font.Height, 5);
    EXPECT_EQ(Font.BitsPerPixel, 2);
  }
}

TEST(Strip, HeightsAbove255AreRefusedAndLeaveTheFontEmpty) {
  TMtkFont Font;
  MakeFont(Font, 4, 5, {3});
  // 256 rows are refused and empty the font; 255 is the largest height accepted.
  EXPECT_THROW(Font.LoadFromBitmap(TBitmap(3, 256)), EGswError);
  ExpectEmptyFont(Font);

  Font.LoadFromBitmap(TBitmap(3, 255));
  EXPECT_EQ(Font.Height, 255);

  TBmpSpec S;
  S.Width = 2;
  S.Height = 300;
  S.Colours = {0};
  // At 8 bits per pixel each 2-pixel row is padded to 4 bytes, as BMP rows are, hence 4 * 300.
  S.PixelData.assign(4 * 300, 0);
  const std::vector<uint8_t> Bytes = MakeBmp(S);
  MakeFont(Font, 4, 5, {3});
  try {
    StripForm().ReadBytes(Font, std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()),
                          "tall.bmp");
    FAIL();
  } catch (const EGswError& E) {
    EXPECT_NE(std::string(E.what()).find("\"tall.bmp\""), std::string::npos) << E.what();
    // The message names the given name in quotes and the height, 300.
    EXPECT_NE(std::string(E.what()).find("300"), std::string::npos) << E.what();
  }
  ExpectEmptyFont(Font);
}

TEST(Strip, EmptyFontWritesNoFile) {
  TTempDir Dir("gsw_strip");
  TMtkFont Font;
  EXPECT_THROW(StripForm().WriteFile(Font, Dir.File("s.bmp")), EGswError);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("s.bmp")));
  // Written to a stream it writes nothing either.
  std::ostringstream Out;
  // Written to a stream named "-", the empty font throws before a single byte goes out.
  EXPECT_THROW(StripForm().Write(Font, Out, "-"), EGswError);
  EXPECT_TRUE(Out.str().empty());
}

// Mediatek file -> strip -> Mediatek file, over both font types.
TEST(Strip, RoundTripThroughMediatekFiles) {
  for (int Colours : {4, 2}) {
    SCOPED_TRACE(Colours);
    TTempDir Dir("gsw_strip");
    TMtkFont Source;
    if (Colours == 4)
      MakeFont(Source, 4, 9, {3, 4, 0, 7, 1}, {2, 1, 1, 3, 0});
    else
      MakeFont(Source, 2, 9, {8, 8, 8});
    MediatekForm().WriteFile(Source, Dir.File("a.mtf"), {CreatorTag, {}});

    TMtkFont Read;
    MediatekForm().ReadFile(Read, Dir.File("a.mtf"));
    StripForm().WriteFile(Read, Dir.File("a.bmp"));
    TMtkFont Strip;
    StripForm().ReadFile(Strip, Dir.File("a.bmp"));
    if (Colours == 4)
      ExpectImportedType(Strip, 9);
    else
      ExpectTwoColourType(Strip, 9);
    EXPECT_EQ(PadsOf(Strip), PadsOf(Read));
    MediatekForm().WriteFile(Strip, Dir.File("b.mtf"), {CreatorTag, {}});

    TMtkFont Back;
    MediatekForm().ReadFile(Back, Dir.File("b.mtf"));
    EXPECT_EQ(WidthsOf(Back), WidthsOf(Source));
    ExpectSameGlyphs(Source, Back);
    // Either type comes back as the very same file.
    EXPECT_EQ(ReadWholeFile(Dir.File("a.mtf"), MtkFileLimit), ReadWholeFile(Dir.File("b.mtf"), MtkFileLimit));
  }
}

// A strip the program wrote, and the same strip re-encoded as RLE8 by ImageMagick (see
// tests/fixtures/bmp/make-fixtures.sh): both import as the same font.
TEST(Strip, StripReencodedByAnotherProgram) {
  TMtkFont Ours;
  StripForm().ReadFile(Ours, FixtureDir + "strip-3-0-5.bmp");
  TMtkFont Theirs;
  StripForm().ReadFile(Theirs, FixtureDir + "im-strip-rle8.bmp");
  for (const TMtkFont* Font : {&Ours, &Theirs}) {
    ExpectImportedType(*Font, 4);
    EXPECT_EQ(WidthsOf(*Font), (std::vector<int>{3, 0, 5}));
    EXPECT_EQ(PadsOf(*Font), (std::vector<int>{1, 1, 1}));
  }
  ASSERT_EQ(Ours.Count(), 3);
  // Glyph 0's first row is checked against fixed values, so the match below cannot come from two
  // equally wrong reads.
  const uint8_t Row0[3] = {1, 3, 1};
  for (int X = 0; X < 3; ++X) EXPECT_EQ(Ours.GetGlyph(0)->Pixel(X, 0), Row0[X]);
  ExpectSameGlyphs(Ours, Theirs);
}

// A strip, RLE8 or not, holds at most the 65535 glyphs of a font: one more is refused
// with a message, and a font of more glyphs is not written as a strip.
TEST(Strip, AFontHoldsAtMost65535Glyphs) {
  for (const int Count : {65535, 65536}) {
    SCOPED_TRACE(Count);
    // Glyphs 1 pixel wide, each followed by its separator, in one row of RLE8 runs.
    TBmpSpec S;
    // Each glyph is 1 pixel plus its separator. The RLE8 pairs {1,1} and {1,255} give one pixel of
    // index 1 and one of 255, and {0,1} ends the bitmap.
    S.Width = 2 * Count;
    S.Height = 1;
    S.Compression = 1;
    S.Colours = {0, 0x808080};
    for (int I = 0; I < Count; ++I) S.PixelData.insert(S.PixelData.end(), {1, 1, 1, 255});
    S.PixelData.insert(S.PixelData.end(), {0, 1});
    const std::vector<uint8_t> Bytes = MakeBmp(S);
    TMtkFont Font;
    MakeFont(Font, 4, 5, {3});
    try {
      StripForm().ReadBytes(Font, std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()),
                            "many.bmp");
      EXPECT_EQ(Count, 65535);
      EXPECT_EQ(Font.Count(), 65535);
    } catch (const EGswError& E) {
      EXPECT_EQ(Count, 65536);
      // 65536 glyphs are refused with this exact message and leave the font empty; 65535 load.
      EXPECT_EQ(std::string(E.what()),
                "Cannot import \"many.bmp\": the strip holds 65536 glyphs; a font holds at most 65535");
      ExpectEmptyFont(Font);
    }
  }

  TTempDir Dir("gsw_strip");
  TMtkFont Font;
  // 65536 glyphs, each 0 wide, at height 1: writing is refused before any file is created.
  MakeFont(Font, 4, 1, std::vector<int>(65536, 0));
  try {
    StripForm().WriteFile(Font, Dir.File("many.bmp"));
    ADD_FAILURE() << "no error";
  } catch (const EGswError& E) {
    EXPECT_NE(std::string(E.what()).find("at most 65535 glyphs"), std::string::npos) << E.what();
  }
  EXPECT_FALSE(std::filesystem::exists(Dir.File("many.bmp")));
}

// Whatever strip the writer writes fits the largest BMP file the reader takes.
TEST(Strip, TheLargestStripFitsTheReadLimit) {
  // 65535 glyphs 255 wide, each with its separator, 255 rows.
  const int64_t Width = 65535 * 256;
  // An empty string from BmpWriteProblem means the writer accepts this size.
  EXPECT_EQ(BmpWriteProblem(Width, 255), "");
  // 65535 × 256 = 16776960 columns, already a multiple of 4, so the stride is the same. 255 rows
  // take 4278124800 bytes; adding 14 for the file header, 40 for the info header and 1024 for 256
  // palette entries of 4 bytes gives 4278125878.
  const uint64_t Stride = (static_cast<uint64_t>(Width) + 3) & ~uint64_t{3};
  EXPECT_LE(14 + 40 + 1024 + Stride * 255, BmpFileLimit.MaxBytes);
}
