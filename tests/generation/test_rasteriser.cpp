// The FreeType rasteriser against the installed DejaVu Sans (set up with the project).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fontgenerator.h"
#include "gswerror.h"
#include "rasteriser.h"

namespace gsw {
namespace {

TRasterFont Dejavu(int Size = 12) {
  TRasterFont F;
  F.FaceName = "DejaVu Sans";
  F.Size = Size;
  return F;
}

int CountIndex(const TBitmap& B, uint8_t Index) {
  return static_cast<int>(std::count(B.Pixels().begin(), B.Pixels().end(), Index));
}

class RasteriserTest : public ::testing::Test {
 protected:
  std::unique_ptr<IRasteriser> R = CreateFreeTypeRasteriser();
};

TEST_F(RasteriserTest, CellHeightIsConstantAndFromTheWindowsMetrics) {
  // DejaVu Sans: usWinAscent 1901, usWinDescent 483 of 2048 units; 12 pt = 16 px em.
  R->SelectFont(Dejavu(12));
  const int Height = R->TextExtent('A').Height;
  EXPECT_EQ(Height, 15 + 4);
  for (uint16_t C : {uint16_t{' '}, uint16_t{'g'}, uint16_t{0xC5}, uint16_t{0x4E2D}, uint16_t{0xD800}})
    EXPECT_EQ(R->TextExtent(C).Height, Height) << C;
  R->SelectFont(Dejavu(9));  // 12 px em
  EXPECT_EQ(R->TextExtent('A').Height, 11 + 3);
}

TEST_F(RasteriserTest, AdvanceIsWholePixelsAndWiderForWideLetters) {
  R->SelectFont(Dejavu(12));
  const int I = R->TextExtent('i').Width;
  const int W = R->TextExtent('W').Width;
  EXPECT_GT(I, 0);
  EXPECT_GT(W, I);
  EXPECT_EQ(R->TextExtent(' ').Width, 5);  // 651 units at 16 px, hinted
}

TEST_F(RasteriserTest, DrawsAtTheCellTopLeftAndChangesOnlyShapePixels) {
  R->SelectFont(Dejavu(12));
  const TTextExtent E = R->TextExtent('H');
  TBitmap A(E.Width, E.Height, nullptr, 7);
  R->DrawChar(A, 0, 0, 'H', 3);
  EXPECT_GT(CountIndex(A, 3), 10);
  EXPECT_EQ(CountIndex(A, 3) + CountIndex(A, 7), E.Width * E.Height);

  // 'H' sits on the baseline: its lowest row is the last row above the descent.
  int Lowest = -1;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.Pixel(X, Y) == 3) Lowest = Y;
  EXPECT_EQ(Lowest, 15 - 1);

  // The same pixels, moved, when drawn at another point.
  TBitmap B(E.Width + 5, E.Height + 4, nullptr, 7);
  R->DrawChar(B, 3, 2, 'H', 3);
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) ASSERT_EQ(A.Pixel(X, Y), B.Pixel(X + 3, Y + 2)) << X << "," << Y;
  EXPECT_EQ(CountIndex(A, 3), CountIndex(B, 3));
}

TEST_F(RasteriserTest, OverhangsAreDrawnInsideAndClippedOutside) {
  R->SelectFont(Dejavu(12));
  // 'j' has a negative left bearing: drawn at X 2 it reaches column 1 or less.
  TBitmap B(20, 20, nullptr, 1);
  R->DrawChar(B, 2, 0, 'j', 3);
  int Leftmost = 99;
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 20; ++X)
      if (B.Pixel(X, Y) == 3) Leftmost = std::min(Leftmost, X);
  EXPECT_LT(Leftmost, 2);
  // Far outside or half outside the bitmap: clipped, never written out of bounds.
  TBitmap Small(3, 3, nullptr, 1);
  for (int Pos : {-30, -8, -2, 1, 2, 40}) R->DrawChar(Small, Pos, Pos, 'W', 3);
  TBitmap Empty(0, 5, nullptr, 1);
  R->DrawChar(Empty, 0, 0, 'W', 3);
}

