#pragma once
// Each verb adds its subcommand to the app; when it is chosen, its callback stores the
// work to run in Run, which returns the exit code.

#include <functional>

namespace CLI {
class App;
}

namespace gsw::cli {

using TRun = std::function<int()>;

void AddInfoCommand(CLI::App& App, TRun& Run);
void AddConvertCommand(CLI::App& App, TRun& Run);
void AddExportGlyphsCommand(CLI::App& App, TRun& Run);
void AddFacesCommand(CLI::App& App, TRun& Run);
void AddPresetsCommand(CLI::App& App, TRun& Run);
void AddGenerateCommand(CLI::App& App, TRun& Run);
void AddOptionsCommand(CLI::App& App, TRun& Run);
void AddRenderCommand(CLI::App& App, TRun& Run);
void AddCoverageCommand(CLI::App& App, TRun& Run);

}  // namespace gsw::cli
