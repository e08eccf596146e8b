#include "commands.h"

namespace gsw::cli {

// Comes with its issue.
void AddExportGlyphsCommand(CLI::App&, TRun&) {}

}  // namespace gsw::cli
