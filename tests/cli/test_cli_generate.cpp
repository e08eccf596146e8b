// The faces and generate verbs, run as the user runs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fileforms.h"
#include "clirun.h"
#include "mtkfont.h"

using namespace gsw;
using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;

namespace {

// Each test gets its own sandbox, and with it its own working directory.
class CliGenerate : public ::testing::Test {
 protected:
  TCliSandbox Box;

  // A table whose preset 7 is codes 0..0x7F and preset 9 has the given MAX.
  std::string Table(const std::string& Max9 = "3") {
    // The table is rewritten on every call. Max9 sets preset 9's MAX; the tests raise it to 0xFFFF
    // or 70000 for large or out-of-range presets.
    const std::string File = Box.Path("t.ini");
    std::ofstream(File) << "; test table\n[7]\nDescription=ASCII\nMAX=0x7F\n[9]\nDescription=Few\nMAX=" << Max9
                        << "\n0=0x41\n1=0x57\n2=0x4E2D\n3=0x20\n";
    return File;
  }

  TCliResult Generate(std::vector<std::string> Args) {
    Args.insert(Args.begin(), "generate");
    return Box.Run(Args);
  }

  // A read failure is turned into a failed assertion that shows the message. ASSERT_EQ in a void
  // helper only returns from the helper, so the calling test goes on.
  void Load(TMtkFont& Font, const std::string& File) {
    std::string Message;
    try {
      MediatekForm().ReadFile(Font, File);
    } catch (const EGswError& E) {
      Message = E.what();
    }
    ASSERT_EQ(Message, "");
  }
};

TEST_F(CliGenerate, FacesListsTheInstalledFacesSorted) {
  const TCliResult R = Box.Run({"faces"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  std::vector<std::string> Lines;
  std::istringstream In(R.Out);
  for (std::string L; std::getline(In, L);) Lines.push_back(L);
  // The face list is read as one face per line.
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), "DejaVu Sans"), Lines.end());
  // adjacent_find checks that no face name appears twice in a row.
  EXPECT_EQ(std::adjacent_find(Lines.begin(), Lines.end()), Lines.end());
}

