// BDF both ways: what the writer writes, what the reader takes, and what it refuses.

#include <gtest/gtest.h>

#include <sstream>

#include "bdf.h"
#include "fileforms.h"
#include "fonttestutil.h"
#include "savefile.h"

using namespace gsw;
using namespace gsw::test;

namespace {

std::string Written(const TMtkFont& Font) {
  std::ostringstream Out;
  SaveBdfToStream(Font, Out, CreatorTag);
  return Out.str();
}

std::vector<std::string> Rows(const TBitmap& Glyph) {
  std::vector<std::string> Result;
  for (int Y = 0; Y < Glyph.Height(); ++Y) {
    std::string Row;
    for (int X = 0; X < Glyph.Width(); ++X) Row += static_cast<char>('0' + Glyph.Pixel(X, Y));
    Result.push_back(Row);
  }
  return Result;
}

bool HasLine(const std::string& Text, const std::string& Line) {
  return ("\n" + Text).find("\n" + Line + "\n") != std::string::npos;
}

// A 1-bit BDF of another program: a cell of ascent 4 and descent 2; "A" sits on the
// baseline, "g" reaches below it, "." is a 1x1 box moved right and up, code 3 has no
// glyph, a glyph without code is skipped and "i" takes the font's DWIDTH.
const char* HandMade = R"(STARTFONT 2.2
FONT -misc-test-medium-r-normal--6-60-75-75-p-40-iso10646-1
SIZE 6 75 75
FONTBOUNDINGBOX 5 6 0 -2
DWIDTH 2 0
STARTPROPERTIES 3
FONT_ASCENT 4
FONT_DESCENT 2
COPYRIGHT "a ""quoted"" text"
ENDPROPERTIES
CHARS 5
STARTCHAR A
ENCODING 0
DWIDTH 4 0
BBX 3 4 0 0
BITMAP
40
A0
E0
A0
ENDCHAR
STARTCHAR g
ENCODING 1
DWIDTH 3 0
BBX 2 3 1 -2
BITMAP
C0
40
C0
ENDCHAR
STARTCHAR period
ENCODING 2
DWIDTH 3 0
BBX 1 1 2 1
BITMAP
80
ENDCHAR
STARTCHAR unencoded
ENCODING -1
DWIDTH 200 0
BBX 2 1 0 0
BITMAP
C0
ENDCHAR
STARTCHAR i
ENCODING 4
BBX 1 3 0 0
BITMAP
80
80
80
ENDCHAR
ENDFONT
)";

}  // namespace

// Mediatek file -> BDF file -> Mediatek file gives the same bytes, for both types and
// for 4-colour fonts of one width, with pad values and glyphs of width 0.
TEST(Bdf, MediatekFilesComeBackByteForByte) {
  struct TCase {
    int Colours;
    std::vector<int> Widths;
    std::vector<uint8_t> Pads;
    bool VariableWidth;
  };
  const TCase Cases[] = {
      {2, {5, 5, 5, 5}, {}, false},
      {2, {9}, {}, false},
      {4, {3, 4, 0, 9, 1, 12}, {1, 0, 1, 1, 3, 0}, true},
      {4, {6, 6, 6}, {0, 1, 2}, false},
  };
  TTempDir Dir("gsw_bdf");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Colours) + " colours, " + std::to_string(C.Widths.size()) + " glyphs");
    TMtkFont Source;
    MakeFont(Source, C.Colours, 7, C.Widths, C.Pads);
    Source.VariableWidth = C.VariableWidth;
    MediatekForm().WriteFile(Source, Dir.File("a.mtf"), {CreatorTag, {}});

    TMtkFont Read;
    MediatekForm().ReadFile(Read, Dir.File("a.mtf"));
    BdfForm().WriteFile(Read, Dir.File("a.bdf"), {CreatorTag, {}});
    TMtkFont Bdf;
    BdfForm().ReadFile(Bdf, Dir.File("a.bdf"));
    EXPECT_EQ(Bdf.BitsPerPixel, Read.BitsPerPixel);
    EXPECT_EQ(Bdf.VariableWidth, Read.VariableWidth);
    EXPECT_EQ(PadsOf(Bdf), PadsOf(Read));
    ExpectSameGlyphs(Read, Bdf);
    MediatekForm().WriteFile(Bdf, Dir.File("b.mtf"), {CreatorTag, {}});
    EXPECT_EQ(ReadWholeFile(Dir.File("a.mtf"), MtkFileLimit), ReadWholeFile(Dir.File("b.mtf"), MtkFileLimit));
  }
}

