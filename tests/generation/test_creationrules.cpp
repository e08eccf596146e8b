// The Font Creation rules that the window and the CLI share.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "creationrules.h"
#include "fakerasteriser.h"
#include "fontgenerator.h"

namespace gsw::test {
namespace {

// Every spin box's range runs from its Min to its Max in steps of 1, and Clamp pulls values
// outside it to the nearer end. Only the font size starts at 1 rather than 0.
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
    // -5 lies below every Min, so it clamps to Min, which is 0 or, for the font size, 1.
    EXPECT_EQ(Case.Range.Clamp(-5), Case.Min);
    EXPECT_EQ(Case.Range.Clamp(Case.Max + 1), Case.Max);
    EXPECT_EQ(Case.Range.Clamp(50), 50);
    EXPECT_TRUE(Case.Range.Contains(Case.Max));
    EXPECT_FALSE(Case.Range.Contains(Case.Min - 1));
  }
  // Wild holds a value outside each range, some above and some below, to check that
  // ClampedToRanges clamps every field and not only the font size.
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
  // The width boxes step by 4 for the two-colour type and by 1 for the four-colour type.
  EXPECT_EQ(WidthStep(TFontType::Color2), 4);
  EXPECT_EQ(WidthStep(TFontType::Color4), 1);
}

// The cases agree with rounding up to a multiple of 4 and then capping at 100. For example, 13
// gives 16, 97 gives 100, and 101 rounds to 104 and is capped at 100.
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
  // RoundUpTo4 does not cap on its own, so 101 gives 104; the cap of 100 comes from the width
  // functions.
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
    // Measuring always turns the outline off and the cut on, and keeps the min width and margin.
    // Only when both already held (outline 0, cut on) does it switch to Color4, because no glyph
    // shape changes and the four-colour run is measured as it is.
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
  // With a widest glyph of 13, the min width becomes 16 (13 rounded up) and the space width 6
  // becomes 8, with the outline off and the cut on.
  const TGenerationOptions P = Color2Options(O, 13);
  EXPECT_EQ(P.FontType, TFontType::Color2);
  EXPECT_EQ(P.Outline, 0);
  EXPECT_TRUE(P.ExtraNarrow);
  EXPECT_EQ(P.MinWidth, 16);
  EXPECT_EQ(P.SpaceWidth, 8);
}

// Only the two-colour type falls back, and only when the widest glyph exceeds the min width. So 10
// > 8 falls back, 12 = 12 does not, and 101 > 100 falls back because the common width cannot pass
// the box's maximum of 100.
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

using C = TOptionControl;

// "seOutline=0 cbExtraNarrow=1", for readable failures.
std::string Text(const TControlValues& Values) {
  // Names is indexed by the numeric value of TOptionControl, so its order must follow the
  // enumerators' order exactly.
  static const char* const Names[] = {
      "cmbFont",       "seFontSize",     "cbBold",           "cbItalic",       "seOutline",
      "cmbFonType",    "cbExtraNarrow",  "seMinWidth",       "seMinWidthStep", "seSpaceWidth",
      "seSpaceWidthStep", "cbBackColor2", "cbSameWidthNumbers", "cbRightMargin", "seRightMargin",
      "cbWidth4",      "cbTopCut",       "seTopCut",         "cbBottomCut",    "seBottomCut",
      "cbDispInvalidUnicodeChars"};
  std::string Result;
  // Values are joined with single spaces and none before the first, so an empty list gives an
  // empty string.
  for (const TControlValue& V : Values)
    Result += std::string(Result.empty() ? "" : " ") + Names[static_cast<int>(V.Control)] + "=" +
              std::to_string(V.Value);
  return Result;
}

