/*
 * Tests the conversion-table loader and its number parsing. LoadConversionTable reads only the
 * section numbers and descriptions of an INI-style file into TConversionTable and records the file
 * name. LoadPreset rereads that file on each call, resets CharToUnicode to the identity and
 * applies one section's MAX and code=Unicode lines. PresetHighestCodes runs the presets in turn,
 * and the startup helpers choose which table file to use. Fixture tests write into a fresh
 * temporary directory, failures arrive as EGswError, and ETableError gives the line of a fault.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "conversiontable.h"
#include "gswconfig.h"
#include "gswerror.h"

namespace gsw {
namespace {

namespace fs = std::filesystem;

class ConversionTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "gsw-table-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of Pattern; a failure
    // stops the test before any file is written.
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
  }
  void TearDown() override {
    std::error_code Ec;
    // The error_code form keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(Dir, Ec);
  }

  std::string Write(const std::string& Text, const std::string& Name = "table.ini") {
    const std::string Path = (Dir / Name).string();
    // Binary mode keeps \r bytes as written, and trunc lets a second Write of the same name
    // replace the file, which the rereading test needs.
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Text;
    return Path;
  }

  // The error text of Fn, or nothing when it succeeds.
  template <class TFn>
  static std::optional<std::string> ErrorOf(TFn&& Fn) {
    // Only EGswError is caught; any other exception still fails the test.
    try {
      Fn();
    } catch (const EGswError& E) {
      return std::string(E.what());
    }
    return std::nullopt;
  }

  static std::vector<int32_t> Sections(const TConversionTable& Table) {
    std::vector<int32_t> Result;
    for (int I = 0; I < Table.PresetSections.Count(); ++I) Result.push_back(Table.PresetSections[I]);
    return Result;
  }

  fs::path Dir;
};

// Covers comment text before the first section, hex written as 0x, $ and $..H, an empty value that
// maps a code to 0, and MAX giving the highest code.
const char* const ExampleTable =
    "; text before the first section is ignored\n"
    "[1]\n"
    "Description=Western European\n"
    "MAX=0xFF\n"
    "\n"
    "[2]\n"
    "Description=Western with euro sign\n"
    "MAX=$FF\n"
    "0x80=0x20AC\n"
    "0x81=\n"
    "$A4H=$20AC\n";

TEST_F(ConversionTableTest, ExampleTableWithTwoPresets) {
  TConversionTable Table;
  const std::string Path = Write(ExampleTable);
  LoadConversionTable(Table, Path);
  EXPECT_EQ(Table.TableFileName, Path);
  EXPECT_EQ(Sections(Table), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Table.PresetDescriptions, (std::vector<std::string>{"Western European", "Western with euro sign"}));
  // Loading applies nothing.
  EXPECT_EQ(Table.LastCharIndex, 0);
  EXPECT_EQ(Table.CharToUnicode[0x41], 0);

  LoadPreset(Table, 2);
  EXPECT_EQ(Table.LastCharIndex, 255);
  // Every code is checked, including those above MAX; unlisted codes keep the identity, so 0x100
  // maps to 0x100.
  for (int C = 0; C < 65536; ++C) {
    const int Expected = (C == 0x80 || C == 0xA4) ? 0x20AC : C == 0x81 ? 0 : C;
    ASSERT_EQ(Table.CharToUnicode[static_cast<size_t>(C)], Expected) << "code " << C;
  }
  // Preset 1 lists no codes, so 0x80 and 0xA4 returning to themselves shows the mapping is reset
  // before each preset.
  LoadPreset(Table, 1);
  EXPECT_EQ(Table.LastCharIndex, 255);
  EXPECT_EQ(Table.CharToUnicode[0x80], 0x80);
  EXPECT_EQ(Table.CharToUnicode[0xA4], 0xA4);
}

// Accepted forms are leading spaces, a sign, decimal, and hex after $, X or 0X in either case;
// $FFFFFFFF wraps to -1, while decimal outside int32 fails. Trailing spaces, a leading tab, an H
// suffix and exponents fail, each with the text quoted.
TEST(NumberSyntax, StrToInt) {
  struct TCase {
    const char* Text;
    std::optional<int32_t> Value;  // nothing: not a valid integer value
  } Cases[] = {
      {"160", 160}, {"  160", 160}, {"+160", 160}, {"-160", -160}, {"$A0", 160}, {"XA0", 160},
      {"xa0", 160}, {"0XA0", 160}, {"0xa0", 160}, {"-$10", -16}, {"0", 0}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"$FFFFFFFF", -1},
      {"", {}}, {"   ", {}}, {"160 ", {}}, {"\t160", {}}, {"1 6", {}}, {"+-1", {}}, {"-", {}},
      {"$", {}}, {"0x", {}}, {"$A0H", {}}, {"2147483648", {}}, {"-2147483649", {}},
      {"$100000000", {}}, {"99999999999999999999", {}}, {"1e3", {}},
  };
  for (const TCase& Case : Cases) {
    try {
      const int32_t Value = StrToInt(Case.Text);
      EXPECT_EQ(std::optional<int32_t>(Value), Case.Value) << "'" << Case.Text << "'";
    } catch (const EGswError& E) {
      EXPECT_FALSE(Case.Value.has_value()) << "'" << Case.Text << "'";
      EXPECT_EQ(std::string(E.what()), "'" + std::string(Case.Text) + "' is not a valid integer value");
    }
  }
  // The NUL inside the two-byte string counts, so the text is not cut short at it.
  EXPECT_THROW(StrToInt(std::string("1\0", 2)), EGswError);
}

// ParseNumber gives an unsigned value and allows an uppercase H after hex digits. Extra hex digits
// keep the low 32 bits, so $123456789 gives 0x23456789. An empty digit run gives 0 with H and
// Range check error without it. A non-hex character after $, lowercase h included, gives Integer
// overflow.
TEST(NumberSyntax, ParseNumberAndHexToInt) {
  struct TCase {
    std::string Text;
    uint32_t Value;
    const char* Error;  // nullptr: no error
  } Cases[] = {
      {"$A0", 160, nullptr}, {"$A0H", 160, nullptr}, {"0XA0", 160, nullptr}, {"0XA0H", 160, nullptr},
      {"160", 160, nullptr}, {"XA0", 160, nullptr}, {"0xa0", 160, nullptr}, {"$a0", 160, nullptr},
      {"$H", 0, nullptr}, {"0XH", 0, nullptr}, {"$123456789", 0x23456789, nullptr},
      {"$FFFFFFFF", 0xFFFFFFFFu, nullptr}, {"$a0h", 0, "Integer overflow"},
      {"$4G", 0, "Integer overflow"}, {"$-1", 0, "Integer overflow"},
      {"", 0, "Range check error"}, {"$", 0, "Range check error"}, {"0X", 0, "Range check error"},
      {"-1", 0, "Range check error"}, {"XFFFFFFFF", 0, "Range check error"},
      {"0x", 0, "'0x' is not a valid integer value"}, {"12H", 0, "'12H' is not a valid integer value"},
      {"MAX", 0, "'MAX' is not a valid integer value"},
  };
  for (const TCase& Case : Cases) {
    try {
      EXPECT_EQ(ParseNumber(Case.Text), Case.Value) << Case.Text;
      EXPECT_EQ(Case.Error, nullptr) << Case.Text;
    } catch (const EGswError& E) {
      ASSERT_NE(Case.Error, nullptr) << Case.Text << ": " << E.what();
      EXPECT_EQ(std::string(E.what()), Case.Error) << Case.Text;
    }
  }
  // Takes bare digits only: empty gives 0, extra digits keep the low 32 bits so "100000041" gives
  // 0x41, and a $ prefix throws.
  EXPECT_EQ(HexToInt(""), 0u);
  EXPECT_EQ(HexToInt("ff"), 255u);
  EXPECT_EQ(HexToInt("100000041"), 0x41u);
  EXPECT_THROW(HexToInt("$1"), EGswError);
}

// Splits at the first '=' only; both sides are trimmed of spaces, tabs and CR and upper-cased,
// with byte 0xE9 left as is. With no '=' the whole line becomes the key, untrimmed and in its own
// case, and the value is empty.
TEST(NumberSyntax, SplitKeyValue) {
  struct TCase {
    const char* Line;
    const char* Key;
    const char* Value;
  } Cases[] = {
      {"max=10", "MAX", "10"}, {" MAX = 10 ", "MAX", "10"}, {"0x41=", "0X41", ""},
      {"a=b=c", "A", "B=C"}, {"=5", "", "5"}, {"  65 ", "  65 ", ""}, {"max", "max", ""},
      {"\t0xe9\t=\t0x00e9\r", "0XE9", "0X00E9"}, {"\xe9x=\xe9", "\xe9X", "\xe9"},
  };
  for (const TCase& Case : Cases) {
    // Prefilled so that an empty result shows the output was overwritten.
    std::string Key = "old", Value = "old";
    SplitKeyValue(Case.Line, Key, Value);
    EXPECT_EQ(Key, Case.Key) << Case.Line;
    EXPECT_EQ(Value, Case.Value) << Case.Line;
  }
}

// One preset body per case: what it yields, or the error and what survives it.
TEST_F(ConversionTableTest, PresetLines) {
  // MAX may exceed 0xFFFF, as with 70000, but codes and Unicode values above it fail with Range
  // check error. A hex key that overflows keeps its low bits, so $100000041 lands on 65.
  struct TCase {
    const char* Body;
    const char* Error;  // nullptr: applies without error
    int32_t LastCharIndex;
    int Code;  // -1: no code to check
    // The expected CharToUnicode[Code] after the run, whether it failed or not.
    int Unicode;
  } Cases[] = {
      {"MAX=0xFF", nullptr, 255, 0x41, 0x41},
      {"Description=No max", nullptr, 0, 0, 0},
      {"max=10", nullptr, 10, -1, 0},
      {"MAX = 10", nullptr, 10, -1, 0},
      {"MAX=1\nMAX=7", nullptr, 7, -1, 0},
      {"MAX=70000", nullptr, 70000, -1, 0},
      {"max", "'max' is not a valid integer value", 0, -1, 0},
      {"MAX", "Range check error", 0, -1, 0},
      {"MAX=", "Range check error", 0, -1, 0},
      {"MAX=5\nMAX=-1", "Range check error", 5, -1, 0},
      {"MAX=5\nMAX=$80000000", "Range check error", 5, -1, 0},
      {"Mapping\nDefault=1\nMap=2\nDescription=Latin\nDescription", nullptr, 0, -1, 0},
      {"0x41=", nullptr, 0, 65, 0},
      {"0x41", nullptr, 0, 65, 0},
      {"65", nullptr, 0, 65, 0},
      {"  65", nullptr, 0, 65, 0},
      {"65 ", "'65 ' is not a valid integer value", 0, 65, 65},
      {"X41=66", nullptr, 0, 65, 66},
      {"0xa0=0x263a", nullptr, 0, 0xA0, 0x263A},
      {"$41H=$263AH", nullptr, 0, 65, 0x263A},
      {"$H=5", nullptr, 0, 0, 5},
      {"$100000041=7", nullptr, 0, 65, 7},
      {"65=1\n65=2", nullptr, 0, 65, 2},
      {"65535=1", nullptr, 0, 65535, 1},
      {"00065=00007", nullptr, 0, 65, 7},
      {"000065=0000007", nullptr, 0, 65, 7},
      {"65=", nullptr, 0, 65, 0},
      {"65=9\r", nullptr, 0, 65, 9},
      {"65536=1", "Range check error", 0, -1, 0},
      {"65=65536", "Range check error", 0, 65, 65},
      {"99999=1", "Range check error", 0, -1, 0},
      {"0x10000=65", "Range check error", 0, -1, 0},
      {"65=70000", "Range check error", 0, 65, 65},
      {"-5=1", "Range check error", 0, -1, 0},
      {"65=-1", "Range check error", 0, 65, 65},
      {"$=1", "Range check error", 0, -1, 0},
      {"0X=1", "Range check error", 0, -1, 0},
      {"$4G=1", "Integer overflow", 0, -1, 0},
      {"; comment", "'; comment' is not a valid integer value", 0, -1, 0},
      {"   ", "'   ' is not a valid integer value", 0, -1, 0},
      {"description", "'description' is not a valid integer value", 0, -1, 0},
      // What survives: entries and "MAX" before the bad line stay, later codes keep the identity.
      {"MAX=0xFF\n65=66\n0x42=0x4G\n67=68", "Integer overflow", 255, 65, 66},
      {"MAX=0xFF\n65=66\n0x42=0x4G\n67=68", "Integer overflow", 255, 67, 67},
      // The preset ends at the next section header.
      {"65=66\n[2]\n67=68", nullptr, 0, 67, 67},
      {"65=66\n [3=1\n67=68", nullptr, 0, 67, 67},
  };
  // Lines without '=' are matched as written. Bare Mapping and Description pass, as do unknown
  // keys with '=', but max, description and '65 ' are parsed as numbers and fail; MAX alone acts
  // as an empty MAX.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Body);
    TConversionTable Table;
    // Each body becomes section 1, with a line end added after its last line.
    LoadConversionTable(Table, Write(std::string("[1]\n") + Case.Body + "\n"));
    const std::optional<std::string> Error = ErrorOf([&] { LoadPreset(Table, 1); });
    if (Case.Error) {
      EXPECT_EQ(Error, std::optional<std::string>(Case.Error));
    } else {
      EXPECT_EQ(Error, std::nullopt);
    }
    // Checked after an error too, to show what the failed run left behind.
    EXPECT_EQ(Table.LastCharIndex, Case.LastCharIndex);
    if (Case.Code >= 0) {
      EXPECT_EQ(Table.CharToUnicode[static_cast<size_t>(Case.Code)], Case.Unicode);
    }
  }
}

// What presets lists: LoadPreset applied to each preset in turn, up to the first failure.
TEST_F(ConversionTableTest, PresetHighestCodesAgreeWithLoadPreset) {
  // Covers duplicate and negative numbers, padded, signed and hex headers, CR-only line ends, a
  // bad MAX mid-file and an empty file.
  const char* const Tables[] = {
      ExampleTable,
      "[1]\nMAX=5\n[2]\nMAX=$4G\n[3]\nMAX=9\n",
      "[1]\nMAX=5\n[1]\nMAX=6\n[-2]\nmax=0x20\n[1]\nMAX=7\n",
      "[007]\nMAX=7\n[ 5]\nMAX=5\n[$10]\nMAX=16\n[+2]\nMAX=2\n[7]\nMAX=70\n",
      "[9]\rMAX=9\r[8]\r\nMAX=8\r\n[7]\n\n\r\rMAX=7\n[6]",
      "[1]\nMAX=0xFF\n65=66\n0x42=0x4G\n[2]\nMAX=3\n",
      "[1]\nMAX=3\n0x10000=65\n",
      "[1]\nMAX=2\n [3=1\nMAX=4\n[2]\nMAX=1\n",
      "[1]\n; comment\n",
      "[2]\nMAX=1\n[1]\nMAX=2\n",
      "",
  };
  for (const char* Text : Tables) {
    SCOPED_TRACE(Text);
    TConversionTable Table;
    LoadConversionTable(Table, Write(Text));
    TPresetCodes Expected;
    // Stops at the first failure: Highest holds the LastCharIndex of each preset before it, and
    // Error names the preset, for example "preset 2: Integer overflow" for the second table.
    for (int I = 0; I < Table.PresetSections.Count() && Expected.Error.empty(); ++I) {
      const std::optional<std::string> Error = ErrorOf([&] { LoadPreset(Table, Table.PresetSections[I]); });
      if (Error)
        Expected.Error = "preset " + std::to_string(Table.PresetSections[I]) + ": " + *Error;
      else
        Expected.Highest.push_back(Table.LastCharIndex);
    }
    const TPresetCodes Codes = PresetHighestCodes(Table);
    EXPECT_EQ(Codes.Highest, Expected.Highest);
    EXPECT_EQ(Codes.Error, Expected.Error);
  }
  TConversionTable Table;
  LoadConversionTable(Table, Write("[1]\nMAX=1\n"));
  // PresetHighestCodes rereads the file, so once the file is gone the call throws.
  fs::remove(Table.TableFileName);
  EXPECT_NE(ErrorOf([&] { PresetHighestCodes(Table); }), std::nullopt);
}

TEST_F(ConversionTableTest, SectionHeaders) {
  struct TCase {
    const char* Text;
    const char* Error;
    std::vector<int32_t> Sections;  // those read, also after an error
  } Cases[] = {
      {"", nullptr, {}},
      {"just text\nno sections\n", nullptr, {}},
      {"[1]\n[1] \n[2]\n", "'1]' is not a valid integer value", {1}},
      {"[Western]\n", "'Western' is not a valid integer value", {}},
      {"[5] ; Latin\n", "'5] ; Lati' is not a valid integer value", {}},
      {"[3]\n[\n", "'' is not a valid integer value", {3}},
      {"[3]\n[4\n", "'' is not a valid integer value", {3}},
      {"[007]\n[-4]\n[ 5]\n[$10]\n[+2]\n", nullptr, {7, -4, 5, 16, 2}},
      {" [1]\n\t[2]\nx[3]\n[4]\n", nullptr, {4}},
      {"[9]\r[8]\r\n[7]\n\n\r\r[6]", nullptr, {9, 8, 7, 6}},
      {"[2147483648]\n", "'2147483648' is not a valid integer value", {}},
  };
  // A header is a line starting with '[', and its number is the text between its first and last
  // characters, so "[1] " yields "1]" and "[5] ; Latin" yields "5] ; Lati". Indented lines are not
  // headers. Sections read before an error remain, but no descriptions are kept.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    TConversionTable Table;
    // A preset is applied from another file first, to show that reloading leaves CharToUnicode and
    // LastCharIndex alone, even when the reload fails.
    LoadConversionTable(Table, Write(ExampleTable, "old.ini"));
    LoadPreset(Table, 2);
    const std::string Path = Write(Case.Text);
    const std::optional<std::string> Error = ErrorOf([&] { LoadConversionTable(Table, Path); });
    EXPECT_EQ(Error, Case.Error ? std::optional<std::string>(Case.Error) : std::nullopt);
    EXPECT_EQ(Table.TableFileName, Path);
    EXPECT_EQ(Sections(Table), Case.Sections);
    EXPECT_EQ(Table.PresetDescriptions.size(), Case.Error ? 0u : Case.Sections.size());
    // Loading never touches the applied preset.
    EXPECT_EQ(Table.LastCharIndex, 255);
    EXPECT_EQ(Table.CharToUnicode[0x80], 0x20AC);
  }
}

TEST_F(ConversionTableTest, FortyPresetsInFileOrderAndDuplicates) {
  std::string Text;
  std::vector<int32_t> Expected;
  for (int I = 0; I < 40; ++I) {
    // 17 and 40 share no factor, so I*17 % 40 meets each of 0..39 once and N covers -5..34 in
    // mixed order; I = 24 gives 408 % 40 - 5 = 3.
    const int N = (I * 17) % 40 - 5;
    Expected.push_back(N);
    Text += "[" + std::to_string(N) + "]\nDescription=Preset " + std::to_string(N) + "\nMAX=" +
            std::to_string(I) + "\n";
  }
  // A second section 3 with other text and MAX 99, for the duplicate checks below.
  Text += "[3]\nDescription=Second three\nMAX=99\n";
  Expected.push_back(3);
  TConversionTable Table;
  LoadConversionTable(Table, Write(Text));
  EXPECT_EQ(Sections(Table), Expected);
  ASSERT_EQ(Table.PresetDescriptions.size(), 41u);
  EXPECT_EQ(Table.PresetDescriptions[0], "Preset -5");
  EXPECT_EQ(Table.PresetDescriptions[39], "Preset " + std::to_string(Expected[39]));
  // Both items of number 3 show and apply the first section of that number (item 24).
  ASSERT_EQ(Expected[24], 3);
  EXPECT_EQ(Table.PresetDescriptions[24], "Preset 3");
  EXPECT_EQ(Table.PresetDescriptions[40], "Preset 3");
  LoadPreset(Table, 3);
  // 24 is the MAX of the first [3]; 99 would mean the later one had been used.
  EXPECT_EQ(Table.LastCharIndex, 24);
}

TEST_F(ConversionTableTest, Descriptions) {
  TConversionTable Table;
  LoadConversionTable(Table, Write("[1]\r\n  description =  Spaced \t\r\nDescription=Second\r\n"
                                   "[2]\nMAX=1\n"
                                   "[007]\nDescription=Seven\n"
                                   "[3]\nDESCRIPTION=\xC4rger\n"));
  // Keys match in any case, values are trimmed, and the first Description wins. [2] has none, and
  // [007] yields none despite its Description line.
  EXPECT_EQ(Table.PresetDescriptions, (std::vector<std::string>{"Spaced", "", "", "\xC4rger"}));
  // Section names are trimmed and matched in any case, and the first match wins.
  EXPECT_EQ(ReadIniString("[ Sec ]\nKey=1\n[sec]\nkey=2\n", "SEC", "KEY"), "1");
  EXPECT_EQ(ReadIniString("[a]\nx=1\n", "a", "y", "none"), "none");
  EXPECT_EQ(ReadIniString("[a]\nx=1\n", "b", "x", "none"), "none");
  // A key before any section is not seen, and section a ends where [b] begins.
  EXPECT_EQ(ReadIniString("x=0\n[a]\n[b]\nx=1\n", "a", "x"), "");
}

TEST_F(ConversionTableTest, PresetIsReadFromTheFileEachTime) {
  TConversionTable Table;
  const std::string Path = Write(ExampleTable);
  LoadConversionTable(Table, Path);
  LoadPreset(Table, 2);
  EXPECT_EQ(Table.CharToUnicode[0x80], 0x20AC);

  Write("[2]\nDescription=Changed\nMAX=0x7F\n0x80=0x41\n");
  // The file was replaced, and LoadPreset reads the new text: 0x80 now maps to 0x41, and 0xA4, no
  // longer listed, is back to itself.
  LoadPreset(Table, 2);
  EXPECT_EQ(Table.LastCharIndex, 0x7F);
  EXPECT_EQ(Table.CharToUnicode[0x80], 0x41);
  EXPECT_EQ(Table.CharToUnicode[0xA4], 0xA4);
  // The list keeps what was read at load time.
  EXPECT_EQ(Table.PresetDescriptions[1], "Western with euro sign");

  // A number no longer in the file gives the identity with highest code 0.
  LoadPreset(Table, 1);
  EXPECT_EQ(Table.LastCharIndex, 0);
  EXPECT_EQ(Table.CharToUnicode[0x80], 0x80);

  // A file that is gone: the identity stays, and the message names the file.
  LoadPreset(Table, 2);
  fs::remove(Path);
  // Preset 2, applied just before with 0x80 mapped to 0x41, is undone by the failed call.
  const std::optional<std::string> Error = ErrorOf([&] { LoadPreset(Table, 2); });
  ASSERT_TRUE(Error.has_value());
  EXPECT_NE(Error->find(Path), std::string::npos) << *Error;
  EXPECT_EQ(Table.LastCharIndex, 0);
  EXPECT_EQ(Table.CharToUnicode[0x80], 0x80);
}

TEST_F(ConversionTableTest, MissingFileClearsTheList) {
  TConversionTable Table;
  LoadConversionTable(Table, Write(ExampleTable));
  const std::string Missing = (Dir / "missing.ini").string();
  // The message carries the path and the system's reason; the new file name is still recorded.
  const std::optional<std::string> Error = ErrorOf([&] { LoadConversionTable(Table, Missing); });
  ASSERT_TRUE(Error.has_value());
  EXPECT_NE(Error->find(Missing), std::string::npos) << *Error;
  EXPECT_NE(Error->find("No such file"), std::string::npos) << *Error;
  EXPECT_EQ(Table.TableFileName, Missing);
  EXPECT_EQ(Table.PresetSections.Count(), 0);
  EXPECT_TRUE(Table.PresetDescriptions.empty());
  // A directory in place of the file fails as well.
  EXPECT_TRUE(ErrorOf([&] { LoadConversionTable(Table, Dir.string()); }).has_value());
}

TEST_F(ConversionTableTest, LongLinesAndManyEntries) {
  std::string Text = "[1]\nDescription=" + std::string(1 << 20, 'x') + "\nMAX=0xFFFF\n";
  for (int C = 0; C < 65536; ++C) Text += std::to_string(C) + "=" + std::to_string(65535 - C) + "\n";
  // A key of 1 MiB of digits fails as not a valid integer rather than as an overflow.
  Text += std::string(1 << 20, '7') + "=1\n";
  TConversionTable Table;
  LoadConversionTable(Table, Write(Text));
  EXPECT_EQ(Table.PresetDescriptions[0].size(), 1u << 20);
  const std::optional<std::string> Error = ErrorOf([&] { LoadPreset(Table, 1); });
  ASSERT_TRUE(Error.has_value());
  // 30 is the length of the message's fixed ending, the closing quote of the key included.
  EXPECT_EQ(Error->substr(Error->size() - 30), "' is not a valid integer value");
  // All 65536 reversed entries before the bad line stay applied.
  EXPECT_EQ(Table.LastCharIndex, 0xFFFF);
  EXPECT_EQ(Table.CharToUnicode[0], 65535);
  EXPECT_EQ(Table.CharToUnicode[65535], 0);
}

TEST_F(ConversionTableTest, ShippedTable) {
  TConversionTable Table;
  LoadConversionTable(Table, GSW_SOURCE_DIR "/resources/glyphsmithwerk.ini");
  ASSERT_GE(Table.PresetSections.Count(), 30);
  ASSERT_EQ(Table.PresetDescriptions.size(), static_cast<size_t>(Table.PresetSections.Count()));
  EXPECT_EQ(Table.PresetDescriptions[0], "Western European (Windows-1252)");

  LoadPreset(Table, Table.PresetSections[0]);
  EXPECT_EQ(Table.LastCharIndex, 0xFF);
  EXPECT_EQ(Table.CharToUnicode[0x41], 0x41);
  EXPECT_EQ(Table.CharToUnicode[0x80], 0x20AC);
  EXPECT_EQ(Table.CharToUnicode[0x81], 0);
  EXPECT_EQ(Table.CharToUnicode[0x9F], 0x0178);
  EXPECT_EQ(Table.CharToUnicode[0xE9], 0xE9);

  bool HasLatinGreekCyrillic = false;
  for (int I = 0; I < Table.PresetSections.Count(); ++I) {
    const std::string& Description = Table.PresetDescriptions[static_cast<size_t>(I)];
    SCOPED_TRACE(Description);
    EXPECT_FALSE(Description.empty());
    EXPECT_NO_THROW(LoadPreset(Table, Table.PresetSections[I]));
    EXPECT_GE(Table.LastCharIndex, 0x7F);
    EXPECT_LE(Table.LastCharIndex, 0xFFFF);
    if (Description.find("(KOI8-R)") != std::string::npos) {
      EXPECT_EQ(Table.CharToUnicode[0xC1], 0x0430);
    }
    if (Table.LastCharIndex == 0x52F) HasLatinGreekCyrillic = true;
  }
  EXPECT_TRUE(HasLatinGreekCyrillic);
}

TEST_F(ConversionTableTest, DefaultTableFileName) {
  const std::string Exe = (Dir / "glyphsmithwerk-cli").string();
  const std::string Installed = std::string(GSW_DATADIR) + "/glyphsmithwerk.ini";
  const std::string Fallback = fs::is_regular_file(Installed) ? Installed : std::string();
  // With nothing beside the program, the installed data file is used if it exists; otherwise the
  // result is empty.
  EXPECT_EQ(DefaultTableFileName(Exe), Fallback);
  // A directory of that name beside the program is not taken.
  fs::create_directory(Dir / "glyphsmithwerk.ini");
  EXPECT_EQ(DefaultTableFileName(Exe), Fallback);
  fs::remove(Dir / "glyphsmithwerk.ini");
  const std::string Beside = Write("[1]\n", "glyphsmithwerk.ini");
  EXPECT_EQ(DefaultTableFileName(Exe), Beside);
}

// An installed tree, wherever it was installed to: PREFIX/bin/program finds
// PREFIX/share/glyphsmithwerk/glyphsmithwerk.ini.
TEST_F(ConversionTableTest, StartupTableOfAnInstalledTree) {
  const fs::path Bin = Dir / "prefix" / "bin";
  const fs::path Share = Dir / "prefix" / "share" / "glyphsmithwerk";
  fs::create_directories(Bin);
  fs::create_directories(Share);
  const std::string Exe = (Bin / "glyphsmithwerk-cli").string();
  const std::string Installed = (Share / "glyphsmithwerk.ini").string();
  const std::string DataDir = (fs::path(GSW_DATADIR) / "glyphsmithwerk.ini").string();

  // The order searched is beside the program, then share/glyphsmithwerk under the parent of its
  // bin directory, then the configured data directory. Without a program path only the last
  // remains.
  EXPECT_EQ(StartupTableCandidates(Exe),
            (std::vector<std::string>{(Bin / "glyphsmithwerk.ini").string(), Installed, DataDir}));
  // The window looks beside itself under its own name.
  EXPECT_EQ(StartupTableCandidates((Bin / "glyphsmithwerk").string(), "glyphsmithwerk.ini")[0],
            (Bin / "glyphsmithwerk.ini").string());
  // The second argument names the file looked for beside the program.
  EXPECT_EQ(StartupTableCandidates((Bin / "renamed").string(), "renamed.ini")[0], (Bin / "renamed.ini").string());
  EXPECT_EQ(StartupTableCandidates(""), (std::vector<std::string>{DataDir}));

  std::ofstream(Installed) << "[1]\n";
  // The first candidate that exists wins: the installed file while it is alone, then the file
  // beside the program once that exists.
  EXPECT_EQ(DefaultTableFileName(Exe), Installed);
  std::ofstream((Bin / "glyphsmithwerk.ini").string()) << "[2]\n";
  EXPECT_EQ(DefaultTableFileName(Exe), (Bin / "glyphsmithwerk.ini").string());

  // Installed where the build was configured for: the same place only once.
  const fs::path Prefix = fs::path(GSW_DATADIR).parent_path().parent_path();
  // Here the relative share path equals the configured one, so it appears once and the list has
  // two entries.
  const std::vector<std::string> There = StartupTableCandidates((Prefix / "bin" / "glyphsmithwerk").string());
  EXPECT_EQ(There.size(), 2u);
  EXPECT_EQ(There.back(), DataDir);
}

// A fault in the text says on which line it stands, as the line ends count lines.
TEST_F(ConversionTableTest, FaultsNameTheirLine) {
  const struct {
    const char* Text;
    int Line;
  } Cases[] = {
      {"[1]\nMAX=5\n[x]\n", 3},
      {"; top\n[1]\nMAX=5\n65=66\n$4G=1\n", 5},
      {"[2]\r\n\r\n[1]\r\nMAX=2\r\n0x10000=1\r\n", 5},
      {"[1]\rMAX=2\r\r; comment\r", 4},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    TConversionTable Table;
    // Stays 0 when neither call throws an ETableError, which fails the check.
    int Line = 0;
    try {
      LoadConversionTable(Table, Write(Case.Text));
      LoadPreset(Table, 1);
    } catch (const ETableError& E) {
      Line = E.Line();
    }
    EXPECT_EQ(Line, Case.Line);
    if (!Table.PresetDescriptions.empty()) {  // the sections were read: the fault is in a preset
      // PresetHighestCodes must report in ErrorLine the same line the exception gave.
      const TPresetCodes Codes = PresetHighestCodes(Table);
      EXPECT_EQ(Codes.ErrorLine, Case.Line);
    }
  }
}

}  // namespace
}  // namespace gsw
