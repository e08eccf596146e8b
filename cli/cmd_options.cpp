#include "commands.h"

namespace gsw::cli {

// Comes with its issue.
void AddOptionsCommand(CLI::App&, TRun&) {}

}  // namespace gsw::cli
