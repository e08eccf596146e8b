#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "clirun.h"
#include "optionsrecord.h"

using namespace gsw;
using gsw::testing::TCliResult;

namespace {

class CliOptions : public ::testing::Test {
 protected:
  std::string Write(const std::string& Name, const std::string& Contents) {
    std::ofstream(Sandbox.Path(Name), std::ios::binary) << Contents;
    return Sandbox.Path(Name);
  }
  TCliResult Run(std::vector<std::string> Args) { return Sandbox.Run(Args); }

  gsw::testing::TCliSandbox Sandbox;
};

const std::string WorkedName = "DejaVu Sans Bold 16 [19 pix] [Spc 8] [Outline 1] [CutLR MinWidth 2] [4Color VarW].mtf";

}  // namespace

TEST_F(CliOptions, BlockWinsOverTheName) {
  TGenerationOptions Saved;
  Saved.FaceName = "Kestrel Sans";
  Saved.Size = 12;
  Saved.Italic = true;
  Saved.RightMargin = 6;  // unchecked: kept as a value only
  Saved.TopCutOn = true;
  Saved.TopCut = 2;
  Saved.BackColor2 = true;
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
  EXPECT_EQ(J["cut"]["on"], false);
  EXPECT_EQ(J["rightMargin"]["on"], false);
  EXPECT_EQ(J["rightMargin"]["value"], 6);
  EXPECT_EQ(J["topCut"]["on"], true);
  EXPECT_EQ(J["topCut"]["value"], 2);
  EXPECT_EQ(J["backColor2"], true);
  EXPECT_EQ(J["showMissing"], false);

  R = Run({"options", File});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_NE(R.Out.find("the options block"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("Kestrel Sans"), std::string::npos) << R.Out;
}

TEST_F(CliOptions, NameWithAnInstalledFace) {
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
  EXPECT_EQ(J["rightMargin"]["value"], nullptr);
  EXPECT_EQ(J["backColor2"], nullptr);
}

TEST_F(CliOptions, NothingFound) {
  const std::string File = Write("plain.mtf", "FON");
  TCliResult R = Run({"options", File});
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_NE(R.Out.find("No generation options"), std::string::npos) << R.Out;
  R = Run({"options", "--json", File});
  EXPECT_EQ(nlohmann::json::parse(R.Out)["source"], "none");
}

TEST_F(CliOptions, ErrorsNameTheFileAndTheProblem) {
  const std::string Huge = Write("Kestrel 12 [14 pix] [Spc 99999999999].mtf", "FON");
  TCliResult R = Run({"options", Huge});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("'99999999999' is not a valid integer value"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("Kestrel 12 [14 pix]"), std::string::npos) << R.Err;
  EXPECT_EQ(R.Out, "");

  R = Run({"options", Sandbox.Path("missing.mtf")});
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("missing.mtf"), std::string::npos) << R.Err;
}