// Each control as the options record sees it: the value it shows, and a value given to it
// brought into its range as the box does.
TEST(CreationRules, ControlValuesReachTheirOptions) {
  // Each Given value is applied alone to default options, and Shown is what ControlValue reads
  // back. For example, font size 0 reads 1 and font size 150 reads 100.
  const struct {
    TOptionControl Control;
    int Given;
    int Shown;  // ControlValue afterwards
  } Cases[] = {
      {C::seFontSize, 0, 1},         {C::seFontSize, 150, 100},     {C::seFontSize, 12, 12},
      {C::cbBold, 1, 1},             {C::cbItalic, 1, 1},           {C::seOutline, -5, 0},
      {C::seOutline, 300, 100},      {C::cmbFonType, 1, 1},         {C::cbExtraNarrow, 1, 1},
      {C::seMinWidth, 300, 100},     {C::seSpaceWidth, -1, 0},      {C::cbBackColor2, 1, 1},
      {C::cbSameWidthNumbers, 1, 1}, {C::cbRightMargin, 1, 1},      {C::seRightMargin, 7, 7},
      {C::cbWidth4, 1, 1},           {C::cbTopCut, 1, 1},           {C::seTopCut, 101, 100},
      {C::cbBottomCut, 1, 1},        {C::seBottomCut, 3, 3},        {C::cbDispInvalidUnicodeChars, 1, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Text({{Case.Control, Case.Given}}));
    TGenerationOptions O;
    ApplyControlValues({{Case.Control, Case.Given}}, O);
    EXPECT_EQ(ControlValue(O, Case.Control), Case.Shown);
    // Nothing else changed.
    TGenerationOptions Expected;
    // Applying the shown value to fresh defaults must give an equal record. So a control may touch
    // only its own field, and it must store the clamped value, not the given one.
    ApplyControlValues({{Case.Control, Case.Shown}}, Expected);
    EXPECT_EQ(O, Expected);
    // A value that differs from the default must show up as a changed record, so the record's
    // comparison must include that field.
    if (Case.Shown != ControlValue(TGenerationOptions(), Case.Control)) {
      EXPECT_NE(O, TGenerationOptions());
    }
    // The spin boxes' ranges are the ranges of their options.
    if (const TValueRange* Range = RangeOf(Case.Control)) {
      // Only spin boxes have a range. For them, the range's Clamp must agree with the value the
      // record keeps.
      EXPECT_EQ(Range->Clamp(Case.Given), Case.Shown);
    }
  }
  // The face, and the steps, are no values of the record.
  TGenerationOptions O;
  // The face combo and both step boxes have no field in the record, so applying them leaves it at
  // its defaults.
  ApplyControlValues({{C::cmbFont, 5}, {C::seMinWidthStep, 4}, {C::seSpaceWidthStep, 4}}, O);
  EXPECT_EQ(O, TGenerationOptions());
  O.FontType = TFontType::Color2;
  // The step boxes read from the type, as WidthStep does: 4 for Color2 and 1 for the default type.
  EXPECT_EQ(ControlValue(O, C::seMinWidthStep), 4);
  EXPECT_EQ(ControlValue(TGenerationOptions(), C::seSpaceWidthStep), 1);
  // Check boxes have no range, so RangeOf gives null. For a spin box it returns the shared range
  // constant itself, not a copy.
  EXPECT_EQ(RangeOf(C::cbExtraNarrow), nullptr);
  EXPECT_EQ(RangeOf(C::seFontSize), &FontSizeRange);
}

// Picking a type, as the window sets its controls; the CLI's run ends with the same options.
TEST(CreationRules, PickingATypeSetsTheControlsInOrder) {
  // Each case runs the window's two steps. First come the shape controls (outline off, cut on,
  // type 1), then the widths are picked from the options as those controls left them.
  const struct {
    int Outline;
    bool Cut;
    int SpaceWidth, MaxCharWidth;
    const char* Shape;
    const char* Widths;
  } Cases[] = {
      {3, false, 6, 13, "seOutline=0 cbExtraNarrow=1 cmbFonType=1",
       "seMinWidth=16 seMinWidthStep=4 seSpaceWidth=8 seSpaceWidthStep=4"},
      {0, true, 8, 16, "seOutline=0 cbExtraNarrow=1 cmbFonType=1",
       "seMinWidth=16 seMinWidthStep=4 seSpaceWidth=8 seSpaceWidthStep=4"},
      {0, false, 0, 0, "seOutline=0 cbExtraNarrow=1 cmbFonType=1",
       "seMinWidth=0 seMinWidthStep=4 seSpaceWidth=0 seSpaceWidthStep=4"},
      // The common width is limited to the min width box.
      {1, false, 99, 120, "seOutline=0 cbExtraNarrow=1 cmbFonType=1",
       "seMinWidth=100 seMinWidthStep=4 seSpaceWidth=100 seSpaceWidthStep=4"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Shape);
    TGenerationOptions O;
    O.Outline = Case.Outline;
    O.ExtraNarrow = Case.Cut;
    O.SpaceWidth = Case.SpaceWidth;
    O.MinWidth = 2;
    // A min width of 2 is below every expected result, so the width shown comes from the measured
    // glyph and not from the old value.
    const TControlValues Shape = Color2PickShape(O);
    EXPECT_EQ(Text(Shape), Case.Shape);
    TGenerationOptions Shown = O;
    ApplyControlValues(Shape, Shown);
    // Widths are picked after the shape is applied, so they see outline 0 and the cut on, which
    // are the settings of the measuring run.
    const TControlValues Widths = Color2PickWidths(Shown, Case.MaxCharWidth);
    EXPECT_EQ(Text(Widths), Case.Widths);
    ApplyControlValues(Widths, Shown);
    // The two steps together must equal Color2Options, so the window and the CLI end with the same
    // options.
    EXPECT_EQ(Shown, Color2Options(O, Case.MaxCharWidth));
  }
  // Picking four colours only resets both steps to 1. The fallback also sets the type combo to 0,
  // and neither touches the widths.
  EXPECT_EQ(Text(Color4Pick()), "seMinWidthStep=1 seSpaceWidthStep=1");
  EXPECT_EQ(Text(Color4FallBack()), "cmbFonType=0 seMinWidthStep=1 seSpaceWidthStep=1");
}

