/*
 * Runs the command-line program through the shell for the tests and reads what it leaves behind.
 * CliCommand builds the quoted command, and RunCli runs it in a folder and keeps the two output
 * streams apart. The other helpers split and search that output, prepare photos and judge the
 * results with djpeg.
 */
#include "cli/cli_runner.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/test_support.h"

namespace stampora::testing {

namespace fs = std::filesystem;

std::string CliCommand(const std::vector<std::string>& arguments, const std::string& launcher) {
    // The launcher is left unquoted, as it may be several shell words, and stands after timeout so
    // that the limit covers it too. A run that ignores the first signal is killed ten seconds
    // later.
    std::string command = "timeout -k 10 300 " + launcher + " " + ShellQuote(STAMPORA_CLI);
    for (const auto& argument : arguments) {
        command += ' ';
        command += ShellQuote(argument);
    }
    return command;
}

CliRun RunCli(const std::vector<std::string>& arguments, const fs::path& workingFolder,
              const std::string& launcher) {
    const TempFolder logs;  // apart from the photos, so that their folders hold only the output
    const fs::path errors = logs / "stderr.txt";
    // The && keeps the program from starting in the wrong folder when cd fails.
    auto result = RunCommand("cd " + ShellQuote(workingFolder.string()) + " && " +
                             CliCommand(arguments, launcher) + " 2>" + ShellQuote(errors.string()));
    std::ifstream in(errors);
    std::stringstream err;
    err << in.rdbuf();
    return {result.Output, err.str(), result.ExitCode};
}

std::string ModeName(const std::vector<std::string>& mode) {
    return mode.empty() ? "default" : mode.front();
}

std::vector<std::string> With(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line, and a last line without one still counts.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool HasLineStartingWith(const std::string& text, const std::string& start) {
    const auto lines = Lines(text);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
}

void CopySharedPhoto(const std::string& relative, const fs::path& destination) {
    fs::create_directories(destination.parent_path());
    fs::copy_file(SharedPhoto(relative), destination, fs::copy_options::overwrite_existing);
    // The shared collection is read-only and the copy keeps its permissions.
    fs::permissions(destination, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
}

std::string Pixels(const fs::path& photo) {
    return RunCommand("djpeg -dct int " + ShellQuote(photo.string()) + " 2>/dev/null").Output;
}

bool DecodesCleanly(const fs::path& path) {
    // djpeg exits with a nonzero status for warnings as well as errors, so damage it can decode
    // past fails here too.
    return RunCommand("djpeg -dct int " + ShellQuote(path.string()) + " >/dev/null 2>&1")
               .ExitCode == 0;
}

bool ContainsTemporary(const fs::path& folder) {
    const auto files = ListFiles(folder);
    return std::any_of(files.begin(), files.end(), [](const std::string& file) {
        return file.find(".stampora-") != std::string::npos;
    });
}

}  // namespace stampora::testing
