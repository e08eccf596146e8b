// BDF through convert, checked against the X Window System's own font tools when they
// are installed (xfonts-utils, pcf2bdf) and on a real bitmap font (xfonts-terminus).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "clirun.h"
#include "fileforms.h"
#include "mtkfont.h"
#include "savefile.h"
#include "textutil.h"

using namespace gsw;
using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;

namespace {

const char* const Terminus = "/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz";

bool HaveProgram(const std::string& Name) {
  return std::system(("command -v " + Name + " >/dev/null 2>&1").c_str()) == 0;
}

// Glyph i of Colours colours: a pattern that differs from glyph to glyph.
void MakeFont(TMtkFont& Font, int Colours, int Height, const std::vector<int>& Widths) {
  Font.Height = static_cast<uint8_t>(Height);
  Font.BitsPerPixel = Colours == 4 ? 2 : 1;
  Font.Compression = Colours == 4 ? 1 : 0;
  Font.VariableWidth = Colours == 4;
  for (size_t I = 0; I < Widths.size(); ++I) {
    TBitmap Glyph(Widths[I], Height);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Widths[I]; ++X)
        Glyph.SetPixel(X, Y, static_cast<uint8_t>((X * 3 + Y * Y + static_cast<int>(I)) % Colours));
    Font.AddGlyph(Glyph, static_cast<uint8_t>(Colours == 4 ? I % 2 : 0));
  }
}

std::string Mtf(const TCliSandbox& Box, const std::string& Name) {
  return ReadWholeFile(Box.Path(Name), MtkFileLimit);
}

}  // namespace

// convert a.mtf a.bdf, convert a.bdf b.mtf: the same file, for both font types. A 1-bit
// BDF of ours goes through bdftopcf, and what pcf2bdf makes of the PCF converts to the
// same Mediatek file again.
TEST(CliBdf, ConvertRoundTripsAndXToolsAcceptTheFile) {
  for (const int Colours : {2, 4}) {
    SCOPED_TRACE(Colours);
    TCliSandbox Box;
    TMtkFont Font;
    std::vector<int> Widths(96, 7);
    if (Colours == 4)
      for (size_t I = 0; I < Widths.size(); ++I) Widths[I] = static_cast<int>(I % 11);
    MakeFont(Font, Colours, 13, Widths);
    MediatekForm().WriteFile(Font, Box.Path("a.mtf"), {CreatorTag, {}});

    TCliResult R = Box.Run({"convert", "a.mtf", "a.bdf"});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    R = Box.Run({"convert", "a.bdf", "b.mtf"});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(Mtf(Box, "a.mtf"), Mtf(Box, "b.mtf"));

    if (Colours != 2) continue;
    if (!HaveProgram("bdftopcf") || !HaveProgram("pcf2bdf")) {
      std::cout << "bdftopcf or pcf2bdf is not installed; the X tools' check is skipped\n";
      continue;
    }
    R = Box.RunProgram("bdftopcf", {"-o", "a.pcf", "a.bdf"});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    R = Box.RunProgram("pcf2bdf", {"-o", "c.bdf", "a.pcf"});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    R = Box.Run({"convert", "c.bdf", "c.mtf"});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(Mtf(Box, "a.mtf"), Mtf(Box, "c.mtf"));
  }
}

// Terminus as pcf2bdf writes it: every glyph is the strike's bitmap on the common
// baseline (the cell is FONT_ASCENT 12 + FONT_DESCENT 4), codes without a glyph are
// empty glyphs of width 0.
TEST(CliBdf, TerminusFromPcf2bdfImports) {
  if (!std::filesystem::exists(Terminus) || !HaveProgram("pcf2bdf") || !HaveProgram("gzip"))
    GTEST_SKIP() << "xfonts-terminus, pcf2bdf or gzip is not installed";
  TCliSandbox Box;
  TCliResult R = Box.RunProgram("gzip", {"-dc", Terminus});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  std::ofstream(Box.Path("ter.pcf"), std::ios::binary) << R.Out;
  R = Box.RunProgram("pcf2bdf", {"-o", "ter.bdf", "ter.pcf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  R = Box.Run({"convert", "ter.bdf", "ter.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;

  TMtkFont Font;
  MediatekForm().ReadFile(Font, Box.Path("ter.mtf"));
  ASSERT_EQ(Font.Count(), 256);
  EXPECT_EQ(Font.Height, 16);
  EXPECT_EQ(Font.BitsPerPixel, 2);  // widths 8 and 0: a font of variable width

  // Each glyph of the BDF, whose boxes all fill the cell (BBX 8 16 0 -4), against the font.
  const std::string Bdf = TCliSandbox::Read(Box.Path("ter.bdf"));
  std::vector<bool> Seen(256, false);
  int Code = -1;
  int Row = -1;
  int Compared = 0;
  ForEachLine(Bdf, [&](std::string_view Line, size_t) {
    if (Line.rfind("ENCODING ", 0) == 0) {
      Code = *ParseDecimal(Line.substr(9));
    } else if (Line == "BITMAP") {
      Row = 0;
    } else if (Line == "ENDCHAR") {
      Row = -1;
      Seen[static_cast<size_t>(Code)] = true;
    } else if (Line.rfind("BBX", 0) == 0) {
      EXPECT_EQ(Line, "BBX 8 16 0 -4");
    } else if (Row >= 0) {
      const int Bits = std::stoi(std::string(Line), nullptr, 16);
      const TBitmap& Glyph = *Font.GetGlyph(Code);
      EXPECT_EQ(Glyph.Width(), 8);
      for (int X = 0; X < 8; ++X)
        if (Glyph.Pixel(X, Row) != ((Bits >> (7 - X)) & 1 ? 3 : 1)) {
          ADD_FAILURE() << "code " << Code << " row " << Row << " column " << X;
          return false;
        }
      ++Row;
      ++Compared;
    }
    return true;
  });
  EXPECT_EQ(Compared, 219 * 16);
  for (int C = 0; C < 256; ++C)
    if (!Seen[static_cast<size_t>(C)]) {
      EXPECT_EQ(Font.GetGlyph(C)->Width(), 0) << C;
    }
}

// A bad BDF: the message names the file and the line, and nothing is written.
TEST(CliBdf, BadFileNamesFileAndLine) {
  TCliSandbox Box;
  std::ofstream(Box.Path("bad.bdf")) << "STARTFONT 2.1\nSIZE 16 75 x\n";
  const TCliResult R = Box.Run({"convert", "bad.bdf", "out.mtf"});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("bad.bdf"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("line 2: SIZE \"x\" is not a whole number"), std::string::npos) << R.Err;
  EXPECT_FALSE(Box.Exists("out.mtf"));
}
