#include "commands.h"

namespace gsw::cli {

// Comes with its issue.
void AddInfoCommand(CLI::App&, TRun&) {}

}  // namespace gsw::cli
