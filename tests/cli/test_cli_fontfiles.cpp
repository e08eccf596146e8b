// The info and convert verbs, run as the user runs them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "fileforms.h"
#include "clirun.h"
#include "smallfont.h"
#include "mtkfont.h"

using namespace gsw;
using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;
using gsw::testing::WriteBytes;
using gsw::testing::MakeSmallFont;

namespace {

// Gives the exact bytes SaveToStream writes. Tests use it both to build input files and to compare
// convert's output byte for byte.
std::string Encoded(const TMtkFont& Font, const std::string& Creator, const TByteArray& Options) {
  std::ostringstream Out;
  Font.SaveToStream(Out, Creator, Options);
  return Out.str();
}

}  // namespace

TEST(CliInfo, TextAndJson) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeSmallFont(Font);
  // An options block beginning with the FONT_INFO marker, so info has a block to report.
  const TByteArray Options = {'[', 'F', 'O', 'N', 'T', '_', 'I', 'N', 'F', 'O', 1, ']'};
  WriteBytes(Box.Path("font.mtf"), Encoded(Font, CreatorTag, Options));

  TCliResult R = Box.Run({"info", "font.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  // Each line is looked for anywhere in the report, so the order of lines is not tested, only the
  // label column and the values.
  for (const char* Line : {"CharCount:       3", "CharHeight:      5", "Glyphs:          3", "Width:           variable",
                           "Smallest width:  0", "Largest width:   6", "Creator text:    yes \"[Glyphsmithwerk 0.5.3]\"",
                           "Options block:   yes"})
    EXPECT_NE(R.Out.find(Line), std::string::npos) << Line << "\n" << R.Out;

  R = Box.Run({"info", "--json", "font.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  // --json prints a single JSON document on stdout, which parse would reject if any text report
  // were mixed in.
  const auto J = nlohmann::json::parse(R.Out);
  EXPECT_EQ(J["charCount"], 3);
  EXPECT_EQ(J["charHeight"], 5);
  EXPECT_EQ(J["bitsPerPixel"], 2);
  EXPECT_EQ(J["compression"], 1);
  EXPECT_EQ(J["variableWidth"], true);
  EXPECT_EQ(J["widths"], nlohmann::json({0, 3, 6}));
  EXPECT_EQ(J["padValues"], nlohmann::json({0, 2, 3}));  // width 0 has no padding pixels
  EXPECT_EQ(J["hasCreatorText"], true);
  EXPECT_EQ(J["hasOptionsBlock"], true);

  // A plain 2-colour font without trailer.
  TMtkFont Two;
  // Compression and VariableWidth are left unset here. Info must report them as 0 and false, and
  // the empty creator and options write no trailer.
  Two.BitsPerPixel = 1;
  Two.Height = 2;
  Two.AddGlyph(TBitmap(8, 2, nullptr, 1), 0);
  WriteBytes(Box.Path("two.bin"), Encoded(Two, "", {}));
  R = Box.Run({"info", "--json", "two.bin"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  const auto J2 = nlohmann::json::parse(R.Out);
  EXPECT_EQ(J2["compression"], 0);
  EXPECT_EQ(J2["variableWidth"], false);
  EXPECT_EQ(J2["hasCreatorText"], false);
  EXPECT_EQ(J2["hasOptionsBlock"], false);
}

TEST(CliInfo, Errors) {
  TCliSandbox Box;
  // "FOX" differs from the expected magic, so the header check fails before anything else is read.
  WriteBytes(Box.Path("bad.mtf"), "FOX0123456789");
  TCliResult R = Box.Run({"info", "bad.mtf"});
  EXPECT_EQ(R.ExitCode, 1);
  // Errors have the form "program: file: message" plus a newline on stderr, and nothing is written
  // to stdout.
  EXPECT_EQ(R.Err, "glyphsmithwerk-cli: bad.mtf: Not a Mediatek FON file.\n");
  EXPECT_EQ(R.Out, "");

  R = Box.Run({"info", "missing.mtf"});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("missing.mtf"), std::string::npos) << R.Err;

  // A missing FONT argument is a usage error: exit 2 with the command's usage line.
  R = Box.Run({"info"});
  EXPECT_EQ(R.ExitCode, 2);
  EXPECT_NE(R.Err.find("usage: glyphsmithwerk-cli info [OPTIONS] FONT"), std::string::npos) << R.Err;
}

TEST(CliUsage, UnknownCommandIsNamed) {
  TCliSandbox Box;
  const TCliResult R = Box.Run({"infoo", "font.mtf"});
  EXPECT_EQ(R.ExitCode, 2);
  // A find result of 0 means the error text starts with this line; the list of commands follows.
  EXPECT_EQ(R.Err.find("glyphsmithwerk-cli: infoo: unknown command\n"), 0u) << R.Err;
  EXPECT_NE(R.Err.find("info|convert|"), std::string::npos) << R.Err;
}

TEST(CliConvert, WritesWithCreatorTagAndNoOptionsBlock) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeSmallFont(Font);
  // The input has another creator text and an options block. The expected output is encoded with
  // CreatorTag and no options, so convert replaces the first and drops the second. The upper-case
  // .BIN extension must also be accepted.
  WriteBytes(Box.Path("in.mtf"), Encoded(Font, "other tool", {'[', 'F', 'O', 'N', 'T', '_', 'I', 'N', 'F', 'O', 1}));
  TCliResult R = Box.Run({"convert", "in.mtf", "out.BIN"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  const std::string Out = TCliSandbox::Read(Box.Path("out.BIN"));
  EXPECT_EQ(Out, Encoded(Font, CreatorTag, {}));
  // Converting again changes nothing.
  R = Box.Run({"convert", "out.BIN", "again.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(TCliSandbox::Read(Box.Path("again.mtf")), Out);
}

TEST(CliConvert, Failures) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeSmallFont(Font);
  WriteBytes(Box.Path("good.mtf"), Encoded(Font, CreatorTag, {}));
  WriteBytes(Box.Path("bad.mtf"), "not a font at all");
  // No glyphs: a valid header with CharCount 0.
  WriteBytes(Box.Path("empty.mtf"), std::string("FON\x01\x0F\x00\x02\x00\x00\x00\x05", 11));
  // A glyph 253 wide reads, but a compressed glyph is written at most 252 wide.
  WriteBytes(Box.Path("wide.mtf"),
             std::string("FON\x01\x13\x00\x02\x01\x00\x00\x01\xFD\x00\x00\x00\x00\x03\x00\x00\x00\x03\xF7\xE0", 23));
  // kept.mtf holds plain text, so any overwrite by a failed convert shows up as changed content.
  WriteBytes(Box.Path("kept.mtf"), "keep me");
  // A directory with a font extension, used as both input and output below.
  std::filesystem::create_directory(Box.Path("folder.mtf"));

  struct TCase {
    std::vector<std::string> Args;
    int ExitCode;
    std::string ErrPart;
    std::string Absent;  // must not exist afterwards
    std::string Kept;    // must keep its content
  };
  const TCase Cases[] = {
      {{"convert", "bad.mtf", "out.mtf"}, 1, "bad.mtf: Not a Mediatek FON file.", "out.mtf", ""},
      {{"convert", "missing.mtf", "out.mtf"}, 1, "missing.mtf", "out.mtf", ""},
      {{"convert", "folder.mtf", "out.mtf"}, 1, "glyphsmithwerk-cli: folder.mtf: Is a directory\n", "out.mtf", ""},
      {{"convert", "empty.mtf", "out.mtf"}, 1, "empty.mtf: the font has no glyphs", "out.mtf", ""},
      {{"convert", "wide.mtf", "out.mtf"}, 1, "out.mtf: A glyph of a compressed font is at most 252 pixels wide",
       "out.mtf", ""},
      {{"convert", "wide.mtf", "kept.mtf"}, 1, "kept.mtf: ", "", "kept.mtf"},
      {{"convert", "wide.mtf", "wide.mtf"}, 1, "wide.mtf: ", "", "wide.mtf"},
      {{"convert", "good.mtf", "no/such/folder/out.mtf"}, 1, "glyphsmithwerk-cli: no/such/folder/out.mtf: No such file", "no", ""},
      {{"convert", "good.mtf", "folder.mtf"}, 1, "glyphsmithwerk-cli: folder.mtf: Is a directory\n", "", ""},
      {{"convert", "good.mtf", "out.xyz"}, 2, "unknown font file extension", "out.xyz", ""},
      {{"convert", "good.xyz", "out.mtf"}, 2, "usage: glyphsmithwerk-cli convert [OPTIONS] IN OUT", "out.mtf", ""},
      {{"convert", "good.mtf"}, 2, "usage:", "", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Args[1] + " -> " + (C.Args.size() > 2 ? C.Args[2] : ""));
    // The kept file's content is read before the run so it can be compared afterwards.
    const std::string Before = C.Kept.empty() ? "" : TCliSandbox::Read(Box.Path(C.Kept));
    const TCliResult R = Box.Run(C.Args);
    EXPECT_EQ(R.ExitCode, C.ExitCode);
    EXPECT_NE(R.Err.find(C.ErrPart), std::string::npos) << R.Err;
    if (!C.Absent.empty()) {
      EXPECT_FALSE(Box.Exists(C.Absent));
    }
    if (!C.Kept.empty()) {
      EXPECT_EQ(TCliSandbox::Read(Box.Path(C.Kept)), Before);
    }
  }
  // A convert that fails onto folder.mtf leaves it a directory.
  EXPECT_TRUE(std::filesystem::is_directory(Box.Path("folder.mtf")));
  // Nothing but the files made above: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Box.Path("")), std::filesystem::directory_iterator()),
            6);
}

// A file converted onto itself is read whole before it is replaced; names with spaces and
// non-ASCII letters pass through unchanged.
TEST(CliConvert, OntoItselfAndUnusualNames) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeSmallFont(Font);
  // The name contains a space and UTF-8 bytes beyond ASCII.
  const std::string Name = "schrift \xC3\xBC 1.mtf";
  WriteBytes(Box.Path(Name), Encoded(Font, "", {}));
  // Converting onto itself must succeed and leave the file encoded with CreatorTag, which shows
  // the whole input was read before the output was written.
  TCliResult R = Box.Run({"convert", Name, Name});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(TCliSandbox::Read(Box.Path(Name)), Encoded(Font, CreatorTag, {}));
  const std::string Text = "\xC3\xA4 text.txt";
  // A round trip through the Pixtext form, with non-ASCII names at both steps, must keep every
  // glyph's pixels.
  R = Box.Run({"convert", Name, Text});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  R = Box.Run({"convert", Text, "back again.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  TMtkFont Back;
  MediatekForm().ReadFile(Back, Box.Path("back again.mtf"));
  ASSERT_EQ(Back.Count(), Font.Count());
  for (int I = 0; I < Font.Count(); ++I) EXPECT_TRUE(Back.GetGlyph(I)->SamePixels(*Font.GetGlyph(I))) << I;
}

TEST(Cli, HelpAndVersion) {
  TCliSandbox Box;
  TCliResult R = Box.Run({"--version"});
  EXPECT_EQ(R.ExitCode, 0);
  // --version prints the version on stdout with exit 0.
  EXPECT_NE(R.Out.find("0.5.3"), std::string::npos) << R.Out;
  R = Box.Run({"convert", "--help"});
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_NE(R.Out.find("IN"), std::string::npos) << R.Out;
  // Ranges and defaults, and the form ids of the file-form list.
  R = Box.Run({"generate", "--help"});
  EXPECT_EQ(R.ExitCode, 0);
  // These fragments show how help prints an option's range, its default and the ids of the file
  // forms.
  for (const char* Part : {"--size INT:INT in [1 - 100]", "(default 16)", "--to FORM:{mtf,bmp,txt,bdf}", "default off"})
    EXPECT_NE(R.Out.find(Part), std::string::npos) << Part << "\n" << R.Out;
  // The manual's source: the program's help and a section for every command.
  R = Box.Run({"--help-all"});
  EXPECT_EQ(R.ExitCode, 0);
  for (const char* Part : {"Exit status:", "\nCommand info:\n", "\nCommand convert:\n", "\nCommand export-glyphs:\n",
                           "\nCommand faces:\n", "\nCommand presets:\n", "\nCommand generate:\n", "\nCommand options:\n",
                           "  --min-width INT:INT in [0 - 100]"})
    EXPECT_NE(R.Out.find(Part), std::string::npos) << Part;
}

// Endless inputs and what is no file end the command at once with an error that names
// them, instead of reading until memory runs out.
TEST(CliReading, WhatIsNotARegularFileIsRefused) {
  TCliSandbox Box;
  // The links carry font extensions so convert picks a form, but both lead to the endless
  // /dev/zero.
  std::filesystem::create_symlink("/dev/zero", Box.Path("zero.txt"));
  std::filesystem::create_symlink("/dev/zero", Box.Path("zero.bmp"));
  const std::vector<std::vector<std::string>> Commands = {
      {"info", "/dev/zero"},           {"presets", "/dev/zero"},           {"options", "/dev/zero"},
      {"convert", "zero.txt", "o.mtf"}, {"convert", "zero.bmp", "o.mtf"},
  };
  for (const auto& Args : Commands) {
    SCOPED_TRACE(Args[0] + " " + Args[1]);
    const auto Start = std::chrono::steady_clock::now();
    const TCliResult R = Box.Run(Args);
    // Under two seconds shows the command refused the device before reading it.
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(2));
    EXPECT_EQ(R.ExitCode, 1);
    // The message names the argument as given, e.g. the link zero.txt, not its target.
    EXPECT_EQ(R.Err, "glyphsmithwerk-cli: " + Args[1] + ": it is a character device, not a regular file\n");
    EXPECT_FALSE(Box.Exists("o.mtf"));
  }
}

// A failed convert removes nothing it did not create: a dangling link at the output
// stays; a convert through a dangling link creates the file it names.
TEST(CliConvert, DanglingLinksAtTheOutput) {
  TCliSandbox Box;
  TMtkFont Font;
  MakeSmallFont(Font);
  WriteBytes(Box.Path("in.mtf"), Encoded(Font, "", {}));
  // The link's target lies in folders that do not exist, so writing through it must fail.
  std::filesystem::create_symlink("no/such/folder/out.mtf", Box.Path("broken.mtf"));
  TCliResult R = Box.Run({"convert", "in.mtf", "broken.mtf"});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("broken.mtf"), std::string::npos) << R.Err;
  // The failed convert keeps the dangling link itself, since the link was there before the run.
  EXPECT_TRUE(std::filesystem::is_symlink(Box.Path("broken.mtf")));

  std::filesystem::create_directory(Box.Path("fonts"));
  // Here the link's target folder exists. The convert writes the file the link names and leaves
  // link.mtf a link.
  std::filesystem::create_symlink("fonts/out.mtf", Box.Path("link.mtf"));
  R = Box.Run({"convert", "in.mtf", "link.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_TRUE(std::filesystem::is_symlink(Box.Path("link.mtf")));
  EXPECT_EQ(TCliSandbox::Read(Box.Path("fonts/out.mtf")), Encoded(Font, CreatorTag, {}));
}
