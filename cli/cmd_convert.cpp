/*
 * Registers the convert verb, which reads a font in one file form and writes it in another; either
 * end may be a standard stream. Both forms are resolved before any reading, so a wrong OUT fails
 * before the input is touched. The task switches from the input name to the output name as the run
 * moves on.
 */
#include <CLI/CLI.hpp>

#include <memory>

#include "cliutil.h"
#include "commands.h"
#include "fileforms.h"

namespace gsw::cli {

namespace {

struct TConvertArgs {
  std::string In;
  std::string Out;
  std::string From;
  std::string To;
};

int RunConvert(const TConvertArgs& Args, TMemoryTask& Task) {
  const TFontFileForm& InForm = FontFormOf("convert", Args.In, Args.From, true);
  const TFontFileForm& OutForm = FontFormOf("convert", Args.Out, Args.To, false);

  TMtkFont Font;
  Task.FileName = ShownName(Args.In, true);
  ReadFont(InForm, Font, Args.In);
  // An empty font is refused, and nothing is written to OUT.
  if (Font.Count() == 0)
    throw EGswError(ShownName(Args.In, true),
                    "the font has no glyphs; \"" + ShownName(Args.Out, false) + "\" was not written");
  Task = {ShownName(Args.Out, false), "write it"};
  // A failed write creates nothing and removes nothing: what stands at the path (a
  // dangling link, a file made meanwhile) is not this save's to remove.
  WriteFont(OutForm, Font, Args.Out, {CreatorTag, {}});
  return 0;
}

}  // namespace

void AddConvertCommand(CLI::App& App, TRun& Run) {
  auto Args = std::make_shared<TConvertArgs>();
  CLI::App* Sub = App.add_subcommand("convert", "Read a font file and write it in the form OUT's extension selects");
  Sub->add_option("IN", Args->In, "font file to read; - for standard input")->required();
  Sub->add_option("OUT", Args->Out, "font file to write; - for standard output")->required();
  AddFormOption(*Sub, Args->From, true, "IN");
  AddFormOption(*Sub, Args->To, false, "OUT");
  Sub->footer("Forms by extension: " + KnownExtensions() + ". Mediatek fonts are written with the creator tag.");
  // Parsing only stores the work in Run. Args is a shared pointer, so the lambdas keep it alive
  // after this function returns.
  Sub->callback([Args, &Run] {
    Run = [Args] {
      TMemoryTask Task{Args->In};
      return RunNamingMemoryFailures("convert", Task, [&] { return RunConvert(*Args, Task); });
    };
  });
}

}  // namespace gsw::cli
