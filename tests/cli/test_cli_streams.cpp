// Standard input and output as "-", forms named with --from and --to, and the one format
// of every failure and usage message, run through real pipes.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clirun.h"
#include "smallfont.h"
#include "fileforms.h"
#include "mtkfont.h"

using namespace gsw;
using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;
using gsw::testing::WriteBytes;
using gsw::testing::MakeSmallFont;

namespace {

// Counts newline characters, so a message of one line ending in a newline counts 1.
size_t LineCount(const std::string& Text) { return static_cast<size_t>(std::count(Text.begin(), Text.end(), '\n')); }

class CliStreams : public ::testing::Test {
 protected:
  // Every test starts from the same small font as .mtf, plus the .txt and .bmp forms the program
  // itself makes from it. These are the expected bytes for the pipe runs. An ASSERT failure here
  // stops the test before its body runs.
  void SetUp() override {
    TMtkFont Font;
    MakeSmallFont(Font);
    MediatekForm().WriteFile(Font, Box.Path("font.mtf"), {CreatorTag, {}});
    ASSERT_EQ(Box.Run({"convert", "font.mtf", "font.txt"}).ExitCode, 0);
    ASSERT_EQ(Box.Run({"convert", "font.mtf", "font.bmp"}).ExitCode, 0);
  }
  TCliSandbox Box;
};

}  // namespace

TEST_F(CliStreams, PixtextThroughAPipeAndBack) {
  // RunShell takes a shell command line; the program is named in it as "$CLI".
  TCliResult R = Box.RunShell("\"$CLI\" convert --to txt font.mtf -");
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Out, TCliSandbox::Read(Box.Path("font.txt")));
  EXPECT_EQ(R.Err, "");

  // The second program reads the Pixtext from the pipe. Its output must match converting font.txt
  // from a file.
  R = Box.RunShell("\"$CLI\" convert --to txt font.mtf - | \"$CLI\" convert --from txt - out.mtf");
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  ASSERT_EQ(Box.Run({"convert", "font.txt", "expected.mtf"}).ExitCode, 0);
  EXPECT_EQ(TCliSandbox::Read(Box.Path("out.mtf")), TCliSandbox::Read(Box.Path("expected.mtf")));
}

// Each form read from a pipe (which cannot seek) and written to one gives the bytes a
// file gives.
TEST_F(CliStreams, EveryFormThroughPipes) {
  // For each form, reading it from a pipe with --from must give the same .mtf as reading it from a
  // file. Converting to it with "- -" and passing it through cat must reproduce the file form's
  // bytes.
  for (const std::string Id : {"mtf", "bmp", "txt"}) {
    SCOPED_TRACE(Id);
    const std::string File = "font." + Id;
    TCliResult R = Box.RunShell("cat " + File + " | \"$CLI\" convert --from " + Id + " - again.mtf");
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    ASSERT_EQ(Box.Run({"convert", File, "expected.mtf"}).ExitCode, 0);
    EXPECT_EQ(TCliSandbox::Read(Box.Path("again.mtf")), TCliSandbox::Read(Box.Path("expected.mtf")));
    R = Box.RunShell("cat font.mtf | \"$CLI\" convert --from mtf --to " + Id + " - - | cat");
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    EXPECT_EQ(R.Out, TCliSandbox::Read(Box.Path(File)));
  }
  // info, options and export-glyphs read standard input too; generate writes to it.
  TCliResult R = Box.RunShell("cat font.mtf | \"$CLI\" info --json -");
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  // Reading from a pipe gives the same info output as reading the file; the widths checked are the
  // small font's.
  EXPECT_NE(R.Out.find("\"widths\": [0, 3, 6]"), std::string::npos) << R.Out;
  R = Box.RunShell("cat font.txt | \"$CLI\" export-glyphs --from txt - glyphs");
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_TRUE(Box.Exists("glyphs/00002.bmp"));
  R = Box.RunShell("cat font.mtf | \"$CLI\" options -");
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  // Standard input is named "standard input" in what the program prints.
  EXPECT_NE(R.Out.find("No generation options in \"standard input\""), std::string::npos) << R.Out;
}