TEST(CreationRules, WhatLeavesTheTwoColourType) {
  // The outline takes a font out of the two-colour type when it is above 0, and the cut does when
  // it is off. Neither applies to Color4, and both can hold at once, as outline 2 with the cut off
  // shows.
  const struct {
    TFontType Type;
    int Outline;
    bool Cut;
    bool ByOutline, ByCut;
  } Cases[] = {
      {TFontType::Color2, 0, true, false, false}, {TFontType::Color2, 1, true, true, false},
      {TFontType::Color2, 0, false, false, true}, {TFontType::Color2, 2, false, true, true},
      {TFontType::Color4, 3, false, false, false},
  };
  for (const auto& Case : Cases) {
    TGenerationOptions O;
    O.FontType = Case.Type;
    O.Outline = Case.Outline;
    O.ExtraNarrow = Case.Cut;
    EXPECT_EQ(OutlineLeavesColor2(O), Case.ByOutline) << Case.Outline << " " << Case.Cut;
    EXPECT_EQ(UncutLeavesColor2(O), Case.ByCut) << Case.Outline << " " << Case.Cut;
  }
}

TEST(CreationRules, ShowingASourceFont) {
  TSourceFont Chosen;
  Chosen.FaceName = "DejaVu Serif";
  Chosen.Size = 150;
  Chosen.Bold = true;
  Chosen.StrikeOut = true;
  // Size 150 is shown as 100, the most the font size box allows. StrikeOut has no control, yet it
  // still passes through in Plan.Font.
  const TControlPlan Plan = SourceFontPlan(Chosen);
  EXPECT_EQ(Plan.Font.FaceName, "DejaVu Serif");
  EXPECT_EQ(Plan.Font.Size, 100);
  EXPECT_TRUE(Plan.Font.Bold && Plan.Font.StrikeOut && !Plan.Font.Italic);
  // Only the face combo, the size and the two style boxes are set, and the combo is given the
  // value 0.
  EXPECT_EQ(Text(Plan.Values), "cmbFont=0 seFontSize=100 cbBold=1 cbItalic=0");
  Chosen.Size = 0;
  // Size 0 is clamped up to 1, the font size box's minimum.
  EXPECT_EQ(SourceFontPlan(Chosen).Font.Size, 1);
}

TEST(CreationRules, TheFontAnImportLeaves) {
  TSourceFont Current;
  Current.FaceName = "Current Face";
  Current.Size = 20;
  Current.Italic = true;
  // Not recorded in options: every import keeps them.
  Current.Fallbacks = {{"WenQuanYi Micro Hei", "", 0}, {"", "/fonts/extra.ttf", 0}};
  // A file-name source replaces the face only when HasFace is set and the size only when HasSize
  // is set. A None source leaves the current font as it was, italic included.
  const struct {
    TOptionsSource Source;
    bool HasFace, HasSize;
    const char* Face;
    int Size;
    bool Bold, Italic;
  } Cases[] = {
      {TOptionsSource::Block, true, true, "Imported", 300, true, false},
      {TOptionsSource::FileName, false, true, "Current Face", 300, true, false},
      {TOptionsSource::FileName, true, false, "Imported", 20, true, false},
      {TOptionsSource::FileName, false, false, "Current Face", 20, true, false},
      {TOptionsSource::None, true, true, "Current Face", 20, false, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.HasFace) + std::to_string(Case.HasSize));
    TImportedOptions I;
    I.Source = Case.Source;
    I.HasFace = Case.HasFace;
    I.HasSize = Case.HasSize;
    I.Font.FaceName = "Imported";
    I.Font.Size = 300;
    I.Font.Bold = true;
    // For a Block or FileName source, bold and italic come from the imported font, so the current
    // italic is dropped.
    const TSourceFont F = ImportedFont(I, Current);
    EXPECT_EQ(F.FaceName, Case.Face);
    EXPECT_EQ(F.Size, Case.Size);  // kept as read
    EXPECT_EQ(F.Bold, Case.Bold);
    EXPECT_EQ(F.Italic, Case.Italic);
    // In every case the fallbacks come from the current font, both in ImportedFont and in
    // ImportPlan.
    EXPECT_EQ(F.Fallbacks, Current.Fallbacks);
    EXPECT_EQ(ImportPlan(I, Current).Font.Fallbacks, Current.Fallbacks);
    // The import plan's font is drawn at the size the box shows.
    EXPECT_EQ(ImportPlan(I, Current).Font.Size, FontSizeRange.Clamp(Case.Size));
  }
}