TEST_F(RasteriserTest, UnderlineAndStrikeOutSpanTheCell) {
  TRasterFont F = Dejavu(12);
  R->SelectFont(F);
  const TTextExtent E = R->TextExtent(' ');
  TBitmap Plain(E.Width, E.Height, nullptr, 1);
  R->DrawChar(Plain, 0, 0, ' ', 3);
  EXPECT_EQ(CountIndex(Plain, 3), 0);

  F.Underline = true;
  R->SelectFont(F);
  TBitmap Under(E.Width, E.Height, nullptr, 1);
  R->DrawChar(Under, 0, 0, ' ', 3);
  ASSERT_GT(CountIndex(Under, 3), 0);
  EXPECT_EQ(CountIndex(Under, 3) % E.Width, 0);  // whole rows of the cell
  for (int X = 0; X < E.Width; ++X) EXPECT_EQ(Under.Pixel(X, 15 + 1), 3) << X;  // below the baseline

  F.Underline = false;
  F.StrikeOut = true;
  R->SelectFont(F);
  TBitmap Strike(E.Width, E.Height, nullptr, 1);
  R->DrawChar(Strike, 0, 0, ' ', 3);
  ASSERT_GT(CountIndex(Strike, 3), 0);
  for (int Y = 0; Y < E.Height; ++Y)
    if (Strike.Pixel(0, Y) == 3) {
      EXPECT_GT(Y, 5);
      EXPECT_LT(Y, 15);  // above the baseline
    }
}

TEST_F(RasteriserTest, BoldAndItalicChangeTheShape) {
  TRasterFont F = Dejavu(12);
  R->SelectFont(F);
  TBitmap Regular(20, 20, nullptr, 1);
  R->DrawChar(Regular, 2, 0, 'l', 3);
  F.Bold = true;
  R->SelectFont(F);
  TBitmap Bold(20, 20, nullptr, 1);
  R->DrawChar(Bold, 2, 0, 'l', 3);
  EXPECT_GT(CountIndex(Bold, 3), CountIndex(Regular, 3));
  F.Bold = false;
  F.Italic = true;
  R->SelectFont(F);
  TBitmap Italic(20, 20, nullptr, 1);
  R->DrawChar(Italic, 2, 0, 'l', 3);
  EXPECT_FALSE(Italic.SamePixels(Regular));

  // An italic 'f' leans past its advance; where the bitmap has room that part is drawn.
  F.FaceName = "DejaVu Serif";
  F.Size = 16;
  R->SelectFont(F);
  const TTextExtent E = R->TextExtent('f');
  TBitmap Wide(E.Width + 10, E.Height, nullptr, 1);
  R->DrawChar(Wide, 0, 0, 'f', 3);
  int Rightmost = -1;
  for (int Y = 0; Y < Wide.Height(); ++Y)
    for (int X = 0; X < Wide.Width(); ++X)
      if (Wide.Pixel(X, Y) == 3) Rightmost = std::max(Rightmost, X);
  EXPECT_GE(Rightmost, E.Width);
}

TEST_F(RasteriserTest, StylesTheFamilyLacksAreSynthesised) {
  // WenQuanYi Micro Hei has one regular face only.
  TRasterFont F;
  F.FaceName = "WenQuanYi Micro Hei";
  F.Size = 12;
  R->SelectFont(F);
  const TTextExtent Regular = R->TextExtent(0x4E2D);
  TBitmap Plain(24, 24, nullptr, 1);
  R->DrawChar(Plain, 2, 0, 0x4E2D, 3);
  F.Bold = true;
  R->SelectFont(F);
  EXPECT_EQ(R->TextExtent(0x4E2D).Width, Regular.Width + 1);
  EXPECT_EQ(R->TextExtent(0x4E2D).Height, Regular.Height);
  TBitmap Bold(24, 24, nullptr, 1);
  R->DrawChar(Bold, 2, 0, 0x4E2D, 3);
  EXPECT_GT(CountIndex(Bold, 3), CountIndex(Plain, 3));
  F.Bold = false;
  F.Italic = true;
  R->SelectFont(F);
  EXPECT_EQ(R->TextExtent(0x4E2D).Width, Regular.Width);
  TBitmap Italic(24, 24, nullptr, 1);
  R->DrawChar(Italic, 2, 0, 0x4E2D, 3);
  EXPECT_FALSE(Italic.SamePixels(Plain));
}