TEST_F(CliStreams, FormOptionsOverrideTheExtension) {
  // --to txt writes Pixtext whatever the name says; --from txt reads it back.
  TCliResult R = Box.Run({"convert", "--to", "txt", "font.mtf", "text.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  // With --to txt the .mtf name still gets Pixtext, byte for byte the same as font.txt.
  EXPECT_EQ(TCliSandbox::Read(Box.Path("text.mtf")), TCliSandbox::Read(Box.Path("font.txt")));
  R = Box.Run({"convert", "--from", "txt", "text.mtf", "back.bin"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  ASSERT_EQ(Box.Run({"convert", "font.txt", "expected.mtf"}).ExitCode, 0);
  EXPECT_EQ(TCliSandbox::Read(Box.Path("back.bin")), TCliSandbox::Read(Box.Path("expected.mtf")));
  // Without --from the extension decides, and the Pixtext is no Mediatek font.
  R = Box.Run({"convert", "text.mtf", "x.bin"});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_EQ(R.Err, "glyphsmithwerk-cli: text.mtf: Not a Mediatek FON file.\n");
}

// Failures: one line "glyphsmithwerk-cli: FILE: reason", exit 1. Usage errors:
// "glyphsmithwerk-cli: VERB: reason" and the verb's usage line, exit 2.
TEST_F(CliStreams, OneMessageFormat) {
  // The cases below expect both empty.mtf and empty.txt to read as fonts with no glyphs.
  WriteBytes(Box.Path("empty.mtf"), std::string("FON\x01\x0F\x00\x02\x00\x00\x00\x05", 11));
  WriteBytes(Box.Path("empty.txt"), "#F\r\n#C 0\r\n#H 4\r\n");
  WriteBytes(Box.Path("none.ini"), "no presets\n");
  WriteBytes(Box.Path("bad.ini"), "[1]\nMAX=3\n\n$4G=1\n");
  const struct {
    std::vector<std::string> Args;
    int ExitCode;
    std::string Err;  // the first line in full
  } Cases[] = {
      {{"info", "missing.mtf"}, 1, "glyphsmithwerk-cli: missing.mtf: No such file or directory"},
      {{"convert", "font.txt", "no/such/out.mtf"}, 1, "glyphsmithwerk-cli: no/such/out.mtf: No such file or directory"},
      {{"convert", "empty.mtf", "-", "--to", "txt"}, 1,
       "glyphsmithwerk-cli: empty.mtf: the font has no glyphs; \"standard output\" was not written"},
      {{"convert", "empty.txt", "out.bmp"}, 1,
       "glyphsmithwerk-cli: empty.txt: the font has no glyphs; \"out.bmp\" was not written"},
      {{"presets", "none.ini"}, 1, "glyphsmithwerk-cli: none.ini: the table holds no presets"},
      {{"generate", "-o", "x.mtf", "--table", "none.ini"}, 1, "glyphsmithwerk-cli: none.ini: the table holds no presets"},
      {{"presets", "bad.ini"}, 1, "glyphsmithwerk-cli: bad.ini: line 4: preset 1: Integer overflow"},
      {{"generate", "-o", "x.mtf", "--table", "bad.ini"}, 1,
       "glyphsmithwerk-cli: bad.ini: line 4: preset 1: Integer overflow"},
      {{"convert", "-", "out.mtf"}, 2,
       "glyphsmithwerk-cli: convert: - stands for standard input; name its form with --from (mtf, bmp, txt, bdf)"},
      {{"convert", "font.mtf", "out.xyz"}, 2,
       "glyphsmithwerk-cli: convert: out.xyz: unknown font file extension (known: .mtf, .bin, .bmp, .txt, .bdf); name the "
       "form with --to (mtf, bmp, txt, bdf)"},
      {{"convert", "--to", "glyphs", "font.mtf", "out"}, 2,
       "glyphsmithwerk-cli: convert: --to: glyphs not in {mtf,bmp,txt,bdf}"},
      {{"generate", "-o", "-", "--to", "txt", "--options-block"}, 2,
       "glyphsmithwerk-cli: generate: standard output: only Mediatek fonts carry an options block, not Pixtext files"},
      {{"render", "font.mtf", "out.bmp"}, 2, "glyphsmithwerk-cli: render: OUT must end in .png, not \"out.bmp\""},
      {{"render", "empty.mtf", "out.png"}, 1,
       "glyphsmithwerk-cli: empty.mtf: the font has no glyphs; \"out.png\" was not written"},
      {{"info"}, 2, "glyphsmithwerk-cli: info: FONT is required"},
      {{"nosuchverb"}, 2, "glyphsmithwerk-cli: nosuchverb: unknown command"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Args[0] + " " + C.Args.back());
    const TCliResult R = Box.Run(C.Args);
    EXPECT_EQ(R.ExitCode, C.ExitCode);
    // Only the first line is compared in full; a usage line may follow it.
    EXPECT_EQ(R.Err.substr(0, R.Err.find('\n')), C.Err);
    EXPECT_EQ(R.Out, "");
    // Failures (exit 1) print exactly one line. Usage errors (exit 2) print two, the second
    // beginning "usage: glyphsmithwerk-cli" and then the verb, which an unknown verb leaves out.
    if (C.ExitCode == 1) {
      EXPECT_EQ(LineCount(R.Err), 1u) << R.Err;
    } else {
      EXPECT_EQ(LineCount(R.Err), 2u) << R.Err;
      const std::string Verb = C.Args[0] == "nosuchverb" ? "" : C.Args[0] + " ";
      EXPECT_NE(R.Err.find("\nusage: glyphsmithwerk-cli " + Verb), std::string::npos) << R.Err;
    }
  }
  // No case, failure or usage error, may leave an output file behind.
  EXPECT_FALSE(Box.Exists("x.mtf"));
  EXPECT_FALSE(Box.Exists("out.mtf"));
}

// Text that standard output cannot take (a full device here) fails the command, whatever
// the command printed, help included.
TEST_F(CliStreams, OutputThatCannotBeWrittenIsAFailure) {
  // A small table so presets and coverage have something to print.
  WriteBytes(Box.Path("one.ini"), "[1]\nDescription=One\nMAX=1\n\n0=65\n1=66\n");
  const std::vector<std::string> Commands = {
      "info font.mtf",
      "info --json font.mtf",
      "options font.mtf",
      "presets one.ini",
      "convert --to txt font.mtf -",
      "--help",
      "info --help",
      "--version",
      "faces",
      "coverage --table one.ini --face 'DejaVu Sans'",
  };
  for (const std::string& Command : Commands) {
    SCOPED_TRACE(Command);
    // The same command writing to /dev/null must succeed. That way the exit 1 below comes only
    // from stdout failing on /dev/full, not from the command itself.
    ASSERT_EQ(Box.RunShell("\"$CLI\" " + Command + " >/dev/null").ExitCode, 0);
    const TCliResult R = Box.RunShell("\"$CLI\" " + Command + " >/dev/full");
    EXPECT_EQ(R.ExitCode, 1);
    EXPECT_EQ(R.Err, "glyphsmithwerk-cli: standard output: the output could not be written\n");
  }
}