// The order in which an import sets the controls, and what it sets.
TEST(CreationRules, ImportSetsTheControlsInOrder) {
  // RightMargin and BottomCut of -1 turn their check boxes off, while the Block* fields set the
  // box values at the head of the plan. BlockBottomCut of 200 enters the plan unclamped.
  TImportedOptions Block;
  Block.Source = TOptionsSource::Block;
  Block.HasFace = Block.HasSize = true;
  Block.Font.FaceName = "Kestrel Sans";
  Block.Font.Size = 16;
  Block.Font.Italic = true;
  Block.Outline = 1;
  Block.SpaceWidth = 8;
  Block.MinWidth = 2;
  Block.RightMargin = -1;
  Block.TopCut = 5;
  Block.BottomCut = -1;
  Block.SameWidth = true;
  Block.HasBlockFlags = true;
  Block.BackColor2 = true;
  Block.BlockMinWidth = 2;
  Block.BlockRightMargin = 3;
  Block.BlockTopCut = 5;
  Block.BlockBottomCut = 200;

  // A SpaceWidth of -1 reaches the plan as seSpaceWidth=-1, while a MinWidth of -1 produces no
  // seMinWidth entry at all.
  TImportedOptions Name;
  Name.Source = TOptionsSource::FileName;
  Name.Font.Bold = true;
  Name.SpaceWidth = -1;
  Name.MinWidth = -1;
  Name.Width4 = true;

  const struct {
    const char* What;
    const TImportedOptions* Imported;
    const char* Values;
  } Cases[] = {
      {"block", &Block,
       "seMinWidth=2 seRightMargin=3 seTopCut=5 seBottomCut=200 cbBackColor2=1 cbDispInvalidUnicodeChars=0 "
       "cmbFont=0 seFontSize=16 seSpaceWidth=8 seOutline=1 cbExtraNarrow=1 seMinWidth=2 cbSameWidthNumbers=1 "
       "cbRightMargin=0 cbTopCut=1 seTopCut=5 cbBottomCut=0 cbWidth4=0 cmbFonType=0 seMinWidthStep=1 "
       "seSpaceWidthStep=1 cbBold=0 cbItalic=1"},
      {"name", &Name,
       "cmbFont=0 seFontSize=16 seSpaceWidth=-1 seOutline=0 cbExtraNarrow=0 cbSameWidthNumbers=0 cbRightMargin=0 "
       "cbTopCut=0 cbBottomCut=0 cbWidth4=1 cmbFonType=0 seMinWidthStep=1 seSpaceWidthStep=1 cbBold=1 cbItalic=0"},
  };
  TSourceFont Current;
  Current.FaceName = "DejaVu Sans";
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const TControlPlan Plan = ImportPlan(*Case.Imported, Current);
    // The expected strings fix the order as well as the values. Block-only values come first, then
    // face and size, widths and switches, then type and steps, and bold and italic last.
    EXPECT_EQ(Text(Plan.Values), Case.Values);
  }

  // What the CLI takes from the same plan.
  TGenerationOptions O;
  O.FontType = TFontType::Color2;
  O.BottomCut = 4;
  // The CLI applies the same plan to its options. Here cmbFonType=0 turns the Color2 start into
  // Color4, and the block's seBottomCut=200 is clamped to 100, replacing the 4 set before.
  ApplyImportedOptions(Block, O);
  EXPECT_EQ(O.Font.FaceName, "Kestrel Sans");
  EXPECT_TRUE(O.Font.Italic && !O.Font.Bold);
  EXPECT_EQ(O.FontType, TFontType::Color4);
  EXPECT_EQ(O.SpaceWidth, 8);
  EXPECT_EQ(O.Outline, 1);
  EXPECT_TRUE(O.ExtraNarrow && O.SameWidthNumbers && O.TopCutOn && O.BackColor2);
  EXPECT_FALSE(O.RightMarginOn || O.BottomCutOn || O.Width4 || O.DispInvalidUnicodeChars);
  // The margin value 3 comes from BlockRightMargin, even though the box is off because RightMargin
  // was -1.
  EXPECT_EQ(O.RightMargin, 3);
  EXPECT_EQ(O.BottomCut, 100);  // the box's largest value

  // Nothing imported: nothing set.
  const TControlPlan None = ImportPlan(TImportedOptions(), Current);
  EXPECT_TRUE(None.Values.empty());
  EXPECT_EQ(None.Font, Current);
}