// The mapping: depth in SIZE, ENCODING the code, the cell FONT_ASCENT + FONT_DESCENT,
// the width DWIDTH, the baseline under the capitals.
TEST(Bdf, TheWriterMapsTheFontOntoBdf) {
  TMtkFont Font;
  MakeFont(Font, 2, 8, std::vector<int>(0x42, 4));
  // "A" (0x41) stands on row 5: three rows of descent.
  for (int I = 0; I < Font.Count(); ++I) Font.GetGlyph(I)->Fill(0);
  TBitmap& A = *Font.GetGlyph(0x41);
  for (int Y = 1; Y <= 5; ++Y) A.SetPixel(1, Y, 1);
  EXPECT_EQ(BdfDescent(Font), 2);

  const std::string Two = Written(Font);
  EXPECT_EQ(Two.rfind("STARTFONT 2.1\n", 0), 0u);
  EXPECT_TRUE(HasLine(Two, "COMMENT " + std::string(CreatorTag)));
  EXPECT_TRUE(HasLine(Two, "SIZE 8 72 72"));
  EXPECT_TRUE(HasLine(Two, "FONT_ASCENT 6"));
  EXPECT_TRUE(HasLine(Two, "FONT_DESCENT 2"));
  EXPECT_TRUE(HasLine(Two, "CHARS 66"));
  EXPECT_TRUE(HasLine(Two, "ENCODING 65\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 8 0 -2\nBITMAP\n00\n40\n40\n40\n40\n40\n00\n00\nENDCHAR"));
  EXPECT_FALSE(HasLine(Two, "MTK_VARIABLE_WIDTH 1"));

  TMtkFont Four;
  MakeFont(Four, 4, 2, {5, 0}, {1, 2});
  const std::string Text = Written(Four);
  EXPECT_EQ(Text.rfind("STARTFONT 2.3\n", 0), 0u);
  EXPECT_TRUE(HasLine(Text, "SIZE 2 72 72 2"));
  EXPECT_TRUE(HasLine(Text, "MTK_VARIABLE_WIDTH 1"));
  EXPECT_TRUE(HasLine(Text, "MTK_PAD_VALUES \"1 2\""));
  // Row 0 is indexes 0 1 2 3 0: BDF values 1 0 2 3 1 (0 is no ink: the background).
  EXPECT_TRUE(HasLine(Text, "ENCODING 0\nSWIDTH 2500 0\nDWIDTH 5 0\nBBX 5 2 0 0\nBITMAP\n4B40\nB480\nENDCHAR"));
  EXPECT_TRUE(HasLine(Text, "ENCODING 1\nSWIDTH 0 0\nDWIDTH 0 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR"));
}

