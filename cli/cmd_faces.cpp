/*
 * Registers the faces verb, which prints each installed face name on its own line, escaped for the
 * terminal; since its task has no file, a memory failure names the verb.
 */
#include <CLI/CLI.hpp>

#include <iostream>

#include "cliutil.h"
#include "commands.h"
#include "fontgenerator.h"

namespace gsw::cli {

void AddFacesCommand(CLI::App& App, TRun& Run) {
  CLI::App* Command = App.add_subcommand("faces", "List the installed font faces that fonts can be generated from");
  Command->callback([&Run] {
    Run = [] {
      return RunNamingMemoryFailures("faces", {"", "list the installed faces"}, [] {
        // Face names come from font files.
        for (const std::string& Face : InstalledFaces()) std::cout << TerminalText(Face) << "\n";
        return 0;
      });
    };
  });
}

}  // namespace gsw::cli
