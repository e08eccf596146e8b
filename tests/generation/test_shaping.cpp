/*
 * Tests the glyph shaping steps: growing an outline around text pixels, cutting and padding
 * columns, counting trailing background columns, and the width and height rules of RenderGlyph
 * driven through a fake rasteriser. Pictures compare bitmaps as strings of palette indices, with
 * rows joined by '|'. In these tests index 3 is text, 2 is outline, 1 is the background and 0 is
 * the second background. Outline results are checked against a brute-force distance rule. Each
 * RenderGlyph case builds a fresh context from the fixture's options, so options set before a
 * Render call take effect in that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "fakerasteriser.h"
#include "fontgenerator.h"
#include "gswerror.h"
#include "shaping.h"

namespace gsw::test {
namespace {

// Every pixel is set to Back and no palette is passed.
TBitmap Blank(int W, int H, uint8_t Back) { return TBitmap(W, H, nullptr, Back); }

// The outline as defined: distance max(|dx|, |dy|) from the nearest text pixel in 1..Width.
TBitmap OutlineByDefinition(const TBitmap& In, uint8_t Outline, uint8_t Text, int Width) {
  // Starts from a copy so that text pixels, and pixels out of reach, keep their old values,
  // including index 0 and old outline pixels.
  TBitmap Out = In;
  for (int Y = 0; Y < In.Height(); ++Y)
    for (int X = 0; X < In.Width(); ++X) {
      // Text pixels never change, so the distance is measured only for the others.
      if (In.Pixel(X, Y) == Text) continue;
      // Larger than any distance, so a bitmap without text changes nothing.
      int Best = 1 << 30;
      for (int YY = 0; YY < In.Height(); ++YY)
        for (int XX = 0; XX < In.Width(); ++XX)
          if (In.Pixel(XX, YY) == Text) Best = std::min(Best, std::max(std::abs(XX - X), std::abs(YY - Y)));
      // Every non-text pixel has Best of at least 1, so Width 0 marks nothing and an overlarge
      // Width marks every non-text pixel when any text exists.
      if (Best >= 1 && Best <= Width) Out.SetPixel(X, Y, Outline);
    }
  return Out;
}

// A lone text pixel at the centre: the ring number is the Chebyshev distance. With width 2, (7,4)
// has D = max(2,1) = 2 and becomes 2, while (8,5) has D = 3 and stays 1.
TEST(OutlineGlyph, SinglePixelGrowsASquarePerRing) {
  for (int Width : {1, 2}) {
    TBitmap B = Blank(11, 11, 1);
    B.SetPixel(5, 5, 3);
    OutlineGlyph(B, 2, 3, Width);
    for (int Y = 0; Y < 11; ++Y)
      for (int X = 0; X < 11; ++X) {
        const int D = std::max(std::abs(X - 5), std::abs(Y - 5));
        const int Want = D == 0 ? 3 : (D <= Width ? 2 : 1);
        EXPECT_EQ(B.Pixel(X, Y), Want) << "width " << Width << " at " << X << "," << Y;
      }
  }
}

TEST(OutlineGlyph, MatchesTheDistanceRuleOnMixedShapes) {
  // Text at the edges, a second background (0) that is overwritten, an old outline pixel.
  const std::vector<std::string> Rows = {
      "3111111110", "1111111111", "1113311111", "1113000111", "1111112111",
      "1111111113", "1111111111", "0000000000", "1311111111",
  };
  TBitmap In(10, static_cast<int>(Rows.size()));
  for (int Y = 0; Y < In.Height(); ++Y)
    for (int X = 0; X < In.Width(); ++X) In.SetPixel(X, Y, static_cast<uint8_t>(Rows[Y][X] - '0'));
  // Width 0 must leave the picture unchanged, and 20 is wider than the bitmap, so every non-text
  // pixel is within reach.
  for (int Width : {0, 1, 2, 3, 20}) {
    TBitmap B = In;
    OutlineGlyph(B, 2, 3, Width);
    EXPECT_EQ(Picture(B), Picture(OutlineByDefinition(In, 2, 3, Width))) << "width " << Width;
  }
}

// 150 columns cross the 64 and 128 column boundaries, so runs of text meet those boundaries.
TEST(OutlineGlyph, MatchesTheDistanceRuleAcrossWideRows) {
  // Text next to the 64-column boundaries of wide rows, with second-background pixels.
  TBitmap In(150, 7, nullptr, 1);
  // A fixed-seed linear congruential generator makes the pattern the same on every run: about 1
  // pixel in 40 is text, 1 in 40 is index 0 and the rest are 1.
  unsigned Seed = 12345;
  for (uint8_t& P : In.Pixels()) {
    Seed = Seed * 1103515245u + 12345u;
    const unsigned R = (Seed >> 16) % 40;
    P = R == 0 ? 3 : (R == 1 ? 0 : 1);
  }
  // Text on both sides of each 64-column boundary and at both edges of row 3.
  for (int X : {0, 63, 64, 127, 128, 149}) In.SetPixel(X, 3, 3);
  for (int Width : {1, 2, 3}) {
    TBitmap B = In;
    OutlineGlyph(B, 2, 3, Width);
    EXPECT_EQ(Picture(B), Picture(OutlineByDefinition(In, 2, 3, Width))) << "width " << Width;
  }
}

// Pixel 1 already holds 2, so ring 1 changes nothing and ring 2 has no seed. Column 2 therefore
// stays 1 even though it is 2 from the text.
TEST(OutlineGlyph, OldOutlinePixelsDoNotGrowARing) {
  // Only pixels changed by a ring seed the next one.
  TBitmap B(4, 1, nullptr, 1);
  B.SetPixel(0, 0, 3);
  B.SetPixel(1, 0, 2);
  OutlineGlyph(B, 2, 3, 2);
  EXPECT_EQ(Picture(B), "3211");
}

// Only the three in-bounds neighbours of the corner pixel, (1,0), (0,1) and (1,1), become outline.
TEST(OutlineGlyph, EdgePixelGetsOutlineInsideOnly) {
  TBitmap B = Blank(3, 3, 1);
  B.SetPixel(0, 0, 3);
  OutlineGlyph(B, 2, 3, 1);
  EXPECT_EQ(Picture(B), "321|221|111");
}

// One row of pixels is repeated on two rows, so each cut is checked on more than one line.
struct TCutCase {
  const char* Name;
  const char* Row;  // one row; pixels '0'..'3'
  // The narrowest width the cut may leave.
  int MinW;
  // The palette index counted as background; any other index is content.
  uint8_t Back;
  // The expected row after the cut; its length is the expected width.
  const char* Want;
};

// Content is the span from the first to the last non-Back column. Leftover width is split with the
// odd column on the right. Example "centred 10 to 8": 5 content columns in 8 leave 3, so 1 goes
// left and 2 go right, giving "13333311". Example "widened": 1 column in 6 gives 2 left and 3
// right.
TEST(CutColumns, Cases) {
  const TCutCase Cases[] = {
      {"centred 10 to 8", "1133333111", 8, 1, "13333311"},
      {"content wider than min", "1133333111", 2, 1, "33333"},
      {"same width untouched", "1133331111", 10, 1, "1133331111"},
      {"all background", "11111", 3, 1, "111"},
      {"all background to 0", "11111", 0, 1, ""},
      {"widened", "131", 6, 1, "113111"},
      {"other back index", "0030110000", 0, 0, "3011"},
  };
  for (const auto& C : Cases) {
    const int W = static_cast<int>(std::string(C.Row).size());
    TBitmap B(W, 2);
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < W; ++X) B.SetPixel(X, Y, static_cast<uint8_t>(C.Row[X] - '0'));
    // CutColumns resizes B in place and returns the new width.
    const int NewWidth = CutColumns(B, C.MinW, C.Back);
    const std::string Want = C.Want;
    EXPECT_EQ(NewWidth, static_cast<int>(Want.size())) << C.Name;
    // A zero-width bitmap of two rows shows as two empty rows joined by '|'.
    EXPECT_EQ(Picture(B), Want.empty() ? std::string("|") : Want + "|" + Want) << C.Name;
  }
}

// With no rows, every column counts as background, so the cut leaves MinW columns and all of them
// are trailing background.
TEST(CutColumns, WithoutRowsEveryColumnIsBackground) {
  TBitmap B(7, 0);
  EXPECT_EQ(CutColumns(B, 4, 1), 4);
  EXPECT_EQ(B.Width(), 4);
  EXPECT_EQ(RightBackColumns(B, 1), 4);
}

// Counts trailing columns in which every pixel equals the given index. Content at column 4 of 8
// leaves columns 5 to 7, giving 3. An index 0 at column 6 leaves only column 7.
TEST(RightBackColumns, Cases) {
  TBitmap B = Blank(8, 3, 1);
  EXPECT_EQ(RightBackColumns(B, 1), 8);
  B.SetPixel(4, 2, 3);
  EXPECT_EQ(RightBackColumns(B, 1), 3);
  B.SetPixel(6, 0, 0);  // the other background index counts as content
  EXPECT_EQ(RightBackColumns(B, 1), 1);
  TBitmap Empty = Blank(0, 3, 1);
  EXPECT_EQ(RightBackColumns(Empty, 1), 0);
}

// One RenderGlyph call over the fake rasteriser.
class RenderGlyphTest : public ::testing::Test {
 protected:
  // Fake rasteriser whose Glyphs table gives the shape drawn for each code.
  TFakeRasteriser R;
  // Options each test sets before calling Render.
  TGenerationOptions O;
  // Per-code map passed to MakeRenderContext.
  std::vector<uint16_t> Map = std::vector<uint16_t>(65536, 0);

  void SetUp() override {
    // Each 16-bit code maps to itself, so Text and CharCode name the same character.
    for (int I = 0; I < 65536; ++I) Map[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
    // Both space codes get a fake glyph so that the space tests can render them.
    R.Glyphs[0x20] = Bar(5, 0, -1);
    R.Glyphs[0xA0] = Bar(5, 0, -1);
  }

  // Builds a new context from the current R and O on every call, so changes made between calls
  // take effect. It returns the context after RenderGlyph so that tests can read the widths, the
  // cuts, BackIndex and WorkBitmap.
  TRenderContext Render(uint16_t Char, bool IsDigit = false, uint16_t DigitWidth = 0, bool Supported = true) {
    TRenderContext C = MakeRenderContext(R, O, Map);
    C.DigitWidth = DigitWidth;
    C.Text = Char;
    C.CharCode = Char;
    C.CharSupported = Supported;
    RenderGlyph(C, IsDigit);
    return C;
  }
};

TEST_F(RenderGlyphTest, PlainGlyphKeepsAdvancePlusOutlineMargins) {
  R.Glyphs['A'] = Bar(6, 1, 3);
  O.Outline = 2;
  const TRenderContext C = Render('A');
  // An advance of 6 plus an outline of 2 on each side gives 10.
  EXPECT_EQ(C.GlyphWidth, 10);
  EXPECT_EQ(C.GlyphHeight, 14);
  EXPECT_EQ(C.WorkBitmap.Width(), 10);
  // The shape starts at column 2 + 1, with two outline columns to its left.
  EXPECT_EQ(C.WorkBitmap.Pixel(1, 5), 2);
  EXPECT_EQ(C.WorkBitmap.Pixel(3, 5), 3);
  EXPECT_EQ(C.WorkBitmap.Pixel(0, 5), 1);
  EXPECT_EQ(C.WorkBitmap.Palette(), TMtkFont::CreatePalette4());
}

// ExtraNarrow cuts to the content and pads back to MinWidth with the content centred.
TEST_F(RenderGlyphTest, CutCentresInMinWidth) {
  R.Glyphs['i'] = Bar(10, 3, 7);
  O.ExtraNarrow = true;
  O.MinWidth = 8;
  const TRenderContext C = Render('i');
  EXPECT_EQ(C.GlyphWidth, 8);
  EXPECT_EQ(Picture(C.WorkBitmap).substr(0, 8), "13333311");
}

// For the default four-colour type, SpaceWidth replaces the cut width of both spaces. The
// two-colour type keeps the MinWidth cut and a blank of index 0.
TEST_F(RenderGlyphTest, SpaceWidthAppliesToTheFourColourTypeOnly) {
  O.ExtraNarrow = true;
  O.MinWidth = 2;
  O.SpaceWidth = 8;
  for (uint16_t Space : {uint16_t{0x20}, uint16_t{0xA0}}) {
    TRenderContext C = Render(Space);
    EXPECT_EQ(C.GlyphWidth, 8);
    EXPECT_EQ(C.WorkBitmap.Width(), 8);
  }
  O.FontType = TFontType::Color2;
  const TRenderContext C = Render(0x20);
  EXPECT_EQ(C.GlyphWidth, 2);
  EXPECT_EQ(C.WorkBitmap.Width(), 2);
  EXPECT_EQ(C.WorkBitmap.Pixel(0, 0), 0);
}

// In the digit role the width is DigitWidth, whether or not the right margin is on.
TEST_F(RenderGlyphTest, DigitsTakeTheCommonWidthWhateverTheMargin) {
  R.Glyphs['1'] = Bar(7, 2, 4);
  O.SameWidthNumbers = true;
  O.ExtraNarrow = true;
  O.MinWidth = 2;
  for (bool Margin : {false, true}) {
    O.RightMarginOn = Margin;
    O.RightMargin = 5;
    EXPECT_EQ(Render('1', true, 9).GlyphWidth, 9) << Margin;
    EXPECT_EQ(Render('1', true, 9).WorkBitmap.Width(), 9) << Margin;
  }
  // Without the cut the digits are still cut and centred in DigitWidth.
  O.ExtraNarrow = false;
  O.RightMarginOn = false;
  const TRenderContext C = Render('1', true, 9);
  EXPECT_EQ(C.GlyphWidth, 9);
  // 3 content columns centred in 9 leave 3 columns on each side.
  EXPECT_EQ(Picture(C.WorkBitmap).substr(0, 9), "111333111");
  // Outside the digit role the glyph keeps its own width.
  EXPECT_EQ(Render('1', false, 9).GlyphWidth, 7);
}

// The margin counts background columns the glyph already ends in. Margins 2 and 3 are met by the
// existing 3 columns, so the width stays 8. Margin 5 adds 2 columns, giving 10.
TEST_F(RenderGlyphTest, RightMarginCountsExistingBackgroundColumns) {
  R.Glyphs['x'] = Bar(8, 0, 4);  // ends in 3 background columns
  O.RightMarginOn = true;
  const struct {
    int Margin;
    int Width;
  } Cases[] = {{2, 8}, {3, 8}, {5, 10}};
  for (const auto& Case : Cases) {
    O.RightMargin = Case.Margin;
    const TRenderContext C = Render('x');
    EXPECT_EQ(C.GlyphWidth, Case.Width) << Case.Margin;
    EXPECT_EQ(C.WorkBitmap.Width(), Case.Width) << Case.Margin;
    EXPECT_EQ(RightBackColumns(C.WorkBitmap, 1), std::max(3, Case.Margin)) << Case.Margin;
  }
}

// The width rounds up to a multiple of 4 and the content is recentred. 'w' goes from 9 to 12: 7
// content columns leave 5, split 2 left and 3 right. 'v' is already 8 wide and stays 8.
TEST_F(RenderGlyphTest, WidthFourRoundsUpAndRecentres) {
  R.Glyphs['w'] = Bar(9, 1, 7);
  R.Glyphs['v'] = Bar(8, 2, 4);
  O.Width4 = true;
  const TRenderContext C = Render('w');
  EXPECT_EQ(C.GlyphWidth, 12);
  EXPECT_EQ(Picture(C.WorkBitmap).substr(0, 12), "113333333111");
  const TRenderContext D = Render('v');
  EXPECT_EQ(D.GlyphWidth, 8);
  EXPECT_EQ(Picture(D.WorkBitmap).substr(0, 8), "11333111");
}

// An unsupported character in the four-colour type gives a zero-width bitmap of full height. The
// two-colour type gives MinWidth columns of index 0. DispInvalidUnicodeChars draws it as usual.
// GlyphWidth keeps the drawn width 6 in every case.
TEST_F(RenderGlyphTest, MissingCharactersAreBlanked) {
  R.Glyphs['?'] = Bar(6, 1, 4);
  O.MinWidth = 3;
  TRenderContext C = Render('?', false, 0, false);
  EXPECT_EQ(C.WorkBitmap.Width(), 0);
  EXPECT_EQ(C.WorkBitmap.Height(), 10);
  EXPECT_EQ(C.GlyphWidth, 6);  // the drawn width still counts

  O.FontType = TFontType::Color2;
  C = Render('?', false, 0, false);
  EXPECT_EQ(C.GlyphWidth, 6);
  EXPECT_EQ(Picture(C.WorkBitmap).substr(0, 3), "000");
  EXPECT_EQ(C.WorkBitmap.Width(), 3);

  O.DispInvalidUnicodeChars = true;
  C = Render('?', false, 0, false);
  EXPECT_EQ(C.WorkBitmap.Width(), 6);
  EXPECT_EQ(C.WorkBitmap.Pixel(1, 0), 1);
}

// With BackColor2 and an outline, the no-break space uses index 0 as its background, so no index 1
// remains. The width is 2 content columns, plus 1 outline column on each side, plus a right margin
// of 2 columns of index 0.
TEST_F(RenderGlyphTest, SecondBackgroundForNoBreakSpace) {
  TFakeGlyph G = Bar(6, 2, 3);
  R.Glyphs[0xA0] = G;
  O.BackColor2 = true;
  O.Outline = 1;
  O.SpaceWidth = 0;
  O.ExtraNarrow = true;
  O.RightMarginOn = true;
  O.RightMargin = 2;
  const TRenderContext C = Render(0xA0);
  EXPECT_EQ(C.BackIndex, 0);
  const std::string P = Picture(C.WorkBitmap);
  EXPECT_EQ(P.find('1'), std::string::npos);
  EXPECT_NE(P.find('2'), std::string::npos);
  EXPECT_NE(P.find('3'), std::string::npos);
  // Cut to outline + content + outline, then 2 background columns of index 0.
  EXPECT_EQ(C.GlyphWidth, 4 + 2);
  EXPECT_EQ(RightBackColumns(C.WorkBitmap, 0), 2);
  // Without the box the same code has the ordinary background.
  O.BackColor2 = false;
  EXPECT_EQ(Render(0xA0).BackIndex, 1);
  O.BackColor2 = true;
  O.FontType = TFontType::Color2;
  O.Outline = 0;
  // The two-colour type without an outline still takes index 0 for this code when BackColor2 is
  // on.
  EXPECT_EQ(Render(0xA0).BackIndex, 0);
}

// The context is built by hand rather than through Render, so that the same C can render again
// with its cuts kept.
TEST_F(RenderGlyphTest, TopAndBottomCuts) {
  TFakeGlyph G;
  G.Advance = 3;
  for (int Row = 0; Row < 20; ++Row) G.Rows.push_back(Row == 3 ? "###" : "...");
  R.Glyphs['t'] = G;
  R.CellHeight = 20;
  O.TopCutOn = true;
  O.TopCut = 3;
  TRenderContext C = MakeRenderContext(R, O, Map);
  C.Text = 't';
  C.CharCode = 't';
  RenderGlyph(C, false);
  // A top cut of 3 on a 20-row cell leaves 17 rows.
  EXPECT_EQ(C.GlyphHeight, 17);
  EXPECT_EQ(C.WorkBitmap.Pixel(0, 0), 3);  // row 3 moved to the top

  O.TopCut = 30;
  O.BottomCutOn = true;
  O.BottomCut = 5;
  C = MakeRenderContext(R, O, Map);
  C.Text = 't';
  C.CharCode = 't';
  RenderGlyph(C, false);
  // A top cut of 30 is lowered to the cell height of 20, which leaves no rows, and the bottom cut
  // drops to 0.
  EXPECT_EQ(C.GlyphHeight, 0);
  EXPECT_EQ(C.TopCut, 20);
  EXPECT_EQ(C.BottomCut, 0);
  R.CellHeight = 25;  // a later, taller glyph of the same run keeps the lowered cut
  RenderGlyph(C, false);
  EXPECT_EQ(C.GlyphHeight, 5);
  EXPECT_EQ(C.TopCut, 20);
}

// An advance of 65535 still fits in 16 bits. An outline of 1 adds a column on each side, giving
// 65537, which raises EGswError with the message "Range check error".
TEST_F(RenderGlyphTest, SixteenBitSizesAreChecked) {
  R.Glyphs['W'] = Bar(65535, 0, 0, 1);
  EXPECT_EQ(Render('W').GlyphWidth, 65535);
  O.Outline = 1;
  try {
    Render('W');
    FAIL() << "no error";
  } catch (const EGswError& E) {
    EXPECT_STREQ(E.what(), "Range check error");
  }
}

// The four-colour type fills with index 3 and the two-colour type with index 1, each with its own
// palette.
TEST(NewGlyphBitmap, WhiteWithThePaletteOfTheType) {
  const TBitmap B4 = NewGlyphBitmap(3, 2, TFontType::Color4);
  EXPECT_EQ(Picture(B4), "333|333");
  EXPECT_EQ(B4.Palette(), TMtkFont::CreatePalette4());
  const TBitmap B2 = NewGlyphBitmap(2, 1, TFontType::Color2);
  EXPECT_EQ(Picture(B2), "11");
  EXPECT_EQ(B2.Palette(), TMtkFont::CreatePalette2());
}

}  // namespace
}  // namespace gsw::test
