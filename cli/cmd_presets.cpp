#include "commands.h"

namespace gsw::cli {

// Comes with its issue.
void AddPresetsCommand(CLI::App&, TRun&) {}

}  // namespace gsw::cli
