#include "commands.h"

namespace gsw::cli {

// Comes with its issue.
void AddFacesCommand(CLI::App&, TRun&) {}

}  // namespace gsw::cli
