// Font files and fallback faces as the source of generate, run as the user runs them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "clirun.h"
#include "fileforms.h"
#include "mtkfont.h"

using namespace gsw;
using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;

namespace {

// The system fonts these tests read. They must be installed at these paths; DejaVu Sans and
// WenQuanYi Micro Hei are also looked up by face name.
const std::string Terminus = "/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz";
const std::string Dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string Wqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class CliSources : public ::testing::Test {
 protected:
  TCliSandbox Box;

  // Preset 1: Latin and CJK mixed, and U+0378 that no face has.
  std::string Table() {
    const std::string File = Box.Path("t.ini");
    // Codes 0, 1 and 5 are Latin or blank, 2 and 3 are CJK, and 4 is U+0378, which the coverage
    // tests expect no face to draw. MAX=5 makes six codes.
    std::ofstream(File) << "[1]\nDescription=Mixed\nMAX=5\n0=0x41\n1=0x67\n2=0x4E2D\n3=0x6587\n4=0x0378\n5=0x20\n";
    return File;
  }

  TCliResult Run(std::vector<std::string> Args) { return Box.Run(Args); }

  // Reads a generated file back from the sandbox so glyphs and height can be checked.
  void Load(TMtkFont& Font, const std::string& Name) { MediatekForm().ReadFile(Font, Box.Path(Name)); }
};

TEST_F(CliSources, BitmapFontFileByFlagOrByFaceIsTheSameFontNamedByItsFamily) {
  // "-o ." names the output from the options. The face name comes from the file's family,
  // "Terminus", not from its path.
  TCliResult R = Run({"generate", "-o", ".", "--table", Table(), "--font-file", Terminus, "--size", "12"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  const std::string Name = "Terminus 12 [16 pix] [Spc 8] [4Color VarW].mtf";
  ASSERT_TRUE(Box.Exists(Name)) << R.Out;
  // Passing the font's path to --face must give the same bytes as --font-file.
  R = Run({"generate", "-o", "face.mtf", "--table", Table(), "--face", Terminus, "--size", "12"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(TCliSandbox::Read(Box.Path(Name)), TCliSandbox::Read(Box.Path("face.mtf")));
  TMtkFont Font;
  Load(Font, "face.mtf");
  EXPECT_EQ(Font.Height, 16);
  EXPECT_EQ(Font.GetGlyph(0)->Width(), 8);  // Terminus is 8 pixels wide

  // The options block records the family name.
  R = Run({"generate", "-o", "block.mtf", "--table", Table(), "--font-file", Terminus, "--options-block"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  R = Run({"options", "block.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_NE(R.Out.find("Terminus"), std::string::npos) << R.Out;
}

TEST_F(CliSources, CollectionFaceIndex) {
  // Index 1 in the collection picks a face the block records as "WenQuanYi Micro Hei Mono".
  ASSERT_EQ(Run({"generate", "-o", "a.mtf", "--table", Table(), "--font-file", Wqy, "--face-index", "1",
                 "--options-block"}).ExitCode, 0);
  const TCliResult R = Run({"options", "a.mtf"});
  EXPECT_NE(R.Out.find("WenQuanYi Micro Hei Mono"), std::string::npos) << R.Out;
}

TEST_F(CliSources, UnusableFontFilesAreNamed) {
  const std::string T = Table();
  const std::string NotAFont = Box.Path("notafont.ttf");
  std::ofstream(NotAFont) << "hello";
  // Each case adds source flags to one generate call. The message must name the font file that
  // could not be used and say why, with exit 1 and no x.mtf.
  const struct {
    std::vector<std::string> Args;
    std::string Says;
  } Cases[] = {
      {{"--font-file", Box.Path("missing.ttf")}, Box.Path("missing.ttf") + ": No such file or directory"},
      {{"--font-file", NotAFont}, NotAFont + ": Not a font file that FreeType can read"},
      {{"--face", NotAFont}, NotAFont + ": Not a font file that FreeType can read"},
      {{"--font-file", Dejavu, "--face-index", "4"}, Dejavu + ": Face index 4 is out of range"},
      {{"--face", "DejaVu Sans", "--fallback-font-file", NotAFont}, NotAFont + ": Not a font file"},
  };
  for (const auto& C : Cases) {
    std::vector<std::string> Args{"generate", "-o", "x.mtf", "--table", T};
    Args.insert(Args.end(), C.Args.begin(), C.Args.end());
    const TCliResult R = Run(Args);
    EXPECT_EQ(R.ExitCode, 1) << C.Says;
    EXPECT_NE(R.Err.find(C.Says), std::string::npos) << R.Err;
    EXPECT_FALSE(Box.Exists("x.mtf"));
  }
}

TEST_F(CliSources, FallbackFacesDrawWhatTheMainFaceLacks) {
  const std::string T = Table();
  // alone.mtf is the main face only. It is the reference for what the fallback faces change.
  ASSERT_EQ(Run({"generate", "-o", "alone.mtf", "--table", T, "--face", "DejaVu Sans"}).ExitCode, 0);
  TCliResult R = Run({"generate", "-o", "mixed.mtf", "--table", T, "--face", "DejaVu Sans", "--fallback-face",
                      "WenQuanYi Micro Hei"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  R = Run({"generate", "-o", "file.mtf", "--table", T, "--face", "DejaVu Sans", "--fallback-font-file", Wqy});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  TMtkFont Alone, Mixed;
  Load(Alone, "alone.mtf");
  Load(Mixed, "mixed.mtf");
  // A fallback given by face name and one given by file path produce identical bytes.
  EXPECT_EQ(TCliSandbox::Read(Box.Path("mixed.mtf")), TCliSandbox::Read(Box.Path("file.mtf")));
  EXPECT_EQ(Alone.Height, Mixed.Height);
  // Codes the main face draws (0, 1, 5) keep exactly its pixels, and the line height stays the
  // same.
  for (int I : {0, 1, 5}) EXPECT_TRUE(Alone.GetGlyph(I)->SamePixels(*Mixed.GetGlyph(I))) << I;
  for (int I : {2, 3}) {
    // The two CJK codes are empty without a fallback and over 10 pixels wide with one.
    EXPECT_EQ(Alone.GetGlyph(I)->Width(), 0) << I;
    EXPECT_GT(Mixed.GetGlyph(I)->Width(), 10) << I;
  }
  EXPECT_EQ(Mixed.GetGlyph(4)->Width(), 0);  // no face has it
}

TEST_F(CliSources, CoverageListsWhatNoFaceHasAndCountsPerFace) {
  const std::string T = Table();
  // Lists each code no face draws as its index, U+ value and the character itself, then how many
  // codes each face drew.
  TCliResult R = Run({"coverage", "--table", T, "--face", "DejaVu Sans"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Out,
            "Missing: 3 of 6\n"
            "  2  U+4E2D  \xE4\xB8\xAD\n"
            "  3  U+6587  \xE6\x96\x87\n"
            "  4  U+0378  \xCD\xB8\n"
            "Drawn per face:\n"
            "  3  DejaVu Sans\n");

  R = Run({"coverage", "--table", T, "--face", "DejaVu Sans", "--fallback-face", "WenQuanYi Micro Hei",
           "--fallback-font-file", Terminus, "--json"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  const nlohmann::json J = nlohmann::json::parse(R.Out);
  // Only code 4 stays missing. Each drawn code is counted for one face only: 3 + 2 + 0 = 5, the
  // six codes less the missing one. Terminus scores 0 because the faces before it already drew
  // everything it could.
  EXPECT_EQ(J["codes"], 6);
  EXPECT_EQ(J["missing"], nlohmann::json::array({4}));
  ASSERT_EQ(J["faces"].size(), 3u);
  EXPECT_EQ(J["faces"][0]["face"], "DejaVu Sans");
  EXPECT_EQ(J["faces"][0]["codes"], 3);
  EXPECT_EQ(J["faces"][1]["face"], "WenQuanYi Micro Hei");
  EXPECT_EQ(J["faces"][1]["codes"], 2);
  // A face given by file is listed by its path, one given by --fallback-face by its name.
  EXPECT_EQ(J["faces"][2]["face"], Terminus);
  EXPECT_EQ(J["faces"][2]["codes"], 0);
}

TEST_F(CliSources, CoverageEscapesControlCharactersAndNamesBadFiles) {
  const std::string T = Box.Path("c.ini");
  // MAX=2 gives three codes: an ESC control, a C1 control and a lone surrogate.
  std::ofstream(T) << "[1]\nDescription=Controls\nMAX=2\n0=0x1B\n1=0x85\n2=0xD800\n";
  TCliResult R = Run({"coverage", "--table", T, "--font-file", Dejavu});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Out, "Missing: 3 of 3\n  0  U+001B  \\x1b\n  1  U+0085  \\u0085\n  2  U+D800  \nDrawn per face:\n  0  " +
                       Dejavu + "\n");
  // coverage names a missing font file the same way generate does, with exit 1.
  R = Run({"coverage", "--table", T, "--font-file", Box.Path("none.pcf")});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find(Box.Path("none.pcf") + ": No such file or directory"), std::string::npos) << R.Err;
}

}  // namespace