TEST_F(RasteriserTest, CoverageRangesFromTheCharacterMap) {
  R->SelectFont(Dejavu());
  const auto Ranges = R->UnicodeRanges();
  ASSERT_FALSE(Ranges.empty());
  EXPECT_TRUE(std::is_sorted(Ranges.begin(), Ranges.end(),
                             [](const TUnicodeRange& A, const TUnicodeRange& B) { return A.Last < B.First; }));
  for (size_t I = 1; I < Ranges.size(); ++I) EXPECT_GT(Ranges[I].First, Ranges[I - 1].Last + 1);
  auto Covers = [&](uint16_t C) {
    return std::any_of(Ranges.begin(), Ranges.end(), [C](const TUnicodeRange& R) { return R.First <= C && C <= R.Last; });
  };
  EXPECT_TRUE(std::any_of(Ranges.begin(), Ranges.end(),
                          [](const TUnicodeRange& R) { return R.First <= 0x20 && R.Last >= 0x7E; }));
  EXPECT_TRUE(Covers(0x20AC));
  EXPECT_FALSE(Covers(0x4E2D));
  EXPECT_FALSE(Covers(0x7F));
}

TEST_F(RasteriserTest, FacesAndSubstitutes) {
  const auto Faces = R->InstalledFaces();
  EXPECT_NE(std::find(Faces.begin(), Faces.end(), "DejaVu Sans"), Faces.end());
  EXPECT_EQ(std::set<std::string>(Faces.begin(), Faces.end()).size(), Faces.size());
  EXPECT_EQ(R->ResolveFace("dejavu sans"), "DejaVu Sans");
  const std::string Sub = R->ResolveFace("No Such Face Glyphsmithwerk");
  EXPECT_NE(std::find(Faces.begin(), Faces.end(), Sub), Faces.end()) << Sub;
  // A face that is not installed still draws, with the substitute.
  TRasterFont F = Dejavu();
  F.FaceName = "No Such Face Glyphsmithwerk";
  R->SelectFont(F);
  EXPECT_GT(R->TextExtent('A').Width, 0);
}

// A face asked for by another of its names comes back by the name the face list shows.
TEST_F(RasteriserTest, LocalisedFamilyNamesResolveToTheListedName) {
  const auto Faces = R->InstalledFaces();
  const std::string Wqy = "WenQuanYi Micro Hei";
  ASSERT_NE(std::find(Faces.begin(), Faces.end(), Wqy), Faces.end());
  const struct {
    const char* Asked;
    const char* Resolved;
    bool Installed;
  } Cases[] = {
      // Its zh-cn and zh-tw names.
      {"\xe6\x96\x87\xe6\xb3\x89\xe9\xa9\xbf\xe5\xbe\xae\xe7\xb1\xb3\xe9\xbb\x91", "WenQuanYi Micro Hei", true},
      {"\xe6\x96\x87\xe6\xb3\x89\xe9\xa9\x9b\xe5\xbe\xae\xe7\xb1\xb3\xe9\xbb\x91", "WenQuanYi Micro Hei", true},
      {"wenquanyi micro hei", "WenQuanYi Micro Hei", true},
      {"DejaVu Sans", "DejaVu Sans", true},
      {"No Such Face Glyphsmithwerk", nullptr, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Asked);
    const std::string Resolved = R->ResolveFace(Case.Asked);
    if (Case.Resolved) {
      EXPECT_EQ(Resolved, Case.Resolved);
    }
    EXPECT_NE(std::find(Faces.begin(), Faces.end(), Resolved), Faces.end()) << Resolved;
    EXPECT_EQ(R->IsInstalledFace(Case.Asked), Case.Installed);
  }
}

