#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "cliutil.h"
#include "commands.h"
#include "gswconfig.h"

namespace {

// The usage line of the verb given, or of the program with its verbs.
std::string UsageLine(CLI::App& App) {
  for (CLI::App* Sub : App.get_subcommands()) {
    const std::string Help = Sub->help();
    const auto Start = Help.find("Usage: ");
    if (Start != std::string::npos) {
      const auto End = Help.find('\n', Start);
      return "usage: glyphsmithwerk-cli " + Help.substr(Start + 7, End - Start - 7) + " (see --help)";
    }
  }
  std::string Verbs;
  for (const CLI::App* Sub : App.get_subcommands({})) Verbs += (Verbs.empty() ? "" : "|") + Sub->get_name();
  return "usage: glyphsmithwerk-cli " + Verbs + " [OPTIONS] ARGS... (see --help)";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gsw::cli;
  CLI::App App{"Glyphsmithwerk: bitmap fonts for Mediatek media-player firmware", "glyphsmithwerk-cli"};
  App.set_version_flag("--version", std::string("glyphsmithwerk-cli ") + GSW_VERSION);
  App.require_subcommand(1, 1);

  TRun Run;
  AddInfoCommand(App, Run);
  AddConvertCommand(App, Run);
  AddExportGlyphsCommand(App, Run);
  AddFacesCommand(App, Run);
  AddPresetsCommand(App, Run);
  AddGenerateCommand(App, Run);
  AddOptionsCommand(App, Run);
  AddCoverageCommand(App, Run);

  // CLI11 reports an unknown verb as a missing one; name it instead.
  if (argc > 1 && argv[1][0] != '-') {
    bool Known = false;
    for (const CLI::App* Sub : App.get_subcommands({})) Known = Known || Sub->check_name(argv[1]);
    if (!Known) {
      std::cerr << "glyphsmithwerk-cli: unknown command '" << TerminalText(argv[1]) << "'\n" << UsageLine(App) << "\n";
      return 2;
    }
  }

  try {
    App.parse(argc, argv);
  } catch (const CLI::CallForHelp& E) {
    return App.exit(E);
  } catch (const CLI::CallForAllHelp& E) {
    return App.exit(E);
  } catch (const CLI::CallForVersion& E) {
    return App.exit(E);
  } catch (const CLI::ParseError& E) {
    std::cerr << "glyphsmithwerk-cli: " << TerminalText(E.what()) << "\n" << UsageLine(App) << "\n";
    return 2;
  }
  if (!Run) return 2;
  try {
    return Run();
  } catch (const std::bad_alloc&) {
    // Each verb names its file; this is the last resort.
    std::cerr << "glyphsmithwerk-cli: not enough memory\n";
    return 1;
  } catch (const std::exception& E) {
    std::cerr << "glyphsmithwerk-cli: " << TerminalText(E.what()) << "\n";
    return 1;
  }
}