TEST_F(CliGenerate, WritesTheFirstPresetWithTheWindowsDefaults) {
  // Without --preset the first preset, 7, is used; without --size the default applies.
  const TCliResult R = Generate({"-o", "a.mtf", "--table", Table(), "--face", "DejaVu Sans"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(R.Out.rfind("Font: Max Width = ", 0), 0u) << R.Out;
  EXPECT_NE(R.Out.find("), Height = 24\n"), std::string::npos) << R.Out;  // 16 pt
  TMtkFont Font;
  Load(Font, Box.Path("a.mtf"));
  // Preset 7's MAX of 0x7F gives 0x80 glyphs.
  EXPECT_EQ(Font.Count(), 0x80);
  EXPECT_EQ(Font.Height, 24);
  EXPECT_EQ(Font.BitsPerPixel, 2);
  // Indexed by the space's code, 32.
  EXPECT_EQ(Font.GetGlyph(' ')->Width(), 8);
}

TEST_F(CliGenerate, OptionsReachTheRun) {
  const TCliResult R = Generate({"-o", "b.mtf", "--table", Table(), "--preset", "9", "--face", "DejaVu Sans",
                                 "--size", "12", "--outline", "1", "--cut", "--min-width", "3", "--right-margin",
                                 "2", "--top-cut", "2", "--bottom-cut", "1", "--width4"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  TMtkFont Font;
  Load(Font, Box.Path("b.mtf"));
  ASSERT_EQ(Font.Count(), 4);
  // The expected height is spelled out as a sum: 19 + 2, less --top-cut 2 and --bottom-cut 1,
  // gives 18.
  EXPECT_EQ(Font.Height, 19 + 2 - 2 - 1);
  EXPECT_EQ(Font.GetGlyph(2)->Width(), 0);  // DejaVu lacks U+4E2D
  // --width4 rounds widths to a multiple of 4. Index 2 is left out because its glyph is empty.
  for (int I : {0, 1, 3}) EXPECT_EQ(Font.GetGlyph(I)->Width() % 4, 0) << I;
  const TBitmap& A = *Font.GetGlyph(0);
  EXPECT_NE(std::count(A.Pixels().begin(), A.Pixels().end(), 2), 0);  // outline

  // The same preset with --show-missing: the missing code now gets a glyph with pixels.
  const TCliResult Shown = Generate({"-o", "c.mtf", "--table", Table(), "--preset", "9", "--face", "DejaVu Sans",
                                     "--show-missing"});
  ASSERT_EQ(Shown.ExitCode, 0) << Shown.Err;
  TMtkFont Font2;
  Load(Font2, Box.Path("c.mtf"));
  EXPECT_GT(Font2.GetGlyph(2)->Width(), 0);
}

TEST_F(CliGenerate, TwoColourTypeTakesACommonWidth) {
  const TCliResult R =
      Generate({"-o", "d.mtf", "--table", Table(), "--face", "DejaVu Sans", "--type", "2color", "--outline", "2"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  TMtkFont Font;
  Load(Font, Box.Path("d.mtf"));
  ASSERT_EQ(Font.Count(), 0x80);
  // The 2-colour type gives 1 bit per pixel, fixed width, and a common width that is a multiple of
  // 4.
  EXPECT_EQ(Font.BitsPerPixel, 1);
  EXPECT_FALSE(Font.VariableWidth);
  const int W = Font.GetGlyph(0)->Width();
  EXPECT_EQ(W % 4, 0);
  for (int I = 0; I < Font.Count(); ++I) ASSERT_EQ(Font.GetGlyph(I)->Width(), W) << I;
}

// A glyph still wider than the common width falls back to the 4-colour type, as the
// window does; the options the 2-colour type set stay.
TEST_F(CliGenerate, TwoColourGlyphThatDoesNotFitFallsBackToFourColours) {
  const struct {
    std::vector<std::string> Flags;
    const char* Says;
  } Cases[] = {
      // A wide right margin grows the widest glyph past the common width again.
      {{"--right-margin", "10"}, "of the 2-colour type"},
      // 'W' at 100 points is wider than the 100 columns the width box can hold.
      {{"--preset", "9", "--size", "100"}, "common width 100 "},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Says);
    // --options-block makes the file carry the FONT_INFO block, so the test can check which
    // options survive the fallback.
    std::vector<std::string> Args = {"-o", "e.mtf", "--table", Table(), "--face", "DejaVu Sans", "--type", "2color",
                                     "--options-block"};
    Args.insert(Args.end(), Case.Flags.begin(), Case.Flags.end());
    const TCliResult R = Generate(Args);
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_NE(R.Err.find(Case.Says), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find("the font is the 4-colour type"), std::string::npos) << R.Err;
    TMtkFont Font;
    Load(Font, Box.Path("e.mtf"));
    EXPECT_EQ(Font.BitsPerPixel, 2);
    EXPECT_TRUE(Font.VariableWidth);
    const std::string Bytes = TCliSandbox::Read(Box.Path("e.mtf"));
    const size_t Marker = Bytes.find("FONT_INFO");
    ASSERT_NE(Marker, std::string::npos);
    // Bit 0 of this byte must still be set after the fallback to 4 colours.
    EXPECT_EQ(Bytes[Marker + 13] & 0x01, 0x01);  // the cut the 2-colour type switched on
  }
}

TEST_F(CliGenerate, OtherFileFormsByExtension) {
  for (const char* Name : {"f.bmp", "f.txt", "f.bin"}) {
    // The output's extension picks the file form, and each one must produce a file.
    const TCliResult R = Generate({"-o", Name, "--table", Table(), "--preset", "9", "--face", "DejaVu Sans"});
    EXPECT_EQ(R.ExitCode, 0) << Name << R.Err;
    EXPECT_TRUE(Box.Exists(Name)) << Name;
  }
}

TEST_F(CliGenerate, Failures) {
  const std::string T = Table();
  const std::string BadPreset = Box.Path("badpreset.ini");
  std::ofstream(BadPreset) << "[1]\nDescription=x\nMAX=5\n; comment\n";
  const std::string BadSection = Box.Path("badsection.ini");
  std::ofstream(BadSection) << "[Western]\n";
  const struct {
    std::vector<std::string> Args;
    int Code;
    const char* Says;
  } Cases[] = {
      {{"-o", "x.xyz", "--table", T}, 2, "x.xyz"},
      {{"-o", "x.mtf", "--table", T, "--outline", "101"}, 2, "outline"},
      {{"-o", "x.mtf", "--table", T, "--type", "3color"}, 2, "type"},
      {{"-o", "x.mtf", "--table", Box.Path("none.ini")}, 1, "none.ini"},
      {{"-o", "x.mtf", "--table", BadPreset}, 1, "badpreset.ini: line 4: preset 1: '; comment' is not a valid integer value\n"},
      {{"-o", "x.mtf", "--table", BadSection}, 1, "badsection.ini: line 1: 'Western' is not a valid integer value\n"},
      {{"-o", "x.mtf", "--table", T, "--preset", "8"}, 1, "8"},
      {{"-o", "x.mtf", "--table", T, "--preset", "9", "--face", "DejaVu Sans", "--size", "100", "--outline", "100"}, 1,
       "Range check error"},
      // The size box's range.
      {{"-o", "x.mtf", "--table", T, "--size", "101"}, 2, "--size"},
      {{"-o", "x.mtf", "--table", T, "--size", "0"}, 2, "--size"},
      {{"-o", "x.mtf", "--table", T, "--jobs", "0"}, 2, "--jobs"},
      {{"-o", "x.mtf", "--table", T, "--jobs", "-2"}, 2, "--jobs"},
      {{"-o", "x.mtf", "--table", T, "--jobs", "many"}, 2, "--jobs"},
  };
  for (const auto& C : Cases) {
    const TCliResult R = Generate(C.Args);
    EXPECT_EQ(R.ExitCode, C.Code) << C.Args.back() << R.Err;
    EXPECT_NE(R.Err.find(C.Says), std::string::npos) << R.Err;
    // No failing case may leave x.mtf behind.
    EXPECT_FALSE(Box.Exists("x.mtf"));
  }
}

// Running out of memory names the file that could not be made, never std::bad_alloc.
TEST_F(CliGenerate, OutOfMemoryNamesTheOutputFile) {
#if defined(__SANITIZE_ADDRESS__)
  // The limit restricts address space, which AddressSanitizer reserves in bulk, so the test would
  // fail for that reason alone.
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
  // 65,536 glyphs of about 180 x 155 pixels need about 1.8 GB.
  const TCliResult R = Box.RunWithMemoryLimit(
      200000, {"generate", "-o", "big.mtf", "--table", Table("0xFFFF"), "--preset", "9", "--face", "DejaVu Sans",
               "--size", "100", "--show-missing", "--right-margin", "100"});
  EXPECT_EQ(R.ExitCode, 1);
  // The exact stderr text shows the out-of-memory case is reported with the output's name, not as
  // an exception text.
  EXPECT_EQ(R.Err, "glyphsmithwerk-cli: big.mtf: not enough memory to generate the font\n");
  EXPECT_FALSE(Box.Exists("big.mtf"));
}

// A face named in another language is recorded by the name the face list shows, so that
// importing the options finds it again.
TEST_F(CliGenerate, LocalisedFaceNameIsRecordedByItsListedName) {
  std::filesystem::create_directories(Box.Path("out"));
  for (const bool WithBlock : {true, false}) {
    SCOPED_TRACE(WithBlock);
    // The output is a directory, so generate picks the file name itself.
    std::vector<std::string> Args = {"-o", Box.Path("out"), "--table", Table(), "--preset", "9", "--face",
                                     "\xe6\x96\x87\xe6\xb3\x89\xe9\xa9\xbf\xe5\xbe\xae\xe7\xb1\xb3\xe9\xbb\x91"};
    if (WithBlock) Args.push_back("--options-block");
    const TCliResult R = Generate(Args);
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    const std::string Prefix = "Written to \"" + Box.Path("out") + "/WenQuanYi Micro Hei 16 [";
    // The prefix must start right after the first newline, i.e. on the second line of output.
    ASSERT_EQ(R.Out.find(Prefix), R.Out.find('\n') + 1) << R.Out;
    // The chosen file's path is taken from between the first and the last quote.
    const size_t Start = R.Out.find('"') + 1;
    const std::string File = R.Out.substr(Start, R.Out.rfind('"') - Start);
    const TCliResult Back = Box.Run({"options", "--json", File});
    ASSERT_EQ(Back.ExitCode, 0) << Back.Err;
    const nlohmann::json J = nlohmann::json::parse(Back.Out);
    // With a block the face is read from the options block; without one it comes from the file
    // name. Either way the listed name must come back.
    EXPECT_EQ(J["source"], WithBlock ? "block" : "name");
    EXPECT_EQ(J["face"], "WenQuanYi Micro Hei");
    // Removing the file keeps the second pass from finding the first pass's output in the
    // directory.
    std::filesystem::remove(File);
  }
}

// The file is the same for any number of threads.
TEST_F(CliGenerate, JobsDoNotChangeTheFile) {
  const std::string File = Box.Path("cjk.ini");
  {
    std::ofstream Out(File);
    Out << "[1]\nDescription=CJK\nMAX=1199\n";
    // The codes are written in decimal, e.g. I = 1 gives 0x4E00 + 7 = 19975. MAX=1199 covers all
    // 1200 entries.
    for (int I = 0; I < 1200; ++I) Out << I << "=" << (0x4E00 + I * 7) << "\n";
  }
  for (const char* Type : {"2color", "4color"}) {
    std::string Files[3];
    const char* Jobs[3] = {"1", "2", "7"};
    for (int I = 0; I < 3; ++I) {
      const std::string Name = std::string("j") + Jobs[I] + Type + ".mtf";
      // The same font is built with 1, 2 and 7 threads, for both types.
      const TCliResult R = Generate({"-o", Name, "--table", File, "--face", "WenQuanYi Micro Hei", "--size", "12",
                                     "--type", Type, "--jobs", Jobs[I], "--right-margin", "1"});
      ASSERT_EQ(R.ExitCode, 0) << R.Err;
      std::ifstream In(Box.Path(Name), std::ios::binary);
      Files[I].assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    // A size above 1200 bytes shows glyphs were written, so the equality checks do not just
    // compare two nearly empty files.
    EXPECT_GT(Files[0].size(), 1200u) << Type;
    EXPECT_EQ(Files[1], Files[0]) << Type;
    EXPECT_EQ(Files[2], Files[0]) << Type;
  }
}

TEST_F(CliGenerate, PresetAbove65535IsNotWritten) {
  // MAX 70000 exceeds what the font can hold. The error names the 65535 limit, and no file is
  // written.
  const TCliResult R = Generate({"-o", "g.mtf", "--table", Table("70000"), "--preset", "9"});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("65535"), std::string::npos) << R.Err;
  EXPECT_FALSE(Box.Exists("g.mtf"));
}

}  // namespace
