// The program as `cmake --install` leaves it in another prefix.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "clirun.h"

namespace {

using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;

TEST(CliInstall, InstalledProgramFindsItsTableInItsOwnPrefix) {
  TCliSandbox Box;
  const std::string Prefix = Box.Path("prefix");
  const std::string Install = TCliSandbox::Quote(GSW_CMAKE) + " --install " + TCliSandbox::Quote(GSW_BUILD_DIR) +
                              " --prefix " + TCliSandbox::Quote(Prefix) + " --component cli >/dev/null";
  ASSERT_EQ(std::system(Install.c_str()), 0) << Install;
  const std::string Program = Prefix + "/bin/glyphsmithwerk-cli";
  const std::string Table = Prefix + "/share/glyphsmithwerk/glyphsmithwerk.ini";
  ASSERT_TRUE(std::filesystem::is_regular_file(Program));
  ASSERT_TRUE(std::filesystem::is_regular_file(Table));
  // A table of its own, so that no other one can pass for it.
  std::ofstream(Table, std::ios::trunc) << "[42]\nDescription=Installed here\nMAX=7\n";

  TCliResult R = Box.RunProgram(Program, {"presets"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Out, "42  Installed here  7\n");

  R = Box.RunProgram(Program, {"generate", "-o", "f.mtf", "--face", "DejaVu Sans"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_TRUE(Box.Exists("f.mtf"));
}

}  // namespace
