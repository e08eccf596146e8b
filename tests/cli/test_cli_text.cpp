// Text from files reaches the terminal escaped, and JSON output survives any bytes.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cliutil.h"
#include "clirun.h"
#include "mtkfont.h"
#include "optionsrecord.h"

using namespace gsw;
using gsw::testing::TCliResult;
using gsw::testing::TCliSandbox;

namespace {

// Why Text could change what a terminal does: a control character other than the line
// feed that ends a line, DEL, a C1 control, or bytes that are not UTF-8. Empty when none.
std::string TerminalHazard(const std::string& Text) {
  // Walks Text one character at a time. A line feed or printable ASCII byte is a step of one, and
  // a valid multibyte sequence is a step of its full length; the first hazard returns at once with
  // its byte offset.
  for (size_t I = 0; I < Text.size();) {
    const auto B = static_cast<unsigned char>(Text[I]);
    if (B == '\n') {
      ++I;
    } else if (B < 0x20 || B == 0x7F) {
      return "control byte at " + std::to_string(I);
    } else if (B < 0x80) {
      ++I;
    } else {
      // Length from the lead byte: 0xF0 and up gives 4, 0xE0..0xEF gives 3, 0xC2..0xDF gives 2.
      // Continuation bytes and the leads 0xC0 and 0xC1 get 0 and fail on the next line, as does
      // "cut \xe6\x96", a three-byte lead with too few bytes left.
      const size_t Length = B >= 0xF0 ? 4 : B >= 0xE0 ? 3 : B >= 0xC2 ? 2 : 0;
      if (Length == 0 || B > 0xF4 || I + Length > Text.size()) return "invalid UTF-8 at " + std::to_string(I);
      for (size_t K = 1; K < Length; ++K)
        if ((static_cast<unsigned char>(Text[I + K]) & 0xC0) != 0x80) return "invalid UTF-8 at " + std::to_string(I);
      // C2 80..C2 9F encode U+0080..U+009F, which is valid UTF-8 that is still a C1 control.
      if (B == 0xC2 && static_cast<unsigned char>(Text[I + 1]) <= 0x9F) return "C1 control at " + std::to_string(I);
      I += Length;
    }
  }
  return "";
}

// Escape sequences, BEL, tab, backslash, DEL, a two-byte C1 control and two non-UTF-8 bytes, all
// in one input.
const std::string Evil = "Evil\x1b]0;pwned\x07 \x1b[2J\tTab \\ \x7f\xc2\x9b \xff\xfe end";
const std::string EvilShown = "Evil\\x1b]0;pwned\\x07 \\x1b[2J\\tTab \\\\ \\x7f\\u009b \\xff\\xfe end";

}  // namespace

TEST(CliText, TerminalText) {
  const struct {
    std::string In, Out;
  } Cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"\xe6\x96\x87\xe6\xb3\x89\xe9\xa9\xbf \xc3\x84rger \xf0\x9f\x98\x80",
       "\xe6\x96\x87\xe6\xb3\x89\xe9\xa9\xbf \xc3\x84rger \xf0\x9f\x98\x80"},
      {Evil, EvilShown},
      {"a\nb\rc", "a\\nb\\rc"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"C:\\dir", "C:\\\\dir"},
      {"cut \xe6\x96", "cut \\xe6\\x96"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\u0080\\u009f\xc2\xa0"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(cli::TerminalText(Case.In), Case.Out);
    // The escaped output itself must hold no hazard, so an expected string with a raw byte in it
    // fails here.
    EXPECT_EQ(TerminalHazard(cli::TerminalText(Case.In)), "");
  }
}

TEST(CliText, JsonTextNeverThrowsAndEscapesControls) {
  nlohmann::ordered_json J;
  J["face"] = Evil;
  J["name"] = std::string("\xe6\x96\x87 ok");
  std::string Text;
  ASSERT_NO_THROW(Text = cli::JsonText(J));
  EXPECT_EQ(TerminalHazard(Text), "") << Text;
  const auto Back = nlohmann::json::parse(Text);
  // Invalid bytes became U+FFFD; everything else came through.
  EXPECT_EQ(Back["face"], "Evil\x1b]0;pwned\x07 \x1b[2J\tTab \\ \x7f\xc2\x9b \xef\xbf\xbd\xef\xbf\xbd end");
  EXPECT_EQ(Back["name"], "\xe6\x96\x87 ok");
}

// Every verb that shows text from a file, with hostile names and contents.
class CliTextOutput : public ::testing::Test {
 protected:
  TCliSandbox Box;

