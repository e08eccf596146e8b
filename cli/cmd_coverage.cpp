/*
 * Registers the coverage verb. It loads a preset of a conversion table, resolves the source face
 * and its fallbacks, and measures which of the preset's codes no face can draw and how many codes
 * each face draws. Results print as text or, with --json, as one object passed to JsonText. Task
 * names the table while it loads, and no file once measuring begins.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cliutil.h"
#include "commands.h"
#include "conversiontable.h"
#include "coverage.h"
#include "gswerror.h"
#include "sourceflags.h"

namespace gsw::cli {

namespace {

struct TCoverageCommand {
  std::string TableFile;
  int32_t Preset = 0;
  // Kept to tell whether --preset was given, which the value of Preset alone cannot show.
  CLI::Option* OptPreset = nullptr;
  std::string Face;
  CLI::Option* OptFace = nullptr;
  TSourceFlags Source;
  bool Json = false;
};

// One UTF-16 code unit as UTF-8; a lone surrogate is no character and gives nothing.
std::string Utf8Of(uint16_t U) {
  std::string Out;
  if (U < 0x80) {
    Out += static_cast<char>(U);
  } else if (U < 0x800) {
    Out += static_cast<char>(0xC0 | (U >> 6));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  } else if (U < 0xD800 || U > 0xDFFF) {
    Out += static_cast<char>(0xE0 | (U >> 12));
    Out += static_cast<char>(0x80 | ((U >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (U & 0x3F));
  }
  return Out;
}

std::string UnicodeText(uint16_t U) {
  char Text[8];
  // At least four uppercase hex digits, so 0x41 gives U+0041; the buffer fits the longest result,
  // U+FFFF.
  std::snprintf(Text, sizeof Text, "U+%04X", U);
  return Text;
}

int RunCoverage(const TCoverageCommand& Cmd, TMemoryTask& Task) {
  TConversionTable Table;
  // The preset pointer is passed only when --preset appeared, so an explicit 0 is looked up rather
  // than taken as the default.
  LoadChosenPreset(Table, Cmd.TableFile, Cmd.OptPreset && Cmd.OptPreset->count() > 0 ? &Cmd.Preset : nullptr, Task);

  TSourceFont Font;
  if (Cmd.OptFace && Cmd.OptFace->count() > 0) FaceOrFile(Cmd.Face, Font);
  ApplySourceFlags(Cmd.Source, Font);
  NameFileFaces(Font);
  Task = {"", "measure the coverage"};
  auto Rasteriser = CreateFreeTypeRasteriser();
  // Installed faces are replaced by the face the rasteriser actually draws with, so the counts and
  // names refer to that face; faces from a file are used as they are.
  if (Font.FontFile.empty()) Font.FaceName = Rasteriser->ResolveFace(Font.FaceName);
  for (TFallbackFace& F : Font.Fallbacks)
    if (F.FontFile.empty()) F.FaceName = Rasteriser->ResolveFace(F.FaceName);
  const TCoverage Coverage = MeasureCoverage(*Rasteriser, Font, Table);
  // Names is indexed in step with Coverage.FaceCounts.
  const std::vector<std::string> Names = CoverageFaceNames(Font);

  if (Cmd.Json) {
    nlohmann::ordered_json J;
    J["codes"] = Coverage.Codes;
    J["missing"] = Coverage.Missing;
    nlohmann::ordered_json Faces = nlohmann::ordered_json::array();
    for (size_t I = 0; I < Names.size(); ++I) Faces.push_back({{"face", Names[I]}, {"codes", Coverage.FaceCounts[I]}});
    J["faces"] = Faces;
    std::cout << JsonText(J) << "\n";
    return 0;
  }
  std::cout << "Missing: " << Coverage.Missing.size() << " of " << Coverage.Codes << "\n";
  for (int Code : Coverage.Missing) {
    // Missing holds character codes of the table, and each is mapped to its Unicode value for
    // display.
    const uint16_t U = Table.CharToUnicode[static_cast<size_t>(Code)];
    // The character goes through TerminalText because it may be a control such as U+0085; a lone
    // surrogate prints nothing after its U+ code.
    std::cout << "  " << Code << "  " << UnicodeText(U) << "  " << TerminalText(Utf8Of(U)) << "\n";
  }
  std::cout << "Drawn per face:\n";
  for (size_t I = 0; I < Names.size(); ++I)
    std::cout << "  " << Coverage.FaceCounts[I] << "  " << TerminalText(Names[I]) << "\n";
  return 0;
}

}  // namespace

void AddCoverageCommand(CLI::App& App, TRun& Run) {
  auto Cmd = std::make_shared<TCoverageCommand>();
  CLI::App* Command = App.add_subcommand(
      "coverage", "List the codes of a preset whose character no face has, and how many codes each face draws");
  Command->add_option("--table", Cmd->TableFile, "Conversion table (default: the one shipped with the program)");
  Cmd->OptPreset = Command->add_option("--preset", Cmd->Preset, "Preset section number (default: the first)");
  Cmd->OptFace = Command->add_option(
      "--face", Cmd->Face, "Installed face name (default Tahoma, or the face that replaces it); or a font file's path");
  AddSourceFlags(*Command, Cmd->Source);
  Command->add_flag("--json", Cmd->Json,
                    "Print one JSON object: \"codes\", \"missing\" (the codes no face has) and \"faces\" (codes "
                    "drawn per face)");
  Command->callback([&Run, Cmd] {
    Run = [Cmd] {
      TMemoryTask Task{Cmd->TableFile};
      return RunNamingMemoryFailures("coverage", Task, [&] { return RunCoverage(*Cmd, Task); });
    };
  });
}

}  // namespace gsw::cli
