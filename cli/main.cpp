#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "commands.h"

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

  try {
    App.parse(argc, argv);
  } catch (const CLI::CallForHelp& E) {
    return App.exit(E);
  } catch (const CLI::CallForAllHelp& E) {
    return App.exit(E);
  } catch (const CLI::CallForVersion& E) {
    return App.exit(E);
  } catch (const CLI::ParseError& E) {
    std::cerr << "glyphsmithwerk-cli: " << E.what() << "\n"
              << "usage: glyphsmithwerk-cli COMMAND [OPTIONS] ARGS... (see --help)\n";
    return 2;
  }
  if (!Run) return 2;
  try {
    return Run();
  } catch (const std::exception& E) {
    std::cerr << "glyphsmithwerk-cli: " << E.what() << "\n";
    return 1;
  }
}
