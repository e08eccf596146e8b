#include <CLI/CLI.hpp>

#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "cliutil.h"
#include "commands.h"
#include "fileforms.h"
#include "gswconfig.h"
#include "heapwarm.h"
#include "rasteriser.h"

namespace {

// The verb given, empty when none was.
std::string VerbOf(CLI::App& App) {
  for (CLI::App* Sub : App.get_subcommands()) return Sub->get_name();
  return {};
}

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

// The file forms, each with its id, what it is, and its extensions.
std::string FormsText() {
  std::string Text;
  for (const gsw::TFontFileForm* Form : gsw::FontFileForms()) {
    std::string Exts;
    for (const std::string& Ext : Form->Extensions()) Exts += (Exts.empty() ? "" : ", ") + Ext;
    Text += (Text.empty() ? "" : "; ") + Form->Id() + ", " + Form->Name() + (Exts.empty() ? "" : " (" + Exts + ")");
    if (!Form->CanRead()) Text += ", written only";
  }
  return Text;
}

// The program's help and each verb's, a section per verb whose heading ends with a
// colon, as help2man reads sections: the manual is made from it.
std::string HelpAll(CLI::App& App) {
  std::string Text = App.help();
  for (const CLI::App* Sub : App.get_subcommands({})) {
    Text += "\nCommand " + Sub->get_name() + ":\n";
    std::istringstream Lines(Sub->help());
    std::string Line;
    for (bool First = true; std::getline(Lines, Line); First = false) {
      if (First) {  // the description, apart from the usage line below it
        Text += "  " + Line + "\n\n";
        continue;
      }
      // Headings inside a section would start sections of their own.
      if (Line == "Options:" || Line == "Positionals:") continue;
      Text += Line.empty() ? "\n" : "  " + Line + "\n";
    }
  }
  return Text;
}

// "glyphsmithwerk-cli: VERB: message" and the usage line on stderr; exit code 2.
int UsageError(CLI::App& App, const gsw::cli::EUsageError& E) {
  std::cout.flush();
  std::cerr << "glyphsmithwerk-cli: " << (E.Verb().empty() ? "" : gsw::cli::TerminalText(E.Verb()) + ": ")
            << gsw::cli::TerminalText(E.what()) << "\n"
            << UsageLine(App) << "\n";
  return 2;
}

int RunProgram(int argc, char** argv) {
  using namespace gsw::cli;
  CLI::App App{"Glyphsmithwerk: bitmap fonts for Mediatek media-player firmware", "glyphsmithwerk-cli"};
  App.set_version_flag("--version", std::string("glyphsmithwerk-cli ") + GSW_VERSION);
  App.require_subcommand(1, 1);
  // Read before parsing (below): the whole help, the manual's source.
  App.add_flag("--help-all")->description("Print the help of the program and of every command and exit");

  TRun Run;
  AddInfoCommand(App, Run);
  AddConvertCommand(App, Run);
  AddExportGlyphsCommand(App, Run);
  AddFacesCommand(App, Run);
  AddPresetsCommand(App, Run);
  AddGenerateCommand(App, Run);
  AddOptionsCommand(App, Run);
  AddRenderCommand(App, Run);
  AddCoverageCommand(App, Run);
  // After the verbs, which would take it over as their own.
  App.footer("A file named - is standard input where a font is read, and standard output where one is written; "
             "--from and --to name its form. File forms: " + FormsText() +
             ".\n\nExit status: 0 success; 1 a file could not be read or written, or memory ran out (the message "
             "names the file; no output file is left); 2 wrong usage.\n\n"
             "Every failure is one line \"glyphsmithwerk-cli: FILE: reason\"; a wrong use is \"glyphsmithwerk-cli: "
             "COMMAND: reason\" and the usage line. Run glyphsmithwerk-cli COMMAND --help for a command's options.");

  if (argc == 2 && std::string(argv[1]) == "--help-all") {
    std::cout << HelpAll(App);
    return 0;
  }

  // CLI11 reports an unknown verb as a missing one; name it instead.
  if (argc > 1 && argv[1][0] != '-') {
    bool Known = false;
    for (const CLI::App* Sub : App.get_subcommands({})) Known = Known || Sub->check_name(argv[1]);
    if (!Known) {
      return UsageError(App, EUsageError(argv[1], "unknown command"));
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
    return UsageError(App, EUsageError(VerbOf(App), E.what()));
  }
  if (!Run) return 2;
  const auto RunVerb = [&]() -> int {
    try {
      return Run();
    } catch (const EUsageError& E) {
      return UsageError(App, E);
    } catch (const gsw::EGswError& E) {
      return Failure(E);
    } catch (const std::bad_alloc&) {
      // Each verb names its file; this is the last resort.
      std::cerr << "glyphsmithwerk-cli: not enough memory\n";
      return 1;
    } catch (const std::exception& E) {
      std::cerr << "glyphsmithwerk-cli: " << TerminalText(E.what()) << "\n";
      return 1;
    }
  };
  return RunVerb();
}

// Every way out, help included, ends here: output that could not be written fails the run.
int Main(int argc, char** argv) { return gsw::cli::EndProcess(RunProgram(argc, argv)); }

}  // namespace

int main(int argc, char** argv) {
  // One task and out: what is freed is soon needed again.
  gsw::KeepFreedMemory();
  // The verbs that look up installed faces: fontconfig's configuration loads on this
  // thread while another reads the arguments and the table.
  if (argc > 1 && (std::strcmp(argv[1], "generate") == 0 || std::strcmp(argv[1], "coverage") == 0 ||
                   std::strcmp(argv[1], "faces") == 0))
    return gsw::RunWhileLoadingFaces([&] { return Main(argc, argv); });
  return Main(argc, argv);
}
