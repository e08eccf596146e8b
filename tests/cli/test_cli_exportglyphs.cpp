// export-glyphs, and convert across the strip and Pixtext forms, run as the user runs them.

#include <gtest/gtest.h>

#include <fstream>

#include "fileforms.h"
#include "bmpcodec.h"
#include "clirun.h"
#include "mtkfont.h"
#include "textfile.h"

using namespace gsw;
using namespace gsw::testing;

namespace {

// A 4-colour font of height 4 with glyph widths 3, 0 and 5.
void MakeFont(TMtkFont& Font) {
  // Clear empties the font first, so the three glyphs get indices 0, 1 and 2.
  Font.Clear();
  Font.Compression = 1;
  Font.BitsPerPixel = 2;
  Font.VariableWidth = true;
  Font.Height = 4;
  int I = 0;
  // The width-0 glyph at index 1 has no pixels; export-glyphs writes no file for it.
  for (int W : {3, 0, 5}) {
    TBitmap Glyph(W, 4, TMtkFont::CreatePalette4());
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < W; ++X) Glyph.SetPixel(X, Y, static_cast<uint8_t>((X * 3 + Y + I) % 4));
    Font.AddGlyph(Glyph, 1);
    ++I;
  }
}

// Writes the same font in all four forms, under the names the tests then use as inputs. Only the
// .mtf file gets the creator tag.
void WriteFontForms(const TCliSandbox& Box, const TMtkFont& Font) {
  MediatekForm().WriteFile(Font, Box.Path("font.mtf"), {CreatorTag, {}});
  StripForm().WriteFile(Font, Box.Path("font.bmp"));
  PixtextForm().WriteFile(Font, Box.Path("font.txt"));
  BdfForm().WriteFile(Font, Box.Path("font.bdf"));
}

}  // namespace

TEST(CliExportGlyphs, WritesOneFilePerGlyphOfAnyForm) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeFont(Font);
  WriteFontForms(Box, Font);
  for (const char* Input : {"font.mtf", "font.bmp", "font.txt", "font.bdf"}) {
    SCOPED_TRACE(Input);
    // Neither this directory nor its parent exists yet, so a successful run must create both.
    const std::string Dir = std::string("out_") + Input + "/glyphs";
    const TCliResult R = Box.Run({"export-glyphs", Input, Dir});
    EXPECT_EQ(R.ExitCode, 0) << R.Err;
    // The summary gives the count and the first and last file names written, and lists the skipped
    // index 1 after the colon.
    EXPECT_EQ(R.Out,
              "Wrote 2 glyph files (00000.bmp to 00002.bmp) to " + Dir +
                  "\nSkipped 1 glyph without pixels (no file): 1\n");
    EXPECT_FALSE(Box.Exists(Dir + "/00001.bmp"));
    for (int I : {0, 2}) {
      // File names are the glyph index padded to five digits; the "0000" prefix here works only
      // for indices below 10.
      const TBitmap Glyph = LoadBmpFile(Box.Path(Dir + "/0000" + std::to_string(I) + ".bmp")).Bitmap;
      // Only pixels are compared, so the BMP palette does not take part.
      EXPECT_TRUE(Glyph.SamePixels(*Font.GetGlyph(I))) << I;
    }
  }
}

TEST(CliExportGlyphs, Failures) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeFont(Font);
  WriteFontForms(Box, Font);
  // bad.mtf lacks the Mediatek magic, empty.txt declares no characters, and tall.txt declares
  // height 300. afile is a regular file, so afile/sub cannot become a directory.
  std::ofstream(Box.Path("bad.mtf")) << "XYZ nothing";
  std::ofstream(Box.Path("empty.txt")) << "#F\r\n#C 0\r\n#H 4\r\n";
  std::ofstream(Box.Path("tall.txt")) << "#F\r\n#C 1\r\n#H 300\r\n";
  std::ofstream(Box.Path("afile")) << "x";
  struct TCase {
    std::vector<std::string> Args;
    int ExitCode;
    std::string Err;
  };
  // Exit code 1 is for failures reading or writing files, and 2 is for usage errors: an unknown
  // extension, a missing argument or an empty DIR.
  const std::vector<TCase> Cases = {
      {{"export-glyphs", "missing.mtf", "out"}, 1, "missing.mtf"},
      {{"export-glyphs", "bad.mtf", "out"}, 1, "bad.mtf: Not a Mediatek FON file."},
      {{"export-glyphs", "empty.txt", "out"}, 1, "empty.txt: the font has no glyphs"},
      {{"export-glyphs", "tall.txt", "out"}, 1, "glyphsmithwerk-cli: tall.txt: The height 300"},
      {{"export-glyphs", "font.mtf", "afile/sub"}, 1, "afile/sub"},
      {{"export-glyphs", "font.xyz", "out"}, 2, "unknown font file extension"},
      {{"export-glyphs", "font.mtf"}, 2, "usage:"},
      {{"export-glyphs", "font.mtf", ""}, 2, "DIR is empty"},
  };
  for (const TCase& C : Cases) {
    const TCliResult R = Box.Run(C.Args);
    EXPECT_EQ(R.ExitCode, C.ExitCode) << C.Args[1] << ": " << R.Err;
    EXPECT_NE(R.Err.find(C.Err), std::string::npos) << R.Err;
    // After every failure, neither the output directory nor a stray glyph file in the working
    // directory may exist.
    EXPECT_FALSE(Box.Exists("out")) << C.Args[1];
    EXPECT_FALSE(Box.Exists("00000.bmp")) << C.Args[1];
  }
}

// Every pair of .mtf, .bmp, .txt and .bdf converts, and the glyphs survive each way.
TEST(CliConvertForms, EveryCombination) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeFont(Font);
  WriteFontForms(Box, Font);
  // All 16 pairs run, including each form converted to itself. The target name records both forms,
  // e.g. to_txt.bdf.
  for (const char* In : {"mtf", "bmp", "txt", "bdf"})
    for (const char* Out : {"mtf", "bmp", "txt", "bdf"}) {
      const std::string Target = std::string("to_") + In + "." + Out;
      const TCliResult R = Box.Run({"convert", std::string("font.") + In, Target});
      ASSERT_EQ(R.ExitCode, 0) << In << " -> " << Out << ": " << R.Err;
      TMtkFont Back;
      // FormById picks the reader by the output's form id, so the check does not go through the
      // CLI.
      FormById(Out)->ReadFile(Back, Box.Path(Target));
      // A count of 3 shows the zero-width glyph survives every form, not just the drawn ones.
      ASSERT_EQ(Back.Count(), 3) << Target;
      for (int I = 0; I < 3; ++I) EXPECT_TRUE(Back.GetGlyph(I)->SamePixels(*Font.GetGlyph(I))) << Target << " " << I;
    }
  // A strip of another depth reads as an empty font: nothing is written.
  std::error_code Ec;
  // The error_code overload keeps copy_file from throwing. A missing fixture then shows up as a
  // failed message check below.
  std::filesystem::copy_file(std::string(GSW_FIXTURES) + "/bmp/im-24bit.bmp", Box.Path("deep.bmp"), Ec);
  const TCliResult R = Box.Run({"convert", "deep.bmp", "deep.mtf"});
  // Exit code 1 with the depth named, and no deep.mtf, shows the empty read stops before any
  // output file is opened.
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("deep.bmp: it is a 24-bit BMP, not an 8-bit glyph strip"), std::string::npos) << R.Err;
  EXPECT_FALSE(Box.Exists("deep.mtf"));
}
