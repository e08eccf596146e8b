#include <CLI/CLI.hpp>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "conversiontable.h"
#include "gswerror.h"

namespace gsw::cli {

namespace {

// Descriptions longer than this are not used to line the last column up.
constexpr size_t MaxDescriptionColumn = 48;

// "FILE: Message", unless the message already names the file.
int TableFailure(const std::string& FileName, const std::string& Message) {
  std::cout.flush();
  if (Message.find("\"" + FileName + "\"") != std::string::npos)
    std::cerr << Message << "\n";
  else
    std::cerr << FileName << ": " << Message << "\n";
  return 1;
}

int RunPresets(std::string FileName) {
  if (FileName.empty()) {
    FileName = DefaultTableFileName();
    if (FileName.empty()) {
      std::cerr << "glyphsmithwerk-cli: no conversion table: glyphsmithwerk.ini is neither beside the program nor in "
                << GSW_DATADIR << "\n";
      return 1;
    }
  }

  TConversionTable Table;
  try {
    LoadConversionTable(Table, FileName);
  } catch (const EGswError& E) {
    return TableFailure(FileName, E.what());
  }
  if (Table.PresetSections.Count() == 0) {
    std::cerr << FileName << ": the table holds no presets\n";
    return 0;
  }

  size_t NumberWidth = 1;
  size_t DescriptionWidth = 0;
  for (int I = 0; I < Table.PresetSections.Count(); ++I) {
    NumberWidth = std::max(NumberWidth, std::to_string(Table.PresetSections[I]).size());
    DescriptionWidth = std::max(DescriptionWidth, std::min(Table.PresetDescriptions[static_cast<size_t>(I)].size(),
                                                           MaxDescriptionColumn));
  }
  // Every preset is applied first, so that the last column can be lined up too.
  std::vector<int32_t> Highest;
  std::string Error;
  for (int I = 0; I < Table.PresetSections.Count() && Error.empty(); ++I) {
    try {
      LoadPreset(Table, Table.PresetSections[I]);
      Highest.push_back(Table.LastCharIndex);
    } catch (const EGswError& E) {
      Error = "preset " + std::to_string(Table.PresetSections[I]) + ": " + E.what();
    }
  }
  size_t HighestWidth = 1;
  for (int32_t Value : Highest) HighestWidth = std::max(HighestWidth, std::to_string(Value).size());
  for (size_t I = 0; I < Highest.size(); ++I) {
    std::cout << std::right << std::setw(static_cast<int>(NumberWidth)) << Table.PresetSections[static_cast<int>(I)]
              << "  " << std::left << std::setw(static_cast<int>(DescriptionWidth)) << Table.PresetDescriptions[I]
              << "  " << std::right << std::setw(static_cast<int>(HighestWidth)) << Highest[I] << "\n";
  }
  if (!Error.empty()) return TableFailure(FileName, Error);
  return 0;
}

}  // namespace

void AddPresetsCommand(CLI::App& App, TRun& Run) {
  CLI::App* Command = App.add_subcommand(
      "presets", "List the presets of a conversion table: number, description and highest character code");
  auto FileName = std::make_shared<std::string>();
  Command->add_option("TABLE", *FileName, "Conversion table (default: the one that comes with the program)");
  Command->callback([&Run, FileName] { Run = [FileName] { return RunPresets(*FileName); }; });
}

}  // namespace gsw::cli
