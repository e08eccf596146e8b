/*
 * Tests the options and generate verbs as a user runs them. The options verb reports the
 * generation options recovered from a font file, as text or with --json. It takes them from an
 * embedded options block when there is one, else from the settings spelled in the file name.
 * Generate with --options-block writes that block after the creator tag, and --like reads a block
 * or name back as the start for a new font. CliOptions writes inputs into a sandbox and runs the
 * program there. CliGenerateOptions adds a one-preset table and an output folder, and decodes
 * written blocks with the same library calls the program uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fileforms.h"
#include "clirun.h"
#include "creationrules.h"
#include "optionsimport.h"
#include "mtkfont.h"
#include "optionsrecord.h"

using namespace gsw;
using gsw::testing::TCliResult;

namespace {

class CliOptions : public ::testing::Test {
 protected:
  // Writes binary so the block's bytes land unchanged, and returns the full sandbox path the tests
  // hand to the program. The temporary stream is closed at the end of the statement, so the file
  // is complete before any Run reads it.
  std::string Write(const std::string& Name, const std::string& Contents) {
    std::ofstream(Sandbox.Path(Name), std::ios::binary) << Contents;
    return Sandbox.Path(Name);
  }
  TCliResult Run(std::vector<std::string> Args) { return Sandbox.Run(Args); }

  // Every Run and Write works inside this sandbox, so tests never see each other's files.
  gsw::testing::TCliSandbox Sandbox;
};

// Its bracketed parts carry the settings NameWithAnInstalledFace reads back: size 16, Spc 8,
// Outline 1, CutLR with MinWidth 2. BlockWinsOverTheName puts a contradicting block inside a file
// of the same name.
const std::string WorkedName = "DejaVu Sans Bold 16 [19 pix] [Spc 8] [Outline 1] [CutLR MinWidth 2] [4Color VarW].mtf";

}  // namespace

// The name says DejaVu Sans Bold 16 with a cut, the block says Kestrel Sans 12 italic with no cut.
// Every reported value comes from the block, so none of the name leaks in, even bold and cut.
TEST_F(CliOptions, BlockWinsOverTheName) {
  TGenerationOptions Saved;
  Saved.Font.FaceName = "Kestrel Sans";
  Saved.Font.Size = 12;
  Saved.Font.Italic = true;
  Saved.RightMargin = 6;  // unchecked: kept as a value only
  Saved.TopCutOn = true;
  Saved.TopCut = 2;
  Saved.BackColor2 = true;
  // The block follows a short prefix and a bracketed tag; options finds it there without a full
  // font around it.
  const TByteArray Block = BuildOptionsBlock(Saved);
  const std::string File = Write(WorkedName, "FON....[Glyphsmithwerk 0.5.3]" + std::string(Block.begin(), Block.end()));

  TCliResult R = Run({"options", "--json", File});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  const nlohmann::json J = nlohmann::json::parse(R.Out);
  EXPECT_EQ(J["source"], "block");
  EXPECT_EQ(J["face"], "Kestrel Sans");
  EXPECT_EQ(J["size"], 12);
  EXPECT_EQ(J["bold"], false);
  EXPECT_EQ(J["italic"], true);
  // Saved never turns the cut on, so the block reports it off even though the name has CutLR.
  EXPECT_EQ(J["cut"]["on"], false);
  // A margin switched off still reports its stored value, 6 here, so turning it on later restores
  // that number.
  EXPECT_EQ(J["rightMargin"]["on"], false);
  EXPECT_EQ(J["rightMargin"]["value"], 6);
  EXPECT_EQ(J["topCut"]["on"], true);
  EXPECT_EQ(J["topCut"]["value"], 2);
  EXPECT_EQ(J["backColor2"], true);
  // Left at its default in Saved, so the block records false rather than nothing.
  EXPECT_EQ(J["showMissing"], false);

  // Without --json the text report names its source in words and shows the face.
  R = Run({"options", File});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_NE(R.Out.find("the options block"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("Kestrel Sans"), std::string::npos) << R.Out;
}

TEST_F(CliOptions, NameWithAnInstalledFace) {
  // The content "FON...." holds no block, so the name is the only source.
  const TCliResult R = Run({"options", "--json", Write(WorkedName, "FON....")});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  const nlohmann::json J = nlohmann::json::parse(R.Out);
  EXPECT_EQ(J["source"], "name");
  EXPECT_EQ(J["face"], "DejaVu Sans");
  EXPECT_EQ(J["size"], 16);
  EXPECT_EQ(J["bold"], true);
  EXPECT_EQ(J["outline"], 1);
  EXPECT_EQ(J["spaceWidth"], 8);
  EXPECT_EQ(J["cut"]["on"], true);
  EXPECT_EQ(J["cut"]["value"], 2);
  // The name cannot hold a right margin or the second back colour, so these come back as JSON
  // null, where a block source gives concrete values.
  EXPECT_EQ(J["rightMargin"]["value"], nullptr);
  EXPECT_EQ(J["backColor2"], nullptr);
}

TEST_F(CliOptions, NothingFound) {
  // Neither the bare content nor the plain name records options. This is not an error: exit 0,
  // with source "none" in JSON.
  const std::string File = Write("plain.mtf", "FON");
  TCliResult R = Run({"options", File});
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_NE(R.Out.find("No generation options"), std::string::npos) << R.Out;
  R = Run({"options", "--json", File});
  EXPECT_EQ(nlohmann::json::parse(R.Out)["source"], "none");
}

TEST_F(CliOptions, ErrorsNameTheFileAndTheProblem) {
  // 99999999999 does not fit a 32-bit integer. Parsing the name fails with exit 1, nothing on
  // stdout, and a message that quotes the value and names the file.
  const std::string Huge = Write("Kestrel 12 [14 pix] [Spc 99999999999].mtf", "FON");
  TCliResult R = Run({"options", Huge});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("'99999999999' is not a valid integer value"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("Kestrel 12 [14 pix]"), std::string::npos) << R.Err;
  EXPECT_EQ(R.Out, "");

  // A missing file is a failure too (exit 1), and the message names it.
  R = Run({"options", Sandbox.Path("missing.mtf")});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("missing.mtf"), std::string::npos) << R.Err;
}

// generate: the options travel into the saved font and come back with --like.
class CliGenerateOptions : public CliOptions {
 protected:
  void SetUp() override {
    // One preset, section 1, up to 0x7E. It keeps generation small, and --table keeps the runs off
    // the shipped table.
    Table = Write("table.ini", "[1]\nDescription=ASCII\nMAX=0x7E\n");
    // A separate folder, so Written lists only files that generate made.
    std::filesystem::create_directories(Sandbox.Path("out"));
  }
  std::vector<std::string> Written() const {
    std::vector<std::string> Names;
    // Sorted so the names come in a fixed order across runs.
    for (const auto& Entry : std::filesystem::directory_iterator(Sandbox.Path("out")))
      Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  // Decodes a written file the way --like would. EXPECT_TRUE records a missing block but does not
  // stop the test, so the comparison that follows also fails visibly.
  static TGenerationOptions BlockOf(const std::string& File) {
    TOptionsRecord Rec{};
    std::string Face;
    EXPECT_TRUE(FindOptionsBlock(gsw::testing::TCliSandbox::Read(File), Rec, Face)) << File;
    TGenerationOptions Options;
    ApplyImportedOptions(ImportOptionsFromBlock(Rec, Face), Options);
    return Options;
  }
  std::string Table;
};

TEST_F(CliGenerateOptions, FolderNameBlockAndLike) {
  // With -o naming a folder, generate builds the file name from the options it used.
  TCliResult R = Run({"generate", "--table", Table, "-o", Sandbox.Path("out"), "--face", "DejaVu Sans", "--bold",
                      "--size", "14", "--outline", "1", "--cut", "--min-width", "3", "--top-cut", "2",
                      "--options-block"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  std::vector<std::string> Names = Written();
  ASSERT_EQ(Names.size(), 1u);
  const std::string First = Names[0];
  // "[n pix]" depends on the face's metrics; the rest is fixed.
  EXPECT_EQ(First.rfind("DejaVu Sans Bold 14 [", 0), 0u) << First;
  // --cut with --min-width 3 shows as [CutLR MinWidth 3] and --top-cut 2 as [TopCut 2]. Spc 8 and
  // [4Color VarW] appear although no flag asked for them.
  const std::string Tail = " pix] [Spc 8] [Outline 1] [CutLR MinWidth 3] [TopCut 2] [4Color VarW].mtf";
  ASSERT_GT(First.size(), Tail.size());
  EXPECT_EQ(First.substr(First.size() - Tail.size()), Tail);

  TGenerationOptions Expected;
  Expected.Font.FaceName = "DejaVu Sans";
  Expected.Font.Bold = true;
  Expected.Font.Size = 14;
  Expected.Outline = 1;
  // --cut sets ExtraNarrow in the options record.
  Expected.ExtraNarrow = true;
  Expected.MinWidth = 3;
  Expected.TopCutOn = true;
  Expected.TopCut = 2;
  // The block follows the creator tag.
  const std::string Bytes = gsw::testing::TCliSandbox::Read(Sandbox.Path("out/" + First));
  const TByteArray Block = BuildOptionsBlock(Expected);
  // The block built from the expected options must sit right after the creator tag, byte for byte.
  // The whole file must come out a multiple of 4 bytes long.
  EXPECT_NE(Bytes.find(std::string(CreatorTag) + std::string(Block.begin(), Block.end())), std::string::npos);
  EXPECT_EQ(Bytes.size() % 4, 0u);

  // Regenerated at another size from the block; everything else stays.
  R = Run({"generate", "--table", Table, "--like", Sandbox.Path("out/" + First), "--size", "20", "-o",
           Sandbox.Path("out"), "--options-block"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  Names = Written();
  ASSERT_EQ(Names.size(), 2u);
  // The new file is whichever of the two names is not First.
  const std::string Second = Names[0] == First ? Names[1] : Names[0];
  EXPECT_EQ(Second.rfind("DejaVu Sans Bold 20 [", 0), 0u) << Second;
  Expected.Font.Size = 20;
  // A whole-record comparison: apart from size 20, nothing may differ from the first run.
  EXPECT_EQ(BlockOf(Sandbox.Path("out/" + Second)), Expected);
}

TEST_F(CliGenerateOptions, LikeTakesTheNameWhenThereIsNoBlock) {
  // Without --options-block the file carries no block, only its name.
  TCliResult R = Run({"generate", "--table", Table, "-o", Sandbox.Path("out"), "--face", "DejaVu Sans", "--size",
                      "12", "--width4", "--right-margin", "2"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  ASSERT_EQ(Written().size(), 1u);
  const std::string First = Sandbox.Path("out/" + Written()[0]);
  // The test takes the absence of the text FONT_INFO to mean the file holds no block.
  EXPECT_EQ(gsw::testing::TCliSandbox::Read(First).find("FONT_INFO"), std::string::npos);

  // --italic is added on top of what the name gives. The result gets a block so BlockOf can check
  // the merge.
  R = Run({"generate", "--table", Table, "--like", First, "--italic", "-o", Sandbox.Path("next.mtf"),
           "--options-block"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  TGenerationOptions Expected;
  Expected.Font.FaceName = "DejaVu Sans";
  Expected.Font.Size = 12;
  Expected.Font.Italic = true;
  Expected.Width4 = true;
  Expected.RightMarginOn = true;
  Expected.RightMargin = 2;
  EXPECT_EQ(BlockOf(Sandbox.Path("next.mtf")), Expected);
}

TEST_F(CliGenerateOptions, RefusalsWriteNothing) {
  // A .bmp output cannot hold a block: a usage error, exit 2, before anything is written.
  TCliResult R = Run({"generate", "--table", Table, "-o", Sandbox.Path("font.bmp"), "--options-block"});
  EXPECT_EQ(R.ExitCode, 2);
  EXPECT_NE(R.Err.find("options block"), std::string::npos) << R.Err;
  EXPECT_FALSE(Sandbox.Exists("font.bmp"));

  const std::string Plain = Write("plain.mtf", "FON");
  // --like on a file with no options fails with exit 1 and names the file, rather than falling
  // back to defaults.
  R = Run({"generate", "--table", Table, "--like", Plain, "-o", Sandbox.Path("font.mtf")});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("plain.mtf"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("no generation options"), std::string::npos) << R.Err;
  EXPECT_FALSE(Sandbox.Exists("font.mtf"));

  const std::string Huge = Write("DejaVu Sans 12 [14 pix] [Spc 99999999999].mtf", "FON");
  // The same out-of-range Spc value that options rejects also stops generate, and no output is
  // left.
  R = Run({"generate", "--table", Table, "--like", Huge, "-o", Sandbox.Path("font.mtf")});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("'99999999999' is not a valid integer value"), std::string::npos) << R.Err;
  EXPECT_FALSE(Sandbox.Exists("font.mtf"));
}

// The font type is reported where the file's header or its name records it, and
// --like takes it from there.
TEST_F(CliGenerateOptions, FontTypeFromTheHeaderOrTheName) {
  // two.mtf records 2color in its header; four.mtf, given no --type, records 4color.
  TCliResult R = Run({"generate", "--table", Table, "-o", Sandbox.Path("two.mtf"), "--face", "DejaVu Sans",
                      "--type", "2color", "--options-block"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  R = Run({"generate", "--table", Table, "-o", Sandbox.Path("four.mtf"), "--face", "DejaVu Sans", "--options-block"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  TGenerationOptions Saved;
  Saved.Font.FaceName = "DejaVu Sans";
  const TByteArray Block = BuildOptionsBlock(Saved);
  // A file with only a block and no font header; the block does not record a type.
  Write("blockonly.bin", "xx" + std::string(Block.begin(), Block.end()));
  Write("DejaVu Sans 16 [19 pix] [Spc 8] [2Color FixW].mtf", "FON");
  Write("DejaVu Sans 16 [19 pix] [Spc 8] [4Color VarW].mtf", "FON");
  Write("DejaVu Sans 16 [19 pix] [Spc 8].mtf", "FON");

  // Each file, with the type options --json must report, or nullptr when the key must be absent.
  // Text gives the line the report must hold, which names where the type was found.
  const struct {
    const char* File;
    const char* Type;  // nullptr: not recorded
    const char* Text;
  } Cases[] = {
      {"two.mtf", "2color", "2 color uncompressed, fix width (the file's header)"},
      {"four.mtf", "4color", "4 color compressed, variable width (the file's header)"},
      {"DejaVu Sans 16 [19 pix] [Spc 8] [2Color FixW].mtf", "2color", "2 color uncompressed, fix width (the name)"},
      {"DejaVu Sans 16 [19 pix] [Spc 8] [4Color VarW].mtf", "4color", "4 color compressed, variable width (the name)"},
      {"DejaVu Sans 16 [19 pix] [Spc 8].mtf", nullptr, "not recorded"},
      {"blockonly.bin", nullptr, "not recorded"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.File);
    R = Run({"options", "--json", Sandbox.Path(Case.File)});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    const nlohmann::json J = nlohmann::json::parse(R.Out);
    if (Case.Type) {
      EXPECT_EQ(J["type"], Case.Type);
    } else {
      EXPECT_FALSE(J.contains("type")) << R.Out;
    }
    R = Run({"options", Sandbox.Path(Case.File)});
    // The text report pads the label to a fixed column, so the expected line includes those
    // blanks.
    EXPECT_NE(R.Out.find(std::string("Font type:                         ") + Case.Text), std::string::npos) << R.Out;
  }

  // --like: the header's type, else the name's; a --type given wins.
  const struct {
    const char* Like;
    std::vector<std::string> Flags;
    int BitsPerPixel;
  } Likes[] = {
      {"two.mtf", {}, 1},
      {"two.mtf", {"--type", "4color"}, 2},
      {"four.mtf", {}, 2},
      {"DejaVu Sans 16 [19 pix] [Spc 8] [2Color FixW].mtf", {}, 1},
      {"DejaVu Sans 16 [19 pix] [Spc 8].mtf", {}, 2},
  };
  for (const auto& Case : Likes) {
    SCOPED_TRACE(Case.Like);
    std::vector<std::string> Args = {"generate", "--table", Table, "--like", Sandbox.Path(Case.Like), "-o",
                                     Sandbox.Path("next.mtf")};
    // Extra flags go after --like, so --type 4color overrides the 2color that two.mtf records.
    Args.insert(Args.end(), Case.Flags.begin(), Case.Flags.end());
    R = Run(Args);
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    TMtkFont Font;
    MediatekForm().ReadFile(Font, Sandbox.Path("next.mtf"));
    EXPECT_EQ(Font.BitsPerPixel, Case.BitsPerPixel);
    // In every case here the font is variable width exactly when it uses 2 bits per pixel.
    EXPECT_EQ(Font.VariableWidth, Case.BitsPerPixel == 2);
  }
}