TEST(Bdf, AnyOneBitBdfReadsOnTheCommonBaseline) {
  TMtkFont Font;
  BdfForm().ReadBytes(Font, HandMade, "hand.bdf");
  // Widths differ: a 4-colour font, text 3 on background 1.
  EXPECT_EQ(Font.BitsPerPixel, 2);
  EXPECT_TRUE(Font.VariableWidth);
  EXPECT_EQ(Font.Height, 6);
  EXPECT_EQ(WidthsOf(Font), (std::vector<int>{4, 3, 3, 0, 2}));
  EXPECT_EQ(Rows(*Font.GetGlyph(0)), (std::vector<std::string>{"1311", "3131", "3331", "3131", "1111", "1111"}));
  EXPECT_EQ(Rows(*Font.GetGlyph(1)), (std::vector<std::string>{"111", "111", "111", "133", "113", "133"}));
  EXPECT_EQ(Rows(*Font.GetGlyph(2)), (std::vector<std::string>{"111", "111", "113", "111", "111", "111"}));
  EXPECT_EQ(Font.GetGlyph(3)->Height(), 6);
  EXPECT_EQ(Rows(*Font.GetGlyph(4)), (std::vector<std::string>{"11", "31", "31", "31", "11", "11"}));

  // One width for all glyphs: a 2-colour font.
  std::string Fixed = HandMade;
  for (const char* Width : {"DWIDTH 4 0", "DWIDTH 3 0", "DWIDTH 2 0"})
    for (size_t At; (At = Fixed.find(Width)) != std::string::npos;) Fixed.replace(At, 10, "DWIDTH 5 0");
  const size_t Three = Fixed.find("ENCODING 4");
  Fixed.replace(Three, 10, "ENCODING 3");
  TMtkFont Two;
  BdfForm().ReadBytes(Two, Fixed, "fixed.bdf");
  EXPECT_EQ(Two.BitsPerPixel, 1);
  EXPECT_EQ(WidthsOf(Two), (std::vector<int>{5, 5, 5, 5}));
  EXPECT_EQ(Rows(*Two.GetGlyph(0))[1], "10100");
  EXPECT_EQ(PadsOf(Two), (std::vector<int>{0, 0, 0, 0}));
}

