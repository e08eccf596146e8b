#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "optionsrecord.h"

using namespace gsw;
namespace fs = std::filesystem;

namespace {

struct TResult {
  int ExitCode;
  std::string Out, Err;
};

std::string Quoted(const std::string& Text) {
  std::string Result = "'";
  for (char C : Text) Result += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Result + "'";
}

std::string ReadText(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream Buffer;
  Buffer << In.rdbuf();
  return Buffer.str();
}

class CliOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("gsw-cli-options-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string Write(const std::string& Name, const std::string& Contents) {
    std::ofstream(Dir / Name, std::ios::binary) << Contents;
    return (Dir / Name).string();
  }

  TResult Run(const std::string& Args) {
    const std::string Command = Quoted(GSW_CLI) + " " + Args + " >" + Quoted((Dir / "out.txt").string()) + " 2>" +
                                Quoted((Dir / "err.txt").string());
    const int Status = std::system(Command.c_str());
    return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, ReadText(Dir / "out.txt"), ReadText(Dir / "err.txt")};
  }

  fs::path Dir;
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

  TResult R = Run("options --json " + Quoted(File));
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

  R = Run("options " + Quoted(File));
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_NE(R.Out.find("the options block"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("Kestrel Sans"), std::string::npos) << R.Out;
}

TEST_F(CliOptions, NameWithAnInstalledFace) {
  const TResult R = Run("options --json " + Quoted(Write(WorkedName, "FON....")));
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
  TResult R = Run("options " + Quoted(File));
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_NE(R.Out.find("No generation options"), std::string::npos) << R.Out;
  R = Run("options --json " + Quoted(File));
  EXPECT_EQ(nlohmann::json::parse(R.Out)["source"], "none");
}

TEST_F(CliOptions, ErrorsNameTheFileAndTheProblem) {
  const std::string Huge = Write("Kestrel 12 [14 pix] [Spc 99999999999].mtf", "FON");
  TResult R = Run("options " + Quoted(Huge));
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("'99999999999' is not a valid integer value"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("Kestrel 12 [14 pix]"), std::string::npos) << R.Err;
  EXPECT_EQ(R.Out, "");

  R = Run("options " + Quoted((Dir / "missing.mtf").string()));
  EXPECT_EQ(R.ExitCode, 1);
  EXPECT_NE(R.Err.find("missing.mtf"), std::string::npos) << R.Err;
}