// fontconfig reads its configuration and scans the fonts once per process, however many
// rasterisers and face lookups there are and whichever threads use them first.
TEST(FontSystem, FontconfigIsLoadedOncePerProcess) {
  std::vector<std::thread> Threads;
  std::vector<std::string> Drawn(4);
  for (size_t I = 0; I < Drawn.size(); ++I)
    Threads.emplace_back([&Drawn, I] {
      std::unique_ptr<IRasteriser> Own = CreateFreeTypeRasteriser();
      Own->SelectFont(Dejavu(10 + static_cast<int>(I)));
      Drawn[I] = Own->ResolveFace("DejaVu Sans") + " " + std::to_string(Own->TextExtent('A').Height);
      EXPECT_FALSE(InstalledFaces().empty());
    });
  for (std::thread& T : Threads) T.join();
  for (size_t I = 0; I < Drawn.size(); ++I) EXPECT_EQ(Drawn[I].rfind("DejaVu Sans ", 0), 0u) << Drawn[I];
  EXPECT_EQ(ResolveFace("dejavu sans"), "DejaVu Sans");
  EXPECT_TRUE(IsInstalledFace("DEJAVU SANS"));
  TFontGenerator Generator;
  (void)Generator.Rasteriser().InstalledFaces();
  EXPECT_EQ(FontconfigLoads(), 1);
}

// The configuration loads on the calling thread while the body runs on another; a lookup
// of the body's waits for that load instead of making a second one, and a later run loads
// nothing. The body's result and its exceptions reach the caller.
TEST(FontSystem, LoadingFacesBesideABodyLoadsTheConfigurationOnce) {
  std::thread::id BodyThread;
  EXPECT_EQ(RunWhileLoadingFaces([&] {
              BodyThread = std::this_thread::get_id();
              return ResolveFace("dejavu sans") == "DejaVu Sans" ? 7 : 0;
            }),
            7);
  EXPECT_NE(BodyThread, std::this_thread::get_id());
  EXPECT_THROW(RunWhileLoadingFaces([]() -> int { throw EGswError("body failed"); }), EGswError);
  EXPECT_TRUE(IsInstalledFace("DejaVu Sans"));
  EXPECT_EQ(FontconfigLoads(), 1);
}

