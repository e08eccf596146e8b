// The generation run over hand-made glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "fakerasteriser.h"
#include "fontgenerator.h"
#include "gswerror.h"

namespace gsw::test {
namespace {

class FontGeneratorTest : public ::testing::Test {
 protected:
  // Raw pointer to the fake, which the generator owns after SetUp, used to set glyphs, ranges and
  // the cell height.
  TFakeRasteriser* R = nullptr;
  std::unique_ptr<TFontGenerator> G;
  TConversionTable Table;
  TGenerationOptions O;
  TMtkFont Font;

  void SetUp() override {
    auto Fake = std::make_unique<TFakeRasteriser>();
    R = Fake.get();
    // Every digit is 6 wide except '8', which is 7, so the widest digit sets the digit width to 7.
    for (uint16_t D = '0'; D <= '9'; ++D) R->Glyphs[D] = Bar(6, 1, 4);
    R->Glyphs['8'] = Bar(7, 1, 5);
    R->Glyphs['A'] = Bar(9, 0, 8);
    R->Glyphs['B'] = Bar(9, 0, 7);
    // At 12, 'x' is the widest glyph here, and tests use it as the widest character.
    R->Glyphs['x'] = Bar(12, 0, 11);
    G = std::make_unique<TFontGenerator>(std::move(Fake));
    for (int I = 0; I < 65536; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  }
};

// 'B' and 'A' are both 9 wide across codes 0 to 3. The widest is reported at code 0, the first one
// met, and the status text names that code.
TEST_F(FontGeneratorTest, StatisticsNameTheFirstWidestCode) {
  Table.CharToUnicode[0] = 'B';
  Table.CharToUnicode[1] = 'A';
  Table.CharToUnicode[2] = 'B';
  Table.CharToUnicode[3] = 'A';
  Table.LastCharIndex = 3;
  G->GenerateFont(Font, O, Table);
  EXPECT_EQ(Font.Count(), 4);
  EXPECT_EQ(G->MaxCharWidth, 9);
  EXPECT_EQ(G->WidestCharIndex, 0);  // equal widths: the lowest code
  EXPECT_EQ(G->FontHeight, 10);
  EXPECT_EQ(G->StatusText(), "Font: Max Width = 9 (Char 0), Height = 10");
  EXPECT_EQ(Font.GetPadValue(0), 1);
}

TEST_F(FontGeneratorTest, HighestCodeZeroGivesOneGlyphAndNegativeNone) {
  // LastCharIndex is inclusive: 0 gives one glyph and -1 gives an empty font.
  Table.LastCharIndex = 0;
  G->GenerateFont(Font, O, Table);
  EXPECT_EQ(Font.Count(), 1);
  Table.LastCharIndex = -1;
  G->GenerateFont(Font, O, Table);
  EXPECT_EQ(Font.Count(), 0);
}

TEST_F(FontGeneratorTest, HighestCodeAbove65535IsRefusedBeforeTouchingTheFont) {
  Table.LastCharIndex = 2;
  G->GenerateFont(Font, O, Table);
  ASSERT_EQ(Font.Count(), 3);
  // The check on 65536 comes before the font is reset, so the three glyphs and 2-bit depth of the
  // earlier run remain.
  Table.LastCharIndex = 65536;
  EXPECT_THROW(G->GenerateFont(Font, O, Table), EGswError);
  EXPECT_EQ(Font.Count(), 3);
  EXPECT_EQ(Font.BitsPerPixel, 2);
}

TEST_F(FontGeneratorTest, HeightAboveTheByteIsRefusedBeforeAnyGlyphIsDrawn) {
  Table.LastCharIndex = 3;
  // The cases agree with a height of the cell, plus twice the outline, minus the cuts that are on,
  // refused above 255. So 250 + 6 = 256 is refused, 250 + 6 − 2 = 254 passes, 251 + 6 − 1 = 256 is
  // refused, and 300 − 40 − 5 = 255 passes.
  const struct {
    int Cell, Outline, TopCut, BottomCut;
    bool Refused;
  } Cases[] = {
      {255, 0, 0, 0, false}, {256, 0, 0, 0, true},  {250, 3, 0, 0, true},
      {250, 3, 2, 0, false}, {251, 3, 0, 1, true},  {60000, 0, 0, 0, true},
      {300, 0, 40, 5, false}, {300, 0, 300, 300, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Cell);
    R->CellHeight = Case.Cell;
    R->Draws = 0;
    O.Outline = Case.Outline;
    O.TopCutOn = Case.TopCut > 0;
    O.TopCut = Case.TopCut;
    O.BottomCutOn = Case.BottomCut > 0;
    O.BottomCut = Case.BottomCut;
    if (Case.Refused) {
      EXPECT_THROW(G->GenerateFont(Font, O, Table), EGswError);
      // Unlike the highest-code check, a refused height leaves the font empty, even though the
      // case before left four glyphs in it.
      EXPECT_EQ(R->Draws, 0);
      EXPECT_EQ(Font.Count(), 0);
    } else {
      G->GenerateFont(Font, O, Table);
      EXPECT_EQ(Font.Count(), 4);
      EXPECT_LE(G->FontHeight, 255);
    }
  }
}

// The default type gives a compressed, 2-bit, variable-width font. Color2 gives an uncompressed,
// 1-bit, fixed-width font whose glyphs carry the two-colour palette.
TEST_F(FontGeneratorTest, HeaderPropertiesOfBothTypes) {
  Table.LastCharIndex = 'B';
  G->GenerateFont(Font, O, Table);
  EXPECT_EQ(Font.Compression, 1);
  EXPECT_EQ(Font.BitsPerPixel, 2);
  EXPECT_TRUE(Font.VariableWidth);
  EXPECT_EQ(Font.Height, 10);
  O.FontType = TFontType::Color2;
  G->GenerateFont(Font, O, Table);
  EXPECT_EQ(Font.Compression, 0);
  EXPECT_EQ(Font.BitsPerPixel, 1);
  EXPECT_FALSE(Font.VariableWidth);
  EXPECT_EQ(Font.GetGlyph('A')->Palette(), TMtkFont::CreatePalette2());
}

TEST_F(FontGeneratorTest, DigitPassUsesTheFacesOwnDigits) {
  // The preset shows 'x' at code 0x38, yet the digit width comes from '8'.
  Table.CharToUnicode[0x38] = 'x';
  Table.CharToUnicode[0x41] = '1';
  Table.LastCharIndex = 0x41;
  O.SameWidthNumbers = true;
  G->GenerateFont(Font, O, Table);
  // Code 0x41 shows '1', so it takes the digit width 7. Code 0x38 shows 'x' and keeps its own
  // width of 12.
  EXPECT_EQ(G->DigitWidth, 7);
  EXPECT_EQ(Font.GetGlyph(0x41)->Width(), 7);  // a digit by its Unicode value
  EXPECT_EQ(Font.GetGlyph(0x38)->Width(), 12);
}

// Code 6 shows U+0100, outside the face's only range, so its glyph is empty. Yet its measured
// width of 20 still counts as the widest.
TEST_F(FontGeneratorTest, MissingCharactersStillCountForTheWidest) {
  R->Ranges = {{0x20, 0x7E}};
  Table.CharToUnicode[5] = 'x';
  Table.CharToUnicode[6] = 0x100;
  R->Glyphs[0x100] = Bar(20, 0, 19);
  Table.LastCharIndex = 6;
  G->GenerateFont(Font, O, Table);
  EXPECT_EQ(Font.GetGlyph(6)->Width(), 0);
  EXPECT_EQ(G->MaxCharWidth, 20);
  EXPECT_EQ(G->WidestCharIndex, 6);
}

TEST_F(FontGeneratorTest, UnicodeRanges) {
  // Both ends of a range are inclusive, so 0x7E and 0xFF are covered while 0x7F and 0x100 are not.
  R->Ranges = {{0x20, 0x7E}, {0xA0, 0xFF}};
  G->LoadUnicodeRanges(O.Font);
  EXPECT_EQ(G->UnicodeRanges().size(), 2u);
  EXPECT_TRUE(G->IsCharSupported(0x20));
  EXPECT_TRUE(G->IsCharSupported(0x7E));
  EXPECT_FALSE(G->IsCharSupported(0x7F));
  EXPECT_TRUE(G->IsCharSupported(0xFF));
  EXPECT_FALSE(G->IsCharSupported(0x100));
  // A face that reports nothing covers everything.
  R->Ranges.clear();
  G->LoadUnicodeRanges(O.Font);
  ASSERT_EQ(G->UnicodeRanges().size(), 1u);
  EXPECT_EQ(G->UnicodeRanges()[0], (TUnicodeRange{0, 0xFFFF}));
  EXPECT_TRUE(G->IsCharSupported(0xFFFF));
}

TEST_F(FontGeneratorTest, RangesAreReloadedWhenTheFaceChanges) {
  R->Ranges = {{0x41, 0x41}};
  Table.CharToUnicode[0] = 'B';
  Table.LastCharIndex = 0;
  G->GenerateFont(Font, O, Table);  // loads the ranges itself
  EXPECT_EQ(Font.GetGlyph(0)->Width(), 0);
  R->Ranges = {{0x42, 0x42}};
  G->GenerateFont(Font, O, Table);  // same face: the ranges stand
  EXPECT_EQ(Font.GetGlyph(0)->Width(), 0);
  // A changed face name makes the next run reload the ranges, so 'B' (0x42) is now covered and
  // drawn 9 wide.
  O.Font.FaceName = "Other";
  G->GenerateFont(Font, O, Table);
  EXPECT_EQ(Font.GetGlyph(0)->Width(), 9);
}

// Workers shape the glyphs; the calling thread takes them in code order. The font, the
// statistics and the progress are those of one thread.
TEST_F(FontGeneratorTest, WorkersGiveTheFontOfOneThread) {
  R->GivesWorkers = true;
  // Codes cycle through 'A', 'B', '8', 'x', '1' and space, so letters, digits and spaces all meet
  // the cut, digit and margin settings.
  for (int I = 0; I < 1000; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = "AB8x1 "[I % 6];
  Table.CharToUnicode[517] = 0x100;  // the widest, twice: the first counts
  Table.CharToUnicode[901] = 0x100;
  R->Glyphs[0x100] = Bar(15, 0, 14);
  Table.LastCharIndex = 999;
  O.ExtraNarrow = true;
  O.SameWidthNumbers = true;
  O.RightMarginOn = true;
  O.RightMargin = 2;

  // Run records every progress position and notes whether any callback came from a thread other
  // than the caller's.
  const auto Run = [&](int Jobs, TMtkFont& Into, std::vector<int>& Positions, bool& OtherThread) {
    G->SetJobs(Jobs);
    const std::thread::id Caller = std::this_thread::get_id();
    G->GenerateFont(Into, O, Table, [&](int Position, int Max) {
      EXPECT_EQ(Max, 999);
      Positions.push_back(Position);
      OtherThread = OtherThread || std::this_thread::get_id() != Caller;
    });
  };
  TMtkFont One, Many;
  std::vector<int> OnePositions, ManyPositions;
  bool OtherThread = false;
  Run(1, One, OnePositions, OtherThread);
  const std::string OneStatus = G->StatusText();
  Run(4, Many, ManyPositions, OtherThread);
  EXPECT_FALSE(OtherThread);
  // Four jobs must give the same status text, the first widest code, sorted progress ending at
  // 999, and glyphs with the same pixels as one job.
  EXPECT_EQ(G->StatusText(), OneStatus);
  EXPECT_EQ(G->WidestCharIndex, 517);
  EXPECT_EQ(ManyPositions.back(), 999);
  EXPECT_TRUE(std::is_sorted(ManyPositions.begin(), ManyPositions.end()));
  ASSERT_EQ(Many.Count(), One.Count());
  for (int I = 0; I < One.Count(); ++I) ASSERT_TRUE(One.GetGlyph(I)->SamePixels(*Many.GetGlyph(I))) << I;
  EXPECT_EQ(Many.Height, One.Height);
}

// On an error the font keeps the glyphs before the lowest failing code, whichever thread
// met which failure first, and the error is the one of that code.
TEST_F(FontGeneratorTest, AFailureKeepsTheGlyphsBeforeTheLowestFailingCode) {
  R->GivesWorkers = true;
  // Code point 0x200 draws a glyph 70000 wide, which the run rejects with "Range check error".
  R->Glyphs[0x200] = Bar(70000, 0, 1, 1);  // too wide for 16 bits
  for (int I = 0; I < 2000; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = 'A';
  Table.LastCharIndex = 1999;
  for (const int Jobs : {1, 2, 5}) {
    // A second bad code 300 codes later checks that the lowest failing code decides the result,
    // whichever worker reaches a failure first.
    for (const int FirstBad : {0, 63, 64, 700, 1999}) {
      SCOPED_TRACE(std::to_string(Jobs) + " jobs, first failure at " + std::to_string(FirstBad));
      Table.CharToUnicode[static_cast<size_t>(FirstBad)] = 0x200;
      if (FirstBad + 300 < 2000) Table.CharToUnicode[static_cast<size_t>(FirstBad + 300)] = 0x200;
      G->SetJobs(Jobs);
      int Last = -1;
      try {
        G->GenerateFont(Font, O, Table, [&](int Position, int) { Last = Position; });
        ADD_FAILURE() << "no error";
      } catch (const EGswError& E) {
        EXPECT_STREQ(E.what(), "Range check error");
      }
      // The font keeps exactly the glyphs below the first bad code, each 9 wide like 'A'. Progress
      // stops at the code before it, or at 0 when code 0 fails.
      EXPECT_EQ(Font.Count(), FirstBad);
      EXPECT_EQ(Last, FirstBad == 0 ? 0 : FirstBad - 1);
      for (int I = 0; I < Font.Count(); ++I) ASSERT_EQ(Font.GetGlyph(I)->Width(), 9) << I;
      // Restores the all-'A' table so the next case holds only its own bad codes.
      for (int I = 0; I < 2000; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = 'A';
    }
  }
}

// Measuring gives the widest glyph of the run those options would make, and leaves the
// font and the last run's statistics alone.
TEST_F(FontGeneratorTest, MeasuringLeavesTheFontAndTheStatistics) {
  Table.CharToUnicode[0] = 'A';
  Table.CharToUnicode[1] = 'x';
  Table.LastCharIndex = 1;
  G->GenerateFont(Font, O, Table);
  const std::string Status = G->StatusText();
  ASSERT_EQ(G->MaxCharWidth, 12);
  for (const int Jobs : {1, 3}) {
    G->SetJobs(Jobs);
    R->GivesWorkers = Jobs > 1;
    TGenerationOptions Wider = O;
    Wider.Outline = 2;
    // An outline of 2 adds 4 to the width of 'x', which is 12, giving 16, with one job and with
    // three.
    EXPECT_EQ(G->MeasureMaxCharWidth(Wider, Table), 16);
    EXPECT_EQ(G->MaxCharWidth, 12);
    EXPECT_EQ(G->WidestCharIndex, 1);
    EXPECT_EQ(G->StatusText(), Status);
    ASSERT_EQ(Font.Count(), 2);
    EXPECT_EQ(Font.GetGlyph(1)->Width(), 12);
  }
}

TEST_F(FontGeneratorTest, CoverageAnswersForEveryCodePoint) {
  // Ranges at both ends of the code space check that 0, 0xFFFF and every code point between are
  // judged correctly.
  R->Ranges = {{0, 0}, {0x41, 0x43}, {0xFFFE, 0xFFFF}};
  G->LoadUnicodeRanges(O.Font);
  for (int Code = 0; Code <= 0xFFFF; ++Code) {
    const bool Expected = Code == 0 || (Code >= 0x41 && Code <= 0x43) || Code >= 0xFFFE;
    ASSERT_EQ(G->IsCharSupported(static_cast<uint16_t>(Code)), Expected) << Code;
  }
}

}  // namespace
}  // namespace gsw::test
