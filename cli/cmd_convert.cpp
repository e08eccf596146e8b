#include "commands.h"

namespace gsw::cli {

// Comes with its issue.
void AddConvertCommand(CLI::App&, TRun&) {}

}  // namespace gsw::cli
