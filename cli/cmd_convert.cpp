#include <CLI/CLI.hpp>

#include <memory>

#include "cliutil.h"
#include "commands.h"
#include "fileforms.h"

namespace gsw::cli {

namespace {

constexpr const char* ConvertUsage = "glyphsmithwerk-cli convert IN OUT";

struct TConvertArgs {
  std::string In;
  std::string Out;
};

int RunConvert(const TConvertArgs& Args, TMemoryTask& Task) {
  int Exit = 0;
  const TFontFileForm* InForm = FormOrUsageError(Args.In, true, ConvertUsage, Exit);
  if (!InForm) return Exit;
  const TFontFileForm* OutForm = FormOrUsageError(Args.Out, false, ConvertUsage, Exit);
  if (!OutForm) return Exit;

  TMtkFont Font;
  try {
    InForm->ReadFile(Font, Args.In);
    if (Font.Count() == 0)
      return Failure(EGswError(Args.In, "the font has no glyphs; \"" + Args.Out + "\" was not written."));
    Task = {Args.Out, "write it"};
    // A failed write creates nothing and removes nothing: what stands at the path (a
    // dangling link, a file made meanwhile) is not this save's to remove.
    OutForm->WriteFile(Font, Args.Out, {CreatorTag, {}});
  } catch (const EGswError& E) {
    return Failure(E);
  }
  return 0;
}

}  // namespace

void AddConvertCommand(CLI::App& App, TRun& Run) {
  auto Args = std::make_shared<TConvertArgs>();
  CLI::App* Sub = App.add_subcommand("convert", "Read a font file and write it in the form OUT's extension selects");
  Sub->add_option("IN", Args->In, "font file to read")->required();
  Sub->add_option("OUT", Args->Out, "font file to write")->required();
  Sub->footer("Forms by extension: " + KnownExtensions() + ". Mediatek fonts are written with the creator tag.");
  Sub->callback([Args, &Run] {
    Run = [Args] {
      TMemoryTask Task{Args->In};
      return RunNamingMemoryFailures("convert", Task, [&] { return RunConvert(*Args, Task); });
    };
  });
}

}  // namespace gsw::cli
