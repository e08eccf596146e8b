// The Font Creation rules that the window and the CLI share.

#include <gtest/gtest.h>

#include <algorithm>

#include "creationrules.h"
#include "fakerasteriser.h"
#include "fontgenerator.h"

namespace gsw::test {
namespace {

TEST(CreationRules, RangesOfTheBoxes) {
  const struct {
    TValueRange Range;
    int Min, Max;
  } Cases[] = {
      {FontSizeRange, 1, 100},   {OutlineRange, 0, 100},  {MinWidthRange, 0, 100}, {SpaceWidthRange, 0, 100},
      {RightMarginRange, 0, 100}, {TopCutRange, 0, 100}, {BottomCutRange, 0, 100},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Case.Range.Min, Case.Min);
    EXPECT_EQ(Case.Range.Max, Case.Max);
    EXPECT_EQ(Case.Range.Step, 1);
    EXPECT_EQ(Case.Range.Clamp(-5), Case.Min);
    EXPECT_EQ(Case.Range.Clamp(Case.Max + 1), Case.Max);
    EXPECT_EQ(Case.Range.Clamp(50), 50);
    EXPECT_TRUE(Case.Range.Contains(Case.Max));
    EXPECT_FALSE(Case.Range.Contains(Case.Min - 1));
  }
  TGenerationOptions Wild;
  Wild.Font.Size = 1638;
  Wild.Outline = -1;
  Wild.MinWidth = 300;
  Wild.SpaceWidth = -1;
  Wild.RightMargin = 101;
  Wild.TopCut = 255;
  Wild.BottomCut = -7;
  const TGenerationOptions O = ClampedToRanges(Wild);
  EXPECT_EQ(O.Font.Size, 100);
  EXPECT_EQ(O.Outline, 0);
  EXPECT_EQ(O.MinWidth, 100);
  EXPECT_EQ(O.SpaceWidth, 0);
  EXPECT_EQ(O.RightMargin, 100);
  EXPECT_EQ(O.TopCut, 100);
  EXPECT_EQ(O.BottomCut, 0);
  EXPECT_EQ(WidthStep(TFontType::Color2), 4);
  EXPECT_EQ(WidthStep(TFontType::Color4), 1);
}

TEST(CreationRules, CommonAndSpaceWidthsOfTheTwoColourType) {
  const struct {
    int Value, CommonWidth, SpaceWidth;
  } Cases[] = {
      {0, 0, 0}, {1, 4, 4}, {6, 8, 8}, {13, 16, 16}, {16, 16, 16}, {97, 100, 100}, {100, 100, 100}, {101, 100, 100},
      {255, 100, 100},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Value);
    EXPECT_EQ(Color2CommonWidth(Case.Value), Case.CommonWidth);
    EXPECT_EQ(Color2SpaceWidth(Case.Value), Case.SpaceWidth);
  }
  EXPECT_EQ(RoundUpTo4(101), 104);
}

TEST(CreationRules, TheRunThatMeasuresTheCommonWidth) {
  const struct {
    int Outline;
    bool Cut;
    bool Regenerates;  // picking the type changes the outline or the cut
  } Cases[] = {{3, false, true}, {2, true, true}, {0, false, true}, {0, true, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Outline);
    TGenerationOptions O;
    O.FontType = TFontType::Color2;
    O.Outline = Case.Outline;
    O.ExtraNarrow = Case.Cut;
    O.MinWidth = 7;
    O.RightMarginOn = true;
    const TGenerationOptions M = Color2MeasuringOptions(O);
    EXPECT_EQ(M.FontType, Case.Regenerates ? TFontType::Color2 : TFontType::Color4);
    EXPECT_EQ(M.Outline, 0);
    EXPECT_TRUE(M.ExtraNarrow);
    EXPECT_EQ(M.MinWidth, 7);
    EXPECT_TRUE(M.RightMarginOn);
  }
  TGenerationOptions O;
  O.Outline = 3;
  O.SpaceWidth = 6;
  const TGenerationOptions P = Color2Options(O, 13);
  EXPECT_EQ(P.FontType, TFontType::Color2);
  EXPECT_EQ(P.Outline, 0);
  EXPECT_TRUE(P.ExtraNarrow);
  EXPECT_EQ(P.MinWidth, 16);
  EXPECT_EQ(P.SpaceWidth, 8);
}

TEST(CreationRules, FallBackToFourColours) {
  const struct {
    TFontType Type;
    int MinWidth, MaxCharWidth;
    bool FallsBack;
  } Cases[] = {
      {TFontType::Color2, 8, 10, true},
      {TFontType::Color2, 12, 12, false},
      {TFontType::Color2, 100, 101, true},
      {TFontType::Color4, 2, 10, false},
  };
  for (const auto& Case : Cases) {
    TGenerationOptions O;
    O.FontType = Case.Type;
    O.MinWidth = Case.MinWidth;
    EXPECT_EQ(FallsBackToColor4(O, Case.MaxCharWidth), Case.FallsBack) << Case.MinWidth << " " << Case.MaxCharWidth;
  }
}

// The whole rule over hand-made glyphs, as the CLI runs it.
class GenerateAsPickedTest : public ::testing::Test {
 protected:
  TFakeRasteriser* R = nullptr;
  std::unique_ptr<TFontGenerator> G;
  TConversionTable Table;
  TMtkFont Font;