TEST(FontGeneratorReal, WholeRunStatisticsAndDeterminism) {
  TConversionTable Table;
  for (int I = 0; I < 65536; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  Table.CharToUnicode[0x80] = 0x4E2D;  // the face lacks it
  Table.LastCharIndex = 0xFF;
  TGenerationOptions O;
  O.Font.FaceName = "DejaVu Sans";
  O.Font.Size = 12;

  TFontGenerator G;
  TMtkFont Font;
  int LastPosition = -1;
  G.GenerateFont(Font, O, Table, [&](int Position, int Max) {
    EXPECT_EQ(Max, 0xFF);
    LastPosition = Position;
  });
  EXPECT_EQ(LastPosition, 0xFF);
  ASSERT_EQ(Font.Count(), 256);
  EXPECT_EQ(G.FontHeight, 19);
  EXPECT_EQ(Font.Height, 19);
  EXPECT_EQ(Font.BitsPerPixel, 2);
  EXPECT_EQ(Font.Compression, 1);
  EXPECT_TRUE(Font.VariableWidth);
  int Widest = 0, WidestAt = 0;
  for (int I = 0; I < 256; ++I)
    if (Font.GetGlyph(I)->Width() > Widest) {
      Widest = Font.GetGlyph(I)->Width();
      WidestAt = I;
    }
  EXPECT_EQ(G.MaxCharWidth, Widest);
  EXPECT_EQ(G.WidestCharIndex, WidestAt);
  EXPECT_EQ(Font.GetGlyph(0x80)->Width(), 0);  // blanked
  EXPECT_EQ(Font.GetGlyph(' ')->Width(), 8);   // space width
  EXPECT_EQ(G.StatusText(), "Font: Max Width = " + std::to_string(Widest) + " (Char " + std::to_string(WidestAt) +
                                "), Height = 19");
  EXPECT_FALSE(G.IsCharSupported(0x4E2D));
  EXPECT_TRUE(G.IsCharSupported('A'));

  // Same inputs, same pixels: also with a fresh generator.
  TFontGenerator G2;
  TMtkFont Again;
  G2.GenerateFont(Again, O, Table);
  for (int I = 0; I < 256; ++I) ASSERT_TRUE(Font.GetGlyph(I)->SamePixels(*Again.GetGlyph(I))) << I;
}

// A character drawn at any position, clipped at any side, is the whole shape cut to the
// bitmap: rows are drawn a byte at a time, and a byte that reaches past an edge is drawn
// pixel by pixel.
TEST_F(RasteriserTest, ClippedDrawingIsTheWholeShapeCut) {
  for (const bool Bold : {false, true}) {
    TRasterFont F = Dejavu(20);
    F.Bold = Bold;
    R->SelectFont(F);
    for (const uint16_t Char : {uint16_t{'W'}, uint16_t{'j'}, uint16_t{0xC6}, uint16_t{'@'}}) {
      const TTextExtent E = R->TextExtent(Char);
      constexpr int Margin = 16;
      TBitmap Whole(E.Width + 2 * Margin, E.Height + 2 * Margin, nullptr, 7);
      R->DrawChar(Whole, Margin, Margin, Char, 3);
      ASSERT_GT(CountIndex(Whole, 3), 20);
      for (int X = -E.Width; X <= 13; X += 1)
        for (const int Y : {-9, -1, 0, 3}) {
          TBitmap Part(13, 17, nullptr, 7);
          for (int I = 0; I < 13 * 17; I += 5) Part.Pixels()[static_cast<size_t>(I)] = 1;  // left as it is
          const TBitmap Before = Part;
          R->DrawChar(Part, X, Y, Char, 3);
          for (int Py = 0; Py < Part.Height(); ++Py)
            for (int Px = 0; Px < Part.Width(); ++Px) {
              const int Wx = Px - X + Margin;
              const int Wy = Py - Y + Margin;
              const bool Ink = Wx >= 0 && Wy >= 0 && Wx < Whole.Width() && Wy < Whole.Height() &&
                               Whole.Pixel(Wx, Wy) == 3;
              ASSERT_EQ(Part.Pixel(Px, Py), Ink ? 3 : Before.Pixel(Px, Py))
                  << "char " << Char << " at " << X << "," << Y << " pixel " << Px << "," << Py;
            }
        }
    }
  }
}

// FreeType renders a character once per font: measuring and drawing it again, later runs
// and underline or strike-out reuse the render; face, size, bold and italic do not.
TEST_F(RasteriserTest, RendersAreKeptUntilTheFontChanges) {
  TRasterFont F = Dejavu(12);
  R->SelectFont(F);
  const long long Start = FreeTypeRenders();
  TBitmap First(30, 30, nullptr, 0);
  R->TextExtent('g');
  R->DrawChar(First, 2, 2, 'g', 3);
  R->TextExtent('Q');
  R->TextExtent('g');
  EXPECT_EQ(FreeTypeRenders() - Start, 2);
  F.Underline = true;
  R->SelectFont(F);
  F.Underline = false;
  R->SelectFont(F);
  TBitmap Again(30, 30, nullptr, 0);
  R->DrawChar(Again, 2, 2, 'g', 3);
  EXPECT_TRUE(Again.SamePixels(First));
  EXPECT_EQ(FreeTypeRenders() - Start, 2);

  const auto RendersFor = [&](const TRasterFont& Other) {
    R->SelectFont(Other);
    const long long Before = FreeTypeRenders();
    R->TextExtent('g');
    return FreeTypeRenders() - Before;
  };
  TRasterFont Sized = F;
  Sized.Size = 13;
  TRasterFont Bold = F;
  Bold.Bold = true;
  TRasterFont Italic = F;
  Italic.Italic = true;
  TRasterFont Serif = F;
  Serif.FaceName = "DejaVu Serif";
  for (const TRasterFont& Other : {Sized, Bold, Italic, Serif}) EXPECT_EQ(RendersFor(Other), 1) << Other.FaceName;
  // Back to the first font: drawn as before.
  EXPECT_EQ(RendersFor(F), 1);
  TBitmap Third(30, 30, nullptr, 0);
  R->DrawChar(Third, 2, 2, 'g', 3);
  EXPECT_TRUE(Third.SamePixels(First));
}

// A rasteriser that keeps no renders draws every character as one that keeps them, through
// glyphs that grow and shrink (its one render's storage is reused), styles, sizes and a
// fallback; it renders a character again once another came between, and its workers keep
// nothing either.
TEST_F(RasteriserTest, WithoutKeptRendersEveryCharacterIsDrawnAsBefore) {
  std::unique_ptr<IRasteriser> N = CreateFreeTypeRasteriser();
  N->KeepRenders(false);
  TRasterFont Styled = Dejavu(12);
  Styled.Bold = Styled.Italic = Styled.Underline = true;
  TRasterFont WithFallback = Dejavu(30);
  WithFallback.Fallbacks.push_back({"WenQuanYi Micro Hei", "", 0});
  const std::vector<uint16_t> Chars = {'W', '.', 0x4E2D, 'i', ' ', 0x00C5, 'g', 0x2588, '|', 0x4E00, 'M'};
  for (const TRasterFont& F : {Dejavu(12), Styled, WithFallback}) {
    R->SelectFont(F);
    N->SelectFont(F);
    for (int Round = 0; Round < 2; ++Round)
      for (const uint16_t C : Chars) {
        const TTextExtent E = N->TextExtent(C);
        EXPECT_EQ(E.Width, R->TextExtent(C).Width) << C;
        TBitmap Kept(E.Width + 40, E.Height + 4, nullptr, 0);
        TBitmap Dropped = Kept;
        R->DrawChar(Kept, 2, 2, C, 3);
        N->DrawChar(Dropped, 2, 2, C, 3);
        ASSERT_TRUE(Dropped.SamePixels(Kept)) << "char " << C << " of " << F.FaceName << " " << F.Size;
      }
  }

  N->SelectFont(Dejavu(12));
  std::unique_ptr<IRasteriser> Worker = N->NewWorker();
  ASSERT_TRUE(Worker);
  Worker->SelectFont(Dejavu(12));
  const auto Renders = [](const std::function<void()>& Do) {
    const long long Before = FreeTypeRenders();
    Do();
    return FreeTypeRenders() - Before;
  };
  TBitmap Cell(40, 40, nullptr, 0);
  EXPECT_EQ(Renders([&] { N->TextExtent('g'); N->DrawChar(Cell, 0, 0, 'g', 3); }), 1);
  EXPECT_EQ(Renders([&] { N->TextExtent('Q'); N->TextExtent('g'); }), 2);
  EXPECT_EQ(Renders([&] { Worker->TextExtent('Q'); N->TextExtent('Q'); }), 2);
  // Kept again from the next choice of the font on.
  N->KeepRenders(true);
  N->SelectFont(Dejavu(12));
  EXPECT_EQ(Renders([&] { N->TextExtent('x'); N->TextExtent('y'); N->TextExtent('x'); }), 2);
}

// A worker draws exactly as its owner, from the renders they share.
TEST_F(RasteriserTest, WorkersShareTheRendersOfTheirOwner) {
  TRasterFont F = Dejavu(12);
  F.Italic = true;
  R->SelectFont(F);
  std::unique_ptr<IRasteriser> Worker = R->NewWorker();
  ASSERT_TRUE(Worker);
  Worker->SelectFont(F);
  for (uint16_t C = 0x20; C < 0x180; ++C) {
    const long long Before = FreeTypeRenders();
    const TTextExtent E = Worker->TextExtent(C);
    EXPECT_EQ(R->TextExtent(C).Width, E.Width);
    EXPECT_LE(FreeTypeRenders() - Before, 1);
    TBitmap A(E.Width + 8, E.Height, nullptr, 0);
    TBitmap B = A;
    Worker->DrawChar(A, 4, 0, C, 3);
    R->DrawChar(B, 4, 0, C, 3);
    ASSERT_TRUE(A.SamePixels(B)) << C;
  }
}

TEST(FontSystem, EachFontIsMatchedOncePerProcess) {
  TRasterFont F = Dejavu(11);
  F.FaceName = "DejaVu Sans Mono";
  (void)ResolveFace(F.FaceName);
  const int Matches = FontconfigMatches();
  std::unique_ptr<IRasteriser> A = CreateFreeTypeRasteriser();
  std::unique_ptr<IRasteriser> B = CreateFreeTypeRasteriser();
  A->SelectFont(F);
  B->SelectFont(F);
  EXPECT_TRUE(IsInstalledFace(F.FaceName));
  EXPECT_EQ(FontconfigMatches(), Matches);
  F.Bold = true;
  A->SelectFont(F);
  B->SelectFont(F);
  EXPECT_EQ(FontconfigMatches(), Matches + 1);
}

// Every number of threads gives the font of one thread, byte for byte, on real faces and
// several option sets; each code unit is rendered once for all of them.
TEST(FontGeneratorReal, EveryThreadCountGivesTheFontOfOneThread) {
  struct TCase {
    const char* Face;
    int Size;
    int First, Count;  // code i shows First + i
    TFontType Type;
    int Outline;
    bool Bold, Italic, Underline, Cut, Margin, Width4, TopCut, Missing;
  };
  const TCase Cases[] = {
      {"DejaVu Sans", 12, 0, 0x250, TFontType::Color4, 0, false, false, false, false, false, false, false, false},
      {"DejaVu Sans", 12, 0, 0x250, TFontType::Color4, 2, false, false, false, true, true, false, false, false},
      {"DejaVu Sans", 12, 0, 0x250, TFontType::Color2, 0, false, false, false, true, false, false, false, false},
      {"DejaVu Serif", 9, 0, 0x530, TFontType::Color4, 1, true, true, true, true, false, true, true, true},
      {"DejaVu Sans", 20, 0x370, 0x200, TFontType::Color2, 0, true, false, false, true, true, false, true, false},
      {"WenQuanYi Micro Hei", 12, 0x4E00, 3000, TFontType::Color2, 0, false, false, false, true, false, false, false, false},
      {"WenQuanYi Micro Hei", 16, 0x4E00, 3000, TFontType::Color4, 1, false, false, false, false, true, false, false, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Face) + " " + std::to_string(C.Size) + " from " + std::to_string(C.First));
    TConversionTable Table;
    for (int I = 0; I < C.Count; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(C.First + I);
    Table.CharToUnicode[5] = 0xFFFD;
    Table.CharToUnicode[6] = 0x0378;  // unassigned: missing everywhere
    Table.LastCharIndex = C.Count - 1;
    TGenerationOptions O;
    O.Font.FaceName = C.Face;
    O.Font.Size = C.Size;
    O.Font.Bold = C.Bold;
    O.Font.Italic = C.Italic;
    O.Font.Underline = C.Underline;
    O.FontType = C.Type;
    O.Outline = C.Outline;
    O.ExtraNarrow = C.Cut;
    O.RightMarginOn = C.Margin;
    O.RightMargin = 2;
    O.Width4 = C.Width4;
    O.TopCutOn = C.TopCut;
    O.TopCut = 2;
    O.DispInvalidUnicodeChars = C.Missing;

    // The last run keeps no renders, as the CLI's 4-colour runs do.
    TMtkFont Fonts[4];
    TPickedRun Runs[4];
    std::string Status[4];
    const int Jobs[4] = {1, 2, 5, 2};
    for (int I = 0; I < 4; ++I) {
      TFontGenerator G;
      G.SetJobs(Jobs[I]);
      const bool Keep = I < 3;
      G.SetKeepRenders(Keep);
      const long long Before = FreeTypeRenders();
      Runs[I] = GenerateAsPicked(G, Fonts[I], O, Table);
      // Each character at most once, though a 2-colour run measures, then generates.
      if (Keep || C.Type == TFontType::Color4) {
        EXPECT_LE(FreeTypeRenders() - Before, C.Count + 10);
      }
      Status[I] = G.StatusText();
    }
    for (int I = 1; I < 4; ++I) {
      EXPECT_EQ(Status[I], Status[0]);
      EXPECT_EQ(Runs[I].Options, Runs[0].Options);
      EXPECT_EQ(Runs[I].FellBackToColor4, Runs[0].FellBackToColor4);
      EXPECT_EQ(Fonts[I].Height, Fonts[0].Height);
      EXPECT_EQ(Fonts[I].BitsPerPixel, Fonts[0].BitsPerPixel);
      ASSERT_EQ(Fonts[I].Count(), C.Count);
      for (int Code = 0; Code < C.Count; ++Code) {
        ASSERT_TRUE(Fonts[I].GetGlyph(Code)->SamePixels(*Fonts[0].GetGlyph(Code))) << Code;
        ASSERT_EQ(Fonts[I].GetPadValue(Code), Fonts[0].GetPadValue(Code));
      }
    }
  }
}

// The window's generator keeps its renders: an option other than face, size or style
// renders nothing again; a size change renders everything once.
TEST(FontGeneratorReal, OptionChangesReuseTheRenders) {
  TConversionTable Table;
  for (int I = 0; I < 0x180; ++I) Table.CharToUnicode[static_cast<size_t>(I)] = static_cast<uint16_t>(I);
  Table.LastCharIndex = 0x17F;
  TGenerationOptions O;
  O.Font.FaceName = "DejaVu Sans";
  O.Font.Size = 14;
  TFontGenerator G;
  TMtkFont Font;
  G.GenerateFont(Font, O, Table);
  long long Before = FreeTypeRenders();
  O.Outline = 1;
  O.ExtraNarrow = true;
  O.Font.Underline = true;
  G.GenerateFont(Font, O, Table);
  O.FontType = TFontType::Color2;
  O.Outline = 0;
  G.GenerateFont(Font, O, Table);
  EXPECT_EQ(FreeTypeRenders() - Before, 0);
  Before = FreeTypeRenders();
  O.Font.Size = 15;
  G.GenerateFont(Font, O, Table);
  EXPECT_GT(FreeTypeRenders() - Before, 0x100);
  EXPECT_LE(FreeTypeRenders() - Before, 0x180);
}

TEST(FontGeneratorReal, HeightAboveTheByteIsARangeError) {
  TConversionTable Table;
  Table.CharToUnicode[0] = 'A';
  Table.CharToUnicode[1] = 'B';
  Table.LastCharIndex = 1;
  TGenerationOptions O;
  O.Font.FaceName = "DejaVu Sans";
  O.Font.Size = 200;
  TFontGenerator G;
  TMtkFont Font;
  try {
    G.GenerateFont(Font, O, Table);
    FAIL() << "no error";
  } catch (const EGswError& E) {
    EXPECT_STREQ(E.what(), "Range check error");
  }
  EXPECT_EQ(Font.Count(), 0);  // refused before the main pass
  EXPECT_EQ(Font.Height, 0);
  EXPECT_EQ(G.StatusText(), "");
}

}  // namespace
}  // namespace gsw
