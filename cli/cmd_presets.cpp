/*
 * Implements the "presets" command, which lists each preset section of a conversion table in three
 * aligned columns: section number, description, and highest character code. RunPresets loads the
 * given table, or the default one when none is named. It works out every preset's highest code
 * before printing anything, so that all column widths are known first. Task carries the table name
 * and the current step, so RunNamingMemoryFailures can say what was being done when memory ran
 * out.
 */
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cliutil.h"
#include "commands.h"
#include "conversiontable.h"
#include "gswerror.h"

namespace gsw::cli {

namespace {

// Descriptions longer than this are not used to line the last column up.
constexpr size_t MaxDescriptionColumn = 48;

int RunPresets(std::string FileName, TMemoryTask& Task) {
  // An empty name means TABLE was omitted. The name is replaced before Task records it, so later
  // failures name the real table.
  if (FileName.empty()) FileName = DefaultTableOrError();
  Task.FileName = FileName;

  TConversionTable Table;
  try {
    LoadConversionTable(Table, FileName);
  } catch (const EGswError& E) {
    // Load errors are re-raised through TableError with the table's name attached.
    throw TableError(FileName, E);
  }
  // As generate refuses the same table.
  if (Table.PresetSections.Count() == 0) throw EGswError(FileName, "the table holds no presets");

  // Every preset is applied first, so that the last column can be lined up too.
  Task.Doing = "apply its presets";
  TPresetCodes Codes;
  try {
    // Errors thrown while computing are re-raised; an error that Codes merely records is reported
    // after printing.
    Codes = PresetHighestCodes(Table);
  } catch (const EGswError& E) {
    throw TableError(FileName, E);
  }
  const std::vector<int32_t>& Highest = Codes.Highest;

  std::vector<std::string> Descriptions;
  Descriptions.reserve(Highest.size());
  // The number columns start at width 1 and the description column at 0, so empty descriptions
  // take no width.
  size_t NumberWidth = 1;
  size_t DescriptionWidth = 0;
  size_t HighestWidth = 1;
  for (size_t I = 0; I < Highest.size(); ++I) {
    Descriptions.push_back(TerminalText(Table.PresetDescriptions[I]));
    NumberWidth = std::max(NumberWidth, std::to_string(Table.PresetSections[static_cast<int>(I)]).size());
    // A description's width counts only up to 48. A 60-character description still sets the column
    // to 48 but prints in full, pushing its own last column to the right.
    DescriptionWidth = std::max(DescriptionWidth, std::min(Descriptions[I].size(), MaxDescriptionColumn));
    HighestWidth = std::max(HighestWidth, std::to_string(Highest[I]).size());
  }
  for (size_t I = 0; I < Highest.size(); ++I) {
    // Numbers are right-aligned and descriptions left-aligned. With a number width of 2, section 3
    // prints as " 3".
    std::cout << std::right << std::setw(static_cast<int>(NumberWidth)) << Table.PresetSections[static_cast<int>(I)]
              << "  " << std::left << std::setw(static_cast<int>(DescriptionWidth)) << Descriptions[I] << "  "
              << std::right << std::setw(static_cast<int>(HighestWidth)) << Highest[I] << "\n";
  }
  // The rows are printed before this error is reported, and the command's result then comes from
  // Failure.
  if (!Codes.Error.empty()) return Failure(TableError(FileName, ETableError(Codes.Error, Codes.ErrorLine)));
  return 0;
}

}  // namespace

void AddPresetsCommand(CLI::App& App, TRun& Run) {
  CLI::App* Command = App.add_subcommand(
      "presets", "List the presets of a conversion table: number, description and highest character code");
  auto FileName = std::make_shared<std::string>();
  Command->add_option("TABLE", *FileName, "Conversion table (default: the one that comes with the program)");
  Command->callback([&Run, FileName] {
    Run = [FileName] {
      // Task starts with the name as given, which may be empty, and RunPresets fills in the real
      // name.
      TMemoryTask Task{*FileName};
      return RunNamingMemoryFailures("presets", Task, [&] { return RunPresets(*FileName, Task); });
    };
  });
}

}  // namespace gsw::cli