  void SetUp() override {
    auto Fake = std::make_unique<TFakeRasteriser>();
    R = Fake.get();
    for (uint16_t D = '0'; D <= '9'; ++D) R->Glyphs[D] = Bar(6, 1, 4);
    G = std::make_unique<TFontGenerator>(std::move(Fake));
    for (int I = 0; I < 65536; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  }
  // Codes 0, 1, ... show the given characters.
  void Preset(std::initializer_list<uint16_t> Chars) {
    int Code = 0;
    for (uint16_t C : Chars) Table.CharToUnicode[static_cast<size_t>(Code++)] = C;
    Table.LastCharIndex = Code - 1;
  }
};

TEST_F(GenerateAsPickedTest, PickingTwoColoursGivesEveryGlyphTheCommonWidth) {
  // Outline 3, cut off, min width 2, space width 6, widest cut glyph 13 pixels.
  R->Glyphs['W'] = Bar(15, 1, 13);
  R->Glyphs['i'] = Bar(4, 1, 2);
  Preset({'W', 'i', ' '});
  TGenerationOptions O;
  O.FontType = TFontType::Color2;
  O.Outline = 3;
  O.SpaceWidth = 6;
  const TPickedRun Run = GenerateAsPicked(*G, Font, O, Table);
  EXPECT_FALSE(Run.FellBackToColor4);
  EXPECT_EQ(Run.Options.FontType, TFontType::Color2);
  EXPECT_EQ(Run.Options.Outline, 0);
  EXPECT_TRUE(Run.Options.ExtraNarrow);
  EXPECT_EQ(Run.Options.MinWidth, 16);
  EXPECT_EQ(Run.Options.SpaceWidth, 8);
  EXPECT_EQ(Font.BitsPerPixel, 1);
  for (int I = 0; I < Font.Count(); ++I) EXPECT_EQ(Font.GetGlyph(I)->Width(), 16) << I;
}

TEST_F(GenerateAsPickedTest, Cases) {
  R->Glyphs['A'] = Bar(9, 0, 8);
  R->Glyphs['B'] = Bar(9, 0, 7);
  R->Glyphs['M'] = Bar(120, 0, 100);
  const struct {
    const char* Name;
    std::vector<uint16_t> Chars;
    bool Cut;
    int RightMargin;  // -1: off
    int SpaceWidth;
    bool FallsBack;
    int CommonWidth;
  } Cases[] = {
      // Measured with the margin: 'A' is 9 + 2, so 12; centred in 12 it keeps 2 columns.
      {"margin fits", {'A', 'B'}, false, 2, 8, false, 12},
      // 9 + 3 = 12, but centred in 12 'A' keeps only 2 columns at the right: 13 > 12.
      {"margin grows past", {'A', 'B'}, false, 3, 8, true, 12},
      // A glyph wider than the min width box can hold.
      {"wider than 100", {'A', 'M'}, false, -1, 8, true, 100},
      // Cut already on: the pick regenerates nothing, and the widest glyph is the one of
      // the 4-colour run before it, where spaces are as wide as the space width.
      {"cut on, wide spaces", {'A', ' '}, true, -1, 20, false, 20},
      // Cut off: the pick's own 2-colour run measures; its spaces are not widened.
      {"cut off, wide spaces", {'A', ' '}, false, -1, 20, false, 12},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Table.CharToUnicode = std::vector<uint16_t>(65536, 0);
    for (size_t I = 0; I < Case.Chars.size(); ++I) Table.CharToUnicode[I] = Case.Chars[I];
    Table.LastCharIndex = static_cast<int32_t>(Case.Chars.size()) - 1;
    TGenerationOptions O;
    O.FontType = TFontType::Color2;
    O.ExtraNarrow = Case.Cut;
    O.RightMarginOn = Case.RightMargin >= 0;
    O.RightMargin = std::max(Case.RightMargin, 0);
    O.SpaceWidth = Case.SpaceWidth;
    const TPickedRun Run = GenerateAsPicked(*G, Font, O, Table);
    EXPECT_EQ(Run.FellBackToColor4, Case.FallsBack);
    EXPECT_EQ(Run.Options.MinWidth, Case.CommonWidth);
    EXPECT_EQ(Run.Options.FontType, Case.FallsBack ? TFontType::Color4 : TFontType::Color2);
    // The font is of the type the options say.
    EXPECT_EQ(Font.BitsPerPixel, Case.FallsBack ? 2 : 1);
    if (Case.FallsBack) {
      EXPECT_EQ(Run.Color2Width, Case.CommonWidth);
      EXPECT_GT(Run.MaxCharWidth, Case.CommonWidth);
    } else {
      for (int I = 0; I < Font.Count(); ++I) EXPECT_EQ(Font.GetGlyph(I)->Width(), Case.CommonWidth) << I;
    }
  }
}

TEST_F(GenerateAsPickedTest, FourColoursRunOnce) {
  R->Glyphs['A'] = Bar(9, 0, 8);
  Preset({'A'});
  TGenerationOptions O;
  O.Outline = 2;
  R->Draws = 0;
  const TPickedRun Run = GenerateAsPicked(*G, Font, O, Table);
  EXPECT_EQ(Run.Options, O);
  EXPECT_FALSE(Run.FellBackToColor4);
  EXPECT_EQ(R->Draws, 11);  // ten digits and the glyph
}

}  // namespace
}  // namespace gsw::test