// The whole rule over hand-made glyphs, as the CLI runs it.
class GenerateAsPickedTest : public ::testing::Test {
 protected:
  // Raw pointer to the fake, kept after SetUp moves its ownership into the generator, so tests can
  // add glyphs and read the draw count.
  TFakeRasteriser* R = nullptr;
  std::unique_ptr<TFontGenerator> G;
  TConversionTable Table;
  TMtkFont Font;

  void SetUp() override {
    auto Fake = std::make_unique<TFakeRasteriser>();
    R = Fake.get();
    // Every digit gets a glyph. FourColoursRunOnce counts these ten digit draws on top of the
    // table's characters.
    for (uint16_t D = '0'; D <= '9'; ++D) R->Glyphs[D] = Bar(6, 1, 4);
    G = std::make_unique<TFontGenerator>(std::move(Fake));
    // Identity mapping over all 65536 codes, so each code shows the character of the same value
    // unless a test overrides it.
    for (int I = 0; I < 65536; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  }
  // Codes 0, 1, ... show the given characters.
  void Preset(std::initializer_list<uint16_t> Chars) {
    // Codes past the listed characters keep their identity mapping, but they lie above
    // LastCharIndex and are not generated.
    int Code = 0;
    for (uint16_t C : Chars) Table.CharToUnicode[static_cast<size_t>(Code++)] = C;
    Table.LastCharIndex = Code - 1;
  }
};

// In the picked run, 'W' is 13 wide with the cut, rounded up to 16, and the space width 6 rounds
// up to 8. All three glyphs, the space included, come out 16 wide in a 1-bit font.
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
  // At 120, 'M' is wider than the min width box's maximum of 100.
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
    // Each case starts from a table of zeros, so no mapping from an earlier case survives.
    Table.CharToUnicode = std::vector<uint16_t>(65536, 0);
    for (size_t I = 0; I < Case.Chars.size(); ++I) Table.CharToUnicode[I] = Case.Chars[I];
    Table.LastCharIndex = static_cast<int32_t>(Case.Chars.size()) - 1;
    TGenerationOptions O;
    O.FontType = TFontType::Color2;
    O.ExtraNarrow = Case.Cut;
    O.RightMarginOn = Case.RightMargin >= 0;
    // A margin of -1 means the margin is off, and the field is then stored as 0.
    O.RightMargin = std::max(Case.RightMargin, 0);
    O.SpaceWidth = Case.SpaceWidth;
    const TPickedRun Run = GenerateAsPicked(*G, Font, O, Table);
    EXPECT_EQ(Run.FellBackToColor4, Case.FallsBack);
    EXPECT_EQ(Run.Options.MinWidth, Case.CommonWidth);
    EXPECT_EQ(Run.Options.FontType, Case.FallsBack ? TFontType::Color4 : TFontType::Color2);
    // The font is of the type the options say.
    EXPECT_EQ(Font.BitsPerPixel, Case.FallsBack ? 2 : 1);
    // On a fallback, the run reports the two-colour width it tried and the widest glyph, which
    // exceeds that width. Otherwise every glyph has the common width.
    if (Case.FallsBack) {
      EXPECT_EQ(Run.Color2Width, Case.CommonWidth);
      EXPECT_GT(Run.MaxCharWidth, Case.CommonWidth);
    } else {
      for (int I = 0; I < Font.Count(); ++I) EXPECT_EQ(Font.GetGlyph(I)->Width(), Case.CommonWidth) << I;
    }
  }
}

// Four-colour options pass through unchanged in a single run. The 11 draws are the ten digits plus
// 'A', so no separate measuring run takes place.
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
