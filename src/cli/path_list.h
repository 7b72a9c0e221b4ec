#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "stamping/result.h"

namespace stampora {

// The paths listed in a file ("-" for standard input), one a line or, nulSeparated, each ended
// by a NUL byte as find -print0 writes them. Empty entries are skipped; nothing else is changed,
// so any name the file system allows comes through.
Result<std::vector<std::filesystem::path>> ReadPathList(const std::string& source,
                                                        bool nulSeparated);

// Adds the paths of the options' lists after the paths named on the command line.
Result<> AddListedPaths(CliOptions& options);

}  // namespace stampora
