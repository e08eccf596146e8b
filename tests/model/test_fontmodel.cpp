/*
 * Checks the font model on its own, without files: TMtkFont's glyph list with its pad values,
 * TIntegerList's stepwise growth, the fixed 2- and 4-colour palettes, and TBitmap resizing and
 * clipped drawing. Each test builds its objects locally and reads them back through the public
 * accessors, so nothing is shared between tests. The resize chain checks one bitmap that is
 * resized many times against a fresh bitmap built for each size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mtkfont.h"

using namespace gsw;

TEST(FontModel, NewFontIsEmpty) {
  TMtkFont Font;
  EXPECT_EQ(Font.Count(), 0);
  EXPECT_EQ(Font.GetGlyph(0), nullptr);
  EXPECT_EQ(Font.GetPadValue(0), 0);
  EXPECT_FALSE(Font.Glyphs);
}

// The capacity grows in steps of 32: 32 glyphs fill it exactly and the 33rd raises it to 64. Clear
// drops the count but keeps the 64, so refilling to 40 glyphs needs no further growth.
TEST(FontModel, GlyphListGrowsByItsStepAndClearKeepsCapacity) {
  TMtkFont Font;
  for (int i = 0; i < 32; ++i) Font.AddGlyph(TBitmap(1, 1), 1);
  EXPECT_EQ(Font.Glyphs->Capacity(), 32);
  Font.AddGlyph(TBitmap(1, 1), 1);
  EXPECT_EQ(Font.Glyphs->Capacity(), 64);
  for (int i = 33; i < 40; ++i) Font.AddGlyph(TBitmap(1, 1), 1);
  Font.Clear();
  EXPECT_EQ(Font.Count(), 0);
  EXPECT_EQ(Font.Glyphs->Capacity(), 64);
  for (int i = 0; i < 40; ++i) Font.AddGlyph(TBitmap(1, 1), 1);
  EXPECT_EQ(Font.Glyphs->Capacity(), 64);
}

// With a step of 32, the 100 items need four steps, so the capacity is 128. Add returns the index
// of the new item, which here equals the loop counter.
TEST(FontModel, IntegerListGrowsInSteps) {
  TIntegerList List(32);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(List.Add(i * 3), i);
  EXPECT_EQ(List.Capacity(), 128);
  EXPECT_EQ(List[99], 297);
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.Capacity(), 128);
}

// Ordinary indexes have different colours in the two palettes, but SeparatorIndex is magenta in
// both.
TEST(FontModel, PaletteColours) {
  EXPECT_EQ(TMtkFont::Palette2Color(0), 0x808080u);
  EXPECT_EQ(TMtkFont::Palette2Color(1), 0xFFFFFFu);
  EXPECT_EQ(TMtkFont::Palette2Color(2), 0x00FFFFu);
  EXPECT_EQ(TMtkFont::Palette4Color(0), 0x0000FFu);
  EXPECT_EQ(TMtkFont::Palette4Color(1), 0x808080u);
  EXPECT_EQ(TMtkFont::Palette4Color(2), 0u);
  EXPECT_EQ(TMtkFont::Palette4Color(3), 0xFFFFFFu);
  EXPECT_EQ(TMtkFont::Palette4Color(SeparatorIndex), 0xFF00FFu);
  EXPECT_EQ(TMtkFont::Palette2Color(SeparatorIndex), 0xFF00FFu);
}

// Passing a bitmap by reference stores a copy, so repainting Source afterwards leaves glyph 0 at
// its fill of 3. The unique_ptr overload accepts a glyph of width 0 and keeps its height and pad
// value.
TEST(FontModel, CopiedGlyphIsIndependentOfTheCaller) {
  TMtkFont Font;
  TBitmap Source(2, 2, TMtkFont::CreatePalette4(), 3);
  Font.AddGlyph(Source, 1);
  Source.SetPixel(0, 0, 2);
  EXPECT_EQ(Font.GetGlyph(0)->Pixel(0, 0), 3);
  Font.AddGlyph(std::make_unique<TBitmap>(0, 5), 2);
  EXPECT_EQ(Font.GetGlyph(1)->Width(), 0);
  EXPECT_EQ(Font.GetGlyph(1)->Height(), 5);
  EXPECT_EQ(Font.GetPadValue(1), 2);
}

// Growing 3x2 to 5x3 keeps (2,1) and fills only the new pixels with 1. Width 0 still keeps the
// height of 3, and growing back from width 0 fills every pixel with 4, since no pixel is left to
// keep.
TEST(Bitmap, ResizeKeepsTopLeftAndFillsNewPixels) {
  TBitmap B(3, 2, nullptr, 7);
  B.SetPixel(2, 1, 9);
  B.SetSize(5, 3, 1);
  EXPECT_EQ(B.Pixel(2, 1), 9);
  EXPECT_EQ(B.Pixel(4, 0), 1);
  EXPECT_EQ(B.Pixel(0, 2), 1);
  B.SetSize(0, 3);
  EXPECT_EQ(B.Height(), 3);
  B.SetSize(2, 3, 4);
  EXPECT_EQ(B.Pixel(1, 2), 4);
}

// A chain of resizes on one bitmap, which moves its rows inside the storage it has, against
// a new bitmap built pixel by pixel each time: every kept pixel and every new one.
TEST(Bitmap, ResizeChainMatchesAFreshBitmap) {
  const int Sizes[][2] = {{7, 5}, {3, 5}, {3, 9}, {11, 4}, {11, 4}, {2, 2}, {0, 6}, {5, 6}, {5, 0},
                          {6, 3}, {20, 20}, {1, 20}, {13, 1}, {4, 7}};
  TBitmap B(4, 3);
  // 4x3 gives 12 pixels, stored row after row in Pixels().
  for (int I = 0; I < 12; ++I) B.Pixels()[static_cast<size_t>(I)] = static_cast<uint8_t>(10 + I);
  uint8_t Fill = 100;
  for (const auto& S : Sizes) {
    SCOPED_TRACE(std::to_string(B.Width()) + "x" + std::to_string(B.Height()) + " to " + std::to_string(S[0]) +
                 "x" + std::to_string(S[1]));
    // Expected starts as all Fill, then takes the overlap of both sizes from B before B is
    // resized.
    TBitmap Expected(S[0], S[1], nullptr, Fill);
    for (int Y = 0; Y < std::min(S[1], B.Height()); ++Y)
      for (int X = 0; X < std::min(S[0], B.Width()); ++X) Expected.SetPixel(X, Y, B.Pixel(X, Y));
    B.SetSize(S[0], S[1], Fill);
    EXPECT_TRUE(B.SamePixels(Expected));
    // The storage must shrink to exactly width times height, so no stale pixels are left past the
    // end.
    ASSERT_EQ(B.Pixels().size(), static_cast<size_t>(S[0]) * static_cast<size_t>(S[1]));
    // New values, so that each step shows whether they moved.
    for (size_t P = 0; P < B.Pixels().size(); ++P) B.Pixels()[P] = static_cast<uint8_t>(P * 7 + Fill);
    // A new Fill each step keeps the new pixels apart from those filled by the step before.
    ++Fill;
  }
}

// Src at (-1,2) covers destination columns -1 to 1 and rows 2 to 4; column -1 and row 4 are
// dropped. That leaves (0,2) and (1,3) painted, while (2,2) and row 1 stay 0.
TEST(Bitmap, DrawClipsAtEveryEdge) {
  TBitmap Dst(4, 4, nullptr, 0);
  TBitmap Src(3, 3, nullptr, 5);
  Dst.Draw(Src, -1, 2);
  EXPECT_EQ(Dst.Pixel(0, 2), 5);
  EXPECT_EQ(Dst.Pixel(1, 3), 5);
  EXPECT_EQ(Dst.Pixel(2, 2), 0);
  EXPECT_EQ(Dst.Pixel(0, 1), 0);
  Dst.Draw(Src, 10, 10);  // entirely outside: nothing happens
}