// Bad BDF: the message names the file and the line; the font stays as it was.
TEST(Bdf, BadFilesAreRefusedNamingTheLine) {
  const std::string Head = "STARTFONT 2.1\nSIZE 4 72 72\nFONTBOUNDINGBOX 2 4 0 0\nCHARS 1\n";
  const std::string Glyph = "STARTCHAR a\nENCODING 0\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\n";
  struct TCase {
    std::string Text, Reason;
  };
  const TCase Cases[] = {
      {"", "line 0: the file holds no STARTFONT"},
      {"FON\x01\x02", "line 1: a BDF file starts with STARTFONT"},
      {"STARTFONT 2.1\nSIZE 4 72 72 4\n", "line 2: a BDF of 4 bits per pixel"},
      {"STARTFONT 2.1\nSIZE x 72 72\n", "line 2: SIZE \"x\" is not a whole number"},
      {"STARTFONT 2.1\nCHARS 1\nSTARTCHAR a\n", "line 3: the font has neither FONT_ASCENT"},
      {"STARTFONT 2.1\nFONTBOUNDINGBOX 2 300 0 0\nCHARS 1\nSTARTCHAR a\n", "line 4: the cell is 300 pixels high"},
      {Head + Glyph, "line 12: the file ends before ENDFONT"},
      {Head + "STARTCHAR a\nENCODING 0\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\nC0\nENDCHAR\nENDFONT\n",
       "line 11: the glyph has 1 bitmap rows; its BBX says 2"},
      {Head + "STARTCHAR a\nENCODING 0\nDWIDTH 2 0\nBBX 2 1 0 0\nBITMAP\nC0\n40\n", "line 11: more bitmap rows"},
      {Head + "STARTCHAR a\nENCODING 0\nDWIDTH 2 0\nBBX 9 1 0 0\nBITMAP\nC0\n", "line 10: the bitmap row has 2 hex digits"},
      {Head + "STARTCHAR a\nENCODING 0\nDWIDTH 2 0\nBBX 2 1 0 0\nBITMAP\nG0\n", "line 10: \"G0\" is not a row of hex"},
      {Head + "STARTCHAR a\nENCODING 65535\n", "line 6: code 65535 is outside 0 to 65534"},
      {Head + "STARTCHAR a\nENCODING 0\nDWIDTH 256 0\n", "line 7: the glyph is 256 pixels wide"},
      {Head + "STARTCHAR a\nENCODING 0\nBBX 2 1 0 0\nBITMAP\n", "line 8: the glyph has no DWIDTH"},
      {Head + "STARTCHAR a\nENCODING 0\nDWIDTH 2 0\nBBX 2 1 0 0\nSTARTCHAR b\n", "line 9: STARTCHAR inside the glyph"},
      {"STARTFONT 2.1\nSIZE 4 72 72\nFONTBOUNDINGBOX 2 4 0 0\nCHARS 2\n" + Glyph + Glyph + "ENDFONT\n",
       "line 17: code 0 has a glyph already (line 5)"},
      {Head + Glyph + Glyph, "line 13: more glyphs than the 1 CHARS announced"},
      {"STARTFONT 2.3\nSIZE 4 72 72 2\nFONTBOUNDINGBOX 2 4 0 0\nSTARTPROPERTIES 1\nMTK_PAD_VALUES \"1*2\"\n"
       "ENDPROPERTIES\nCHARS 1\n" + Glyph + "ENDFONT\n",
       "line 5: MTK_PAD_VALUES lists 2 pad values for a font of 1 glyphs"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TMtkFont Font;
    MakeFont(Font, 2, 3, {4, 4});
    try {
      BdfForm().ReadBytes(Font, C.Text, "bad.bdf");
      ADD_FAILURE() << "no error";
    } catch (const EGswError& E) {
      EXPECT_EQ(E.FileName(), "bad.bdf");
      EXPECT_EQ(E.Reason().rfind(C.Reason, 0), 0u) << E.Reason();
    }
    EXPECT_EQ(WidthsOf(Font), (std::vector<int>{4, 4}));
    EXPECT_EQ(Font.Height, 3);
  }
}

// A small file cannot ask for gigabytes: glyphs of 255 x 255 pixels cost a few bytes
// each, so the pixels are bounded by 2^28, or 8 for every byte of the file.
TEST(Bdf, ASmallFileBuildsNoHugeFont) {
  std::string Text = "STARTFONT 2.1\nFONTBOUNDINGBOX 1 255 0 0\nCHARS 5000\n";
  for (int I = 0; I < 5000; ++I)
    Text += "STARTCHAR a\nENCODING " + std::to_string(I) + "\nDWIDTH 255 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n";
  Text += "ENDFONT\n";
  ASSERT_LT(Text.size(), size_t{1} << 20);
  TMtkFont Font;
  try {
    LoadBdfFromText(Font, Text);
    ADD_FAILURE() << "no error";
  } catch (const EGswError& E) {
    EXPECT_NE(E.Reason().find("pixels in all"), std::string::npos) << E.Reason();
  }
  EXPECT_EQ(Font.Count(), 0);

  // The highest code makes the 65535th glyph; the ones below it are empty.
  TMtkFont Last;
  LoadBdfFromText(Last, "STARTFONT 2.1\nFONTBOUNDINGBOX 1 2 0 0\nCHARS 1\nSTARTCHAR z\nENCODING 65534\nDWIDTH 1 0\n"
                        "BBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n");
  EXPECT_EQ(Last.Count(), 65535);
  EXPECT_EQ(Last.GetGlyph(65534)->Width(), 1);
  EXPECT_EQ(Last.GetGlyph(0)->Width(), 0);
}

TEST(Bdf, TheWriterRefusesWhatBdfCannotHold) {
  TMtkFont Font;
  MakeFont(Font, 4, 3, {2});
  Font.BitsPerPixel = 8;
  std::ostringstream Out;
  EXPECT_THROW(SaveBdfToStream(Font, Out, ""), EGswError);
  EXPECT_TRUE(Out.str().empty());
}
