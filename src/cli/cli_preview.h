#pragma once

#include "cli/cli_options.h"

namespace stampora {

// Writes the one photo of the options with its stamp, as the run would draw it and a viewer
// would show it, to the preview's PNG file, its longer side at most 1024 pixels; reports the
// photo's date and text as a dry run does. Returns the exit code: 0 when it was written, 1 when
// not.
int WritePreview(const CliOptions& options);

}  // namespace stampora
