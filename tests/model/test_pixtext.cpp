/*
 * Tests the Pixtext text form of a font: exporting to lines, importing from lines, and the
 * text-file handling of line ends and byte order marks. Export writes an "#F" line of header
 * numbers, then "#S", "#C" and "#H" lines, and for each glyph a "#G" index, a "#W" width and one
 * "#l" row per pixel row, with one character per colour index; LoadFromText reads this back. The
 * cases pin the layout, which header lines keep a 2-colour or fixed-width type, how malformed
 * input ends an import early, and that failing imports throw and leave the font as it was. Round
 * trips run through Mediatek files on disk and through the largest text the exporter writes.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fileforms.h"
#include "fonttestutil.h"
#include "savefile.h"
#include "textfile.h"

using namespace gsw;
using namespace gsw::test;

namespace {

// A Size of -1 lets the "#S" line carry the length of the encoded font; any other value is written
// as given.
std::vector<std::string> Export(const TMtkFont& Font, int64_t Size = -1) {
  return Font.ExportText(PixelChars[0], PixelChars[1], PixelChars[2], PixelChars[3], Size);
}

// Splits on CR, LF or CRLF first, as the text of a file would be split.
void Import(TMtkFont& Font, const std::string& Text) {
  std::vector<std::string> Lines = SplitTextLines(Text);
  Font.LoadFromText(Lines, PixelChars[0], PixelChars[1], PixelChars[2], PixelChars[3]);
}

// The width defaults to the first row's length, or 0 without rows; the block ends with "#A" and
// two empty lines, as the export writes them.
std::string Block(int Index, const std::vector<std::string>& Rows, int Width = -1) {
  std::string Text = "#G " + std::to_string(Index) + "\n#W " +
                     std::to_string(Width >= 0 ? Width : static_cast<int>(Rows.empty() ? 0 : Rows[0].size())) + "\n";
  for (const auto& Row : Rows) Text += "#l " + Row + "\n";
  return Text + "#A\n\n\n";
}

// The eleven numbers are the first header bytes FillHeader gives a 2-glyph, 4-colour compressed
// font of variable width and height 2.
const std::string Head2 = "#F 70,79,78,1,27,0,2,2,0,0,2\n\n#S 0\n\n";

// A text of Count glyphs of width 0 (and a count line that allows more).
std::string GlyphBlocksOfWidth0(int Count) {
  // The count of 99999 is above any count used here, so the blocks alone decide how many glyphs
  // are read; width 0 needs no "#l" rows.
  std::string Text = "#F\n#C 99999\n#H 1\n";
  for (int I = 0; I < Count; ++I) Text += "#G " + std::to_string(I) + "\n#W 0\n";
  return Text;
}

}  // namespace

TEST(Pixtext, ExportLayout) {
  TMtkFont Font;
  MakeFont(Font, 4, 3, {2, 1});
  Font.GetGlyph(1)->SetPixel(0, 2, SeparatorIndex);  // indexes above 3 are written as index 0
  std::ostringstream Encoded;
  // Encoded with no creator, this gives the length the "#S" line must show when Export is given no
  // size.
  Font.SaveToStream(Encoded, "", {});
  // Each head line is followed by an empty line, and each glyph block ends with "#A" and two empty
  // lines.
  const std::vector<std::string> Expected = {
      "#F 70,79,78,1,27,0,2,2,0,0,3", "", "#S " + std::to_string(Encoded.str().size()), "", "#C 2", "", "#H 3", "",
      "#G 0", "#W 2", "#l  .", "#l -*", "#l  .", "#A", "", "",
      "#G 1", "#W 1", "#l .", "#l *", "#l  ", "#A", "", ""};
  EXPECT_EQ(Export(Font), Expected);
  EXPECT_EQ(Export(Font, 1234)[2], "#S 1234");
}

TEST(Pixtext, LinesAreWrittenWithCrLf) {
  // Every line, the last and the empty ones included, ends in CR LF.
  EXPECT_EQ(JoinTextLines({"#C 1", "", "#l  ."}), "#C 1\r\n\r\n#l  .\r\n");
  // The file the Pixtext form writes holds the exported lines so.
  TTempDir Dir("gsw_pixtext");
  TMtkFont Font;
  MakeFont(Font, 4, 3, {2, 1});
  PixtextForm().WriteFile(Font, Dir.File("t.txt"));
  EXPECT_EQ(ReadWholeFile(Dir.File("t.txt"), PixtextFileLimit), JoinTextLines(Export(Font)));
}

TEST(Pixtext, ByteOrderMarkIsDropped) {
  // The three BOM bytes before "#F" are removed, and the final CR LF adds no empty line.
  EXPECT_EQ(SplitTextFile("\xEF\xBB\xBF#F\r\n#C 1\r\n"), (std::vector<std::string>{"#F", "#C 1"}));
  // A file that an editor saved with one still imports.
  TTempDir Dir("gsw_pixtext");
  SaveFileAtomically(Dir.File("bom.txt"), [](std::ostream& Out) {
    Out << "\xEF\xBB\xBF#F 70,79,78,1,15,0,2,1,0,0,1\r\n#C 1\r\n#H 1\r\n#G 0\r\n#W 2\r\n#l *-\r\n";
  });
  TMtkFont Font;
  PixtextForm().ReadFile(Font, Dir.File("bom.txt"));
  ASSERT_EQ(Font.Count(), 1);
  // In the row "*-", the characters map to colour indexes 3 and 2.
  EXPECT_EQ(Font.GetGlyph(0)->Pixels(), (std::vector<uint8_t>{3, 2}));
}

TEST(Pixtext, LineEndsOnReading) {
  struct TCase {
    std::string Text;
    std::vector<std::string> Lines;
  };
  const std::vector<TCase> Cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\r\r", {"", ""}},
      {"\n\r", {"", ""}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},
  };
  // A final line end adds no empty line, and a lone CR or LF each ends a line. Only CR followed by
  // LF counts as one end, so "\n\r" gives two empty lines.
  for (const TCase& C : Cases) EXPECT_EQ(SplitTextLines(C.Text), C.Lines) << C.Text;
}

TEST(Pixtext, TwoColourExportAndImport) {
  TMtkFont Font;
  MakeFont(Font, 2, 2, {3, 3});
  const std::vector<std::string> Lines = Export(Font);
  // Compression 0, 1 bit per pixel, 2 glyphs, fixed width 3, height 2.
  EXPECT_EQ(Lines[0], "#F 70,79,78,0,10,0,1,2,0,3,2");
  // Rows are written at full width, trailing blank kept.
  EXPECT_EQ(Lines[10], "#l  . ");
  EXPECT_EQ(Lines[11], "#l  . ");
  std::vector<std::string> Copy = Lines;
  TMtkFont Back;
  Back.LoadFromText(Copy, ' ', '.', '-', '*');
  // The "#F" line records the type: the font comes back as 2 colours.
  EXPECT_EQ(Back.BitsPerPixel, 1);
  EXPECT_EQ(Back.Compression, 0);
  EXPECT_FALSE(Back.VariableWidth);
  EXPECT_EQ(Back.GetGlyph(0)->Palette(), TMtkFont::CreatePalette2());
  EXPECT_EQ(PadsOf(Back), (std::vector<int>{0, 0}));
  ExpectSameGlyphs(Font, Back);
}

// The type the "#F" line records is kept when the glyphs fit it as they are; otherwise
// the import gives a 4-colour compressed font of variable width.
TEST(Pixtext, TheHeaderLineGivesTheType) {
  const std::string Two = "#F 70,79,78,0,10,0,1,2,0,3,2\n";
  const std::string Fixed4 = "#F 70,79,78,1,23,0,2,2,0,3,2\n";
  const std::string Glyphs = "#C 2\n#H 2\n" + Block(0, {" . ", ". ."}) + Block(1, {"...", "   "});
  struct TCase {
    const char* What;
    std::string Text;
    int Bpp;
    bool Variable;
  };
  const TCase Cases[] = {
      {"2 colours", Two + Glyphs, 1, false},
      {"2 colours, widths differ", Two + "#C 2\n#H 2\n" + Block(0, {" . ", ". ."}) + Block(1, {"..", "  "}), 2, true},
      {"2 colours, an index above 1", Two + "#C 2\n#H 2\n" + Block(0, {" * ", ". ."}) + Block(1, {"...", "   "}), 2,
       true},
      {"2 colours, glyphs 0 wide", Two + "#C 2\n#H 2\n" + Block(0, {}, 0) + Block(1, {}, 0), 2, true},
      {"2 colours, blanks in the numbers", "#F 70, 79 ,78,0,10,0,1,2,0,3,2\n" + Glyphs, 1, false},
      {"4 colours, fixed width", Fixed4 + Glyphs, 2, false},
      {"4 colours, fixed width, widths differ", Fixed4 + "#C 2\n#H 2\n" + Block(0, {"-*-", ". ."}) + Block(1, {"*"}),
       2, true},
      {"4 colours, variable width", Head2 + Glyphs, 2, true},
      {"ten numbers", "#F 70,79,78,0,10,0,1,2,0,3\n" + Glyphs, 2, true},
      {"twelve numbers", "#F 70,79,78,0,10,0,1,2,0,3,2,0\n" + Glyphs, 2, true},
      {"not FON", "#F 70,79,79,0,10,0,1,2,0,3,2\n" + Glyphs, 2, true},
      {"uncompressed of 2 bits", "#F 70,79,78,0,10,0,2,2,0,3,2\n" + Glyphs, 2, true},
      {"a number above 255", "#F 70,79,78,0,10,0,1,2,0,300,2\n" + Glyphs, 2, true},
      {"no numbers", "#F\n" + Glyphs, 2, true},
  };
  // Each case must give two glyphs; a 4-colour result always gets pad 1, and a 2-colour result
  // gets pad 0.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMtkFont Font;
    Import(Font, C.Text);
    ASSERT_EQ(Font.Count(), 2);
    EXPECT_EQ(Font.BitsPerPixel, C.Bpp);
    EXPECT_EQ(Font.Compression, C.Bpp == 2 ? 1 : 0);
    EXPECT_EQ(Font.VariableWidth, C.Variable);
    EXPECT_EQ(Font.GetGlyph(1)->Palette(), C.Bpp == 1 ? TMtkFont::CreatePalette2() : TMtkFont::CreatePalette4());
    EXPECT_EQ(PadsOf(Font), std::vector<int>(2, C.Bpp == 1 ? 0 : 1));
    // In every case with pixels, row 1 of glyph 0 begins with '.', which is index 1.
    if (Font.GetGlyph(0)->Width() > 0) {
      EXPECT_EQ(Font.GetGlyph(0)->Pixel(0, 1), 1);
    }
  }
}

TEST(Pixtext, FontsWithoutGlyphs) {
  TMtkFont Font;
  EXPECT_TRUE(Export(Font).empty());  // neither 1 nor 2 bits per pixel
  Font.BitsPerPixel = 1;
  Font.Height = 7;
  // Even without glyphs, the header line is written (1 bit per pixel, count 0, width 0, height 7)
  // and the encoded size is 0.
  EXPECT_EQ(Export(Font)[0], "#F 70,79,78,0,10,0,1,0,0,0,7");
  EXPECT_EQ(Export(Font)[2], "#S 0");
}

TEST(Pixtext, ImportRules) {
  // Good has empty lines between the head lines, and the import skips them.
  const std::string Good = Head2 + "#C 2\n\n#H 2\n\n" + Block(0, {" .", "-*"}) + Block(1, {"*", "."});
  struct TCase {
    const char* What;
    std::string Text;
    std::vector<int> Widths;  // empty: the font stays empty (no properties)
  };
  // Keywords are case-sensitive, and "#F", "#C" and "#H" must come in that order; a count that is
  // not a positive number, or a negative height, yields no font.
  const std::vector<TCase> Cases = {
      {"well formed", Good, {2, 1}},
      {"lower-case keyword", Head2 + "#c 2\n#H 2\n" + Block(0, {"..", ".."}), {}},
      {"no #F", "#C 1\n#H 2\n" + Block(0, {"..", ".."}), {}},
      {"#C before #F", "#C 1\n#F 1\n#H 2\n" + Block(0, {"..", ".."}), {}},
      {"#H before #C", "#F\n#H 2\n#C 1\n" + Block(0, {"..", ".."}), {}},
      {"count not a number", "#F\n#C two\n#H 2\n" + Block(0, {"..", ".."}), {}},
      {"count zero", "#F\n#C 0\n#H 300\n", {}},
      {"height negative", "#F\n#C 1\n#H -2\n" + Block(0, {"..", ".."}), {}},
      {"count stops early", "#F\n#C 10\n#H 1\n" + Block(0, {"."}) + Block(1, {"."}) + Block(2, {"."}) + Block(3, {"."}),
       {1, 1, 1, 1}},
      {"blocks beyond the count", "#F\n#C 2\n#H 1\n" + Block(0, {"."}) + Block(1, {".."}) + Block(2, {"."}), {1, 2}},
      {"number out of sequence", "#F\n#C 9\n#H 1\n" + Block(0, {"."}) + Block(1, {"."}) + Block(3, {"."}), {1, 1}},
      {"width negative", "#F\n#C 3\n#H 1\n" + Block(0, {"."}) + "#G 1\n#W -1\n", {1}},
      {"width not a number", "#F\n#C 3\n#H 1\n" + Block(0, {"."}) + "#G 1\n#W 3x\n#l ...\n", {1}},
      {"no #W: width 0", "#F\n#C 3\n#H 1\n" + Block(0, {"."}) + "#G 1\n", {1, 0}},
      {"width 0 passes its rows over", "#F\n#C 2\n#H 2\n#G 0\n#W 0\n#l \n#l \n#A\n" + Block(1, {"*", "*"}), {0, 1}},
      {"values with blanks", "#F\n#C\t 1 \x01\n#H  2\t\n" + Block(0, {"..", ".."}), {2}},
  };
  // A bad head line leaves every property at zero, while a bad or missing glyph block ends the
  // import there and keeps the glyphs read before it.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMtkFont Font;
    Import(Font, C.Text);
    EXPECT_EQ(WidthsOf(Font), C.Widths);
    if (C.Widths.empty()) {
      EXPECT_EQ(Font.BitsPerPixel, 0);
      EXPECT_EQ(Font.Height, 0);
    } else {
      EXPECT_EQ(Font.BitsPerPixel, 2);
      EXPECT_EQ(PadsOf(Font), std::vector<int>(C.Widths.size(), 1));
    }
  }
}

TEST(Pixtext, RowCharacters) {
  TMtkFont Font;
  // Row text is taken from the fourth character of each "#l" line.
  Import(Font, "#F\n#C 1\n#H 4\n#G 0\n#W 4\n#l .-*x\n#l*.-*\n#l .\n#l .-*.--\n");
  ASSERT_EQ(Font.Count(), 1);
  const uint8_t Expect[4][4] = {
      {1, 2, 3, 0},  // any other character reads as 0
      {1, 2, 3, 0},  // "#l" without its space: three characters are skipped all the same
      {1, 0, 0, 0},  // a short row (trailing spaces stripped) reads as 0
      {1, 2, 3, 1},  // characters beyond the width are ignored
  };
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) EXPECT_EQ(Font.GetGlyph(0)->Pixel(X, Y), Expect[Y][X]) << X << "," << Y;
}

// The two failures raise an error and leave the font as it was before the import.
TEST(Pixtext, FailuresLeaveTheFontAsItWas) {
  // Each case must fail (height 256, glyph 1 with two of its three rows, width 2000000000, and
  // 65536 glyphs), and the message must name the offending value.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"#F\n#C 1\n#H 256\n" + Block(0, {"."}), "256"},
      {"#F\n#C 3\n#H 3\n" + Block(0, {".", ".", "."}) + "#G 1\n#W 2\n#l ..\n#l ..", "glyph 1"},
      {"#F\n#C 3\n#H 200\n#G 0\n#W 2000000000\n", "2000000000"},
      {GlyphBlocksOfWidth0(65536), "more than 65535 glyphs"},
  };
  for (const auto& [Text, Mentioned] : Cases) {
    TMtkFont Font;
    // The 2-colour font of height 5 with three glyphs 6 wide must survive each failed import.
    MakeFont(Font, 2, 5, {6, 6, 6});
    try {
      Import(Font, Text);
      FAIL() << Text;
    } catch (const EGswError& E) {
      EXPECT_NE(std::string(E.what()).find(Mentioned), std::string::npos) << E.what();
    }
    EXPECT_EQ(WidthsOf(Font), (std::vector<int>{6, 6, 6}));
    EXPECT_EQ(Font.BitsPerPixel, 1);
    EXPECT_EQ(Font.Height, 5);
  }
}

// Mediatek file -> Pixtext file -> Mediatek file, over both font types.
TEST(Pixtext, RoundTripThroughMediatekFiles) {
  for (int Colours : {4, 2}) {
    SCOPED_TRACE(Colours);
    TTempDir Dir("gsw_pixtext");
    TMtkFont Source;
    if (Colours == 4)
      MakeFont(Source, 4, 7, {3, 4, 0, 9, 1});
    else
      MakeFont(Source, 2, 7, {5, 5, 5});
    // The chain is: write a.mtf, read it, export it to a.txt, import that, and write b.mtf.
    MediatekForm().WriteFile(Source, Dir.File("a.mtf"), {CreatorTag, {}});

    TMtkFont Read;
    MediatekForm().ReadFile(Read, Dir.File("a.mtf"));
    PixtextForm().WriteFile(Read, Dir.File("a.txt"));
    TMtkFont Text;
    PixtextForm().ReadFile(Text, Dir.File("a.txt"));
    MediatekForm().WriteFile(Text, Dir.File("b.mtf"), {CreatorTag, {}});

    TMtkFont Back;
    MediatekForm().ReadFile(Back, Dir.File("b.mtf"));
    EXPECT_EQ(Back.BitsPerPixel, Colours == 4 ? 2 : 1);
    EXPECT_EQ(Back.Height, 7);
    EXPECT_EQ(WidthsOf(Back), WidthsOf(Source));
    ExpectSameGlyphs(Source, Back);
    // Pad values 1, as the import gives them to a 4-colour font, and the type from the
    // "#F" line: both types come back byte for byte.
    EXPECT_EQ(ReadWholeFile(Dir.File("a.mtf"), MtkFileLimit), ReadWholeFile(Dir.File("b.mtf"), MtkFileLimit));
  }
}

TEST(Pixtext, AFontHoldsAtMost65535Glyphs) {
  TMtkFont Font;
  // 65535 glyphs of width 0, the most one font holds, import without error.
  Import(Font, GlyphBlocksOfWidth0(65535));
  EXPECT_EQ(Font.Count(), 65535);
}

// What the writer writes, the reader reads back: beyond the 2^28 pixels of the floor,
// the text itself (a byte or more for every pixel) stands for its pixels.
TEST(Pixtext, TheWritersLargestTextsAreRead) {
  TMtkFont Font;
  Font.BitsPerPixel = 1;
  Font.Height = 255;
  TBitmap Glyph(255, 255, TMtkFont::CreatePalette2(), 0);
  // One set pixel per row, on the diagonal.
  for (int Y = 0; Y < 255; ++Y) Glyph.SetPixel(Y, Y, 1);
  // 4129 * 255 * 255 = 268,488,225, just above 2^28 = 268,435,456.
  const int Count = 4129;  // 268,488,225 pixels
  ASSERT_GT(int64_t{Count} * 255 * 255, int64_t{1} << 28);
  for (int I = 0; I < Count; ++I) Font.AddGlyph(Glyph, 0);
  std::vector<std::string> Lines = Export(Font);
  TMtkFont Back;
  // These are the characters the exported rows use, as the layout case shows.
  Back.LoadFromText(Lines, ' ', '.', '-', '*');
  ASSERT_EQ(Back.Count(), Count);
  EXPECT_EQ(Back.BitsPerPixel, 1);
  EXPECT_TRUE(Back.GetGlyph(Count - 1)->SamePixels(Glyph));
}