  std::string Write(const std::string& Name, const std::string& Bytes) {
    // Binary mode keeps the bytes as given; the bare Name is returned because the cases pass it to
    // Box.Run as is.
    std::ofstream(Box.Path(Name), std::ios::binary) << Bytes;
    return Name;
  }
  // A one-glyph font; a non-empty Block is saved with it for the options verb to read back.
  static std::string FontBytes(const TByteArray& Block = {}) {
    TMtkFont Font;
    Font.Compression = 1;
    Font.BitsPerPixel = 2;
    Font.Height = 4;
    Font.VariableWidth = true;
    Font.AddGlyph(TBitmap(3, 4, nullptr, 3), 0);
    std::ostringstream Out;
    Font.SaveToStream(Out, CreatorTag, Block);
    return Out.str();
  }
};

TEST_F(CliTextOutput, NothingRawReachesTheTerminal) {
  TGenerationOptions Options;
  Options.Font.FaceName = Evil;
  const TByteArray Block = BuildOptionsBlock(Options);
  // Its content is not a font, yet the options case expects success and the name shown escaped; a
  // lone 0x9B is not UTF-8.
  const std::string EvilName = "Kestrel\x1b[31m\x9b 12 [14 pix] [Spc 8].mtf";
  const std::string EvilFont = "font\x1b]0;x\x07.mtf";
  Write(EvilName, "FON");
  Write(EvilFont, FontBytes());
  Write("block.mtf", FontBytes(Block));
  Write("evil.ini", "[1]\nDescription=" + Evil + "\nMAX=5\n");
  Write("badsection.ini", "[\x1b[2J]\n");

  // Shown must appear escaped; exit 2 comes with an unknown output extension or command, 1 with an
  // unreadable table section or a missing input.
  const struct {
    std::vector<std::string> Args;
    int ExitCode;
    std::string Shown;  // in stdout or stderr
  } Cases[] = {
      {{"presets", "evil.ini"}, 0, "1  " + EvilShown + "  5"},
      {{"presets", "badsection.ini"}, 1, "'\\x1b[2J' is not a valid integer value"},
      {{"options", "block.mtf"}, 0, EvilShown},
      {{"options", EvilName}, 0, "Kestrel\\x1b[31m\\x9b 12 [14 pix]"},
      {{"info", EvilFont}, 0, "font\\x1b]0;x\\x07.mtf"},
      {{"info", "--json", EvilFont}, 0, "font\\u001b]0;x\\u0007.mtf"},
      {{"convert", EvilFont, "out\x1b[2J.xyz"}, 2, "out\\x1b[2J.xyz"},
      {{"convert", "missing\x1b[2J.mtf", "out.txt"}, 1, "missing\\x1b[2J.mtf"},
      {{"export-glyphs", EvilFont, "dir\x1b[2J"}, 0, "to dir\\x1b[2J"},
      {{"generate", "-o", "x\x1b[2J.xyz", "--table", "evil.ini"}, 2, "x\\x1b[2J.xyz"},
      {{"generate", "-o", ".", "--table", "evil.ini", "--face", "No\x1b[2JFace"}, 0, "face 'No\\x1b[2JFace'"},
      {{"\x1b[2J"}, 2, "glyphsmithwerk-cli: \\x1b[2J: unknown command"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Args[0] + " " + Case.Args.back());
    const TCliResult R = Box.Run(Case.Args);
    EXPECT_EQ(R.ExitCode, Case.ExitCode) << R.Err;
    EXPECT_EQ(TerminalHazard(R.Out), "") << R.Out;
    EXPECT_EQ(TerminalHazard(R.Err), "") << R.Err;
    EXPECT_NE((R.Out + R.Err).find(Case.Shown), std::string::npos) << R.Out << R.Err;
  }

  // JSON keeps the text as it is, escaped, and invalid bytes do not stop it.
  TCliResult R = Box.Run({"options", "--json", "block.mtf"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(TerminalHazard(R.Out), "") << R.Out;
  EXPECT_EQ(nlohmann::json::parse(R.Out)["face"],
            "Evil\x1b]0;pwned\x07 \x1b[2J\tTab \\ \x7f\xc2\x9b \xef\xbf\xbd\xef\xbf\xbd end");
  R = Box.Run({"options", "--json", EvilName});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(TerminalHazard(R.Out), "") << R.Out;
  EXPECT_EQ(nlohmann::json::parse(R.Out)["file"], "Kestrel\x1b[31m\xef\xbf\xbd 12 [14 pix] [Spc 8].mtf");
}
