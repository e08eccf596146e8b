// The generation run over hand-made glyphs.

#include <gtest/gtest.h>

#include "fakerasteriser.h"
#include "fontgenerator.h"
#include "gswerror.h"

namespace gsw::test {
namespace {

class FontGeneratorTest : public ::testing::Test {
 protected:
  TFakeRasteriser* R = nullptr;
  std::unique_ptr<TFontGenerator> G;
  TConversionTable Table;
  TGenerationOptions O;
  TMtkFont Font;

  void SetUp() override {
    auto Fake = std::make_unique<TFakeRasteriser>();
    R = Fake.get();
    for (uint16_t D = '0'; D <= '9'; ++D) R->Glyphs[D] = Bar(6, 1, 4);
    R->Glyphs['8'] = Bar(7, 1, 5);
    R->Glyphs['A'] = Bar(9, 0, 8);
    R->Glyphs['B'] = Bar(9, 0, 7);
    R->Glyphs['x'] = Bar(12, 0, 11);
    G = std::make_unique<TFontGenerator>(std::move(Fake));
    for (int I = 0; I < 65536; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  }
};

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
  Table.LastCharIndex = 65536;
  EXPECT_THROW(G->GenerateFont(Font, O, Table), EGswError);
  EXPECT_EQ(Font.Count(), 3);
  EXPECT_EQ(Font.BitsPerPixel, 2);
}

TEST_F(FontGeneratorTest, HeightAboveTheByteIsRefusedBeforeAnyGlyphIsDrawn) {
  Table.LastCharIndex = 3;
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
      EXPECT_EQ(R->Draws, 0);
      EXPECT_EQ(Font.Count(), 0);
    } else {
      G->GenerateFont(Font, O, Table);
      EXPECT_EQ(Font.Count(), 4);
      EXPECT_LE(G->FontHeight, 255);
    }
  }
}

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
  EXPECT_EQ(G->DigitWidth, 7);
  EXPECT_EQ(Font.GetGlyph(0x41)->Width(), 7);  // a digit by its Unicode value
  EXPECT_EQ(Font.GetGlyph(0x38)->Width(), 12);
}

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
  O.Font.FaceName = "Other";
  G->GenerateFont(Font, O, Table);
  EXPECT_EQ(Font.GetGlyph(0)->Width(), 9);
}

}  // namespace
}  // namespace gsw::test
