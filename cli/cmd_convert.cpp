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
  const TFontFileForm* InForm = FormForFile(Args.In);
  const TFontFileForm* OutForm = FormForFile(Args.Out);
  for (const auto& [Form, Name] : {std::pair{InForm, &Args.In}, std::pair{OutForm, &Args.Out}})
    if (!Form)
      return UsageError(UnknownFormText(*Name), ConvertUsage);

  TMtkFont Font;
  try {
    LoadFontFile(Font, Args.In);
  } catch (const EGswError& E) {
    return Failure(E.what());
  }
  if (Font.Count() == 0)
    return Failure(WithFileName(Args.In, NoGlyphsText(Args.In) + "; \"" + Args.Out + "\" was not written."));

  Task = {Args.Out, "write it"};
  try {
    SaveFontFile(Font, Args.Out);
  } catch (const EGswError& E) {
    return Failure(E.what());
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
