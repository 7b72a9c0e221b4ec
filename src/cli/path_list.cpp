/*
 * Reads lists of paths and joins them to the paths the options already hold. AddListedPaths passes
 * the lists in their order to ReadPathList and stops at the first failure; the paths of the lists
 * before it then stay in the options.
 */
#include "cli/path_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "system/utf8_path.h"

namespace stampora {

Result<std::vector<std::filesystem::path>> ReadPathList(const std::string& source,
                                                        bool nulSeparated) {
    std::ifstream file;
    // The file is declared outside the branch below because the loop reads through this pointer
    // long after the branch has ended.
    std::istream* in = &std::cin;
    if (source != "-") {
        file.open(PathFromUtf8(source), std::ios::binary);
        if (!file) {
            return Error{.Kind = ErrorKind::BadOption,
                         .Detail = "cannot read the list " + source + ": " + std::strerror(errno)};
        }
        in = &file;
    }
    std::vector<std::filesystem::path> paths;
    for (std::string entry; std::getline(*in, entry, nulSeparated ? '\0' : '\n');) {
        if (!nulSeparated) {
            // A list saved on Windows ends its lines in CR LF; a line of only spaces is blank.
            if (entry.ends_with('\r')) {
                entry.pop_back();
            }
            if (entry.find_first_not_of(" \t") == std::string::npos) {
                continue;
            }
        }
        if (!entry.empty()) {
            paths.push_back(PathFromUtf8(entry));
        }
    }
    // The loop also ends at a plain end of input, which is no failure: only the bad bit means a
    // read error. An empty list therefore gives an empty result.
    if (in->bad()) {
        return Error{.Kind = ErrorKind::BadOption, .Detail = "cannot read the list " + source};
    }
    return paths;
}

Result<> AddListedPaths(CliOptions& options) {
    for (const auto& list : options.PathLists) {
        auto paths = ReadPathList(list, options.NulSeparated);
        if (!paths) {
            return paths.Failure();
        }
        options.Paths.insert(options.Paths.end(), paths->begin(), paths->end());
    }
    return {};
}

}  // namespace stampora
