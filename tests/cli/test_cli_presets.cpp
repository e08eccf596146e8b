/*
 * Tests the presets verb, which prints one row for each preset section of a conversion table:
 * section number, description and highest code. ParseRows splits those rows so each test can
 * compare fields. The default run is checked against the shipped table, loaded through the same
 * library calls, preset by preset. A given table covers a negative section, a missing description,
 * hex MAX values and a repeated section. The error cases check the exact message, the exit code,
 * and how many rows were already printed before a failure.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clirun.h"
#include "conversiontable.h"

namespace gsw {
namespace {

using testing::TCliSandbox;

struct TRow {
  int32_t Section;
  std::string Description;
  int32_t Highest;
};

// Rows are "number  description  highest code", lined up with blanks.
std::vector<TRow> ParseRows(const std::string& Out) {
  // The number is the text before the first blank after the leading ones, and the highest code is
  // the text after the last blank. For "1  Western European  255" this gives 1, "Western
  // European", 255. In "-2  32" the first non-blank after the number is past the last blank, so
  // the description stays empty. std::stoi throws on a line that does not start and end with a
  // number.
  std::vector<TRow> Rows;
  std::istringstream In(Out);
  std::string Line;
  while (std::getline(In, Line)) {
    const size_t First = Line.find_first_not_of(' ');
    const size_t AfterNumber = Line.find(' ', First);
    const size_t LastBlank = Line.find_last_of(' ');
    const size_t DescriptionEnd = Line.find_last_not_of(' ', LastBlank);
    const size_t DescriptionStart = Line.find_first_not_of(' ', AfterNumber);
    TRow Row{std::stoi(Line.substr(First, AfterNumber - First)), "", std::stoi(Line.substr(LastBlank + 1))};
    if (DescriptionEnd != std::string::npos && DescriptionStart <= DescriptionEnd && DescriptionStart < LastBlank)
      Row.Description = Line.substr(DescriptionStart, DescriptionEnd - DescriptionStart + 1);
    Rows.push_back(Row);
  }
  return Rows;
}

void WriteFile(const std::string& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

TEST(CliPresets, ShippedTableByDefault) {
  TCliSandbox Box;
  const testing::TCliResult R = Box.Run({"presets"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  EXPECT_EQ(R.Err, "");

  TConversionTable Table;
  // The same file the program uses by default, read by the library, is the reference for every
  // row.
  LoadConversionTable(Table, GSW_SOURCE_DIR "/resources/glyphsmithwerk.ini");
  const std::vector<TRow> Rows = ParseRows(R.Out);
  ASSERT_EQ(Rows.size(), static_cast<size_t>(Table.PresetSections.Count()));
  for (size_t I = 0; I < Rows.size(); ++I) {
    // LoadPreset fills LastCharIndex for the given section, so each row is checked right after its
    // own preset is loaded.
    LoadPreset(Table, Table.PresetSections[static_cast<int>(I)]);
    EXPECT_EQ(Rows[I].Section, Table.PresetSections[static_cast<int>(I)]);
    EXPECT_EQ(Rows[I].Description, Table.PresetDescriptions[I]);
    EXPECT_EQ(Rows[I].Highest, Table.LastCharIndex);
  }
  EXPECT_EQ(Rows[0].Description, "Western European (Windows-1252)");
  EXPECT_EQ(Rows[0].Highest, 255);
}

TEST(CliPresets, GivenTable) {
  TCliSandbox Box;
  // [-2] has no Description and MAX=$20, hex for 32. The second [1] says "Again" and 5, yet its
  // row repeats the first section's description and 255.
  WriteFile(Box.Path("t.ini"),
            "; two presets and a duplicate\n[1]\nDescription=Western European\nMAX=0xFF\n"
            "[-2]\nMAX=$20\n[1]\nDescription=Again\nMAX=5\n");
  const testing::TCliResult R = Box.Run({"presets", "t.ini"});
  ASSERT_EQ(R.ExitCode, 0) << R.Err;
  const std::vector<TRow> Rows = ParseRows(R.Out);
  ASSERT_EQ(Rows.size(), 3u);
  EXPECT_EQ(Rows[0].Section, 1);
  EXPECT_EQ(Rows[0].Description, "Western European");
  EXPECT_EQ(Rows[0].Highest, 255);
  EXPECT_EQ(Rows[1].Section, -2);
  EXPECT_EQ(Rows[1].Description, "");
  EXPECT_EQ(Rows[1].Highest, 32);
  EXPECT_EQ(Rows[2].Section, 1);
  EXPECT_EQ(Rows[2].Description, "Western European");
  EXPECT_EQ(Rows[2].Highest, 255);
}

TEST(CliPresets, Errors) {
  struct TCase {
    const char* Text;  // nullptr: no such file
    int ExitCode;
    const char* Err;   // stderr after "glyphsmithwerk-cli: t.ini: "
    size_t Rows;
  } Cases[] = {
      {nullptr, 1, nullptr, 0},
      {"[Western]\n", 1, "line 1: 'Western' is not a valid integer value\n", 0},
      {"[1]\nMAX=1\n[2]\n$4G=1\n[3]\n", 1, "line 4: preset 2: Integer overflow\n", 1},
      {"[1]\n0x10000=1\n", 1, "line 2: preset 1: Range check error\n", 0},
      {"no presets here\n", 1, "the table holds no presets\n", 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text ? Case.Text : "(missing)");
    TCliSandbox Box;
    // With no Text the file is never written, which gives the missing-file case.
    if (Case.Text) WriteFile(Box.Path("t.ini"), Case.Text);
    const testing::TCliResult R = Box.Run({"presets", "t.ini"});
    EXPECT_EQ(R.ExitCode, Case.ExitCode);
    if (Case.Err) {
      EXPECT_EQ(R.Err, std::string("glyphsmithwerk-cli: t.ini: ") + Case.Err);
    } else {
      EXPECT_EQ(R.Err, "glyphsmithwerk-cli: t.ini: No such file or directory\n");
    }
    EXPECT_EQ(ParseRows(R.Out).size(), Case.Rows);
  }
}

}  // namespace
}  // namespace gsw
