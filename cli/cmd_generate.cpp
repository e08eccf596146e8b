#include "commands.h"

namespace gsw::cli {

// Comes with its issue.
void AddGenerateCommand(CLI::App&, TRun&) {}

}  // namespace gsw::cli
