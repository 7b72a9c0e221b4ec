#pragma once

#include "cli/cli_options.h"

namespace stampora {

// Stamps (or, for a dry run, plans) every photo of the options' paths and reports each one and
// a summary. Returns the exit code: 0 when every photo was stamped, 1 when any failed.
int RunCli(const CliOptions& options);

}  // namespace stampora
